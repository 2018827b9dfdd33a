// Call-progress filter: formats, blocks across buffers, end of speech, debug routing, and real-shaped line sounds recorded through the file driver.
#include "tones/callprogress.h"

#include "platform/kernel/profile.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/tests/wavebytes.h"
#include "tests/listen.h"
#include "tests/progresstones.h"
#include "tests/signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using progresstones::Line;
using telva::TestDesktop;
using Events = std::vector<std::string>;

const PCMWAVEFORMAT kMono8k8 = wavebytes::Pcm(8, 8000, 1);

// Every report of the filter, in order.
class Recorder : public TCCBDetect {
 public:
  void Busy() override { events.push_back("Busy"); }
  void CallTone() override { events.push_back("CallTone"); }
  void NoCadence() override { events.push_back("NoCadence"); }
  void Dtmf(INT16 key) override { events.push_back(std::string("Dtmf ") + char(key)); }
  void Eos() override { events.push_back("Eos"); }
  void DebugValue(INT16 kind, float) override { ++debugValues[kind & 3]; }
  Events events;
  int debugValues[4] = {};
};

// Hands bytes to the filter in buffers of the given sizes, as a device would.
void Feed(TCDTMFFilter& filter, const std::string& bytes, std::size_t bufferBytes) {
  for (std::size_t at = 0; at < bytes.size(); at += bufferBytes) {
    std::string part = bytes.substr(at, bufferBytes);
    WAVEHDR h{};
    h.lpData = part.data();
    h.dwBufferLength = DWORD(part.size());
    h.dwBytesRecorded = DWORD(part.size());
    filter.PriorCalculate(&h);
  }
}

Events Filtered(const std::string& bytes, std::size_t bufferBytes, const char* ini = "filter.ini") {
  Recorder r;
  TCDTMFFilter filter(10, ini, &r);
  EXPECT_EQ(filter.SetRecordParms(&kMono8k8), 0);
  filter.PriorStart(nullptr);
  Feed(filter, bytes, bufferBytes);
  return r.events;
}

