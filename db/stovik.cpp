// Record database kernel: one open database file of fixed-length rows, read and written row by row.
//
//   wrapper (phone book, call log, quick-dial)
//     | work row, compare row (its record type)
//     v
//   TC_Stovik ---- file header (11 bytes) | user header | row 1 | row 2 | ...
//     |                                      row = ISN (4) | deleted (2) | body
//     '- reads: a buffer of many rows (a scan past it: the file's pages mapped);
//        writes: straight to the file, each before it returns, patching the buffer
//     '- Consolidate / Import: new file beside it, then  file -> .bak, new -> file
//     '- Open, tail torn by a crash: complete rows beside it, then  copy -> .bak, cut -> file
#include "db/stovik.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "platform/kernel/bytes.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

namespace {

constexpr int kFileHeaderBytes = 11;
constexpr int kRowHeaderBytes = 6;

void writeFileHeader(unsigned char* out, const TS_StovikHeader& header) {
  writeU32(out, static_cast<std::uint32_t>(header.rows));
  writeU32(out + 4, static_cast<std::uint32_t>(header.deleted));
  writeU16(out + 8, static_cast<std::uint16_t>(header.recordLength));
  out[10] = static_cast<unsigned char>(header.userHeaderLength);
}
TS_StovikHeader readFileHeader(const unsigned char* in) {
  TS_StovikHeader header;
  header.rows = static_cast<std::int32_t>(readU32(in));
  header.deleted = static_cast<std::int32_t>(readU32(in + 4));
  header.recordLength = static_cast<std::int16_t>(readU16(in + 8));
  header.userHeaderLength = static_cast<std::int8_t>(in[10]);
  return header;
}

void writeRowHeader(unsigned char* out, const TC_DbRowBase& row) {
  writeU32(out, static_cast<std::uint32_t>(row.Isn()));
  writeU16(out + 4, static_cast<std::uint16_t>(row.Deleted()));
}
void readRowHeader(const unsigned char* in, TC_DbRowBase& row) {
  row.SetIsn(static_cast<std::int32_t>(readU32(in)));
  row.SetDeleted(static_cast<std::int16_t>(readU16(in + 4)));
}

// The name's own folder part, up to and including its last separator.
std::string FolderOf(const std::string& name) {
  const auto cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

// The name up to its last "." (not the first character of the bare name),
// followed by ".bak"; without such a "." the name with ".bak" appended.
std::string BackupName(const std::string& name) {
  const std::size_t bare = FolderOf(name).size();
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > bare) return name.substr(0, dot) + ".bak";
  return name + ".bak";
}

bool Exists(const std::string& hostPath) {
  return ::access(hostPath.c_str(), F_OK) == 0 || errno != ENOENT;
}

// A 12-character name that no file in the folder has yet.
std::string UniqueTempName(const std::string& folder) {
  static unsigned counter = static_cast<unsigned>(::getpid());
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "STV%05u.TMP", ++counter % 100000);
    if (!Exists(MapDosPath(folder + name))) return name;
  }
  return {};
}

// Rows are read through a buffer of this many bytes (a few hundred rows of
// the suite's record types), so that a scan costs a copy per row.
constexpr std::size_t kReadBufferBytes = 64 * 1024;
// A new file's rows are written in blocks of about this size.
constexpr std::size_t kGatherBytes = 64 * 1024;

// An entry as TextOfEntry gives it, without a copy.
std::string_view ViewOfEntry(const char* entry, int width) {
  if (entry == nullptr || width <= 0) return {};
  const void* end = std::memchr(entry, 0, static_cast<std::size_t>(width));
  return {entry, end ? static_cast<std::size_t>(static_cast<const char*>(end) - entry) : static_cast<std::size_t>(width)};
}

