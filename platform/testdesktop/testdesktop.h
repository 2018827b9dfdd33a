// The test desktop: a headless session under the virtual clock, driven and watched by tests.
#pragma once

#include "platform/display/commdlg.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telva {

// Keys for PressKey, KeyDown and KeyUp: the display's key codes. Letters and
// digits are their upper-case ASCII codes ('A', '7').
namespace key {
constexpr int Escape = 0x01000000;
constexpr int Tab = 0x01000001;
constexpr int Backtab = 0x01000002;  // Shift+Tab
constexpr int Backspace = 0x01000003;
constexpr int Return = 0x01000004;
constexpr int Insert = 0x01000006;
constexpr int Delete = 0x01000007;
constexpr int Home = 0x01000010;
constexpr int End = 0x01000011;
constexpr int Left = 0x01000012;
constexpr int Up = 0x01000013;
constexpr int Right = 0x01000014;
constexpr int Down = 0x01000015;
constexpr int PageUp = 0x01000016;
constexpr int PageDown = 0x01000017;
constexpr int Shift = 0x01000020;
constexpr int Control = 0x01000021;
constexpr int Alt = 0x01000023;
constexpr int F1 = 0x01000030;
constexpr int F4 = 0x01000033;
constexpr int Space = 0x20;
}  // namespace key

class TestDesktop : public SessionObserver {
 public:
  struct Box {
    HWND hwnd;
    std::string text;
    std::string caption;
    UINT style;
  };

  // A fresh user data folder and a session on the virtual clock.
  explicit TestDesktop(SessionOptions options = VirtualOptions());
  ~TestDesktop() override;
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  static SessionOptions VirtualOptions();

  const std::string& Home() const { return home_; }
  std::string WindowsDir() const;
  std::string SuiteDir() const;

  // Runs every task that can run without moving the clock.
  void RunUntilIdle();
  // Moves the virtual clock forward by ms, running every task, timer and
  // time-out that falls due on the way.
  void Advance(std::uint64_t ms);
  // Runs fn as a task of its own, with the clock moving as the tasks wait,
  // until fn returns (or limitMs of virtual time have passed: the test fails).
  void RunInTask(std::function<void()> fn, std::uint64_t limitMs = 3600 * 1000);
  // WinExec from the desktop.
  UINT Start(const std::string& cmdLine);

