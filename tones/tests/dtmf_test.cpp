// Touch-tone detector: keys from generated tone pairs, refusals, hold and release, threshold edges.
#include "tones/dtmf.h"

#include "platform/kernel/paths.h"
#include "platform/kernel/session.h"
#include "tests/signal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using testsignal::Amplitude;
using testsignal::kBlockBytes;
using testsignal::Tone;
using testsignal::Tones;
using testsignal::To8Bit;

constexpr PCMWAVEFORMAT kMono8k8 = {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
// The byte rate and block align must agree with the sample size (8000 x 2 = 16000), or Init
// refuses the format.
constexpr PCMWAVEFORMAT kMono8k16 = {{WAVE_FORMAT_PCM, 1, 8000, 16000, 2}, 16};

// The positions match the rows and columns of TCCalcDTMF::kKeys, which TonesOf relies on;
// reordering either table here would pair keys with the wrong tones.
constexpr int kRowHz[] = {697, 770, 852, 941};
constexpr int kColumnHz[] = {1209, 1336, 1477};
constexpr char kAllKeys[] = "123456789*0#";

struct KeyTones {
  int rowHz;
  int columnHz;
};

// Searches the detector's own key table: '5' stands at row 1, column 1, which gives 770 and 1336
// Hz.
KeyTones TonesOf(char key) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      if (TCCalcDTMF::kKeys[r][c] == key) return {kRowHz[r], kColumnHz[c]};
  // ADD_FAILURE does not leave the function, so a pair still has to be returned.
  ADD_FAILURE() << "no such key " << key;
  return {0, 0};
}

// A block of a key: both tones at the same level.
std::vector<char> KeyBlock(char key, double dbfs, double phaseDeg = 0,
                           std::size_t bytes = kBlockBytes, std::size_t first = 0) {
  KeyTones k = TonesOf(key);
  // The factor 1.7 keeps the two tones from sharing a phase unless it is 0: 45 degrees for the row
  // goes with 76.5 for the column.
  return To8Bit(Tones({{double(k.rowHz), Amplitude(dbfs), phaseDeg},
                       {double(k.columnHz), Amplitude(dbfs), phaseDeg * 1.7}},
                      bytes, first));
}

class DtmfTest : public ::testing::Test {
 protected:
  // The built-in settings need no settings file and report a key in its first block, which the
  // tests on this fixture count on.
  void SetUp() override { ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, kBlockBytes, &kMono8k8), 0); }
  // Passes the block's real length, so short and overlong blocks reach the detector as such.
  int Feed(const std::vector<char>& block) { return dtmf.Calculate(block.data(), DWORD(block.size())); }
  TCCalcDTMF dtmf;
};

// --- Keys found -----------------------------------------------------------

struct LevelPhase {
  double dbfs;
  double phaseDeg;
};

class DtmfEveryKey : public DtmfTest, public ::testing::WithParamInterface<LevelPhase> {};

// Reset makes each key stand alone, whatever the key before it left held.
TEST_P(DtmfEveryKey, FoundInOneBlock) {
  for (char key : std::string(kAllKeys)) {
    dtmf.Reset();
    EXPECT_EQ(Feed(KeyBlock(key, GetParam().dbfs, GetParam().phaseDeg)), key) << "key " << key;
  }
}

// At -6.1 dBFS each tone has an amplitude of about 0.495, so the pair stays just below full scale
// at any phase. Louder pairs could clip.
INSTANTIATE_TEST_SUITE_P(LevelsAndPhases, DtmfEveryKey,
                         ::testing::Values(LevelPhase{-12, 0}, LevelPhase{-12, 45},
                                           LevelPhase{-12, 90}, LevelPhase{-12, 200},
                                           LevelPhase{-9, 0}, LevelPhase{-9, 135},
                                           LevelPhase{-6.1, 0}, LevelPhase{-6.1, 45},
                                           LevelPhase{-6.1, 300}));

