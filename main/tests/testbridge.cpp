// A bridge library for tests: its entry points are exported in other letter cases than the loader looks them up in.
#include "main/tests/testbridge.h"

#include "platform/kernel/wintypes.h"

namespace {

TestBridge g_bridge;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) TestBridge* TestBridge_Control() { return &g_bridge; }

__attribute__((visibility("default"))) int TLORBELINIT(HWND window) {
  g_bridge.calls.push_back("init " + std::to_string(window));
  return g_bridge.initAnswer;
}

__attribute__((visibility("default"))) int tlorbeldone() {
  g_bridge.calls.push_back("done");
  return g_bridge.doneAnswer;
}

#ifndef TESTBRIDGE_NO_SHOW
__attribute__((visibility("default"))) int orbelShowRecord(const char* file, long a, long b, const char* text) {
  g_bridge.calls.push_back("show " + std::string(file) + "|" + std::to_string(a) + "|" + std::to_string(b) + "|" +
                           text);
  return g_bridge.showAnswer;
}
#endif

__attribute__((visibility("default"))) void TLORBELCBHOOKON() { g_bridge.calls.push_back("hook on"); }

__attribute__((visibility("default"))) void tlorbelcbhookoff() { g_bridge.calls.push_back("hook off"); }

}  // extern "C"
