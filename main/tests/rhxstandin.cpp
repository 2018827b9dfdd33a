// The voice-mail stand-in: takes the line when it starts, hands it back on RhxDeActivate, takes it again on RhxActivate, ends on RhxClose.
#include "main/tests/rhxstandin.h"

#include "platform/kernel/kernel.h"
#include "platform/testdesktop/testdesktop.h"

#include <cstdlib>

namespace rhxstandin {
namespace {

UINT Msg(const char* name) { return RegisterWindowMessage(name); }

// Each answer is posted, as a program that does its work first would answer.
void Tell(const char* name) {
  TState& s = State();
  PostMessage(s.controller, Msg(name), 0, MAKELONG(s.window, 0));
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  TState& s = State();
  if (msg == Msg("RhxDeActivate")) {
    s.heard.push_back("RhxDeActivate");
    Tell("RhxActivated");
    return 0;
  }
  if (msg == Msg("RhxActivate")) {
    s.heard.push_back("RhxActivate");
    Tell("RhxDeActivated");
    return 0;
  }
  if (msg == Msg("RhxGetState")) {
    s.heard.push_back("RhxGetState");
    if (l) *reinterpret_cast<INT16*>(l) = s.lineState;
    return 0;
  }
  if (msg == Msg("RhxClose")) {
    s.heard.push_back("RhxClose");
    Tell("RhxClosed");
    DestroyWindow(hwnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    s.window = 0;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

int WINAPI StandInMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  TState& s = State();
  ++s.starts;
  s.commandLine = cmdLine ? cmdLine : "";
  s.controller = static_cast<HWND>(std::strtoul(s.commandLine.c_str(), nullptr, 10));
  s.window = telva::TestDesktop::MakeStandInWindow("RhxStandIn", "Voice Mail", Proc);
  Tell("RhxDeActivated");
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  return 0;
}

}  // namespace

TState& State() {
  static TState state;
  return state;
}

void Register() {
  State() = TState{};
  RegisterProgram("rhxusa", StandInMain);
  RegisterProgram("rhxger", StandInMain);
}

void Unregister() {
  UnregisterProgram("rhxusa");
  UnregisterProgram("rhxger");
}

}  // namespace rhxstandin
