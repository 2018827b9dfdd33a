// Device contexts: window and memory DCs, their saved states and attributes, and the objects selected into them.
#include "platform/gdi/private/dc.h"

#include "platform/display/private/widgets.h"

#include <QGuiApplication>

#include <utility>

namespace telva {
namespace gdi {
namespace {

// Hands out numeric handles for device contexts, keeps the contexts in one map and turns a handle
// into a surface to draw on. NewDc fills in the default state, and the API calls look a handle up
// with FindDc before they read or change that state. Drawing goes through Painting, which borrows
// a page painter for a DC with a job and otherwise opens a QPainter on the window's image or the
// selected bitmap. SaveDC and RestoreDC treat the saved states as a stack. API calls that look up
// an unknown handle return 0 or FALSE.
HDC g_nextDc = 0x0100;

}  // namespace

HDC NewDc(HWND hwnd) {
  do {
    // The increment comes first, so the first handle given out is 0x0101. The loop passes over
    // handles in use and, once the counter wraps, values below 0x0100, which keeps 0 free to mean
    // failure.
    g_nextDc = static_cast<HDC>(g_nextDc + 1);
  } while (g_nextDc < 0x0100 || Dcs().count(g_nextDc));
  Dc dc;
  dc.hwnd = hwnd;
  dc.bitmap = hwnd ? 0 : DefaultBitmap();
  dc.s = DcState{StockObject(BLACK_PEN), StockObject(WHITE_BRUSH), StockObject(SYSTEM_FONT), dc.bitmap,
                 0, RGB(255, 255, 255), OPAQUE, R2_COPYPEN, {}, {}};
  Dcs()[g_nextDc] = dc;
  return g_nextDc;
}

std::map<HDC, Dc>& Dcs() {
  static std::map<HDC, Dc> dcs;
  return dcs;
}

Dc* FindDc(HDC hdc) {
  auto it = Dcs().find(hdc);
  return it == Dcs().end() ? nullptr : &it->second;
}

QImage* Target(Dc* dc) {
  if (dc->hwnd) return WindowImage(dc->hwnd);
  if (Bitmap* b = Get<Bitmap>(dc->bitmap)) return &b->image;
  return nullptr;
}

bool TargetMono(Dc* dc) {
  if (dc->hwnd) return false;
  Bitmap* b = Get<Bitmap>(dc->bitmap);
  return b && b->mono;
}

QPen PenOf(Dc* dc) {
  Pen* p = Get<Pen>(dc->s.pen);
  if (!p || p->style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQt(p->color), std::max(p->width, 1));
  if (p->style == PS_DASH) pen.setStyle(Qt::DashLine);
  if (p->style == PS_DOT) pen.setStyle(Qt::DotLine);
  return pen;
}

QBrush BrushOf(Dc* dc, HBRUSH h) {
  Brush* b = Get<Brush>(h);
  if (!b || b->hollow) return QBrush(Qt::NoBrush);
  if (!b->pattern.isNull()) {
    QImage tile = b->pattern.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y)
      for (int x = 0; x < tile.width(); ++x)
        tile.setPixel(x, y, qGray(tile.pixel(x, y)) > 127 ? ToQt(dc->s.bk).rgb() : ToQt(dc->s.text).rgb());
    return QBrush(tile);
  }
  return QBrush(ToQt(b->color));
}

QFont FontOfDc(const Dc* dc) {
  Font* f = dc ? Get<Font>(dc->s.font) : nullptr;
  return f ? f->font : QGuiApplication::font();
}

QFontMetrics DcFontMetrics(HDC hdc) { return QFontMetrics(FontOfDc(FindDc(hdc))); }

Painting::Painting(HDC hdc) : dc(FindDc(hdc)), image(dc ? Target(dc) : nullptr) {
  if (dc && dc->job) {
    image = nullptr;
    if ((borrowed = PagePainter(dc)) == nullptr) return;
    // The painter outlives this object, so its state is saved here and restored in the destructor.
    // Without the pair, this DC's origin and font would carry over into the next drawing on the
    // page.
    borrowed->save();
    borrowed->translate(dc->s.origin.x, dc->s.origin.y);
    borrowed->setFont(FontOfDc(dc));
    return;
  }
  if (!image || image->isNull()) return;
  painter = std::make_unique<QPainter>(image);
  painter->translate(dc->s.origin.x, dc->s.origin.y);
  painter->setFont(FontOfDc(dc));
}

Painting::~Painting() {
  if (borrowed) borrowed->restore();
  // The QPainter has to finish with the image before the window is told that it changed.
  painter.reset();
  if (dc && dc->hwnd) DisplayPainted(dc->hwnd);
}

}  // namespace gdi

