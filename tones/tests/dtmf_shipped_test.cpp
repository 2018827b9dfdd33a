// Touch-tone detector at the shipped settings: dialled keys over the level, frequency and twist range, speech,
// and the settings that make it so (dominance in the group, purity, blocks in a row).
#include "tones/dtmf.h"

#include "platform/kernel/paths.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "tests/signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using testsignal::Amplitude;
using testsignal::Dialling;
using testsignal::kBlockBytes;
using testsignal::To8Bit;
using testsignal::Tones;

constexpr PCMWAVEFORMAT kMono8k8 = {{WAVE_FORMAT_PCM, 1, 8000, 8000, 1}, 8};
// The doubled 5 and the doubled 0 come out twice only if the detector lets go of a key in the gap
// between equal bursts. A key reported again while still held would make the result longer.
constexpr char kSequence[] = "1234567890*#559#00";

// A user data folder of its own, its Windows directory holding the filter.ini
// that ships beside the programs.
class DtmfShipped : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X's, so the pattern must be a writable string,
    // not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "tones-dtmf-shipped-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // The home is set before WindowsDirectory() is asked for, so that the copied settings land in
    // this test's own folder and not in a shared one.
    SetTelvaHome(home_.string());
    std::filesystem::create_directories(WindowsDirectory());
    std::filesystem::copy_file(std::string(TELVA_BIN_DIR) + "/filter.ini",
                               std::filesystem::path(WindowsDirectory()) / "filter.ini");
    // Init comes last because it reads the file just copied. A test that rewrites the file must
    // call Init again before the detector follows the new text.
    ASSERT_EQ(dtmf.Init("filter.ini", kBlockBytes, &kMono8k8), 0);
  }
  void TearDown() override {
    SetTelvaHome("");
    std::filesystem::remove_all(home_);
  }
  // Replaces the whole file, so a shipped key missing from the text falls back to its default. The
  // stream is a temporary that closes at the end of the statement, so the next Init reads the
  // complete text.
  void WriteIni(const std::string& text) {
    std::ofstream(std::filesystem::path(WindowsDirectory()) / "filter.ini") << text;
  }
  // The keys reported over the samples fed as the simulated line feeds them:
  // 30 ms blocks, one every 15 ms.
  std::string KeysIn(const std::vector<char>& samples) {
    std::string keys;
    // Neighbouring blocks overlap by half: a 100 ms burst is 800 samples and holds at least four
    // whole 240-byte blocks at steps of 120, enough for the three that MinBlocks asks for. A tail
    // shorter than a block is not fed.
    for (std::size_t at = 0; at + kBlockBytes <= samples.size(); at += kBlockBytes / 2) {
      int key = dtmf.Calculate(samples.data() + at, kBlockBytes);
      // Both 0 (no key) and -1 (refused) are left out of the string.
      if (key > 0) keys += static_cast<char>(key);
    }
    return keys;
  }
  std::filesystem::path home_;
  TCCalcDTMF dtmf;
};

// The key and speech tests below depend on these five values together. ThresHi is a tenth of the
// built-in 20000, which lets keys at -24 dBFS through; dominance, purity and the block count then
// have to hold back false keys.
TEST_F(DtmfShipped, TheShippedFileSetsEveryKey) {
  TCCalcDTMF::Parms p = TCCalcDTMF::ReadParms("filter.ini");
  EXPECT_EQ(p.ThresHi, 2000);
  EXPECT_EQ(p.ThresLo, 500);
  EXPECT_EQ(p.Dominance, 35);
  EXPECT_EQ(p.Purity, 58);
  EXPECT_EQ(p.MinBlocks, 3);
}

struct Condition {
  const char* what;
  Dialling dialling;
};

class DtmfShippedKeys : public DtmfShipped, public ::testing::WithParamInterface<Condition> {};

// The result must match as a whole, so a lost, repeated or swapped key fails alike. Reset before
// each start keeps a key or a block count of the previous line out of the next.
TEST_P(DtmfShippedKeys, EveryKeyOfTheSequenceOnceInOrder) {
  // Three starts, so that the blocks meet the bursts at other places.
  for (unsigned seed : {1u, 2u, 3u}) {
    dtmf.Reset();
    std::vector<char> line = To8Bit(testsignal::DialledKeys(kSequence, GetParam().dialling, seed, int(seed) * 11));
    EXPECT_EQ(KeysIn(line), kSequence) << GetParam().what << ", start " << seed;
  }
}

