// The simulated device's entry points: the device table, the hook, dialling through the dial-result dialog, recording, playback and speech.
#include "backend/simaudio.h"
#include "backend/simbuild.h"
#include "backend/simtek.h"
#include "backend/simulation.h"
#include "backend/speech.h"
#include "tones/waveformat.h"
#include "audio/wavefile.h"
#include "audio/wavein.h"
#include "platform/kernel/kernel.h"
#include "platform/mm/mmsystem.h"
#include "platform/kernel/profile.h"

#include <cstdio>
#include <span>
#include <string>

namespace {

// The DV_ functions find a device through OpenDevice, change its record, window or audio objects
// in the shared Simtek() state, and report progress as events posted to the device's notify
// window. DV_OPEN has to succeed first, since it creates the simulation window and the audio
// objects and sets NotifyWindow, which marks the device as open. Starting, stopping and querying
// recordings and playbacks is sent as UM_SIM messages to the simulation window, and the answer
// becomes the result. Speech acquisition is a recording to a fixed file, with one handle shared by
// all devices and a feed flag that the audio filter reads.
constexpr INT16 kApiVersion = 99;
constexpr const char* kSpeechFile = "temp.wav";
// The speech handle's high word: fixed while the library is loaded, so that
// a handle is never 0, whatever the recogniser window.
constexpr DWORD kSpeechHandleTag = 0x5354;

WPARAM Number(INT16 device) { return static_cast<WPARAM>(DvDeviceNumber(device)); }

void Debug(const std::string& line) { OutputDebugString(line.c_str()); }

void NotImplementedBox() { MessageBox(0, kNotImplementedText, kWarningCaption, MB_OK); }

// Any nonzero flag counts as on, so a caller's 5 is stored as DV_SWITCHON.
INT16 Switch(INT16 flag) { return flag ? DV_SWITCHON : DV_SWITCHOFF; }

// Sets a switch field; the sound-card ones tell the notify window.
INT16 SetSwitch(INT16 device, INT16 TDvDeviceState::*field, INT16 flag, int event = -1) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  d->record.*field = Switch(flag);
  // The default event of -1 posts nothing. The event carries the caller's raw flag, not the
  // DV_SWITCHON or DV_SWITCHOFF value kept in the record.
  if (event >= 0)
    PostDvEvent(d->record.NotifyWindow, static_cast<TEDvEvent>(event), Number(device), static_cast<LPARAM>(flag));
  return 0;
}

// SendMessage returns after the window has handled the message, so its answer can serve as the
// caller's result. Without a window the answer is 0, which the start calls pass on as no id and
// the stop calls turn into DVERR_FAILED.
LRESULT SendToWindow(TSimDevice* d, UINT message, WPARAM wParam, LPARAM lParam) {
  return d->window ? SendMessage(d->window->HWindow, message, wParam, lParam) : 0;
}

// The test for 0 matters while no recogniser runs: speechHandle is then 0 too, and a caller's 0
// would otherwise match it.
bool WrongSpeechHandle(DWORD speech) { return speech == 0 || speech != Simtek().speechHandle; }

// The format an open device records and plays in: the older build's is fixed,
// the other one's comes from section WaveFormat of Fantel.Ini over the default.
PCMWAVEFORMAT OpenFormat() {
  PCMWAVEFORMAT format;
  // The default comes first because both branches replace only part of it. The fixed format sets
  // the two rates, which agree at one byte per sample frame, and keeps the default's other fields.
  WaveFormatSetDefault(&format);
  if (SimBuild().fixedFormat) {
    format.wf.nSamplesPerSec = 8000;
    format.wf.nAvgBytesPerSec = 8000;
    return format;
  }
  WaveFormatReadIni(&format, "WaveFormat", kIni);
  char line[128];
  std::snprintf(line, sizeof line, "fantel, dvOpen: WaveFormat: {{%u, %u, %luL, %luL, %u}, %u}\n",
                format.wf.wFormatTag, format.wf.nChannels, static_cast<unsigned long>(format.wf.nSamplesPerSec),
                static_cast<unsigned long>(format.wf.nAvgBytesPerSec), format.wf.nBlockAlign,
                format.wBitsPerSample);
  Debug(line);
  return format;
}

}  // namespace