// The start only shifts the phases, each tone by its own amount: 37 samples are about 3.56 cycles
// of 770 Hz but 6.18 of 1336 Hz. The strength must not depend on where the block cuts into the
// wave.
TEST_F(DtmfTest, KeyStartingAnywhereInTheStreamIsFound) {
  for (std::size_t first : {1u, 37u, 119u, 1001u})
    for (char key : std::string(kAllKeys)) {
      dtmf.Reset();
      EXPECT_EQ(Feed(KeyBlock(key, -10, 0, kBlockBytes, first)), key) << key << " at " << first;
    }
}

// The shipped ThresHi of 2000 would accept this level; the built-in one, ten times as high, must
// not.
TEST_F(DtmfTest, QuietKeyIsNotFound) {
  // Far below the default detection strength of 200000.
  for (char key : std::string(kAllKeys)) {
    dtmf.Reset();
    EXPECT_EQ(Feed(KeyBlock(key, -24)), 0) << key;
  }
}

// --- No key -----------------------------------------------------------------

struct NoKeyCase {
  // An empty list of frequencies makes a silent block.
  const char* what;
  std::vector<double> hz;
};

class DtmfNoKey : public DtmfTest, public ::testing::WithParamInterface<NoKeyCase> {};

TEST_P(DtmfNoKey, NothingReported) {
  std::vector<Tone> tones;
  // Three tones at -10 dBFS add up to about 0.95 of full scale, so even the three-tone cases do
  // not clip and gain tones of their own.
  for (double hz : GetParam().hz) tones.push_back({hz, Amplitude(-10), 30});
  EXPECT_EQ(Feed(To8Bit(Tones(tones, kBlockBytes))), 0) << GetParam().what;
}

// A key needs exactly one row and one column. One tone lacks a group, two in a group are
// ambiguous, and 1633 Hz is no column of this detector, so A to D look like a lone row.
INSTANTIATE_TEST_SUITE_P(
    Signals, DtmfNoKey,
    ::testing::Values(NoKeyCase{"silence", {}}, NoKeyCase{"697 alone", {697}},
                      NoKeyCase{"770 alone", {770}}, NoKeyCase{"852 alone", {852}},
                      NoKeyCase{"941 alone", {941}}, NoKeyCase{"1209 alone", {1209}},
                      NoKeyCase{"1336 alone", {1336}}, NoKeyCase{"1477 alone", {1477}},
                      NoKeyCase{"two columns, one row", {770, 1209, 1336}},
                      NoKeyCase{"two rows, one column", {697, 852, 1477}},
                      NoKeyCase{"two columns", {1209, 1477}},
                      NoKeyCase{"two rows", {697, 941}},
                      NoKeyCase{"A: 697 + 1633", {697, 1633}},
                      NoKeyCase{"B: 770 + 1633", {770, 1633}},
                      NoKeyCase{"C: 852 + 1633", {852, 1633}},
                      NoKeyCase{"D: 941 + 1633", {941, 1633}},
                      NoKeyCase{"dial tone 425", {425}}));

// --- Hold and release -----------------------------------------------------