// The twist is the column level minus the row level: -6 with a row at -6 dBFS puts the column at
// -12. The offset is a fraction, 0.015 for +1.5 %.
Condition At(const char* what, double rowDbfs, double twistDb, double offset, int onMs = 100, int offMs = 100) {
  return {what, Dialling{rowDbfs, twistDb, offset, onMs, offMs}};
}

// Two tones at -6 dBFS together just about reach full scale, so that is the loud end; the weaker
// tone goes down to -24. The 1 s press spans some 65 overlapping blocks and must still give one
// report.
INSTANTIATE_TEST_SUITE_P(
    LevelsOffsetsTwistsSpeeds, DtmfShippedKeys,
    ::testing::Values(At("-6 dBFS", -6, 0, 0), At("-12 dBFS", -12, 0, 0), At("-18 dBFS", -18, 0, 0),
                      At("-24 dBFS", -24, 0, 0), At("-6 dBFS, -1.5 %", -6, 0, -0.015),
                      At("-6 dBFS, +1.5 %", -6, 0, 0.015), At("-24 dBFS, -1.5 %", -24, 0, -0.015),
                      At("-24 dBFS, +1.5 %", -24, 0, 0.015), At("-15 dBFS, +1.5 %", -15, 0, 0.015),
                      At("rows -6, columns -12", -6, -6, 0), At("rows -12, columns -6", -12, 6, 0),
                      At("rows -18, columns -24", -18, -6, 0), At("rows -24, columns -18", -24, 6, 0),
                      At("rows -6, columns -12, +1.5 %", -6, -6, 0.015),
                      At("rows -18, columns -24, +1.5 %", -18, -6, 0.015),
                      At("rows -18, columns -24, -1.5 %", -18, -6, -0.015),
                      At("rows -24, columns -18, -1.5 %", -24, 6, -0.015),
                      At("rows -12, columns -6, -1.5 %", -12, 6, -0.015),
                      At("slow: 250 ms on, 250 ms off", -12, 0, 0, 250, 250),
                      At("long press: 1 s on, 100 ms off", -12, 0, 0, 1000, 100),
                      At("quick: 100 ms on, 100 ms off, -24 dBFS, +1.5 %, twist", -24, 6, 0.015)));

TEST_F(DtmfShipped, SpeechGivesNoKey) {
  const std::string file = telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/speech-8k-8bit.wav");
  const std::string speech = testsignal::WaveData(file);
  // At least 30 seconds of speech, so that an empty or cut file cannot pass as silence.
  ASSERT_GT(speech.size(), 8000u * 30);
  // The recording peaks at -3 dBFS; softer and louder (clipped) speakers too.
  for (double gainDb : {-12.0, -6.0, 0.0, 6.0, 10.0}) {
    const double gain = std::pow(10.0, gainDb / 20.0);
    std::vector<double> v(speech.size());
    // 8-bit sound rests at 128. Taking that off first makes the gain scale the sound and not its
    // resting level; To8Bit then gets values around zero.
    for (std::size_t i = 0; i < speech.size(); ++i) v[i] = (static_cast<unsigned char>(speech[i]) - 128) * gain;
    dtmf.Reset();
    EXPECT_EQ(KeysIn(To8Bit(v)), "") << gainDb << " dB";
  }
}

// --- The settings one by one -------------------------------------------------

std::vector<char> Block(const std::vector<testsignal::Tone>& tones, std::size_t first = 0) {
  // Passing the running sample number as first lets successive blocks join without a jump in
  // phase.
  return To8Bit(Tones(tones, kBlockBytes, first));
}

