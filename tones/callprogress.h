// Call-progress record filter: busy, ring-back, no cadence, touch tones and end of speech in the sound being recorded.
#pragma once

#include "audio/plugins.h"
#include "tones/cadence.h"
#include "tones/cbdetect.h"
#include "tones/dtmf.h"

#include <array>
#include <memory>
#include <string>

/*
 *   driver --> TC_WaveIn --PriorCalculate(header)--> TCDTMFFilter::Calculate
 *                                                      | cut into 240-byte blocks (a block may span two buffers)
 *                                                      v
 *                                                    Analyse(block)
 *                                  TCCalcCadence ------+------ TCCalcDTMF
 *            on/off phase classes: |                   |            | keys
 *     NoCadence, CallTone, Busy <--+   end of speech <-+ levels     +--> Dtmf(key)
 *                                      (per second)
 *                              all reported to the TCCBDetect callback
 */
class TCDTMFFilter : public TC_RecordFilter {
 public:
  static constexpr DWORD kBlockBytes = 240;  // 30 ms at 8000 samples/s, 8 bits
  static constexpr int kFilterId = 10;

  // Bits of the detection mask.
  enum : DWORD {
    kDetectEos = 0x1,
    kDetectCadence = 0x2,
    kDetectDtmf = 0x4,
    kDebugOnly = 0x1000,  // the cadence detector's measurements to the callback
    kDetectAll = kDetectEos | kDetectCadence | kDetectDtmf,
  };
  // Answers of Analyse and Calculate.
  enum : int { kAnalysed = 0, kCadenceFailed = 1, kDtmfFailed = 2 };

  // Section "CalcEOS": a second is steady when its mean level differs from
  // the previous second's by less than Variation / 100 (0..128 scale).
  struct Parms {
    UINT16 Variation = 300;
  };
  static Parms ReadParms(const char* iniFile);

  TCDTMFFilter(int endOfSpeechSeconds, const char* iniFile, TCCBDetect* callback);
  ~TCDTMFFilter() override;

  // Stores the callback, the seconds and the ini name and reads the variation; the status.
  int Init(int endOfSpeechSeconds, const char* iniFile, TCCBDetect* callback);

  // 0 accepted (8-bit mono PCM that both detectors take); 2 refused, the
  // filter stays idle; 3 the filter has no detectors or no callback and stays idle.
  int SetRecordParms(const PCMWAVEFORMAT* format) override;
  int Start() override;
  // 0, or the first non-zero Analyse answer (the rest of that buffer is dropped).
  int Calculate(WAVEHDR* header) override;
  int Cleanup() override { return 0; }
  int GetFilterId() override { return kFilterId; }
  int SetDetectionTypes(DWORD mask);
  DWORD GetDetectionTypes() const { return s_.mask; }

  // One block of kBlockBytes.
  int Analyse(const char* block);

  INT16 GetStatus() const { return s_.status; }
  bool IsActive() const { return s_.active; }
  UINT16 GetBlocksPerSecond() const { return s_.blocksPerSecond; }
  DWORD GetCarry() const { return s_.carry; }
  UINT16 GetQuietSeconds() const { return s_.quietSeconds; }

 private:
  void EndOfSpeech(float level);

  std::unique_ptr<TCCalcCadence> cadence_;
  std::unique_ptr<TCCalcDTMF> dtmf_;
  std::string iniFile_;
  struct State {
    UINT16 noTransition = 0;  // blocks of this second without an on/off change
    DWORD mask = kDetectAll;
    TCCBDetect* callback = nullptr;
    INT16 status = TCCalcBufferBase::kStatusReady;
    bool active = false;
    std::array<char, kBlockBytes> block{};  // a block that spans two recorded buffers
    DWORD carry = 0;                        // bytes waiting in block
    UINT16 blockCount = 0;                  // blocks of this second
    float previousLevel = 0;                // mean level of the previous second
    float levelSum = 0;                     // block levels of this second
    float variation = 3.0f;                 // mean level
    INT16 endOfSpeechSeconds = 10;
    UINT16 quietSeconds = 0;                // steady seconds in a row
    UINT16 blocksPerSecond = 0;
  } s_;
};