// Entries as NUL-terminated texts, each bounded by its own width.
bool SameText(const TC_DbRowBase& a, const TC_DbRowBase& b, int n) {
  return ViewOfEntry(a.GetEntry(n), a.GetSizeOfEntry(n)) == ViewOfEntry(b.GetEntry(n), b.GetSizeOfEntry(n));
}

}  // namespace

TC_Stovik::TC_Stovik(const std::string& directory, const std::string& name, TC_DbRowBase* row,
                     TC_DbRowBase* compareRow, TC_UserHeaderBase* userHeader)
    : directory_(directory), fileName_(name), row_(row), compareRow_(compareRow),
      userHeader_(userHeader) {
  if (row_ == nullptr) return;
  backupPath_ = directory_ + BackupName(fileName_);
  path_ = directory_ + fileName_;
  hostPath_ = MapDosPath(path_);
  hostBackupPath_ = MapDosPath(backupPath_);
  rowBytes_.resize(kRowHeaderBytes + static_cast<std::size_t>(row_->GetSize()));
  file_.SetReadBuffer(kReadBufferBytes);

  if (!file_.Open(hostPath_, TCDbFile::Mode::ReadWrite)) CreateNewFile();
  file_.Close();
  // A damaged file still counts as read when its first live row could be.
  if (OpenExistingFile() == kStovikRead || (damaged_ && onRow_)) failed_ = 0;
}

TC_Stovik::~TC_Stovik() = default;

std::int16_t TC_Stovik::CreateNewFile() {
  if (row_ == nullptr) return kStovikNotCreated;
  const int userBytes = userHeader_ ? userHeader_->GetSize() : 0;
  // The stored length is a signed byte.
  if (userBytes < 0 || userBytes > 127) return kStovikNotCreated;

  TCDbFile file;
  if (!file.Open(hostPath_, TCDbFile::Mode::CreateNew)) return kStovikNotCreated;
  header_ = TS_StovikHeader{};
  header_.recordLength = row_->GetSize();
  header_.userHeaderLength = static_cast<std::int8_t>(userBytes);
  unsigned char bytes[kFileHeaderBytes];
  writeFileHeader(bytes, header_);
  bool written = file.Write(bytes, sizeof bytes) == sizeof bytes;
  if (written && userBytes > 0)
    written = file.Write(userHeader_->Get(), static_cast<std::size_t>(userBytes)) ==
              static_cast<std::size_t>(userBytes);
  file.Close();
  // A half-written file would stay behind as something that is no database.
  if (!written) {
    ::unlink(hostPath_.c_str());
    return kStovikNotCreated;
  }
  return kStovikCreated;
}

std::int16_t TC_Stovik::Open(bool mayRepair) {
  file_.Close();
  damaged_ = false;
  onRow_ = false;
  if (row_ == nullptr || !file_.Open(hostPath_, TCDbFile::Mode::ReadWrite)) return kStovikNotUsable;

  unsigned char bytes[kFileHeaderBytes];
  if (file_.Read(bytes, sizeof bytes) != sizeof bytes) {
    file_.Close();
    return kStovikNotUsable;
  }
  const TS_StovikHeader header = readFileHeader(bytes);
  // Rows of another length would be misread and, once written, corrupt the file.
  if (header.recordLength != row_->GetSize() || header.userHeaderLength < 0 || header.rows < 0 ||
      file_.Length() < kFileHeaderBytes + header.userHeaderLength) {
    file_.Close();
    return kStovikNotUsable;
  }
  header_ = header;
  const std::int64_t expected =
      kFileHeaderBytes + header.userHeaderLength + std::int64_t{header.rows} * RowLength();
  std::int16_t verdict = kStovikRead;
  if (file_.Length() != expected) {
    verdict = mayRepair ? RepairTornTail() : kStovikNotRepaired;
    // The repaired file agrees with its header, so this opens it as sound.
    if (verdict == kStovikRead) return Open(false);
    damaged_ = true;
  }

  if (header.userHeaderLength != 0 && userHeader_ != nullptr &&
      userHeader_->GetSize() == header.userHeaderLength) {
    file_.Seek(kFileHeaderBytes);
    file_.Read(userHeader_->Get(), static_cast<std::size_t>(header.userHeaderLength));
  }

  SetPosition(1);
  const std::int16_t read = ReadCurrent();
  return verdict == kStovikRead ? read : verdict;
}

