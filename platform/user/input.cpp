// Mouse capture, coordinates, windows under a point, z-order and window placement.
#include "platform/display/private/display.h"

#include "platform/gdi/gdi.h"
#include "platform/user/private/placement.h"
#include "platform/user/user.h"

#include <algorithm>

namespace telva {
namespace {

// Keeps the shared capture window and cursor position, and answers questions about windows and
// points from the window objects' rectangles and lists. Hit tests walk State().topLevel and the
// children lists from the front, so the front of a list is the top of the z-order;
// BringWindowToTop reorders those same lists. SetWindowPos and SetWindowPlacement work out a
// rectangle, then leave moving and showing to MoveWindow and ShowWindow.
HWND g_capture = 0;
POINT g_cursor;

// The screen position of a window's client origin.
POINT Origin(Window* w) {
  RECT r;
  GetWindowRect(w->handle, &r);
  return POINT{r.left, r.top};
}

// Goes down the child tree to the innermost visible window holding the screen point. The first
// match in a list wins, and its later siblings are not tried.
HWND Deepest(HWND hwnd, POINT screen) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  for (HWND c : w->children) {
    Window* cw = FindWindowObject(c);
    if (!cw || !cw->visible) continue;
    RECT r;
    GetWindowRect(c, &r);
    if (PtInRect(&r, screen)) return Deepest(c, screen);
  }
  return hwnd;
}

}  // namespace

void SetCursorPosition(POINT screen) { g_cursor = screen; }

}  // namespace telva

using namespace telva;

HWND SetCapture(HWND hwnd) {
  HWND old = g_capture;
  // A handle that is no window clears the capture instead of being stored.
  g_capture = IsWindow(hwnd) ? hwnd : 0;
  return old;
}

void ReleaseCapture() { g_capture = 0; }

HWND GetCapture() {
  // The capturing window may have been destroyed since, so a dead handle is dropped when somebody
  // asks.
  if (g_capture && !IsWindow(g_capture)) g_capture = 0;
  return g_capture;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = g_cursor;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !p) return FALSE;
  POINT o = Origin(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !p) return FALSE;
  POINT o = Origin(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

HWND WindowFromPoint(POINT screen) {
  // Asking also moves the stored cursor, so GetCursorPos afterwards reports this point.
  g_cursor = screen;
  for (HWND top : State().topLevel) {
    Window* w = FindWindowObject(top);
    if (!w || !w->visible) continue;
    if (PtInRect(&w->rect, screen)) return Deepest(top, screen);
  }
  return 0;
}

HWND ChildWindowFromPoint(HWND parent, POINT client) {
  Window* w = FindWindowObject(parent);
  if (!w) return 0;
  RECT pr;
  GetClientRect(parent, &pr);
  if (!PtInRect(&pr, client)) return 0;
  for (HWND c : w->children) {
    Window* cw = FindWindowObject(c);
    if (cw && PtInRect(&cw->rect, client)) return c;
  }
  return parent;
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  auto& list = w->parent ? FindWindowObject(w->parent)->children : State().topLevel;
  auto it = std::find(list.begin(), list.end(), hwnd);
  // Moves one entry to the front and keeps the others in order: [A, B, C] with C becomes [C, A,
  // B].
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
  DisplayZOrder(w);
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    else if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    BringWindowToTop(hwnd);
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    RECT r = w->rect;
    // Whatever is not to change comes from the present rectangle: with SWP_NOMOVE, a window
    // spanning 10..110 and given cx 50 becomes 10..60.
    int width = (flags & SWP_NOSIZE) ? r.right - r.left : cx;
    int height = (flags & SWP_NOSIZE) ? r.bottom - r.top : cy;
    int left = (flags & SWP_NOMOVE) ? r.left : x;
    int top = (flags & SWP_NOMOVE) ? r.top : y;
    MoveWindow(hwnd, left, top, width, height, TRUE);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

namespace {

// Where each window last was while it was normal, minimised and maximised.
struct Placement {
  RECT normal;
  POINT min{-1, -1};
  POINT max{-1, -1};
};
std::map<HWND, Placement>& Placements() {
  static std::map<HWND, Placement> p;
  return p;
}

}  // namespace

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !wp) return FALSE;
  Placement& p = Placements()[hwnd];
  bool normal = !IsIconic(hwnd) && !IsZoomed(hwnd);
  // The normal rectangle is refreshed only while the window is normal, so a minimised or maximised
  // one still reports its earlier place. An empty record takes the present rectangle.
  if (normal || IsRectEmpty(&p.normal)) p.normal = w->rect;
  wp->length = 22;
  wp->flags = 0;
  wp->showCmd = !w->visible ? SW_HIDE : IsIconic(hwnd) ? SW_SHOWMINIMIZED
                                       : IsZoomed(hwnd) ? SW_SHOWMAXIMIZED
                                                        : SW_SHOWNORMAL;
  wp->ptMinPosition = p.min;
  wp->ptMaxPosition = p.max;
  wp->rcNormalPosition = p.normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !wp) return FALSE;
  Placement& p = Placements()[hwnd];
  // The rectangle SaneWindowRect returns, not the caller's, is both remembered and applied.
  RECT r = SaneWindowRect(wp->rcNormalPosition);
  p.normal = r;
  p.min = wp->ptMinPosition;
  p.max = wp->ptMaxPosition;
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  ShowWindow(hwnd, SaneShowCommand(wp->showCmd));
  return TRUE;
}
