// The bitmap button knBitButtonClass: a push button showing the bitmap of its control id, raised, pressed, greyed, frameless or as a sprite.
#include "ui/bitbutton.h"

#include "ui/buttonstate.h"
#include "ui/knopi_module.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

using namespace buttonstate;

namespace {

constexpr int kBitmapOffset = 4;  // the button's bitmap handle, a word
constexpr unsigned kFallbackBitmap = 1000;
// Destination AND (pattern OR source): greys a bitmap through a stipple.
constexpr DWORD kGreyThroughPattern = 0x00A803A9;

HBITMAP Bitmap(HWND hwnd) { return GetWindowWord(hwnd, kBitmapOffset); }

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP bm;
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return SIZE{};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// The picture of a control id: Knopi's own, else the application's (the
// module the window was made on), else Knopi's bitmap 1000.
HBITMAP LoadButtonBitmap(HWND hwnd) {
  LPCSTR name = MAKEINTRESOURCE(static_cast<unsigned>(GetDlgCtrlID(hwnd)));
  HBITMAP bitmap = LoadBitmap(KnopiInstance(), name);
  if (!bitmap) bitmap = LoadBitmap(GetWindowWord(hwnd, GWW_HINSTANCE), name);
  if (!bitmap) bitmap = LoadBitmap(KnopiInstance(), MAKEINTRESOURCE(kFallbackBitmap));
  return bitmap;
}

void Bar(HDC dc, int x, int y, int width, int height, int stockBrush) {
  if (width <= 0 || height <= 0) return;
  HGDIOBJ old = SelectObject(dc, GetStockObject(stockBrush));
  PatBlt(dc, x, y, width, height, PATCOPY);
  SelectObject(dc, old);
}

// White shows what lies below: a mask of the white pixels, then the
// bitmap XOR, the mask AND, the bitmap XOR again.
void DrawSprite(HDC dc, HDC picture, int x, int y, SIZE size) {
  HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
  HDC maskDc = CreateCompatibleDC(dc);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  COLORREF oldPictureBk = SetBkColor(picture, RGB(255, 255, 255));
  BitBlt(maskDc, 0, 0, size.cx, size.cy, picture, 0, 0, SRCCOPY);
  SetBkColor(picture, oldPictureBk);
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, size.cx, size.cy, picture, 0, 0, SRCINVERT);
  BitBlt(dc, x, y, size.cx, size.cy, maskDc, 0, 0, SRCAND);
  BitBlt(dc, x, y, size.cx, size.cy, picture, 0, 0, SRCINVERT);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  SelectObject(maskDc, oldMask);
  DeleteDC(maskDc);
  DeleteObject(mask);
}

void DrawGreyed(HDC dc, HDC picture, SIZE size) {
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  RECT face{1, 1, 1 + size.cx, 1 + size.cy};
  FillRect(dc, &face, grey);
  DeleteObject(grey);
  HBITMAP bits = LoadBitmap(KnopiInstance(), "BT_DISABLEBITS");
  HBRUSH pattern = bits ? CreatePatternBrush(bits) : 0;
  if (pattern) {
    HGDIOBJ old = SelectObject(dc, pattern);
    BitBlt(dc, 1, 1, size.cx, size.cy, picture, 0, 0, kGreyThroughPattern);
    SelectObject(dc, old);
    DeleteObject(pattern);
  }
  if (bits) DeleteObject(bits);
}

// The frame in the client rectangle: an outline without corners, then a
// 2-pixel shadow when pressed in, else a raised bevel.
void DrawFrame(HDC dc, const RECT& r, WORD state) {
  int L = r.left, T = r.top, R = r.right, B = r.bottom;
  int W = R - L, H = B - T;
  int outline = (state & kDefault) ? BLACK_BRUSH : GRAY_BRUSH;
  Bar(dc, L + 1, T, W - 2, 1, outline);
  Bar(dc, L, T + 1, 1, H - 2, outline);
  Bar(dc, L + 1, B - 1, W - 2, 1, outline);
  Bar(dc, R - 1, T + 1, 1, H - 2, outline);
  if (PressedIn(state)) {
    Bar(dc, L + 1, T + 1, W - 2, 1, DKGRAY_BRUSH);
    Bar(dc, L + 2, T + 2, W - 2, 1, DKGRAY_BRUSH);
    Bar(dc, L + 1, T + 1, 1, H - 2, DKGRAY_BRUSH);
    Bar(dc, L + 2, T + 2, 1, H - 2, DKGRAY_BRUSH);
    return;
  }
  Bar(dc, L + 1, T + 1, W - 2, 1, WHITE_BRUSH);
  Bar(dc, L + 2, T + 2, W - 4, 1, WHITE_BRUSH);
  Bar(dc, L + 1, T + 1, 1, H - 2, WHITE_BRUSH);
  Bar(dc, L + 2, T + 2, 1, H - 4, WHITE_BRUSH);
  Bar(dc, L + 2, B - 2, W - 3, 1, DKGRAY_BRUSH);
  Bar(dc, L + 3, B - 3, W - 5, 1, DKGRAY_BRUSH);
  Bar(dc, R - 2, T + 2, 1, H - 4, DKGRAY_BRUSH);
  Bar(dc, R - 3, T + 3, 1, H - 6, DKGRAY_BRUSH);
}