// --- The device table --------------------------------------------------------------

INT16 DV_ISDEBUGENABLED() { return 1; }
INT16 DV_GETNUMBEROFDEVICES() { return kSimDevices; }

INT16 DV_ISOPEN(INT16 number) {
  if (number < 0 || number >= kSimDevices) return DVERR_OUTSIDETABLE;
  // NotifyWindow doubles as the open flag, so it must be nonzero exactly while the device is
  // usable.
  return Simtek().devices[number].record.NotifyWindow != 0 ? 1 : 0;
}

INT16 DV_OPEN(INT16 number, HWND notify) {
  // Every nonzero answer ends the call, the one for a number outside the table included, so the
  // index used below is in range.
  if (DV_ISOPEN(number) != 0) return DVERR_ALREADYOPEN;
  // A device opened for no window would count as closed while it holds its window and sound.
  if (!notify) return DVERR_FAILED;
  TSimtek& sim = Simtek();
  TSimDevice& d = sim.devices[number];
  // The window of an open that was refused goes now.
  d.audio.reset();
  d.window = std::make_unique<TC_TifSimulation>(number);
  if (!d.window->Create()) {
    d.window.reset();
    return DVERR_FAILED;
  }
  d.window->Show(SW_SHOW);
  // Read anew at each open, so the setting can change between two calls. A refused open leaves the
  // simulation window showing, but NotifyWindow stays unset and the device still counts as closed.
  sim.openWillFail = static_cast<INT16>(GetPrivateProfileInt("Test", "OpenWillFail", 0, kIni));
  if (sim.openWillFail) return DVERR_FAILED;

  d.audio = std::make_unique<TSimAudio>(d.window.get(), notify, number, OpenFormat());

  // Set only after the last step that can refuse the open. From here DV_ISOPEN answers 1.
  d.record.NotifyWindow = notify;
  d.record.Handle = DvHandle(number);
  d.record.DeviceName = SimBuild().deviceName;
  d.record.DeviceWindow = d.window->HWindow;
  SetFocus(notify);
  // The caller gets the handle twice, as this event's lParam and as the return value.
  PostDvEvent(notify, DVE_DEVICEOPENED, static_cast<WPARAM>(number), d.record.Handle);
  return d.record.Handle;
}

INT16 DV_CLOSE(INT16 device) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  // Hanging up comes first, while the device still counts as open: DV_HOOKON needs that to stop a
  // recording and to post its event. Its refusal on a device already on hook does not matter here.
  DV_HOOKON(device);
  d->record.NotifyWindow = 0;
  d->record.Handle = -1;
  // The audio objects were built with the simulation window as their parent, so they go before it.
  d->audio.reset();
  d->window.reset();
  d->record.DeviceWindow = 0;
  return 0;
}

// A range test, so it relies on the kinds from CD_BUSY to CD_VOICE having consecutive values.
INT16 DV_CANDETECT(INT16 kind) { return kind >= CD_BUSY && kind <= CD_VOICE ? 1 : 0; }

INT16 DV_RESET(INT16 device) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  // A reset only hangs up. The switches, the volume and the dial mode in the record keep their
  // values, and DVE_RESETDONE follows even if the device was already on hook.
  DV_HOOKON(device);
  PostDvEvent(d->record.NotifyWindow, DVE_RESETDONE, Number(device), 0);
  return 0;
}

INT16 DV_RESETALL() {
  NotImplementedBox();
  return DVERR_NOTIMPLEMENTED;
}

// --- Dialling and the hook ---------------------------------------------------------

