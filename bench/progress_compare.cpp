// Benchmark: the call-progress filter's cost per second of sound, and what it reports, beside spandsp's supervisory tone receiver.
//
// Every signal is 8-bit PCM at 8000 samples/s, with faint line noise and without: busy and ring-back of the German
// (425 Hz, 480/480 ms; 1 s on, 4 s off) and US (480+620 Hz, 0.5/0.5 s; 440+480 Hz, 2 s on, 4 s off)
// networks, a synthetic voice, and line noise alone. The filter gets the stream in 1000-ms buffers as
// the wave input hands them; spandsp gets the same samples as 16-bit values, 240 at a time, with one
// receiver per network (its element ranges the filter's default ranges where they exist).
#include "tones/callprogress.h"
#include "tests/progresstones.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// After the C++ headers: spandsp's headers redefine some math names.
extern "C" {
#include <spandsp/telephony.h>
#include <spandsp/super_tone_rx.h>
}

namespace {

constexpr int kSeconds = 60;  // each signal's length
constexpr int kRounds = 20;   // timed runs of each signal
constexpr std::size_t kBufferBytes = 8000;

struct Signal {
  std::string name;
  std::string pcm8;
};

std::string Repeated(progresstones::Line& line, const std::function<void(progresstones::Line&)>& add) {
  while (line.Ms() < std::size_t(kSeconds) * 1000) add(line);
  return line.Bytes().substr(0, std::size_t(kSeconds) * 8000);
}

std::vector<Signal> Signals(double noiseRms) {
  using namespace progresstones;
  std::vector<Signal> out;
  for (auto [name, cadence] : {std::pair{"German busy", GermanBusy()}, std::pair{"German ring-back", GermanRingBack()},
                               std::pair{"US busy", UsBusy()}, std::pair{"US ring-back", UsRingBack()}}) {
    Line line(7, noiseRms);
    line.Quiet(1000);
    out.push_back({name, Repeated(line, [&](Line& l) { l.Cycles(cadence, 1); })});
  }
  const std::string speech = SpeechSamples();
  Line voice(7, noiseRms);
  out.push_back({"speech", Repeated(voice, [&](Line& l) { l.Samples(speech).Quiet(700); })});
  Line noise(7, noiseRms);
  out.push_back({"line noise", Repeated(noise, [](Line& l) { l.Quiet(1000); })});
  return out;
}

// --- Ours -------------------------------------------------------------------------

class Counts : public TCCBDetect {
 public:
  void Busy() override { ++busy; }
  void CallTone() override { ++callTone; }
  void NoCadence() override { ++noCadence; }
  void Dtmf(INT16) override { ++dtmf; }
  void Eos() override { ++eos; }
  long busy = 0, callTone = 0, noCadence = 0, dtmf = 0, eos = 0;
};

Counts RunFilter(const std::string& pcm8, DWORD mask) {
  Counts counts;
  TCDTMFFilter filter(10, nullptr, &counts);
  const PCMWAVEFORMAT format = {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
  filter.SetRecordParms(&format);
  filter.SetDetectionTypes(mask);
  filter.PriorStart(nullptr);
  std::string copy = pcm8;
  for (std::size_t at = 0; at < copy.size(); at += kBufferBytes) {
    WAVEHDR h{};
    h.lpData = copy.data() + at;
    h.dwBufferLength = h.dwBytesRecorded = DWORD(std::min(kBufferBytes, copy.size() - at));
    filter.PriorCalculate(&h);
  }
  return counts;
}

// --- spandsp -----------------------------------------------------------------------

struct Cadence {
  int f1, f2, onMin, onMax, offMin, offMax;
};
// One receiver per network: tones 15 Hz apart (425 and 440 Hz) are one tone
// to the receiver's short analysis windows, so the two sets never share one.
struct ToneSet {
  const char* name;
  Cadence busy;
  Cadence ringBack;
};
constexpr ToneSet kGerman = {"German", {425, 0, 432, 528, 432, 528}, {425, 0, 900, 1100, 3600, 4400}};
constexpr ToneSet kUs = {"US", {480, 620, 432, 528, 432, 528}, {440, 480, 1800, 2200, 3600, 4400}};

struct SpandspCounts {
  long busy = 0;
  long ringBack = 0;
};

// A cadence recognised (its end is reported with code -1).
void Report(void* user, int code, int, int) {
  auto* c = static_cast<SpandspCounts*>(user);
  if (code == 0) ++c->busy;
  if (code == 1) ++c->ringBack;
}

SpandspCounts RunSpandsp(const ToneSet& set, const std::vector<std::int16_t>& pcm16) {
  SpandspCounts counts;
  super_tone_rx_descriptor_t* desc = super_tone_rx_make_descriptor(nullptr);
  for (const Cadence& c : {set.busy, set.ringBack}) {
    int tone = super_tone_rx_add_tone(desc);
    super_tone_rx_add_element(desc, tone, c.f1, c.f2, c.onMin, c.onMax);
    super_tone_rx_add_element(desc, tone, 0, 0, c.offMin, c.offMax);
  }
  super_tone_rx_state_t* rx = super_tone_rx_init(nullptr, desc, Report, &counts);
  // The receiver may take fewer samples than it is given: the rest goes again.
  for (std::size_t at = 0; at < pcm16.size();) {
    int taken = super_tone_rx(rx, pcm16.data() + at, int(std::min<std::size_t>(240, pcm16.size() - at)));
    if (taken <= 0) break;
    at += std::size_t(taken);
  }
  super_tone_rx_free(rx);
  super_tone_rx_free_descriptor(desc);
  return counts;
}

template <typename F>
double NsPerSecondOfSound(F run) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) run();
  const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return ns / kRounds / kSeconds;
}

}  // namespace

