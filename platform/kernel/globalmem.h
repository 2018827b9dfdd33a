// Global memory: movable blocks by 16-bit handle, locked for a pointer, as the multimedia buffers use them.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A block of size bytes (always zeroed), or 0 when it cannot be had: a size
// of 0, more than 16 MB, or more than the memory limit leaves.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The block's address (the same for its whole life), or null for an unknown handle.
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
// 0 when freed, else the handle.
HGLOBAL GlobalFree(HGLOBAL mem);
// The block's size, 0 for an unknown handle.
DWORD GlobalSize(HGLOBAL mem);
// The handle of the block that starts at address, 0 when none does.
HGLOBAL GlobalHandle(const void* address);

namespace telva {

// The global memory the suite may hold at once, in bytes (0: no limit): a
// machine short of memory, so that failed allocations can be seen.
void SetGlobalMemoryLimit(std::size_t bytes);
std::size_t GlobalMemoryInUse();

}  // namespace telva
