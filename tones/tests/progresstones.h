// Call-progress sounds as a line carries them, 8-bit mono at 8000 samples/s: busy and ring-back of two networks, speech, line noise.
#pragma once

#include "signal.h"

#include <cstdio>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace progresstones {

constexpr std::size_t kMsSamples = 8;  // 1 ms at 8000 samples/s

// Faint line noise under every sound, so that "off" is never digital silence.
constexpr double kNoiseRms = 1.5;      // 8-bit steps
constexpr double kToneDbfs = -12;      // each frequency of a tone

struct Cadence {
  std::vector<double> hz;  // the tone's frequencies, played together
  int onMs = 0;
  int offMs = 0;
};

// 425 Hz, 480 ms on, 480 ms off.
inline Cadence GermanBusy() { return {{425}, 480, 480}; }
// 425 Hz, 1 s on, 4 s off.
inline Cadence GermanRingBack() { return {{425}, 1000, 4000}; }
// 480 + 620 Hz, 0.5 s on, 0.5 s off.
inline Cadence UsBusy() { return {{480, 620}, 500, 500}; }
// 440 + 480 Hz, 2 s on, 4 s off.
inline Cadence UsRingBack() { return {{440, 480}, 2000, 4000}; }

class Line {
 public:
  explicit Line(unsigned seed = 7, double noiseRms = kNoiseRms) : seed_(seed), noiseRms_(noiseRms) {}

  Line& Quiet(int ms) {
    Append(std::vector<double>(std::size_t(ms) * kMsSamples, 0.0));
    return *this;
  }
  Line& Tone(const std::vector<double>& hz, int ms) {
    std::vector<testsignal::Tone> parts;
    for (double f : hz) parts.push_back({f, testsignal::Amplitude(kToneDbfs)});
    Append(testsignal::Tones(parts, std::size_t(ms) * kMsSamples, samples_.size()));
    return *this;
  }
  // cycles times on then off; the last off phase is left out when closed is false.
  Line& Cycles(const Cadence& c, int cycles, bool closed = true) {
    for (int i = 0; i < cycles; ++i) {
      Tone(c.hz, c.onMs);
      if (closed || i + 1 < cycles) Quiet(c.offMs);
    }
    return *this;
  }
  // 8-bit samples (128 the zero line) of a wave file's data chunk, as they are.
  Line& Samples(const std::string& bytes) {
    std::vector<double> v(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) v[i] = double(static_cast<unsigned char>(bytes[i])) - 128.0;
    Append(v);
    return *this;
  }

  std::string Bytes() const {
    std::vector<double> v = samples_;
    if (noiseRms_ > 0) testsignal::AddWhiteNoise(v, noiseRms_, seed_);
    std::vector<char> b = testsignal::To8Bit(v);
    return std::string(b.begin(), b.end());
  }
  std::size_t Ms() const { return samples_.size() / kMsSamples; }

 private:
  void Append(const std::vector<double>& v) { samples_.insert(samples_.end(), v.begin(), v.end()); }

  std::vector<double> samples_;
  unsigned seed_;
  double noiseRms_;
};

// The checked-in speech: a synthetic voice saying one sentence, 5.5 s, 8-bit mono 8000 samples/s.
// Found from any test folder one level below the sources (TELVA_TEST_DATA is its tests/data).
inline std::string SpeechSamples() {
  // The path is cut by text: a folder without tests/data cannot be walked through by "..".
  std::string path = TELVA_TEST_DATA;
  for (int up = 0; up < 3; ++up) path = path.substr(0, path.find_last_of('/'));
  path += "/tones/tests/data/speech-8k8.wav";
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string file = s.str();
  // A plain 44-byte header: "data" and its size at 36.
  if (file.size() < 44 || file.compare(36, 4, "data") != 0) return "";
  std::uint32_t size = 0;
  for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(file[40 + i]);
  return file.substr(44, size);
}

}  // namespace progresstones
