// The colour button knColorButtonClass: a face of a chosen colour, a one- or two-line caption, and notifications of every press, move, release and key.
#include "ui/colorbutton.h"

#include "ui/buttonstate.h"
#include "ui/knopik_module.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstring>

using namespace buttonstate;

namespace {

// Offsets into the extra bytes that knopik_module.cpp reserves for each window: two words come
// first, the state word among them, so the colour takes bytes 4 to 7 and the font address starts
// at 8. Moving one means adjusting cbWndExtra there as well.
constexpr int kColorOffset = 4;  // the face colour, 32 bits
constexpr int kFontOffset = 8;   // address of the caption font object
constexpr int kCaptionBytes = 256;  // the window text, at most 255 characters
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr DWORD kPaintOr = 0x00FA0089;  // destination OR pattern

COLORREF FaceColor(HWND hwnd) { return static_cast<COLORREF>(GetWindowLong(hwnd, kColorOffset)); }

// The caption font: the first word of the object the parent handed over.
HFONT CaptionFont(HWND hwnd) {
  auto* object = reinterpret_cast<const HFONT*>(GetWindowLongPtr(hwnd, kFontOffset));
  return object ? *object : 0;
}

// LineTo leaves its end point unpainted, so callers pass an end one pixel beyond the last pixel
// they want.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}
void Line(HDC dc, int x0, int y0, int x1, int y1, int x2, int y2) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
  LineTo(dc, x2, y2);
}