std::int16_t TC_Stovik::RepairTornTail() {
  const std::int64_t rowsStart = RowStart(1);
  const std::int64_t complete = (file_.Length() - rowsStart) / RowLength();
  const std::int64_t tail = (file_.Length() - rowsStart) % RowLength();
  if (complete > INT32_MAX) return kStovikDamaged;

  // An append writes its row behind the last one and then the header, so a
  // crash between the two leaves every complete row holding its own ISN.
  // Anything else is damage that cutting the tail would not mend.
  std::int32_t deleted = 0;
  file_.Seek(rowsStart);
  for (std::int64_t n = 1; n <= complete; ++n) {
    if (file_.Read(rowBytes_.data(), rowBytes_.size()) != rowBytes_.size()) return kStovikNotRepaired;
    const auto* bytes = reinterpret_cast<const unsigned char*>(rowBytes_.data());
    const auto isn = static_cast<std::int32_t>(readU32(bytes));
    const auto flag = static_cast<std::int16_t>(readU16(bytes + 4));
    if (isn != n || (flag != 0 && flag != 1)) {
      OutputDebugString(("Stovik: " + path_ + " is damaged at row " + std::to_string(n) +
                         " and stays as it is; it can be read, not changed")
                            .c_str());
      return kStovikDamaged;
    }
    deleted += flag;
  }

  // The repaired file and a copy of this one are written beside it first, so
  // that a failure on the way leaves both files as they were.
  const std::string folder = directory_ + FolderOf(fileName_);
  std::vector<std::string> temps;
  auto giveUp = [&] {
    for (const auto& temp : temps) ::unlink(temp.c_str());
    OutputDebugString(("Stovik: " + path_ + " has a torn tail that could not be cut off; it can be read, not changed")
                          .c_str());
    return kStovikNotRepaired;
  };
  auto writeCopy = [&](std::int64_t keep, const TS_StovikHeader* header) {
    const std::string name = UniqueTempName(folder);
    if (name.empty()) return false;
    temps.push_back(MapDosPath(folder + name));
    TCDbFile copy;
    if (!copy.Open(temps.back(), TCDbFile::Mode::CreateNew)) {
      temps.pop_back();
      return false;
    }
    std::vector<char> buffer(64 * 1024);
    file_.Seek(0);
    for (std::int64_t done = 0; done < keep;) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(keep - done, buffer.size()));
      if (file_.Read(buffer.data(), want) != want || copy.Write(buffer.data(), want) != want) return false;
      done += static_cast<std::int64_t>(want);
    }
    if (header != nullptr) {
      unsigned char bytes[kFileHeaderBytes];
      writeFileHeader(bytes, *header);
      if (!copy.Seek(0) || copy.Write(bytes, sizeof bytes) != sizeof bytes) return false;
    }
    return true;
  };
  TS_StovikHeader repaired = header_;
  repaired.rows = static_cast<std::int32_t>(complete);
  repaired.deleted = deleted;
  if (!writeCopy(file_.Length(), nullptr)) return giveUp();
  if (!writeCopy(rowsStart + complete * RowLength(), &repaired)) return giveUp();

  const std::string said = "Stovik: " + path_ + " had a torn tail (its header counted " +
                           std::to_string(header_.rows) + " rows, it held " + std::to_string(complete) +
                           " complete rows and " + std::to_string(tail) + " bytes more); repaired to its " +
                           std::to_string(complete) + " complete rows, the file as it was is " + backupPath_;
  file_.Close();
  // The copy replaces the backup, then the repaired file this one; a failure
  // of the second rename leaves this file as it was.
  if (std::rename(temps[0].c_str(), hostBackupPath_.c_str()) != 0) {
    file_.Open(hostPath_, TCDbFile::Mode::ReadWrite);
    return giveUp();
  }
  temps.erase(temps.begin());
  if (std::rename(temps[0].c_str(), hostPath_.c_str()) != 0) {
    file_.Open(hostPath_, TCDbFile::Mode::ReadWrite);
    return giveUp();
  }
  OutputDebugString(said.c_str());
  return kStovikRead;
}

