// Wave drivers: the registered list, and the choice of the session's driver by its setting.
#include "platform/mm/wavedriver.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"

#include <cstdlib>

namespace telva {
namespace {

// Holds the registered wave drivers and picks the one a session uses. SessionWaveDriver tries the
// configured name, then a sound card, then the null driver, and keeps the result until
// ForgetWaveDriver. The list is created on first use, so drivers can register during static
// initialization in any order.
std::vector<WaveDriver*>& Drivers() {
  static std::vector<WaveDriver*> drivers;
  return drivers;
}

// Null until a choice is made; if no driver was found it stays null and the next call searches
// again.
WaveDriver* g_chosen = nullptr;

}  // namespace

void RegisterWaveDriver(WaveDriver* driver) {
  // The first driver of a name wins, whatever the case of its letters. Only the pointer is kept,
  // so the driver must outlive the list's use.
  if (driver && !FindWaveDriver(driver->Name())) Drivers().push_back(driver);
}

WaveDriver* FindWaveDriver(std::string_view name) {
  for (WaveDriver* d : Drivers())
    if (EqualNoCase(d->Name(), name)) return d;
  return nullptr;
}

std::vector<std::string> WaveDriverNames() {
  std::vector<std::string> names;
  for (WaveDriver* d : Drivers()) names.emplace_back(d->Name());
  return names;
}

std::string WaveDriverSection(const WaveDriver* driver) {
  return std::string("wave.") + (driver ? driver->Name() : "");
}

WaveDriver* SessionWaveDriver() {
  if (g_chosen) return g_chosen;
  std::string name = ProfileString("drivers", "wave", "", "system.ini");
  if (name.empty())
    if (const char* env = std::getenv("TELVA_WAVE_DRIVER")) name = env;
  // A named driver is taken without asking Present, under either clock; an unknown name falls
  // through to the automatic choice.
  if (!name.empty()) {
    if ((g_chosen = FindWaveDriver(name)) != nullptr) return g_chosen;
    OutputDebugString(("mmsystem: there is no wave driver \"" + name + "\"").c_str());
  }
  // Under the virtual clock a sound card could not keep time with the session.
  WaveDriver* card = FindWaveDriver("portaudio");
  if (SessionClock() == ClockKind::Real && card && card->Present()) return g_chosen = card;
  g_chosen = FindWaveDriver("null");
  if (SessionClock() == ClockKind::Real || !name.empty())
    OutputDebugString("mmsystem: no sound device, the wave driver is null (silence in, nothing out)");
  return g_chosen;
}

void ForgetWaveDriver() { g_chosen = nullptr; }

bool IsPlayablePcm(const PCMWAVEFORMAT& f) {
  const WAVEFORMAT& w = f.wf;
  if (w.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (w.nChannels < 1 || w.nChannels > 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (w.nSamplesPerSec < 1000 || w.nSamplesPerSec > 192000) return false;
  // For 16-bit stereo at 44100, align is 2 * 2 = 4 and the byte rate must be 176400. The range
  // checks above keep the product at 768000 or less, so it cannot overflow.
  DWORD align = static_cast<DWORD>(w.nChannels) * (f.wBitsPerSample / 8);
  return w.nBlockAlign == align && w.nAvgBytesPerSec == w.nSamplesPerSec * align;
}

}  // namespace telva
