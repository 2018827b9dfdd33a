// Device contexts inside the platform: their state, what they draw on, and a painter set up for them.
#pragma once

#include "platform/gdi/private/objects.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <memory>
#include <string>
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

struct PrintJob;

struct Dc {
  HWND hwnd = 0;        // a window DC, or 0 for a memory DC
  HBITMAP bitmap = 0;   // a memory DC's bitmap
  std::shared_ptr<PrintJob> job;  // a printer DC's document
  DcState s;
  std::vector<DcState> saved;
};

std::map<HDC, Dc>& Dcs();
// A new DC on the window, or a memory DC (0).
HDC NewDc(HWND hwnd);
Dc* FindDc(HDC hdc);

// What a DC draws on: the window's backing image or the selected bitmap.
QImage* Target(Dc* dc);
bool TargetMono(Dc* dc);

// The font selected into the DC; the application's font for an unknown DC.
QFont FontOfDc(const Dc* dc);
// The metrics of that font: every measure of text goes through here.
QFontMetrics DcFontMetrics(HDC hdc);

// A printer DC's document: a PDF file and the painter of its page.
struct PrintJob {
  std::string output;
  std::unique_ptr<QPaintDevice> writer;
  std::unique_ptr<QPainter> painter;
  int pages = 0;
  bool inPage = false;
};
// The printer's painter while a page is open, else null.
QPainter* PagePainter(Dc* dc);

// A painter on the DC's target, set up with its origin and font: its own on
// an image, or the printer's page painter (saved and restored around the call).
struct Painting {
  Dc* dc;
  QImage* image;
  std::unique_ptr<QPainter> painter;
  QPainter* borrowed = nullptr;
  explicit Painting(HDC hdc);
  ~Painting();
  explicit operator bool() const { return painter != nullptr || borrowed != nullptr; }
  QPainter* operator->() { return borrowed ? borrowed : painter.get(); }
};

QPen PenOf(Dc* dc);
// A brush as the DC draws it: a mono pattern takes the DC's text and background colours.
QBrush BrushOf(Dc* dc, HBRUSH h);

}  // namespace telva::gdi