// Only MinBlocks is in the file, so the thresholds are the built-in ones and dominance and purity
// are off.
TEST_F(DtmfShipped, MinBlocksWaitsForTheKeyToLast) {
  WriteIni("[CalcDTMF]\nMinBlocks=3\n");
  ASSERT_EQ(dtmf.Init("filter.ini", kBlockBytes, &kMono8k8), 0);
  auto five = [](std::size_t i) { return Block({{770, Amplitude(-10)}, {1336, Amplitude(-10)}}, i * kBlockBytes); };
  std::vector<int> got;
  for (std::size_t i = 0; i < 5; ++i) got.push_back(dtmf.Calculate(five(i).data(), kBlockBytes));
  EXPECT_EQ(got, (std::vector<int>{0, 0, '5', 0, 0}));
  // An interrupted key starts counting again.
  std::vector<char> quiet = testsignal::Silence8(kBlockBytes);
  // The quiet block releases the held key. After it one block of the key counts 1, the next quiet
  // block clears that, and three more are needed; a count that survived would report at the
  // second.
  dtmf.Calculate(quiet.data(), kBlockBytes);
  EXPECT_EQ(dtmf.Calculate(five(0).data(), kBlockBytes), 0);
  dtmf.Calculate(quiet.data(), kBlockBytes);
  EXPECT_EQ(dtmf.Calculate(five(0).data(), kBlockBytes), 0);
  EXPECT_EQ(dtmf.Calculate(five(1).data(), kBlockBytes), 0);
  EXPECT_EQ(dtmf.Calculate(five(2).data(), kBlockBytes), '5');
}

// The second row is 12 dB down, about 25 % of the first. A dominance of 40 leaves it out, and 5
// remains as the one pair; at 20 it counts again and the block is ambiguous. Without MinBlocks in
// the file one block is enough.
TEST_F(DtmfShipped, DominanceLetsALoudKeyThroughItsOwnLeak) {
  // A second row at a quarter of the first: two pairs by the thresholds alone.
  auto block = Block({{770, Amplitude(-8)}, {852, Amplitude(-20)}, {1336, Amplitude(-8)}});
  struct Case {
    const char* ini;
    int key;
  } cases[] = {{"ThresHi=5000\n", 0}, {"ThresHi=5000\nDominance=40\n", '5'}, {"ThresHi=5000\nDominance=20\n", 0}};
  for (const Case& c : cases) {
    WriteIni(std::string("[CalcDTMF]\n") + c.ini);
    ASSERT_EQ(dtmf.Init("filter.ini", kBlockBytes, &kMono8k8), 0);
    EXPECT_EQ(dtmf.Calculate(block.data(), kBlockBytes), c.key) << c.ini;
  }
}

// The thresholds and dominance look at the key tones only, so without purity the 300 Hz tone goes
// unnoticed and # is reported. The three amplitudes add up to about 0.63 of full scale, so
// clipping plays no part.
TEST_F(DtmfShipped, PurityTurnsDownAKeyUnderLouderSound) {
  // A low voice, far from every key tone, three times as loud as the key.
  std::vector<char> block = Block({{941, Amplitude(-18)}, {1477, Amplitude(-18)}, {300, Amplitude(-8.5)}});
  struct Case {
    const char* ini;
    int key;
  } cases[] = {{"ThresHi=2000\nDominance=35\n", '#'}, {"ThresHi=2000\nDominance=35\nPurity=58\n", 0}};
  for (const Case& c : cases) {
    WriteIni(std::string("[CalcDTMF]\n") + c.ini);
    ASSERT_EQ(dtmf.Init("filter.ini", kBlockBytes, &kMono8k8), 0);
    EXPECT_EQ(dtmf.Calculate(block.data(), kBlockBytes), c.key) << c.ini;
  }
}

// Dominance stops at 100, but purity only at the end of its 16-bit field. MinBlocks has a floor of
// 1, and text that is no number reads as 0.
TEST_F(DtmfShipped, TheNewKeysAreKeptInTheirRanges) {
  struct Case {
    const char* text;
    UINT16 dominance, purity, minBlocks;
  } cases[] = {
      {"", 0, 0, 1},
      {"Dominance=250\nPurity=70000\nMinBlocks=0\n", 100, 65535, 1},
      {"Dominance=-3\nPurity=-1\nMinBlocks=-7\n", 0, 0, 1},
      {"Dominance=abc\nPurity=50\nMinBlocks=4\n", 0, 50, 4},
  };
  for (const Case& c : cases) {
    WriteIni(std::string("[CalcDTMF]\n") + c.text);
    TCCalcDTMF::Parms p = TCCalcDTMF::ReadParms("filter.ini");
    EXPECT_EQ(p.Dominance, c.dominance) << c.text;
    EXPECT_EQ(p.Purity, c.purity) << c.text;
    EXPECT_EQ(p.MinBlocks, c.minBlocks) << c.text;
  }
}

}  // namespace
