// The quick-dial record: entries at fixed offsets of the 213-byte body, texts cut to 30 bytes.
#include "quickdial/funrow.h"

#include "platform/kernel/bytes.h"

#include <cstring>

namespace {

struct TSEntry {
  int offset;
  int width;
};

// Indexed by the entry numbers of TCFunRow, so the order must match that enum. Each offset is the
// one before plus its width, and the last entry ends at 163 + 50 = 213, the record size. Changing
// a number here makes records already on disk read wrongly.
constexpr TSEntry kEntries[9] = {
    {0, 31},    // 0 category
    {31, 2},    // 1 button number
    {33, 31},   // 2 button text
    {64, 31},   // 3 country code
    {95, 31},   // 4 area code
    {126, 31},  // 5 number
    {157, 2},   // 6 internal-call flag
    {159, 4},   // 7 colour
    {163, 50},  // 8 font
};

bool Known(int n) { return n >= 0 && n < 9; }
// The button number sits at 1, between the category and the other texts, so the category needs its
// own test.
bool IsText(int n) {
  return n == TCFunRow::kCategory || (n >= TCFunRow::kText && n <= TCFunRow::kNumber);
}

}  // namespace

TCFunRow::TCFunRow() { std::memset(body_, 0, sizeof body_); }

// Starts from the zeroed body, so bytes behind a short text are not left to chance. Button and
// flag are narrowed to 16 bits.
TCFunRow::TCFunRow(std::string_view category, int button, std::string_view text, std::string_view countryCode,
                   std::string_view areaCode, std::string_view number, int internal, unsigned long color,
                   const LOGFONT& font)
    : TCFunRow() {
  StoreTextEntry(GetEntry(kCategory), kTextBytes, category);
  SetButton(static_cast<INT16>(button));
  StoreTextEntry(GetEntry(kText), kTextBytes, text);
  StoreTextEntry(GetEntry(kCountryCode), kTextBytes, countryCode);
  StoreTextEntry(GetEntry(kAreaCode), kTextBytes, areaCode);
  StoreTextEntry(GetEntry(kNumber), kTextBytes, number);
  writeI16(GetEntry(kInternal), static_cast<INT16>(internal));
  SetColor(static_cast<COLORREF>(color));
  SetFont(font);
}

// Points into the record's own body, so writing through it changes the record, even a const one,
// and it lasts only as long as the record. A number outside 0 to 8 gives null.
char* TCFunRow::GetEntry(int n) const { return Known(n) ? body_ + kEntries[n].offset : nullptr; }

std::int16_t TCFunRow::GetSizeOfEntry(int n) const {
  return static_cast<std::int16_t>(Known(n) ? kEntries[n].width : 0);
}

std::string TCFunRow::AsString(int n) const {
  // The width goes along because a field read from a file may have no NUL.
  if (IsText(n)) return TextOfEntry(GetEntry(n), kTextBytes);
  switch (n) {
    case kButton: return std::to_string(Button());
    case kInternal: return std::to_string(Internal());
    case kColor: return std::to_string(Color());
    case kFont: return "Font";
    default: return "Undefined";
  }
}

// Any other entry number leaves the record as it is, without a report to the caller.
void TCFunRow::InString(int n, const std::string& text) {
  if (IsText(n)) StoreTextEntry(GetEntry(n), kTextBytes, text);
  if (n == kInternal) writeI16(GetEntry(kInternal), NumberEntryFromText(text));
}

// The numbers lie at odd offsets (31, 157, 159), so they are read and written through the byte
// helpers and not through a cast pointer.
INT16 TCFunRow::Button() const { return readI16(GetEntry(kButton)); }

void TCFunRow::SetButton(INT16 button) { writeI16(GetEntry(kButton), button); }

INT16 TCFunRow::Internal() const { return readI16(GetEntry(kInternal)); }

COLORREF TCFunRow::Color() const { return readU32(GetEntry(kColor)); }

void TCFunRow::SetColor(COLORREF color) { writeU32(GetEntry(kColor), color); }

LOGFONT TCFunRow::Font() const {
  LOGFONT font;
  // Converted and not copied, since the 50 bytes on disk need not match LOGFONT in memory.
  ReadLogFont(reinterpret_cast<const BYTE*>(GetEntry(kFont)), kLogFontBytes, &font);
  return font;
}

void TCFunRow::SetFont(const LOGFONT& font) { WriteLogFont(font, reinterpret_cast<BYTE*>(GetEntry(kFont))); }
