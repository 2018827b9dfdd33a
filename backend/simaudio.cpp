// The simulation's audio path: the record filter that finds touch tones and silence, the notification object, and a device's set of audio objects.
#include "backend/simaudio.h"

#include "audio/wavefile.h"
#include "audio/wavein.h"
#include "audio/waveout.h"
#include "backend/simbuild.h"
#include "backend/simtek.h"
#include "backend/speech.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Recorded buffers pass through TCDispatchFilter, which looks for touch tones and silence and,
// while speechFeed is 1, hands the same sound to the recogniser. Findings and closed devices reach
// the program as messages posted to the notify window. TSimAudio owns all the objects of one
// device and links them by plain pointers, so its destructor releases the wave devices before it
// closes their files.
constexpr const char* kFilterIni = "filter.ini";
constexpr long kBufferMs = 1000;

}  // namespace

// --- TCIsdnEOSFilter ---------------------------------------------------------------

TCIsdnEOSFilter::TCIsdnEOSFilter(HWND notify, const char* silenceMessage, const char* touchToneMessage,
                                 DWORD fragmentSize, const PCMWAVEFORMAT& format)
    : format_(format),
      notify_(notify),
      silenceMessage_(silenceMessage),
      touchToneMessage_(touchToneMessage),
      fragment_(fragmentSize) {
  if (format_.wBitsPerSample == 8)
    eos_ = std::make_unique<TCCalcEOS8>(format_);
  else
    eos_ = std::make_unique<TCCalcEOS16>(format_);
  // Whole sample frames, never more than a buffer may hold.
  const DWORD frame = std::max<DWORD>(format_.wf.nBlockAlign, 1);
  const DWORD frames = std::max<DWORD>(format_.wf.nSamplesPerSec * kSliceMs / 1000, 1);
  const DWORD sliceBytes = std::min<DWORD>(frames * frame, std::max<DWORD>(fragmentSize, frame));
  // The step is rounded down to whole frames, so each slice starts on a frame boundary. It is at
  // least one frame, otherwise the loop in FindTouchTones would not advance.
  sliceStep_ = std::max<DWORD>(sliceBytes * kSliceStepMs / kSliceMs / frame * frame, frame);
  dtmf_ = std::make_unique<TCCalcDTMF>();
  if (dtmf_->Init(kFilterIni, sliceBytes, &format_) != 0) {
    // Silence detection and the speech feed go on without touch tones.
    MessageBeep(0);
    OutputDebugString("ieosfil: Unsupported format\n");
  } else {
    dtmfOk_ = true;
    slice_.assign(sliceBytes, 0);
  }
}

TCIsdnEOSFilter::~TCIsdnEOSFilter() = default;

INT16 TCIsdnEOSFilter::Calculate(char* data, DWORD length) {
  if (dtmfOk_) {
    // The limit holds only while touch tones are working; without them a buffer of any length goes
    // on to the silence decision.
    if (length > fragment_) {
      // Longer than the fragment: no touch tones and no silence decision.
      MessageBeep(static_cast<UINT>(-1));
      OutputDebugString("calcdtmf: Wrong FragmentSize\n");
      return 2;
    }
    FindTouchTones(data, length);
  }
  INT16 silent = eos_->Calculate(data, length);
  // The message goes out once per completed second, not once per silent buffer.
  if (silent > 0 && notify_) PostMessage(notify_, RegisterWindowMessage(silenceMessage_.c_str()), 0, silent);
  return 0;
}

void TCIsdnEOSFilter::FindTouchTones(const char* data, DWORD length) {
  if (length > 0 && !data) return;
  const DWORD sliceBytes = static_cast<DWORD>(slice_.size());
  for (DWORD at = 0; at < length;) {
    const DWORD take = std::min(sliceBytes - sliceFill_, length - at);
    std::memcpy(slice_.data() + sliceFill_, data + at, take);
    sliceFill_ += take;
    at += take;
    // An incomplete slice waits in slice_ for the next buffer, so a tone that crosses two buffers
    // is still found.
    if (sliceFill_ < sliceBytes) break;
    PostTouchTone(dtmf_->Calculate(slice_.data(), sliceBytes));
    // The next slice begins one step later: the rest of this one is its start.
    std::memmove(slice_.data(), slice_.data() + sliceStep_, sliceBytes - sliceStep_);
    // Slices overlap. With a slice of 800 bytes and a step of 200, the first test comes after 800
    // bytes, 600 are kept, and each further 200 bytes bring another test.
    sliceFill_ = sliceBytes - sliceStep_;
  }
}

void TCIsdnEOSFilter::PostTouchTone(int key) {
  // Zero or less means that the slice held no key; otherwise the value is the key's character and
  // travels as lParam.
  if (key <= 0) return;
  if (notify_) PostMessage(notify_, RegisterWindowMessage(touchToneMessage_.c_str()), 0, key);
  char line[16];
  std::snprintf(line, sizeof line, "DTMF: %c\n", static_cast<char>(key));
  if (SimBuild().touchToneDebugLine) OutputDebugString(line);
}

