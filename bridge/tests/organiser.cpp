// The organiser stand-in: loads TLORBEL.DLL by name, binds "Dial" in its own letter case, and reads each Quorv_TelefonCallNotify block during the send.
#include "bridge/tests/organiser.h"

#include "bridge/orbelrecords.h"
#include "bridge/tlorbel.h"
#include "platform/kernel/kernel.h"
#include "platform/testdesktop/testdesktop.h"

namespace organiser {
namespace {

using DialProc = int (*)(const char*);

// Null until OrganiserMain binds it and again before the library is freed; Proc then answers -99
// instead of calling into code that is gone.
DialProc g_dial = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  TState& s = State();
  if (msg == RegisterWindowMessage(kQuorvTelefonCallNotify)) {
    TSCallNotifyBlock block;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(l);
    // A null LPARAM is recorded as a cut record instead of being read; otherwise exactly
    // kCallNotifyBytes are taken, since the message carries no length.
    int error = bytes ? ReadCallNotifyBlock(std::span<const std::uint8_t>(bytes, kCallNotifyBytes), block) : RE_CUT;
    s.notified.push_back(error ? std::string("refused: ") + RecordErrorText(error) : block.key);
    return 1;
  }
  if (msg == kDialCommand) {
    for (int i = 0; i < s.repeat; ++i)
      s.dialAnswers.push_back(g_dial ? g_dial(s.dialNull ? nullptr : s.toDial.c_str()) : -99);
    return 0;
  }
  if (msg == WM_DESTROY) {
    s.window = 0;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

int WINAPI OrganiserMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TState& s = State();
  s.library = LoadLibrary("TLORBEL.DLL");
  // LoadLibrary gives a value below 32 for an error, so only 32 and above is a handle to bind
  // from, and later to free.
  g_dial = s.library >= 32 ? reinterpret_cast<DialProc>(GetProcAddress(s.library, "Dial")) : nullptr;
  s.dialBound = g_dial != nullptr;
  s.window = telva::TestDesktop::MakeStandInWindow("QuorvStandIn", "Quorv", Proc);
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  g_dial = nullptr;
  if (s.library >= 32) FreeLibrary(s.library);
  s.library = 0;
  return 0;
}

}  // namespace

TState& State() {
  static TState state;
  return state;
}

void Register() {
  State() = TState{};
  RegisterProgram("Quorv", OrganiserMain);
}

void Unregister() {
  UnregisterProgram("Quorv");
}

void Dial(const std::string& number) {
  State().toDial = number;
  State().dialNull = false;
  PostMessage(State().window, kDialCommand, 0, 0);
}

}  // namespace organiser
