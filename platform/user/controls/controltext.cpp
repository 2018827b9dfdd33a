// Texts of controls: mnemonics, font metrics, positions in UTF-8 text, and the order of sorted lists.
#include "platform/user/controls/private/controlclasses.h"

#include "platform/gdi/private/textout.h"
#include "platform/kernel/kernel.h"

namespace telva {

// Converts control text between forms: captions to shown text and mnemonic key, caret positions
// between UTF-8 byte offsets and UTF-16 units, and strings to a case-blind order. The
// byte-stepping functions share one test for continuation bytes, so they land on character starts
// or the text's end. Nothing here keeps state between calls.
std::string TextWithoutMnemonic(const std::string& text) {
  return StripMnemonics(text, TrailingAmpersand::Dropped).shown;
}

// The first mark wins and is an offset into the stripped text, not the original. The result is
// upper-cased, so compare it with an upper-cased key; 0 means no mnemonic.
char32_t MnemonicOf(const std::string& text) {
  MnemonicText m = StripMnemonics(text, TrailingAmpersand::Dropped);
  if (m.marks.empty()) return 0;
  return UpperChar(DecodeUtf8(m.shown, m.marks.front(), nullptr));
}

// A temporary memory DC lets the font be measured without a window.
TEXTMETRIC ControlFontMetrics(HFONT font) {
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, ControlFont(font));
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  DeleteDC(dc);
  return tm;
}

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// In "aé" (3 bytes), 3 steps to 2, a continuation byte, then to 1.
std::size_t PrevCharStart(const std::string& text, std::size_t pos) {
  if (pos == 0) return 0;
  pos = std::min(pos, text.size()) - 1;
  while (pos > 0 && Continuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

std::size_t NextCharStart(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && Continuation(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

// Unlike PrevCharStart, a position already on a boundary stays put.
std::size_t CharBoundaryAtOrBefore(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  while (pos > 0 && Continuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

std::size_t Utf8Offset(const std::string& text, int utf16Position) {
  if (utf16Position <= 0) return 0;
  std::size_t pos = 0;
  for (int units = 0; pos < text.size();) {
    std::size_t n = 1;
    units += DecodeUtf8(text, pos, &n) > 0xFFFF ? 2 : 1;
    // A position inside a surrogate pair falls back to the character's start: one ASCII letter
    // plus an emoji, position 2, gives offset 1.
    if (units > utf16Position) break;
    pos += n;
  }
  return pos;
}

int Utf16Position(const std::string& text, std::size_t utf8Offset) {
  utf8Offset = CharBoundaryAtOrBefore(text, utf8Offset);
  int units = 0;
  for (std::size_t pos = 0; pos < utf8Offset;) {
    std::size_t n = 1;
    units += DecodeUtf8(text, pos, &n) > 0xFFFF ? 2 : 1;
    pos += n;
  }
  return units;
}

std::string Utf8Of(char32_t c) {
  return EncodeUtf8(c);
}

int CompareNoCase(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  bool ascii = true;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if ((x | y) & 0x80) {
      ascii = false;
      break;
    }
    int ux = (x >= 'a' && x <= 'z') ? x - 32 : x;
    int uy = (y >= 'a' && y <= 'z') ? y - 32 : y;
    if (ux != uy) return ux < uy ? -1 : 1;
  }
  // With the common part equal, the shorter text sorts first.
  if (ascii) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  // Code point order of the upper-cased texts: their UTF-8 bytes compare the same way.
  int c = UpperCase(a).compare(UpperCase(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  std::string t = UpperCase(text), p = UpperCase(prefix);
  // An empty prefix matches every text; a text shorter than the prefix never matches.
  return t.compare(0, p.size(), p) == 0;
}

}  // namespace telva
