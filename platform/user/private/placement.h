// Where a window may be: sizes a screen can show, positions the messages can carry (platform-internal).
#pragma once

#include "platform/kernel/wintypes.h"

namespace telva {

// No screen shows more than this across or down; a larger window would only
// cost its backing image (4 bytes a pixel).
constexpr int kMaxWindowExtent = 8192;
// Positions travel in WM_MOVE, and saved placements hold every edge, as signed 16-bit numbers.
constexpr int kMinWindowPosition = -32768;
constexpr int kMaxWindowPosition = 32767;

// A window's rectangle from a position and a size: a negative size is empty,
// a size past kMaxWindowExtent is cut to it, the position kept so that every
// edge is in range.
RECT SaneWindowRect(long long x, long long y, long long width, long long height);
// The same for a rectangle given by its corners; an inverted one is turned round.
RECT SaneWindowRect(const RECT& r);
// A show command a window knows: an unknown one shows the window normally.
int SaneShowCommand(long long cmdShow);

}  // namespace telva
