// The desktop's rectangle: what windows are centred on until the display reports its screen.
#include "platform/desktop.h"

namespace {

constexpr RECT kDefaultDesktop{0, 0, 1024, 768};
RECT g_desktop = kDefaultDesktop;

}  // namespace

namespace telva {

RECT DesktopRectangle() { return g_desktop; }
void SetDesktopRectangle(const RECT& rect) { g_desktop = rect; }
void ResetDesktopRectangle() { g_desktop = kDefaultDesktop; }

}  // namespace telva
