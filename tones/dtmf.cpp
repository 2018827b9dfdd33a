// Touch-tone detector: sine/cosine correlation at the seven key tones, one report per key press.
#include "tones/dtmf.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <numbers>
#include <stdexcept>

namespace {

constexpr char kSection[] = "CalcDTMF";
constexpr LONG kThresholdScale = 10;  // ini thresholds are strength / 10
constexpr double kTableScale = 127.0;
constexpr DWORD kSamplesPerSec = 8000;

bool SameFormat(const PCMWAVEFORMAT& a, const PCMWAVEFORMAT& b) {
  return a.wf.wFormatTag == b.wf.wFormatTag && a.wf.nChannels == b.wf.nChannels &&
         a.wf.nSamplesPerSec == b.wf.nSamplesPerSec &&
         a.wf.nAvgBytesPerSec == b.wf.nAvgBytesPerSec && a.wf.nBlockAlign == b.wf.nBlockAlign &&
         a.wBitsPerSample == b.wBitsPerSample;
}

constexpr PCMWAVEFORMAT kFormat8 = {{WAVE_FORMAT_PCM, 1, kSamplesPerSec, 8000, 1}, 8};
constexpr PCMWAVEFORMAT kFormat16 = {{WAVE_FORMAT_PCM, 1, kSamplesPerSec, 16000, 2}, 16};

}  // namespace

TCCalcDTMF::Parms TCCalcDTMF::ReadParms(const char* iniFile) {
  Parms p;
  if (!iniFile) return p;
  // The fields hold 16 bits: a larger value in the file means "as high as it goes", never a wrap.
  auto threshold = [&](const char* key, UINT16 def) {
    const int value = static_cast<int>(GetPrivateProfileInt(kSection, key, def, iniFile));
    return static_cast<UINT16>(std::clamp(value, 0, 0xFFFF));
  };
  p.ThresHi = threshold("ThresHi", p.ThresHi);
  p.ThresLo = threshold("ThresLo", p.ThresLo);
  p.Dominance = std::min<UINT16>(threshold("Dominance", p.Dominance), 100);
  p.Purity = threshold("Purity", p.Purity);
  p.MinBlocks = std::max<UINT16>(threshold("MinBlocks", p.MinBlocks), 1);
  return p;
}

int TCCalcDTMF::Init(const char* iniFile, DWORD fragmentSize, const PCMWAVEFORMAT* format) {
  int status = Init(ReadParms(iniFile), fragmentSize, format);
  iniFile_ = iniFile ? iniFile : "";
  return status;
}

int TCCalcDTMF::Init(const Parms& parms, DWORD fragmentSize, const PCMWAVEFORMAT* format) {
  status_ = kStatusReady;
  TCCalcBufferBase::Init(nullptr, fragmentSize, format);
  Reset();
  Done();

  s_.detectionThreshold = LONG(parms.ThresHi) * kThresholdScale;
  // A release threshold above the detection threshold would release a
  // steady key after every report and report it again.
  s_.releaseThreshold = std::min(LONG(parms.ThresLo) * kThresholdScale, s_.detectionThreshold);
  s_.dominance = std::min<int>(parms.Dominance, 100);
  s_.purity = parms.Purity;
  s_.minBlocks = std::max<int>(parms.MinBlocks, 1);

  if (!format || !(SameFormat(format_, kFormat8) || SameFormat(format_, kFormat16))) {
    status_ = kStatusFormatRefused;
    return status_;
  }

  // One pair per second sample of the largest block. Sized from the pair
  // count, so an odd fragment gets its last pair too.
  DWORD samples = fragmentSize / format_.wf.nBlockAlign;
  DWORD pairs = samples / 2 + samples % 2;
  try {
    s_.table.assign(std::size_t(pairs) * 2 * kTones, 0);
    s_.points.assign(pairs, 0);
  } catch (const std::bad_alloc&) {
    status_ = kStatusNoMemory;
  } catch (const std::length_error&) {
    status_ = kStatusNoMemory;
  }
  if (status_ != kStatusReady) {
    Done();
    return status_;
  }
  s_.pairsPerTone = pairs;
  CalculateDTMFData();
  return status_;
}

int TCCalcDTMF::Done() {
  s_.table.clear();
  s_.table.shrink_to_fit();
  s_.points.clear();
  s_.points.shrink_to_fit();
  s_.pairsPerTone = 0;
  return 0;
}

void TCCalcDTMF::CalculateDTMFData() {
  const double rate = format_.wf.nSamplesPerSec;
  for (int t = 0; t < kTones; ++t) {
    INT16* pair = s_.table.data() + std::size_t(t) * s_.pairsPerTone * 2;
    const double step = kToneHz[t] * 2 * std::numbers::pi / (rate / 2.0);
    double phase = 0;
    for (DWORD j = 0; j < s_.pairsPerTone; ++j, pair += 2) {
      pair[0] = static_cast<INT16>(std::sin(phase) * kTableScale);
      pair[1] = static_cast<INT16>(std::cos(phase) * kTableScale);
      phase += step;
    }
  }
}

