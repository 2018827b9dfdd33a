// Separator-delimited text files of database rows: the column table, the writer and the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/dbfile.h"
#include "db/row.h"

// One column: which record entry goes there. The table ends with entry -1.
struct TS_DBImportExport {
  const char* name;  // the caller's name of the column; not written to the file
  std::int16_t entry;
};

// Format kind of the row operation: one line per row, every value followed by
// blank, separator, blank, then CR LF.
constexpr int kCsvFormat = 1;

// Common base: the list separator of win.ini and the column table.
class TC_ExpImpFile : public TCDbFile {
 public:
  explicit TC_ExpImpFile(TS_DBImportExport* table);
  ~TC_ExpImpFile() override;
  virtual std::int16_t RowOperation(int kind, TC_DbRowBase* record) = 0;

  const std::string& Separator() const { return separator_; }

 protected:
  std::string separatorWithBlanks_;
  std::string separator_;
  TS_DBImportExport* table_;
  std::int16_t columns_ = 0;
};

// Writes one line per row. hostPath: the path as the file dialog answers it.
class TC_ExportFile : public TC_ExpImpFile {
 public:
  TC_ExportFile(const std::string& hostPath, TS_DBImportExport* table);
  // 0 written; 1 no record or no columns; 2 written short; 10 unknown kind.
  std::int16_t RowOperation(int kind, TC_DbRowBase* record) override;
  // The line RowOperation would write, appended to lines and not written:
  // 0, or 1 and 10 as there.
  std::int16_t AppendLine(int kind, TC_DbRowBase* record, std::string& lines) const;

 private:
  // Per character: kLineBreak for CR and LF, kInSeparator for those of the
  // separator. A separator of neither blanks nor quotes is plain: then a
  // value without its characters is always written as it is.
  static constexpr unsigned char kLineBreak = 1, kInSeparator = 2;
  unsigned char kinds_[256] = {};
  bool plainSeparator_ = false;
};

// Reads one line per row into a record.
class TC_ImportFile : public TC_ExpImpFile {
 public:
  TC_ImportFile(const std::string& hostPath, TS_DBImportExport* table);
  // 0 read; 1 wrong format (no CR LF after the first line's text, a CR
  // without LF, too few values); 2 a later line cut off by the end of the
  // file; 10 unknown kind.
  std::int16_t RowOperation(int kind, TC_DbRowBase* record) override;
  // Every byte has been taken.
  bool AtEnd() const;

 private:
  std::int16_t ReadLine(std::string& line);
  bool ReadByte(char& byte);
  void Rewind();

  std::int16_t firstLine_ = 1;
  // Lines are read a byte at a time; the bytes come through this buffer.
  // Kept off the stack: task stacks are small.
  std::vector<char> buffer_;
  std::size_t filled_ = 0;
  std::size_t next_ = 0;
};
