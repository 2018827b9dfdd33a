// What the ui tests share: the test program's module with its bitmaps, and a panel window in a task of its own that hosts controls and records what they tell it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <functional>
#include <string>
#include <vector>

namespace uitest {


// The test program's module: bitmaps 201 (dial), 202 (hang up), 203 (a
// sprite on white), 1000 (magenta, 16 x 16), the row bitmaps 301 (call in)
// and 302 (call out), the icon "ICO_TEST", dialog 100 (a view) and dialog
// 200 (a call list: caption control 106 above the list 104).
HINSTANCE TestInstance();

// One WM_COMMAND a panel got.
struct Command {
  int id;
  HWND control;
  int code;
  bool operator==(const Command&) const = default;
};

// A top-level window of a task of its own, painted in a plain colour, that
// records the WM_COMMANDs of its controls.
class Panel {
 public:
  Panel(const char* title, int x, int y, int width, int height);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  HWND Handle() const { return hwnd_; }
  HTASK Task() const { return task_; }
  // Runs fn in the panel's task (windows made there belong to it).
  void InTask(const std::function<void()>& fn) const;
  // A child control made in the panel's task.
  HWND AddControl(const char* className, const char* text, DWORD style, int x, int y, int width,
                  int height, int id) const;
  const std::vector<Command>& Commands() const;
  void ClearCommands() const;

  static constexpr COLORREF kBackground = RGB(236, 239, 243);

 private:
  HWND hwnd_ = 0;
  HTASK task_ = 0;
};

// The colour of a pixel of a window's painted image (0xRRGGBB), read from its DC.
std::uint32_t Pixel(HWND hwnd, int x, int y);
// The rows and columns of a window's image in which some pixel is close to a colour.
struct Extent {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when none
  bool Found() const { return left >= 0; }
};
Extent FindColour(HWND hwnd, COLORREF colour, int tolerance, RECT within);

}  // namespace uitest
