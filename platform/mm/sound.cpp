// Sounds: sndPlaySound through the wave output, the "RingIn" ring tone, and the beeps a person hears.
#include "platform/user/private/beep.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/mm/private/riffwave.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace telva {
namespace {

constexpr const char* kPlayerClass = "TelvaSoundPlayer";
constexpr DWORD kToneRate = 11025;  // 8-bit mono

PCMWAVEFORMAT ToneFormat() {
  PCMWAVEFORMAT f;
  f.wf.wFormatTag = WAVE_FORMAT_PCM;
  f.wf.nChannels = 1;
  f.wf.nSamplesPerSec = kToneRate;
  f.wf.nAvgBytesPerSec = kToneRate;
  f.wf.nBlockAlign = 1;
  f.wBitsPerSample = 8;
  return f;
}

// Appends ms of the sum of the tones (Hz, amplitude of 127) with 5 ms ramps; no tones: silence.
void AddTone(std::vector<char>& out, int ms, std::initializer_list<std::pair<double, double>> tones) {
  int n = static_cast<int>(kToneRate) * ms / 1000;
  int ramp = static_cast<int>(kToneRate) * 5 / 1000;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    for (auto [hz, amplitude] : tones) v += amplitude * std::sin(2 * std::numbers::pi * hz * i / kToneRate);
    double edge = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(n - 1 - i) / ramp});
    out.push_back(static_cast<char>(static_cast<unsigned char>(std::lround(128 + v * edge))));
  }
}

// The ring of an incoming call: two bursts of 440 and 480 Hz.
WaveSound RingTone() {
  WaveSound s{ToneFormat(), {}};
  AddTone(s.data, 400, {{440, 45}, {480, 45}});
  AddTone(s.data, 200, {});
  AddTone(s.data, 400, {{440, 45}, {480, 45}});
  return s;
}

// The beep of a machine without sounds of its own.
WaveSound BeepTone() {
  WaveSound s{ToneFormat(), {}};
  AddTone(s.data, 150, {{880, 70}});
  return s;
}

// A sound name of win.ini [sounds] ("file,description"), or a file.
bool FindSound(LPCSTR name, WaveSound* sound) {
  std::string entry = ProfileString("sounds", name, "", "win.ini");
  std::string file = entry.substr(0, entry.find(','));
  while (!file.empty() && file.back() == ' ') file.pop_back();
  if (!file.empty() && !EqualNoCase(file, "none") && ReadWaveFile(file, sound).empty()) return true;
  if (entry.empty() && ReadWaveFile(name, sound).empty()) return true;
  if (EqualNoCase(name, "RingIn")) {
    *sound = RingTone();
    return true;
  }
  return false;
}

// The sound playing: one at a time, in a hidden window of the task that started it.
struct Player {
  HWND window = 0;
  HWAVEOUT device = 0;
  WAVEHDR header;
  std::vector<char> samples;
};

Player* g_player = nullptr;

void CloseDevice(Player* p) {
  if (!p->device) return;
  HWAVEOUT device = p->device;
  p->device = 0;
  waveOutReset(device);
  waveOutUnprepareHeader(device, &p->header, sizeof p->header);
  waveOutClose(device);
}

LRESULT CALLBACK PlayerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<Player*>(GetWindowLongPtr(hwnd, 0));
  if (p) {
    switch (message) {
      case MM_WOM_DONE:
        CloseDevice(p);
        return 0;
      case MM_WOM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
      case WM_DESTROY:
        CloseDevice(p);
        return 0;
      case WM_NCDESTROY:
        SetWindowLongPtr(hwnd, 0, 0);
        if (g_player == p) g_player = nullptr;
        delete p;
        return 0;
      default: break;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void StopSound() {
  if (g_player && IsWindow(g_player->window)) DestroyWindow(g_player->window);
  g_player = nullptr;
}

BOOL Play(WaveSound&& sound, UINT flags) {
  StopSound();
  if (!InTask() || sound.data.empty()) return FALSE;
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = PlayerProc;
    wc.cbWndExtra = sizeof(std::intptr_t);
    wc.lpszClassName = kPlayerClass;
    registered = RegisterClass(&wc) != 0;
  }
  HWND hwnd = CreateWindow(kPlayerClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (!hwnd) return FALSE;
  auto* p = new Player;
  p->window = hwnd;
  p->samples = std::move(sound.data);
  SetWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(p));
  p->header.lpData = p->samples.data();
  p->header.dwBufferLength = static_cast<DWORD>(p->samples.size());
  if (waveOutOpen(&p->device, WAVE_MAPPER, &sound.format.wf, hwnd, 0, CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
    p->device = 0;
    DestroyWindow(hwnd);
    return FALSE;
  }
  if (waveOutPrepareHeader(p->device, &p->header, sizeof p->header) != MMSYSERR_NOERROR ||
      waveOutWrite(p->device, &p->header, sizeof p->header) != MMSYSERR_NOERROR) {
    DestroyWindow(hwnd);
    return FALSE;
  }
  g_player = p;
  if (!(flags & SND_ASYNC)) {
    // Played to the end; the task's other messages are served meanwhile.
    MSG m;
    while (IsWindow(hwnd)) {
      if (!GetMessage(&m, 0, 0, 0)) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      DispatchMessage(&m);
    }
  }
  return TRUE;
}

const char* BeepSoundName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "SystemHand";
    case MB_ICONQUESTION: return "SystemQuestion";
    case MB_ICONEXCLAMATION: return "SystemExclamation";
    case MB_ICONASTERISK: return "SystemAsterisk";
    default: return "SystemDefault";
  }
}

// Beeps are heard only when a person runs the suite; under the virtual
// clock the test desktop counts them.
void PlayBeep(UINT type) {
  if (SessionClock() != ClockKind::Real || !InTask()) return;
  WaveSound sound;
  if (type == static_cast<UINT>(-1) || !FindSound(BeepSoundName(type), &sound)) sound = BeepTone();
  Play(std::move(sound), SND_ASYNC);
}

[[maybe_unused]] const bool g_beepInstalled = (SetBeepSound(PlayBeep), true);

}  // namespace
}  // namespace telva

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
  using namespace telva;
  if (!sound) {
    StopSound();
    return TRUE;
  }
  if (flags & SND_MEMORY) return FALSE;  // no caller plays a sound from memory
  if ((flags & SND_NOSTOP) && g_player) return FALSE;
  WaveSound found;
  if (!FindSound(sound, &found)) {
    if (flags & SND_NODEFAULT) return FALSE;
    if (!FindSound("SystemDefault", &found)) found = BeepTone();
  }
  return Play(std::move(found), flags);
}
