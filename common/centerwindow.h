// Window centring: a window moved to the middle of the desktop, kept on it where it fits.
#pragma once

#include "platform/kernel/wintypes.h"

// Where a window of width x height lands on the desktop: the middle, never
// left of or above 0, moved back when its right or bottom edge would lie
// beyond the desktop's (signed 16-bit arithmetic, as the windows' positions are).
POINT CenteredPosition(const RECT& desktop, int width, int height);

// Moves the window, keeping its size and without repainting, to its centred
// position on the desktop window's rectangle.
void CenterWindow(HWND window);
