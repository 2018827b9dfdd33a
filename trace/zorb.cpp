// The trace library: named trace boxes, the registry through which the trace server finds them, and the more-info texts of lines.
#include "trace/zorb.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstdarg>

namespace {

constexpr const char* kDefaultIni = "Zorbal.Ini";
constexpr int kFormattedBytes = 1024;  // wsprintf's limit, terminator included
constexpr WPARAM kBoxCreated = 1;
constexpr WPARAM kBoxDestroyed = 2;

struct Library {
  std::vector<TC_Zorbal*> boxes;  // alive, in the order of creation
  HWND server = 0;
  std::string serverIni = kDefaultIni;
  std::deque<TZorbLine> sink;
};

Library& Lib() {
  static Library* lib = new Library();  // boxes of static objects may go after static destruction
  return *lib;
}

void TellServer(WPARAM what, TC_Zorbal* box) {
  Library& lib = Lib();
  if (!lib.server) return;
  if (GetPrivateProfileInt("General", "MakeUseOfServer", 0, lib.serverIni.c_str()) != 1) return;
  SendMessage(lib.server, RegisterWindowMessage("ZorbCmd"), what, reinterpret_cast<LPARAM>(box));
}

}  // namespace

// --- Boxes ---------------------------------------------------------------------

TC_Zorbal::TC_Zorbal(const char* name) : Name(name ? name : "") {
  Lib().boxes.push_back(this);
  TellServer(kBoxCreated, this);
}

TC_Zorbal::~TC_Zorbal() {
  // A box the server shows is always withdrawn, even when the switch was
  // turned off since: its window must not keep the box's address.
  Library& lib = Lib();
  if (WindowLink && lib.server)
    SendMessage(lib.server, RegisterWindowMessage("ZorbCmd"), kBoxDestroyed, reinterpret_cast<LPARAM>(this));
  else
    TellServer(kBoxDestroyed, this);
  auto& boxes = Lib().boxes;
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

void TC_Zorbal::Put(const char* text, const char* text2) {
  std::string line = text ? text : "";
  lines_.push_back(line);
  while (lines_.size() > kKeptLines) lines_.pop_front();

  auto& sink = Lib().sink;
  sink.push_back(TZorbLine{Name, line, text2 ? text2 : ""});
  while (sink.size() > kSinkLines) sink.pop_front();

  if (echo_) {
    std::string echoed = echoPrefix_ + line;
    if (text2) echoed += std::string(" -- ") + text2 + " --";
    OutputDebugString(echoed.c_str());
  }

  if (WindowLink && Output) {
    int index = WindowLink->AddString(line.c_str());
    if (index >= 0 && text2) {
      if (TC_MoreInfo* more = WindowLink->GetMoreInfo(index)) {
        more->SetText(text2);
        more->SetTitle(Name.c_str());
      }
    }
  }
}

void TC_Zorbal::Write(const char* text, const char* text2) noexcept {
  try {
    Put(text, text2);
  } catch (...) {
    // Out of memory: the line is lost, the caller goes on.
  }
}

void TC_Zorbal::Printf(const char* format, ...) noexcept {
  if (!format) return;
  char line[kFormattedBytes];
  va_list args;
  va_start(args, format);
  FormatTextV(line, sizeof line, format, args);
  va_end(args);
  Write(line, nullptr);
}

void TC_Zorbal::EchoToDebugger(const char* prefix) {
  echo_ = prefix != nullptr;
  echoPrefix_ = prefix ? prefix : "";
}

// --- Registry ----------------------------------------------------------------------

TC_Registry::TC_Registry(const char* iniName) : iniName_(iniName && *iniName ? iniName : kDefaultIni) {}

TC_Registry::~TC_Registry() = default;

int TC_Registry::GetCount() const { return static_cast<int>(Lib().boxes.size()) + 1; }

TC_Zorbal* TC_Registry::GetEntry(int index) const {
  const auto& boxes = Lib().boxes;
  if (index < 1 || static_cast<std::size_t>(index) > boxes.size()) return nullptr;
  return boxes[static_cast<std::size_t>(index) - 1];
}

void TC_Registry::RegisterServer(HWND window) {
  Library& lib = Lib();
  lib.server = window;
  lib.serverIni = iniName_;
}

// --- Sink --------------------------------------------------------------------------

std::vector<TZorbLine> ZorbSinkLines() { return {Lib().sink.begin(), Lib().sink.end()}; }

std::vector<std::string> ZorbLinesOf(const char* boxName) {
  std::vector<std::string> lines;
  for (const TZorbLine& l : Lib().sink)
    if (l.box == (boxName ? boxName : "")) lines.push_back(l.text);
  return lines;
}

void ZorbClearSink() { Lib().sink.clear(); }
