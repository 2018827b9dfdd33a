// Cursors: the system's cursors and a module's cursor resources (PNG), and the one cursor shown.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"

// System cursors, for LoadCursor with no instance.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)

// A cursor resource (type RT_CURSOR) from the bytes of a PNG picture; its
// hot spot is the PNG text "HotSpot" ("x,y"), else the top-left pixel.
inline TResource CursorResource(LPCSTR name, const void* image, std::size_t size) {
  return TResource{RT_CURSOR, name, image, size};
}

// A module's cursor, or a system cursor for instance 0; 0 when there is none.
// Every load of a module's cursor gives a handle of its own, for DestroyCursor.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// System cursors stay; FALSE for them and for unknown handles.
BOOL DestroyCursor(HCURSOR cursor);
// Shows the cursor (0: none) and answers the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace telva {

// The cursor's hot spot; false for an unknown handle.
bool CursorHotSpot(HCURSOR cursor, POINT* hotSpot);

}  // namespace telva
