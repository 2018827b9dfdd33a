// Painting of windows: update regions, WM_PAINT, BeginPaint and EndPaint.
#include "platform/kernel/private/sessionstate.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

#include <algorithm>

namespace telva {

// Each window keeps one bounding update rectangle with a pending and an erase flag, not a list of
// damaged areas. InvalidateRect grows it and wakes the scheduler, and message retrieval calls
// WindowToPaint to find a visible window of the task that owes a WM_PAINT. That message keeps
// coming until BeginPaint, or a ValidateRect that covers the rectangle, clears the flag. The
// rectangle helpers below treat right and bottom as exclusive.
HWND WindowToPaint(Task* task, HWND filter) {
  for (auto& [h, w] : State().windows) {
    if (!w->updatePending || w->task != task->handle || !IsWindowVisible(h)) continue;
    if (filter && filter != h && !IsChild(filter, h)) continue;
    return h;
  }
  return 0;
}

}  // namespace telva

using namespace telva;

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT r = rect ? *rect : client;
  IntersectRect(&r, &r, &client);
  if (IsRectEmpty(&r)) return;
  // The union is a bounding box: 0..10 and 50..60 become 0..60, so the gap is repainted too.
  if (w->updatePending) UnionRect(&w->updateRect, &w->updateRect, &r);
  else w->updateRect = r;
  w->updatePending = true;
  // An erase once asked for survives later calls that pass FALSE.
  w->updateErase = w->updateErase || erase;
  WakeScheduler();
}

void ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->updatePending) return;
  // A part validated leaves the bounding rectangle; only the whole clears it.
  if (!rect || (rect->left <= w->updateRect.left && rect->top <= w->updateRect.top &&
                rect->right >= w->updateRect.right && rect->bottom >= w->updateRect.bottom)) {
    w->updatePending = false;
    w->updateErase = false;
  }
}

void UpdateWindow(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  // Sent straight to the window, past the queue; a hidden window keeps its update pending.
  if (w && w->updatePending && IsWindowVisible(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->updatePending) {
    if (rect) SetRectEmpty(rect);
    return FALSE;
  }
  if (rect) *rect = w->updateRect;
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !ps) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  ps->rcPaint = w->updatePending ? w->updateRect : client;
  bool erase = w->updateErase;
  // Cleared before WM_ERASEBKGND goes out, so an invalidation made by that handler stays pending
  // for another WM_PAINT.
  w->updatePending = false;
  w->updateErase = false;
  ps->hdc = GetDC(hwnd);
  // Stays TRUE only if an erase was due and the handler answered 0, leaving the background to the
  // painter.
  ps->fErase = erase && !SendMessage(hwnd, WM_ERASEBKGND, ps->hdc, 0);
  return ps->hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps) ReleaseDC(hwnd, ps->hdc);
}

// --- Rectangles ----------------------------------------------------------------

void SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (r) *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* r) { SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

void OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

void InflateRect(RECT* r, int dx, int dy) {
  if (!r) return;
  // Negative amounts shrink and may invert: 0..10 by -6 gives 6..4, which IsRectEmpty counts as
  // empty.
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  // Built in a local so that dst may be a or b, as in InvalidateRect. Rectangles that only touch,
  // 0..10 and 10..20, give 10..10, which is empty.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(dst);
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  // An empty rectangle must not stretch the result: all zeros joined with 50..60 stays 50..60, not
  // 0..60.
  if (IsRectEmpty(a)) return CopyRect(dst, b) && !IsRectEmpty(b);
  if (IsRectEmpty(b)) return CopyRect(dst, a);
  *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
              std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}