bool DrawImageOnDc(HDC hdc, int x, int y, const QImage& image) {
  gdi::Painting p(hdc);
  if (!p) return false;
  p->drawImage(x, y, image);
  return true;
}

}  // namespace telva

using namespace telva;
using namespace telva::gdi;

HDC GetDC(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  return NewDc(hwnd ? hwnd : GetDesktopWindow());
}

int ReleaseDC(HWND, HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc || !dc->hwnd) return 0;
  // Copied out first, because erasing the entry leaves dc dangling.
  HWND hwnd = dc->hwnd;
  Dcs().erase(hdc);
  DisplayPainted(hwnd);
  return 1;
}

HDC CreateCompatibleDC(HDC) { return NewDc(0); }

BOOL DeleteDC(HDC hdc) { return Dcs().erase(hdc) ? TRUE : FALSE; }

int SaveDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  Dc* dc = FindDc(hdc);
  if (!dc || dc->saved.empty()) return FALSE;
  // A negative value counts back from the newest state: with 3 saved, -1 gives 3 + 1 - 1 = 3. One
  // that reaches too far back wraps to a huge unsigned number and fails the range check, as 0
  // does.
  std::size_t level = saved < 0 ? dc->saved.size() + 1 + saved : static_cast<std::size_t>(saved);
  if (level < 1 || level > dc->saved.size()) return FALSE;
  dc->s = dc->saved[level - 1];
  // Drops the restored state and those saved after it, so going back to level 1 of 3 empties the
  // stack.
  dc->saved.resize(level - 1);
  if (!dc->hwnd) dc->bitmap = dc->s.bitmap;
  return TRUE;
}

HWND WindowFromDC(HDC hdc) {
  Dc* dc = FindDc(hdc);
  return dc ? dc->hwnd : 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  Dc* dc = FindDc(hdc);
  auto it = Objects().find(object);
  if (!dc || it == Objects().end()) return 0;
  HGDIOBJ old = 0;
  std::visit(
      [&](auto& o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Pen>) old = std::exchange(dc->s.pen, object);
        if constexpr (std::is_same_v<T, Brush>) old = std::exchange(dc->s.brush, object);
        if constexpr (std::is_same_v<T, Font>) old = std::exchange(dc->s.font, object);
        if constexpr (std::is_same_v<T, Bitmap>) {
          // A window DC draws on its window's image, so it takes no bitmap and the call returns 0.
          if (dc->hwnd) return;
          old = std::exchange(dc->bitmap, object);
          // Both copies of the handle change together, so that SaveDC records the bitmap RestoreDC
          // must bring back.
          dc->s.bitmap = object;
        }
      },
      it->second.object);
  return old;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  return dc ? std::exchange(dc->s.text, color) : 0;
}

COLORREF GetTextColor(HDC hdc) {
  Dc* dc = FindDc(hdc);
  return dc ? dc->s.text : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = FindDc(hdc);
  return dc ? std::exchange(dc->s.bk, color) : 0;
}

COLORREF GetBkColor(HDC hdc) {
  Dc* dc = FindDc(hdc);
  return dc ? dc->s.bk : 0;
}

int SetBkMode(HDC hdc, int mode) {
  Dc* dc = FindDc(hdc);
  return dc ? std::exchange(dc->s.bkMode, mode) : 0;
}

int SetROP2(HDC hdc, int mode) {
  Dc* dc = FindDc(hdc);
  return dc ? std::exchange(dc->s.rop2, mode) : 0;
}

DWORD SetViewportOrg(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  POINT old = std::exchange(dc->s.origin, POINT{x, y});
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

DWORD GetViewportOrg(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(dc->s.origin.x), static_cast<WORD>(dc->s.origin.y)));
}
