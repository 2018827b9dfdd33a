// Text output: TextOut, TabbedTextOut and DrawText, their measures, and the mnemonic prefixes of shown texts.
#include "platform/gdi/private/dc.h"
#include "platform/gdi/private/textout.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace telva {

// Draws UTF-8 text on a device context and measures it with the font metrics of that context.
// Tabbed drawing and tabbed measuring share one layout, so their widths agree for the same start
// and stops. DrawText first passes its text through the prefix stripping here, unless DT_NOPREFIX
// is set. A single ampersand is dropped and the byte offset of the character after it, counted in
// the shown text, becomes a mark; a doubled one yields a literal ampersand. So "&Save && Exit"
// becomes "Save & Exit" with one mark at 0.
MnemonicText StripMnemonics(std::string_view text, TrailingAmpersand trailing) {
  MnemonicText m;
  m.shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      m.shown += text[i];
    } else if (i + 1 == text.size()) {
      if (trailing == TrailingAmpersand::Shown) m.shown += '&';
    } else if (text[i + 1] == '&') {
      m.shown += '&';
      ++i;
    } else {
      m.marks.push_back(m.shown.size());
    }
  }
  return m;
}

}  // namespace telva

using namespace telva;
using namespace telva::gdi;

namespace {

// The bytes of a text given with a count, -1 for up to its terminating zero.
std::size_t ByteCount(LPCSTR text, int count) {
  return count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
}

// The null test must precede ByteCount, which runs strlen when the count is negative. The count is
// in bytes, not characters.
QString TextOf(LPCSTR text, int count) {
  if (!text) return {};
  return QString::fromUtf8(text, static_cast<qsizetype>(ByteCount(text, count)));
}

// The stop after `pos`: every eight average characters without stops, every stops[0] with
// one, else the next given stop; past the last, one average character further.
int NextTab(int pos, int tabs, const int* stops, const QFontMetrics& fm) {
  if (tabs <= 0 || !stops) {
    // With an average width of 7 the stops lie 56 apart, so position 60 moves to 112. The lower
    // bound of 1 keeps the division below from dividing by zero.
    int every = std::max(1, fm.averageCharWidth() * 8);
    return (pos / every + 1) * every;
  }
  if (tabs == 1) {
    int w = std::max(stops[0], 1);
    return (pos / w + 1) * w;
  }
  // Takes the first stop strictly beyond pos, so the stops must ascend. With stops 30 and 80,
  // position 30 moves on to 80.
  for (int i = 0; i < tabs; ++i)
    if (stops[i] > pos) return stops[i];
  return pos + fm.averageCharWidth();
}

struct TabbedPiece {
  QString text;
  int x;      // where it starts, from the tab origin
  int width;
};

struct TabbedLine {
  std::vector<TabbedPiece> pieces;  // the text between tabs, in order
  int end;                          // where the last piece ends, from the tab origin
};

// Lays out a text from `start` (counted from the tab origin): each piece after a tab starts at the next stop.
TabbedLine LayOutTabs(const QFontMetrics& fm, const QString& text, int start, int tabs, const int* stops) {
  // The end doubles as the running position: it starts at the caller's offset, jumps to a stop at
  // each tab and grows by each piece's width.
  TabbedLine line{{}, start};
  // Empty parts are kept, so two tabs in a row give an empty piece between them and advance two
  // stops.
  const QStringList parts = text.split('\t');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) line.end = NextTab(line.end, tabs, stops, fm);
    int width = fm.horizontalAdvance(parts[i]);
    line.pieces.push_back({parts[i], line.end, width});
    line.end += width;
  }
  return line;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  Painting p(hdc);
  if (!p) return FALSE;
  QString s = TextOf(text, count);
  QFontMetrics fm = DcFontMetrics(hdc);
  QRect box(x, y, fm.horizontalAdvance(s), fm.height());
  if (p.dc->s.bkMode == OPAQUE) p->fillRect(box, ToQt(p.dc->s.bk));
  p->setPen(ToQt(p.dc->s.text));
  // y is the top of the text, while Qt draws from the baseline, hence the added ascent.
  p->drawText(x, y + fm.ascent(), s);
  return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabs, const int* tabStops,
                   int tabOrigin) {
  Painting p(hdc);
  QFontMetrics fm = DcFontMetrics(hdc);
  // Stops count from tabOrigin, not from x. With x 30, origin 10 and a single stop of 50, the text
  // starts at 20 and the piece after a tab at 50, which is drawn at 60.
  TabbedLine line = LayOutTabs(fm, TextOf(text, count), x - tabOrigin, tabs, tabStops);
  if (p) {
    p->setPen(ToQt(p.dc->s.text));
    for (const TabbedPiece& piece : line.pieces) {
      int at = tabOrigin + piece.x;
      if (p.dc->s.bkMode == OPAQUE) p->fillRect(QRect(at, y, piece.width, fm.height()), ToQt(p.dc->s.bk));
      p->drawText(at, y + fm.ascent(), piece.text);
    }
  }
  // The start offset is taken off again, leaving the width from x in the low word and the height
  // in the high word. This is answered even when nothing could be painted.
  return MAKELONG(static_cast<WORD>(line.end - (x - tabOrigin)), static_cast<WORD>(fm.height()));
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (!rect) return 0;
  Painting p(hdc);
  QFontMetrics fm = DcFontMetrics(hdc);
  QString s = TextOf(text, count);
  int prefixAt = -1;  // the underlined character, in UTF-16 units of s
  if (!(format & DT_NOPREFIX)) {
    MnemonicText m = StripMnemonics(text ? std::string_view(text, ByteCount(text, count)) : std::string_view(),
                                    TrailingAmpersand::Shown);
    s = QString::fromStdString(m.shown);
    // Marks are byte offsets, but QString counts UTF-16 units, so the bytes before the mark are
    // decoded and measured. For "Ä&b" the mark is 2 and prefixAt is 1. When there are several
    // marks, the last one is underlined.
    if (!m.marks.empty()) prefixAt = static_cast<int>(QString::fromUtf8(m.shown.data(), m.marks.back()).size());
  }
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  // Vertical centring and bottom alignment count only for a single line; word wrapping is
  // considered only without that flag.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  QRect needed = fm.boundingRect(r, flags, s);
  // Measuring only: the rectangle keeps its left and top, takes the size of the text, and nothing
  // is painted.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + needed.width();
    rect->bottom = rect->top + needed.height();
    return needed.height();
  }
  if (p) {
    if (p.dc->s.bkMode == OPAQUE) p->fillRect(needed, ToQt(p.dc->s.bk));
    p->setPen(ToQt(p.dc->s.text));
    p->drawText(r, flags, s);
    if (prefixAt >= 0) {
      // The mnemonic's underline.
      int ux = needed.left() + fm.horizontalAdvance(s.left(prefixAt));
      int uw = fm.horizontalAdvance(s.mid(prefixAt, 1));
      p->drawLine(ux, needed.top() + fm.ascent() + 1, ux + uw, needed.top() + fm.ascent() + 1);
    }
  }
  return needed.height();
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  if (!size) return FALSE;
  QFontMetrics fm = DcFontMetrics(hdc);
  size->cx = fm.horizontalAdvance(TextOf(text, count));
  size->cy = fm.height();
  return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
  SIZE s;
  // With a non-null size this call always fills both fields, so its answer needs no test.
  GetTextExtentPoint(hdc, text, count, &s);
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabs, const int* tabStops) {
  QFontMetrics fm = DcFontMetrics(hdc);
  // Starts at offset 0, so the end of the layout is also its width.
  int width = LayOutTabs(fm, TextOf(text, count), 0, tabs, tabStops).end;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(fm.height())));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  if (!tm) return FALSE;
  QFont font = FontOfDc(FindDc(hdc));
  QFontMetrics fm = DcFontMetrics(hdc);
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmInternalLeading = std::max(0, fm.height() - fm.ascent() - fm.descent());
  tm->tmExternalLeading = fm.leading();
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = font.bold() ? 700 : 400;
  return TRUE;
}
