// Shapes drawn through a device context: filled and framed rectangles, ellipses, lines, pixels and the focus frame.
#include "platform/gdi/private/dc.h"

#include "platform/display/private/widgets.h"

using namespace telva;
using namespace telva::gdi;

// Painting finds the target and applies the DC's origin, and undoes its setup when it goes out of
// scope. The right and bottom edges are not covered: left 10 and right 20 fill pixels 10 to 19.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Painting p(hdc);
  if (!p) return 0;
  p->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
              BrushOf(p.dc, brush));
  return 1;
}

// Draws four strips one pixel thick, all inside the rectangle. They are filled with the brush, so
// the DC's pen plays no part.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Painting p(hdc);
  if (!p) return 0;
  QBrush b = BrushOf(p.dc, brush);
  int w = rect->right - rect->left, h = rect->bottom - rect->top;
  p->fillRect(QRect(rect->left, rect->top, w, 1), b);
  p->fillRect(QRect(rect->left, rect->bottom - 1, w, 1), b);
  p->fillRect(QRect(rect->left, rect->top, 1, h), b);
  p->fillRect(QRect(rect->right - 1, rect->top, 1, h), b);
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Painting p(hdc);
  if (!p) return FALSE;
  QRect r(left, top, right - left, bottom - top);
  // The fill stays one pixel inside the edge and leaves that ring to the pen.
  p->fillRect(r.adjusted(1, 1, -1, -1), BrushOf(p.dc, p.dc->s.brush));
  QPen pen = PenOf(p.dc);
  if (pen.style() != Qt::NoPen) {
    // Qt's default join would bevel the corners of a wide pen; a mitre keeps them square.
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect covers one pixel more than the width it is given. Shrinking
    // by one makes a rectangle from 0 to 10 cover pixels 0 to 9.
    p->drawRect(r.adjusted(0, 0, -1, -1));
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Painting p(hdc);
  if (!p) return FALSE;
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(PenOf(p.dc));
  p->setBrush(BrushOf(p.dc, p.dc->s.brush));
  p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
  return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT old;
  if (!MoveToEx(hdc, x, y, &old)) return 0;
  // Each coordinate is cut to 16 bits, so a negative one must be read back as a signed word.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  // The old position is copied out before it is overwritten; a caller that does not need it may
  // pass null.
  if (old) *old = dc->s.pos;
  dc->s.pos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Painting p(hdc);
  if (!p) return FALSE;
  QPen pen = PenOf(p.dc);
  if (p.dc->s.rop2 == R2_XORPEN || p.dc->s.rop2 == R2_NOT)
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // Xor with white flips every colour bit, which turns the xor mode set above into an inversion.
  if (p.dc->s.rop2 == R2_NOT) pen.setColor(Qt::white);
  p->setPen(pen);
  // Like Windows, the line stops one pixel short of its end.
  POINT from = p.dc->s.pos;
  if (pen.style() != Qt::NoPen) {
    // A line from (0, 0) to (10, 0) covers pixels 0 to 9, so a next line starting at 10 does not
    // draw the joint twice; in xor mode that would erase it. Equal start and end draw nothing.
    if (from.x == x && from.y != y) p->drawLine(from.x, from.y, x, y + (y > from.y ? -1 : 1));
    else if (from.y == y && from.x != x) p->drawLine(from.x, from.y, x + (x > from.x ? -1 : 1), y);
    else if (from.x != x || from.y != y) p->drawLine(from.x, from.y, x, y);
  }
  // The position moves on even when the null pen draws nothing, so a chain of LineTo calls keeps
  // its shape.
  p.dc->s.pos = POINT{x, y};
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = FindDc(hdc);
  QImage* image = dc ? Target(dc) : nullptr;
  // The pixel is written straight into the image, without a painter, so the DC's origin has to be
  // added by hand.
  x += dc ? dc->s.origin.x : 0;
  y += dc ? dc->s.origin.y : 0;
  if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return static_cast<COLORREF>(-1);
  image->setPixel(x, y, ToQt(color).rgb());
  if (dc->hwnd) DisplayPainted(dc->hwnd);
  return color;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  QImage* image = dc ? Target(dc) : nullptr;
  x += dc ? dc->s.origin.x : 0;
  y += dc ? dc->s.origin.y : 0;
  if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return static_cast<COLORREF>(-1);
  // The alpha is dropped; a COLORREF carries only red, green and blue.
  return FromQt(image->pixel(x, y));
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return;
  Dc* dc = FindDc(hdc);
  QImage* target = dc ? Target(dc) : nullptr;
  if (!target) return;
  // Dotted, drawn by inverting every other pixel, so a second call removes it.
  int ox = dc->s.origin.x, oy = dc->s.origin.y;
  // Shifts by the origin and skips points outside the image, so a frame that is partly off the
  // target is simply cut.
  auto flip = [&](int x, int y) {
    x += ox;
    y += oy;
    if (x < 0 || y < 0 || x >= target->width() || y >= target->height()) return;
    // Flips the three colour bytes and leaves the alpha alone; doing it twice gives back the first
    // value.
    target->setPixel(x, y, target->pixel(x, y) ^ 0x00FFFFFF);
  };
  for (int x = rect->left; x < rect->right; x += 2) {
    flip(x, rect->top);
    flip(x, rect->bottom - 1);
  }
  // Starts two rows down and stops before the bottom row, because the loop above has already done
  // both of those. A corner flipped twice would cancel itself out. For a 10 x 10 frame at 0 the
  // rows are 2, 4, 6 and 8.
  for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
    flip(rect->left, y);
    flip(rect->right - 1, y);
  }
  if (dc->hwnd) DisplayPainted(dc->hwnd);
}
