// The speech front-end as the backend calls it: its start, its end and the recorded buffers it is fed.
#include "backend/speech.h"

#include "platform/kernel/kernel.h"

namespace {

using InitAsrProc = HWND (*)(HWND, INT16, LPCSTR);
using DoneAsrProc = INT16 (*)();
using AddWaveBufferProc = INT16 (*)(char*, DWORD);

struct FrontEnd {
  HINSTANCE library = 0;
  InitAsrProc initAsr = nullptr;
  DoneAsrProc doneAsr = nullptr;
  AddWaveBufferProc addWaveBuffer = nullptr;
};

FrontEnd g_frontEnd;

// All three calls or none.
const FrontEnd& Bound() {
  if (g_frontEnd.library) return g_frontEnd;
  HINSTANCE library = LoadLibrary("Vocry.DLL");
  if (!library) return g_frontEnd;
  FrontEnd f;
  f.library = library;
  f.initAsr = reinterpret_cast<InitAsrProc>(GetProcAddress(library, "INITASR"));
  f.doneAsr = reinterpret_cast<DoneAsrProc>(GetProcAddress(library, "DONEASR"));
  f.addWaveBuffer = reinterpret_cast<AddWaveBufferProc>(GetProcAddress(library, "ADDWAVEBUFFER"));
  if (!f.initAsr || !f.doneAsr || !f.addWaveBuffer) {
    FreeLibrary(library);
    return g_frontEnd;
  }
  g_frontEnd = f;
  return g_frontEnd;
}

}  // namespace

HWND SpeechInitAsr(HWND client, INT16 language, LPCSTR iniFile) {
  const FrontEnd& f = Bound();
  return f.initAsr ? f.initAsr(client, language, iniFile) : 0;
}

INT16 SpeechDoneAsr() {
  const FrontEnd& f = Bound();
  return f.doneAsr ? f.doneAsr() : 0;
}

INT16 SpeechAddWaveBuffer(char* data, DWORD length) {
  // Only a started front-end is fed; the library is never loaded for a buffer.
  return g_frontEnd.addWaveBuffer ? g_frontEnd.addWaveBuffer(data, length) : -1;
}

void SpeechRelease() {
  if (g_frontEnd.library) FreeLibrary(g_frontEnd.library);
  g_frontEnd = FrontEnd{};
}
