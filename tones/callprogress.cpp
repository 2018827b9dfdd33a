// Call-progress record filter: recorded buffers cut into blocks for the cadence and touch-tone detectors and the end-of-speech rule.
#include "tones/callprogress.h"

#include "platform/kernel/profile.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr char kSection[] = "CalcEOS";
constexpr double kVariationScale = 100.0;  // the ini's variation is mean level x 100

}  // namespace

TCDTMFFilter::Parms TCDTMFFilter::ReadParms(const char* iniFile) {
  Parms p;
  if (!iniFile) return p;
  // The field holds 16 bits: a larger value is "as wide as it goes", a negative one never steady.
  const int value = static_cast<int>(GetPrivateProfileInt(kSection, "Variation", p.Variation, iniFile));
  p.Variation = static_cast<UINT16>(std::clamp(value, 0, 0xFFFF));
  return p;
}

TCDTMFFilter::TCDTMFFilter(int endOfSpeechSeconds, const char* iniFile, TCCBDetect* callback)
    : cadence_(new (std::nothrow) TCCalcCadence), dtmf_(new (std::nothrow) TCCalcDTMF) {
  int status = Init(endOfSpeechSeconds, iniFile, callback);
  s_.status = status == 0 && cadence_ && dtmf_ ? TCCalcBufferBase::kStatusReady : TCCalcBufferBase::kStatusNoMemory;
}

// The touch-tone detector frees its tables in its own destructor.
TCDTMFFilter::~TCDTMFFilter() = default;

int TCDTMFFilter::Init(int endOfSpeechSeconds, const char* iniFile, TCCBDetect* callback) {
  s_.callback = callback;
  s_.status = TCCalcBufferBase::kStatusReady;
  s_.endOfSpeechSeconds = static_cast<INT16>(std::clamp(endOfSpeechSeconds, -32768, 32767));
  iniFile_ = iniFile ? iniFile : "";
  s_.variation = float(ReadParms(iniFile).Variation / kVariationScale);
  // The block buffer is part of the filter: it cannot fail to be there.
  return s_.status;
}

int TCDTMFFilter::SetRecordParms(const PCMWAVEFORMAT* format) {
  // A filter without its detectors stays idle whatever the format.
  if (!cadence_ || !dtmf_ || !s_.callback) {
    s_.status = TCCalcBufferBase::kStatusNoMemory;
    s_.active = false;
    return s_.status;
  }
  s_.status = TCCalcBufferBase::kStatusReady;
  bool accepted = format && format->wBitsPerSample == 8 && format->wf.wFormatTag == WAVE_FORMAT_PCM &&
                  format->wf.nChannels == 1;
  // The touch-tone detector is asked only when the cadence detector took the format.
  // Without an ini name the detectors take their defaults.
  const char* ini = iniFile_.empty() ? nullptr : iniFile_.c_str();
  accepted = accepted && cadence_->Init(ini, kBlockBytes, format) == 0;
  accepted = accepted && dtmf_->Init(ini, kBlockBytes, format) == 0;
  if (!accepted) {
    s_.status = TCCalcBufferBase::kStatusFormatRefused;
    s_.active = false;
    return s_.status;
  }
  const double blocks = double(format->wf.nSamplesPerSec) * format->wBitsPerSample / double(kBlockBytes) / 8.0;
  s_.blocksPerSecond = static_cast<UINT16>(std::clamp(std::lround(blocks), 1L, 0xFFFFL));
  s_.active = true;
  return 0;
}

int TCDTMFFilter::Start() {
  if (!s_.active) return 0;
  s_.noTransition = 0;
  s_.quietSeconds = 0;
  s_.carry = 0;
  s_.blockCount = 0;
  s_.levelSum = 0;
  s_.previousLevel = 0;
  cadence_->Reset();
  dtmf_->Reset();
  s_.status = TCCalcBufferBase::kStatusReady;
  return 0;
}

int TCDTMFFilter::Calculate(WAVEHDR* header) {
  if (!s_.active || !header || !header->lpData) return 0;
  // The level sum belongs to the second, which may span buffers: it is
  // cleared where the second ends, so every buffer size gives the same means.
  DWORD remaining = std::min(header->dwBytesRecorded, header->dwBufferLength);
  const char* at = header->lpData;

  if (remaining + s_.carry < kBlockBytes) {
    std::memcpy(s_.block.data() + s_.carry, at, remaining);
    s_.carry += remaining;
    return 0;
  }
  if (s_.carry > 0) {
    const DWORD fill = kBlockBytes - s_.carry;
    std::memcpy(s_.block.data() + s_.carry, at, fill);
    at += fill;
    remaining -= fill;
    s_.carry = 0;
    if (int r = Analyse(s_.block.data())) return r;
  }
  while (remaining >= kBlockBytes) {
    remaining -= kBlockBytes;
    if (int r = Analyse(at)) return r;
    at += kBlockBytes;
  }
  std::memcpy(s_.block.data(), at, remaining);
  s_.carry = remaining;
  return 0;
}

int TCDTMFFilter::Analyse(const char* block) {
  if (!s_.active || !block) return kAnalysed;
  if (s_.mask & (kDetectEos | kDetectCadence)) {
    const auto r = static_cast<UINT16>(cadence_->Calculate(block, kBlockBytes));
    if (s_.mask & kDetectCadence) {
      if (r > TCCalcCadence::kBusy3) {
        MessageBeep(static_cast<UINT>(-1));
        return kCadenceFailed;
      }
      switch (r) {
        case TCCalcCadence::kNoChange: ++s_.noTransition; break;
        case TCCalcCadence::kNoCadence: s_.callback->NoCadence(); break;
        case TCCalcCadence::kCallTone: s_.callback->CallTone(); break;
        default: s_.callback->Busy(); break;  // the three busy patterns alike
      }
    }
  }
  if (s_.mask & kDetectDtmf) {
    const int key = dtmf_->Calculate(block, kBlockBytes);
    if (key > 0) s_.callback->Dtmf(static_cast<INT16>(key));
    if (key < 0) return kDtmfFailed;
  }
  if (s_.mask & kDetectEos) EndOfSpeech(cadence_->GetLevel());
  return kAnalysed;
}

// One block's level into the second; a steady second without an on/off
// change counts towards the end of speech.
void TCDTMFFilter::EndOfSpeech(float level) {
  s_.levelSum += level;
  ++s_.blockCount;
  if (s_.blockCount != s_.blocksPerSecond) return;
  const float mean = s_.levelSum / float(s_.blockCount);
  if (std::fabs(mean - s_.previousLevel) < s_.variation && s_.noTransition >= s_.blocksPerSecond) {
    s_.noTransition = 0;
    ++s_.quietSeconds;
    if (s_.quietSeconds >= s_.endOfSpeechSeconds) {
      s_.callback->Eos();
      s_.quietSeconds = 0;
    }
  } else {
    s_.quietSeconds = 0;
    s_.noTransition = 0;
  }
  s_.previousLevel = mean;
  s_.levelSum = 0;
  s_.blockCount = 0;
}

int TCDTMFFilter::SetDetectionTypes(DWORD mask) {
  s_.mask = mask;
  if (cadence_) cadence_->SetDebugCallback(mask & (kDetectAll | kDebugOnly) ? s_.callback : nullptr);
  return 0;
}