std::int64_t TC_Stovik::RowStart(std::int32_t n) const {
  return kFileHeaderBytes + header_.userHeaderLength + (std::int64_t{n} - 1) * RowLength();
}

std::int16_t TC_Stovik::SetPosition(std::int32_t n) {
  onRow_ = false;
  if (!file_.IsOpen()) return kStovikPositionNoFile;
  // A jump reads the file afresh (or its mapped pages, which are the file):
  // only the rows of one pass share the copy in the buffer.
  file_.DropReadBuffer();
  // There is no row 0: reading there would read the header as a row.
  if (n < 1) {
    file_.Seek(file_.Length());
    return kStovikNoRowThere;
  }
  file_.Seek(RowStart(n));
  return kStovikPositioned;
}

std::int16_t TC_Stovik::ReadCurrent() {
  onRow_ = false;
  if (!file_.IsOpen()) return kStovikRowHeaderShort;
  const std::size_t rowBytes = rowBytes_.size();
  for (;;) {
    if (file_.IsAtEnd()) return kStovikEndOfFile;
    const std::int64_t start = file_.Position();
    // The row straight from the read buffer: the one copy is into the work row.
    std::size_t got = 0;
    const char* bytes = file_.Peek(rowBytes, got);
    if (bytes != nullptr) {
      file_.Seek(start + static_cast<std::int64_t>(got));
    } else {
      got = file_.Read(rowBytes_.data(), rowBytes);
      bytes = rowBytes_.data();
    }
    if (got < kRowHeaderBytes) return kStovikRowHeaderShort;
    if (got < rowBytes) return kStovikRecordShort;
    readRowHeader(reinterpret_cast<const unsigned char*>(bytes), *row_);
    std::memcpy(row_->Get(), bytes + kRowHeaderBytes, rowBytes - kRowHeaderBytes);
    if (row_->Deleted() != 0) continue;
    file_.Seek(start);
    onRow_ = true;
    return kStovikRead;
  }
}

std::int16_t TC_Stovik::MoveToPreviousRow() {
  onRow_ = false;
  if (!file_.IsOpen()) return kStovikMoveNoFile;
  // A long user header leaves room for a seek that lands inside the headers.
  const std::int64_t target = file_.Position() - RowLength();
  if (target < RowStart(1)) return kStovikNoPreviousRow;
  return file_.Seek(target) ? kStovikPositioned : kStovikMoveFailed;
}

std::int16_t TC_Stovik::MoveToNextRow() {
  onRow_ = false;
  if (!file_.IsOpen()) return kStovikRowHeaderShort;
  file_.Seek(file_.Position() + RowLength());
  return ReadCurrent();
}

std::int16_t TC_Stovik::ReadIsn(std::int32_t n) {
  SetPosition(n);
  return ReadCurrent();
}

std::int16_t TC_Stovik::IterStart() { return ReadIsn(1); }

std::int16_t TC_Stovik::IterNext() {
  MoveToNextRow();
  return file_.IsAtEnd() ? kStovikIterNextAtEnd : kStovikIterNextMore;
}

std::int16_t TC_Stovik::IterEnd() { return file_.IsAtEnd() ? kStovikIterEndAtEnd : kStovikIterEndMore; }

