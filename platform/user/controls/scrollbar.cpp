// Scroll bars: the scroll bar class, the bars windows draw themselves, their look and how a press on them scrolls.
#include "platform/user/controls/private/controlwidgets.h"
#include "platform/user/controls/private/scrollbars.h"

#include "platform/user/dialog.h"

#include <algorithm>
#include <map>

namespace telva {
namespace {

// Keeps a range and position for each window and bar, lays a bar out from them, paints it, and
// turns mouse and key input into scroll messages. Painting, hit testing and dragging all work from
// the geometry that LayoutScrollBar computes afresh. A press runs from BeginScrollPress through
// moves and timer repeats to EndScrollPress, with its state in the caller's ScrollPress. Input
// does not move the thumb by itself: the target gets WM_HSCROLL or WM_VSCROLL and answers with
// SetScrollPos. DropScrolls has to run when a window goes, or its entries stay in the map.
std::map<std::pair<HWND, int>, ScrollInfo>& Scrolls() {
  static std::map<std::pair<HWND, int>, ScrollInfo> scrolls;
  return scrolls;
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// A small solid triangle pointing up, down, left or right, centred in r.
void Arrow(HDC dc, const RECT& r, bool vertical, bool forward, COLORREF c) {
  // Four strips, 1, 3, 5 and 7 pixels wide, make the triangle. With forward set, the tip lies 2
  // pixels past the centre and the widest strip 1 pixel before it.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    int half = i;
    int along = (forward ? 1 : -1) * (2 - i);  // the tip points the way it scrolls
    RECT line = vertical ? RECT{cx - half, cy + along, cx + half + 1, cy + along + 1}
                         : RECT{cx + along, cy - half, cx + along + 1, cy + half + 1};
    Fill(dc, line, c);
  }
}

void Send(HWND target, HWND control, int bar, int code, int pos) {
  UINT msg = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  if (control) {
    // A control's orientation decides the message.
    msg = (GetWindowLong(control, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  }
  SendMessage(target, msg, static_cast<WPARAM>(code), MAKELPARAM(static_cast<WORD>(pos), control));
}

// Thumb and None have no code of their own; the callers pass only line and page parts.
int CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

}  // namespace

// A missing entry is made on the spot, so even a query leaves one behind with the range 0 to 100.
// The reference holds until DropScrolls erases the entry, as a std::map does not move its nodes.
ScrollInfo& ScrollOf(HWND hwnd, int bar) { return Scrolls()[{hwnd, bar}]; }

void DropScrolls(HWND hwnd) {
  for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) Scrolls().erase({hwnd, bar});
}

ScrollGeometry LayoutScrollBar(const RECT& bar, bool vertical, const ScrollInfo& info) {
  ScrollGeometry g;
  g.bar = bar;
  g.vertical = vertical;
  int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  // A bar too short for two full arrows shares its length between them: 20 pixels give two buttons
  // of 10 and no track.
  int button = std::min(kScrollBarThickness, length / 2);
  if (vertical) {
    g.up = RECT{bar.left, bar.top, bar.right, bar.top + button};
    g.down = RECT{bar.left, bar.bottom - button, bar.right, bar.bottom};
    g.track = RECT{bar.left, bar.top + button, bar.right, bar.bottom - button};
  } else {
    g.up = RECT{bar.left, bar.top, bar.left + button, bar.bottom};
    g.down = RECT{bar.right - button, bar.top, bar.right, bar.bottom};
    g.track = RECT{bar.left + button, bar.top, bar.right - button, bar.bottom};
  }
  int trackLength = std::max(0, length - 2 * button);
  int span = info.max - info.min;
  // The empty rectangle tells PaintScrollBar and HitScrollBar that there is no thumb. Leaving here
  // also keeps a span of zero out of the divisions below.
  if (span <= 0 || trackLength < 8) {
    SetRectEmpty(&g.thumb);
    return g;
  }
  // On a bar of 200 pixels the track is 170. With the range 0 to 100, a page of 25 gives 170 * 25
  // / 125 = 34 pixels, and a page of 0 gives the fixed 15.
  int thumb = info.page > 0 ? trackLength * info.page / (span + info.page) : kScrollBarThickness;
  // The lower bound shrinks with the track because std::clamp needs its bounds in order; a track
  // of 10 pixels is filled by its thumb.
  thumb = std::clamp(thumb, std::min(kScrollBarThickness, trackLength), trackLength);
  // Only the room beside the thumb is shared out over the range, so the last position puts the
  // thumb flush with the far end. Track 170, thumb 15, position 50 of 0 to 100: 155 * 50 / 100 =
  // 77.
  int offset = (trackLength - thumb) * (std::clamp(info.pos, info.min, info.max) - info.min) / span;
  if (vertical) g.thumb = RECT{bar.left, g.track.top + offset, bar.right, g.track.top + offset + thumb};
  else g.thumb = RECT{g.track.left + offset, bar.top, g.track.left + offset + thumb, bar.bottom};
  return g;
}

void PaintScrollBar(HDC dc, const ScrollGeometry& g, const ScrollInfo& info, bool enabled, ScrollPart pressed) {
  Fill(dc, g.bar, RGB(240, 240, 240));
  bool active = enabled && info.max > info.min;
  COLORREF arrow = active ? RGB(96, 96, 96) : RGB(190, 190, 190);
  if (pressed == ScrollPart::LineUp) Fill(dc, g.up, RGB(218, 218, 218));
  if (pressed == ScrollPart::LineDown) Fill(dc, g.down, RGB(218, 218, 218));
  Arrow(dc, g.up, g.vertical, false, arrow);
  Arrow(dc, g.down, g.vertical, true, arrow);
  if (active && !IsRectEmpty(&g.thumb)) {
    RECT t = g.thumb;
    if (g.vertical) InflateRect(&t, -3, -1);
    else InflateRect(&t, -1, -3);
    COLORREF face = pressed == ScrollPart::Thumb ? RGB(150, 150, 150) : RGB(193, 193, 193);
    Fill(dc, t, face);
  }
}

ScrollPart HitScrollBar(const ScrollGeometry& g, POINT p) {
  if (!PtInRect(&g.bar, p)) return ScrollPart::None;
  if (PtInRect(&g.up, p)) return ScrollPart::LineUp;
  if (PtInRect(&g.down, p)) return ScrollPart::LineDown;
  // Without a thumb the track has no before and after, so a press on it does nothing.
  if (IsRectEmpty(&g.thumb)) return ScrollPart::None;
  if (PtInRect(&g.thumb, p)) return ScrollPart::Thumb;
  bool before = g.vertical ? p.y < g.thumb.top : p.x < g.thumb.left;
  return before ? ScrollPart::PageUp : ScrollPart::PageDown;
}

int ThumbPositionAt(const ScrollGeometry& g, const ScrollInfo& info, int edge) {
  int trackStart = g.vertical ? g.track.top : g.track.left;
  int trackLength = g.vertical ? g.track.bottom - g.track.top : g.track.right - g.track.left;
  int thumb = g.vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
  int room = trackLength - thumb;
  if (room <= 0) return info.min;
  int offset = std::clamp(edge - trackStart, 0, room);
  // Adding half the room rounds to the nearest position, which makes up for the fraction
  // LayoutScrollBar cuts off: offset 77 in a room of 155 over 0 to 100 gives 7777 / 155 = 50,
  // where plain division would give 49.
  return info.min + (offset * (info.max - info.min) + room / 2) / room;
}

void BeginScrollPress(HWND window, HWND target, HWND control, ScrollPress& press, const ScrollGeometry& g,
                      const ScrollInfo& info, int bar, POINT p) {
  ScrollPart part = HitScrollBar(g, p);
  if (part == ScrollPart::None || info.max <= info.min) return;
  press.active = true;
  press.bar = bar;
  press.part = part;
  press.inside = true;
  // Starting from the current position, a thumb released without a move reports that same
  // position.
  press.trackPos = info.pos;
  // The capture brings the moves and the release here even when the pointer leaves the window.
  SetCapture(window);
  if (part == ScrollPart::Thumb) {
    press.grab = g.vertical ? p.y - g.thumb.top : p.x - g.thumb.left;
    return;
  }
  // The first step goes out at once; the timer then waits the longer first delay before it
  // repeats.
  Send(target, control, bar, CodeOf(part), info.pos);
  SetTimer(window, kScrollRepeatTimer, kScrollFirstRepeatMs, nullptr);
}

void MoveScrollPress(HWND, HWND target, HWND control, ScrollPress& press, const ScrollGeometry& g,
                     const ScrollInfo& info, POINT p) {
  if (!press.active) return;
  if (press.part == ScrollPart::Thumb) {
    // Subtracting grab keeps the thumb from jumping its leading edge to the pointer.
    int pos = ThumbPositionAt(g, info, (g.vertical ? p.y : p.x) - press.grab);
    if (pos != press.trackPos) {
      press.trackPos = pos;
      Send(target, control, press.bar, SB_THUMBTRACK, pos);
    }
    return;
  }
  // A held page part counts as inside anywhere on the track, because the thumb shifts as pages
  // scroll and may come to lie under the pointer. Leaving the part only pauses the repeats, as the
  // timer runs on.
  press.inside = HitScrollBar(g, p) == press.part ||
                 ((press.part == ScrollPart::PageUp || press.part == ScrollPart::PageDown) && PtInRect(&g.track, p));
}

void RepeatScrollPress(HWND target, HWND control, ScrollPress& press, const ScrollInfo& info) {
  if (!press.active || press.part == ScrollPart::Thumb || !press.inside) return;
  Send(target, control, press.bar, CodeOf(press.part), info.pos);
}

void EndScrollPress(HWND window, HWND target, HWND control, ScrollPress& press, const ScrollInfo&) {
  if (!press.active) return;
  // Cleared before the sends, so that a handler that leads back here finds no press to end a
  // second time.
  press.active = false;
  KillTimer(window, kScrollRepeatTimer);
  if (GetCapture() == window) ReleaseCapture();
  // The final position goes out before SB_ENDSCROLL, and part is reset only after this test has
  // used it.
  if (press.part == ScrollPart::Thumb) Send(target, control, press.bar, SB_THUMBPOSITION, press.trackPos);
  Send(target, control, press.bar, SB_ENDSCROLL, 0);
  press.part = ScrollPart::None;
}

namespace {

// --- The scroll bar class ---------------------------------------------------------

struct ScrollBarControl {
  ScrollPress press;
};

ControlTable<ScrollBarControl> g_bars;

ScrollGeometry Geometry(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  bool vertical = GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT;
  return LayoutScrollBar(r, vertical, ScrollOf(hwnd, SB_CTL));
}

// With the mouse captured, coordinates can be negative, so the words are sign-extended: 0xFFFB
// becomes -5.
POINT PointOf(LPARAM l) { return POINT{static_cast<INT16>(LOWORD(l)), static_cast<INT16>(HIWORD(l))}; }

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollBarControl* s = g_bars.Find(hwnd);
  HWND parent = GetParent(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      g_bars.Make(hwnd);
      // The range 0 to 0, in place of the default 0 to 100, leaves a new control without a thumb
      // and deaf to presses until SetScrollRange gives it one.
      ScrollOf(hwnd, SB_CTL) = ScrollInfo{0, 0, 0, true, 0};
      return TRUE;
    case WM_NCDESTROY:
      g_bars.Drop(hwnd);
      DropScrolls(hwnd);
      return 0;
    // Keeps IsDialogMessage from using the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintScrollBar(dc, Geometry(hwnd), ScrollOf(hwnd, SB_CTL), IsWindowEnabled(hwnd),
                     s && s->press.active && s->press.inside ? s->press.part : ScrollPart::None);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS turns the second of two quick presses into this message; it counts as a press, or
    // fast clicking would lose steps.
    case WM_LBUTTONDBLCLK:
      if (!s) return 0;
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      BeginScrollPress(hwnd, parent, hwnd, s->press, Geometry(hwnd), ScrollOf(hwnd, SB_CTL), SB_CTL, PointOf(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->press.active) {
        MoveScrollPress(hwnd, parent, hwnd, s->press, Geometry(hwnd), ScrollOf(hwnd, SB_CTL), PointOf(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s && s->press.active) {
        EndScrollPress(hwnd, parent, hwnd, s->press, ScrollOf(hwnd, SB_CTL));
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kScrollRepeatTimer && s) {
        // Replaces the longer first interval. It is set before the scroll message goes out, so
        // that if the handler ends the press, KillTimer has the last word.
        SetTimer(hwnd, kScrollRepeatTimer, kScrollRepeatMs, nullptr);
        RepeatScrollPress(parent, hwnd, s->press, ScrollOf(hwnd, SB_CTL));
        return 0;
      }
      break;
    case WM_KEYDOWN: {
      bool vertical = GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT;
      // -1 means no code, so a code of 0 still counts. The arrow keys work only along the bar.
      int code = -1;
      switch (wParam) {
        case VK_UP: code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vertical ? -1 : SB_LINEUP; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
      }
      if (code >= 0) {
        Send(parent, hwnd, SB_CTL, code, ScrollOf(hwnd, SB_CTL).pos);
        Send(parent, hwnd, SB_CTL, SB_ENDSCROLL, 0);
      }
      return 0;
    }
    case WM_KILLFOCUS:
      // Losing the focus ends a press just as a release does, with the last tracked position for a
      // thumb.
      if (s && s->press.active) EndScrollPress(hwnd, parent, hwnd, s->press, ScrollOf(hwnd, SB_CTL));
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterScrollBarClass() {
  WNDCLASS wc;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ScrollBarProc;
  wc.lpszClassName = WC_SCROLLBAR;
  RegisterClass(&wc);
}

}  // namespace telva

using namespace telva;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (!IsWindow(hwnd) || bar < SB_HORZ || bar > SB_CTL) return 0;
  ScrollInfo& s = ScrollOf(hwnd, bar);
  int old = s.pos;
  // A position outside the range is pulled to its nearer end, and only a real change redraws.
  s.pos = std::clamp(pos, std::min(s.min, s.max), std::max(s.min, s.max));
  if (redraw && s.pos != old) InvalidateRect(hwnd, nullptr, FALSE);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (!IsWindow(hwnd) || bar < SB_HORZ || bar > SB_CTL) return 0;
  return ScrollOf(hwnd, bar).pos;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  if (!IsWindow(hwnd) || bar < SB_HORZ || bar > SB_CTL) return;
  ScrollInfo& s = ScrollOf(hwnd, bar);
  s.min = min;
  // A range given upside down collapses: 10 to 5 becomes 10 to 10, which shows no thumb.
  s.max = std::max(min, max);
  s.pos = std::clamp(s.pos, s.min, s.max);
  if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  int lo = 0, hi = 0;
  if (IsWindow(hwnd) && bar >= SB_HORZ && bar <= SB_CTL) {
    lo = ScrollOf(hwnd, bar).min;
    hi = ScrollOf(hwnd, bar).max;
  }
  if (min) *min = lo;
  if (max) *max = hi;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!IsWindow(hwnd)) return;
  if (bar == SB_BOTH) {
    ScrollOf(hwnd, SB_HORZ).shown = show;
    ScrollOf(hwnd, SB_VERT).shown = show;
  } else if (bar >= SB_HORZ && bar <= SB_CTL) {
    ScrollOf(hwnd, bar).shown = show;
  }
  // SB_CTL stands for a control that is a window itself, so it is shown or hidden as one; for a
  // window's own bars only the flag changes.
  if (bar == SB_CTL) ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
  InvalidateRect(hwnd, nullptr, FALSE);
}
