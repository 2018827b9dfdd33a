// Graphics: device contexts, pens, brushes, fonts, bitmaps, text and rectangles, drawn with Qt.
#pragma once

#include "platform/kernel/wintypes.h"

using HDC = std::uint16_t;
using HGDIOBJ = std::uint16_t;
using HPEN = std::uint16_t;
using HBRUSH = std::uint16_t;
using HFONT = std::uint16_t;
using HBITMAP = std::uint16_t;
using HICON = std::uint16_t;
using HCURSOR = std::uint16_t;
using HRGN = std::uint16_t;

// GetTextExtentPoint takes a pointer to one of these, while GetTextExtent answers a DWORD for the
// same arguments.
struct SIZE {
  int cx = 0;
  int cy = 0;
};

struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = FALSE;
  RECT rcPaint;
};

// The logical font; on disk it is the 50-byte Win16 record (see WriteLogFont).
struct LOGFONT {
  // A negative height is taken as the pixel size itself, so -13 gives 13 pixels. A positive height
  // is scaled by 4/5, so 20 gives 16, and zero falls back to 13.
  INT16 lfHeight = 0;
  INT16 lfWidth = 0;
  INT16 lfEscapement = 0;
  INT16 lfOrientation = 0;
  // 600 and above becomes bold; no other weight changes the Qt font.
  INT16 lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // Read as UTF-8, with at most 31 bytes and a terminator. An empty name keeps the family of the
  // application's font.
  char lfFaceName[32] = {};
};
// Five 16-bit fields take 10 bytes, eight single bytes bring it to 18, and the 32-byte face name
// to 50. It is spelled out rather than taken from sizeof, because the record's layout must not
// follow the compiler's.
constexpr std::size_t kLogFontBytes = 50;
// The caller supplies all 50 bytes, and every one of them is written.
void WriteLogFont(const LOGFONT& font, BYTE out[kLogFontBytes]);
// Answers false and leaves the font untouched when a pointer is null or fewer than 50 bytes are
// given. Bytes after the record are ignored.
bool ReadLogFont(const BYTE* in, std::size_t size, LOGFONT* font);

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
};

// GetObject reports a brush with style 0 for solid, 1 for hollow and 3 for a pattern. The colour
// of a pattern brush is 0.
struct LOGBRUSH {
  UINT lbStyle = 0;
  COLORREF lbColor = 0;
  int lbHatch = 0;
};

// GetObject fills in the size, the depth and the row width. It leaves bmBits null, so the pixels
// cannot be reached through this struct.
struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  // Bytes in one row: mono rows are padded to 16 bits, other rows take 4 bytes a pixel.
  int bmWidthBytes = 0;
  BYTE bmPlanes = 1;
  BYTE bmBitsPixel = 32;
  void* bmBits = nullptr;
};

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
// The highest stock index, and it sets the size of the stock table in objects.cpp. A higher index
// needs a larger table there.
#define DEFAULT_GUI_FONT 17
#define ANSI_VAR_FONT 12
#define ANSI_FIXED_FONT 11

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

#define TRANSPARENT 1
#define OPAQUE 2

#define R2_BLACK 1
// LineTo inverts what lies under the line and ignores the pen's colour.
#define R2_NOT 6
// LineTo xors the pen's colour in, so drawing the same line again restores the picture.
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16

// Raster operations.
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define MERGECOPY 0x00C000CAL
#define PATCOPY 0x00F00021L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// DrawText.
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// System colours.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
// This index, like the scroll bar, the inactive caption and the inactive border, has no colour of
// its own: GetSysColor answers its default light grey.
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20

// Device contexts.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// --- Printing ----------------------------------------------------------------------------
// A printer DC writes its document as a PDF file: the output of CreateDC (a
// DOS or Linux path), or the DOCINFO's output when given. A4, 96 units per inch.
#define HORZRES 8
#define VERTRES 10
#define TECHNOLOGY 2
#define LOGPIXELSX 88
#define LOGPIXELSY 90
// The two DT_RAS values are answers to TECHNOLOGY, not DrawText flags. They share the prefix and
// even the numbers: 1 is also DT_CENTER.
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
// Being negative, it counts as true in a plain test, so callers must check for a result above
// zero.
#define SP_ERROR (-1)
// Either string may be null. A null or empty lpszOutput keeps the path given to CreateDC.
struct DOCINFO {
  int cbSize = sizeof(DOCINFO);
  LPCSTR lpszDocName = nullptr;
  LPCSTR lpszOutput = nullptr;
};
// Answers 0 when the output is null or empty. The other three arguments do not affect the result.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
int GetDeviceCaps(HDC hdc, int index);
// Each answers a positive value, or SP_ERROR.
int StartDoc(HDC hdc, const DOCINFO* info);
// The order is StartDoc, then StartPage and EndPage around each page, then EndDoc to keep the file
// or AbortDoc to remove it. A second StartPage without EndPage between them fails.
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
// The window a DC draws on, or 0 for a memory DC.
HWND WindowFromDC(HDC hdc);

// Objects.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Fails for a stock object, an unknown handle, or an object still selected into a DC. Select the
// previous object back before deleting.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
BOOL IsGDIObject(HGDIOBJ object);
// Answers the number of bytes written. A size smaller than the whole struct gives 0 and writes
// nothing.
int GetObject(HGDIOBJ object, int size, void* out);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* font);
// Width and height must each lie in 1 to 8192. The bits are read only at one bit per pixel; at any
// other depth the bitmap starts black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A bitmap resource of the module (PNG or BMP bytes), or 0.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);

// Attributes.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int SetROP2(HDC hdc, int mode);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
COLORREF GetSysColor(int index);
// The brush is shared and cached, and DeleteObject refuses it, so the caller does not own it.
HBRUSH GetSysColorBrush(int index);

// Drawing.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabs, const int* tabStops,
                   int tabOrigin);
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabs, const int* tabStops);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* rect);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Answers the old position with x in the low word and y in the high word. The 0 for failure looks
// the same as an old position of (0, 0); MoveToEx tells them apart.
DWORD MoveTo(HDC hdc, int x, int y);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// Answers all bits set, that is -1 as a COLORREF, for an unknown DC or a point outside the image.
COLORREF GetPixel(HDC hdc, int x, int y);
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop);
void DrawFocusRect(HDC hdc, const RECT* rect);

// Rectangles.
void SetRect(RECT* r, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT p);
void OffsetRect(RECT* r, int dx, int dy);
void InflateRect(RECT* r, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

// Painting of windows.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
void UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