INT16 DV_DIAL(INT16 device, LPCSTR dialString) {
  // A null number is logged as empty text, because a std::string cannot be joined with a null
  // pointer.
  Debug(std::string("FANTEL : dv_dial Started - PhoneNumber : ") + (dialString ? dialString : "") +
        " - DeviceNumber : " + std::to_string(device) + "\n");
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  Debug("FANTEL : dv_IsOpen passed\n");
  if (d->record.HookState != DV_OFFHOOK) {
    DV_HOOKOFF(device);
    Debug("FANTEL : dv_HookOff passed\n");
  }
  if (d->window) d->window->Show(SW_SHOW);
  Debug("FANTEL : ShowWindow passed\n");
  PostDvEvent(d->record.NotifyWindow, DVE_DIALINGSTARTED, Number(device), 0);
  Debug("FANTEL : PM Dialling started passed\n");
  // In the older build the person posts the rest of the call by hand.
  if (!SimBuild().dialResult) {
    Debug("FANTEL : dv_dial End\n");
    return 0;
  }
  PostDvEvent(d->record.NotifyWindow, DVE_DIALINGFINISHED, Number(device), 0);
  Debug("FANTEL : PM Dialling finished passed\n");
  // The call blocks here until the person has chosen. With no window to show the dialog over, the
  // line counts as busy.
  int answer = d->window ? RunSelBusy(d->window.get()) : kSelBusyBusy;
  Debug("FANTEL : Dialog Execute passed\n");
  // The device may have been closed while the person chose.
  d = OpenDevice(device);
  // If the device was closed meanwhile, the answer is dropped and the dialling still returns 0.
  if (d) {
    HWND notify = d->record.NotifyWindow;
    switch (answer) {
      case kSelBusyAnswered: PostDvEvent(notify, DVE_SPEAKERDETECTED, Number(device), 0); break;
      // No event tells the caller that nobody answers; the ring-back tone is the only sign. It
      // lasts until a hook call stops it or the window ends it.
      case kSelBusyNotAnswered:
        if (d->window) d->window->StartRingBack();
        break;
      default: PostDvEvent(notify, DVE_BUSYDETECTED, Number(device), 0); break;
    }
  }
  Debug("FANTEL : PM Result passed\n");
  Debug("FANTEL : dv_dial End\n");
  return 0;
}

INT16 DV_SENDDTMF(INT16 device, LPCSTR) {
  // The simulated network takes the tones; nobody listens to them.
  return OpenDevice(device) ? 0 : DVERR_NOTOPEN;
}

INT16 DV_SETDIALMODE(INT16 device, INT16 mode) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  d->record.DialMode = mode;
  return 0;
}

INT16 DV_HOOKON(INT16 device) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  if (d->record.HookState != DV_OFFHOOK) return DVERR_NOTOFFHOOK;
  d->record.HookState = DV_ONHOOK;
  // The stop is sent, not posted, so the window has handled it before DVE_HOOKON is queued. The id
  // names the recording now running.
  if (d->audio && d->audio->waveIn->IsBusy())
    SendToWindow(d, UM_SIMSTOPRECORDING, 0, static_cast<LPARAM>(d->audio->RecordingId()));
  PostDvEvent(d->record.NotifyWindow, DVE_HOOKON, Number(device), 0);
  if (d->window) d->window->StopRingBack();
  return 0;
}

INT16 DV_HOOKOFF(INT16 device) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  // The ring stops also when the pick-up is refused.
  sndPlaySound(nullptr, 0);
  // A second pick-up returns DVERR_NOTONHOOK and posts no event, so the caller sees one
  // DVE_HOOKOFF for each real change.
  if (d->record.HookState != DV_ONHOOK) return DVERR_NOTONHOOK;
  d->record.HookState = DV_OFFHOOK;
  PostDvEvent(d->record.NotifyWindow, DVE_HOOKOFF, Number(device), 0);
  if (d->window) d->window->StopRingBack();
  return 0;
}

// --- Settings ----------------------------------------------------------------------

INT16 DV_ENABLEMUTE(INT16 device, INT16 flag) { return SetSwitch(device, &TDvDeviceState::Mute, flag); }
INT16 DV_ENABLESPEAKER(INT16 device, INT16 flag) { return SetSwitch(device, &TDvDeviceState::Speaker, flag); }

INT16 DV_ENABLEBLASTERIN(INT16 device, INT16 flag) {
  return SetSwitch(device, &TDvDeviceState::BlasterIn, flag, DVE_BLASTERINENABLED);
}

INT16 DV_ENABLEBLASTEROUT(INT16 device, INT16 flag) {
  return SetSwitch(device, &TDvDeviceState::BlasterOut, flag, DVE_BLASTEROUTENABLED);
}