std::int16_t TC_Stovik::GetCurrent(TC_DbRowBase* row) {
  if (row == nullptr || row_ == nullptr) return kStovikCurrentNoRow;
  if (row_->Deleted() != 0) return kStovikCurrentDeleted;
  return row->Set(row_);
}

std::int32_t TC_Stovik::GetCurrentIsn() const {
  if (row_ == nullptr || row_->Deleted() != 0) return kStovikNoIsn;
  return row_->Isn();
}

std::int16_t TC_Stovik::WriteRowHeader() {
  if (!Writable()) return kStovikRowNotWritten;
  unsigned char bytes[kRowHeaderBytes];
  writeRowHeader(bytes, *row_);
  return file_.Write(bytes, sizeof bytes) == sizeof bytes ? kStovikWritten : kStovikRowNotWritten;
}

std::int16_t TC_Stovik::WriteRowRecord() {
  if (!Writable()) return kStovikRowNotWritten;
  const auto size = static_cast<std::size_t>(row_->GetSize());
  return file_.Write(row_->Get(), size) == size ? kStovikWritten : kStovikRowNotWritten;
}

std::int16_t TC_Stovik::WriteRow() {
  if (!Writable()) return kStovikRowNotWritten;
  // Header and body in one write: the same bytes as the two on their own.
  writeRowHeader(reinterpret_cast<unsigned char*>(rowBytes_.data()), *row_);
  std::memcpy(rowBytes_.data() + kRowHeaderBytes, row_->Get(), rowBytes_.size() - kRowHeaderBytes);
  return file_.Write(rowBytes_.data(), rowBytes_.size()) == rowBytes_.size() ? kStovikWritten
                                                                            : kStovikRowNotWritten;
}

std::int16_t TC_Stovik::UpdateFileHeader() {
  if (!Writable()) return kStovikHeaderNotWritable;
  const std::int64_t position = file_.Position();
  unsigned char bytes[kFileHeaderBytes];
  writeFileHeader(bytes, header_);
  file_.Seek(0);
  const bool written = file_.Write(bytes, sizeof bytes) == sizeof bytes;
  file_.Seek(position);
  return written ? kStovikWritten : kStovikHeaderWriteShort;
}

std::int16_t TC_Stovik::Append(TC_DbRowBase* row) {
  if (!file_.IsOpen()) return kStovikChangeNoFile;
  if (row == nullptr) return kStovikChangeBadRow;
  if (damaged_) return kStovikNotChanged;
  onRow_ = false;
  const std::int32_t previousIsn = row->Isn();
  ++header_.rows;
  row->SetIsn(header_.rows);
  if (row_->Set(row) != 0) {  // a row of another record type
    --header_.rows;
    row->SetIsn(previousIsn);
    return kStovikNotChanged;
  }
  if (gathering_) {
    if (failedAppend_ != 0) {  // a block before this row fell short
      --header_.rows;
      row->SetIsn(previousIsn);
      return kStovikNotChanged;
    }
    if (gathered_.empty()) gatheredFrom_ = header_.rows;
    const std::size_t at = gathered_.size();
    gathered_.resize(at + static_cast<std::size_t>(RowLength()));
    writeRowHeader(reinterpret_cast<unsigned char*>(gathered_.data() + at), *row_);
    std::memcpy(gathered_.data() + at + kRowHeaderBytes, row_->Get(), static_cast<std::size_t>(row_->GetSize()));
    if (gathered_.size() >= kGatherBytes && !WriteGathered()) {
      row->SetIsn(previousIsn);
      return kStovikNotChanged;
    }
    file_.Seek(RowStart(header_.rows));
    onRow_ = true;
    return kStovikChanged;
  }
  const std::int64_t end = file_.Length();
  if (file_.Seek(end) && WriteRow() == kStovikWritten && UpdateFileHeader() == kStovikWritten) {
    file_.Seek(file_.Position() - RowLength());
    onRow_ = true;
    return kStovikChanged;
  }
  // Not written: take the row back off, so that row n still holds ISN n and
  // the header still counts what the file holds.
  --header_.rows;
  row->SetIsn(previousIsn);
  if (!file_.Truncate(end) || UpdateFileHeader() != kStovikWritten) damaged_ = true;
  return kStovikNotChanged;
}