Events Repeat(const std::string& e, int n) { return Events(std::size_t(n), e); }
Events Join(std::initializer_list<Events> parts) {
  Events all;
  for (const Events& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class CallProgressFilterTest : public ::testing::Test {
 protected:
  void Ini(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, "filter.ini");
  }
  TestDesktop desk;
};

TEST_F(CallProgressFilterTest, OnlyEightBitMonoAtTheTouchToneDetectorsRateIsAccepted) {
  struct Case {
    PCMWAVEFORMAT format;
    int answer;
    bool active;
  } cases[] = {
      {wavebytes::Pcm(8, 8000, 1), 0, true},
      {wavebytes::Pcm(8, 11025, 1), 2, false},   // the cadence detector takes it, the touch-tone one not
      {wavebytes::Pcm(16, 8000, 1), 2, false},   // refused before any detector is asked
      {wavebytes::Pcm(8, 8000, 2), 2, false},
      {[] { auto f = wavebytes::Pcm(8, 8000, 1); f.wf.wFormatTag = 2; return f; }(), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.wf.nSamplesPerSec);
    Recorder r;
    TCDTMFFilter filter(10, "filter.ini", &r);
    EXPECT_EQ(filter.GetStatus(), 0);
    EXPECT_EQ(filter.SetRecordParms(&c.format), c.answer);
    EXPECT_EQ(filter.IsActive(), c.active);
    EXPECT_EQ(filter.GetStatus(), c.answer);
    if (c.active) {
      EXPECT_EQ(filter.GetBlocksPerSecond(), 33);  // 33.33 blocks of 30 ms
    }
  }
  Recorder r;
  TCDTMFFilter filter(10, "filter.ini", &r);
  EXPECT_EQ(filter.SetRecordParms(nullptr), 2);
  EXPECT_EQ(filter.GetFilterId(), 10);
  EXPECT_EQ(filter.GetDetectionTypes(), 7u);
}

TEST_F(CallProgressFilterTest, ARefusedFormatLeavesTheFilterIdleAndCallsNothing) {
  Recorder r;
  TCDTMFFilter filter(10, "filter.ini", &r);
  PCMWAVEFORMAT monitor = wavebytes::Pcm(8, 11025, 1);
  ASSERT_EQ(filter.SetRecordParms(&monitor), 2);
  EXPECT_EQ(filter.PriorStart(nullptr), 0);
  Feed(filter, Line().Cycles(progresstones::GermanBusy(), 8).Quiet(12000).Bytes(), 11025);
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(filter.GetCarry(), 0u);
}

TEST_F(CallProgressFilterTest, WithoutACallbackTheFilterStaysIdle) {
  TCDTMFFilter filter(10, "filter.ini", nullptr);
  EXPECT_EQ(filter.SetRecordParms(&kMono8k8), 3);
  EXPECT_FALSE(filter.IsActive());
  Feed(filter, Line().Cycles(progresstones::GermanBusy(), 3).Bytes(), 8000);  // nothing to call, no crash
}

TEST_F(CallProgressFilterTest, ABlockThatSpansTwoBuffersIsCompletedFromTheSecond) {
  Recorder r;
  TCDTMFFilter filter(10, "filter.ini", &r);
  ASSERT_EQ(filter.SetRecordParms(&kMono8k8), 0);
  filter.PriorStart(nullptr);
  Feed(filter, std::string(100, '\x80'), 100);
  EXPECT_EQ(filter.GetCarry(), 100u);
  // 140 bytes complete the block, one more whole block, 120 bytes wait.
  Feed(filter, std::string(500, '\x80'), 500);
  EXPECT_EQ(filter.GetCarry(), 120u);
  // A header that says it holds more than its buffer is read within the buffer.
  std::string part(240, '\x80');
  WAVEHDR h{};
  h.lpData = part.data();
  h.dwBufferLength = 240;
  h.dwBytesRecorded = 100000;
  filter.PriorCalculate(&h);
  EXPECT_EQ(filter.GetCarry(), 120u);
}

TEST_F(CallProgressFilterTest, ASteadyToneReportsEndOfSpeechOnceEveryTenSeconds) {
  // After the tone has come on, every second is steady: ten of them make an end of speech.
  std::string bytes = Line().Tone({425}, 41000).Bytes();
  Events got = Filtered(bytes, 8000);
  EXPECT_EQ(got, Join({{"NoCadence"}, Repeat("Eos", 4)}));
}

TEST_F(CallProgressFilterTest, TheSameSoundInBuffersOfAnySizeGivesTheSameReports) {
  std::string bytes = Line()
                          .Quiet(1000)
                          .Cycles(progresstones::GermanBusy(), 5)
                          .Samples(progresstones::SpeechSamples())
                          .Quiet(12000)
                          .Tone({425}, 12000)
                          .Bytes();
  Events reference = Filtered(bytes, 240);
  ASSERT_FALSE(reference.empty());
  for (std::size_t size : {1u, 100u, 239u, 241u, 2205u, 8000u, 11025u, 16000u}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Filtered(bytes, size), reference);
  }
}

TEST_F(CallProgressFilterTest, EndOfSpeechWaitsForTheSecondsTheFilterWasMadeWith) {
  Recorder r;
  TCDTMFFilter filter(3, "filter.ini", &r);
  ASSERT_EQ(filter.SetRecordParms(&kMono8k8), 0);
  filter.PriorStart(nullptr);
  Feed(filter, Line().Quiet(10000).Bytes(), 4000);
  // 33 blocks (990 ms) make a second: three of them an end of speech.
  EXPECT_EQ(r.events, Repeat("Eos", 3));
}

TEST_F(CallProgressFilterTest, VariationOfCalcEosDecidesWhichSecondsAreSteady) {
  // A tone that steps up by 4 levels every second: steady at variation 5, not at 3.
  Line line;
  for (int s = 0; s < 12; ++s) {
    std::vector<testsignal::Tone> t{{425, 20.0 + 6.3 * s}};
    line.Samples([&] {
      std::vector<char> b = testsignal::To8Bit(testsignal::Tones(t, 7920, std::size_t(s) * 7920));
      return std::string(b.begin(), b.end());
    }());
  }
  std::string bytes = line.Bytes();
  struct Case {
    const char* variation;
    Events expected;
  } cases[] = {
      {nullptr, {"NoCadence"}},  // 300: 3.00 levels
      {"500", {"NoCadence", "Eos"}},
      {"-1", {"NoCadence"}},       // below 0: never steady
      {"99999", {"NoCadence", "Eos"}},  // as wide as the field goes
      {"many", {"NoCadence"}},     // no number: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variation ? c.variation : "(missing)");
    Ini("CalcEOS", "Variation", c.variation);
    EXPECT_EQ(Filtered(bytes, 8000), c.expected);
  }
}

