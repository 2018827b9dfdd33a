// The trace library: named trace boxes, the registry through which the trace server finds them, and the more-info texts of lines.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

/*
 * A line written to a box goes to:
 *
 *   TC_Zorbal::Write/Printf --+--> the box's last lines (Lines)
 *                             +--> the library's sink (ZorbSinkLines, for tests)
 *                             +--> the debugger output, when the box echoes
 *                             +--> the server's list linked to the box, when its output flag is set
 *
 * While a server window is registered and "MakeUseOfServer" of section
 * "General" of its registry file is 1, every box created or destroyed is
 * sent to it as ZorbCmd (wParam 1 new box, 2 box going; lParam the box).
 */

// An extra text and title that go with one line of the server's list.
class TC_MoreInfo {
 public:
  TC_MoreInfo() = default;
  const char* GetText() const { return text_.c_str(); }
  const char* GetTitle() const { return title_.c_str(); }
  void SetText(const char* text) { text_ = text ? text : ""; }
  void SetTitle(const char* title) { title_ = title ? title : ""; }

 private:
  std::string text_;
  std::string title_;
};

// The trace server's list that shows a box: the library adds every new line to it.
class TC_ZorbList {
 public:
  // The new line's index, or a negative value when the list refused it.
  virtual int AddString(const char* line) = 0;
  // The more-info object the list keeps with a line, or null.
  virtual TC_MoreInfo* GetMoreInfo(int index) = 0;

 protected:
  ~TC_ZorbList() = default;
};

// One trace box of a client. A failed trace never reaches the caller: the
// line operations throw nothing and answer nothing.
class TC_Zorbal {
 public:
  explicit TC_Zorbal(const char* name);
  ~TC_Zorbal();
  TC_Zorbal(const TC_Zorbal&) = delete;
  TC_Zorbal& operator=(const TC_Zorbal&) = delete;

  // One line; the second text, when given, is the line's more-info text.
  void Write(const char* text, const char* text2 = nullptr) noexcept;
  // One line formatted as wsprintf does (at most 1023 bytes).
  void Printf(const char* format, ...) noexcept __attribute__((format(printf, 2, 3)));
  // Echoes every later line to the debugger output after `prefix` (the
  // module's name); null stops the echo.
  void EchoToDebugger(const char* prefix);

  // The box's last lines, oldest first.
  static constexpr std::size_t kKeptLines = 500;
  const std::deque<std::string>& Lines() const { return lines_; }

  // What the trace server shows and edits.
  std::string Name;                  // the title of the box's window
  TC_ZorbList* WindowLink = nullptr; // set by the list that shows the box, cleared when it goes
  short AutoTracking = 0;
  char LogFileName[101] = "";        // at most 100 characters
  short Output = 1;                  // lines reach the linked list only while set
  short KeepBox = 0;                 // the server keeps the box's window when the box goes

 private:
  void Put(const char* text, const char* text2);

  std::deque<std::string> lines_;
  std::string echoPrefix_;
  bool echo_ = false;
};

// The registry of the boxes alive, for the trace server. Entries count from
// 1: a count n means boxes 1 to n - 1, in the order they were created.
class TC_Registry {
 public:
  explicit TC_Registry(const char* iniName);
  ~TC_Registry();
  TC_Registry(const TC_Registry&) = delete;
  TC_Registry& operator=(const TC_Registry&) = delete;

  int GetCount() const;
  // The box at that place, or null.
  TC_Zorbal* GetEntry(int index) const;
  // The window that ZorbCmd goes to; 0 unregisters.
  void RegisterServer(HWND window);

 private:
  std::string iniName_;
};

// The library's sink: every line written since the library started (the
// newest kSinkLines), for tests and for reading without a server.
struct TZorbLine {
  std::string box;
  std::string text;
  std::string more;  // the second text, "" when none
};
constexpr std::size_t kSinkLines = 10000;
std::vector<TZorbLine> ZorbSinkLines();
// The texts of the lines written to boxes of that name.
std::vector<std::string> ZorbLinesOf(const char* boxName);
void ZorbClearSink();
