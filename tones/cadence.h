// Cadence detector: tone on/off per block from the mean level, phases classified as busy, ring-back or none.
#pragma once

#include "tones/calcbuffer.h"
#include "tones/cbdetect.h"

#include <array>

class TCCalcCadence : public TCCalcBufferBase {
 public:
  // Answers of Calculate, Off2On and On2Off.
  enum : int {
    kRefused = -1,  // block longer than the fragment, or detector not set up
    kNoChange = 0,
    kNoCadence = 1,
    kCallTone = 2,
    kBusy1 = 3,
    kBusy2 = 4,
    kBusy3 = 5,
  };

  // Section "CalcCadence" as it stands in the ini file: durations in ms,
  // thresholds as mean level x 100.
  struct Parms {
    UINT16 CallOffMin = 3600, CallOffMax = 4400, CallOnMin = 900, CallOnMax = 1100;
    UINT16 Busy1OffMin = 432, Busy1OffMax = 528, Busy1OnMin = 432, Busy1OnMax = 528;
    UINT16 Busy2OffMin = 435, Busy2OffMax = 505, Busy2OnMin = 110, Busy2OnMax = 180;
    UINT16 Busy3OffMin = 216, Busy3OffMax = 264, Busy3OnMin = 216, Busy3OnMax = 264;
    UINT16 ThresHi = 600;
    UINT16 ThresLo = 600;
  };
  static Parms ReadParms(const char* iniFile);

  TCCalcCadence() = default;
  ~TCCalcCadence() override { Done(); }

  // Reads the settings from iniFile and sets up for blocks of at most
  // fragmentSize bytes; 8-bit mono PCM only (else kStatusFormatRefused).
  int Init(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format) override;
  int Init(const Parms& parms, DWORD fragmentSize, const PCMWAVEFORMAT* format);
  int Done() override { return 0; }
  void Reset() override;
  int Calculate(const char* data, DWORD length) override;

  // Null switches the debug output off; Init clears it.
  void SetDebugCallback(TCCBDetect* callback) { s_.debugCallback = callback; }
  int Off2On(double timeMs);
  int On2Off(double timeMs);

  // Mean |sample - 128| of the last block, 0..128.
  float GetLevel() const { return s_.level; }
  float GetLastOffPhaseMs() const { return s_.lastOffPhaseMs; }
  float GetLastOnPhaseMs() const { return s_.lastOnPhaseMs; }
  double GetBlockDurationMs() const { return s_.blockDurationMs; }

 private:
  struct RangeMs {
    float min = 0;
    float max = 0;
    bool Holds(float d) const { return min <= d && d <= max; }
  };
  struct Pattern {
    RangeMs off;
    RangeMs on;
    int result = kNoCadence;
  };
  static constexpr int kPatterns = 4;

  int Classify(float durationMs, bool onPhase) const;

  struct State {
    TCCBDetect* debugCallback = nullptr;
    std::array<Pattern, kPatterns> patterns{};  // tried in order: Busy1, Busy2, Busy3, Call
    float onThreshold = 6.0f;                   // mean level
    float offThreshold = 6.0f;                  // mean level
    // Running times stay exact over recordings of many hours.
    double lastChangeMs = 0;
    double runningTimeMs = 0;
    float lastOffPhaseMs = 0;
    float lastOnPhaseMs = 0;
    double blockDurationMs = 0;
    float level = 0;
    bool on = false;
  } s_;
};
