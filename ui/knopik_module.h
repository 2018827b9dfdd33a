// The colour button library's module handle and its window procedure, for the module file.
#pragma once

#include "platform/user/user.h"

// Knopik's own module, which holds the focus pattern.
HINSTANCE KnopikInstance();
LRESULT CALLBACK ColorButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
