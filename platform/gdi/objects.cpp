// GDI objects: the handle table of pens, brushes, fonts and bitmaps, the stock objects, the system colours.
#include "platform/gdi/private/dc.h"

#include "platform/display/private/widgets.h"
#include "platform/kernel/kernel.h"

#include <QGuiApplication>

#include <cstring>
#include <iterator>

namespace telva {
namespace gdi {
namespace {

// The last handle given out, not the next one: AddObject steps it before use, so the first object
// gets 0x2001. Pens, brushes, fonts and bitmaps all draw from this one counter, so a handle names
// one object whatever its kind.
HGDIOBJ g_nextObject = 0x2000;
// Indexed by the stock constants, 0 to 17. Indexes with no stock object, such as 9 and 10, stay 0,
// which is also the answer for a bad index.
HGDIOBJ g_stock[18] = {};
HBITMAP g_defaultBitmap = 0;

// Starts from the application's font, so whatever the LOGFONT leaves open keeps the application's
// setting.
QFont FontFromLog(const LOGFONT& lf) {
  QFont f = QGuiApplication::font();
  if (lf.lfFaceName[0]) f.setFamily(QString::fromUtf8(lf.lfFaceName));
  int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // A positive height includes room around the letters, hence the 4/5: 20 gives 16 pixels. The max
  // keeps a height of 1, which would round to 0, at one pixel.
  if (h > 0) f.setPixelSize(lf.lfHeight < 0 ? h : std::max(1, h * 4 / 5));
  else f.setPixelSize(13);
  if (lf.lfWeight >= 600) f.setBold(true);
  f.setItalic(lf.lfItalic);
  f.setUnderline(lf.lfUnderline);
  f.setStrikeOut(lf.lfStrikeOut);
  return f;
}

// Runs once, on first need. The white pen's slot serves as the "already made" mark, which works
// because AddObject never gives out 0.
void MakeStock() {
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
  // All four fonts are 13 pixels high; only the fixed one names a family, and the others keep the
  // application's.
  for (int f : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT}) {
    LOGFONT lf = sys;
    if (f == ANSI_FIXED_FONT) std::strcpy(lf.lfFaceName, "Monospace");
    g_stock[f] = AddObject(Font{lf, FontFromLog(lf)}, true);
  }
  // The bitmap behind DefaultBitmap. It is flagged mono, and added as stock so that DeleteObject
  // refuses it.
  QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
  one.fill(Qt::black);
  g_defaultBitmap = AddObject(Bitmap{one, true}, true);
}

}  // namespace

// The table is built on the first call, so it does not depend on the order in which statics are
// set up. A std::map keeps its entries in place as others come and go, so a pointer from Get stays
// valid until that very object is erased.
std::map<HGDIOBJ, ObjectEntry>& Objects() {
  static std::map<HGDIOBJ, ObjectEntry> objects;
  return objects;
}

// Takes the object over by value and moves it into the table. The stock flag is what later makes
// DeleteObject refuse it.
HGDIOBJ AddObject(Object o, bool stock) {
  auto& objects = Objects();
  // The counter is 16 bits wide and wraps from 0xFFFF to 0. The loop then passes over everything
  // below 0x2000, including 0, and over handles still in use.
  do {
    g_nextObject = static_cast<HGDIOBJ>(g_nextObject + 1);
  } while (g_nextObject < 0x2000 || objects.count(g_nextObject));
  objects[g_nextObject] = ObjectEntry{std::move(o), stock};
  return g_nextObject;
}

// Makes the stock first, so the first caller also gets a real handle. An index of -1 or 18 gives
// 0.
HGDIOBJ StockObject(int index) {
  MakeStock();
  if (index < 0 || index >= static_cast<int>(std::size(g_stock))) return 0;
  return g_stock[index];
}

HBITMAP DefaultBitmap() {
  MakeStock();
  return g_defaultBitmap;
}

}  // namespace gdi

// A handle that is unknown or names another kind of object falls back to the application's font,
// so the caller need not check.
QFont QtFontOf(HFONT font) {
  gdi::Font* f = gdi::Get<gdi::Font>(font);
  return f ? f->font : QGuiApplication::font();
}

}  // namespace telva

using namespace telva;
using namespace telva::gdi;

