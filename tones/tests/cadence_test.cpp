// Cadence detector: on/off timings classified as busy, ring-back or none; levels, formats, long runs.
#include "tones/cadence.h"

#include "platform/kernel/paths.h"
#include "tests/signal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {

// Drives the cadence detector with synthetic 8-bit blocks and checks the class and length it gives
// for tone and silence phases. A phase is judged when it ends, so its class arrives with the first
// block of the phase after it, and the tests append a closing block for that reason. CadenceRun
// holds one detector and a running sample position, and the timing tables pass through
// ExpectClasses. The level, format and debug tests call Init and Calculate more directly, because
// they need exact sample values or a refused format.
constexpr PCMWAVEFORMAT kMono8k8 = {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
constexpr std::size_t kBlockBytes = testsignal::kBlockBytes;  // 30 ms
// One-millisecond blocks let a phase end on any whole millisecond, whereas 30 ms blocks reach
// multiples of 30 only.
constexpr std::size_t kMsBytes = 8;                           // 1 ms at 8000 Hz

using Kind = TCCalcCadence;

// Feeds phases of tone and silence block by block; answers every non-zero result.
class CadenceRun {
 public:
  // A constructor cannot hold a fatal gtest assertion, since that returns a value, so a failed
  // Init is reported here and the test runs on.
  explicit CadenceRun(std::size_t blockBytes, const TCCalcCadence::Parms& parms = {})
      : blockBytes_(blockBytes) {
    EXPECT_EQ(cadence.Init(parms, DWORD(blockBytes), &kMono8k8), 0);
  }

  // Returns the non-zero answers in order, so an empty list means that no phase ended. An answer
  // met here normally belongs to the phase before, closed by this one's first block. Needs a
  // detector whose Init succeeded, because the block duration is the divisor.
  std::vector<int> Phase(bool on, int ms) {
    std::vector<int> results;
    // Rounds to the nearest whole block: 100 ms in 30 ms blocks gives 3 blocks (90 ms), and 10000
    // ms gives 333 blocks (9990 ms).
    int blocks = int(ms / cadence.GetBlockDurationMs() + 0.5);
    for (int b = 0; b < blocks; ++b) {
      std::vector<char> block = on ? ToneBlock() : testsignal::Silence8(blockBytes_);
      // The position moves on after the block is built, so the next tone block continues the wave.
      // A 240-sample block holds 12.75 cycles of 425 Hz; restarting at zero would put a phase jump
      // at each block border.
      sample_ += blockBytes_;
      int r = cadence.Calculate(block.data(), DWORD(block.size()));
      if (r != 0) results.push_back(r);
    }
    return results;
  }

  TCCalcCadence cadence;

 private:
  // 425 Hz at -10 dBFS (mean level about 25) for 30 ms blocks; for 1 ms
  // blocks a square wave of level 20, which a tone of 8 samples cannot show.
  std::vector<char> ToneBlock() const {
    if (blockBytes_ != kBlockBytes) {
      std::vector<char> b(blockBytes_);
      // 148 and 108 both lie 20 away from the zero line at 128, so the mean distance is exactly 20
      // for any block length.
      for (std::size_t i = 0; i < b.size(); ++i) b[i] = char(i % 2 ? 148 : 108);
      return b;
    }
    return testsignal::To8Bit(
        testsignal::Tones({{425, testsignal::Amplitude(-10)}}, blockBytes_, sample_));
  }

  std::size_t blockBytes_;
  std::size_t sample_ = 0;
};

// One row of the timing tables. onClass is expected at the first silent block after the tone,
// offClass at the first tone block after the silence.
struct Timing {
  int onMs;
  int offMs;
  int onClass;
  int offClass;
};

// After a lead-in, one on phase and one off phase, closed by the next tone.
void ExpectClasses(CadenceRun& run, const Timing& t) {
  // The lead-in gives the detector an off phase to close, so the answers line up the same way in
  // each row. Its own class is not checked.
  run.Phase(false, 100);
  std::vector<int> got = run.Phase(true, t.onMs);
  std::vector<int> off = run.Phase(false, t.offMs);
  // Without this tone the off phase would stay open and its class would never be answered. Just
  // its first block gives an answer; the phase it begins is left open.
  std::vector<int> closing = run.Phase(true, 30);
  got.insert(got.end(), off.begin(), off.end());
  got.insert(got.end(), closing.begin(), closing.end());
  // The first entry closes the lead-in off phase.
  ASSERT_EQ(got.size(), 3u) << "on " << t.onMs << " off " << t.offMs;
  // got[0] is the lead-in, got[1] arrives with the first silent block, and got[2] with the first
  // closing block.
  EXPECT_EQ(got[1], t.onClass) << "on phase of " << t.onMs << " ms";
  EXPECT_EQ(got[2], t.offClass) << "off phase of " << t.offMs << " ms";
  // Exact comparison works because both ends of a phase are seen one block late: 480 ms of tone
  // runs from the end of its first block to the end of the first silent block, again 16 blocks of
  // 30 ms.
  EXPECT_EQ(run.cadence.GetLastOnPhaseMs(), float(t.onMs));
  EXPECT_EQ(run.cadence.GetLastOffPhaseMs(), float(t.offMs));
}

class CadenceEdges : public ::testing::TestWithParam<Timing> {};

// 1 ms blocks put a phase exactly on each end of each range.
TEST_P(CadenceEdges, ClassOfEachPhase) {
  CadenceRun run(kMsBytes);
  ExpectClasses(run, GetParam());
}

// Each range is tried at its ends and 1 ms beyond them. Busy 1, busy 3 and the call tone allow 10
// per cent around 480, 240, 1000 and 4000 ms, for example 480 - 48 = 432 and 480 + 48 = 528. On
// and off phases are classified separately, so one row can expect two different classes.
INSTANTIATE_TEST_SUITE_P(
    RangeEnds, CadenceEdges,
    ::testing::Values(
        // Busy 1: 432..528 on and off.
        Timing{432, 432, Kind::kBusy1, Kind::kBusy1}, Timing{528, 528, Kind::kBusy1, Kind::kBusy1},
        Timing{431, 431, Kind::kNoCadence, Kind::kNoCadence},
        Timing{529, 529, Kind::kNoCadence, Kind::kNoCadence},
        // Busy 2: on 110..180, off 435..505 (inside busy 1's off range, which wins).
        Timing{110, 435, Kind::kBusy2, Kind::kBusy1}, Timing{180, 505, Kind::kBusy2, Kind::kBusy1},
        Timing{109, 470, Kind::kNoCadence, Kind::kBusy1},
        Timing{181, 470, Kind::kNoCadence, Kind::kBusy1},
        // Busy 3: 216..264 on and off.
        Timing{216, 216, Kind::kBusy3, Kind::kBusy3}, Timing{264, 264, Kind::kBusy3, Kind::kBusy3},
        Timing{215, 215, Kind::kNoCadence, Kind::kNoCadence},
        Timing{265, 265, Kind::kNoCadence, Kind::kNoCadence},
        // Call tone: on 900..1100, off 3600..4400.
        Timing{900, 3600, Kind::kCallTone, Kind::kCallTone},
        Timing{1100, 4400, Kind::kCallTone, Kind::kCallTone},
        Timing{899, 3599, Kind::kNoCadence, Kind::kNoCadence},
        Timing{1101, 4401, Kind::kNoCadence, Kind::kNoCadence}));

class CadenceTones : public ::testing::TestWithParam<Timing> {};

// 30 ms blocks of a 425 Hz tone, as the call-progress filter gives them.
TEST_P(CadenceTones, ClassOfEachPhase) {
  CadenceRun run(kBlockBytes);
  ExpectClasses(run, GetParam());
}

// Durations are multiples of 30 ms, so the rows take the nearest ones on either side of a limit:
// 450 and 510 are inside 432..528, 420 and 540 outside. For busy 3, 240 is the only multiple
// within 216..264.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CadenceTones,
    ::testing::Values(Timing{480, 480, Kind::kBusy1, Kind::kBusy1},
                      Timing{450, 450, Kind::kBusy1, Kind::kBusy1},
                      Timing{510, 510, Kind::kBusy1, Kind::kBusy1},
                      Timing{420, 420, Kind::kNoCadence, Kind::kNoCadence},
                      Timing{540, 540, Kind::kNoCadence, Kind::kNoCadence},
                      Timing{150, 480, Kind::kBusy2, Kind::kBusy1},
                      Timing{240, 240, Kind::kBusy3, Kind::kBusy3},
                      Timing{210, 210, Kind::kNoCadence, Kind::kNoCadence},
                      Timing{270, 270, Kind::kNoCadence, Kind::kNoCadence},
                      Timing{990, 3990, Kind::kCallTone, Kind::kCallTone},
                      Timing{1020, 4020, Kind::kCallTone, Kind::kCallTone},
                      Timing{1110, 4410, Kind::kNoCadence, Kind::kNoCadence},
                      Timing{2010, 2010, Kind::kNoCadence, Kind::kNoCadence}));

