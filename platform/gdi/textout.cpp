// Text output: TextOut, TabbedTextOut and DrawText, and their measures.
#include "platform/gdi/private/dc.h"

#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cstring>

using namespace telva;
using namespace telva::gdi;

namespace {

QString TextOf(LPCSTR text, int count) {
  if (!text) return {};
  int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  return QString::fromUtf8(text, n);
}

int TabWidth(const QFontMetrics& fm) { return fm.averageCharWidth() * 8; }

// Width of a text with tabs expanded at the given stops (device units from x0).
int NextTab(int pos, int tabs, const int* stops, int defaultWidth) {
  if (tabs <= 0 || !stops) return (pos / defaultWidth + 1) * defaultWidth;
  if (tabs == 1) {
    int w = std::max(stops[0], 1);
    return (pos / w + 1) * w;
  }
  for (int i = 0; i < tabs; ++i)
    if (stops[i] > pos) return stops[i];
  return pos + QFontMetrics(QGuiApplication::font()).averageCharWidth();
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
  p->drawText(x, y + fm.ascent(), s);
  return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabs, const int* tabStops,
                   int tabOrigin) {
  Painting p(hdc);
  QFontMetrics fm = DcFontMetrics(hdc);
  QString s = TextOf(text, count);
  int pos = x;
  if (p) p->setPen(ToQt(p.dc->s.text));
  for (const QString& part : s.split('\t')) {
    int w = fm.horizontalAdvance(part);
    if (p) {
      if (p.dc->s.bkMode == OPAQUE) p->fillRect(QRect(pos, y, w, fm.height()), ToQt(p.dc->s.bk));
      p->drawText(pos, y + fm.ascent(), part);
    }
    pos += w;
    if (&part != &s.split('\t').back()) pos = tabOrigin + NextTab(pos - tabOrigin, tabs, tabStops, TabWidth(fm));
  }
  return MAKELONG(static_cast<WORD>(pos - x), static_cast<WORD>(fm.height()));
}

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  if (!rect) return 0;
  Painting p(hdc);
  QFontMetrics fm = DcFontMetrics(hdc);
  QString s = TextOf(text, count);
  int prefixAt = -1;
  if (!(format & DT_NOPREFIX)) {
    QString plain;
    for (int i = 0; i < s.size(); ++i) {
      if (s[i] == '&' && i + 1 < s.size()) {
        if (s[i + 1] == '&') {
          plain += '&';
          ++i;
          continue;
        }
        prefixAt = static_cast<int>(plain.size());
        continue;
      }
      plain += s[i];
    }
    s = plain;
  }
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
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
  GetTextExtentPoint(hdc, text, count, &s);
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabs, const int* tabStops) {
  QFontMetrics fm = DcFontMetrics(hdc);
  QStringList parts = TextOf(text, count).split('\t');
  int pos = 0;
  for (int i = 0; i < parts.size(); ++i) {
    pos += fm.horizontalAdvance(parts[i]);
    if (i + 1 < parts.size()) pos = NextTab(pos, tabs, tabStops, TabWidth(fm));
  }
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(fm.height())));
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
