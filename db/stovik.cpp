// Record database kernel: one open database file of fixed-length rows, read and written row by row.
//
//   wrapper (phone book, call log, quick-dial)
//     | work row, compare row (its record type)
//     v
//   TC_Stovik ---- file header (11 bytes) | user header | row 1 | row 2 | ...
//     |                                      row = ISN (4) | deleted (2) | body
//     '- Consolidate / Import: new file beside it, then  file -> .bak, new -> file
#include "db/stovik.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/kernel/bytes.h"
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

// Entries as NUL-terminated texts, each bounded by its own width.
bool SameText(const TC_DbRowBase& a, const TC_DbRowBase& b, int n) {
  return TextOfEntry(a.GetEntry(n), a.GetSizeOfEntry(n)) == TextOfEntry(b.GetEntry(n), b.GetSizeOfEntry(n));
}

}  // namespace

TC_Stovik::TC_Stovik(const std::string& directory, const std::string& name, TC_DbRowBase* row,
                     TC_DbRowBase* compareRow, TC_UserHeaderBase* userHeader)
    : m_directory(directory), m_fileName(name), m_row(row), m_compareRow(compareRow),
      m_userHeader(userHeader) {
  if (m_row == nullptr) return;
  m_backupPath = m_directory + BackupName(m_fileName);
  m_path = m_directory + m_fileName;
  m_hostPath = MapDosPath(m_path);
  m_hostBackupPath = MapDosPath(m_backupPath);
  m_rowBytes.resize(kRowHeaderBytes + static_cast<std::size_t>(m_row->GetSize()));

  if (!m_file.Open(m_hostPath, TCDbFile::Mode::ReadWrite)) CreateNewFile();
  m_file.Close();
  if (OpenExistingFile() == kStovikRead) m_failed = 0;
}

TC_Stovik::~TC_Stovik() = default;

std::int16_t TC_Stovik::CreateNewFile() {
  if (m_row == nullptr) return 1;
  const int userBytes = m_userHeader ? m_userHeader->GetSize() : 0;
  // The stored length is a signed byte.
  if (userBytes < 0 || userBytes > 127) return 1;

  TCDbFile file;
  if (!file.Open(m_hostPath, TCDbFile::Mode::CreateNew)) return 1;
  m_header = TS_StovikHeader{};
  m_header.recordLength = m_row->GetSize();
  m_header.userHeaderLength = static_cast<std::int8_t>(userBytes);
  unsigned char bytes[kFileHeaderBytes];
  writeFileHeader(bytes, m_header);
  bool written = file.Write(bytes, sizeof bytes) == sizeof bytes;
  if (written && userBytes > 0)
    written = file.Write(m_userHeader->Get(), static_cast<std::size_t>(userBytes)) ==
              static_cast<std::size_t>(userBytes);
  file.Close();
  // A half-written file would stay behind as something that is no database.
  if (!written) {
    ::unlink(m_hostPath.c_str());
    return 1;
  }
  return 0;
}

std::int16_t TC_Stovik::OpenExistingFile() {
  m_file.Close();
  m_damaged = false;
  m_onRow = false;
  if (m_row == nullptr || !m_file.Open(m_hostPath, TCDbFile::Mode::ReadWrite)) return kStovikNotUsable;

  unsigned char bytes[kFileHeaderBytes];
  if (m_file.Read(bytes, sizeof bytes) != sizeof bytes) {
    m_file.Close();
    return kStovikNotUsable;
  }
  const TS_StovikHeader header = readFileHeader(bytes);
  // Rows of another length would be misread and, once written, corrupt the file.
  if (header.recordLength != m_row->GetSize() || header.userHeaderLength < 0 || header.rows < 0 ||
      m_file.Length() < kFileHeaderBytes + header.userHeaderLength) {
    m_file.Close();
    return kStovikNotUsable;
  }
  m_header = header;
  const std::int64_t expected =
      kFileHeaderBytes + header.userHeaderLength + std::int64_t{header.rows} * RowLength();
  m_damaged = m_file.Length() != expected;

  if (header.userHeaderLength != 0 && m_userHeader != nullptr &&
      m_userHeader->GetSize() == header.userHeaderLength)
    m_file.Read(m_userHeader->Get(), static_cast<std::size_t>(header.userHeaderLength));

  SetPosition(1);
  return ReadCurrent();
}

std::int64_t TC_Stovik::RowStart(std::int32_t n) const {
  return kFileHeaderBytes + m_header.userHeaderLength + (std::int64_t{n} - 1) * RowLength();
}

std::int16_t TC_Stovik::SetPosition(std::int32_t n) {
  m_onRow = false;
  if (!m_file.IsOpen()) return 1;
  // There is no row 0: reading there would read the header as a row.
  if (n < 1) {
    m_file.Seek(m_file.Length());
    return 2;
  }
  m_file.Seek(RowStart(n));
  return 0;
}

