// The test desktop: a headless session under the virtual clock, driven and watched by tests.
#pragma once

#include "platform/session.h"
#include "platform/user.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace telva {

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

  // SessionObserver
  void OnBeep(UINT type) override;
  void OnDebugOutput(std::string_view line) override;
  int OnMessageBox(HWND box, std::string_view text, std::string_view caption, UINT style) override;

 private:
  std::string home_;
  std::string oldCwd_;
  int boxAnswer_ = kDefaultButton;
  int heldModifiers_ = 0;  // Qt modifiers of the keys held by KeyDown
  std::vector<Box> boxes_;
  std::vector<UINT> beeps_;
  std::vector<std::string> debug_;
};

}  // namespace telva