TEST_F(DtmfTest, HeldKeyIsReportedOnceAndAgainAfterAQuietBlock) {
  std::vector<int> got;
  // The start moves on by one block each time, so the ten blocks form one unbroken tone.
  for (int i = 0; i < 10; ++i) got.push_back(Feed(KeyBlock('5', -10, 0, kBlockBytes, i * kBlockBytes)));
  EXPECT_EQ(got, (std::vector<int>{'5', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Feed(testsignal::Silence8(kBlockBytes)), 0);
  EXPECT_EQ(Feed(KeyBlock('5', -10)), '5');
  // The same block again jumps in phase, yet it counts as the key still being held.
  EXPECT_EQ(Feed(KeyBlock('5', -10)), 0);
}

// The block with one tone left returns 0 whether or not the key was released. Only the second '5'
// tells: it is reported again because one faded tone is enough for a release.
TEST_F(DtmfTest, KeyIsReleasedWhenEitherOfItsTonesFades) {
  for (double remaining : {770.0, 1336.0}) {
    dtmf.Reset();
    ASSERT_EQ(Feed(KeyBlock('5', -10)), '5');
    EXPECT_EQ(Feed(To8Bit(Tones({{remaining, Amplitude(-10)}}, kBlockBytes))), 0);
    EXPECT_EQ(Feed(KeyBlock('5', -10)), '5') << "after only " << remaining << " Hz";
  }
}

TEST_F(DtmfTest, ChangeOfKeyReleasesTheOldAndReportsTheNew) {
  ASSERT_EQ(Feed(KeyBlock('5', -10)), '5');
  // '8' shares the 1336 Hz column; 770 Hz fades, so '5' is released and '8' found.
  EXPECT_EQ(Feed(KeyBlock('8', -10)), '8');
  EXPECT_EQ(Feed(KeyBlock('8', -10)), 0);
}

// No quiet block lies between the two, so without Reset the second would return 0.
TEST_F(DtmfTest, ResetForgetsTheHeldKey) {
  ASSERT_EQ(Feed(KeyBlock('#', -10)), '#');
  dtmf.Reset();
  EXPECT_EQ(Feed(KeyBlock('#', -10)), '#');
}

// --- Threshold edges ------------------------------------------------------

// A '5' block whose weaker tone (the row or the column, 2 dB down) has a
// strength that is a multiple of 10, so that an ini threshold (strength / 10)
// can sit exactly on it.
struct EdgeBlock {
  std::vector<char> block;
  // The strengths belong to exactly these samples, so the block is kept with them and not
  // generated anew.
  LONG weaker = 0;
  LONG stronger = 0;
};

// Raises the level in steps of 0.01 dB, up to about 20 dB, until rounding gives a weaker strength
// that ends in 0. The 2 dB gap keeps the other tone clear of the edge, so that the weaker one
// alone decides.
EdgeBlock FiveWithRoundStrength(double fromDbfs, bool rowWeaker) {
  TCCalcDTMF probe;
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a block.
  EXPECT_EQ(probe.Init(TCCalcDTMF::Parms{}, kBlockBytes, &kMono8k8), 0);
  for (int i = 0; i < 2000; ++i) {
    double level = fromDbfs + 0.01 * i;
    EdgeBlock e;
    e.block = To8Bit(Tones({{770, Amplitude(level - (rowWeaker ? 2 : 0)), 20},
                            {1336, Amplitude(level - (rowWeaker ? 0 : 2)), 50}},
                           kBlockBytes));
    // QFourierSample only measures; no key is looked for. The strengths are numbered rows first,
    // then columns: 1 is 770 Hz and 5 is 1336 Hz.
    EXPECT_EQ(probe.QFourierSample(e.block.data(), DWORD(e.block.size())), 1);
    LONG row = probe.Strength(1);
    LONG column = probe.Strength(5);
    e.weaker = rowWeaker ? row : column;
    e.stronger = rowWeaker ? column : row;
    // The limit of 65000 leaves room for a threshold one step higher within 16 bits.
    if (e.weaker % 10 == 0 && e.stronger > e.weaker && e.weaker / 10 < 65000) return e;
  }
  ADD_FAILURE() << "no block with a round strength";
  return {};
}

class DtmfThreshold : public ::testing::TestWithParam<bool> {};

// Detection asks for more than the threshold. With a weaker strength of 150000, a ThresHi of 15000
// gives exactly 150000 and no key, while 14999 gives 149990 and the key is found.
TEST_P(DtmfThreshold, StrengthExactlyAtDetectionIsNotEnough) {
  EdgeBlock e = FiveWithRoundStrength(-13, GetParam());
  TCCalcDTMF dtmf;
  TCCalcDTMF::Parms at{UINT16(e.weaker / 10), 1000};
  ASSERT_EQ(dtmf.Init(at, kBlockBytes, &kMono8k8), 0);
  EXPECT_EQ(dtmf.Calculate(e.block.data(), DWORD(e.block.size())), 0);

  TCCalcDTMF::Parms below{UINT16(e.weaker / 10 - 1), 1000};
  ASSERT_EQ(dtmf.Init(below, kBlockBytes, &kMono8k8), 0);
  EXPECT_EQ(dtmf.Calculate(e.block.data(), DWORD(e.block.size())), '5');
}

// A release asks for less than the threshold, so a strength equal to it still holds the key. The
// weak block returns 0 in either case; the strong block after it shows the difference, with 0 for
// held and '5' for released.
TEST_P(DtmfThreshold, StrengthExactlyAtReleaseKeepsTheKeyHeld) {
  EdgeBlock weak = FiveWithRoundStrength(-24, GetParam());
  std::vector<char> strong = KeyBlock('5', -8);
  // Detection well above the weak block, so that a release shows as a new report.
  UINT16 hi = UINT16(weak.stronger / 10 + 1000);

  TCCalcDTMF dtmf;
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{hi, UINT16(weak.weaker / 10)}, kBlockBytes, &kMono8k8), 0);
  ASSERT_EQ(dtmf.Calculate(strong.data(), DWORD(strong.size())), '5');
  EXPECT_EQ(dtmf.Calculate(weak.block.data(), DWORD(weak.block.size())), 0);
  EXPECT_EQ(dtmf.Calculate(strong.data(), DWORD(strong.size())), 0) << "released at the threshold";

  // One step of ThresLo is 10 in strength, which puts the weak tone just below it. Init must also
  // drop the '5' held so far, or the next line would get 0.
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{hi, UINT16(weak.weaker / 10 + 1)}, kBlockBytes, &kMono8k8), 0);
  ASSERT_EQ(dtmf.Calculate(strong.data(), DWORD(strong.size())), '5');
  EXPECT_EQ(dtmf.Calculate(weak.block.data(), DWORD(weak.block.size())), 0);
  EXPECT_EQ(dtmf.Calculate(strong.data(), DWORD(strong.size())), '5') << "not released below it";
}

