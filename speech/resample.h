// Doubling the sample rate of the line's sound (8000 to 16000 a second) for the recogniser's model.
#pragma once

#include <cstdint>
#include <vector>

namespace vocry {

// A windowed-sinc interpolator that keeps its history from buffer to buffer,
// so that one recording cut into buffers sounds as the whole.
class TUpsampler {
 public:
  TUpsampler();
  void Reset();
  // Two samples out for every sample in, delayed by a fixed number of samples.
  std::vector<int16_t> Process(const std::vector<int16_t>& in);

 private:
  static constexpr int kHalf = 16;  // taps on each side, at the input rate
  std::vector<float> odd_;          // taps for the samples between two inputs
  std::vector<float> history_;      // the last 2 * kHalf inputs
};

}  // namespace vocry
