// Device contexts and GDI objects over QImage and QPainter, with the raster operations done by hand.
#include "platform/gdi/gdi.h"

#include "platform/display/private/widgets.h"
#include "platform/kernel/kernel.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <map>
#include <memory>
#include <variant>

namespace telva {
namespace {

// Keeps pens, brushes, fonts, bitmaps and device contexts in two maps keyed by handle, and draws
// with them on a window's image or a bitmap. Shapes and text go through Painting, which wraps a
// QPainter, while PatBlt and BitBlt go through Blit, which computes each pixel itself. Both paths
// work on the image that Target finds for the DC and report a changed window with DisplayPainted.
// A DC stores handles and looks the objects up at each use, so DeleteObject refuses one that is
// currently selected. MakeStock must have run before a DC gets its default objects.
struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};
// A brush is hollow, patterned or solid. A null pattern image means there is no pattern, and color
// is used for drawing only when the brush is neither hollow nor patterned.
struct Brush {
  bool hollow = false;
  COLORREF color = 0;
  QImage pattern;  // 8x8 for a pattern brush
};
// Holds both forms of the font: log is what GetObject hands back, font is what drawing and
// measuring use.
struct Font {
  LOGFONT log;
  QFont font;
};
// A mono bitmap still holds a 32-bit image. The flag makes Blit reduce its output to black and
// white and convert between mono and colour surfaces.
struct Bitmap {
  QImage image;
  bool mono = false;
};

using Object = std::variant<Pen, Brush, Font, Bitmap>;

// The stock flag marks shared objects, which DeleteObject refuses to remove.
struct ObjectEntry {
  Object object;
  bool stock = false;
};

// The part of a DC that SaveDC copies and RestoreDC puts back. The bitmap handle repeats the one
// in Dc so that a restore can select it again. The current position pos is stored without the
// origin, which is added only when drawing.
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
  // A stack with the oldest state first. The number SaveDC returns is the 1-based position in it.
  std::vector<DcState> saved;
};

// A std::map leaves the addresses of its other entries alone on insert and erase. The pointers
// that Get hands out depend on this, so a container that moves its elements would not do here.
std::map<HGDIOBJ, ObjectEntry>& Objects() {
  static std::map<HGDIOBJ, ObjectEntry> objects;
  return objects;
}
std::map<HDC, Dc>& Dcs() {
  static std::map<HDC, Dc> dcs;
  return dcs;
}

HGDIOBJ g_nextObject = 0x2000;
HDC g_nextDc = 0x0100;
HGDIOBJ g_stock[18] = {};
HBITMAP g_defaultBitmap = 0;

HGDIOBJ AddObject(Object o, bool stock = false) {
  auto& objects = Objects();
  do {
    // The counter moves before it is used, so the first handle is 0x2001. After a wrap, values
    // below 0x2000 are passed over, as are handles still in use, so 0 is not given out.
    g_nextObject = static_cast<HGDIOBJ>(g_nextObject + 1);
  } while (g_nextObject < 0x2000 || objects.count(g_nextObject));
  objects[g_nextObject] = ObjectEntry{std::move(o), stock};
  return g_nextObject;
}

template <class T>
T* Get(HGDIOBJ h) {
  // The result is null both for an unknown handle and for an object of another type, so one check
  // in the caller covers both cases.
  auto it = Objects().find(h);
  return it == Objects().end() ? nullptr : std::get_if<T>(&it->second.object);
}

