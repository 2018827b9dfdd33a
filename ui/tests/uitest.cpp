// The ui tests' module with its bitmaps, and the panel window that hosts controls in a task of its own.
#include "tests/uitest.h"

#include "ui_tests_embedded.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"

#include <cstdlib>
#include <map>

namespace uitest {
namespace {

// A view: a plain modeless dialog.
constexpr DLGITEMTEMPLATE kViewItems[] = {
    LText("A view of the suite", 101, 8, 8, 120, 10),
};
// Has no WS_VISIBLE, unlike kLog, so creating the dialog does not show it by itself.
constexpr DLGTEMPLATE kView{.caption = "Test view",
                            .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                            .cx = 180,
                            .cy = 80,
                            .fontName = "MS Sans Serif",
                            .pointSize = 8,
                            .items = kViewItems};

// A call list: the caption control 106 above the list 104.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER;
// The two boxes share left edge and width, and the upper one ends at 6 + 11 = 17, where the list
// starts. The list ends at 107, which leaves a margin of 6 in the dialog's height of 113; a change
// to one size has to be carried through to the others.
constexpr DLGITEMTEMPLATE kLogItems[] = {
    Control("", 106, WC_LISTBOX, kOwnerDrawn, 6, 6, 200, 11),
    Control("", 104, WC_LISTBOX, kOwnerDrawn | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 17, 200, 90),
};
constexpr DLGTEMPLATE kLog{.caption = "Call log",
                           .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                           .x = 10,
                           .y = 10,
                           .cx = 212,
                           .cy = 113,
                           .fontName = "MS Sans Serif",
                           .pointSize = 8,
                           .items = kLogItems};

// Bitmaps are entered as embedded PNG bytes with their length. The number in each array's name
// matches its resource id.
const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(100), kView),
    DialogResource(MAKEINTRESOURCE(200), kLog),
    IconResource("ICO_TEST", embedded::ui_tests::view_icon_png.data(), embedded::ui_tests::view_icon_png.size()),
    {RT_BITMAP, MAKEINTRESOURCE(301), embedded::ui_tests::row_in_301_png.data(), embedded::ui_tests::row_in_301_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(302), embedded::ui_tests::row_out_302_png.data(), embedded::ui_tests::row_out_302_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(201), embedded::ui_tests::dial_201_png.data(), embedded::ui_tests::dial_201_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(202), embedded::ui_tests::hangup_202_png.data(), embedded::ui_tests::hangup_202_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(203), embedded::ui_tests::sprite_203_png.data(), embedded::ui_tests::sprite_203_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(1000), embedded::ui_tests::app_1000_png.data(), embedded::ui_tests::app_1000_png.size()},
};
TModuleDeclaration g_declaration("UiTests", {}, kResources);

// Libraries are found, and find their files, in the program folder.
const bool g_programFolder = (setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0), true);

// Private message whose lParam points to a std::function that the panel's window procedure calls.
constexpr UINT kRunInTask = WM_USER + 700;
const char* kPanelClass = "UiTestPanel";
// Keyed by panel window, so several panels can record side by side. PanelProc adds to it, and the
// panel's destructor removes the entry so that a later window with the same handle starts empty.
std::map<HWND, std::vector<Command>> g_commands;

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // Uses the 16-bit packing of WM_COMMAND: the id in wParam, the control in the low word of
      // lParam and the code in the high word. An lParam of 0x00050012 is code 5 from control 0x12.
      g_commands[hwnd].push_back(Command{static_cast<int>(LOWORD(wParam)), static_cast<HWND>(LOWORD(lParam)),
                                         static_cast<int>(HIWORD(lParam))});
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH b = CreateSolidBrush(Panel::kBackground);
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Runs in the task that owns the window. The pointer stays valid because InTask() uses
    // SendMessage, which waits for the call to finish.
    case kRunInTask: (*reinterpret_cast<const std::function<void()>*>(lParam))(); return 0;
    // Ends the message loop in the constructor's task function, and with it the task.
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

HINSTANCE TestInstance() { return g_declaration.Instance(); }

// Starts a task that makes the window and then serves its messages until WM_QUIT. The task writes
// hwnd_ through this, so the object must stay where it is.
Panel::Panel(const char* title, int x, int y, int width, int height) {
  WNDCLASS wc;
  wc.lpfnWndProc = PanelProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = kPanelClass;
  // Every panel shares one class, so only the first registers it.
  if (!GetClassInfo(TestInstance(), kPanelClass, nullptr)) RegisterClass(&wc);
  // The task gets its own copy of the title, since the caller's pointer need not outlive the
  // constructor.
  std::string name = title;
  task_ = telva::StartTask(name, [this, name, x, y, width, height] {
    hwnd_ = CreateWindow(kPanelClass, name.c_str(), WS_OVERLAPPED | WS_CAPTION, x, y, width, height, 0, 0,
                         TestInstance(), nullptr);
    ShowWindow(hwnd_, SW_SHOW);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    return 0;
  });
}

Panel::~Panel() {
  g_commands.erase(hwnd_);
  // A test may already have destroyed the window. Otherwise this call leads to WM_DESTROY, which
  // ends the panel's task.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

// Returns only when fn has run, so fn may capture the caller's locals by reference.
void Panel::InTask(const std::function<void()>& fn) const {
  SendMessage(hwnd_, kRunInTask, 0, reinterpret_cast<LPARAM>(&fn));
}

// The control is created in the panel's task, so the panel's message loop serves it. For a child
// window the menu argument carries the id. The result is 0 when creation fails.
HWND Panel::AddControl(const char* className, const char* text, DWORD style, int x, int y, int width,
                       int height, int id) const {
  HWND made = 0;
  InTask([&] {
    made = CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, hwnd_,
                        static_cast<HANDLE>(id), TestInstance(), nullptr);
  });
  return made;
}

// Refers to the live list, which grows as commands arrive and goes away with the panel. A panel
// without commands gets an empty list.
const std::vector<Command>& Panel::Commands() const { return g_commands[hwnd_]; }
void Panel::ClearCommands() const { g_commands[hwnd_].clear(); }

// A COLORREF keeps red in its low byte; the result is turned round to 0xRRGGBB, so RGB(120, 200,
// 240) reads as 0x78C8F0.
std::uint32_t Pixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Scans the rectangle without its right column and bottom row, while the extent returned includes
// its outermost hits. The tolerance holds for each channel separately: for black and 90, (90, 90,
// 90) matches and (91, 0, 0) does not.
Extent FindColour(HWND hwnd, COLORREF colour, int tolerance, RECT within) {
  Extent e;
  HDC dc = GetDC(hwnd);
  for (int y = within.top; y < within.bottom; ++y) {
    for (int x = within.left; x < within.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // GetPixel returns this value where it cannot read a pixel; its channels are all 255, so it
      // would otherwise pass for white.
      if (c == static_cast<COLORREF>(-1)) continue;
      if (std::abs(GetRValue(c) - GetRValue(colour)) > tolerance ||
          std::abs(GetGValue(c) - GetGValue(colour)) > tolerance ||
          std::abs(GetBValue(c) - GetBValue(colour)) > tolerance)
        continue;
      // The first hit sets all four sides, so the default values never enter the minimum or
      // maximum. Hits at (5, 4), (9, 4) and (3, 7) give left 3, top 4, right 9, bottom 7.
      if (!e.Found()) e = Extent{x, y, x, y};
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  ReleaseDC(hwnd, dc);
  return e;
}

}  // namespace uitest
