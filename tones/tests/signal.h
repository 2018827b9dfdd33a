// Test signals: tone pairs, noise, steady levels and silence as 8-bit or 16-bit PCM.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace testsignal {

constexpr double kRate = 8000;           // samples per second
constexpr double kFullScale8 = 127.0;    // peak of an 8-bit sine at 0 dBFS
constexpr std::size_t kBlockBytes = 240;  // 30 ms at 8000 Hz, 8 bits

struct Tone {
  double hz = 0;
  double amplitude = 0;  // peak, in 8-bit steps
  double phaseDeg = 0;
};

// Peak amplitude in 8-bit steps of a sine at the given dBFS.
inline double Amplitude(double dbfs) { return kFullScale8 * std::pow(10.0, dbfs / 20.0); }

// Sum of sines; sample index i is at time (first + i) / rate.
inline std::vector<double> Tones(const std::vector<Tone>& tones, std::size_t samples,
                                 std::size_t first = 0, double rate = kRate) {
  std::vector<double> v(samples, 0.0);
  for (const Tone& t : tones) {
    const double w = 2 * std::numbers::pi * t.hz / rate;
    const double p = t.phaseDeg * std::numbers::pi / 180.0;
    for (std::size_t i = 0; i < samples; ++i) v[i] += t.amplitude * std::sin(w * double(first + i) + p);
  }
  return v;
}

inline void AddWhiteNoise(std::vector<double>& v, double rms, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> n(0.0, rms);
  for (double& x : v) x += n(gen);
}

// Unsigned 8-bit samples, 128 the zero line, clipped.
inline std::vector<char> To8Bit(const std::vector<double>& v) {
  std::vector<char> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    out[i] = static_cast<char>(static_cast<std::uint8_t>(std::clamp(std::lround(v[i]) + 128L, 0L, 255L)));
  return out;
}

// Little-endian signed 16-bit samples; v is in 8-bit steps, so x 256.
inline std::vector<char> To16Bit(const std::vector<double>& v) {
  std::vector<char> out(2 * v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    long s = std::clamp(std::lround(v[i] * 256.0), -32768L, 32767L);
    auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(s));
    out[2 * i] = static_cast<char>(u & 0xFF);
    out[2 * i + 1] = static_cast<char>(u >> 8);
  }
  return out;
}

// Every sample the same unsigned 8-bit value (128 is silence).
inline std::vector<char> Steady8(std::size_t samples, std::uint8_t value) {
  return std::vector<char>(samples, static_cast<char>(value));
}

inline std::vector<char> Silence8(std::size_t samples) { return Steady8(samples, 128); }

// The two tones of a touch-tone key, 0 for a character that is none.
struct KeyHz {
  double row = 0;
  double column = 0;
};
inline KeyHz HzOfKey(char key) {
  static constexpr char kKeys[] = "123456789*0#";
  static constexpr double kRows[] = {697, 770, 852, 941};
  static constexpr double kColumns[] = {1209, 1336, 1477};
  for (int i = 0; i < 12; ++i)
    if (kKeys[i] == key) return {kRows[i / 3], kColumns[i % 3]};
  return {};
}

// How a sequence of keys is dialled.
struct Dialling {
  double rowDbfs = -10;  // level of each row tone
  double twistDb = 0;    // column tone minus row tone
  double offset = 0;     // relative frequency error of both tones
  int onMs = 100;
  int offMs = 100;
};

// The keys one after the other, each burst at random start phases, with
// `leadMs` of silence before the first and `offMs` after the last.
inline std::vector<double> DialledKeys(const std::string& keys, const Dialling& d, unsigned seed, int leadMs = 0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> phase(0, 360);
  const std::size_t on = std::size_t(d.onMs) * 8;
  const std::size_t off = std::size_t(d.offMs) * 8;
  std::vector<double> v(std::size_t(leadMs) * 8, 0.0);
  for (char key : keys) {
    KeyHz hz = HzOfKey(key);
    std::vector<double> burst =
        Tones({{hz.row * (1 + d.offset), Amplitude(d.rowDbfs), phase(gen)},
               {hz.column * (1 + d.offset), Amplitude(d.rowDbfs + d.twistDb), phase(gen)}},
              on);
    v.insert(v.end(), burst.begin(), burst.end());
    v.resize(v.size() + off, 0.0);
  }
  return v;
}

// The samples of a PCM wave file's "data" chunk; empty when there is none.
inline std::string WaveData(const std::string& file) {
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const auto byte = [&](std::size_t i) { return std::size_t(static_cast<unsigned char>(file[at + 4 + i])); };
    const std::size_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, std::min(size, file.size() - at - 8));
    at += 8 + size + size % 2;
  }
  return {};
}

}  // namespace testsignal