void Paint(HWND hwnd, HDC dc) {
  WORD state = State(hwnd);
  HBITMAP bitmap = Bitmap(hwnd);
  SIZE size = BitmapSize(bitmap);
  HDC picture = CreateCompatibleDC(dc);
  HGDIOBJ oldPicture = bitmap ? SelectObject(picture, bitmap) : 0;
  if (bitmap) {
    if (state & kDisabled) DrawGreyed(dc, picture, size);
    else if (state & kSpriteStyle) DrawSprite(dc, picture, 1, 1, size);
    else if ((state & kBitmapStyle) || !PressedIn(state)) BitBlt(dc, 1, 1, size.cx, size.cy, picture, 0, 0, SRCCOPY);
    else BitBlt(dc, 3, 3, size.cx - 2, size.cy - 2, picture, 0, 0, SRCCOPY);  // moves 2 pixels right and down
  }
  if (oldPicture) SelectObject(picture, oldPicture);
  DeleteDC(picture);
  if (!(state & (kBitmapStyle | kSpriteStyle))) {
    RECT client;
    GetClientRect(hwnd, &client);
    DrawFrame(dc, client, state);
  }
}

// Every real change of the state word shows at once.
void SetState(HWND hwnd, WORD state) {
  if (State(hwnd) == state) return;
  SetWindowWord(hwnd, kStateOffset, state);
  HDC dc = GetDC(hwnd);
  Paint(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

void Change(HWND hwnd, WORD set, WORD clear) { SetState(hwnd, static_cast<WORD>((State(hwnd) | set) & ~clear)); }

void Click(HWND hwnd) {
  Change(hwnd, 0, kKeyPressed | kMousePressed | kOutside);
  Notify(hwnd, 0);
}

// A press that can no longer end in a click lets the mouse go as well.
void CancelPress(HWND hwnd, WORD alsoClear) {
  if (GetCapture() == hwnd) ReleaseCapture();
  Change(hwnd, 0, static_cast<WORD>(kKeyPressed | kMousePressed | kOutside | alsoClear));
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
  HBITMAP bitmap = LoadButtonBitmap(hwnd);
  SetWindowWord(hwnd, kBitmapOffset, bitmap);
  if (bitmap) {
    SIZE size = BitmapSize(bitmap);
    MoveWindow(hwnd, cs->x, cs->y, size.cx + 2, size.cy + 2, FALSE);
  }
  DWORD style = static_cast<DWORD>(cs->style);
  WORD state = 0;
  if (DefaultStyle(style)) state |= kDefault;
  else if ((style & 0xF000) == BBS_SPRITE) state |= kSpriteStyle;
  else if ((style & 0xF000) == BBS_BITMAP) state |= kBitmapStyle;
  if (style & WS_DISABLED) state |= kDisabled;
  SetState(hwnd, state);
  return 0;
}

}  // namespace

LRESULT CALLBACK BitButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WORD state = State(hwnd);
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SETFOCUS: Change(hwnd, kFocus, 0); return 0;
    case WM_KILLFOCUS:
      // A press the focus leaves cannot click any more; it lets the mouse go too.
      CancelPress(hwnd, kFocus);
      return 0;
    case WM_ENABLE:
      if (wParam) {
        Change(hwnd, 0, kDisabled);
      } else {
        // A disabled window hears no mouse: a press under way ends here.
        CancelPress(hwnd, 0);
        Change(hwnd, kDisabled, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 0;
    case WM_GETDLGCODE: return (state & kDefault) ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON : DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !(state & (kMousePressed | kKeyPressed))) Change(hwnd, kKeyPressed, 0);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (state & kKeyPressed)) Click(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (InsideShrunk(hwnd, lParam) && !(state & kKeyPressed)) {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        Change(hwnd, kMousePressed, 0);
        SetCapture(hwnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (state & kMousePressed) {
        if (InsideShrunk(hwnd, lParam)) Change(hwnd, 0, kOutside);
        else Change(hwnd, kOutside, 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state & kMousePressed) {
        ReleaseCapture();
        if (state & kOutside) Change(hwnd, 0, kMousePressed | kOutside);
        else Click(hwnd);
      }
      return 0;
    case BBM_GETSTATE: return (state & kKeyPressed) ? 1 : 0;
    case BBM_SETSTATE:
      if (wParam) Change(hwnd, kKeyPressed, 0);
      else Change(hwnd, 0, kKeyPressed);
      return 0;
    case BBM_SETSTYLE:
      if (wParam == 1) Change(hwnd, kDefault, 0);
      else Change(hwnd, 0, kDefault);
      return 0;
    case WM_NCDESTROY: {
      LRESULT result = DefWindowProc(hwnd, msg, wParam, lParam);
      if (HBITMAP bitmap = Bitmap(hwnd)) DeleteObject(bitmap);
      SetWindowWord(hwnd, kBitmapOffset, 0);
      return result;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
