// The call-log record: the entry table of the 403-byte body and its texts.
#include "calllog/logfilerow.h"

#include "platform/kernel/bytes.h"

#include <cstring>

namespace {

struct TSEntry {
  int offset;
  int width;
};

// By entry number.
constexpr TSEntry kEntries[15] = {
    {0, 7},      // 0 ID
    {7, 7},      // 1 User ID
    {44, 30},    // 2 Phone
    {14, 30},    // 3 Name
    {74, 9},     // 4 Date "dd.mm.yy"
    {83, 9},     // 5 From "hh:mm:ss"
    {92, 9},     // 6 To
    {101, 4},    // 7 Units
    {105, 200},  // 8 Comments
    {305, 13},   // 9 Msg File (8.3)
    {318, 9},    // 10 Duration
    {327, 30},   // 11 area code
    {357, 30},   // 12 country code
    {399, 4},    // 13 internal-call flag
    {387, 12},   // 14 Charge
};

bool Known(int n) { return n >= 0 && n < 15; }
bool IsText(int n) { return Known(n) && n != TC_LogFileRow::kInternal; }

}  // namespace

TC_LogFileRow::TC_LogFileRow() { std::memset(body_, 0, sizeof body_); }

char* TC_LogFileRow::GetEntry(int n) const { return Known(n) ? body_ + kEntries[n].offset : nullptr; }

std::int16_t TC_LogFileRow::GetSizeOfEntry(int n) const {
  return static_cast<std::int16_t>(Known(n) ? kEntries[n].width : 0);
}

std::string TC_LogFileRow::AsString(int n) const {
  if (IsText(n)) return TextOfEntry(GetEntry(n), kEntries[n].width);
  if (n == kInternal) return std::to_string(InternalFlag());
  return "Undefined";
}

void TC_LogFileRow::InString(int, const std::string&) {}

void TC_LogFileRow::SetText(int n, std::string_view text) {
  if (IsText(n)) StoreTextEntry(GetEntry(n), kEntries[n].width, text);
}

DWORD TC_LogFileRow::InternalFlag() const { return readU32(GetEntry(kInternal)); }

void TC_LogFileRow::SetInternalFlag(DWORD flag) { writeU32(GetEntry(kInternal), flag); }
