// Device contexts inside the platform: their state, what they draw on, and a painter set up for them.
#pragma once

#include "platform/gdi/private/objects.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <memory>
#include <vector>

namespace telva::gdi {

struct DcState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;
  COLORREF text, bk;
  int bkMode, rop2;
  POINT origin, pos;
};

struct Dc {
  HWND hwnd = 0;        // a window DC, or 0 for a memory DC
  HBITMAP bitmap = 0;   // a memory DC's bitmap
  DcState s;
  std::vector<DcState> saved;
};

std::map<HDC, Dc>& Dcs();
Dc* FindDc(HDC hdc);

// What a DC draws on: the window's backing image or the selected bitmap.
QImage* Target(Dc* dc);
bool TargetMono(Dc* dc);

// The font selected into the DC; the application's font for an unknown DC.
QFont FontOfDc(const Dc* dc);
// The metrics of that font: every measure of text goes through here.
QFontMetrics DcFontMetrics(HDC hdc);

// A painter on the DC's target, set up with its origin and font.
struct Painting {
  Dc* dc;
  QImage* image;
  std::unique_ptr<QPainter> painter;
  explicit Painting(HDC hdc);
  ~Painting();
  explicit operator bool() const { return painter != nullptr; }
  QPainter* operator->() { return painter.get(); }
};

QPen PenOf(Dc* dc);
// A brush as the DC draws it: a mono pattern takes the DC's text and background colours.
QBrush BrushOf(Dc* dc, HBRUSH h);

}  // namespace telva::gdi