// A COLORREF keeps red in its low byte while Qt's QRgb keeps it in bits 16 to 23, so channels are
// moved one by one. Pure red is 0x0000FF in the first and 0xFF0000 in the second.
QColor ToQt(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQt(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

QFont FontFromLog(const LOGFONT& lf) {
  QFont f = QGuiApplication::font();
  if (lf.lfFaceName[0]) f.setFamily(QString::fromUtf8(lf.lfFaceName));
  int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // A negative height is the character size in pixels, so -13 gives 13. A positive one is a cell
  // height that includes leading, so four fifths of it is used: 20 gives 16. The minimum of 1
  // matters for a height of 1, where the integer division gives 0.
  if (h > 0) f.setPixelSize(lf.lfHeight < 0 ? h : std::max(1, h * 4 / 5));
  else f.setPixelSize(13);
  // Weight is reduced to bold or not: 700 turns bold on, while 400 and 500 leave it as the
  // application font has it.
  if (lf.lfWeight >= 600) f.setBold(true);
  f.setItalic(lf.lfItalic);
  f.setUnderline(lf.lfUnderline);
  f.setStrikeOut(lf.lfStrikeOut);
  return f;
}

void MakeStock() {
  // One filled slot stands for the whole table, since a single call fills it and real handles are
  // nonzero. Later calls return here, so the stock handles stay the same.
  if (g_stock[WHITE_PEN]) return;
  g_stock[WHITE_BRUSH] = AddObject(Brush{false, RGB(255, 255, 255), {}}, true);
  g_stock[LTGRAY_BRUSH] = AddObject(Brush{false, RGB(192, 192, 192), {}}, true);
  g_stock[GRAY_BRUSH] = AddObject(Brush{false, RGB(128, 128, 128), {}}, true);
  g_stock[DKGRAY_BRUSH] = AddObject(Brush{false, RGB(64, 64, 64), {}}, true);
  g_stock[BLACK_BRUSH] = AddObject(Brush{false, RGB(0, 0, 0), {}}, true);
  g_stock[NULL_BRUSH] = AddObject(Brush{true, 0, {}}, true);
  g_stock[WHITE_PEN] = AddObject(Pen{PS_SOLID, 1, RGB(255, 255, 255)}, true);
  g_stock[BLACK_PEN] = AddObject(Pen{PS_SOLID, 1, 0}, true);
  g_stock[NULL_PEN] = AddObject(Pen{PS_NULL, 1, 0}, true);
  LOGFONT sys;
  sys.lfHeight = -13;
  for (int f : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT}) {
    LOGFONT lf = sys;
    if (f == ANSI_FIXED_FONT) std::strcpy(lf.lfFaceName, "Monospace");
    g_stock[f] = AddObject(Font{lf, FontFromLog(lf)}, true);
  }
  // The bitmap a new memory DC starts with: one mono pixel. Because it is mono,
  // CreateCompatibleBitmap on such a DC makes a mono bitmap until a colour one is selected.
  QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
  one.fill(Qt::black);
  g_defaultBitmap = AddObject(Bitmap{one, true}, true);
}

Dc* FindDc(HDC hdc) {
  auto it = Dcs().find(hdc);
  return it == Dcs().end() ? nullptr : &it->second;
}

// What a DC draws on: the window's backing image or the selected bitmap.
QImage* Target(Dc* dc) {
  if (dc->hwnd) return WindowImage(dc->hwnd);
  // The pointer leads into the object map, so it holds only until that bitmap is deleted.
  if (Bitmap* b = Get<Bitmap>(dc->bitmap)) return &b->image;
  return nullptr;
}

bool TargetMono(Dc* dc) {
  if (dc->hwnd) return false;
  Bitmap* b = Get<Bitmap>(dc->bitmap);
  return b && b->mono;
}

HDC NewDc(HWND hwnd) {
  // Must come before the state is filled in, or the first DC would get 0 for its pen, brush, font
  // and bitmap.
  MakeStock();
  do {
    g_nextDc = static_cast<HDC>(g_nextDc + 1);
  } while (g_nextDc < 0x0100 || Dcs().count(g_nextDc));
  Dc dc;
  dc.hwnd = hwnd;
  dc.bitmap = hwnd ? 0 : g_defaultBitmap;
  // The values follow the field order of DcState: black pen, white brush, system font, bitmap,
  // black text, white background, opaque mode, copy pen, then origin and position at (0, 0).
  dc.s = DcState{g_stock[BLACK_PEN], g_stock[WHITE_BRUSH], g_stock[SYSTEM_FONT], dc.bitmap,
                 0, RGB(255, 255, 255), OPAQUE, R2_COPYPEN, {}, {}};
  Dcs()[g_nextDc] = dc;
  return g_nextDc;
}

// A painter on the DC's target, set up with its origin.
struct Painting {
  // Must stay declared before image: members are initialised in declaration order, and the
  // initialiser of image reads dc.
  Dc* dc;
  QImage* image;
  std::unique_ptr<QPainter> painter;
  explicit Painting(HDC hdc) : dc(FindDc(hdc)), image(dc ? Target(dc) : nullptr) {
    // Leaving painter null makes the object test false. Callers must make that test before using
    // the arrow operator, which would otherwise return null.
    if (!image || image->isNull()) return;
    painter = std::make_unique<QPainter>(image);
    painter->translate(dc->s.origin.x, dc->s.origin.y);
    painter->setFont(Get<Font>(dc->s.font) ? Get<Font>(dc->s.font)->font : QGuiApplication::font());
  }
  ~Painting() {
    // The painter is destroyed first so that drawing on the image has ended when the window is
    // told to refresh.
    painter.reset();
    if (dc && dc->hwnd) DisplayPainted(dc->hwnd);
  }
  explicit operator bool() const { return painter != nullptr; }
  QPainter* operator->() { return painter.get(); }
};

QPen PenOf(Dc* dc) {
  Pen* p = Get<Pen>(dc->s.pen);
  if (!p || p->style == PS_NULL) return QPen(Qt::NoPen);
  // A width of 0 or less is drawn as one pixel. Styles other than dash, dot and null come out
  // solid.
  QPen pen(ToQt(p->color), std::max(p->width, 1));
  if (p->style == PS_DASH) pen.setStyle(Qt::DashLine);
  if (p->style == PS_DOT) pen.setStyle(Qt::DotLine);
  return pen;
}

QBrush BrushOf(Dc* dc, HBRUSH h) {
  Brush* b = Get<Brush>(h);
  if (!b || b->hollow) return QBrush(Qt::NoBrush);
  if (!b->pattern.isNull()) {
    // A mono pattern takes the DC's text and background colours.
    QImage tile = b->pattern.convertToFormat(QImage::Format_ARGB32);
    // Each tile pixel is judged by its grey value: 200 becomes the background colour and 100 the
    // text colour. The tile is rebuilt on each call, so a later SetTextColor or SetBkColor affects
    // the next use of the same brush.
    for (int y = 0; y < tile.height(); ++y)
      for (int x = 0; x < tile.width(); ++x)
        tile.setPixel(x, y, qGray(tile.pixel(x, y)) > 127 ? ToQt(dc->s.bk).rgb() : ToQt(dc->s.text).rgb());
    return QBrush(tile);
  }
  return QBrush(ToQt(b->color));
}

// One channel-wise ternary raster operation: its code's bit at index
// (P<<2 | S<<1 | D) is the result for that combination of bits.
inline std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    // Builds a mask of the bit positions where p, s and d match combination i, handling all the
    // bits of the pixel at once. For code 0xCC the bits 2, 3, 6 and 7 are set, which are the
    // combinations with s set, so the result is s itself.
    std::uint32_t t = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= t;
  }
  return r;
}

