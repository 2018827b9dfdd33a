// TCWaveInt: the controller's audio monitor: records the call through the line layer and plays wave files on the PC's output.
#pragma once

#include <memory>
#include <string>

class TC_AuralonCallBackObj;
class TC_Kabloer;
class TC_WaveLoad;
class TC_WaveOut;
class TC_Zorbal;
class TWindow;

/*
 *   record:  controller --StartRecording(name)--> line layer --> backend writes name (suite folder)
 *   play:    controller --Play(file, callback)--> TC_WaveLoad --> TC_WaveOut --> wave driver
 *
 * The tone filter side (busy, call tone, speech from the PC's wave input)
 * is not built here: in this program call progress comes from the line's
 * own events.
 */
class TCWaveIntBase {
 public:
  virtual ~TCWaveIntBase() = default;
  virtual void Reset() = 0;
  // 0 started; non-zero: the line layer did not start the recording.
  virtual int StartRecording(const char* name, int flags) = 0;
  virtual int StopRecording() = 0;
  virtual int PauseRecording(int flag) = 0;
  virtual int Play(const char* file, TC_AuralonCallBackObj* callback) = 0;
  virtual int StopPlaying() = 0;
  virtual std::string GetFileName() const = 0;
  virtual int IsRecording() = 0;
  virtual int IsReady() const { return 1; }
  int Paused() const { return paused_; }

 protected:
  int paused_ = 0;
};

class TCWaveInt : public TCWaveIntBase {
 public:
  TCWaveInt(TWindow* owner, TC_Kabloer* line);
  ~TCWaveInt() override;

  void Reset() override;
  int StartRecording(const char* name, int flags) override;
  int StopRecording() override;
  int PauseRecording(int flag) override;
  // The wave reader's answer when the file does not open, else the output's.
  int Play(const char* file, TC_AuralonCallBackObj* callback) override;
  int StopPlaying() override;
  std::string GetFileName() const override { return fileName_; }
  int IsRecording() override;

 private:
  TWindow* owner_;
  TC_Kabloer* line_;
  std::unique_ptr<TC_Zorbal> trace_;
  std::unique_ptr<TC_WaveOut> waveOut_;
  std::unique_ptr<TC_WaveLoad> waveLoad_;
  std::string fileName_;
  unsigned long recordingId_ = 0;
};
