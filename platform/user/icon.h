// Icons: the system's icons and a module's icon resources (PNG or SVG), drawn through a device context.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"

// System icons, for LoadIcon with no instance.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// An icon resource (type RT_ICON) from the bytes of a PNG or SVG picture.
inline TResource IconResource(LPCSTR name, const void* image, std::size_t size) {
  return TResource{RT_ICON, name, image, size};
}

// A module's icon, or a system icon for instance 0; 0 when there is none.
// Every load gives a handle of its own, for DestroyIcon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// System icons stay; FALSE for them and for unknown handles.
BOOL DestroyIcon(HICON icon);
// Draws the icon with its top-left corner at x, y, its transparent parts
// leaving what was there.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

namespace telva {

// The icon's width and height in pixels (32 for system icons), 0 when unknown.
int IconSize(HICON icon);

}  // namespace telva