INT16 DV_SETSPEAKERVOLUME(INT16 device, INT16 volume) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  d->record.SpeakerVolume = volume;
  return 0;
}

INT16 DV_SET(INT16 device, INT16 hook, INT16 mute, INT16 speaker, INT16 blasterIn, INT16 blasterOut) {
  if (!OpenDevice(device)) return DVERR_NOTOPEN;
  // Each switch on for 1; the sound-card events carry 1 or 0, as a flag would.
  INT16 result = 0;
  // The comparison makes 1 only of DV_SWITCHON, and every other value switches off. The results
  // are combined with OR, so one failed setting is enough to make the answer nonzero.
  result |= DV_ENABLEMUTE(device, mute == DV_SWITCHON);
  result |= DV_ENABLESPEAKER(device, speaker == DV_SWITCHON);
  result |= DV_ENABLEBLASTERIN(device, blasterIn == DV_SWITCHON);
  result |= DV_ENABLEBLASTEROUT(device, blasterOut == DV_SWITCHON);
  // Already in the asked state counts as done.
  if (hook == DV_ONHOOK) {
    // Asking for on-hook when the device is on hook gives DVERR_NOTOFFHOOK, which leaves the
    // result at 0; another error sets its lowest bit.
    INT16 r = DV_HOOKON(device);
    if (r != 0 && r != DVERR_NOTOFFHOOK) result |= 1;
  } else {
    INT16 r = DV_HOOKOFF(device);
    if (r != 0 && r != DVERR_NOTONHOOK) result |= 1;
  }
  return result;
}

INT16 DV_GETSTATE(INT16 device, BYTE* state) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  // The caller's buffer must hold kDvStateBytes, since no length is passed to check. A null buffer
  // is skipped and still counts as success.
  if (state) WriteDvState(d->record, std::span<BYTE, kDvStateBytes>(state, kDvStateBytes));
  return 0;
}

INT16 DV_SETUP(INT16 device, HWND parent) {
  if (!OpenDevice(device)) return DVERR_NOTOPEN;
  std::string text = SimtekString(IDS_NOSETUP);
  std::string caption = SimtekString(IDS_INFORMATION);
  MessageBox(parent, text.c_str(), caption.c_str(), MB_OK);
  return 0;
}

INT16 DV_ENUMBERDEVICES(HWND window, BYTE* buffer) {
  if (!buffer) return 0;
  UINT message = RegisterWindowMessage(kDvEventNames[DVE_ENUMBERDEVICES]);
  for (int i = 0; i < kSimDevices; ++i) {
    WriteDvState(Simtek().devices[i].record, std::span<BYTE, kDvStateBytes>(buffer, kDvStateBytes));
    // One buffer serves all devices, so the receiver must take what it needs before it returns. A
    // posted message would find the next device's state in it. Closed devices are reported too,
    // with their table index as wParam.
    SendMessage(window, message, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
  }
  return 0;
}

// --- Fixed answers -----------------------------------------------------------------

INT16 DV_APIVERSION() { return kApiVersion; }
INT16 DV_GETNUMBEROFNEWAPIFUNCTION(WORD, WORD, WORD, WORD) { return DVERR_FAILED; }
INT16 DV_GETRESPONSESTRING(WORD, WORD, WORD, WORD) { return DVERR_FAILED; }
INT16 DV_NEWAPICALL(WORD, WORD, WORD) { return DVERR_FAILED; }
INT16 DV_USESSOUNDCARD(INT16) { return 1; }

INT16 DV_ENABLESIGNALINFO(INT16, INT16) {
  NotImplementedBox();
  return DVERR_FAILED;
}

// --- Recording and playback --------------------------------------------------------

DWORD DV_STARTRECORDING(INT16 device, LPCSTR waveFile) {
  TSimDevice* d = OpenDevice(device);
  // The result is an id, so a closed device is reported as 0 and not as an error code.
  if (!d) return 0;
  return static_cast<DWORD>(SendToWindow(d, UM_SIMSTARTRECORDING, Number(device), reinterpret_cast<LPARAM>(waveFile)));
}

INT16 DV_PAUSERECORDING(INT16 device, DWORD, INT16 pause) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  // The pause goes straight to the file object, not through the window. The recording id is not
  // looked at, and the answer is 0 even with no file object present.
  if (d->audio && d->audio->waveSave) d->audio->waveSave->Pause(pause);
  return 0;
}