bool TC_Stovik::WriteGathered() {
  if (failedAppend_ != 0) return false;
  if (gathered_.empty()) return true;
  const std::size_t put =
      file_.Seek(RowStart(gatheredFrom_)) ? file_.Write(gathered_.data(), gathered_.size()) : 0;
  if (put == gathered_.size() && UpdateFileHeader() == kStovikWritten) {
    gathered_.clear();
    return true;
  }
  // Row by row, the append of this row would have failed (a short header
  // write, the first of the block's); its work row would hold it.
  const std::size_t failed = put == gathered_.size() ? 0 : put / static_cast<std::size_t>(RowLength());
  failedAppend_ = gatheredFrom_ + static_cast<std::int32_t>(failed);
  const char* bytes = gathered_.data() + failed * static_cast<std::size_t>(RowLength());
  readRowHeader(reinterpret_cast<const unsigned char*>(bytes), *row_);
  std::memcpy(row_->Get(), bytes + kRowHeaderBytes, static_cast<std::size_t>(row_->GetSize()));
  gathered_.clear();
  return false;
}

std::int16_t TC_Stovik::DeleteCurrent() {
  if (!file_.IsOpen()) return kStovikChangeNoFile;
  // Only the live row that the last read, append or write stands on: after a
  // failed read the work row is stale and the position is elsewhere.
  if (!onRow_ || row_->Deleted() != 0) return kStovikNotOnLiveRow;
  if (damaged_) return kStovikNotChanged;
  const std::int64_t position = file_.Position();
  row_->SetDeleted(1);
  if (WriteRow() != kStovikWritten) {
    row_->SetDeleted(0);
    file_.Seek(position);
    if (WriteRow() != kStovikWritten) damaged_ = true;
    file_.Seek(position);
    return kStovikNotChanged;
  }
  // The position stays on the row, now deleted.
  file_.Seek(position);
  ++header_.deleted;
  return UpdateFileHeader() == kStovikWritten ? kStovikChanged : kStovikNotChanged;
}

std::int16_t TC_Stovik::Write(TC_DbRowBase* row) {
  if (ReadCurrent() != kStovikRead) return kStovikNoCurrentRow;
  if (row == nullptr || row->Isn() != row_->Isn() || row->Deleted() != row_->Deleted())
    return kStovikChangeBadRow;
  if (damaged_) return kStovikNotChanged;
  const std::int64_t position = file_.Position();
  if (row_->Set(row) != 0) return kStovikNotChanged;
  const bool written = WriteRow() == kStovikWritten;
  file_.Seek(position);
  onRow_ = written;
  return written ? kStovikChanged : kStovikNotChanged;
}

template <class Match>
std::int16_t TC_Stovik::ScanLive(const Match& match) {
  SetPosition(1);
  const std::size_t rowBytes = rowBytes_.size();
  std::int64_t last = -1;  // the start of the last whole row read
  while (!file_.IsAtEnd()) {
    const std::int64_t start = file_.Position();
    std::size_t got = 0;
    const char* bytes = file_.Peek(rowBytes, got);
    if (bytes != nullptr) {
      file_.Seek(start + static_cast<std::int64_t>(got));
    } else {
      got = file_.Read(rowBytes_.data(), rowBytes);
      bytes = rowBytes_.data();
    }
    if (got < rowBytes) break;  // a short row ends the reads
    last = start;
    if (readU16(reinterpret_cast<const unsigned char*>(bytes) + 4) == 0 && match(bytes + kRowHeaderBytes)) {
      readRowHeader(reinterpret_cast<const unsigned char*>(bytes), *row_);
      std::memcpy(row_->Get(), bytes + kRowHeaderBytes, rowBytes - kRowHeaderBytes);
      file_.Seek(start);
      onRow_ = true;
      return kStovikFound;
    }
  }
  // None: the work row holds the last row read, as after the reads one by one.
  if (last >= 0) {
    const std::int64_t end = file_.Position();
    file_.Seek(last);
    if (file_.Read(rowBytes_.data(), rowBytes) == rowBytes) {
      readRowHeader(reinterpret_cast<const unsigned char*>(rowBytes_.data()), *row_);
      std::memcpy(row_->Get(), rowBytes_.data() + kRowHeaderBytes, rowBytes - kRowHeaderBytes);
    }
    file_.Seek(end);
  }
  return kStovikNoneFound;
}

