// GDI objects inside the platform: pens, brushes, fonts and bitmaps in one handle table, and the stock ones.
#pragma once

#include "platform/gdi/gdi.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <map>
#include <variant>

namespace telva::gdi {

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};
struct Brush {
  bool hollow = false;
  COLORREF color = 0;
  QImage pattern;  // 8x8 for a pattern brush
};
struct Font {
  LOGFONT log;
  QFont font;
};
struct Bitmap {
  QImage image;
  bool mono = false;
};

using Object = std::variant<Pen, Brush, Font, Bitmap>;

struct ObjectEntry {
  Object object;
  bool stock = false;
};

std::map<HGDIOBJ, ObjectEntry>& Objects();

// A new handle for the object; stock objects are never deleted.
HGDIOBJ AddObject(Object o, bool stock = false);

// The object of a handle if it is of kind T, else null.
template <class T>
T* Get(HGDIOBJ h) {
  auto it = Objects().find(h);
  return it == Objects().end() ? nullptr : std::get_if<T>(&it->second.object);
}

// A stock object's handle by its index (the stock is made on first use), or 0.
HGDIOBJ StockObject(int index);
// The 1x1 mono bitmap a new memory DC starts with.
HBITMAP DefaultBitmap();

inline QColor ToQt(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQt(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

}  // namespace telva::gdi