std::int16_t TC_Stovik::ReadCurrent() {
  m_onRow = false;
  if (!m_file.IsOpen()) return kStovikRowHeaderShort;
  const std::size_t rowBytes = m_rowBytes.size();
  for (;;) {
    if (m_file.IsAtEnd()) return kStovikEndOfFile;
    const std::int64_t start = m_file.Position();
    const std::size_t got = m_file.Read(m_rowBytes.data(), rowBytes);
    if (got < kRowHeaderBytes) return kStovikRowHeaderShort;
    if (got < rowBytes) return kStovikRecordShort;
    readRowHeader(reinterpret_cast<const unsigned char*>(m_rowBytes.data()), *m_row);
    std::memcpy(m_row->Get(), m_rowBytes.data() + kRowHeaderBytes, rowBytes - kRowHeaderBytes);
    if (m_row->Deleted() != 0) continue;
    m_file.Seek(start);
    m_onRow = true;
    return kStovikRead;
  }
}

std::int16_t TC_Stovik::MoveToPreviousRow() {
  m_onRow = false;
  if (!m_file.IsOpen()) return 2;
  return m_file.Seek(m_file.Position() - RowLength()) ? 0 : 1;
}

std::int16_t TC_Stovik::MoveToNextRow() {
  m_onRow = false;
  if (!m_file.IsOpen()) return kStovikRowHeaderShort;
  m_file.Seek(m_file.Position() + RowLength());
  return ReadCurrent();
}

std::int16_t TC_Stovik::ReadIsn(std::int32_t n) {
  SetPosition(n);
  return ReadCurrent();
}

std::int16_t TC_Stovik::IterStart() { return ReadIsn(1); }

std::int16_t TC_Stovik::IterNext() {
  MoveToNextRow();
  return m_file.IsAtEnd() ? 1 : 0;
}

std::int16_t TC_Stovik::IterEnd() { return m_file.IsAtEnd() ? 0 : 1; }

std::int16_t TC_Stovik::GetCurrent(TC_DbRowBase* row) {
  if (row == nullptr || m_row == nullptr) return 2;
  if (m_row->Deleted() != 0) return 1;
  return row->Set(m_row);
}

std::int32_t TC_Stovik::GetCurrentIsn() const {
  if (m_row == nullptr || m_row->Deleted() != 0) return -1;
  return m_row->Isn();
}

std::int16_t TC_Stovik::WriteRowHeader() {
  if (!Writable()) return 1;
  unsigned char bytes[kRowHeaderBytes];
  writeRowHeader(bytes, *m_row);
  return m_file.Write(bytes, sizeof bytes) == sizeof bytes ? 0 : 1;
}

std::int16_t TC_Stovik::WriteRowRecord() {
  if (!Writable()) return 1;
  const auto size = static_cast<std::size_t>(m_row->GetSize());
  return m_file.Write(m_row->Get(), size) == size ? 0 : 1;
}

std::int16_t TC_Stovik::WriteRow() {
  if (WriteRowHeader() != 0) return 1;
  return WriteRowRecord() != 0 ? 1 : 0;
}

std::int16_t TC_Stovik::UpdateFileHeader() {
  if (!Writable()) return 1;
  const std::int64_t position = m_file.Position();
  unsigned char bytes[kFileHeaderBytes];
  writeFileHeader(bytes, m_header);
  m_file.Seek(0);
  const bool written = m_file.Write(bytes, sizeof bytes) == sizeof bytes;
  m_file.Seek(position);
  return written ? 0 : 2;
}

std::int16_t TC_Stovik::Append(TC_DbRowBase* row) {
  if (!m_file.IsOpen()) return 1;
  if (row == nullptr) return 2;
  if (m_damaged) return 3;
  m_onRow = false;
  const std::int32_t previousIsn = row->Isn();
  ++m_header.rows;
  row->SetIsn(m_header.rows);
  if (m_row->Set(row) != 0) {  // a row of another record type
    --m_header.rows;
    row->SetIsn(previousIsn);
    return 3;
  }
  const std::int64_t end = m_file.Length();
  if (m_file.Seek(end) && WriteRow() == 0 && UpdateFileHeader() == 0) {
    m_file.Seek(m_file.Position() - RowLength());
    m_onRow = true;
    return 0;
  }
  // Not written: take the row back off, so that row n still holds ISN n and
  // the header still counts what the file holds.
  --m_header.rows;
  row->SetIsn(previousIsn);
  if (!m_file.Truncate(end) || UpdateFileHeader() != 0) m_damaged = true;
  return 3;
}

std::int16_t TC_Stovik::DeleteCurrent() {
  if (!m_file.IsOpen()) return 1;
  // Only the live row that the last read, append or write stands on: after a
  // failed read the work row is stale and the position is elsewhere.
  if (!m_onRow || m_row->Deleted() != 0) return 2;
  if (m_damaged) return 3;
  const std::int64_t position = m_file.Position();
  m_row->SetDeleted(1);
  if (WriteRow() != 0) {
    m_row->SetDeleted(0);
    m_file.Seek(position);
    if (WriteRow() != 0) m_damaged = true;
    m_file.Seek(position);
    return 3;
  }
  // The position stays on the row, now deleted.
  m_file.Seek(position);
  ++m_header.deleted;
  return UpdateFileHeader() == 0 ? 0 : 3;
}