  // Message boxes: every box shown, and how new boxes are answered:
  // kDefaultButton (the default), 0 (left open for the test to answer), or an id.
  static constexpr int kDefaultButton = -1;
  void AnswerBoxesWith(int answer) { boxAnswer_ = answer; }
  const std::vector<Box>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }
  // The boxes still open, oldest first.
  std::vector<HWND> OpenBoxes() const;
  // Presses a box's button.
  void Answer(HWND box, int id);

  // Input as a person gives it, through the display: a click on a window's
  // client point (its centre by default), keys typed into the focused window.
  void Click(HWND hwnd, int x = -1, int y = -1);
  void DoubleClick(HWND hwnd, int x = -1, int y = -1);
  void MouseDown(HWND hwnd, int x, int y);
  void MouseMove(HWND hwnd, int x, int y);
  void MouseUp(HWND hwnd, int x, int y);
  void PressKey(HWND hwnd, int qtKey, const std::string& text = "", bool control = false);
  // A key pressed and held until KeyUp; Ctrl and Shift held this way also
  // hold for the mouse input that follows (a Ctrl-drag).
  void KeyDown(HWND hwnd, int qtKey, const std::string& text = "");
  void KeyUp(HWND hwnd, int qtKey);
  void Type(HWND hwnd, const std::string& text);
  // Dialogs and their controls, found and used as a person would.
  // The control of the dialog with that id; the test fails when there is none.
  HWND Control(HWND dialog, int id);
  // A click on the button's middle.
  void Press(HWND button);
  void Press(HWND dialog, int id) { Press(Control(dialog, id)); }
  // A click into the edit (it takes the focus), End, then the text typed.
  void TypeInto(HWND edit, const std::string& text);
  // A click on an item of a list box (scrolled into view first), or, for a
  // combo box, a click that opens its list and one on the item.
  void SelectItem(HWND list, int index);
  // The pop-up menus open now (the deepest last), and a click on an item of one.
  static std::vector<HWND> OpenMenus();
  void PickMenuItem(HWND popup, int position);
  // A window's text: a control's caption or an edit's content.
  static std::string Text(HWND hwnd);
  // Whether the window can be seen on the screen (its widget shows).
  static bool Shows(HWND hwnd);
  // Whether the screen draws the window enabled (its texts and frames not greyed).
  static bool LooksEnabled(HWND hwnd);
  // The size of the image the window is painted into (0 x 0 before its first paint).
  static SIZE BackingSize(HWND hwnd);
  // The desktop's own clipboard, as other programs of the person's desktop
  // see it (LF line ends).
  static std::string DesktopClipboard();
  static void SetDesktopClipboard(const std::string& text);

  // Help asked for through WinHelp (its box is among Boxes()).
  struct HelpRequest {
    HWND owner;
    std::string file;
    UINT command;
    std::uintptr_t data;
  };
  const std::vector<HelpRequest>& HelpRequests() const { return help_; }
  // File dialogs take the queued answers in turn: a path as typed into the
  // dialog, or "" for Cancel; with none left they are cancelled.
  void AnswerFileDialogs(std::vector<std::string> answers);
  const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }
  // The colour and font dialogs answer this (nothing: Cancel, the default).
  void AnswerColorDialogs(std::optional<COLORREF> colour) { colourAnswer_ = colour; }
  void AnswerFontDialogs(std::optional<LOGFONT> font) { fontAnswer_ = font; }
  int ColorDialogs() const { return colourDialogs_; }
  int FontDialogs() const { return fontDialogs_; }
  // List boxes take at most this many items while the desktop lives.
  void SetListBoxCapacity(int items);

  // Saves a picture of the window as a PNG in the screenshot folder
  // (env TELVA_SCREENSHOTS, else ./screenshots); answers the file's path.
  std::string Screenshot(HWND hwnd, const std::string& name);
  // The colour of a pixel of what the window shows (0xRRGGBB).
  std::uint32_t PixelAt(HWND hwnd, int x, int y);

  int Beeps() const { return static_cast<int>(beeps_.size()); }
  const std::vector<UINT>& BeepTypes() const { return beeps_; }
  const std::vector<std::string>& DebugLines() const { return debug_; }
  void ClearObservations();

  // Files below the user data folder.
  static void WriteFile(const std::string& path, const std::string& content);
  static std::string ReadFile(const std::string& path);
  static bool FileExists(const std::string& path);

  // A hidden top-level window of a stand-in for an outside program, in the
  // running task: its class (registered once, for every task) has proc.
  static HWND MakeStandInWindow(const char* className, const char* title, WNDPROC proc);

  // SessionObserver
  void OnBeep(UINT type) override;
  void OnDebugOutput(std::string_view line) override;
  int OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) override;
  void OnHelp(HWND owner, std::string_view file, UINT command, std::uintptr_t data) override;

 private:
  std::string home_;
  std::string oldCwd_;
  int boxAnswer_ = kDefaultButton;
  int heldModifiers_ = 0;  // Qt modifiers of the keys held by KeyDown
  std::vector<Box> boxes_;
  std::vector<UINT> beeps_;
  std::vector<std::string> debug_;
  std::vector<HelpRequest> help_;
  std::deque<std::string> fileAnswers_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::optional<COLORREF> colourAnswer_;
  std::optional<LOGFONT> fontAnswer_;
  int colourDialogs_ = 0;
  int fontDialogs_ = 0;
};

}  // namespace telva