TEST_F(CallProgressFilterTest, CalcCadenceValuesPastTheirFieldAreAsLargeAsItGoesNotWrapped) {
  std::string busy = Line().Quiet(1000).Cycles(progresstones::GermanBusy(), 3).Bytes();
  struct Case {
    const char* thresHi;
    std::size_t reports;
  } cases[] = {
      {nullptr, 6},   // 6.00: the tone (level 20) switches on
      {"300", 6},
      {"65836", 0},   // not 300 again: 655.35, above any level
      {"-1", 1},      // below 0: 0.00, on at the first block and never off again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thresHi ? c.thresHi : "(missing)");
    Ini("CalcCadence", "ThresHi", c.thresHi);
    Events got = Filtered(busy, 8000);
    EXPECT_EQ(got.size(), c.reports) << got.size();
  }
}

TEST_F(CallProgressFilterTest, DetectionTypesChooseTheDetectorsAndSwitchTheDebugValues) {
  std::string busy = Line().Quiet(1000).Cycles(progresstones::GermanBusy(), 2).Bytes();
  Recorder r;
  TCDTMFFilter filter(10, "filter.ini", &r);
  ASSERT_EQ(filter.SetRecordParms(&kMono8k8), 0);
  filter.PriorStart(nullptr);
  // End of speech alone: the cadence detector measures (and shows its
  // measurements) but reports nothing, and without its phases no second is steady.
  EXPECT_EQ(filter.SetDetectionTypes(TCDTMFFilter::kDetectEos), 0);
  EXPECT_EQ(filter.GetDetectionTypes(), 1u);
  Feed(filter, busy, 8000);
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(r.debugValues[1], int(busy.size() / 240));  // a level for every block
  EXPECT_EQ(r.debugValues[2], 2);                       // the off phases closed
  EXPECT_EQ(r.debugValues[3], 2);                       // the on phases closed

  r = Recorder{};
  filter.SetDetectionTypes(0);
  filter.PriorStart(nullptr);
  Feed(filter, busy, 8000);
  EXPECT_EQ(r.debugValues[1], 0);

  // Setting up for a format clears the cadence detector's debug callback.
  filter.SetDetectionTypes(TCDTMFFilter::kDetectAll);
  filter.SetRecordParms(&kMono8k8);
  filter.PriorStart(nullptr);
  r = Recorder{};
  Feed(filter, busy, 8000);
  EXPECT_EQ(r.debugValues[1], 0);
  EXPECT_EQ(r.events, Join({{"NoCadence"}, Repeat("Busy", 3)}));
}

TEST_F(CallProgressFilterTest, TouchTonesInTheRecordingAreReportedOncePerKey) {
  Line line;
  line.Quiet(500);
  for (auto [row, column] : {std::pair{770.0, 1336.0}, std::pair{941.0, 1477.0}}) {
    line.Tone({row, column}, 90).Quiet(90);
  }
  Events got = Filtered(line.Bytes(), 8000);
  Events keys;
  for (const std::string& e : got)
    if (e.rfind("Dtmf", 0) == 0) keys.push_back(e);
  EXPECT_EQ(keys, (Events{"Dtmf 5", "Dtmf #"}));
}

// --- Line sounds through the wave input and the file driver ----------------------

class LineSoundTest : public CallProgressFilterTest {
 protected:
  // Records samples from the file driver with the filter on the wave input.
  Events Recorded(const std::string& samples, long bufferMs = 1000, const PCMWAVEFORMAT& format = kMono8k8,
                  int* status = nullptr) {
    Recorder r;
    TCDTMFFilter filter(10, "filter.ini", &r);
    listen::Listen(desk, &filter, samples, format, bufferMs);
    if (status) *status = filter.GetStatus();
    return r.events;
  }
};

TEST_F(LineSoundTest, GermanBusyIsBusyAtEveryPhase) {
  // The lead-in is an off phase of no pattern; 480 ms on and off are busy pattern 1.
  Events got = Recorded(Line().Quiet(1000).Cycles(progresstones::GermanBusy(), 6, false).Quiet(300).Bytes());
  EXPECT_EQ(got, Join({{"NoCadence"}, Repeat("Busy", 11)}));
}

