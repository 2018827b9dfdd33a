// Doubling the sample rate of the line's sound (8000 to 16000 a second) for the recogniser's model.
#include "speech/resample.h"

#include <algorithm>
#include <cmath>

namespace vocry {

TUpsampler::TUpsampler() {
  // The half-band filter's taps at odd output positions: sinc(k - 1/2) under a Hann window.
  for (int k = -kHalf + 1; k <= kHalf; ++k) {
    double t = k - 0.5;
    double sinc = std::sin(M_PI * t) / (M_PI * t);
    double window = 0.5 + 0.5 * std::cos(M_PI * t / (kHalf + 0.5));
    odd_.push_back(static_cast<float>(sinc * window));
  }
  Reset();
}

void TUpsampler::Reset() { history_.assign(2 * kHalf, 0.0f); }

std::vector<int16_t> TUpsampler::Process(const std::vector<int16_t>& in) {
  std::vector<int16_t> out;
  out.reserve(in.size() * 2);
  for (int16_t s : in) {
    history_.erase(history_.begin());
    history_.push_back(s);
    // The even output is the input kHalf samples back; the odd one lies between it and the next.
    out.push_back(static_cast<int16_t>(history_[kHalf - 1]));
    double acc = 0;
    for (int i = 0; i < 2 * kHalf; ++i) acc += odd_[2 * kHalf - 1 - i] * history_[i];
    out.push_back(static_cast<int16_t>(std::clamp(std::lround(acc), -32768L, 32767L)));
  }
  return out;
}

}  // namespace vocry