bool TC_Stovik::EntryInBody(int n, std::size_t& offset, std::size_t& width) const {
  // Record types lay their entries out at fixed places in the body.
  const auto body = reinterpret_cast<std::uintptr_t>(row_->Get());
  const auto entry = reinterpret_cast<std::uintptr_t>(row_->GetEntry(n));
  const int size = row_->GetSizeOfEntry(n);
  if (row_->GetEntry(n) == nullptr || size <= 0 || entry < body ||
      entry - body + static_cast<std::size_t>(size) > rowBytes_.size() - kRowHeaderBytes)
    return false;
  offset = entry - body;
  width = static_cast<std::size_t>(size);
  return true;
}

std::int16_t TC_Stovik::Find(TC_DbRowBase* row, int n) {
  if (!file_.IsOpen()) return kStovikNoFile;
  if (row == nullptr) return kStovikBadRow;
  const int size = row->GetSizeOfEntry(n);
  const char* key = row->GetEntry(n);
  const char* entry = row_->GetEntry(n);
  if (size <= 0 || key == nullptr || entry == nullptr || row_->GetSizeOfEntry(n) != size)
    return kStovikBadRow;
  std::size_t offset = 0, width = 0;
  if (row != row_ && EntryInBody(n, offset, width)) {
    const std::string wanted(key, width);
    return ScanLive([&](const char* body) { return std::memcmp(wanted.data(), body + offset, width) == 0; });
  }
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow())
    if (std::memcmp(key, entry, static_cast<std::size_t>(size)) == 0) return kStovikFound;
  return kStovikNoneFound;
}

std::int16_t TC_Stovik::FindString(TC_DbRowBase* row, int n) {
  if (!file_.IsOpen()) return kStovikNoFile;
  if (row == nullptr || row->GetEntry(n) == nullptr) return kStovikBadRow;
  std::size_t offset = 0, width = 0;
  // The key's own row is overwritten by every read.
  if (row != row_ && EntryInBody(n, offset, width)) {
    const std::string key(ViewOfEntry(row->GetEntry(n), row->GetSizeOfEntry(n)));
    return ScanLive(
        [&](const char* body) { return ViewOfEntry(body + offset, static_cast<int>(width)) == key; });
  }
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow())
    if (SameText(*row, *row_, n)) return kStovikFound;
  return kStovikNoneFound;
}

std::int16_t TC_Stovik::MoveToRow(TC_DbRowBase* row) {
  if (!file_.IsOpen()) return kStovikNoFile;
  if (row == nullptr) return kStovikBadRow;
  const int entries = row->GetNumberOfEntries();
  struct Wanted {
    std::string text;
    std::size_t offset, width;  // width 0: an entry the work row has not, read as empty
  };
  std::vector<Wanted> wanted;
  bool inBody = row != row_;
  for (int n = 0; n < entries && inBody; ++n) {
    Wanted w{std::string(ViewOfEntry(row->GetEntry(n), row->GetSizeOfEntry(n))), 0, 0};
    if (!EntryInBody(n, w.offset, w.width)) {
      inBody = row_->GetEntry(n) == nullptr || row_->GetSizeOfEntry(n) <= 0;
      w.width = 0;
    }
    wanted.push_back(std::move(w));
  }
  if (inBody) {
    return ScanLive([&](const char* body) {
      for (const Wanted& w : wanted)
        if ((w.width == 0 ? std::string_view() : ViewOfEntry(body + w.offset, static_cast<int>(w.width))) != w.text)
          return false;
      return true;
    });
  }
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow()) {
    int n = 0;
    while (n < entries && SameText(*row, *row_, n)) ++n;
    if (n == entries) return kStovikFound;
  }
  return kStovikNoneFound;
}

