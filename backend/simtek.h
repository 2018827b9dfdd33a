// The simulated telephone interface's library-wide data: the device table, each open device's window and sound, the speech handle.
#pragma once

#include "line/backend.h"
#include "platform/user/user.h"

#include <cstddef>
#include <memory>
#include <string>

/*
 * One call through the simulation:
 *
 *   line layer (any task) --DV_DIAL--> entry point --TCSelBusy (modal, caller's task)
 *                                          |            the person answers busy,
 *                                          |            answered or not answered
 *                                          v
 *   HwClient <--PostMessage dv_*-- device record <-- TC_TifSimulation (stand-by task)
 *                                                     timers: 1 ring, 2 ring-back
 *                                                     UM_SIM*: recording, playback
 *                                                          |
 *                       TC_WaveIn --> TCDispatchFilter --> touch tones, silence
 *                           |     --> TC_WaveSave (the recording's wave file)
 *                       TC_WaveOut <-- TC_WaveLoad (the file played to the line)
 */

class TC_LanguageManager;
class TC_TifSimulation;
class TModule;
struct TSimAudio;

constexpr int kSimDevices = 3;
constexpr std::size_t kCallerBlockBytes = 30;
constexpr std::size_t kDtmfBytes = 30;  // the "DTMF String" command's digits: at most 29

// The simulation window's private messages, sent by the entry points.
constexpr UINT UM_SIMSTARTRECORDING = WM_USER + 1234;  // wParam device number, lParam file name
constexpr UINT UM_SIMSTOPRECORDING = WM_USER + 1235;   // lParam the recording id (not looked at)
constexpr UINT UM_SIMISRECORDING = WM_USER + 1236;
constexpr UINT UM_SIMSTARTPLAYING = WM_USER + 1237;    // lParam file name
constexpr UINT UM_SIMSTOPPLAYING = WM_USER + 1238;     // lParam the playback id
constexpr UINT UM_SIMISPLAYING = WM_USER + 1239;

// One device of the table. The window and the sound live while the device
// is open; a window whose open was refused stays until the next open of the
// device (or the library's end). Each device has its own sound, so that
// closing one device never takes the sound of another.
struct TSimDevice {
  TSimDevice();
  ~TSimDevice();
  TDvDeviceState record;
  std::unique_ptr<TC_TifSimulation> window;
  std::unique_ptr<TSimAudio> audio;
};

struct TSimtek {
  TSimDevice devices[kSimDevices];
  // Key OpenWillFail of section Test in Fantel.Ini, as last read or written.
  INT16 openWillFail = 0;
  // The speech handle (0: none) and whether recorded sound goes to the recogniser.
  DWORD speechHandle = 0;
  INT16 speechFeed = 0;
  // The caller's number of the "CallerId" command: shared memory that other
  // programs read from the posted event, kept while the library is loaded.
  HGLOBAL callerBlockMemory = 0;
  char* callerBlock = nullptr;
};

// The one copy for every device and every calling program.
TSimtek& Simtek();
TModule* SimtekModule();
TC_LanguageManager* SimtekLanguage();
// A text of the library's string table in the current language.
std::string SimtekString(unsigned id);

// Library start and end: the records as after loading; every window and sound gone.
void SimtekLoad();
void SimtekUnload();

// The device a number or a handle names when it is open, else null.
TSimDevice* OpenDevice(int device);
// Posts an event to a notify window (nothing when there is none).
BOOL PostDvEvent(HWND notify, TEDvEvent event, WPARAM wParam, LPARAM lParam);
LRESULT SendDvEvent(HWND notify, TEDvEvent event, WPARAM wParam, LPARAM lParam);

// The simulations' fixed texts, not translated.
constexpr const char* kNotImplementedText = "Not yet implemented";
constexpr const char* kWarningCaption = "Warning";
constexpr const char* kIni = "Fantel.Ini";