// The lambda names the cases Row and Column in the test output in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(WeakerTone, DtmfThreshold, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Row" : "Column"; });

TEST(DtmfRelease, ReleaseAboveDetectionIsHeldDownToDetection) {
  // ThresLo above ThresHi: a steady key must still be reported only once.
  TCCalcDTMF dtmf;
  // Taken as written, a key with a strength of, say, 400000 would pass detection at 200000 and
  // fail to hold at 600000, so it would be released and found anew in every block. Lowering the
  // release to the detection threshold prevents that.
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{20000, 60000}, kBlockBytes, &kMono8k8), 0);
  std::vector<char> key = KeyBlock('1', -8);
  EXPECT_EQ(dtmf.Calculate(key.data(), DWORD(key.size())), '1');
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dtmf.Calculate(key.data(), DWORD(key.size())), 0);
}

// --- Blocks of other lengths ---------------------------------------------

// Table values depend only on the pair index, so a detector built for
// another fragment must see the same strengths in the same block.
void ExpectSameStrengths(TCCalcDTMF& dtmf, const std::vector<char>& block,
                         const PCMWAVEFORMAT& format, DWORD referenceFragment) {
  // The reference is built for the given fragment and measures the same bytes, so any difference
  // comes from the tables and not from the sound. An ASSERT here leaves this helper only; the
  // calling test goes on.
  TCCalcDTMF reference;
  ASSERT_EQ(reference.Init(TCCalcDTMF::Parms{}, referenceFragment, &format), 0);
  ASSERT_EQ(reference.QFourierSample(block.data(), DWORD(block.size())), 1);
  ASSERT_EQ(dtmf.QFourierSample(block.data(), DWORD(block.size())), 1);
  for (int t = 0; t < TCCalcDTMF::kTones; ++t)
    EXPECT_EQ(dtmf.Strength(t), reference.Strength(t))
        << TCCalcDTMF::kToneHz[t] << " Hz, " << block.size() << " bytes";
}

// The detector keeps its tables for 240 bytes while the reference is made for the short length. If
// a tone's table were found by the block's length instead of the fragment's, the later tones would
// read values of other tones.
TEST_F(DtmfTest, ShortBlockCorrelatesEveryToneWithItsOwnTable) {
  for (std::size_t bytes : {1u, 2u, 99u, 120u, 160u, 239u}) {
    std::vector<char> block = KeyBlock('9', -7, 10, bytes);
    ExpectSameStrengths(dtmf, block, kMono8k8, DWORD(bytes));
  }
}