std::int16_t TC_Stovik::Compare(std::int32_t a, std::int32_t b, int n) {
  if (compareRow_ == nullptr || ReadIsn(a) != kStovikRead) return kStovikFirstUnread;
  compareRow_->Set(row_);
  if (ReadIsn(b) != kStovikRead) return kStovikSecondUnread;
  return compareRow_->Compare(row_, n);
}

std::int16_t TC_Stovik::Consolidate() {
  std::vector<std::int64_t> starts;  // of the rows appended, in this file
  return ReplaceFile(
      [&](TC_Stovik& fresh) {
        for (auto code = IterStart(); code != kStovikEndOfFile; code = MoveToNextRow()) {
          if (code != kStovikRead) return false;
          starts.push_back(file_.Position());
          if (fresh.Append(row_) != kStovikChanged) return false;
        }
        return true;
      },
      [&](std::int32_t failed) {
        // On that row, holding it with its own ISN.
        file_.Seek(starts[static_cast<std::size_t>(failed - 1)]);
        ReadCurrent();
      });
}

std::int16_t TC_Stovik::Clear() {
  if (!Writable()) return kStovikNotUsable;
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow()) DeleteCurrent();
  return Consolidate();
}

std::int16_t TC_Stovik::ReplaceFile(const std::function<bool(TC_Stovik& fresh)>& fill,
                                    const std::function<void(std::int32_t failed)>& undo) {
  // A missing, foreign or damaged file is left alone: replacing it would
  // also push the previous backup out.
  if (!Writable()) return kStovikNotUsable;

  // 1-2. A new, empty file beside this one, of the same record type.
  const std::string folder = FolderOf(fileName_);
  const std::string tempName = UniqueTempName(directory_ + folder);
  if (tempName.empty()) return kStovikNotReplaced;
  auto fresh = std::make_unique<TC_Stovik>(directory_, folder + tempName, compareRow_, row_, userHeader_);
  const std::string tempPath = fresh->hostPath_;
  auto giveUp = [&] {
    fresh.reset();
    ::unlink(tempPath.c_str());
    return kStovikNotReplaced;
  };
  if (!fresh->Writable() || fresh->GetNumberOfRows() != 0) return giveUp();

  // 3. The rows. A block that fell short ends the fill where that row's
  // own append would have ended it.
  fresh->gathering_ = true;
  const bool filled = fill(*fresh);
  if (!fresh->WriteGathered()) {
    undo(fresh->failedAppend_);
    return giveUp();
  }
  if (!filled) return giveUp();

  // 4-5. The previous backup goes; this file becomes the backup.
  ::unlink(hostBackupPath_.c_str());
  file_.Close();
  if (std::rename(hostPath_.c_str(), hostBackupPath_.c_str()) != 0) {
    giveUp();
    OpenExistingFile();
    return kStovikNotReplaced;
  }

  // 6. The new file takes the name; failing that, the old one gets it back.
  fresh.reset();
  if (std::rename(tempPath.c_str(), hostPath_.c_str()) != 0) {
    std::rename(hostBackupPath_.c_str(), hostPath_.c_str());
    ::unlink(tempPath.c_str());
    OpenExistingFile();
    return kStovikNotReplaced;
  }

  // 7.
  return OpenExistingFile();
}
