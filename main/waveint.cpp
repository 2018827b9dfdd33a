// The audio monitor: the call's recording through the line layer, playback of a wave file for the call log, and the rules that turn tone reports into line states.
#include "main/waveint.h"

#include "audio/wavefile.h"
#include "audio/wavein.h"
#include "audio/waveout.h"
#include "line/kabloer.h"
#include "main/kui.h"
#include "main/messages.h"
#include "platform/kernel/profile.h"
#include "queue/line.h"
#include "tones/callprogress.h"
#include "trace/zorb.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char kFilterIni[] = "filter.ini";
constexpr char kSection[] = "DialFCB";
constexpr int kEndOfSpeechSeconds = 10;

// A count below 1 would be reached by the first report all the same; one
// above the 16-bit field would wrap to a negative count that every report reaches.
INT16 Count(const char* section, const char* key, int def, const char* file) {
  const int value = static_cast<int>(GetPrivateProfileInt(section, key, def, file));
  return static_cast<INT16>(std::clamp(value, 1, 0x7FFF));
}

}  // namespace

// --- TCWaveIntBase -------------------------------------------------------------------

TCWaveIntBase::TCWaveIntBase(TWindow* owner) : owner_(owner) {
  trace_ = std::make_unique<TC_Zorbal>("WaveIntBase Output");
}

TCWaveIntBase::~TCWaveIntBase() {
  if (waveIn_) {
    waveIn_->Stop();
    waveIn_->InstallFilter(nullptr);
    waveIn_->InstallIOObject(nullptr);
    if (waveIn_->IsWindow()) waveIn_->Destroy();
  }
  if (waveOut_) {
    waveOut_->Stop();
    waveOut_->InstallIOObject(nullptr);
    waveOut_->InstallWaveCB(nullptr);
    if (waveOut_->IsWindow()) waveOut_->Destroy();
  }
  waveIn_.reset();
  waveOut_.reset();
}

// --- TCWaveInt -----------------------------------------------------------------------

TCWaveInt::Parms TCWaveInt::ReadParms() {
  Parms p;
  p.busySetup = Count(kSection, "busysetup", p.busySetup, kFilterIni);
  p.busyAfter = Count(kSection, "busyafter", p.busyAfter, kFilterIni);
  p.noCadSetup = Count(kSection, "nocadsetup", p.noCadSetup, kFilterIni);
  p.eosSetup = Count(kSection, "eossetup", p.eosSetup, kFilterIni);
  p.rings = Count("Dialing", "NumberOfRings", p.rings, "telva.ini");
  return p;
}

TCWaveInt::TCWaveInt(TWindow* owner, TC_Kabloer* line) : TCWaveIntBase(owner), line_(line) {
  trace_->Write("TCWaveInt created");
  parms_ = ReadParms();
  // The monitor's format: 8 bits, 11025 samples per second, mono, 1000-ms buffers.
  waveIn_ = std::make_unique<TC_WaveIn>(owner, 8, 11025, 1, 1000, WAVE_FORMAT_PCM);
  waveIn_->Create();
  waveOut_ = std::make_unique<TC_WaveOut>(owner, 8, 11025, 1, 1000, WAVE_FORMAT_PCM);
  waveOut_->Create();
  waveLoad_ = std::make_unique<TC_WaveLoad>();
  waveOut_->InstallIOObject(waveLoad_.get());
  toneFilter_ = std::make_unique<TCDTMFFilter>(kEndOfSpeechSeconds, kFilterIni, this);
  waveSave_ = std::make_unique<TC_WaveSave>();
  waveSave_->Pause(1);
  waveIn_->InstallIOObject(waveSave_.get());
  // The filter refuses this format and stays idle; the input is never started.
  waveIn_->InstallFilter(toneFilter_.get());
}

TCWaveInt::~TCWaveInt() {
  // The devices let go of their plug-ins before these go.
  if (waveIn_) {
    waveIn_->Stop();
    waveIn_->InstallFilter(nullptr);
    waveIn_->InstallIOObject(nullptr);
  }
  if (waveOut_) {
    waveOut_->Stop();
    waveOut_->InstallIOObject(nullptr);
    waveOut_->InstallWaveCB(nullptr);
  }
  waveLoad_.reset();
  waveSave_.reset();
  toneFilter_.reset();
}

void TCWaveInt::Reset() {
  if (waveIn_) waveIn_->Stop();
  if (waveOut_) waveOut_->Stop();
  lastEvent_ = kNone;
  speechSeen_ = 0;
  busyCount_ = noCadCount_ = eosCount_ = callToneCount_ = 0;
  parms_ = ReadParms();
}