TEST_F(DtmfTest, ShortBlocksStillFindEveryKey) {
  // 20 and 25 ms. Fewer samples add up to less strength, hence the louder key at -7 dBFS.
  for (std::size_t bytes : {160u, 200u}) {
    for (char key : std::string(kAllKeys)) {
      dtmf.Reset();
      EXPECT_EQ(Feed(KeyBlock(key, -7, 0, bytes)), key) << key << " in " << bytes << " bytes";
    }
  }
}

// Samples are taken in pairs, so 241 bytes need 121 table entries, not 120. The reference for 242
// bytes has the last entry for certain, and equal strengths show that the odd fragment has it too.
TEST(DtmfFragment, OddFragmentHasItsLastPair) {
  for (DWORD fragment : {1u, 241u, 8001u}) {
    TCCalcDTMF dtmf;
    ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, fragment, &kMono8k8), 0);
    std::vector<char> block = KeyBlock('0', -7, 0, fragment);
    ExpectSameStrengths(dtmf, block, kMono8k8, fragment + 1);
    // A single sample cannot tell one tone from another, so no key is expected of it.
    if (fragment > 1) {
      EXPECT_EQ(dtmf.Calculate(block.data(), fragment), '0');
    }
  }
}

// The sums run over 33 times as many samples as in a 30 ms block, so a key at -20 dBFS passes the
// same threshold with ease.
TEST(DtmfFragment, OneSecondBlocksFindAKey) {
  TCCalcDTMF dtmf;
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, 8000, &kMono8k8), 0);
  std::vector<char> second = KeyBlock('7', -20, 0, 8000);
  EXPECT_EQ(dtmf.Calculate(second.data(), 8000), '7');
}

TEST(DtmfFragment, AVeryLongBlockOfAStrongToneIsStillOneKey) {
  // About 535 000 bytes of a full-scale key: its sums pass 32 bits.
  constexpr DWORD kBytes = 540000;
  TCCalcDTMF dtmf;
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, kBytes, &kMono8k8), 0);
  std::vector<char> block = KeyBlock('9', -1, 0, kBytes);
  EXPECT_EQ(dtmf.Calculate(block.data(), kBytes), '9');
  // Strength 2 is the 852 Hz row of '9'. A sum that wrapped round could come out negative or
  // small.
  EXPECT_GT(dtmf.Strength(2), 0);
}

struct SeenAndHeard : telva::SessionObserver {
  // Takes over as the session's observer for its own lifetime and puts the previous one back at
  // the end. Nested observers must therefore end in the reverse order, as locals do.
  SeenAndHeard() : previous(telva::GetSessionObserver()) { telva::SetSessionObserver(this); }
  ~SeenAndHeard() override { telva::SetSessionObserver(previous); }
  void OnBeep(UINT type) override { beeps.push_back(type); }
  // Keeps a copy of the text, since a string_view does not own what it shows.
  void OnDebugOutput(std::string_view line) override { lines.emplace_back(line); }
  telva::SessionObserver* previous;
  std::vector<UINT> beeps;
  std::vector<std::string> lines;
};

// One byte too many is enough: 241 against a fragment of 240. The refusal returns -1, beeps once
// and writes one debug line.
TEST_F(DtmfTest, BlockLongerThanTheFragmentIsRefused) {
  std::vector<char> block = KeyBlock('5', -10, 0, kBlockBytes + 1);
  SeenAndHeard observer;
  EXPECT_EQ(Feed(block), -1);
  EXPECT_EQ(observer.beeps, (std::vector<UINT>{UINT(-1)}));
  EXPECT_EQ(observer.lines, (std::vector<std::string>{"calcdtmf: Wrong FragmentSize"}));
  EXPECT_EQ(Feed(KeyBlock('5', -10)), '5') << "a refused block leaves no key held";
}

TEST_F(DtmfTest, EmptyBlockFindsNothing) {
  // With a length of 0 the null pointer must not be read. The answer is 0 for no key, not the -1
  // of a refusal.
  EXPECT_EQ(dtmf.Calculate(nullptr, 0), 0);
}

// --- 16-bit sound ---------------------------------------------------------

