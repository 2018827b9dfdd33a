// Benchmark: our touch-tone detector against spandsp's DTMF receiver on the same generated signals.
//
// Every condition is one stream of 8-bit PCM at 8000 samples/s: each key four
// times, 100 ms on, 100..140 ms off, random start phases. Our detector runs
// three ways: in one-second blocks at its default settings (as the simulated
// line used to hand it the sound), in 240-byte blocks (30 ms) at its default
// settings (as the call-progress filter hands them), and in 240-byte blocks
// every 120 samples at the settings of the shipped filter.ini (as the
// simulated line slices its buffers now). spandsp gets the same samples as
// 16-bit values, 240 at a time.
// A report counts as found when it names the key of the burst it falls in
// (up to 100 ms after the burst ends); any other report (a wrong key, a
// second report within one burst, a report between bursts) is false.
#include "tones/dtmf.h"

#include "platform/kernel/paths.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "tones/tests/signal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  double levelDbfs = -10;  // of the row tone
  double twistDb = 0;      // column tone minus row tone
  double offset = 0;       // relative frequency error of both tones
  double snrDb = kNoNoise;
};

Stream KeyStream(const Condition& c, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
  std::uniform_int_distribution<std::size_t> gap(kGapMinSamples, kGapMaxSamples);
  // Levels per tone: the row at the level, the column the twist above it.
  const double rowAmp = std::pow(10.0, c.levelDbfs / 20.0);
  const double columnAmp = std::pow(10.0, (c.levelDbfs + c.twistDb) / 20.0);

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

// Our detector at some settings, fed in blocks of some length.
struct Ours {
  TCCalcDTMF::Parms parms;
  std::size_t blockSamples = kBlockSamples;
  std::size_t stepSamples = kBlockSamples;  // from one block's start to the next
};

Run RunOurs(const Stream& s, const Ours& ours) {
  static constexpr PCMWAVEFORMAT kFormat = {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
  TCCalcDTMF dtmf;
  Run run;
  const std::size_t block = ours.blockSamples;
  if (dtmf.Init(ours.parms, DWORD(block), &kFormat) != 0) {
    std::fprintf(stderr, "dtmf_compare: our detector refused the format\n");
    return run;
  }
  const char* data = reinterpret_cast<const char*>(s.pcm8.data());
  auto t0 = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at + block <= s.pcm8.size(); at += ours.stepSamples) {
    int key = dtmf.Calculate(data + at, DWORD(block));
    if (key > 0) run.detections.push_back({at + block, char(key)});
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

// A report counts for a burst up to `late` samples after it ends.
Score ScoreRun(const Stream& s, const Run& run, std::size_t late = kLateSamples) {
  Score score;
  std::vector<bool> hit(s.bursts.size(), false);
  for (const Detection& d : run.detections) {
    bool counted = false;
    for (std::size_t b = 0; b < s.bursts.size() && !counted; ++b) {
      const Burst& burst = s.bursts[b];
      if (d.at <= burst.start || d.at > burst.end + late) continue;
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
  std::snprintf(buf, sizeof buf, "%5d %5d", s.found, s.falses);
  return buf;
}

std::vector<Condition> Conditions() {
  std::vector<Condition> list;
  auto add = [&](double level, double twist, double offset, double snr = kNoNoise) {
    Condition c;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%+.0f dBFS", level);
    if (twist != 0) n += std::snprintf(buf + n, sizeof buf - n, " tw %+.0f", twist);
    if (offset != 0) n += std::snprintf(buf + n, sizeof buf - n, " %+.1f%%", offset * 100);
    if (snr != kNoNoise) std::snprintf(buf + n, sizeof buf - n, " SNR %.0f", snr);
    c.name = buf;
    c.levelDbfs = level;
    c.twistDb = twist;
    c.offset = offset;
    c.snrDb = snr;
    list.push_back(c);
  };
  for (int level = -3; level >= -33; level -= 3) add(level, 0, 0);
  // The range every key must be found in: -6 to -24 dBFS per tone, 1.5 % off, 6 dB of twist.
  for (double level : {-6.0, -12.0, -18.0, -24.0})
    for (double offset : {-0.015, 0.015}) add(level, 0, offset);
  for (double offset : {-0.015, 0.0, 0.015}) {
    add(-12, -6, offset);  // rows -12, columns -18 ...
    add(-6, -6, offset);
    add(-18, -6, offset);
    add(-12, 6, offset);
    add(-24, 6, offset);
  }
  // Beyond it.
  for (double twist : {-8.0, 8.0}) add(-12, twist, 0);
  for (double offset : {-0.035, 0.035}) add(-12, 0, offset);
  for (double snr : {30.0, 20.0, 15.0, 10.0}) add(-12, 0, 0, snr);
  return list;
}

// The settings of the filter.ini shipped beside the programs, read as the
// detector reads them: from the Windows directory of a user data folder of
// our own.
TCCalcDTMF::Parms ShippedParms() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "dtmf-compare-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  SetTelvaHome(pattern);
  std::error_code error;
  fs::create_directories(WindowsDirectory(), error);
  fs::copy_file(TELVA_SHIPPED_FILTER_INI, fs::path(WindowsDirectory()) / "filter.ini", error);
  if (error) std::fprintf(stderr, "dtmf_compare: no shipped filter.ini at %s\n", TELVA_SHIPPED_FILTER_INI);
  TCCalcDTMF::Parms p = TCCalcDTMF::ReadParms("filter.ini");
  SetTelvaHome("");
  fs::remove_all(pattern, error);
  return p;
}

// The checked-in recording of synthetic speech (several voices), at a gain.
Stream RecordedSpeech(double gainDb) {
  std::ifstream in(TELVA_SPEECH_FIXTURE, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string data = testsignal::WaveData(file);
  const double gain = std::pow(10.0, gainDb / 20.0);
  std::vector<double> v(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) v[i] = (static_cast<unsigned char>(data[i]) - 128) / 127.0 * gain;
  Stream s;
  Quantise(v, s);
  return s;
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
  const Ours before{TCCalcDTMF::Parms{}, 8000, 8000};
  const Ours partBlocks{TCCalcDTMF::Parms{}, kBlockSamples, kBlockSamples};
  const Ours shipped{ShippedParms(), kBlockSamples, kBlockSamples / 2};
  const int bursts = kRepeats * int(std::string(kKeys).size());
  std::printf("Touch-tone detectors on the same signals: 8000 samples/s, 8-bit.\n");
  std::printf("Each condition: %d bursts (each key %d times), 100 ms on, 100..140 ms off. Levels are per tone\n"
              "(the row tone; \"tw\" puts the column that many dB above it); the offset moves both tones.\n"
              "Columns: found, false (a wrong key, a second report in one burst, or one between bursts).\n"
              "  1 s, defaults:  ours in one-second blocks, ThresHi 20000, ThresLo 5000 (the line before)\n"
              "  30 ms, defaults: ours in 240-sample blocks, the same settings (the call-progress filter)\n"
              "  30 ms, shipped:  ours in 240-sample blocks every 120 samples at filter.ini: ThresHi %u,\n"
              "                   ThresLo %u, Dominance %u, Purity %u, MinBlocks %u (the line now)\n"
              "  spandsp %s: dtmf_rx defaults, 240-sample blocks.\n\n",
              bursts, kRepeats, shipped.parms.ThresHi, shipped.parms.ThresLo, shipped.parms.Dominance,
              shipped.parms.Purity, shipped.parms.MinBlocks, SPANDSP_PKG_VERSION);
  std::printf("%-26s | %-11s | %-11s | %-11s | %-11s | %s\n", "", "1 s, defs", "30 ms, defs", "30 ms, ship",
              "spandsp", "missed keys (shipped)");
  std::printf("%-26s | %-11s | %-11s | %-11s | %-11s |\n", "condition", "found false", "found false",
              "found false", "found false");
  std::printf("%s\n", std::string(26 + 4 * 14 + 24, '-').c_str());

  unsigned seed = 1;
  for (const Condition& c : Conditions()) {
    Stream s = KeyStream(c, seed++);
    // One-second blocks report at the block's end: up to a second late.
    Score oneSecond = ScoreRun(s, RunOurs(s, before), 8000);
    Score part = ScoreRun(s, RunOurs(s, partBlocks));
    Score ours = ScoreRun(s, RunOurs(s, shipped));
    Score theirs = ScoreRun(s, RunSpandsp(s));
    std::printf("%-26s | %s | %s | %s | %s | %s\n", c.name.c_str(), Cell(oneSecond).c_str(), Cell(part).c_str(),
                Cell(ours).c_str(), Cell(theirs).c_str(), ours.missedKeys.empty() ? "-" : ours.missedKeys.c_str());
  }

  auto keysOf = [](const Run& r) {
    std::string keys;
    for (const Detection& d : r.detections) keys += d.key;
    return keys.empty() ? std::string("-") : keys;
  };
  auto speechRow = [&](const char* name, const Stream& speech) {
    Run a = RunOurs(speech, partBlocks);
    Run b = RunOurs(speech, shipped);
    Run t = RunSpandsp(speech);
    std::printf("%-26s | %5zu %-14.14s | %5zu %-14.14s | %5zu %-14.14s\n", name, a.detections.size(),
                keysOf(a).c_str(), b.detections.size(), keysOf(b).c_str(), t.detections.size(), keysOf(t).c_str());
  };
  std::printf("\nSpeech: false keys (and the keys reported)\n");
  std::printf("%-26s | %-20s | %-20s | %-20s\n", "signal", "30 ms, defaults", "30 ms, shipped", "spandsp");
  for (double gain : {-12.0, -6.0, 0.0, 6.0, 10.0}) {
    char name[48];
    std::snprintf(name, sizeof name, "recorded, gain %+.0f dB", gain);
    speechRow(name, RecordedSpeech(gain));
  }
  for (double rms : kSpeechRmsDbfs) {
    char name[48];
    std::snprintf(name, sizeof name, "speech-like, %.0f dBFS RMS", rms);
    speechRow(name, SpeechStream(kSpeechSeconds, rms, 7));
  }

  // Throughput over the speech-like signal at an everyday level.
  Stream speech = SpeechStream(kSpeechSeconds, -15, 7);
  double oursRate = Throughput(speech, [&](const Stream& st) { return RunOurs(st, shipped); });
  double spandspRate = Throughput(speech, RunSpandsp);
  std::printf("\nThroughput (samples per second, one core):\n");
  std::printf("  ours:    %12.0f  (%.0f x real time)\n", oursRate, oursRate / kRate);
  std::printf("  spandsp: %12.0f  (%.0f x real time)\n", spandspRate, spandspRate / kRate);
  return 0;
}