int main() {
  std::printf("Call-progress detection, %d s per signal, %d timed runs; cost in microseconds per second of sound.\n",
              kSeconds, kRounds);
  std::printf("spandsp %s: supervisory tone receiver, one per network.\n\n", SPANDSP_PKG_VERSION);
  std::printf("%-17s | %8s %8s %8s %8s | %5s %5s %5s %4s | %s\n", "signal", "filter", "cadence", "sp DE", "sp US",
              "busy", "call", "none", "eos", "spandsp reports: DE busy/ring-back, US busy/ring-back");
  for (double noise : {progresstones::kNoiseRms, 0.0}) {
    std::printf("%s\n", noise > 0 ? "-- with line noise (-38.5 dBFS)" : "-- on a line without noise");
    for (const Signal& s : Signals(noise)) {
      std::vector<std::int16_t> pcm16(s.pcm8.size());
      for (std::size_t i = 0; i < s.pcm8.size(); ++i)
        pcm16[i] = std::int16_t((int(static_cast<unsigned char>(s.pcm8[i])) - 128) * 256);
      const Counts ours = RunFilter(s.pcm8, TCDTMFFilter::kDetectAll);
      const SpandspCounts de = RunSpandsp(kGerman, pcm16);
      const SpandspCounts us = RunSpandsp(kUs, pcm16);
      const double full = NsPerSecondOfSound([&] { RunFilter(s.pcm8, TCDTMFFilter::kDetectAll); }) / 1000;
      const double cadence = NsPerSecondOfSound([&] { RunFilter(s.pcm8, TCDTMFFilter::kDetectCadence); }) / 1000;
      const double spDe = NsPerSecondOfSound([&] { RunSpandsp(kGerman, pcm16); }) / 1000;
      const double spUs = NsPerSecondOfSound([&] { RunSpandsp(kUs, pcm16); }) / 1000;
      std::printf("%-17s | %8.1f %8.1f %8.1f %8.1f | %5ld %5ld %5ld %4ld | %ld/%ld, %ld/%ld\n", s.name.c_str(), full, cadence,
                  spDe, spUs, ours.busy, ours.callTone, ours.noCadence, ours.eos, de.busy, de.ringBack, us.busy,
                  us.ringBack);
    }
  }
  std::printf("\nfilter: cadence, touch tones and end of speech (mask 7); cadence: the cadence detector alone (mask 2).\n"
              "busy/call/none/eos: the filter's reports (one per phase, one per steady ten seconds);\n"
              "spandsp: each time a receiver (sp DE: 425 Hz; sp US: 480+620, 440+480 Hz) recognised a cadence.\n");
  return 0;
}
