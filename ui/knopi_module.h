// The bitmap button library's module handle and its window procedure, for the module file.
#pragma once

#include "platform/user/user.h"

// Knopi's own module, whose bitmaps come first.
HINSTANCE KnopiInstance();
LRESULT CALLBACK BitButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
