// TCWaveInt: the controller's audio monitor: records the call through the line layer, plays wave files on the PC's output, and counts the tone filter's reports into line states.
#pragma once

#include "tones/cbdetect.h"

#include <memory>
#include <string>

class TC_AuralonCallBackObj;
class TC_Kabloer;
class TC_WaveIn;
class TC_WaveLoad;
class TC_WaveOut;
class TC_WaveSave;
class TC_Zorbal;
class TCDTMFFilter;
class TWindow;

/*
 *   record:  controller --StartRecording(name)--> line layer --> backend writes name (suite folder)
 *   play:    controller --Play(file, callback)--> TC_WaveLoad --> TC_WaveOut --> wave driver
 *   listen:  TC_WaveIn (8 bits, 11025/s, mono) --> TCDTMFFilter --TCCBDetect--> counting rules
 *                                                   --> UM_PUTLINESTATUS to the owner --> line proxy --> dial job
 *
 * The wave input is built with its filter but never started: the filter takes
 * 8000 samples/s only, and in this program call progress comes from the
 * line's own events. The counting rules answer whatever filter calls them.
 */
class TCWaveIntBase {
 public:
  explicit TCWaveIntBase(TWindow* owner);
  virtual ~TCWaveIntBase();
  TCWaveIntBase(const TCWaveIntBase&) = delete;
  TCWaveIntBase& operator=(const TCWaveIntBase&) = delete;

  virtual void Reset() = 0;
  // 0 started; non-zero: the line layer did not start the recording.
  virtual int StartRecording(const char* name, int flags) = 0;
  virtual int StopRecording() = 0;
  virtual int PauseRecording(int flag) = 0;
  virtual int Query() { return 0; }
  virtual int Play(const char* file, TC_AuralonCallBackObj* callback) = 0;
  virtual int StopPlaying() = 0;
  virtual std::string GetFileName() const = 0;
  virtual int IsRecording() = 0;
  virtual int IsReady() const { return 1; }
  int Paused() const { return paused_; }

  const TCDTMFFilter* GetFilter() const { return toneFilter_.get(); }
  TC_WaveIn* GetWaveIn() const { return waveIn_.get(); }

 protected:
  TWindow* owner_;
  std::unique_ptr<TC_Zorbal> trace_;
  std::unique_ptr<TC_WaveIn> waveIn_;
  std::unique_ptr<TC_WaveSave> waveSave_;
  std::unique_ptr<TCDTMFFilter> toneFilter_;
  std::unique_ptr<TC_WaveOut> waveOut_;
  std::unique_ptr<TC_WaveLoad> waveLoad_;
  std::string fileName_;
  int paused_ = 0;
};

class TCWaveInt : public TCWaveIntBase, public TCCBDetect {
 public:
  // Section "DialFCB" of filter.ini: how many reports make a line state.
  struct Parms {
    INT16 busySetup = 6;   // busy reports before a speaker was seen
    INT16 busyAfter = 10;  // busy reports after
    INT16 noCadSetup = 6;  // no-cadence reports that make a speaker
    INT16 eosSetup = 1;    // read, used by no rule
    INT16 rings = 6;       // NumberOfRings of section Dialing in telva.ini
  };
  static Parms ReadParms();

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

  // The tone filter's reports.
  void Busy() override;
  void CallTone() override;
  void NoCadence() override;
  void Dtmf(INT16 key) override;
  void Eos() override;

  const Parms& GetParms() const { return parms_; }

 private:
  enum : INT16 { kNone = 0, kBusy = 1, kCallTone = 2, kNoCadence = 3, kEos = 5 };

  void Report(int lineState);
  bool LineDetects(int what);
  void TraceOnController(const char* line);

  TC_Kabloer* line_;
  unsigned long recordingId_ = 0;
  Parms parms_;
  INT16 lastEvent_ = kNone;
  INT16 speechSeen_ = 0;
  INT16 busyCount_ = 0;
  INT16 noCadCount_ = 0;
  INT16 eosCount_ = 0;
  INT16 callToneCount_ = 0;
};