TEST(Cadence, RepeatedBusyToneIsBusyAtEveryPhase) {
  CadenceRun run(kBlockBytes);
  // The first off phase also counts the tone block that ends it: 480 + 30 = 510 ms, still inside
  // busy 1's range of 432..528. That is why the first answer is busy as well.
  run.Phase(false, 480);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) {
    for (int r : run.Phase(true, 480)) got.push_back(r);
    for (int r : run.Phase(false, 480)) got.push_back(r);
  }
  // Four rounds give two answers each: the tone closes the silence before it, the silence closes
  // the tone. The last silence stays open and adds none.
  EXPECT_EQ(got, (std::vector<int>{3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(Cadence, SteadyToneHasNoChangeUntilItEnds) {
  CadenceRun run(kBlockBytes);
  EXPECT_EQ(run.Phase(true, 30), (std::vector<int>{Kind::kNoCadence}));  // the off phase of 30 ms
  EXPECT_TRUE(run.Phase(true, 10000).empty());
  EXPECT_EQ(run.Phase(false, 30), (std::vector<int>{Kind::kNoCadence}));
  // The on phase starts at the end of the first tone block, then takes 333 blocks (9990 ms) and
  // the silent block that ends it: 9990 + 30 = 10020.
  EXPECT_EQ(run.cadence.GetLastOnPhaseMs(), 10020.0f);
}

TEST(Cadence, FirstPhaseIsMeasuredFromTheStartOfTheRecording) {
  CadenceRun run(kBlockBytes);
  EXPECT_TRUE(run.Phase(false, 2010).empty());
  EXPECT_EQ(run.Phase(true, 30), (std::vector<int>{Kind::kNoCadence}));
  // The change is seen at the end of the first tone block.
  EXPECT_EQ(run.cadence.GetLastOffPhaseMs(), 2040.0f);
}

TEST(Cadence, ResetRestartsTheClockAndKeepsTheLastPhases) {
  CadenceRun run(kBlockBytes);
  run.Phase(false, 90);
  // The clock reads 120 ms when the tone is seen and 600 ms when the following silence is seen,
  // which makes the 480 ms checked below.
  run.Phase(true, 480);
  run.Phase(false, 30);
  ASSERT_EQ(run.cadence.GetLastOnPhaseMs(), 480.0f);
  run.cadence.Reset();
  EXPECT_EQ(run.cadence.GetLastOnPhaseMs(), 480.0f);
  EXPECT_EQ(run.cadence.GetLevel(), 0.0f);
  run.Phase(false, 300);
  run.Phase(true, 30);
  // Ten silent blocks after the reset plus the tone block that ends them: 300 + 30 = 330.
  EXPECT_EQ(run.cadence.GetLastOffPhaseMs(), 330.0f);
}

// --- Levels -------------------------------------------------------------------

TEST(CadenceLevel, MeanDistanceFromTheZeroLine) {
  TCCalcCadence cadence;
  ASSERT_EQ(cadence.Init(TCCalcCadence::Parms{}, kBlockBytes, &kMono8k8), 0);
  std::vector<char> block(kBlockBytes);
  // Eight-bit samples are unsigned around 128, so 0 and 255 are the two extremes. Half the block
  // at distance 128 and half at 127 average 127.5.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = char(i % 2 ? 0 : 255);  // |-128|, |127|
  cadence.Calculate(block.data(), kBlockBytes);
  EXPECT_FLOAT_EQ(cadence.GetLevel(), 127.5f);
}

TEST(CadenceLevel, ExactlyOnTheThresholdsSwitchesOnAndStaysOn) {
  TCCalcCadence cadence;
  ASSERT_EQ(cadence.Init(TCCalcCadence::Parms{}, kBlockBytes, &kMono8k8), 0);
  std::vector<char> six = testsignal::Steady8(kBlockBytes, 128 + 6);  // level 6.00
  std::vector<char> justBelow = six;
  // One sample lowered by one gives 239 x 6 + 5 = 1439, a level of about 5.996, the smallest step
  // below 6 that a block of 240 samples can show.
  justBelow[0] = char(128 + 5);  // level 1439 / 240
  // kNoCadence is the sign of a switch here: a phase has closed, but at 30 or 60 ms it fits no
  // range. kNoChange means the state was kept.
  EXPECT_EQ(cadence.Calculate(six.data(), kBlockBytes), Kind::kNoCadence) << "switched on";
  EXPECT_EQ(cadence.Calculate(six.data(), kBlockBytes), Kind::kNoChange) << "stays on";
  EXPECT_EQ(cadence.Calculate(justBelow.data(), kBlockBytes), Kind::kNoCadence) << "switched off";
  EXPECT_EQ(cadence.Calculate(justBelow.data(), kBlockBytes), Kind::kNoChange) << "stays off";
  std::vector<char> belowZero = testsignal::Steady8(kBlockBytes, 128 - 6);
  EXPECT_EQ(cadence.Calculate(belowZero.data(), kBlockBytes), Kind::kNoCadence) << "on again";
}

TEST(CadenceLevel, HysteresisBetweenTheTwoThresholds) {
  TCCalcCadence::Parms parms;
  // Thresholds are in hundredths of a level: 1000 is 10.00 and 400 is 4.00.
  parms.ThresHi = 1000;
  parms.ThresLo = 400;
  TCCalcCadence cadence;
  ASSERT_EQ(cadence.Init(parms, kBlockBytes, &kMono8k8), 0);
  std::vector<char> seven = testsignal::Steady8(kBlockBytes, 128 + 7);
  std::vector<char> ten = testsignal::Steady8(kBlockBytes, 128 + 10);
  std::vector<char> three = testsignal::Steady8(kBlockBytes, 128 + 3);
  EXPECT_EQ(cadence.Calculate(seven.data(), kBlockBytes), Kind::kNoChange);
  EXPECT_NE(cadence.Calculate(ten.data(), kBlockBytes), Kind::kNoChange);
  // The same level 7 that could not switch the tone on two blocks earlier now keeps it on, because
  // it lies between 4 and 10. The answer depends on the state as well as the level.
  EXPECT_EQ(cadence.Calculate(seven.data(), kBlockBytes), Kind::kNoChange);
  EXPECT_NE(cadence.Calculate(three.data(), kBlockBytes), Kind::kNoChange);
}

TEST(CadenceLevel, OffThresholdAboveOnThresholdDoesNotFlipEveryBlock) {
  TCCalcCadence::Parms parms;
  // Level 7 reaches the on threshold of 6 but is below the off threshold of 9. Applied
  // independently, the two would switch the state at each block; one change followed by a steady
  // state is expected.
  parms.ThresHi = 600;
  parms.ThresLo = 900;
  CadenceRun run(kBlockBytes, parms);
  std::vector<char> seven = testsignal::Steady8(kBlockBytes, 128 + 7);
  std::vector<int> got;
  for (int i = 0; i < 10; ++i) got.push_back(run.cadence.Calculate(seven.data(), kBlockBytes));
  EXPECT_EQ(got, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// --- Blocks and formats -----------------------------------------------------

TEST(Cadence, BlockLongerThanTheFragmentIsRefusedAndTakesNoTime) {
  CadenceRun run(kBlockBytes);
  std::vector<char> tooLong = testsignal::Silence8(kBlockBytes + 1);
  EXPECT_EQ(run.cadence.Calculate(tooLong.data(), DWORD(tooLong.size())), Kind::kRefused);
  run.Phase(true, 30);
  // The tone block alone accounts for the 30 ms; had the refused block moved the clock, this would
  // be 60.
  EXPECT_EQ(run.cadence.GetLastOffPhaseMs(), 30.0f);
}

TEST(Cadence, ShortBlockCountsAsAWholeBlock) {
  CadenceRun run(kBlockBytes);
  std::vector<char> shortBlock = testsignal::Silence8(10);
  run.cadence.Calculate(shortBlock.data(), 10);
  run.Phase(true, 30);
  // Ten bytes are 1.25 ms of sound, yet the clock advances by the full fragment: 30 + 30 = 60.
  EXPECT_EQ(run.cadence.GetLastOffPhaseMs(), 60.0f);
}

struct FormatCase {
  const char* what;
  PCMWAVEFORMAT format;
  int status;
  double blockMs;
};

class CadenceFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CadenceFormat, StatusAndBlockDuration) {
  TCCalcCadence cadence;
  EXPECT_EQ(cadence.Init(TCCalcCadence::Parms{}, kBlockBytes, &GetParam().format), GetParam().status)
      << GetParam().what;
  // The duration follows from fragment size and rate: 240 / 11025 s is 21.768 ms, hence the
  // tolerance. A refused format leaves it at 0.
  EXPECT_NEAR(cadence.GetBlockDurationMs(), GetParam().blockMs, 0.005) << GetParam().what;
  if (GetParam().status != 0) {
    std::vector<char> block = testsignal::Silence8(kBlockBytes);
    EXPECT_EQ(cadence.Calculate(block.data(), kBlockBytes), Kind::kRefused);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CadenceFormat,
    ::testing::Values(FormatCase{"8 bits 8000", {{1, 1, 8000, 8000, 1}, 8}, 0, 30.0},
                      FormatCase{"8 bits 11025", {{1, 1, 11025, 11025, 1}, 8}, 0, 21.77},
                      FormatCase{"16 bits", {{1, 1, 8000, 16000, 2}, 16}, 2, 0},
                      FormatCase{"stereo", {{1, 2, 8000, 16000, 2}, 8}, 2, 0},
                      FormatCase{"not PCM", {{2, 1, 8000, 8000, 1}, 8}, 2, 0},
                      FormatCase{"no rate", {{1, 1, 0, 0, 1}, 8}, 2, 0}));

TEST(CadenceInit, NullFormatIsRefused) {
  TCCalcCadence cadence;
  EXPECT_EQ(cadence.Init(TCCalcCadence::Parms{}, kBlockBytes, nullptr), 2);
}

// --- Debug values -----------------------------------------------------------

struct Recorder : TCCBDetect {
  void Busy() override {}
  void CallTone() override {}
  void NoCadence() override {}
  void Dtmf(INT16) override {}
  void Eos() override {}
  // Keeps kind and value in order of arrival, so a test can check the sequence of reports as well
  // as their contents.
  void DebugValue(INT16 kind, float value) override { values.emplace_back(kind, value); }
  std::vector<std::pair<INT16, float>> values;
};

TEST(CadenceDebug, LevelOfEveryBlockAndEveryClosedPhase) {
  CadenceRun run(kBlockBytes);
  Recorder rec;
  run.cadence.SetDebugCallback(&rec);
  std::vector<char> steady = testsignal::Steady8(kBlockBytes, 128 + 20);
  std::vector<char> quiet = testsignal::Silence8(kBlockBytes);
  run.cadence.Calculate(quiet.data(), kBlockBytes);
  run.cadence.Calculate(steady.data(), kBlockBytes);
  run.cadence.Calculate(steady.data(), kBlockBytes);
  run.cadence.Calculate(quiet.data(), kBlockBytes);
  using V = std::vector<std::pair<INT16, float>>;
  // A block's level is reported before the phase it closes. The off phase is 60 ms, one silent
  // block and the tone block that ends it; the on phase is 60 ms, the second tone block and the
  // silent block after it.
  EXPECT_EQ(rec.values, (V{{kDebugLevel, 0}, {kDebugLevel, 20}, {kDebugOffPhaseMs, 60},
                           {kDebugLevel, 20}, {kDebugLevel, 0}, {kDebugOnPhaseMs, 60}}));

  rec.values.clear();
  run.cadence.SetDebugCallback(nullptr);
  run.cadence.Calculate(steady.data(), kBlockBytes);
  EXPECT_TRUE(rec.values.empty());

  run.cadence.SetDebugCallback(&rec);
  ASSERT_EQ(run.cadence.Init(TCCalcCadence::Parms{}, kBlockBytes, &kMono8k8), 0);
  run.cadence.Calculate(steady.data(), kBlockBytes);
  EXPECT_TRUE(rec.values.empty()) << "Init switches the debug output off";
}

// --- Long recordings ----------------------------------------------------------

TEST(CadenceLongRun, PhasesStayExactAfterTenHours) {
  CadenceRun run(kBlockBytes);
  // Ten hours of 30 ms blocks; one sample each keeps the run short.
  std::vector<char> quiet = testsignal::Silence8(1);
  // 1,200,000 blocks. A one-sample block still counts as 30 ms, so the clock reaches 36,000,000
  // ms, where neighbouring float values are 4 ms apart. The exact 480 ms below would expose
  // rounding in the running time.
  const int blocks = 10 * 3600 * 1000 / 30;
  for (int i = 0; i < blocks; ++i) run.cadence.Calculate(quiet.data(), 1);
  EXPECT_EQ(run.Phase(true, 480), (std::vector<int>{Kind::kNoCadence}));
  EXPECT_EQ(run.Phase(false, 480), (std::vector<int>{Kind::kBusy1}));
  EXPECT_EQ(run.cadence.GetLastOnPhaseMs(), 480.0f);
  EXPECT_EQ(run.Phase(true, 240), (std::vector<int>{Kind::kBusy1}));
  EXPECT_EQ(run.cadence.GetLastOffPhaseMs(), 480.0f);
}

// --- Settings file ----------------------------------------------------------

TEST(CadenceIni, RangesAndThresholdsComeFromSectionCalcCadence) {
  // A folder of its own: the tests of this program run side by side.
  std::string pattern = (std::filesystem::temp_directory_path() / "tones-cadence-ini-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, so pattern must be writable and
  // is read as the folder's path only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::filesystem::path home = pattern;
  SetTelvaHome(home.string());
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before ReadParms opens it. One key is in lower case to check that case does not matter.
  std::ofstream(std::filesystem::path(WindowsDirectory()) / "filter.ini")
      << "[CalcCadence]\nBusy3OnMin=200\nbusy3onmax=300\nThresHi=1500\nThresLo=1000\n";

  TCCalcCadence::Parms p = TCCalcCadence::ReadParms("filter.ini");
  EXPECT_EQ(p.Busy3OnMin, 200);
  EXPECT_EQ(p.Busy3OnMax, 300);
  EXPECT_EQ(p.ThresHi, 1500);
  EXPECT_EQ(p.ThresLo, 1000);
  EXPECT_EQ(p.CallOffMin, 3600) << "missing keys keep their defaults";
  EXPECT_EQ(p.Busy1OnMax, 528);

  TCCalcCadence cadence;
  ASSERT_EQ(cadence.Init("filter.ini", kBlockBytes, &kMono8k8), 0);
  std::vector<char> twelve = testsignal::Steady8(kBlockBytes, 128 + 12);  // below 15.00
  // Level 12 would switch the tone on at the default threshold of 6, so no change here shows that
  // Init used the 15.00 from the file.
  EXPECT_EQ(cadence.Calculate(twelve.data(), kBlockBytes), Kind::kNoChange);

  SetTelvaHome("");
  std::filesystem::remove_all(home);
}

}  // namespace
