// Record database file and kernel: fixed-length rows with a running ISN, soft deletes and consolidation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/dbfile.h"
#include "db/row.h"

class TWindow;
struct TS_DBImportExport;

// Answers of the reads (ReadCurrent and every operation that ends in one).
enum : std::int16_t {
  kStovikRead = 0,
  kStovikRowHeaderShort = 1,
  kStovikRecordShort = 2,
  kStovikEndOfFile = 3,
  // Consolidate, Clear and Import: the new file could not be written or put
  // in place; the database is as it was and stays open.
  kStovikNotReplaced = 4,
  // No usable file: none could be opened or created, or it is not a database
  // of this record type. Nothing is written.
  kStovikNotUsable = 5,
  // OpenExistingFile: the file's length disagrees with its header and its
  // rows do not account for that (a row that does not hold its own ISN, or a
  // deleted flag that is neither 0 nor 1). Its rows can be read; every change
  // is refused, and the file stays as it is for the user to see to.
  kStovikDamaged = 6,
  // OpenExistingFile: only the tail was torn (a partial last row, or a row
  // count that the complete rows disagree with), but the repaired file could
  // not be written or put in place. Read only, as a damaged file.
  kStovikNotRepaired = 7,
};

// Answers of CreateNewFile.
enum : std::int16_t {
  kStovikCreated = 0,
  // No work row, a user header over 127 bytes, or the file could not be
  // created or fully written (then none is left behind).
  kStovikNotCreated = 1,
};

// Answers of SetPosition (MoveTo) and MoveToPreviousRow.
enum : std::int16_t {
  kStovikPositioned = 0,
  kStovikPositionNoFile = 1,
  // SetPosition before row 1: the position goes to the end, so that the next
  // read answers end of file.
  kStovikNoRowThere = 2,
  kStovikMoveFailed = 1,  // MoveToPreviousRow: the file refused the position
  // MoveToPreviousRow before row 1 (the file and user headers are no row);
  // the position stays where it was.
  kStovikNoPreviousRow = 1,
  kStovikMoveNoFile = 2,  // MoveToPreviousRow
};

// Answers of IterNext and IterEnd, which tell the end the opposite way round.
enum : std::int16_t {
  kStovikIterNextMore = 0,
  kStovikIterNextAtEnd = 1,
  kStovikIterEndAtEnd = 0,
  kStovikIterEndMore = 1,
};

// Answers of GetCurrent besides those of the row's own Set.
enum : std::int16_t {
  kStovikCurrentDeleted = 1,
  kStovikCurrentNoRow = 2,  // no row to copy into, or no work row
};

// GetCurrentIsn when the work row is deleted (or there is none).
constexpr std::int32_t kStovikNoIsn = -1;

// Answers of WriteRowHeader, WriteRowRecord, WriteRow and UpdateFileHeader.
enum : std::int16_t {
  kStovikWritten = 0,
  kStovikRowNotWritten = 1,      // not writable (no file, or damaged), or written short
  kStovikHeaderNotWritable = 1,  // UpdateFileHeader: no file, or damaged
  kStovikHeaderWriteShort = 2,   // UpdateFileHeader
};

// Answers of Append, DeleteCurrent and Write.
enum : std::int16_t {
  kStovikChanged = 0,
  kStovikChangeNoFile = 1,  // Append, DeleteCurrent
  kStovikNoCurrentRow = 1,  // Write: the row at the position could not be read
  // Append: no row; Write: no row, or not the row at the position.
  kStovikChangeBadRow = 2,
  // DeleteCurrent: the last read, append or write left no live row here.
  kStovikNotOnLiveRow = 2,
  // A damaged file, a row of another record type, or a failed write.
  kStovikNotChanged = 3,
};

// Answers of Compare besides the rows' own Compare answers.
enum : std::int16_t {
  kStovikFirstUnread = -1,
  kStovikSecondUnread = -2,
};

// Answers of Find, FindString and MoveToRow.
enum : std::int16_t {
  kStovikFound = 1,
  kStovikNoneFound = -1,
  kStovikNoFile = -2,
  kStovikBadRow = 2,
};

// The 11-byte file header, in memory.
struct TS_StovikHeader {
  std::int32_t rows = 0;     // ever appended since creation or consolidation: the last ISN
  std::int32_t deleted = 0;  // marked deleted since then
  std::int16_t recordLength = 0;
  std::int8_t userHeaderLength = 0;
};

class TC_Stovik {
 public:
  // directory is a prefix of the name (empty: the current directory); both
  // are the suite's texts, bare or DOS-style. The rows and the user header
  // stay the caller's.
  TC_Stovik(const std::string& directory, const std::string& name, TC_DbRowBase* row,
            TC_DbRowBase* compareRow, TC_UserHeaderBase* userHeader);
  ~TC_Stovik();
  TC_Stovik(const TC_Stovik&) = delete;
  TC_Stovik& operator=(const TC_Stovik&) = delete;