void WriteLogFont(const LOGFONT& f, BYTE out[kLogFontBytes]) {
  // Writes the low byte first whatever the machine's byte order: -13 is 0xFFF3 and is stored as F3
  // FF.
  auto w16 = [&](int at, INT16 v) {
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
  // Clears the name field first, so the bytes after a short name do not depend on what the buffer
  // held before.
  std::memset(out + 18, 0, 32);
  CopyText(reinterpret_cast<char*>(out + 18), 32, f.lfFaceName);
}

bool ReadLogFont(const BYTE* in, std::size_t size, LOGFONT* f) {
  if (!in || !f || size < kLogFontBytes) return false;
  // The cast back to INT16 restores the sign: F3 FF is joined to 0xFFF3 and becomes -13.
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
  // Takes 31 bytes and sets the last one itself, so a record whose name fills all 32 bytes still
  // gives a terminated string.
  std::memcpy(f->lfFaceName, in + 18, 31);
  f->lfFaceName[31] = '\0';
  return true;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto it = Objects().find(object);
  if (it == Objects().end() || it->second.stock) return FALSE;
  // An object still selected into a DC is not deleted, as Windows refuses it.
  for (auto& [h, dc] : Dcs())
    if (dc.s.pen == object || dc.s.brush == object || dc.s.font == object || dc.bitmap == object)
      return FALSE;
  // Destroys the object with its entry, so pointers from Get to it end here. The number may be
  // given out again once the counter has wrapped.
  Objects().erase(it);
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  return StockObject(index);
}

BOOL IsGDIObject(HGDIOBJ object) { return Objects().count(object) ? TRUE : FALSE; }

// The kind of object held in the variant decides which struct is written, so the caller must know
// the kind to pass a fitting size.
int GetObject(HGDIOBJ object, int size, void* out) {
  auto it = Objects().find(object);
  if (it == Objects().end() || !out) return 0;
  if (Bitmap* b = std::get_if<Bitmap>(&it->second.object)) {
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm;
    bm.bmWidth = b->image.width();
    bm.bmHeight = b->image.height();
    bm.bmBitsPixel = b->mono ? 1 : 32;
    // A mono bitmap 17 pixels wide needs two 16-bit words, so 4 bytes; a colour one of that width
    // takes 68.
    bm.bmWidthBytes = b->mono ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
    std::memcpy(out, &bm, sizeof bm);
    return sizeof bm;
  }
  if (Font* f = std::get_if<Font>(&it->second.object)) {
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    // Hands back the LOGFONT as it was asked for, not the measures of the Qt font made from it.
    std::memcpy(out, &f->log, sizeof f->log);
    return sizeof f->log;
  }
  if (Brush* b = std::get_if<Brush>(&it->second.object)) {
    if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
    // Hollow is tested first, then the presence of a pattern image tells a pattern brush from a
    // solid one.
    LOGBRUSH lb{b->hollow ? 1u : (b->pattern.isNull() ? 0u : 3u), b->color, 0};
    std::memcpy(out, &lb, sizeof lb);
    return sizeof lb;
  }
  // Pens end up here: they have no struct to report, so the answer is 0.
  return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) { return AddObject(Pen{style, width, color}); }

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(Brush{false, color, {}}); }

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  Bitmap* b = Get<Bitmap>(bitmap);
  if (!b) return 0;
  // The brush gets its own copy of the top left 8x8 pixels, so the bitmap may be changed or
  // deleted afterwards. Where the bitmap is smaller, QImage::copy fills the rest with zero pixels.
  return AddObject(Brush{false, 0, b->image.copy(0, 0, 8, 8)});
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf;
  // The numbers are narrowed to the 16 bits of the logical font, so only values from -32768 to
  // 32767 arrive unchanged.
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
  // Works on a copy, because the terminator must be forced before the name is read as a string and
  // the caller's struct is const.
  LOGFONT lf = *font;
  lf.lfFaceName[31] = '\0';
  return AddObject(Font{lf, FontFromLog(lf)});
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits) {
  // The upper limit keeps one image to 8192 x 8192 x 4 bytes, which is 256 MB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is filled before anything reads it; the mono loop
  // below then only sets the white ones.
  image.fill(Qt::black);
  bool mono = bitsPerPixel == 1;
  if (mono && bits) {
    // Win16 mono rows are padded to 16 bits; a set bit is white.
    const BYTE* p = static_cast<const BYTE*>(bits);
    // A width of 17 gives 4 bytes a row. The leftmost pixel is the highest bit: pixel 10 is found
    // in byte 1 under the mask 0x20.
    int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (p[y * stride + x / 8] & (0x80 >> (x % 8))) image.setPixel(x, y, 0xFFFFFFFF);
  }
  return AddObject(Bitmap{image, mono});
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  Dc* dc = FindDc(hdc);
  // The new bitmap takes over the mono flag of what the DC draws on; an unknown DC gives a colour
  // bitmap.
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
  if (!data || !size) return 0;
  QImage image;
  // Qt recognises the format from the bytes themselves; data it cannot read gives 0.
  if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return 0;
  // Converted to the one pixel format the other bitmaps here use. It counts as colour even if the
  // picture has only two colours.
  return AddObject(Bitmap{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), false});
}

// A fixed palette, independent of the desktop's theme, so every run paints the same colours.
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

// One brush is kept for each index asked for, so repeated calls do not fill the handle table. An
// index without a colour of its own gets a brush in the default grey.
HBRUSH GetSysColorBrush(int index) {
  static std::map<int, HBRUSH> brushes;
  auto it = brushes.find(index);
  if (it != brushes.end() && IsGDIObject(it->second)) return it->second;
  MakeStock();
  HBRUSH b = AddObject(Brush{false, GetSysColor(index), {}}, true);
  brushes[index] = b;
  return b;
}
