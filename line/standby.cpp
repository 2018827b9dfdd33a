// The line layer's system-wide values, the library's load and unload, and the start and end of the stand-by program.
#include "line/fantel.h"

#include "common/waitformessage.h"
#include "line/kabloer.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <array>

std::unique_ptr<TC_FantelClient> FantelClient;
std::unique_ptr<TC_FantelDll> FantelDll;
INT16 FantelDebug = 0;
HINSTANCE StandbyInstance = 0;
HTASK WaitingTask = 0;
HWND StandbyWindow = 0;
bool StandbyClosing = false;

namespace {

constexpr const char* kIni = "Fantel.Ini";
constexpr UINT16 kStandbyWaitMs = 20000;
constexpr int kStandbyFailureBeeps = 40;

std::unique_ptr<TModule> g_kablo;
std::array<UINT, kDvEvents> g_messages{};
UINT g_zetrinDone = 0;

void Beeps(int count) {
  for (int i = 0; i < count; ++i) MessageBeep(static_cast<UINT>(-1));
}

BOOL FindStandbyProc(HWND hwnd, LPARAM) {
  if (GetWindowWord(hwnd, GWW_HINSTANCE) != StandbyInstance) return TRUE;
  StandbyWindow = hwnd;
  return FALSE;
}

}  // namespace

TModule* KabloModule() { return g_kablo.get(); }

UINT DvMessage(TEDvEvent event) { return event < kDvEvents ? g_messages[event] : 0; }

UINT ZetrinDoneMessage() { return g_zetrinDone; }

void KabloLoad(HINSTANCE instance) {
  if (!g_kablo) g_kablo = std::make_unique<TModule>("Kablo", instance);
  TC_Kabloer::Owner = nullptr;
  TC_Kabloer::NumberOfKabloersInSystem = 0;
  // One number per name for both response tables, whatever the order of
  // registration.
  for (int i = 0; i < kDvEvents; ++i) g_messages[i] = RegisterWindowMessage(kDvEventNames[i]);
  g_zetrinDone = RegisterWindowMessage("ZetrinDone");
}

void KabloUnload() {
  // A stand-by program that did not end leaves its values behind.
  FantelClient.reset();
  FantelDll.reset();
  StandbyInstance = 0;
  WaitingTask = 0;
  StandbyWindow = 0;
  StandbyClosing = false;
  FantelDebug = 0;
  g_kablo.reset();
}

// --- The stand-by program, from the line layer objects' side ------------------------

void StartStandby() {
  FantelDebug = static_cast<INT16>(GetPrivateProfileInt("Debug", "Enabled", 0, kIni));
  WaitingTask = GetCurrentTask();
  StandbyInstance = static_cast<HINSTANCE>(WinExec("Zetka.exe", FantelDebug ? SW_SHOW : SW_HIDE));
  if (!WaitForMessage(static_cast<std::uint16_t>(ZetrinDoneMessage()), kStandbyWaitMs))
    Beeps(kStandbyFailureBeeps);
  StandbyWindow = 0;
  FindStandbyWindow();
  if (!StandbyWindow) Beeps(kStandbyFailureBeeps);
}

void FindStandbyWindow() {
  StandbyWindow = 0;
  if (StandbyInstance < 32) return;  // WinExec's error code, no instance
  EnumWindows(FindStandbyProc, 0);
}

void WaitForStandbyEnd() {
  DWORD start = GetTickCount();
  while (StandbyClosing && GetTickCount() - start < kStandbyWaitMs)
    if (!Yield()) break;
}

bool StandbyRunning() {
  return StandbyWindow && StandbyInstance >= 32 && IsWindow(StandbyWindow) &&
         GetWindowWord(StandbyWindow, GWW_HINSTANCE) == StandbyInstance;
}

// --- Inside the stand-by program ----------------------------------------------------

void CreateFantelClient() {
  if (!FantelClient) {
    char name[100] = "Simtek.DLL";
    GetPrivateProfileString("DLLs", "DllName", "Simtek.DLL", name, sizeof name, kIni);
    FantelDll = std::make_unique<TC_FantelDll>(name);
    if (FantelDll->Usable) {
      FantelClient = std::make_unique<TC_FantelClient>(nullptr, 0);
      FantelClient->Create();
      INT16 handle = FantelDll->dv_Open(0, FantelClient->HWindow);
      if (handle < 0)
        FantelDll->Usable = 0;
      else
        FantelClient->StartReceiving(handle);
    }
  }
  if (FantelDll && FantelDll->dv_IsDebugEnabled) FantelDebug = FantelDll->dv_IsDebugEnabled();
  // Also without a usable backend: it only ends the wait.
  PostAppMessage(WaitingTask, ZetrinDoneMessage(), 0xFFFF, 0);
}

void DestroyFantelClient() {
  StandbyClosing = false;
  if (!FantelDll) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  if (FantelDll->dv_Close) FantelDll->dv_Close(0);
  FantelDll.reset();
  FantelClient.reset();
}
