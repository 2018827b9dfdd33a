// The drag-and-drop library's module handle and the life of its drag state, for the module file.
#pragma once

#include "platform/kernel/wintypes.h"

// Haulix's own module, which holds the drag cursors.
HINSTANCE HaulixInstance();
// The drag state lives from the library's load to its unload.
void HaulixOpen();
void HaulixClose();
