// The raster-operation blits: PatBlt, BitBlt and StretchBlt, pixel by pixel with the ternary raster operations.
#include "platform/gdi/private/dc.h"

#include "platform/display/private/widgets.h"

#include <cstdint>

using namespace telva;
using namespace telva::gdi;

namespace {

// One channel-wise ternary raster operation: its code's bit at index
// (P<<2 | S<<1 | D) is the result for that combination of bits.
std::uint32_t Rop3(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    std::uint32_t t = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= t;
  }
  return r;
}

// Applies rop over dst's rectangle with an optional source image and the DC's brush.
void Blit(Dc* dst, QImage* target, int x, int y, int w, int h, const QImage* src, int sx, int sy,
          bool srcMono, COLORREF srcBk, DWORD rop) {
  std::uint8_t code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  QImage pattern;
  QColor solid;
  bool patterned = false;
  if (Brush* b = Get<Brush>(dst->s.brush)) {
    if (!b->pattern.isNull()) {
      pattern = BrushOf(dst, dst->s.brush).textureImage();
      patterned = true;
    } else {
      solid = ToQt(b->hollow ? RGB(255, 255, 255) : b->color);
    }
  }
  bool dstMono = TargetMono(dst);
  x += dst->s.origin.x;
  y += dst->s.origin.y;
  for (int j = 0; j < h; ++j) {
    int ty = y + j;
    if (ty < 0 || ty >= target->height()) continue;
    for (int i = 0; i < w; ++i) {
      int tx = x + i;
      if (tx < 0 || tx >= target->width()) continue;
      std::uint32_t d = target->pixel(tx, ty) & 0xFFFFFF;
      std::uint32_t s = 0;
      if (src) {
        int ux = sx + i, uy = sy + j;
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
      std::uint32_t p = patterned ? (pattern.pixel((tx & 7) % std::max(pattern.width(), 1),
                                                   (ty & 7) % std::max(pattern.height(), 1)) & 0xFFFFFF)
                                  : (solid.rgb() & 0xFFFFFF);
      std::uint32_t r = Rop3(code, p, s, d) & 0xFFFFFF;
      if (dstMono) r = qGray(r) > 127 ? 0xFFFFFF : 0;
      target->setPixel(tx, ty, 0xFF000000u | r);
    }
  }
  if (dst->hwnd) DisplayPainted(dst->hwnd);
}

}  // namespace

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = FindDc(hdc);
  QImage* target = dc ? Target(dc) : nullptr;
  if (!target) return FALSE;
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
  if (src && !source) return FALSE;
  // A blit within one image reads from a copy.
  QImage copy;
  if (source == target) {
    copy = source->copy();
    source = &copy;
  }
  Blit(d, target, x, y, width, height, source, sx + (s ? s->s.origin.x : 0), sy + (s ? s->s.origin.y : 0),
       s && TargetMono(s), s ? s->s.bk : 0, rop);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  if (sw == width && sh == height) return BitBlt(dst, x, y, width, height, src, sx, sy, rop);
  Dc* s = FindDc(src);
  QImage* source = s ? Target(s) : nullptr;
  if (!source || width <= 0 || height <= 0) return FALSE;
  QImage scaled = source->copy(sx, sy, sw, sh).scaled(width, height);
  HBITMAP tmp = AddObject(Bitmap{scaled, s && TargetMono(s)});
  HDC mem = CreateCompatibleDC(0);
  SelectObject(mem, tmp);
  SetBkColor(mem, s->s.bk);
  BOOL ok = BitBlt(dst, x, y, width, height, mem, 0, 0, rop);
  DeleteDC(mem);
  DeleteObject(tmp);
  return ok;
}
