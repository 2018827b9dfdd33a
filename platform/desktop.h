// The desktop's rectangle: what windows are centred on until the display reports its screen.
#pragma once

#include "platform/wintypes.h"

namespace telva {

// 1024 x 768 at 0,0 unless set.
RECT DesktopRectangle();
void SetDesktopRectangle(const RECT& rect);
void ResetDesktopRectangle();

}  // namespace telva
