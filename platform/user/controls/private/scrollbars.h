// Scroll bars inside the platform: their state per window, their look, and a press on them (platform-internal).
#pragma once

#include "platform/user/controls/controls.h"

namespace telva {

constexpr int kScrollBarThickness = 15;  // pixels across a bar
constexpr UINT kScrollRepeatTimer = 0xFE01;
constexpr UINT kScrollFirstRepeatMs = 400;
constexpr UINT kScrollRepeatMs = 60;

struct ScrollInfo {
  int min = 0;
  int max = 100;
  int pos = 0;
  bool shown = true;
  // How much of the range one view holds: only the thumb's length depends on it.
  int page = 0;
};

// The bar's state; made with the defaults on first use.
ScrollInfo& ScrollOf(HWND hwnd, int bar);
void DropScrolls(HWND hwnd);

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollGeometry {
  RECT bar, up, down, track, thumb;
  bool vertical = true;
};

ScrollGeometry LayoutScrollBar(const RECT& bar, bool vertical, const ScrollInfo& info);
void PaintScrollBar(HDC dc, const ScrollGeometry& g, const ScrollInfo& info, bool enabled, ScrollPart pressed);
ScrollPart HitScrollBar(const ScrollGeometry& g, POINT p);
// The position the thumb stands for when its leading edge is at `edge` (pixels along the bar).
int ThumbPositionAt(const ScrollGeometry& g, const ScrollInfo& info, int edge);

// A press on a bar, held until the button goes up: line and page parts
// repeat on a timer of the window, the thumb follows the mouse. The scroll
// messages go to `target` with lParam MAKELPARAM(position, control) (control
// 0 for a window's own bar).
struct ScrollPress {
  bool active = false;
  int bar = SB_VERT;
  ScrollPart part = ScrollPart::None;
  bool inside = true;  // the mouse is over the pressed part
  int grab = 0;        // from the thumb's leading edge to the pointer
  int trackPos = 0;
};

void BeginScrollPress(HWND window, HWND target, HWND control, ScrollPress& press, const ScrollGeometry& g,
                      const ScrollInfo& info, int bar, POINT p);
void MoveScrollPress(HWND window, HWND target, HWND control, ScrollPress& press, const ScrollGeometry& g,
                     const ScrollInfo& info, POINT p);
void RepeatScrollPress(HWND target, HWND control, ScrollPress& press, const ScrollInfo& info);
void EndScrollPress(HWND window, HWND target, HWND control, ScrollPress& press, const ScrollInfo& info);

}  // namespace telva