INT16 DV_STOPRECORDING(INT16 device, DWORD recording) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  // The window answers 1 for a stop it carried out; anything else, such as 0 for a missing window,
  // becomes DVERR_FAILED.
  return SendToWindow(d, UM_SIMSTOPRECORDING, 0, static_cast<LPARAM>(recording)) == 1 ? 0 : DVERR_FAILED;
}

LONG DV_ISRECORDING(INT16 device) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  return static_cast<LONG>(SendToWindow(d, UM_SIMISRECORDING, 0, 0));
}

DWORD DV_STARTPLAYING(INT16 device, LPCSTR waveFile) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return 0;
  return static_cast<DWORD>(SendToWindow(d, UM_SIMSTARTPLAYING, 0, reinterpret_cast<LPARAM>(waveFile)));
}

INT16 DV_FORWARDPLAYING(INT16 device, DWORD, LONG) {
  if (!OpenDevice(device)) return DVERR_NOTOPEN;
  NotImplementedBox();
  // The position did not move: not success.
  return DVERR_NOTIMPLEMENTED;
}

INT16 DV_STOPPLAYING(INT16 device, DWORD playback) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  return SendToWindow(d, UM_SIMSTOPPLAYING, 0, static_cast<LPARAM>(playback)) == 1 ? 0 : DVERR_FAILED;
}

LONG DV_ISPLAYING(INT16 device) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  return static_cast<LONG>(SendToWindow(d, UM_SIMISPLAYING, 0, 0));
}

// --- Speech recognition ------------------------------------------------------------

DWORD DV_ASRINIT(INT16 device, HWND client, INT16 language, LPCSTR iniFile) {
  if (!OpenDevice(device)) return 0;
  TSimtek& sim = Simtek();
  // One recogniser serves all devices. A later call gets the existing handle, and its client,
  // language and ini file are ignored until DV_ASRDONE has cleared the handle.
  if (sim.speechHandle == 0) {
    // No recogniser, no handle: the caller learns that recognition did not start.
    HWND recogniser = SpeechInitAsr(client, language, iniFile);
    // The recogniser's window goes in the low word and the tag in the high word: window 0x1234
    // gives 0x53541234.
    if (recogniser) sim.speechHandle = static_cast<DWORD>(MAKELONG(recogniser, kSpeechHandleTag));
  }
  return sim.speechHandle;
}

INT16 DV_ASRDONE(INT16 device, DWORD speech) {
  if (!OpenDevice(device)) return DVERR_NOTOPEN;
  if (WrongSpeechHandle(speech)) return DVERR_WRONGASRHANDLE;
  // On failure the handle stays valid, so the caller can try again.
  if (SpeechDoneAsr() != 0) return 1;
  Simtek().speechHandle = 0;
  return 0;
}

INT16 DV_ASROPENACQ(INT16 device, DWORD speech) {
  if (WrongSpeechHandle(speech)) return DVERR_WRONGASRHANDLE;
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  if (!SendToWindow(d, UM_SIMSTARTRECORDING, Number(device), reinterpret_cast<LPARAM>(kSpeechFile)))
    return DVERR_FAILED;
  // Set only once the recording has started. From then on TCDispatchFilter also passes each
  // recorded buffer to the recogniser.
  Simtek().speechFeed = 1;
  return 0;
}

INT16 DV_ASRCLOSEACQ(INT16 device, DWORD speech) {
  TSimDevice* d = OpenDevice(device);
  if (!d) return DVERR_NOTOPEN;
  if (WrongSpeechHandle(speech)) return DVERR_WRONGASRHANDLE;
  LPARAM recording = d->audio ? static_cast<LPARAM>(d->audio->RecordingId()) : 0;
  // The feed flag is left set here on purpose of order: TCWaveUcb::WimClosed needs it to post
  // DVE_ASRACQCLOSED instead of DVE_WAVEINDONE, and clears it afterwards.
  return SendToWindow(d, UM_SIMSTOPRECORDING, 0, recording) == 1 ? 0 : DVERR_FAILED;
}