TEST(Dtmf16Bit, OnlyTheHighByteOfEverySecondSampleCounts) {
  std::vector<char> eight = KeyBlock('6', -9, 60);
  std::vector<char> sixteen(2 * kBlockBytes);
  // Same high bytes as the 8-bit block at the even samples; noise elsewhere.
  for (std::size_t i = 0; i < kBlockBytes; ++i) {
    sixteen[2 * i] = char(i * 37);
    // 16-bit samples store the low byte first, so the second byte is the high one. Subtracting 128
    // turns unsigned 8-bit into signed: 0x80 becomes 0 and 0x90 becomes 0x10. Odd samples get
    // noise, so equal strengths mean that they are skipped in both formats.
    sixteen[2 * i + 1] = i % 2 ? char(i * 11) : char(std::uint8_t(eight[i]) - 128);
  }
  TCCalcDTMF d8;
  TCCalcDTMF d16;
  ASSERT_EQ(d8.Init(TCCalcDTMF::Parms{}, kBlockBytes, &kMono8k8), 0);
  ASSERT_EQ(d16.Init(TCCalcDTMF::Parms{}, 2 * kBlockBytes, &kMono8k16), 0);
  ASSERT_EQ(d8.QFourierSample(eight.data(), kBlockBytes), 1);
  ASSERT_EQ(d16.QFourierSample(sixteen.data(), 2 * kBlockBytes), 1);
  for (int t = 0; t < TCCalcDTMF::kTones; ++t) EXPECT_EQ(d16.Strength(t), d8.Strength(t)) << t;
}

TEST(Dtmf16Bit, EveryKeyIsFound) {
  TCCalcDTMF dtmf;
  // The fragment counts bytes, so 30 ms take twice as many here, while Tones below still counts
  // samples.
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, 2 * kBlockBytes, &kMono8k16), 0);
  for (char key : std::string(kAllKeys)) {
    KeyTones k = TonesOf(key);
    std::vector<char> block = testsignal::To16Bit(
        Tones({{double(k.rowHz), Amplitude(-10)}, {double(k.columnHz), Amplitude(-10)}}, kBlockBytes));
    dtmf.Reset();
    EXPECT_EQ(dtmf.Calculate(block.data(), DWORD(block.size())), key) << key;
  }
}

// --- Formats ----------------------------------------------------------------

struct FormatCase {
  const char* what;
  PCMWAVEFORMAT format;
  int status;
};

class DtmfFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DtmfFormat, Status) {
  TCCalcDTMF dtmf;
  EXPECT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, kBlockBytes, &GetParam().format), GetParam().status)
      << GetParam().what;
  if (GetParam().status != 0) {
    // The block has the right length, so the -1 can only come from the refused format.
    std::vector<char> block = KeyBlock('5', -10);
    EXPECT_EQ(dtmf.Calculate(block.data(), kBlockBytes), -1) << "refused detector must not run";
  }
}

// The 11025 Hz and stereo cases are consistent in themselves and fail for the rate or the channels
// alone. The last three have sizes that contradict each other: 16 bits at 8000 Hz need 16000 bytes
// a second and an align of 2.
INSTANTIATE_TEST_SUITE_P(
    Formats, DtmfFormat,
    ::testing::Values(FormatCase{"8 bits 8000", {{1, 1, 8000, 8000, 1}, 8}, 0},
                      FormatCase{"16 bits 8000", {{1, 1, 8000, 16000, 2}, 16}, 0},
                      FormatCase{"8 bits 11025", {{1, 1, 11025, 11025, 1}, 8}, 2},
                      FormatCase{"stereo", {{1, 2, 8000, 16000, 2}, 8}, 2},
                      FormatCase{"not PCM", {{2, 1, 8000, 8000, 1}, 8}, 2},
                      FormatCase{"wrong byte rate", {{1, 1, 8000, 8001, 1}, 8}, 2},
                      FormatCase{"wrong block align", {{1, 1, 8000, 8000, 2}, 8}, 2},
                      FormatCase{"16 bits, 8-bit rates", {{1, 1, 8000, 8000, 1}, 16}, 2}));

TEST(DtmfInit, NullFormatIsRefused) {
  TCCalcDTMF dtmf;
  EXPECT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, kBlockBytes, nullptr), 2);
}

