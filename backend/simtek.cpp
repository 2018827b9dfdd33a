// The simulated telephone interface's library-wide data, its start and end, and the posting of line events.
#include "backend/simtek.h"

#include "backend/simaudio.h"
#include "backend/simulation.h"
#include "backend/speech.h"
#include "lang/languagemanager.h"
#include "platform/kernel/globalmem.h"

// Keeps one table of devices for every caller and carries it through the library's life. Loading
// puts each record back to its starting state and locks the shared caller block; unloading drops
// the sounds and windows, then the speech side, and frees the block last. Windows and entry points
// reach their notify windows through the two event functions.
TSimDevice::TSimDevice() = default;
// The sound goes before the window it was made on.
TSimDevice::~TSimDevice() {
  audio.reset();
  window.reset();
}

TSimtek& Simtek() {
  static TSimtek simtek;
  return simtek;
}

std::string SimtekString(unsigned id) {
  TC_LanguageManager* language = SimtekLanguage();
  return language ? (*language)[id] : std::string();
}

void SimtekLoad() {
  TSimtek& sim = Simtek();
  for (int i = 0; i < kSimDevices; ++i) {
    sim.devices[i].audio.reset();
    sim.devices[i].window.reset();
    sim.devices[i].record = DvStateAfterLoad(i);
  }
  sim.openWillFail = 0;
  sim.speechHandle = 0;
  sim.speechFeed = 0;
  // Loading again with no unload between keeps the block already locked, so a pointer in a posted
  // event stays good.
  if (!sim.callerBlockMemory) {
    sim.callerBlockMemory = GlobalAlloc(GMEM_SHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, kCallerBlockBytes);
    sim.callerBlock = static_cast<char*>(GlobalLock(sim.callerBlockMemory));
  }
}

void SimtekUnload() {
  TSimtek& sim = Simtek();
  for (TSimDevice& d : sim.devices) {
    d.audio.reset();
    d.window.reset();
  }
  sim.speechHandle = 0;
  sim.speechFeed = 0;
  SpeechRelease();
  if (sim.callerBlockMemory) {
    GlobalUnlock(sim.callerBlockMemory);
    GlobalFree(sim.callerBlockMemory);
  }
  sim.callerBlockMemory = 0;
  sim.callerBlock = nullptr;
}

TSimDevice* OpenDevice(int device) {
  int number = DvDeviceNumber(device);
  // Only a number that DV_ISOPEN answers with 1 gets as far as indexing the table.
  if (DV_ISOPEN(static_cast<INT16>(number)) != 1) return nullptr;
  return &Simtek().devices[number];
}

BOOL PostDvEvent(HWND notify, TEDvEvent event, WPARAM wParam, LPARAM lParam) {
  if (!notify) return FALSE;
  // Registering the same name gives the same message number in every program, so a receiver needs
  // only the name.
  return PostMessage(notify, RegisterWindowMessage(kDvEventNames[event]), wParam, lParam);
}

LRESULT SendDvEvent(HWND notify, TEDvEvent event, WPARAM wParam, LPARAM lParam) {
  if (!notify) return 0;
  return SendMessage(notify, RegisterWindowMessage(kDvEventNames[event]), wParam, lParam);
}