void TCIsdnEOSFilter::Reset() {
  dtmf_->Reset();
  eos_->Reset();
  // The partial slice is forgotten too, so that old sound is not joined to new.
  sliceFill_ = 0;
}

// --- TCDispatchFilter --------------------------------------------------------------

TCDispatchFilter::TCDispatchFilter(HWND notify, DWORD fragmentSize, const PCMWAVEFORMAT& format)
    : filter_(std::make_unique<TCIsdnEOSFilter>(notify, kDvEventNames[DVE_SILENCEFOR1SEC],
                                                kDvEventNames[DVE_TOUCHTONEDETECTED], fragmentSize, format)) {}

TCDispatchFilter::~TCDispatchFilter() = default;

int TCDispatchFilter::Calculate(WAVEHDR* header) {
  if (!header) return 0;
  // The filter's result is not used: the recogniser gets the buffer even if it was too long for
  // touch tones.
  filter_->Calculate(header->lpData, header->dwBytesRecorded);
  if (Simtek().speechFeed == 1) return SpeechAddWaveBuffer(header->lpData, header->dwBytesRecorded);
  return 0;
}

// --- TCWaveUcb ---------------------------------------------------------------------

namespace {

HWND NotifyOf(INT16 device) {
  // Gives 0 for a number outside the table and, once DV_CLOSE has cleared the record, for a closed
  // device.
  return device >= 0 && device < kSimDevices ? Simtek().devices[device].record.NotifyWindow : 0;
}

}  // namespace

void TCWaveUcb::WimClosed(TC_WaveFileInfo*) {
  TSimtek& sim = Simtek();
  if (sim.speechFeed == 1) {
    PostDvEvent(NotifyOf(device), DVE_ASRACQCLOSED, 0, 0);
    // The flag is shared by all devices. Left set, it would make the next ordinary recording
    // report DVE_ASRACQCLOSED and feed the recogniser.
    sim.speechFeed = 0;
  } else {
    PostDvEvent(NotifyOf(device), DVE_WAVEINDONE, 0, 0);
  }
}

void TCWaveUcb::WomClosed(TC_WaveFileInfo*) { PostDvEvent(NotifyOf(device), DVE_WAVEOUTDONE, 0, 0); }

// --- TSimAudio ---------------------------------------------------------------------

TSimAudio::TSimAudio(TWindow* window, HWND notify, int device, const PCMWAVEFORMAT& f) : format(f) {
  int bits = format.wBitsPerSample;
  long rate = static_cast<long>(format.wf.nSamplesPerSec);
  int channels = format.wf.nChannels;
  waveIn = std::make_unique<TC_WaveIn>(window, bits, rate, channels, kBufferMs, format.wf.wFormatTag);
  waveIn->Create();
  waveOut = std::make_unique<TC_WaveOut>(window, bits, rate, channels, kBufferMs, format.wf.wFormatTag);
  waveOut->Create();
  waveSave = std::make_unique<TC_WaveSave>();
  waveLoad = std::make_unique<TC_WaveLoad>();
  waveUcb = std::make_unique<TCWaveUcb>();
  waveUcb->device = static_cast<INT16>(device);
  // One second of sound, in bytes.
  DWORD fragment = static_cast<DWORD>(channels) * format.wf.nSamplesPerSec * static_cast<DWORD>(bits / 8);
  filter = std::make_unique<TCDispatchFilter>(notify, fragment, format);
  // The wave devices receive bare pointers; the objects behind them stay owned here and must
  // outlive the devices.
  waveIn->InstallWaveCB(waveUcb.get());
  waveOut->InstallWaveCB(waveUcb.get());
  waveIn->InstallIOObject(waveSave.get());
  waveOut->InstallIOObject(waveLoad.get());
  waveIn->InstallFilter(filter.get());
}

TSimAudio::~TSimAudio() {
  // A device closed while it records: the driver lets go first, then the
  // file gets its sizes, so that the recording stays a whole wave file.
  waveIn.reset();
  if (waveSave && waveSave->IsOpen()) {
    waveSave->PostProcessFile();
    waveSave->CloseFile();
  }
  // Playback follows the same order: first the device that reads from the file object, then the
  // file.
  waveOut.reset();
  if (waveLoad && waveLoad->IsOpen()) waveLoad->CloseFile();
}

// The wave device's window handle serves as the id, and 0 means that there is no such device.
DWORD TSimAudio::RecordingId() const { return waveIn ? waveIn->HWindow : 0; }
DWORD TSimAudio::PlaybackId() const { return waveOut ? waveOut->HWindow : 0; }