  std::int16_t CreateNewFile();
  std::int16_t OpenExistingFile() { return Open(true); }
  std::int16_t Failed() const { return failed_; }
  // The file is open and not damaged: it may be written. A file that is not
  // usable, or is damaged, is only read.
  bool Writable() const { return file_.IsOpen() && !damaged_; }
  // Read only: the file is damaged, its torn tail could not be cut off
  // (OpenExistingFile says which), or a failed change could not be taken back.
  // The database's window tells the user so.
  bool Damaged() const { return damaged_; }
  std::string GetFilename() const { return path_; }
  std::string GetBackupFilename() const { return backupPath_; }
  std::int16_t RowLength() const { return static_cast<std::int16_t>(header_.recordLength + 6); }

  std::int16_t SetPosition(std::int32_t n);
  std::int16_t MoveTo(std::int32_t n) { return SetPosition(n); }
  std::int16_t ReadCurrent();
  std::int16_t MoveToPreviousRow();
  std::int16_t MoveToNextRow();
  std::int16_t ReadIsn(std::int32_t n);
  std::int16_t IterStart();
  std::int16_t IterNext();
  std::int16_t IterEnd();
  std::int16_t GetCurrent(TC_DbRowBase* row);
  std::int32_t GetCurrentIsn() const;
  std::int32_t GetNumberOfRows() const { return header_.rows; }

  std::int16_t WriteRowHeader();
  std::int16_t WriteRowRecord();
  std::int16_t WriteRow();
  std::int16_t UpdateFileHeader();
  std::int16_t Append(TC_DbRowBase* row);
  std::int16_t DeleteCurrent();
  std::int16_t Write(TC_DbRowBase* row);
  std::int16_t Find(TC_DbRowBase* row, int n);
  std::int16_t FindString(TC_DbRowBase* row, int n);
  std::int16_t MoveToRow(TC_DbRowBase* row);
  std::int16_t Compare(std::int32_t a, std::int32_t b, int n);
  std::int16_t Consolidate();
  std::int16_t Clear();

  // CSV export and import through the file dialogs (exportimport.cpp).
  std::int16_t Export(TWindow* parent, TS_DBImportExport* table);
  std::int16_t Import(TWindow* parent, TC_DbRowBase* row, TS_DBImportExport* table);

 private:
  // OpenExistingFile; a repaired file is opened again without another repair.
  std::int16_t Open(bool mayRepair);
  std::int64_t RowStart(std::int32_t n) const;
  // The file's length disagrees with its header: a torn tail is cut off behind
  // the last complete row (the file as it was becomes the backup). Answers
  // kStovikRead when the file now agrees with its header.
  std::int16_t RepairTornTail();
  // Writes a new file beside this one with fill, then puts it in place and
  // keeps this file as the backup. Answers as Consolidate. The new file's
  // rows reach it in blocks; when one falls short, undo is told the ISN of
  // the first row that did not, and puts back what fill's append of that row
  // would have left behind when it failed.
  std::int16_t ReplaceFile(const std::function<bool(TC_Stovik& fresh)>& fill,
                           const std::function<void(std::int32_t failed)>& undo);
  // From row 1 on, as IterStart and MoveToNextRow go, but each row looked at
  // where the read buffer holds it: the first live row whose body match
  // takes. Leaves the position, the work row and onRow_ as those reads do.
  template <class Match>
  std::int16_t ScanLive(const Match& match);
  // Where entry n lies in the work row's body, when it lies inside it.
  bool EntryInBody(int n, std::size_t& offset, std::size_t& width) const;
  // The gathered rows of a new file, behind its rows; then its header.
  bool WriteGathered();

  std::string directory_;
  std::string fileName_;
  std::string backupPath_;
  std::string path_;
  TCDbFile file_;
  TS_StovikHeader header_;
  TC_DbRowBase* row_;
  TC_DbRowBase* compareRow_;
  TC_UserHeaderBase* userHeader_;
  std::int16_t failed_ = 1;

  // The same paths on the host file system.
  std::string hostPath_;
  std::string hostBackupPath_;
  // The file's length disagrees with its header and it was not repaired:
  // read, never written.
  bool damaged_ = false;
  // The position is on the row the work row holds (a read, append or write
  // put it there); DeleteCurrent needs it.
  bool onRow_ = false;
  std::vector<char> rowBytes_;

  // A new file that ReplaceFile fills, read by nobody until it is complete:
  // appended rows are gathered here and written in blocks.
  bool gathering_ = false;
  std::vector<char> gathered_;
  std::int32_t gatheredFrom_ = 0;  // the ISN of the first gathered row
  std::int32_t failedAppend_ = 0;  // the first gathered row that did not reach the file
};