// Applies rop over dst's rectangle with an optional source image and the DC's brush.
void Blit(Dc* dst, QImage* target, int x, int y, int w, int h, const QImage* src, int sx, int sy,
          bool srcMono, COLORREF srcBk, DWORD rop) {
  // The operation's index sits in bits 16 to 23 of the rop: SRCCOPY, 0x00CC0020, gives 0xCC.
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  QImage pattern;
  QColor solid;
  bool patterned = false;
  if (Brush* b = Get<Brush>(dst->s.brush)) {
    if (!b->pattern.isNull()) {
      // Taken through BrushOf so that the tile already carries this DC's text and background
      // colours.
      pattern = BrushOf(dst, dst->s.brush).textureImage();
      patterned = true;
    } else {
      // A hollow brush has no colour to offer, so white goes into the operation as the pattern.
      solid = ToQt(b->hollow ? RGB(255, 255, 255) : b->color);
    }
  }
  bool dstMono = TargetMono(dst);
  // The caller passes logical coordinates. From here on x and y are pixels of the target image.
  x += dst->s.origin.x;
  y += dst->s.origin.y;
  for (int j = 0; j < h; ++j) {
    int ty = y + j;
    // Clipping is done per row and per pixel, so a rectangle may lie partly or wholly outside the
    // target.
    if (ty < 0 || ty >= target->height()) continue;
    for (int i = 0; i < w; ++i) {
      int tx = x + i;
      if (tx < 0 || tx >= target->width()) continue;
      std::uint32_t d = target->pixel(tx, ty) & 0xFFFFFF;
      std::uint32_t s = 0;
      if (src) {
        int ux = sx + i, uy = sy + j;
        // Where the source has no pixel, the target keeps its own. The operation is not run with a
        // made-up source value.
        if (ux < 0 || uy < 0 || ux >= src->width() || uy >= src->height()) continue;
        QRgb sp = src->pixel(ux, uy) & 0xFFFFFF;
        if (srcMono && !dstMono) {
          // Mono to colour: white bits take the background colour, black the text colour.
          sp = (qGray(sp) > 127 ? ToQt(dst->s.bk) : ToQt(dst->s.text)).rgb() & 0xFFFFFF;
        } else if (!srcMono && dstMono) {
          // Colour to mono: the source's background colour becomes white.
          sp = (FromQt(sp) == srcBk) ? 0xFFFFFF : 0;
        }
        s = sp;
      }
      // The tile is anchored to the target's corner, not to the rectangle, so neighbouring fills
      // join without a seam: target column 10 uses tile column 10 & 7 = 2. The remainder by the
      // tile's size keeps smaller tiles in range.
      std::uint32_t p = patterned ? (pattern.pixel((tx & 7) % std::max(pattern.width(), 1),
                                                   (ty & 7) % std::max(pattern.height(), 1)) & 0xFFFFFF)
                                  : (solid.rgb() & 0xFFFFFF);
      std::uint32_t r = Rop3(code, p, s, d) & 0xFFFFFF;
      // Keeps the rule that a mono bitmap holds only black and white, even after an operation that
      // mixes in a coloured brush.
      if (dstMono) r = qGray(r) > 127 ? 0xFFFFFF : 0;
      // Rop3 also combines the top byte, so that byte is masked off above and full opacity is set
      // here.
      target->setPixel(tx, ty, 0xFF000000u | r);
    }
  }
  if (dst->hwnd) DisplayPainted(dst->hwnd);
}

