// Benchmark: our touch-tone detector against spandsp's DTMF receiver on the same generated signals.
//
// Every condition is one stream of 8-bit PCM at 8000 samples/s: each key four
// times, 100 ms on, 100..140 ms off, random start phases. Our detector gets
// the stream in 240-byte blocks (30 ms), as the call-progress filter hands
// them; spandsp gets the same samples as 16-bit values, 240 at a time.
// A report counts as found when it names the key of the burst it falls in
// (up to 100 ms after the burst ends); any other report (a wrong key, a
// second report within one burst, a report between bursts) is false.
#include "tones/dtmf.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// After the C++ headers: spandsp's headers redefine some math names.
extern "C" {
#include <spandsp/telephony.h>
#include <spandsp/logging.h>
#include <spandsp/super_tone_rx.h>
#include <spandsp/dtmf.h>
}

#ifndef SPANDSP_PKG_VERSION
#define SPANDSP_PKG_VERSION "(version unknown)"
#endif

namespace {

constexpr double kRate = 8000;            // samples per second
constexpr std::size_t kBlockSamples = 240;  // 30 ms
constexpr std::size_t kToneSamples = 800;   // 100 ms
constexpr std::size_t kGapMinSamples = 800;
constexpr std::size_t kGapMaxSamples = 1120;
constexpr std::size_t kLateSamples = 800;  // a report may come this long after the burst
constexpr int kRepeats = 4;
constexpr char kKeys[] = "123456789*0#";
constexpr double kNoNoise = std::numeric_limits<double>::infinity();
constexpr double kSpeechSeconds = 120;
constexpr double kSpeechRmsDbfs[] = {-30, -20, -15, -10, -6};

struct KeyHz {
  double row;
  double column;
};

KeyHz HzOf(char key) {
  for (int r = 0; r < TCCalcDTMF::kRows; ++r)
    for (int c = 0; c < TCCalcDTMF::kColumns; ++c)
      if (TCCalcDTMF::kKeys[r][c] == key)
        return {double(TCCalcDTMF::kToneHz[r]), double(TCCalcDTMF::kToneHz[TCCalcDTMF::kRows + c])};
  return {0, 0};
}

struct Burst {
  char key;
  std::size_t start;
  std::size_t end;
};

struct Stream {
  std::vector<std::uint8_t> pcm8;
  std::vector<std::int16_t> pcm16;
  std::vector<Burst> bursts;
};

// Signal in units of full scale (1.0 = the 8-bit peak of 127) to both sample forms.
void Quantise(const std::vector<double>& v, Stream& s) {
  s.pcm8.resize(v.size());
  s.pcm16.resize(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    long u = std::clamp(std::lround(v[i] * 127.0) + 128L, 0L, 255L);
    s.pcm8[i] = std::uint8_t(u);
    s.pcm16[i] = std::int16_t((u - 128) * 256);
  }
}

struct Condition {
  std::string name;
  double levelDbfs = -3;  // peak of the tone pair
  double twistDb = 0;     // column tone minus row tone
  double offset = 0;      // relative frequency error of both tones
  double snrDb = kNoNoise;
};

Stream KeyStream(const Condition& c, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
  std::uniform_int_distribution<std::size_t> gap(kGapMinSamples, kGapMaxSamples);
  // The pair's peak is the level; the twist splits it between the tones.
  const double peak = std::pow(10.0, c.levelDbfs / 20.0);
  const double ratio = std::pow(10.0, c.twistDb / 20.0);
  const double rowAmp = peak / (1 + ratio);
  const double columnAmp = peak - rowAmp;

  std::vector<double> v;
  Stream s;
  for (int r = 0; r < kRepeats; ++r) {
    for (char key : std::string(kKeys)) {
      v.resize(v.size() + gap(gen), 0.0);
      KeyHz hz = HzOf(key);
      const double wr = 2 * std::numbers::pi * hz.row * (1 + c.offset) / kRate;
      const double wc = 2 * std::numbers::pi * hz.column * (1 + c.offset) / kRate;
      const double pr = phase(gen);
      const double pc = phase(gen);
      s.bursts.push_back({key, v.size(), v.size() + kToneSamples});
      for (std::size_t i = 0; i < kToneSamples; ++i)
        v.push_back(rowAmp * std::sin(wr * double(i) + pr) + columnAmp * std::sin(wc * double(i) + pc));
    }
  }
  v.resize(v.size() + kGapMaxSamples, 0.0);

  if (c.snrDb != kNoNoise) {
    // Noise power against the power of the tone pair.
    const double signalPower = (rowAmp * rowAmp + columnAmp * columnAmp) / 2;
    std::normal_distribution<double> noise(0, std::sqrt(signalPower / std::pow(10.0, c.snrDb / 10.0)));
    for (double& x : v) x += noise(gen);
  }
  Quantise(v, s);
  return s;
}

// Two-pole resonator: one formant of the speech-like signal.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  void Set(double hz, double bandwidthHz) {
    double r = std::exp(-std::numbers::pi * bandwidthHz / kRate);
    a1 = 2 * r * std::cos(2 * std::numbers::pi * hz / kRate);
    a2 = -r * r;
    gain = 1 - r;
  }
  double Step(double x) {
    double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Syllables of voiced sound (a gliding pulse train through three formants)
// and of hiss, with pauses: harmonics of a voice are what fools a detector.
Stream SpeechStream(double seconds, double rmsDbfs, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0, 1);
  const std::size_t total = std::size_t(seconds * kRate);
  std::vector<double> v;
  v.reserve(total);
  Resonator f1, f2, f3, hiss;
  double pulsePhase = 0;
  while (v.size() < total) {
    // Pause between words.
    if (u(gen) < 0.3) v.resize(v.size() + std::size_t((0.05 + 0.35 * u(gen)) * kRate), 0.0);
    const std::size_t n = std::size_t((0.08 + 0.25 * u(gen)) * kRate);
    const bool voiced = u(gen) < 0.75;
    const double f0Start = 85 + 170 * u(gen);
    const double f0End = f0Start * (0.8 + 0.4 * u(gen));
    f1.Set(280 + 600 * u(gen), 80);
    f2.Set(850 + 1600 * u(gen), 120);
    f3.Set(2300 + 700 * u(gen), 180);
    hiss.Set(2000 + 1500 * u(gen), 900);
    std::normal_distribution<double> white(0, 1);
    for (std::size_t i = 0; i < n; ++i) {
      const double env = std::sin(std::numbers::pi * double(i) / double(n));
      double x;
      if (voiced) {
        const double f0 = f0Start + (f0End - f0Start) * double(i) / double(n);
        pulsePhase += f0 / kRate;
        double pulse = 0;
        if (pulsePhase >= 1) {
          pulsePhase -= 1;
          pulse = 1;
        }
        x = f1.Step(pulse) * 3 + f2.Step(pulse) * 2 + f3.Step(pulse) + 0.02 * white(gen);
      } else {
        x = hiss.Step(white(gen)) * 0.3;
      }
      v.push_back(env * x);
    }
  }
  v.resize(total);
  // To the wanted RMS level; loud peaks clip.
  double power = 0;
  for (double x : v) power += x * x;
  const double scale = std::pow(10.0, rmsDbfs / 20.0) / std::sqrt(power / double(v.size()) + 1e-30);
  for (double& x : v) x *= scale;
  Stream s;
  Quantise(v, s);
  return s;
}