// Had the first fragment of 100 stayed in force, the 240-byte block would be too long and return
// -1.
TEST(DtmfInit, InitAgainRebuildsForTheNewFragment) {
  TCCalcDTMF dtmf;
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, 100, &kMono8k8), 0);
  ASSERT_EQ(dtmf.Init(TCCalcDTMF::Parms{}, kBlockBytes, &kMono8k8), 0);
  std::vector<char> block = KeyBlock('3', -10);
  EXPECT_EQ(dtmf.Calculate(block.data(), kBlockBytes), '3');
}

// --- Settings file ----------------------------------------------------------

// A fresh user data folder whose Windows directory holds filter.ini.
class DtmfIni : public ::testing::Test {
 protected:
  // No settings file is put in place, so a test starts without one until it calls WriteIni. The
  // missing-file test relies on that.
  void SetUp() override {
    // A folder of its own: the tests of this program run side by side.
    std::string pattern = (std::filesystem::temp_directory_path() / "tones-dtmf-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    SetTelvaHome(home_.string());
  }
  void TearDown() override {
    // The home is let go before its folder is deleted, so that it does not go on pointing at a
    // folder that is gone.
    SetTelvaHome("");
    std::filesystem::remove_all(home_);
  }
  void WriteIni(const std::string& text) {
    std::ofstream(std::filesystem::path(WindowsDirectory()) / "filter.ini") << text;
  }
  std::filesystem::path home_;
};

TEST_F(DtmfIni, ThresholdsComeFromSectionCalcDTMF) {
  WriteIni("[CalcDTMF]\nThresHi=65000\nThresLo=100\n");
  TCCalcDTMF::Parms p = TCCalcDTMF::ReadParms("filter.ini");
  EXPECT_EQ(p.ThresHi, 65000);
  EXPECT_EQ(p.ThresLo, 100);
  TCCalcDTMF dtmf;
  // Init given a file name must arrive at the same thresholds as ReadParms. At the built-in 20000
  // this key would be found; a ThresHi of 65000 asks for a strength above 650000.
  ASSERT_EQ(dtmf.Init("filter.ini", kBlockBytes, &kMono8k8), 0);
  std::vector<char> block = KeyBlock('5', -10);
  EXPECT_EQ(dtmf.Calculate(block.data(), kBlockBytes), 0) << "650000 is beyond any 30 ms key";
}

// Cut to 16 bits, 70000 would become 4464, 65536 and 131072 would become 0, and -5 would become
// 65531. A very strict setting would turn into a lax one, or the reverse, without notice.
TEST_F(DtmfIni, ThresholdsBeyond16BitsAreClampedNotWrapped) {
  struct Case {
    const char* text;
    UINT16 hi, lo;
  } cases[] = {
      {"ThresHi=65535\nThresLo=65536\n", 65535, 65535},
      {"ThresHi=70000\nThresLo=131072\n", 65535, 65535},
      {"ThresHi=-5\nThresLo=0\n", 0, 0},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[CalcDTMF]\n") + c.text);
    TCCalcDTMF::Parms p = TCCalcDTMF::ReadParms("filter.ini");
    EXPECT_EQ(p.ThresHi, c.hi) << c.text;
    EXPECT_EQ(p.ThresLo, c.lo) << c.text;
  }
}

TEST_F(DtmfIni, MissingKeysAndFileGiveTheDefaults) {
  // Read before any WriteIni, so there is no file at all.
  TCCalcDTMF::Parms none = TCCalcDTMF::ReadParms("filter.ini");
  EXPECT_EQ(none.ThresHi, 20000);
  EXPECT_EQ(none.ThresLo, 5000);
  // Each key falls back by itself: ThresLo comes from the file while the absent ThresHi keeps its
  // default.
  WriteIni("[CalcDTMF]\nThresLo=100\n");
  TCCalcDTMF::Parms p = TCCalcDTMF::ReadParms("filter.ini");
  EXPECT_EQ(p.ThresHi, 20000);
  EXPECT_EQ(p.ThresLo, 100);
}

}  // namespace
