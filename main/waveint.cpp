// The audio monitor: the call's recording through the line layer, and playback of a wave file for the call log.
#include "main/waveint.h"

#include "audio/wavefile.h"
#include "audio/waveout.h"
#include "line/kabloer.h"
#include "trace/zorb.h"

#include <vector>

TCWaveInt::TCWaveInt(TWindow* owner, TC_Kabloer* line) : owner_(owner), line_(line) {
  trace_ = std::make_unique<TC_Zorbal>("WaveIntBase Output");
  trace_->Write("TCWaveInt created");
  // The monitor's format: 8 bits, 11025 samples per second, mono, 1000-ms buffers.
  waveOut_ = std::make_unique<TC_WaveOut>(owner, 8, 11025, 1, 1000, 1);
  waveOut_->Create();
  waveLoad_ = std::make_unique<TC_WaveLoad>();
  waveOut_->InstallIOObject(waveLoad_.get());
}

TCWaveInt::~TCWaveInt() {
  if (waveOut_) {
    waveOut_->Stop();
    waveOut_->InstallIOObject(nullptr);
    waveOut_->InstallWaveCB(nullptr);
    if (waveOut_->IsWindow()) waveOut_->Destroy();
  }
  waveOut_.reset();
  waveLoad_.reset();
}

void TCWaveInt::Reset() {
  if (waveOut_) waveOut_->Stop();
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

int TCWaveInt::StopPlaying() {
  Reset();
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