struct Detection {
  std::size_t at;  // sample index at which it was reported
  char key;
};

struct Run {
  std::vector<Detection> detections;
  double seconds = 0;  // spent in the detector
};

Run RunOurs(const Stream& s) {
  static constexpr PCMWAVEFORMAT kFormat = {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
  TCCalcDTMF dtmf;
  Run run;
  if (dtmf.Init(TCCalcDTMF::Parms{}, kBlockSamples, &kFormat) != 0) {
    std::fprintf(stderr, "dtmf_compare: our detector refused the format\n");
    return run;
  }
  const char* data = reinterpret_cast<const char*>(s.pcm8.data());
  auto t0 = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at + kBlockSamples <= s.pcm8.size(); at += kBlockSamples) {
    int key = dtmf.Calculate(data + at, kBlockSamples);
    if (key > 0) run.detections.push_back({at + kBlockSamples, char(key)});
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return run;
}

struct SpandspSink {
  std::vector<Detection>* detections;
  std::size_t at;
};

void SpandspDigits(void* user, const char* digits, int len) {
  auto* sink = static_cast<SpandspSink*>(user);
  for (int i = 0; i < len; ++i) sink->detections->push_back({sink->at, digits[i]});
}

Run RunSpandsp(const Stream& s) {
  Run run;
  SpandspSink sink{&run.detections, 0};
  dtmf_rx_state_t* rx = dtmf_rx_init(nullptr, SpandspDigits, &sink);
  if (!rx) {
    std::fprintf(stderr, "dtmf_compare: spandsp receiver not created\n");
    return run;
  }
  auto t0 = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at + kBlockSamples <= s.pcm16.size(); at += kBlockSamples) {
    sink.at = at + kBlockSamples;
    dtmf_rx(rx, s.pcm16.data() + at, int(kBlockSamples));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  dtmf_rx_free(rx);
  return run;
}

struct Score {
  int found = 0;
  int missed = 0;
  int falses = 0;
  std::string missedKeys;  // each key missed at least once
};

Score ScoreRun(const Stream& s, const Run& run) {
  Score score;
  std::vector<bool> hit(s.bursts.size(), false);
  for (const Detection& d : run.detections) {
    bool counted = false;
    for (std::size_t b = 0; b < s.bursts.size() && !counted; ++b) {
      const Burst& burst = s.bursts[b];
      if (d.at <= burst.start || d.at > burst.end + kLateSamples) continue;
      if (d.key == burst.key && !hit[b]) {
        hit[b] = true;
        counted = true;
      }
    }
    if (!counted) ++score.falses;
  }
  for (std::size_t b = 0; b < s.bursts.size(); ++b) {
    if (hit[b]) {
      ++score.found;
    } else {
      ++score.missed;
      if (score.missedKeys.find(s.bursts[b].key) == std::string::npos)
        score.missedKeys += s.bursts[b].key;
    }
  }
  std::sort(score.missedKeys.begin(), score.missedKeys.end(), [](char a, char b) {
    return std::string(kKeys).find(a) < std::string(kKeys).find(b);
  });
  return score;
}

std::string Cell(const Score& s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%5d %4d %5d  %-12s", s.found, s.missed, s.falses,
                s.missedKeys.empty() ? "-" : s.missedKeys.c_str());
  return buf;
}