QString TextOf(LPCSTR text, int count) {
  if (!text) return {};
  // A negative count means the text ends at its terminator. Otherwise count is in bytes, not
  // characters, because the text is decoded as UTF-8.
  int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  return QString::fromUtf8(text, n);
}

int TabWidth(const QFontMetrics& fm) { return fm.averageCharWidth() * 8; }

// Width of a text with tabs expanded at the given stops (device units from x0).
int NextTab(int pos, int tabs, const int* stops, int defaultWidth) {
  // With no stops given, tabs fall on multiples of the default width. At width 56, position 60
  // moves to 112, and a position already on a stop, such as 56, also moves to 112.
  if (tabs <= 0 || !stops) return (pos / defaultWidth + 1) * defaultWidth;
  if (tabs == 1) {
    // A single stop is repeated as a spacing, and the minimum of 1 avoids dividing by zero. With a
    // stop of 100, position 130 moves to 200.
    int w = std::max(stops[0], 1);
    return (pos / w + 1) * w;
  }
  for (int i = 0; i < tabs; ++i)
    if (stops[i] > pos) return stops[i];
  // Past the last listed stop a tab advances by one average character, so the text after it does
  // not touch the text before.
  return pos + QFontMetrics(QGuiApplication::font()).averageCharWidth();
}

}  // namespace

QFont QtFontOf(HFONT font) {
  Font* f = Get<Font>(font);
  return f ? f->font : QGuiApplication::font();
}

bool DrawImageOnDc(HDC hdc, int x, int y, const QImage& image) {
  Painting p(hdc);
  if (!p) return false;
  p->drawImage(x, y, image);
  return true;
}

}  // namespace telva

using namespace telva;

void WriteLogFont(const LOGFONT& f, BYTE out[kLogFontBytes]) {
  auto w16 = [&](int at, INT16 v) {
    // Each 16-bit value is written low byte first, whatever the machine's own order: a height of
    // -13 is 0xFFF3 and becomes F3 FF.
    out[at] = static_cast<BYTE>(v & 0xFF);
    out[at + 1] = static_cast<BYTE>((v >> 8) & 0xFF);
  };
  w16(0, f.lfHeight);
  w16(2, f.lfWidth);
  w16(4, f.lfEscapement);
  w16(6, f.lfOrientation);
  w16(8, f.lfWeight);
  out[10] = f.lfItalic;
  out[11] = f.lfUnderline;
  out[12] = f.lfStrikeOut;
  out[13] = f.lfCharSet;
  out[14] = f.lfOutPrecision;
  out[15] = f.lfClipPrecision;
  out[16] = f.lfQuality;
  out[17] = f.lfPitchAndFamily;
  // The 32 name bytes are cleared before the copy, so the bytes after a short name are zeros and
  // equal fonts give equal records.
  std::memset(out + 18, 0, 32);
  CopyText(reinterpret_cast<char*>(out + 18), 32, f.lfFaceName);
}

bool ReadLogFont(const BYTE* in, std::size_t size, LOGFONT* f) {
  // The size is checked before any byte is read, and on failure the caller's structure is left
  // unchanged.
  if (!in || !f || size < kLogFontBytes) return false;
  // The cast to INT16 brings the sign back: F3 FF is read as 0xFFF3 and becomes -13.
  auto r16 = [&](int at) { return static_cast<INT16>(in[at] | (in[at + 1] << 8)); };
  f->lfHeight = r16(0);
  f->lfWidth = r16(2);
  f->lfEscapement = r16(4);
  f->lfOrientation = r16(6);
  f->lfWeight = r16(8);
  f->lfItalic = in[10];
  f->lfUnderline = in[11];
  f->lfStrikeOut = in[12];
  f->lfCharSet = in[13];
  f->lfOutPrecision = in[14];
  f->lfClipPrecision = in[15];
  f->lfQuality = in[16];
  f->lfPitchAndFamily = in[17];
  // Takes 31 bytes and sets the last one itself, so the name ends even if the stored field has no
  // terminator.
  std::memcpy(f->lfFaceName, in + 18, 31);
  f->lfFaceName[31] = '\0';
  return true;
}

HDC GetDC(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  // A handle of 0 asks for the desktop window. A nonzero handle that is no window has already
  // failed.
  return NewDc(hwnd ? hwnd : GetDesktopWindow());
}

