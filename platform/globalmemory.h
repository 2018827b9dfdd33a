// Global memory: movable blocks named by 16-bit handles, locked for use (clipboard data, shared blocks).
#pragma once

#include "platform/wintypes.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A new block of `bytes` bytes, always zeroed; 0 when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// The block's memory, or null for an unknown, freed or empty block; every
// lock needs its unlock.
void* GlobalLock(HGLOBAL block);
// TRUE while the block is still locked after this unlock.
BOOL GlobalUnlock(HGLOBAL block);
// 0 on success, else the handle. A locked block goes when its last lock ends,
// so memory that is in use is never taken away.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes, 0 for an unknown or freed one.
DWORD GlobalSize(HGLOBAL block);
