// The automation bridge's exports and its data, shared by the main program and the organiser that both load the library.
#include "bridge/tlorbel.h"

#include "bridge/contextswitcher.h"
#include "bridge/orbelrecords.h"
#include "bridge/tlorbel_module.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#define TLORBEL_EXPORT __attribute__((visibility("default")))

namespace {

constexpr std::size_t kDialCopyBytes = 100;  // DIAL's copy: at most 99 bytes
constexpr std::size_t kHandleBytes = 20;     // WCSH: at most 19 characters

tWindowContextSwitcher* g_bridge = nullptr;
char g_dialBuffer[kDialBufferBytes] = "";
std::array<std::uint8_t, kShowRecordBytes> g_showRecordBlock{};

// The bridge window while its window lives; one whose window went with its task is forgotten.
tWindowContextSwitcher* LiveBridge() {
  if (g_bridge && !g_bridge->IsWindow()) {
    delete g_bridge;
    g_bridge = nullptr;
  }
  return g_bridge;
}

}  // namespace

tWindowContextSwitcher*& BridgeWindow() { return g_bridge; }
char* DialBuffer() { return g_dialBuffer; }
std::uint8_t* ShowRecordBlock() { return g_showRecordBlock.data(); }

extern "C" {

TLORBEL_EXPORT int DIAL(const char* number) {
  if (!number) return 1;
  tWindowContextSwitcher* bridge = LiveBridge();
  if (!bridge) {
    ::MessageBox(0, "Bitte starten Sie telvarion, um zu wählen.", "Fehler", MB_OK);
    return 2;
  }
  char buffer[kDialCopyBytes];
  CopyText(buffer, sizeof buffer, std::string_view(number, strnlen(number, sizeof buffer)));
  char handle[kHandleBytes];
  GetPrivateProfileString("Orbel", "WCSH", "00", handle, sizeof handle, "telva.ini");
  HWND window = static_cast<HWND>(std::strtoul(handle, nullptr, 16));
  // The ini file is anyone's to edit: the request goes only to the bridge window itself.
  if (window != bridge->HWindow) {
    OutputDebugString("TLORBEL: WCSH names no bridge window, nothing sent");
    return 2;
  }
  tWindowContextSwitcher::dialInFlight = buffer;
  ::SendMessage(window, RegisterWindowMessage(kRmOrbelDialInternal), 0, reinterpret_cast<LPARAM>(buffer));
  tWindowContextSwitcher::dialInFlight = nullptr;
  return 0;
}

TLORBEL_EXPORT int TLORBELINIT(HWND mainWindow) {
  if (LiveBridge()) return 2;
  g_bridge = new tWindowContextSwitcher(nullptr, mainWindow, TlOrbelModule());
  if (!g_bridge->Create()) {
    // No window, no bridge: not an answer of success.
    delete g_bridge;
    g_bridge = nullptr;
    return -1;
  }
  return 0;
}

TLORBEL_EXPORT int TLORBELDONE() {
  if (!LiveBridge()) return 1;
  delete g_bridge;
  g_bridge = nullptr;
  return 0;
}

TLORBEL_EXPORT int ORBELSHOWRECORD(const char* file, long value1, long value2, const char* key) {
  tWindowContextSwitcher* bridge = LiveBridge();
  if (!bridge) return 1;
  if (bridge->HookFlag() == 0 || !file) return -1;
  // The values are the block's signed 32-bit fields.
  TSShowRecordBlock block{static_cast<std::int32_t>(value1), static_cast<std::int32_t>(value2),
                          std::string(file, strnlen(file, kShowTextBytes)),
                          key ? std::string(key, strnlen(key, kShowTextBytes)) : std::string()};
  WriteShowRecordBlock(block, g_showRecordBlock);
  // One block for every request: while one is posted a newer request takes
  // its place, so that each notification tells the latest caller once.
  if (!bridge->ShowPending()) {
    bridge->SetShowPending(true);
    bridge->PostMessage(RegisterWindowMessage(kRmOrbelShowRecord), 0, reinterpret_cast<LPARAM>(g_showRecordBlock.data()));
  }
  return 0;
}

TLORBEL_EXPORT void TLORBELCBHOOKON() {
  if (g_bridge) g_bridge->SetHookFlag(1);
}

TLORBEL_EXPORT void TLORBELCBHOOKOFF() {
  if (g_bridge) g_bridge->SetHookFlag(0);
}

}  // extern "C"

void TlOrbelUnload() {
  // A window must not outlive the code of its procedure.
  delete g_bridge;
  g_bridge = nullptr;
}
