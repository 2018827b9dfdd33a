// Separator-delimited text files of database rows: one line per row, values in column-table order.
//
// A value that holds the separator, or begins with a double quote, is written
// in double quotes (inner quotes doubled), so that it comes back as one value;
// every other value is written as it is.
#include "db/csvfile.h"

#include <utility>

#include "platform/kernel/profile.h"

namespace {

// A line longer than this is no line of ours (a file of other data).
constexpr std::size_t kLongestLine = 64 * 1024;

constexpr char kBlank = ' ';

std::string ListSeparator() {
  char buffer[6] = {};
  GetProfileString("intl", "sList", ";", buffer, static_cast<int>(sizeof buffer));
  buffer[sizeof buffer - 1] = '\0';
  // An empty separator would split nothing.
  return buffer[0] != '\0' ? std::string(buffer) : std::string(";");
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == kBlank) text.remove_prefix(1);
  while (!text.empty() && text.back() == kBlank) text.remove_suffix(1);
  return text;
}

bool NeedsQuotes(std::string_view value, std::string_view separator) {
  const auto first = value.find_first_not_of(kBlank);
  return value.find(separator) != std::string_view::npos ||
         (first != std::string_view::npos && value[first] == '"');
}

std::string Quoted(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

TC_ExpImpFile::TC_ExpImpFile(TS_DBImportExport* table) : table_(table) {
  separator_ = ListSeparator();
  separatorWithBlanks_ = kBlank + separator_ + kBlank;
  if (table_ != nullptr)
    while (table_[columns_].entry != -1) ++columns_;
}

TC_ExpImpFile::~TC_ExpImpFile() { Close(); }

TC_ExportFile::TC_ExportFile(const std::string& hostPath, TS_DBImportExport* table)
    : TC_ExpImpFile(table) {
  Open(hostPath, Mode::WriteTruncate);
}

std::int16_t TC_ExportFile::RowOperation(int kind, TC_DbRowBase* record) {
  if (kind != kCsvFormat) return 10;
  if (record == nullptr || columns_ == 0) return 1;
  std::string line;
  for (int column = 0; column < columns_; ++column) {
    const std::string value = record->AsString(table_[column].entry);
    line += NeedsQuotes(value, separator_) ? Quoted(value) : value;
    line += separatorWithBlanks_;
  }
  for (char& c : line)
    if (c == '\r' || c == '\n') c = kBlank;
  line += "\r\n";
  return Write(line.data(), line.size()) == line.size() ? 0 : 2;
}

TC_ImportFile::TC_ImportFile(const std::string& hostPath, TS_DBImportExport* table)
    : TC_ExpImpFile(table), buffer_(64 * 1024) {
  Open(hostPath, Mode::Read);
}

bool TC_ImportFile::AtEnd() const {
  return next_ == filled_ && IsAtEnd();
}

void TC_ImportFile::Rewind() {
  Seek(0);
  filled_ = next_ = 0;
}

bool TC_ImportFile::ReadByte(char& byte) {
  if (next_ == filled_) {
    filled_ = Read(buffer_.data(), buffer_.size());
    next_ = 0;
    if (filled_ == 0) return false;
  }
  byte = buffer_[next_++];
  return true;
}

std::int16_t TC_ImportFile::ReadLine(std::string& line) {
  line.clear();
  char byte;
  for (;;) {
    if (!ReadByte(byte)) return 2;
    if (byte == '\r') break;
    if (line.size() == kLongestLine) {
      line.clear();
      return 1;
    }
    line += byte;  // an LF inside a line is a character of it
  }
  if (!ReadByte(byte) || byte != '\n') {
    line.clear();
    return 1;
  }
  return 0;
}

std::int16_t TC_ImportFile::RowOperation(int kind, TC_DbRowBase* record) {
  if (kind != kCsvFormat) return 10;
  if (record == nullptr || columns_ == 0) return 1;
  std::string line;
  std::int16_t answer;
  if (firstLine_) {
    firstLine_ = 0;
    Rewind();
    answer = ReadLine(line) != 0 ? 1 : 0;
  } else {
    answer = ReadLine(line);
  }
  if (answer != 0) return answer;

  record->Clear();
  std::string_view rest = line;
  for (int column = 0; column < columns_; ++column) {
    if (rest.empty()) return 1;  // too few values
    record->InString(table_[column].entry, TakeValue(rest));
  }
  return 0;  // text behind the last column is ignored
}

std::string TC_ImportFile::TakeValue(std::string_view& rest) const {
  std::string value;
  if (TakeQuotedValue(rest, value)) return value;
  const auto cut = rest.find(separator_);
  std::string_view text = rest;
  if (cut == std::string_view::npos) {
    rest = {};
  } else {
    text = rest.substr(0, cut);
    rest.remove_prefix(cut + separator_.size());
  }
  return std::string(TrimBlanks(text));
}

// A value in double quotes, followed by blanks and then the separator or the
// end of the line. Anything else is read as a plain value.
bool TC_ImportFile::TakeQuotedValue(std::string_view& rest, std::string& value) const {
  std::size_t at = rest.find_first_not_of(kBlank);
  if (at == std::string_view::npos || rest[at] != '"') return false;
  std::string text;
  for (++at;; ++at) {
    if (at >= rest.size()) return false;
    if (rest[at] == '"') {
      if (at + 1 < rest.size() && rest[at + 1] == '"') {
        text += '"';
        ++at;
        continue;
      }
      ++at;
      break;
    }
    text += rest[at];
  }
  while (at < rest.size() && rest[at] == kBlank) ++at;
  if (at == rest.size()) {
    rest = {};
  } else if (rest.substr(at).starts_with(separator_)) {
    rest.remove_prefix(at + separator_.size());
  } else {
    return false;
  }
  value = std::move(text);
  return true;
}