std::int16_t TC_Stovik::Write(TC_DbRowBase* row) {
  if (ReadCurrent() != kStovikRead) return 1;
  if (row == nullptr || row->Isn() != m_row->Isn() || row->Deleted() != m_row->Deleted()) return 2;
  if (m_damaged) return 3;
  const std::int64_t position = m_file.Position();
  if (m_row->Set(row) != 0) return 3;
  const bool written = WriteRow() == 0;
  m_file.Seek(position);
  m_onRow = written;
  return written ? 0 : 3;
}

std::int16_t TC_Stovik::Find(TC_DbRowBase* row, int n) {
  if (!m_file.IsOpen()) return kStovikNoFile;
  if (row == nullptr) return kStovikBadRow;
  const int size = row->GetSizeOfEntry(n);
  const char* key = row->GetEntry(n);
  const char* entry = m_row->GetEntry(n);
  if (size <= 0 || key == nullptr || entry == nullptr || m_row->GetSizeOfEntry(n) != size)
    return kStovikBadRow;
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow())
    if (std::memcmp(key, entry, static_cast<std::size_t>(size)) == 0) return kStovikFound;
  return kStovikNoneFound;
}

std::int16_t TC_Stovik::FindString(TC_DbRowBase* row, int n) {
  if (!m_file.IsOpen()) return kStovikNoFile;
  if (row == nullptr || row->GetEntry(n) == nullptr) return kStovikBadRow;
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow())
    if (SameText(*row, *m_row, n)) return kStovikFound;
  return kStovikNoneFound;
}

std::int16_t TC_Stovik::MoveToRow(TC_DbRowBase* row) {
  if (!m_file.IsOpen()) return kStovikNoFile;
  if (row == nullptr) return kStovikBadRow;
  const int entries = row->GetNumberOfEntries();
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow()) {
    int n = 0;
    while (n < entries && SameText(*row, *m_row, n)) ++n;
    if (n == entries) return kStovikFound;
  }
  return kStovikNoneFound;
}

std::int16_t TC_Stovik::Compare(std::int32_t a, std::int32_t b, int n) {
  if (m_compareRow == nullptr || ReadIsn(a) != kStovikRead) return -1;
  m_compareRow->Set(m_row);
  if (ReadIsn(b) != kStovikRead) return -2;
  return m_compareRow->Compare(m_row, n);
}

std::int16_t TC_Stovik::Consolidate() {
  return ReplaceFile([this](TC_Stovik& fresh) {
    for (auto code = IterStart(); code != kStovikEndOfFile; code = MoveToNextRow()) {
      if (code != kStovikRead || fresh.Append(m_row) != 0) return false;
    }
    return true;
  });
}

std::int16_t TC_Stovik::Clear() {
  if (!Writable()) return kStovikNotUsable;
  for (auto code = IterStart(); code == kStovikRead; code = MoveToNextRow()) DeleteCurrent();
  return Consolidate();
}

std::int16_t TC_Stovik::ReplaceFile(const std::function<bool(TC_Stovik& fresh)>& fill) {
  // A missing, foreign or damaged file is left alone: replacing it would
  // also push the previous backup out.
  if (!Writable()) return kStovikNotUsable;

  // 1-2. A new, empty file beside this one, of the same record type.
  const std::string folder = FolderOf(m_fileName);
  const std::string tempName = UniqueTempName(m_directory + folder);
  if (tempName.empty()) return kStovikNotReplaced;
  auto fresh = std::make_unique<TC_Stovik>(m_directory, folder + tempName, m_compareRow, m_row, m_userHeader);
  const std::string tempPath = fresh->m_hostPath;
  auto giveUp = [&] {
    fresh.reset();
    ::unlink(tempPath.c_str());
    return kStovikNotReplaced;
  };
  if (!fresh->Writable() || fresh->GetNumberOfRows() != 0) return giveUp();

  // 3. The rows.
  if (!fill(*fresh)) return giveUp();

  // 4-5. The previous backup goes; this file becomes the backup.
  ::unlink(m_hostBackupPath.c_str());
  m_file.Close();
  if (std::rename(m_hostPath.c_str(), m_hostBackupPath.c_str()) != 0) {
    giveUp();
    OpenExistingFile();
    return kStovikNotReplaced;
  }

  // 6. The new file takes the name; failing that, the old one gets it back.
  fresh.reset();
  if (std::rename(tempPath.c_str(), m_hostPath.c_str()) != 0) {
    std::rename(m_hostBackupPath.c_str(), m_hostPath.c_str());
    ::unlink(tempPath.c_str());
    OpenExistingFile();
    return kStovikNotReplaced;
  }

  // 7.
  return OpenExistingFile();
}