std::vector<Condition> Conditions() {
  std::vector<Condition> list;
  for (int level = -30; level <= 0; level += 3) {
    Condition c;
    c.name = "level " + std::to_string(level) + " dBFS";
    c.levelDbfs = level;
    list.push_back(c);
  }
  for (double twist : {-8.0, -4.0, 4.0, 8.0}) {
    Condition c;
    char buf[64];
    std::snprintf(buf, sizeof buf, "twist %+.0f dB", twist);
    c.name = buf;
    c.twistDb = twist;
    list.push_back(c);
  }
  for (double offset : {-0.035, -0.015, 0.015, 0.035}) {
    Condition c;
    char buf[64];
    std::snprintf(buf, sizeof buf, "offset %+.1f %%", offset * 100);
    c.name = buf;
    c.offset = offset;
    list.push_back(c);
  }
  for (double snr : {30.0, 20.0, 15.0, 10.0, 6.0, 3.0}) {
    Condition c;
    c.name = "white noise SNR " + std::to_string(int(snr)) + " dB";
    c.snrDb = snr;
    list.push_back(c);
  }
  return list;
}

// Samples per second of one detector over the stream, repeated for at least 0.5 s.
template <typename F>
double Throughput(const Stream& s, F run) {
  double seconds = 0;
  std::size_t samples = 0;
  while (seconds < 0.5) {
    seconds += run(s).seconds;
    samples += s.pcm8.size() / kBlockSamples * kBlockSamples;
  }
  return double(samples) / seconds;
}

}  // namespace

int main() {
  const int bursts = kRepeats * int(std::string(kKeys).size());
  std::printf("Touch-tone detectors on the same signals: 8000 samples/s, 8-bit, 240-sample blocks.\n");
  std::printf("Each condition: %d bursts (each key %d times), 100 ms on. Unless named: pair peak -3 dBFS,\n"
              "no twist, no offset, no noise. Twist is column minus row; offset moves both tones.\n"
              "\"missed\" lists the keys missed at least once.\n"
              "Ours: ThresHi 20000, ThresLo 5000 (defaults). spandsp %s: dtmf_rx defaults.\n\n",
              bursts, kRepeats, SPANDSP_PKG_VERSION);
  std::printf("%-24s | %-30s | %-30s\n", "", "ours", "spandsp");
  std::printf("%-24s | %-30s | %-30s\n", "condition", "found miss false  missed",
              "found miss false  missed");
  std::printf("%s\n", std::string(24 + 3 + 30 + 3 + 30, '-').c_str());

  unsigned seed = 1;
  for (const Condition& c : Conditions()) {
    Stream s = KeyStream(c, seed++);
    Score ours = ScoreRun(s, RunOurs(s));
    Score theirs = ScoreRun(s, RunSpandsp(s));
    std::printf("%-24s | %s | %s\n", c.name.c_str(), Cell(ours).c_str(), Cell(theirs).c_str());
  }

  auto keysOf = [](const Run& r) {
    std::string keys;
    for (const Detection& d : r.detections) keys += d.key;
    return keys.empty() ? std::string("-") : keys;
  };
  std::printf("\nSpeech-like signal, %.0f s per level: false detections (keys reported)\n",
              kSpeechSeconds);
  std::printf("%-24s | %-30s | %-30s\n", "RMS level", "ours", "spandsp");
  for (double rms : kSpeechRmsDbfs) {
    Stream speech = SpeechStream(kSpeechSeconds, rms, 7);
    Run ours = RunOurs(speech);
    Run theirs = RunSpandsp(speech);
    char name[32];
    std::snprintf(name, sizeof name, "%.0f dBFS", rms);
    std::printf("%-24s | %5zu  %-23.23s | %5zu  %-23.23s\n", name, ours.detections.size(),
                keysOf(ours).c_str(), theirs.detections.size(), keysOf(theirs).c_str());
  }

  // Throughput over the speech-like signal at an everyday level.
  Stream speech = SpeechStream(kSpeechSeconds, -15, 7);
  double oursRate = Throughput(speech, RunOurs);
  double spandspRate = Throughput(speech, RunSpandsp);
  std::printf("\nThroughput (samples per second, one core):\n");
  std::printf("  ours:    %12.0f  (%.0f x real time)\n", oursRate, oursRate / kRate);
  std::printf("  spandsp: %12.0f  (%.0f x real time)\n", spandspRate, spandspRate / kRate);
  return 0;
}