int TCWaveInt::StartRecording(const char* name, int) {
  fileName_ = name ? name : "";
  std::vector<char> file(fileName_.begin(), fileName_.end());
  file.push_back(0);
  recordingId_ = line_ ? line_->StartRecording(file.data()) : 0;
  paused_ = 0;
  trace_->Printf("WaveInt: Start returns %lu (%s)", recordingId_, fileName_.c_str());
  // Id 0 is the line layer's "not started": said, so that no lamp lights and
  // no log record names a file that was never written.
  return recordingId_ != 0 ? 0 : 1;
}

int TCWaveInt::PauseRecording(int flag) {
  paused_ = flag;
  if (line_ && recordingId_) line_->PauseRecording(recordingId_, flag);
  return 0;
}

int TCWaveInt::StopRecording() {
  Reset();
  if (line_ && recordingId_) line_->StopRecording(recordingId_);
  recordingId_ = 0;
  return 0;
}

// Only the playback: the counts of a call that goes on stay.
int TCWaveInt::StopPlaying() {
  if (waveOut_) waveOut_->Stop();
  return 0;
}

int TCWaveInt::Play(const char* file, TC_AuralonCallBackObj* callback) {
  if (!file || !waveOut_) return 255;
  // One playback at a time: its reader is in use until the output closes.
  if (waveOut_->IsBusy()) return 1;
  int opened = waveLoad_->OpenFile(file);
  if (opened != 0) return opened;
  waveOut_->InstallWaveCB(callback);
  int started = waveOut_->Start(static_cast<UINT>(-1));
  trace_->Printf("WaveInt: Play returns %i", started);
  return started;
}

int TCWaveInt::IsRecording() { return line_ ? line_->IsRecording() : 0; }

// --- The tone filter's reports -------------------------------------------------------

void TCWaveInt::Report(int lineState) {
  if (owner_ && owner_->HWindow) ::PostMessage(owner_->HWindow, UM_PUTLINESTATUS, static_cast<WPARAM>(lineState), 0);
}

// A device that detects the event itself reports it; the monitor stays out.
bool TCWaveInt::LineDetects(int what) { return line_ && line_->CanDetect(static_cast<TE_CanDetect>(what)) != 0; }

void TCWaveInt::TraceOnController(const char* line) {
  if (::KuiTrace) ::KuiTrace->Write(line);
}

void TCWaveInt::Busy() {
  TraceOnController("BUSY");
  ++busyCount_;
  noCadCount_ = callToneCount_ = eosCount_ = 0;
  if (busyCount_ >= (speechSeen_ == 1 ? parms_.busyAfter : parms_.busySetup)) {
    if (!LineDetects(CD_BUSY)) Report(LS_BUSY);
    busyCount_ = 0;
  }
  lastEvent_ = kBusy;
}

void TCWaveInt::CallTone() {
  TraceOnController("CALLTONE");
  busyCount_ = noCadCount_ = eosCount_ = 0;
  if (callToneCount_ < 0x7FFF) ++callToneCount_;
  if (!LineDetects(CD_RINGBACK)) {
    Report(LS_RINGING);
    if (callToneCount_ >= parms_.rings) {
      Report(LS_TOOMANYRINGS);
      callToneCount_ = 0;
    }
  }
  lastEvent_ = kCallTone;
}

void TCWaveInt::NoCadence() {
  TraceOnController("NOCADENCE");
  if (busyCount_ > 0) --busyCount_;
  ++noCadCount_;
  callToneCount_ = eosCount_ = 0;
  if (noCadCount_ >= parms_.noCadSetup) {
    if (!LineDetects(CD_VOICE)) Report(LS_SPEAKERDETECTED);
    speechSeen_ = 1;
    noCadCount_ = 0;
  }
  // Speech right after a ring-back: the far end has answered.
  if (lastEvent_ == kCallTone) {
    if (!LineDetects(CD_VOICE)) Report(LS_SPEAKERDETECTED);
    speechSeen_ = 1;
  }
  lastEvent_ = kNoCadence;
}

void TCWaveInt::Dtmf(INT16 key) {
  char line[16];
  std::snprintf(line, sizeof line, "DTMF: %c", static_cast<char>(key));
  TraceOnController(line);
}

void TCWaveInt::Eos() {
  TraceOnController("EOS");
  busyCount_ = noCadCount_ = callToneCount_ = 0;
  if (eosCount_ < 0x7FFF) ++eosCount_;
  lastEvent_ = kEos;
}