// Draws from the inside out: fill, outline, then the two-pixel edges that make the button look
// raised or sunk. Colour 0 stands for "none chosen", so pure black, which is also 0, shows as
// light grey.
void DrawFace(HDC dc, const RECT& r, bool pressed, COLORREF color, bool disabled) {
  int L = r.left, T = r.top, R = r.right, B = r.bottom;
  COLORREF face = (color == 0 || disabled) ? kLightGrey : color;
  HBRUSH brush = CreateSolidBrush(face);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  int oldRop = SetROP2(dc, R2_COPYPEN);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  int g = pressed ? 2 : 4;
  // FillRect leaves out the right and bottom edges. With L = 0 and R = 40, a raised face ends at
  // 37, leaving columns 37 and 38 for the shadow and 39 for the outline; a pressed face has no
  // shadow there and ends at 39.
  RECT fill{L + 2, T + 2, L + 2 + ((R - 1) - L - g), T + 2 + ((B - 1) - T - g)};
  FillRect(dc, &fill, brush);
  // The outline, corners left out; a disabled button draws it in the shadow colour.
  HGDIOBJ oldPen = SelectObject(dc, disabled ? shadow : GetStockObject(BLACK_PEN));
  // The four strokes each stop one pixel short of their end point, which is what leaves the corner
  // pixels unpainted.
  Line(dc, L + 1, T, R - 1, T);
  Line(dc, R - 1, T + 1, R - 1, B - 1);
  Line(dc, R - 2, B - 1, L, B - 1);
  Line(dc, L, B - 2, L, T);
  if (pressed) {
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
    PatBlt(dc, L + 1, T + 1, R - L - 2, B - T - 2, kPaintOr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    SelectObject(dc, shadow);
    Line(dc, L + 1, B - 2, L + 1, T + 1, R - 1, T + 1);
    Line(dc, L + 2, B - 2, L + 2, T + 2, R - 1, T + 2);
  } else {
    // Raised: white along the top and left, shadow along the bottom and right. Pressed, the shadow
    // moves to the top and left and no white is drawn.
    SelectObject(dc, GetStockObject(WHITE_PEN));
    Line(dc, L + 1, B - 3, L + 1, T + 1, R - 2, T + 1);
    Line(dc, L + 2, B - 4, L + 2, T + 2, R - 3, T + 2);
    SelectObject(dc, shadow);
    Line(dc, R - 2, T + 1, R - 2, B - 2, L, B - 2);
    Line(dc, L + 2, B - 3, R - 3, B - 3, R - 3, T + 1);
  }
  // The old pen and brush go back in first, because a GDI object must not be deleted while it is
  // selected into a device context.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetROP2(dc, oldRop);
  DeleteObject(shadow);
  DeleteObject(brush);
}

// The dotted focus frame: four 1-pixel edges through the focus pattern.
void DrawFocusFrame(HDC dc, const RECT& f) {
  // Without the bitmap or the brush the frame is left out and the rest of the button still shows.
  HBITMAP bits = LoadBitmap(KnopikInstance(), "BMP_FOCUSPAT");
  HBRUSH pattern = bits ? CreatePatternBrush(bits) : 0;
  if (!pattern) {
    if (bits) DeleteObject(bits);
    return;
  }
  // A monochrome pattern brush paints in the context's text and background colours, so both are
  // fixed here and put back afterwards.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(dc, pattern);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  PatBlt(dc, f.left, f.top, 1, f.bottom - f.top, PATCOPY);
  // The right and bottom edges lie on f.right and f.bottom themselves. The extra pixel of height
  // fills the corner that the bottom edge, ending at f.right - 1, does not reach.
  PatBlt(dc, f.right, f.top, 1, f.bottom - f.top + 1, PATCOPY);
  PatBlt(dc, f.left, f.top, f.right - f.left, 1, PATCOPY);
  PatBlt(dc, f.left, f.bottom, f.right - f.left, 1, PATCOPY);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  DeleteObject(pattern);
  DeleteObject(bits);
}

void DrawCaption(HWND hwnd, HDC dc, RECT r, bool pressed, WORD state) {
  // Pressed, the caption and its frame move 3 pixels right and down.
  if (pressed) OffsetRect(&r, 3, 3);
  char caption[kCaptionBytes];
  GetWindowText(hwnd, caption, sizeof caption);
  const char* feed = std::strchr(caption, '\n');
  // k is the length of the first line. It is 0 for an empty caption and also for one that starts
  // with the line feed, where just the second line has text.
  int k = feed ? static_cast<int>(feed - caption) : static_cast<int>(std::strlen(caption));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldText = SetTextColor(dc, GetSysColor((state & kDisabled) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HFONT font = CaptionFont(hwnd);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  int height = tm.tmHeight;
  int mid = (r.top + r.bottom) / 2;
  int w = 0, h = 0;
  if (k > 0) {
    w = LOWORD(GetTextExtent(dc, caption, k));
    // The first line ends at the middle and the second begins there. With a height of 16 in a
    // 40-pixel button, the first box is 5 to 20 and the second 20 to 36; an only line moves down
    // by 15 / 2 = 7, to 12 to 27.
    RECT line{r.left, mid - (height - 1), r.right, mid};
    if (!feed) OffsetRect(&line, 0, (line.bottom - line.top) / 2);  // the only line is centred
    DrawText(dc, caption, k, &line, DT_CENTER | DT_SINGLELINE);
    h = height - 1;
  }
  if (feed) {
    const char* second = feed + 1;
    int n = static_cast<int>(std::strlen(second));
    w = std::max(w, static_cast<int>(LOWORD(GetTextExtent(dc, second, n))));
    RECT line{r.left, mid, r.right, mid + height};
    DrawText(dc, second, n, &line, DT_CENTER | DT_SINGLELINE);
    h += height;
  }
  if (state & kFocus) {
    RECT f = r;
    // The frame stands one pixel outside the text. In a 100-pixel button with text 40 wide, dx is
    // 30 - 1 = 29, so the frame runs from 29 to 71. Without a first line it is 2 pixels wider on
    // both sides and is moved down to where the second line stands.
    int dx = ((r.right - r.left) - w) / 2 - 1 - (k > 0 ? 0 : 2);
    int dy = ((r.bottom - r.top) - h) / 2 - 1;
    InflateRect(&f, -dx, -dy);
    if (k == 0) OffsetRect(&f, 0, (f.bottom - f.top) / 2);
    else f.top += 2;
    DrawFocusFrame(dc, f);
  }
  if (oldFont) SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
}

void Paint(HWND hwnd, HDC dc) {
  WORD state = State(hwnd);
  bool disabled = state & kDisabled;
  // A disabled button is drawn raised whatever press bits are set.
  bool pressed = !disabled && PressedIn(state);
  RECT r;
  GetClientRect(hwnd, &r);
  DrawFace(dc, r, pressed, FaceColor(hwnd), disabled);
  DrawCaption(hwnd, dc, r, pressed, state);
}

void Repaint(HWND hwnd) {
  // Draws straight away instead of invalidating, so a change is visible before the next WM_PAINT.
  HDC dc = GetDC(hwnd);
  Paint(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

// Every real change of the state word shows at once.
void Change(HWND hwnd, WORD set, WORD clear) {
  WORD old = State(hwnd);
  // Clearing is applied last, so a bit named in both set and clear ends up cleared.
  WORD state = static_cast<WORD>((old | set) & ~clear);
  if (state == old) return;
  SetWindowWord(hwnd, kStateOffset, state);
  Repaint(hwnd);
}

void Click(HWND hwnd) {
  // The press ends before the parent is told, so the click handler finds the button up. That
  // handler may destroy the window, so nothing here touches it after Notify.
  Change(hwnd, 0, kKeyPressed | kMousePressed | kOutside);
  Notify(hwnd, CLBN_CLICKED);
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* cs) {
  DWORD style = static_cast<DWORD>(cs->style);
  WORD state = 0;
  if (DefaultStyle(style)) state |= kDefault;
  if (style & WS_DISABLED) state |= kDisabled;
  // The words are written directly, not through Change, which would paint a window still being
  // created.
  SetWindowWord(hwnd, kStateOffset, state);
  SetWindowLong(hwnd, kColorOffset, 0);
  SetWindowLongPtr(hwnd, kFontOffset, 0);
  return 0;
}

}  // namespace

LRESULT CALLBACK ColorButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is the state as the message arrived. Change reads the word again, so bits altered by
  // nested messages, such as those SetFocus causes, are not lost.
  WORD state = State(hwnd);
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SETFOCUS: Change(hwnd, kFocus, 0); return 0;
    // Only the focus goes: a mouse press goes on, its capture with it.
    case WM_KILLFOCUS: Change(hwnd, 0, kFocus); return 0;
    case WM_ENABLE:
      if (wParam) {
        Change(hwnd, 0, kDisabled);
      } else {
        // A disabled window hears no mouse: a press under way ends here.
        if (GetCapture() == hwnd) ReleaseCapture();
        Change(hwnd, kDisabled, kKeyPressed | kMousePressed | kOutside);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Nothing is erased, since Paint fills the face itself; the four corner pixels keep what was
    // there.
    case WM_ERASEBKGND: return 0;
    case WM_GETDLGCODE: return (state & kDefault) ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON : DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_KEYDOWN:
      // Key and mouse presses exclude each other: Space is ignored during a mouse press, and the
      // mouse during a Space press. CLBN_KEY still goes out for any key.
      if (wParam == VK_SPACE && !(state & kMousePressed)) Change(hwnd, kKeyPressed, 0);
      Notify(hwnd, CLBN_KEY);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (state & kKeyPressed)) Click(hwnd);
      if (IsWindow(hwnd)) Notify(hwnd, CLBN_KEY);
      return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as a double click;
    // handling it as a press makes both count.
    case WM_LBUTTONDBLCLK:
      if (InsideShrunk(hwnd, lParam) && !(state & kKeyPressed)) {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        Change(hwnd, kMousePressed, 0);
        // With the capture, the release reaches the button even when the pointer has left it.
        SetCapture(hwnd);
        Notify(hwnd, CLBN_BUTTONDOWN);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (state & kMousePressed) {
        if (InsideShrunk(hwnd, lParam)) Change(hwnd, 0, kOutside);
        else Change(hwnd, kOutside, 0);
      }
      Notify(hwnd, CLBN_MOUSEMOVE);
      return 0;
    case WM_LBUTTONUP:
      if (state & kMousePressed) {
        ReleaseCapture();
        // A release outside cancels the press without CLBN_CLICKED; CLBN_BUTTONUP follows in
        // either case.
        if (state & kOutside) Change(hwnd, 0, kMousePressed | kOutside);
        else Click(hwnd);
      }
      if (IsWindow(hwnd)) Notify(hwnd, CLBN_BUTTONUP);
      return 0;
    case CLBM_GETSTATE: return (state & kKeyPressed) ? 1 : 0;
    case CLBM_SETSTATE:
      if (wParam) Change(hwnd, kKeyPressed, 0);
      else Change(hwnd, 0, kKeyPressed);
      return 0;
    case CLBM_SETSTYLE:
      if (wParam == 1) Change(hwnd, kDefault, 0);
      else Change(hwnd, 0, kDefault);
      return 0;
    case CLBM_SETCOLOR:
      // The colour is not part of the state word, so Change would not notice it and the repaint is
      // asked for here.
      SetWindowLong(hwnd, kColorOffset, static_cast<LONG>(lParam));
      Repaint(hwnd);
      return 0;
    case CLBM_SETFONT:
      // The address is read again at each painting, so the font object must outlive the button or
      // be replaced by null first.
      SetWindowLongPtr(hwnd, kFontOffset, lParam);
      Repaint(hwnd);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
