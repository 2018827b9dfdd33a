// Silence detectors: count the completed seconds of quiet sound in the recorded buffers.
#pragma once

#include "platform/mm/mmsystem.h"

// Base of the two detectors: the format, the quiet band and the counters.
class TCCalcEOS {
 public:
  explicit TCCalcEOS(const PCMWAVEFORMAT& format);
  virtual ~TCCalcEOS() = default;
  TCCalcEOS(const TCCalcEOS&) = delete;
  TCCalcEOS& operator=(const TCCalcEOS&) = delete;

  // 1 when this buffer completed one more second of silence in a row, else 0.
  virtual INT16 Calculate(const char* data, DWORD length) = 0;
  virtual void Reset();

  INT16 SilentSeconds() const { return silentSeconds; }
  DWORD SampleTotal() const { return sampleTotal; }
  INT16 GetRatio() const { return Ratio; }
  INT16 GetVarianz() const { return Varianz; }
  INT16 LowerBound() const { return lowerBound; }
  INT16 UpperBound() const { return upperBound; }

 protected:
  // Section EOSFilter of Quarnel.ini.
  void ReadSettings();
  // The decision once the quiet samples of a buffer of n samples are counted.
  INT16 Decide(DWORD samples, DWORD quiet);

  PCMWAVEFORMAT format;
  INT16 silentSeconds = 0;
  DWORD sampleTotal = 0;  // samples of silent buffers since the last completed second
  INT16 Ratio = 0;        // per cent of loud samples below which a buffer is silent
  INT16 Varianz = 0;      // half width of the quiet band
  INT16 upperBound = 0;   // the quiet band, both bounds excluded
  INT16 lowerBound = 0;
};

// Unsigned 8-bit samples: quiet between 127 - Varianz and 127 + Varianz.
class TCCalcEOS8 : public TCCalcEOS {
 public:
  explicit TCCalcEOS8(const PCMWAVEFORMAT& format);
  INT16 Calculate(const char* data, DWORD length) override;
};

// 16-bit little-endian samples, judged by their high byte: quiet between -Varianz and +Varianz.
class TCCalcEOS16 : public TCCalcEOS {
 public:
  explicit TCCalcEOS16(const PCMWAVEFORMAT& format);
  INT16 Calculate(const char* data, DWORD length) override;
};