int ReleaseDC(HWND, HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc || !dc->hwnd) return 0;
  // Kept in a local because dc points into the entry that the next line erases.
  HWND hwnd = dc->hwnd;
  Dcs().erase(hdc);
  DisplayPainted(hwnd);
  return 1;
}

// The argument is ignored: the new DC starts with default state and the one-pixel bitmap, so a
// caller selects its own bitmap before drawing.
HDC CreateCompatibleDC(HDC) { return NewDc(0); }

// Removes only the DC. Objects selected into it stay alive, and the caller can delete them once no
// other DC uses them.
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
  // Positive values are levels returned by SaveDC, and negative ones count back from the newest.
  // With 3 states saved, -1 means level 3 and -3 level 1, while -5 wraps to a huge unsigned value
  // that the next check rejects.
  std::size_t level = saved < 0 ? dc->saved.size() + 1 + saved : static_cast<std::size_t>(saved);
  if (level < 1 || level > dc->saved.size()) return FALSE;
  dc->s = dc->saved[level - 1];
  // The restored level goes too, so a state can be restored only once.
  dc->saved.resize(level - 1);
  // Target reads the handle in Dc and not the one in the state, so it has to be brought back in
  // step here.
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
  // The type of the object decides which slot it goes into. The handle it replaces is returned so
  // that the caller can select it again later.
  std::visit(
      [&](auto& o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Pen>) old = std::exchange(dc->s.pen, object);
        if constexpr (std::is_same_v<T, Brush>) old = std::exchange(dc->s.brush, object);
        if constexpr (std::is_same_v<T, Font>) old = std::exchange(dc->s.font, object);
        if constexpr (std::is_same_v<T, Bitmap>) {
          // Leaves only the lambda: old is still 0, so selecting a bitmap into a window DC reports
          // failure and changes nothing.
          if (dc->hwnd) return;
          old = std::exchange(dc->bitmap, object);
          dc->s.bitmap = object;
        }
      },
      it->second.object);
  return old;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto it = Objects().find(object);
  // Stock objects are shared between DCs and their handles are cached, so they must outlive a
  // caller's delete.
  if (it == Objects().end() || it->second.stock) return FALSE;
  // An object still selected into a DC is not deleted, as Windows refuses it.
  for (auto& [h, dc] : Dcs())
    if (dc.s.pen == object || dc.s.brush == object || dc.s.font == object || dc.bitmap == object)
      return FALSE;
  Objects().erase(it);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  MakeStock();
  // Indexes inside the table that MakeStock does not fill also give 0, because the array starts
  // zeroed.
  if (index < 0 || index >= static_cast<int>(std::size(g_stock))) return 0;
  return g_stock[index];
}

BOOL IsGDIObject(HGDIOBJ object) { return Objects().count(object) ? TRUE : FALSE; }