TEST_F(LineSoundTest, UsBusyHasPhasesJustPastBusyPatternOneUntilCalcCadenceWidensIt) {
  std::string bytes = Line().Quiet(1000).Cycles(progresstones::UsBusy(), 6, false).Quiet(300).Bytes();
  // Phases end at block ends: a 500 ms tone whose ends fall inside blocks
  // is heard for 540 ms, past the 528 ms of pattern 1, once in three cycles.
  EXPECT_EQ(Recorded(bytes), (Events{"NoCadence", "Busy", "Busy", "NoCadence", "Busy", "Busy", "Busy", "Busy", "Busy",
                                     "NoCadence", "Busy", "Busy"}));
  Ini("CalcCadence", "Busy1OnMax", "560");
  Ini("CalcCadence", "Busy1OffMax", "560");
  EXPECT_EQ(Recorded(bytes), Join({{"NoCadence"}, Repeat("Busy", 11)}));
}

TEST_F(LineSoundTest, GermanRingBackIsACallToneAtEveryPhase) {
  Events got = Recorded(Line().Quiet(1000).Cycles(progresstones::GermanRingBack(), 4, false).Quiet(300).Bytes());
  EXPECT_EQ(got, Join({{"NoCadence"}, Repeat("CallTone", 7)}));
}

TEST_F(LineSoundTest, UsRingBackHasOnPhasesOfNoPatternUntilCalcCadenceAllowsTwoSeconds) {
  std::string bytes = Line().Quiet(1000).Cycles(progresstones::UsRingBack(), 3, false).Quiet(300).Bytes();
  // 2 s on is no call-tone on phase by default (900..1100 ms); the 4 s off phases are.
  EXPECT_EQ(Recorded(bytes),
            (Events{"NoCadence", "NoCadence", "CallTone", "NoCadence", "CallTone", "NoCadence"}));
  Ini("CalcCadence", "CallOnMin", "1800");
  Ini("CalcCadence", "CallOnMax", "2200");
  EXPECT_EQ(Recorded(bytes), Join({{"NoCadence"}, Repeat("CallTone", 5)}));
}

TEST_F(LineSoundTest, SpeechIsNoCadenceAndTheSilenceAfterItAnEndOfSpeech) {
  std::string speech = progresstones::SpeechSamples();
  ASSERT_GT(speech.size(), 40000u);
  Events got = Recorded(Line().Samples(speech).Quiet(13000).Bytes());
  ASSERT_FALSE(got.empty());
  // Syllables are phases of no pattern, now and then one that looks busy;
  // ten quiet seconds after the last word end the speech.
  int noCadence = 0;
  for (const std::string& e : got) noCadence += e == "NoCadence";
  EXPECT_GE(noCadence, 8);
  EXPECT_EQ(std::count(got.begin(), got.end(), "CallTone"), 0);
  EXPECT_EQ(got.back(), "Eos");
  EXPECT_EQ(std::count(got.begin(), got.end(), "Eos"), 1);
}

TEST_F(LineSoundTest, LineSilenceIsOnlyEndsOfSpeech) {
  EXPECT_EQ(Recorded(Line().Quiet(25000).Bytes()), Repeat("Eos", 2));
}

TEST_F(LineSoundTest, AFormatTheDetectorsRefuseRecordsOnWithTheFilterIdle) {
  const PCMWAVEFORMAT monitor = wavebytes::Pcm(8, 11025, 1);
  // The same sound at the monitor's rate: nothing is reported, the recording ends.
  std::string busy = Line().Quiet(1000).Cycles(progresstones::GermanBusy(), 4).Bytes();
  int status = -1;
  EXPECT_TRUE(Recorded(busy, 1000, monitor, &status).empty());
  EXPECT_EQ(status, 2);
  const PCMWAVEFORMAT wide = wavebytes::Pcm(16, 8000, 1);
  EXPECT_TRUE(Recorded(busy + busy, 1000, wide, &status).empty());
  EXPECT_EQ(status, 2);
}

TEST_F(LineSoundTest, BufferSizesOfTheDeviceDoNotChangeTheReports) {
  std::string bytes = Line().Quiet(1000).Cycles(progresstones::GermanBusy(), 3, false).Quiet(13000).Bytes();
  Events reference = Recorded(bytes, 1000);
  EXPECT_EQ(reference, Join({{"NoCadence"}, Repeat("Busy", 5), {"Eos"}}));
  for (long ms : {100L, 250L, 30L}) EXPECT_EQ(Recorded(bytes, ms), reference) << ms;
}

}  // namespace
