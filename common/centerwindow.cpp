// Window centring: a window moved to the middle of the desktop, kept on it where it fits.
#include "common/centerwindow.h"

#include "platform/user/user.h"

#include <algorithm>
#include <cstdint>

// Works out the centred corner from the desktop's edges and the window's size, then moves the
// window there. The clamp to 0 runs before the right and bottom checks, so an oversized window
// ends up negative: width 1100 on 1024 gives -38, then 0, then -76.
POINT CenteredPosition(const RECT& d, int width, int height) {
  auto w = static_cast<std::int16_t>(width);
  auto h = static_cast<std::int16_t>(height);
  auto x = std::max<std::int16_t>(0, static_cast<std::int16_t>(static_cast<std::int16_t>(d.left + d.right - w) / 2));
  auto y = std::max<std::int16_t>(0, static_cast<std::int16_t>(static_cast<std::int16_t>(d.top + d.bottom - h) / 2));
  if (x + w > d.right) x = static_cast<std::int16_t>(d.right - w);
  if (y + h > d.bottom) y = static_cast<std::int16_t>(d.bottom - h);
  return POINT{x, y};
}

void CenterWindow(HWND window) {
  RECT r, desktop;
  // If either rectangle cannot be read, the window stays where it is.
  if (!GetWindowRect(window, &r) || !GetWindowRect(GetDesktopWindow(), &desktop)) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  POINT p = CenteredPosition(desktop, w, h);
  MoveWindow(window, p.x, p.y, w, h, FALSE);
}