int GetObject(HGDIOBJ object, int size, void* out) {
  auto it = Objects().find(object);
  if (it == Objects().end() || !out) return 0;
  if (Bitmap* b = std::get_if<Bitmap>(&it->second.object)) {
    // A buffer that is too small gets nothing at all, not a partial copy. On success the return
    // value is the number of bytes written.
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm;
    bm.bmWidth = b->image.width();
    bm.bmHeight = b->image.height();
    bm.bmBitsPixel = b->mono ? 1 : 32;
    // Mono rows are rounded up to 16-bit words: a width of 17 gives (17 + 15) / 16 * 2 = 4 bytes.
    // Colour rows take 4 bytes a pixel, so 68.
    bm.bmWidthBytes = b->mono ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
    std::memcpy(out, &bm, sizeof bm);
    return sizeof bm;
  }
  if (Font* f = std::get_if<Font>(&it->second.object)) {
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    std::memcpy(out, &f->log, sizeof f->log);
    return sizeof f->log;
  }
  if (Brush* b = std::get_if<Brush>(&it->second.object)) {
    if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
    // The style numbers are the Windows ones: 0 for solid, 1 for hollow and 3 for a pattern.
    LOGBRUSH lb{b->hollow ? 1u : (b->pattern.isNull() ? 0u : 3u), b->color, 0};
    std::memcpy(out, &lb, sizeof lb);
    return sizeof lb;
  }
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) { return AddObject(Pen{style, width, color}); }

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(Brush{false, color, {}}); }

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* b = Get<Bitmap>(bitmap);
  if (!b) return 0;
  // The brush keeps its own copy of the top left 8x8 pixels, so the bitmap can be changed or
  // deleted afterwards.
  return AddObject(Brush{false, 0, b->image.copy(0, 0, 8, 8)});
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf;
  lf.lfHeight = static_cast<INT16>(height);
  lf.lfWidth = static_cast<INT16>(width);
  lf.lfEscapement = static_cast<INT16>(escapement);
  lf.lfOrientation = static_cast<INT16>(orientation);
  lf.lfWeight = static_cast<INT16>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName) CopyText(lf.lfFaceName, sizeof lf.lfFaceName, faceName);
  return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  LOGFONT lf = *font;
  // The caller's name may fill the whole array. It is ended here, on the copy, before FontFromLog
  // reads it as a string.
  lf.lfFaceName[31] = '\0';
  return AddObject(Font{lf, FontFromLog(lf)});
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  // The upper limit bounds the memory for one bitmap: 8192 x 8192 pixels at 4 bytes each is 256
  // MB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  bool mono = bitsPerPixel == 1;
  if (mono && bits) {
    // Win16 mono rows are padded to 16 bits; a set bit is white.
    const BYTE* p = static_cast<const BYTE*>(bits);
    // The row length in bytes, always even. Within a row the highest bit is the leftmost pixel, so
    // x = 10 is found in byte 1 under the mask 0x80 >> 2 = 0x20.
    int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (p[y * stride + x / 8] & (0x80 >> (x % 8))) image.setPixel(x, y, 0xFFFFFFFF);
  }
  return AddObject(Bitmap{image, mono});
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  Dc* dc = FindDc(hdc);
  // The new bitmap follows the kind of surface the DC has now. For a window DC or an unknown
  // handle it is a colour bitmap.
  bool mono = dc && TargetMono(dc);
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return AddObject(Bitmap{image, mono});
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  HRSRC r = FindResource(module, name, RT_BITMAP);
  if (!r) return 0;
  const void* data = LockResource(LoadResource(module, r));
  DWORD size = SizeofResource(module, r);
  // A missing resource, empty data or an image Qt cannot decode returns 0 before an object is
  // added, so failure leaves nothing to delete.
  if (!data || !size) return 0;
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return 0;
  return AddObject(Bitmap{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), false});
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
  // The previous origin is packed with x in the low word and y in the high word, each cut to 16
  // bits: (-1, 5) gives 0x0005FFFF. A result of 0 means either no such DC or an old origin of (0,
  // 0).
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}
DWORD GetViewportOrg(HDC hdc) {
  Dc* dc = FindDc(hdc);
  if (!dc) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(dc->s.origin.x), static_cast<WORD>(dc->s.origin.y)));
}

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(48, 140, 198);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(48, 140, 198);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    default: return RGB(192, 192, 192);
  }
}

