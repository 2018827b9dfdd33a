// Cadence detector: tone on/off per block from the mean level, phases classified as busy, ring-back or none.
#include "tones/cadence.h"

#include "platform/kernel/profile.h"

#include <algorithm>

namespace {

constexpr char kSection[] = "CalcCadence";
constexpr double kThresholdScale = 100.0;  // ini thresholds are mean level x 100

// The fields hold 16 bits: a larger value means "as long (as high) as it goes", never a wrap to a small one.
UINT16 ReadKey(const char* iniFile, const char* key, UINT16 def) {
  const int value = static_cast<int>(GetPrivateProfileInt(kSection, key, def, iniFile));
  return static_cast<UINT16>(std::clamp(value, 0, 0xFFFF));
}

}  // namespace

TCCalcCadence::Parms TCCalcCadence::ReadParms(const char* iniFile) {
  Parms p;
  if (!iniFile) return p;
  p.CallOffMin = ReadKey(iniFile, "CallOffMin", p.CallOffMin);
  p.CallOffMax = ReadKey(iniFile, "CallOffMax", p.CallOffMax);
  p.CallOnMin = ReadKey(iniFile, "CallOnMin", p.CallOnMin);
  p.CallOnMax = ReadKey(iniFile, "CallOnMax", p.CallOnMax);
  p.Busy1OffMin = ReadKey(iniFile, "Busy1OffMin", p.Busy1OffMin);
  p.Busy1OffMax = ReadKey(iniFile, "Busy1OffMax", p.Busy1OffMax);
  p.Busy1OnMin = ReadKey(iniFile, "Busy1OnMin", p.Busy1OnMin);
  p.Busy1OnMax = ReadKey(iniFile, "Busy1OnMax", p.Busy1OnMax);
  p.Busy2OffMin = ReadKey(iniFile, "Busy2OffMin", p.Busy2OffMin);
  p.Busy2OffMax = ReadKey(iniFile, "Busy2OffMax", p.Busy2OffMax);
  p.Busy2OnMin = ReadKey(iniFile, "Busy2OnMin", p.Busy2OnMin);
  p.Busy2OnMax = ReadKey(iniFile, "Busy2OnMax", p.Busy2OnMax);
  p.Busy3OffMin = ReadKey(iniFile, "Busy3OffMin", p.Busy3OffMin);
  p.Busy3OffMax = ReadKey(iniFile, "Busy3OffMax", p.Busy3OffMax);
  p.Busy3OnMin = ReadKey(iniFile, "Busy3OnMin", p.Busy3OnMin);
  p.Busy3OnMax = ReadKey(iniFile, "Busy3OnMax", p.Busy3OnMax);
  p.ThresHi = ReadKey(iniFile, "ThresHi", p.ThresHi);
  p.ThresLo = ReadKey(iniFile, "ThresLo", p.ThresLo);
  return p;
}

int TCCalcCadence::Init(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format) {
  int status = Init(ReadParms(iniFile), fragmentSize, format);
  iniFile_ = iniFile ? iniFile : "";
  return status;
}

int TCCalcCadence::Init(const Parms& p, DWORD fragmentSize, const PCMWAVEFORMAT* format) {
  s_.debugCallback = nullptr;
  status_ = kStatusReady;
  TCCalcBufferBase::Init(nullptr, fragmentSize, format);

  auto range = [](UINT16 min, UINT16 max) { return RangeMs{float(min), float(max)}; };
  s_.patterns = {{
      {range(p.Busy1OffMin, p.Busy1OffMax), range(p.Busy1OnMin, p.Busy1OnMax), kBusy1},
      {range(p.Busy2OffMin, p.Busy2OffMax), range(p.Busy2OnMin, p.Busy2OnMax), kBusy2},
      {range(p.Busy3OffMin, p.Busy3OffMax), range(p.Busy3OnMin, p.Busy3OnMax), kBusy3},
      {range(p.CallOffMin, p.CallOffMax), range(p.CallOnMin, p.CallOnMax), kCallTone},
  }};
  s_.onThreshold = float(p.ThresHi / kThresholdScale);
  // An off threshold above the on threshold would switch a steady tone
  // between the two levels on and off at every block.
  s_.offThreshold = std::min(float(p.ThresLo / kThresholdScale), s_.onThreshold);

  s_.lastChangeMs = 0;
  s_.runningTimeMs = 0;
  s_.level = 0;
  s_.lastOffPhaseMs = 0;
  s_.lastOnPhaseMs = 0;
  s_.on = false;
  s_.blockDurationMs = 0;

  const PCMWAVEFORMAT& f = format_;
  if (!format || f.wBitsPerSample != 8 || f.wf.wFormatTag != WAVE_FORMAT_PCM ||
      f.wf.nChannels != 1 || f.wf.nSamplesPerSec == 0) {
    status_ = kStatusFormatRefused;
    return status_;
  }
  s_.blockDurationMs = double(fragmentSize) / f.wf.nSamplesPerSec * 1000.0;
  return status_;
}

void TCCalcCadence::Reset() {
  s_.lastChangeMs = 0;
  s_.runningTimeMs = 0;
  s_.level = 0;
  s_.on = false;
}

int TCCalcCadence::Calculate(const char* data, DWORD length) {
  if (length > fragmentSize_ || status_ != kStatusReady || (length > 0 && !data)) return kRefused;
  s_.runningTimeMs += s_.blockDurationMs;

  const auto* u = reinterpret_cast<const BYTE*>(data);
  DWORD sum = 0;
  for (DWORD i = 0; i < length; ++i) sum += u[i] > 128 ? u[i] - 128 : 128 - u[i];
  s_.level = length ? float(sum) / float(length) : 0.0f;
  if (s_.debugCallback) s_.debugCallback->DebugValue(kDebugLevel, s_.level);

  if (s_.level < s_.offThreshold && s_.on) {
    s_.on = false;
    return On2Off(s_.runningTimeMs);
  }
  if (s_.level >= s_.onThreshold && !s_.on) {
    s_.on = true;
    return Off2On(s_.runningTimeMs);
  }
  return kNoChange;
}

int TCCalcCadence::Off2On(double timeMs) {
  s_.lastOffPhaseMs = float(timeMs - s_.lastChangeMs);
  if (s_.debugCallback) s_.debugCallback->DebugValue(kDebugOffPhaseMs, s_.lastOffPhaseMs);
  s_.lastChangeMs = timeMs;
  return Classify(s_.lastOffPhaseMs, false);
}

int TCCalcCadence::On2Off(double timeMs) {
  s_.lastOnPhaseMs = float(timeMs - s_.lastChangeMs);
  if (s_.debugCallback) s_.debugCallback->DebugValue(kDebugOnPhaseMs, s_.lastOnPhaseMs);
  s_.lastChangeMs = timeMs;
  return Classify(s_.lastOnPhaseMs, true);
}

int TCCalcCadence::Classify(float durationMs, bool onPhase) const {
  // The Busy1 off range holds the Busy2 off range and is tried first:
  // a busy-2 off phase answers kBusy1, which is busy all the same.
  for (const Pattern& pattern : s_.patterns)
    if ((onPhase ? pattern.on : pattern.off).Holds(durationMs)) return pattern.result;
  return kNoCadence;
}
