// Texts of controls: mnemonics, font metrics, positions in UTF-8 text, and the order of sorted lists.
#include "platform/user/controls/private/controlclasses.h"

#include "platform/gdi/private/textout.h"
#include "platform/kernel/kernel.h"

namespace telva {

QString WithoutMnemonic(const std::string& text) {
  return QString::fromStdString(StripMnemonics(text, TrailingAmpersand::Dropped).shown);
}

char32_t MnemonicOf(const std::string& text) {
  MnemonicText m = StripMnemonics(text, TrailingAmpersand::Dropped);
  if (m.marks.empty()) return 0;
  std::size_t at = m.marks.front(), end = NextCharStart(m.shown, at);
  QString c = QString::fromUtf8(m.shown.data() + at, static_cast<qsizetype>(end - at)).toUpper();
  return c.isEmpty() ? 0 : c.toUcs4().value(0);
}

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

std::size_t CharBoundaryAtOrBefore(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  while (pos > 0 && Continuation(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

std::size_t Utf8Offset(const std::string& text, int utf16Position) {
  if (utf16Position <= 0) return 0;
  QString s = QString::fromStdString(text);
  return static_cast<std::size_t>(s.left(utf16Position).toUtf8().size());
}

int Utf16Position(const std::string& text, std::size_t utf8Offset) {
  utf8Offset = CharBoundaryAtOrBefore(text, utf8Offset);
  return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(utf8Offset)).size());
}

std::string Utf8Of(char32_t c) {
  return QString::fromUcs4(&c, 1).toStdString();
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
  if (ascii) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  // Code point order of the upper-cased texts: their UTF-8 bytes compare the same way.
  int c = UpperCase(a).compare(UpperCase(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  std::string t = UpperCase(text), p = UpperCase(prefix);
  return t.compare(0, p.size(), p) == 0;
}

}  // namespace telva