HBRUSH GetSysColorBrush(int index) {
  static std::map<int, HBRUSH> brushes;
  auto it = brushes.find(index);
  if (it != brushes.end() && IsGDIObject(it->second)) return it->second;
  MakeStock();
  // Added as a stock object, so DeleteObject refuses it and the cached handle stays good for later
  // callers asking for the same index.
  HBRUSH b = AddObject(Brush{false, GetSysColor(index), {}}, true);
  brushes[index] = b;
  return b;
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
  Painting p(hdc);
  if (!p) return FALSE;
  QString s = TextOf(text, count);
  QFontMetrics fm(p->font());
  // The position given is the top left of the text, while Qt draws from the baseline. That is why
  // the ascent is added for drawing but not for the box.
  QRect box(x, y, fm.horizontalAdvance(s), fm.height());
  if (p.dc->s.bkMode == OPAQUE) p->fillRect(box, ToQt(p.dc->s.bk));
  p->setPen(ToQt(p.dc->s.text));
  p->drawText(x, y + fm.ascent(), s);
  return TRUE;
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabs, const int* tabStops,
                   int tabOrigin) {
  Painting p(hdc);
  // Measuring goes on with the application font when there is nothing to draw on, hence the
  // separate tests of p below.
  QFontMetrics fm(p ? p->font() : QGuiApplication::font());
  QString s = TextOf(text, count);
  int pos = x;
  if (p) p->setPen(ToQt(p.dc->s.text));
  for (const QString& part : s.split('\t')) {
    int w = fm.horizontalAdvance(part);
    if (p) {
      // Only the width of the run itself is filled, so the gap a tab leaves keeps what was there.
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
  QFontMetrics fm(p ? p->font() : QGuiApplication::font());
  QString s = TextOf(text, count);
  int prefixAt = -1;
  if (!(format & DT_NOPREFIX)) {
    QString plain;
    for (int i = 0; i < s.size(); ++i) {
      // A doubled ampersand stands for one literal character, and a single one at the very end is
      // kept as text. "Save && E&xit" becomes "Save & Exit".
      if (s[i] == '&' && i + 1 < s.size()) {
        if (s[i + 1] == '&') {
          plain += '&';
          ++i;
          continue;
        }
        // Records the index in the stripped text, not in the input: 8 for the x in "Save & Exit".
        // With several prefixes the last one wins.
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
  // Vertical centring and bottom alignment take effect only for single-line text. Other text
  // starts at the top, and only it can wrap.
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
  // Measuring only: the left and top edges stay and the other two move to fit. With left at 10 and
  // a needed width of 50, right becomes 60. Nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + needed.width();
    rect->bottom = rect->top + needed.height();
    return needed.height();
  }
  if (p) {
    // Fills the bounds of the text, not the whole rectangle passed in.
    if (p.dc->s.bkMode == OPAQUE) p->fillRect(needed, ToQt(p.dc->s.bk));
    p->setPen(ToQt(p.dc->s.text));
    if (prefixAt >= 0) {
      QFont f = p->font();
      p->drawText(r, flags, s);
      // The mnemonic's underline.
      QRect at = fm.boundingRect(r, flags, s);
      int ux = at.left() + fm.horizontalAdvance(s.left(prefixAt));
      int uw = fm.horizontalAdvance(s.mid(prefixAt, 1));
      p->drawLine(ux, at.top() + fm.ascent() + 1, ux + uw, at.top() + fm.ascent() + 1);
      (void)f;
    } else {
      p->drawText(r, flags, s);
    }
  }
  return needed.height();
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size) {
  if (!size) return FALSE;
  // No Painting is needed to measure, so this works without a surface. An unknown DC is measured
  // with the application font.
  Dc* dc = FindDc(hdc);
  Font* f = dc ? Get<Font>(dc->s.font) : nullptr;
  QFontMetrics fm(f ? f->font : QGuiApplication::font());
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
  Dc* dc = FindDc(hdc);
  Font* f = dc ? Get<Font>(dc->s.font) : nullptr;
  QFontMetrics fm(f ? f->font : QGuiApplication::font());
  QStringList parts = TextOf(text, count).split('\t');
  int pos = 0;
  for (int i = 0; i < parts.size(); ++i) {
    pos += fm.horizontalAdvance(parts[i]);
    // A tab follows every part but the last. With one stop of 100, a first part 7 wide moves on to
    // 100 and the next part's width is added to that.
    if (i + 1 < parts.size()) pos = NextTab(pos, tabs, tabStops, TabWidth(fm));
  }
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(fm.height())));
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
  if (!tm) return FALSE;
  Dc* dc = FindDc(hdc);
  Font* f = dc ? Get<Font>(dc->s.font) : nullptr;
  QFontMetrics fm(f ? f->font : QGuiApplication::font());
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmInternalLeading = std::max(0, fm.height() - fm.ascent() - fm.descent());
  tm->tmExternalLeading = fm.leading();
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  // Only bold survives the conversion to a Qt font, so a font created with weight 600 reports 700.
  tm->tmWeight = f && f->font.bold() ? 700 : 400;
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Painting p(hdc);
  if (!p) return 0;
  p->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
              BrushOf(p.dc, brush));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Painting p(hdc);
  if (!p) return 0;
  QBrush b = BrushOf(p.dc, brush);
  int w = rect->right - rect->left, h = rect->bottom - rect->top;
  p->fillRect(QRect(rect->left, rect->top, w, 1), b);
  // The right and bottom edges are exclusive, so the last row and column drawn lie one pixel
  // inside them.
  p->fillRect(QRect(rect->left, rect->bottom - 1, w, 1), b);
  p->fillRect(QRect(rect->left, rect->top, 1, h), b);
  p->fillRect(QRect(rect->right - 1, rect->top, 1, h), b);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  // DSTINVERT depends on the target alone, so the selected brush has no effect and a second call
  // restores the pixels.
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Painting p(hdc);
  if (!p) return FALSE;
  QRect r(left, top, right - left, bottom - top);
  // The fill stays one pixel inside the edge, leaving the outer ring to the pen.
  p->fillRect(r.adjusted(1, 1, -1, -1), BrushOf(p.dc, p.dc->s.brush));
  QPen pen = PenOf(p.dc);
  if (pen.style() != Qt::NoPen) {
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // Qt's drawRect with a one-pixel pen covers one pixel more than the given size. For a 10 x 10
    // rectangle it is passed 9 x 9, so the outline lands on pixels 0 to 9.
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
  // Shrunk by one for the same reason as in Rectangle: the outline extends past the size given to
  // Qt.
  p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
  return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  POINT old;
  // A return of 0 stands both for an unknown DC and for an old position of (0, 0). MoveToEx tells
  // the two apart.
  if (!MoveToEx(hdc, x, y, &old)) return 0;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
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
  // XOR with white flips all the colour bits, which is what R2_NOT asks for, so the pen's own
  // colour must not take part. Drawing the same line twice restores the picture.
  if (p.dc->s.rop2 == R2_NOT) pen.setColor(Qt::white);
  p->setPen(pen);
  // Like Windows, the line stops one pixel short of its end.
  POINT from = p.dc->s.pos;
  if (pen.style() != Qt::NoPen) {
    // Qt includes the end pixel, so it is pulled back towards the start: from x = 0 to 10 on one
    // row, pixels 0 to 9 are drawn. The next LineTo then begins on pixel 10, and no pixel is XORed
    // twice where the two meet.
    if (from.x == x && from.y != y) p->drawLine(from.x, from.y, x, y + (y > from.y ? -1 : 1));
    else if (from.y == y && from.x != x) p->drawLine(from.x, from.y, x + (x > from.x ? -1 : 1), y);
    else if (from.x != x || from.y != y) p->drawLine(from.x, from.y, x, y);
  }
  // The position moves to the full end point even when a null pen draws nothing, so a chain of
  // calls stays connected.
  p.dc->s.pos = POINT{x, y};
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = FindDc(hdc);
  QImage* image = dc ? Target(dc) : nullptr;
  x += dc ? dc->s.origin.x : 0;
  y += dc ? dc->s.origin.y : 0;
  // Writing straight to the image gives no clipping and no painter translation, so the origin is
  // added above and the bounds are tested here. All bits set marks failure, which no plain RGB
  // value equals.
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
  return FromQt(image->pixel(x, y));
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = FindDc(hdc);
  QImage* target = dc ? Target(dc) : nullptr;
  if (!target) return FALSE;
  // A negative size extends the other way. It is turned into a positive one because Blit's loops
  // would not run: x = 10 with width -4 becomes x = 6 with width 4.
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  Blit(dc, target, x, y, width, height, nullptr, 0, 0, false, 0, rop);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  Dc* d = FindDc(dst);
  QImage* target = d ? Target(d) : nullptr;
  if (!target) return FALSE;
  Dc* s = FindDc(src);
  QImage* source = s ? Target(s) : nullptr;
  // A source of 0 is allowed, for operations that need none, and Blit then treats the source bits
  // as 0. A nonzero handle without a surface is an error.
  if (src && !source) return FALSE;
  // A blit within one image reads from a copy.
  QImage copy;
  if (source == target) {
    copy = source->copy();
    source = &copy;
  }
  // Blit adds only the destination's origin, so the source's is added here. The source's
  // background colour goes along because it decides what turns white on a mono target.
  Blit(d, target, x, y, width, height, source, sx + (s ? s->s.origin.x : 0), sy + (s ? s->s.origin.y : 0),
       s && TargetMono(s), s ? s->s.bk : 0, rop);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  // Equal sizes need no scaling and no temporary objects.
  if (sw == width && sh == height) return BitBlt(dst, x, y, width, height, src, sx, sy, rop);
  Dc* s = FindDc(src);
  QImage* source = s ? Target(s) : nullptr;
  if (!source || width <= 0 || height <= 0) return FALSE;
  QImage scaled = source->copy(sx, sy, sw, sh).scaled(width, height);
  // The scaled pixels become a real bitmap with the source's mono flag, so BitBlt applies the same
  // colour conversion as for an unscaled copy.
  HBITMAP tmp = AddObject(Bitmap{scaled, s && TargetMono(s)});
  HDC mem = CreateCompatibleDC(0);
  SelectObject(mem, tmp);
  // BitBlt takes the background colour from its source DC, which is now the temporary one. The
  // pointer s is still valid, since adding a DC to the map does not move the others.
  SetBkColor(mem, s->s.bk);
  BOOL ok = BitBlt(dst, x, y, width, height, mem, 0, 0, rop);
  // The DC has to go first: DeleteObject refuses the bitmap while it is selected.
  DeleteDC(mem);
  DeleteObject(tmp);
  return ok;
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return;
  Dc* dc = FindDc(hdc);
  QImage* target = dc ? Target(dc) : nullptr;
  if (!target) return;
  // Dotted, drawn by inverting every other pixel, so a second call removes it.
  int ox = dc->s.origin.x, oy = dc->s.origin.y;
  auto flip = [&](int x, int y) {
    x += ox;
    y += oy;
    if (x < 0 || y < 0 || x >= target->width() || y >= target->height()) return;
    // Flips the three colour channels and leaves alpha alone, so the pixel stays opaque.
    target->setPixel(x, y, target->pixel(x, y) ^ 0x00FFFFFF);
  };
  for (int x = rect->left; x < rect->right; x += 2) {
    flip(x, rect->top);
    flip(x, rect->bottom - 1);
  }
  // Starts two below the top and stops before the bottom row, because the loop above has handled
  // both rows. Flipping a corner again would undo it.
  for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
    flip(rect->left, y);
    flip(rect->right - 1, y);
  }
  if (dc->hwnd) DisplayPainted(dc->hwnd);
}
