// The system's version as programs ask for it: Windows 3.10 on DOS 5.0.
#pragma once

#include "platform/kernel/wintypes.h"

// Low word: the Windows major version in the low byte, the minor version in
// the high byte; high word: the DOS major version in the high byte, the
// minor in the low byte.
DWORD GetVersion();
