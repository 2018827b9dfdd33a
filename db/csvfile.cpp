// Separator-delimited text files of database rows: one line per row, values in column-table order.
//
// CR and LF inside a value are written as blanks. A value that would not read
// back as itself (it holds the separator, has blanks at either end, or begins
// with a double quote) is written in double quotes, inner quotes doubled;
// every other value is written as it is.
#include "db/csvfile.h"

#include <algorithm>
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

// Every value is written followed by blank, separator, blank. With a
// separator that holds a blank itself, only that whole run tells where a
// value ends, and the blank behind the separator belongs to it.
bool HoldsBlank(std::string_view separator) { return separator.find(kBlank) != std::string_view::npos; }

// Takes the separator off the front of rest (after a quoted value) when it is
// there, with the blanks the writer puts around it.
bool TakeSeparator(std::string_view& rest, const std::string& separator) {
  if (HoldsBlank(separator) && rest.size() > separator.size() && rest.front() == kBlank &&
      rest.substr(1).starts_with(separator)) {
    rest.remove_prefix(separator.size() + 1);
    if (!rest.empty() && rest.front() == kBlank) rest.remove_prefix(1);
    return true;
  }
  const auto at = rest.find_first_not_of(kBlank);
  if (at == std::string_view::npos) {
    rest = {};
    return true;
  }
  if (!rest.substr(at).starts_with(separator)) return false;
  rest.remove_prefix(at + separator.size());
  return true;
}

// A value in double quotes, followed by blanks and then the separator or the
// end of the line. Anything else is read as a plain value.
bool TakeQuotedValue(std::string_view& rest, const std::string& separator, std::string& value) {
  // Blanks in front are the writer's, but not with a separator that holds a
  // blank: there they may be an empty value in front of this one.
  std::size_t at = HoldsBlank(separator) ? 0 : rest.find_first_not_of(kBlank);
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
  std::string_view behind = rest.substr(at);
  if (!TakeSeparator(behind, separator)) return false;
  rest = behind;
  value = std::move(text);
  return true;
}

// Takes the next value off the front of rest.
std::string TakeValue(std::string_view& rest, const std::string& separator) {
  std::string value;
  if (TakeQuotedValue(rest, separator, value)) return value;
  std::size_t cut = std::string_view::npos;
  std::size_t length = separator.size();
  const bool blanked = HoldsBlank(separator);
  if (blanked) {
    cut = rest.find(kBlank + separator);
    if (cut != std::string_view::npos) ++length;
  }
  if (cut == std::string_view::npos) {
    cut = rest.find(separator);
    length = separator.size();
  }
  std::string_view text = rest;
  if (cut == std::string_view::npos) {
    rest = {};
  } else {
    text = rest.substr(0, cut);
    rest.remove_prefix(cut + length);
    if (blanked && !rest.empty() && rest.front() == kBlank) rest.remove_prefix(1);
  }
  return std::string(TrimBlanks(text));
}

// Whether the value, written as it is, is read back as itself and nothing more.
bool ReadsBackPlain(const std::string& value, const std::string& separator) {
  if (!value.empty() && (value.front() == kBlank || value.back() == kBlank || value.front() == '"')) return false;
  const std::string written = value + kBlank + separator + kBlank;
  std::string_view rest = written;
  return TakeValue(rest, separator) == value && TrimBlanks(rest).empty();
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
  kinds_[static_cast<unsigned char>('\r')] = kinds_[static_cast<unsigned char>('\n')] = kLineBreak;
  for (const char c : separator_) kinds_[static_cast<unsigned char>(c)] |= kInSeparator;
  plainSeparator_ = !(kinds_[static_cast<unsigned char>(kBlank)] & kInSeparator) && !(kinds_['"'] & kInSeparator);
}

std::int16_t TC_ExportFile::RowOperation(int kind, TC_DbRowBase* record) {
  std::string line;
  if (const std::int16_t answer = AppendLine(kind, record, line); answer != 0) return answer;
  return Write(line.data(), line.size()) == line.size() ? 0 : 2;
}

std::int16_t TC_ExportFile::AppendLine(int kind, TC_DbRowBase* record, std::string& lines) const {
  if (kind != kCsvFormat) return 10;
  if (record == nullptr || columns_ == 0) return 1;
  for (int column = 0; column < columns_; ++column) {
    std::string value = record->AsString(table_[column].entry);
    // Before the quotes are decided: a blank at either end needs them.
    unsigned char seen = 0;
    for (const char c : value) seen |= kinds_[static_cast<unsigned char>(c)];
    if (seen & kLineBreak)
      for (char& c : value)
        if (c == '\r' || c == '\n') c = kBlank;
    // A CR or LF of the separator counts as in the value: the long way then.
    const bool holdsSeparator = (seen & kInSeparator) != 0;
    // Most values: no character of the separator inside, and a separator of
    // neither blanks nor quotes, so the reader's first cut is right behind it.
    const bool plain = plainSeparator_ && !holdsSeparator &&
                       (value.empty() || (value.front() != kBlank && value.back() != kBlank && value.front() != '"'));
    if (plain || ReadsBackPlain(value, separator_)) lines += value;
    else lines += Quoted(value);
    lines += separatorWithBlanks_;
  }
  lines += "\r\n";
  return 0;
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
    record->InString(table_[column].entry, TakeValue(rest, separator_));
  }
  return 0;  // text behind the last column is ignored
}