int TCCalcDTMF::QFourierSample(const char* data, DWORD length) {
  if (length > fragmentSize_) {
    MessageBeep(static_cast<UINT>(-1));
    OutputDebugString("calcdtmf: Wrong FragmentSize\n");
    return 0;
  }
  if (status_ != kStatusReady || (length > 0 && !data)) return 0;

  // Every second sample, as a signed 8-bit value: the sample itself less
  // 128 for 8 bits, the high byte of the little-endian word for 16 bits.
  const auto* u = reinterpret_cast<const BYTE*>(data);
  signed char* x = s_.points.data();
  DWORD points;
  if (format_.wBitsPerSample == 8) {
    points = length / 2 + length % 2;
    for (DWORD j = 0; j < points; ++j) x[j] = static_cast<signed char>(int(u[2 * j]) - 128);
  } else {
    DWORD n = length / 2;
    points = n / 2 + n % 2;
    for (DWORD j = 0; j < points; ++j) x[j] = static_cast<signed char>(u[4 * j + 1]);
  }
  std::int64_t level = 0;
  for (DWORD j = 0; j < points; ++j) level += std::abs(int(x[j]));
  s_.level = level * std::int64_t(kTableScale);

  // Each tone starts at the first pair of its own table, whatever the
  // length of the block.
  for (int t = 0; t < kTones; ++t) {
    const INT16* pair = s_.table.data() + std::size_t(t) * s_.pairsPerTone * 2;
    // Wide sums: a long block of a strong tone passes 32 bits.
    std::int64_t first = 0;
    std::int64_t second = 0;
    for (DWORD j = 0; j < points; ++j) {
      // |x| <= 128 and |table| <= 127: every product fits in 16 bits.
      first += static_cast<INT16>(x[j] * pair[2 * j]);
      second += static_cast<INT16>(x[j] * pair[2 * j + 1]);
    }
    s_.results[2 * t] = first;
    s_.results[2 * t + 1] = second;
  }
  return 1;
}

LONG TCCalcDTMF::Strength(int tone) const {
  if (tone < 0 || tone >= kTones) return 0;
  const std::int64_t strength = std::abs(s_.results[2 * tone]) + std::abs(s_.results[2 * tone + 1]);
  return static_cast<LONG>(std::min<std::int64_t>(strength, std::numeric_limits<LONG>::max()));
}

bool TCCalcDTMF::IsStrong(int tone) const {
  if (Strength(tone) <= s_.detectionThreshold) return false;
  if (s_.dominance == 0) return true;
  // A loud tone leaks into its neighbours of the group; only the one that
  // stands out counts. Compared by amplitude (the root of the two sums'
  // squares), which, unlike the strength, does not swing with the phase.
  auto amplitude = [this](int t) { return std::hypot(double(s_.results[2 * t]), double(s_.results[2 * t + 1])); };
  const double own = amplitude(tone) * s_.dominance / 100.0;
  const int first = tone < kRows ? 0 : kRows;
  const int last = tone < kRows ? kRows : kTones;
  for (int t = first; t < last; ++t)
    if (t != tone && amplitude(t) >= own) return false;
  return true;
}

char TCCalcDTMF::DetectTones() const {
  int pairsFound = 0;
  char key = 0;
  std::int64_t pairStrength = 0;
  for (int c = 0; c < kColumns; ++c) {
    if (!IsStrong(kRows + c)) continue;
    for (int r = 0; r < kRows; ++r) {
      if (!IsStrong(r)) continue;
      ++pairsFound;
      key = kKeys[r][c];
      pairStrength = std::int64_t(Strength(r)) + Strength(kRows + c);
    }
  }
  if (pairsFound != 1) return 0;
  // Speech and noise spread their level over many frequencies; a key puts
  // most of it into its two tones.
  if (s_.purity != 0 && pairStrength * 100 < s_.level * s_.purity) return 0;
  return key;
}

int TCCalcDTMF::DetectNotThisTone(char key) const {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (kKeys[r][c] != key) continue;
      if (Strength(kRows + c) < s_.releaseThreshold) return 1;
      if (Strength(r) < s_.releaseThreshold) return 1;
      return 0;
    }
  }
  return 1;  // not a key of the table: nothing to hold
}

int TCCalcDTMF::Calculate(const char* data, DWORD length) {
  if (!QFourierSample(data, length)) return -1;
  if (s_.heldKey && DetectNotThisTone(s_.heldKey)) s_.heldKey = 0;
  if (s_.heldKey) return 0;
  const char key = DetectTones();
  // A key must last minBlocks blocks in a row before it counts.
  s_.pendingBlocks = key && key == s_.pendingKey ? s_.pendingBlocks + 1 : (key ? 1 : 0);
  s_.pendingKey = key;
  if (!key || s_.pendingBlocks < s_.minBlocks) return 0;
  s_.heldKey = key;
  s_.pendingKey = 0;
  s_.pendingBlocks = 0;
  return s_.heldKey;
}
