// The silence detectors and the simulation's record filter: quiet bands, the loud-sample ratio, seconds of silence, touch tones posted.
#include "backend/simaudio.h"
#include "backend/simtek.h"
#include "backend/tests/simtest.h"
#include "tones/tests/signal.h"

#include <filesystem>
#include <map>

namespace {

using simtest::HeardOf;

// Builds the wave format the detectors are constructed with. The block size counts all channels of
// one frame: 8-bit stereo gives 2 bytes, 16-bit mono also 2.
PCMWAVEFORMAT Format(WORD bits, DWORD rate, WORD channels = 1) {
  PCMWAVEFORMAT f;
  f.wf.wFormatTag = WAVE_FORMAT_PCM;
  f.wf.nChannels = channels;
  f.wf.nSamplesPerSec = rate;
  f.wf.nBlockAlign = static_cast<WORD>(channels * (bits / 8));
  // Needs nBlockAlign from the line above. Format(16, 8000) gives 16000 bytes per second, which
  // FilterSliceTest later uses as its fragment length.
  f.wf.nAvgBytesPerSec = rate * f.wf.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

// n 8-bit samples at `quiet`, the first `loud` of them at `loudValue`.
std::vector<char> Buffer8(std::size_t n, std::size_t loud, std::uint8_t quiet = 127, std::uint8_t loudValue = 0) {
  // The defaults lie on either side of the band the tests work with: 127 is its centre and 0 is
  // far outside it. A `loud` larger than n simply makes the whole buffer loud.
  std::vector<char> b(n, static_cast<char>(quiet));
  for (std::size_t i = 0; i < loud && i < n; ++i) b[i] = static_cast<char>(loudValue);
  return b;
}

// n 16-bit samples of one value.
std::vector<char> Buffer16(std::size_t n, std::int16_t value) {
  std::vector<char> b(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // Going through the unsigned type keeps the bit pattern, so negative samples split cleanly
    // into low byte first, then high byte: -2560 is 0xF600 and is stored as 00 F6.
    auto u = static_cast<std::uint16_t>(value);
    b[2 * i] = static_cast<char>(u & 0xFF);
    b[2 * i + 1] = static_cast<char>(u >> 8);
  }
  return b;
}

// For tests that call a detector directly and read its answer. No task or notify window is needed
// here; the desktop supplies the session and the profile files.
class SilenceTest : public ::testing::Test {
 protected:
  telva::TestDesktop desk;
};

// A buffer counts as silent while its loud samples stay below the ratio, taken as a percentage: 10
// percent of 8000 is 800, so 799 pass and 800 do not. Both bounds of the band are themselves loud,
// so 118 to 136 is quiet, while 117 and 137 are not.
TEST_F(SilenceTest, OneSecondBuffersOf8BitsAgainstTheRatio) {
  struct Case {
    const char* what;
    std::vector<char> buffer;
    INT16 answer;
  };
  const Case cases[] = {
      {"all 127", Buffer8(8000, 0), 1},
      {"799 loud samples", Buffer8(8000, 799), 1},
      {"800 loud samples", Buffer8(8000, 800), 0},
      {"801 loud samples", Buffer8(8000, 801), 0},
      {"all 128", Buffer8(8000, 0, 128), 1},
      {"all 118, inside the band", Buffer8(8000, 0, 118), 1},
      {"all 136, inside the band", Buffer8(8000, 0, 136), 1},
      {"all 117, the lower bound", Buffer8(8000, 0, 117), 0},
      {"all 137, the upper bound", Buffer8(8000, 0, 137), 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    // A new detector for each case, because the sample total and the seconds of silence carry over
    // from one Calculate to the next.
    TCCalcEOS8 eos(Format(8, 8000));
    // The length is passed in bytes. For the empty case it is 0 and data() may be null; the
    // expected answer is 0, so no samples are not taken for silence.
    EXPECT_EQ(eos.Calculate(c.buffer.data(), static_cast<DWORD>(c.buffer.size())), c.answer) << c.what;
  }
}

TEST_F(SilenceTest, TheBandAndTheRatioComeFromTheSettings) {
  // Built before anything is written to the profile, so it shows the built-in values: 127 - 10 =
  // 117 and 127 + 10 = 137.
  TCCalcEOS8 defaults(Format(8, 8000));
  EXPECT_EQ(defaults.GetVarianz(), 10);
  EXPECT_EQ(defaults.GetRatio(), 10);
  EXPECT_EQ(defaults.LowerBound(), 117);
  EXPECT_EQ(defaults.UpperBound(), 137);
  WritePrivateProfileString("EOSFilter", "Varianz", "20", "Quarnel.ini");
  WritePrivateProfileString("EOSFilter", "Ratio", "50", "Quarnel.ini");
  // Built after the two writes, so it takes the new values. A Varianz of 20 widens the band to
  // 107..147 and a Ratio of 50 moves the limit to 4000 loud samples of 8000.
  TCCalcEOS8 eos(Format(8, 8000));
  EXPECT_EQ(eos.LowerBound(), 107);
  EXPECT_EQ(eos.UpperBound(), 147);
  // The quiet samples sit just inside the widened band, 146 here and 108 below, and both would be
  // loud under the defaults. The loud counts 3999 and 4000 lie on either side of the new limit.
  std::vector<char> b = Buffer8(8000, 3999, 146, 0);
  EXPECT_EQ(eos.Calculate(b.data(), 8000), 1);
  b = Buffer8(8000, 4000, 108, 0);
  EXPECT_EQ(eos.Calculate(b.data(), 8000), 0);
  // The same setting applies to 16-bit samples, but their band is centred on 0 instead of 127.
  TCCalcEOS16 eos16(Format(16, 8000));
  EXPECT_EQ(eos16.LowerBound(), -20);
  EXPECT_EQ(eos16.UpperBound(), 20);
}

// The bounds of 10 are compared with the high byte alone, so the low byte cannot make a sample
// loud: 9 x 256 + 255 = 2559 is quiet and 2560 is loud. The high byte is signed, which is why -1
// (0xFFFF) counts as -1 and not as 255.
TEST_F(SilenceTest, SixteenBitSamplesAreJudgedByTheirHighByte) {
  struct Case {
    const char* what;
    std::int16_t value;
    INT16 answer;
  };
  const Case cases[] = {
      {"-1: high byte -1", -1, 1},
      {"0", 0, 1},
      {"9 x 256 + 255: high byte 9", 9 * 256 + 255, 1},
      {"10 x 256: high byte 10, the bound", 10 * 256, 0},
      {"-10 x 256: high byte -10, the bound", -10 * 256, 0},
      {"-9 x 256: high byte -9", -9 * 256, 1},
  };
  for (const Case& c : cases) {
    TCCalcEOS16 eos(Format(16, 8000));
    std::vector<char> b = Buffer16(8000, c.value);
    EXPECT_EQ(eos.Calculate(b.data(), static_cast<DWORD>(b.size())), c.answer) << c.what;
  }
}

// Calculate answers 1 only when a buffer completes a full second of silence. Shorter quiet buffers
// add up in the detector, while SilentSeconds keeps the running total.
TEST_F(SilenceTest, HalfSecondBuffersCompleteASecondEverySecondBuffer) {
  TCCalcEOS8 eos(Format(8, 8000));
  std::vector<char> half = Buffer8(4000, 0);
  std::vector<INT16> answers;
  for (int i = 0; i < 6; ++i) answers.push_back(eos.Calculate(half.data(), 4000));
  EXPECT_EQ(answers, (std::vector<INT16>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(eos.SilentSeconds(), 3);
  // One loud buffer starts the count again.
  std::vector<char> loud = Buffer8(4000, 4000);
  // This leaves half a second pending. The loud buffer must drop that as well as the whole
  // seconds; otherwise the next quiet half would complete a second at once and answer 1 instead of
  // 0.
  EXPECT_EQ(eos.Calculate(half.data(), 4000), 0);
  EXPECT_EQ(eos.Calculate(loud.data(), 4000), 0);
  EXPECT_EQ(eos.SilentSeconds(), 0);
  EXPECT_EQ(eos.SampleTotal(), 0u);
  EXPECT_EQ(eos.Calculate(half.data(), 4000), 0);
  EXPECT_EQ(eos.Calculate(half.data(), 4000), 1);
}

// A second of 8-bit stereo at 8000 frames is 16000 samples. If the channel count were ignored,
// 8000 samples would pass for a second and each of these buffers would answer 1.
TEST_F(SilenceTest, ASecondOfStereoHoldsTheSamplesOfBothChannels) {
  TCCalcEOS8 eos(Format(8, 8000, 2));
  std::vector<char> halfSecond = Buffer8(8000, 0);  // 4000 frames of two samples
  std::vector<INT16> answers;
  for (int i = 0; i < 4; ++i) answers.push_back(eos.Calculate(halfSecond.data(), 8000));
  EXPECT_EQ(answers, (std::vector<INT16>{0, 1, 0, 1}));
}

TEST_F(SilenceTest, LongSixteenBitBuffersCountWithoutWrapping) {
  // One second at 44100 samples per second: more samples than a 16-bit count holds.
  TCCalcEOS16 eos(Format(16, 44100));
  // 44100 samples of 16 bits are 88200 bytes, so the byte length does not fit 16 bits either.
  std::vector<char> quiet = Buffer16(44100, 0);
  EXPECT_EQ(eos.Calculate(quiet.data(), static_cast<DWORD>(quiet.size())), 1);
  // 20000 has the high byte 78, well past the bound of 10.
  std::vector<char> loud = Buffer16(44100, 20000);
  EXPECT_EQ(eos.Calculate(loud.data(), static_cast<DWORD>(loud.size())), 0);
  // 4409 loud samples of 44100 are fewer than 441 x 10; 4410 are not.
  std::vector<char> mixed = Buffer16(44100, 0);
  // Only the high byte is set, which makes each touched sample 100 x 256 = 25600. Indexes 0 to
  // 4408 are loud here; the single write after the check adds the 4410th loud sample and tips the
  // answer.
  for (int i = 0; i < 4409; ++i) mixed[2 * i + 1] = 100;
  EXPECT_EQ(eos.Calculate(mixed.data(), static_cast<DWORD>(mixed.size())), 1);
  mixed[2 * 4409 + 1] = 100;
  EXPECT_EQ(eos.Calculate(mixed.data(), static_cast<DWORD>(mixed.size())), 0);
}

// The filter posts to a notify window of a task of its own.
class FilterTest : public simtest::SimTest {
 protected:
  // Mixes the row and column frequency of a touch-tone key into 8-bit samples, one second of them
  // by default at 8000 per second. The table holds just the four keys listed, and at() throws for
  // a key that is not in it.
  std::vector<char> KeyTone(char key, std::size_t samples = 8000) {
    static const std::map<char, std::pair<double, double>> tones = {
        {'1', {697, 1209}}, {'5', {770, 1336}}, {'9', {852, 1477}}, {'#', {941, 1477}}};
    auto [row, column] = tones.at(key);
    return testsignal::To8Bit(testsignal::Tones({{row, 40}, {column, 40}}, samples));
  }
};

TEST_F(FilterTest, TouchTonesAndSilenceArePostedWithWParamZero) {
  PCMWAVEFORMAT f = Format(8, 8000);
  std::unique_ptr<TCDispatchFilter> filter;
  // The filter is built, fed and destroyed inside the host's task, the one that owns the notify
  // window and serves its messages.
  host.Do([&] { filter = std::make_unique<TCDispatchFilter>(host.notify, 8000, f); });
  EXPECT_TRUE(filter->Detectors()->TouchTonesAccepted());
  EXPECT_EQ(filter->GetFilterId(), 1204);
  std::vector<char> five = KeyTone('5');
  std::vector<char> quiet = Buffer8(8000, 0);
  // Do returns only once the session is idle, so the events a buffer caused are already in the
  // heard list when feed comes back.
  auto feed = [&](std::vector<char>& b) {
    WAVEHDR h;
    h.lpData = b.data();
    h.dwBufferLength = static_cast<DWORD>(b.size());
    h.dwBytesRecorded = static_cast<DWORD>(b.size());
    host.Do([&] { EXPECT_EQ(filter->Calculate(&h), 0); });
  };
  feed(five);
  feed(quiet);
  feed(quiet);
  // A key arrives as its character code, 53 for '5'. Silence carries 1 both times: it reports one
  // more second, not a running total.
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_TouchToneDetected 0 53", "dv_SilenceFor1Sec 0 1",
                                                  "dv_SilenceFor1Sec 0 1"}));
  bool line = false;
  for (const std::string& l : desk.DebugLines()) line |= l == "DTMF: 5";
  EXPECT_TRUE(line);
  host.Do([&] { filter.reset(); });
}

TEST_F(FilterTest, AFormatTheTouchToneDetectorRefusesStillFindsSilence) {
  // Clears the earlier observations so that the single beep counted below comes from building the
  // pair.
  desk.ClearObservations();
  PCMWAVEFORMAT f = Format(8, 11025);
  std::unique_ptr<TCIsdnEOSFilter> pair;
  host.Do([&] {
    pair = std::make_unique<TCIsdnEOSFilter>(host.notify, "dv_SilenceFor1Sec", "dv_TouchToneDetected", 11025, f);
  });
  EXPECT_FALSE(pair->TouchTonesAccepted());
  EXPECT_EQ(desk.Beeps(), 1);
  bool line = false;
  for (const std::string& l : desk.DebugLines()) line |= l == "ieosfil: Unsupported format";
  EXPECT_TRUE(line);
  // One second at this rate is 11025 bytes. Refusing the format turns off touch tones only; the
  // silence detector still works out its second from the given rate.
  std::vector<char> quiet = Buffer8(11025, 0);
  host.Do([&] { EXPECT_EQ(pair->Calculate(quiet.data(), 11025), 0); });
  EXPECT_EQ(HeardOf(), (std::vector<std::string>{"dv_SilenceFor1Sec 0 1"}));
}

TEST_F(FilterTest, ABufferLongerThanTheFragmentSkipsTheSilenceDecision) {
  PCMWAVEFORMAT f = Format(8, 8000);
  std::unique_ptr<TCIsdnEOSFilter> pair;
  host.Do([&] {
    // The fragment is 4000 bytes, half the buffer fed below. Calculate then answers 2 instead of
    // 0, and the silence detector's total stays at 0 because the samples never reach its count.
    pair = std::make_unique<TCIsdnEOSFilter>(host.notify, "dv_SilenceFor1Sec", "dv_TouchToneDetected", 4000, f);
  });
  std::vector<char> quiet = Buffer8(8000, 0);
  host.Do([&] { EXPECT_EQ(pair->Calculate(quiet.data(), 8000), 2); });
  EXPECT_TRUE(HeardOf().empty());
  EXPECT_EQ(pair->SilenceDetector()->SampleTotal(), 0u);
}

// With a window handle of 0 the detectors still run, but their findings are not posted. The quiet
// second shows up in SilentSeconds, and the tone before it adds nothing.
TEST_F(FilterTest, WithoutANotifyWindowNothingIsPosted) {
  PCMWAVEFORMAT f = Format(8, 8000);
  TCIsdnEOSFilter pair(0, "dv_SilenceFor1Sec", "dv_TouchToneDetected", 8000, f);
  std::vector<char> five = KeyTone('5');
  std::vector<char> quiet = Buffer8(8000, 0);
  EXPECT_EQ(pair.Calculate(five.data(), 8000), 0);
  EXPECT_EQ(pair.Calculate(quiet.data(), 8000), 0);
  desk.RunUntilIdle();
  EXPECT_TRUE(HeardOf().empty());
  EXPECT_EQ(pair.SilenceDetector()->SilentSeconds(), 1);
}

TEST_F(FilterTest, WhileTheSpeechFeedIsOnEveryBufferGoesToTheRecogniser) {
  PCMWAVEFORMAT f = Format(8, 8000);
  TCDispatchFilter filter(0, 8000, f);
  std::vector<char> quiet = Buffer8(8000, 0);
  WAVEHDR h;
  h.lpData = quiet.data();
  h.dwBytesRecorded = 8000;
  EXPECT_EQ(filter.Calculate(&h), 0);
  // The switch is global, so it diverts buffers of a filter that already exists. It is set back at
  // the end so that it does not stay on for later tests in the same program.
  Simtek().speechFeed = 1;
  // No front-end takes it.
  EXPECT_EQ(filter.Calculate(&h), -1);
  Simtek().speechFeed = 0;
}

}  // namespace

// --- Touch tones in the line's one-second buffers ------------------------------

constexpr char kDialled[] = "1234567890*#559#00";

// The keys the filter posted, in order.
std::string PostedKeys() {
  std::string keys;
  // The key is the last number of a heard line: "dv_TouchToneDetected 0 53" yields 53, which is
  // '5'.
  for (const std::string& line : HeardOf({"dv_TouchToneDetected"}))
    keys += static_cast<char>(std::stoi(line.substr(line.rfind(' ') + 1)));
  return keys;
}

// Must run before a detector is built, as the callers do. copy_file throws if the source is not
// there, so a test cannot quietly go on with the defaults.
void UseShippedDetectorSettings(telva::TestDesktop& desk) {
  std::filesystem::create_directories(desk.WindowsDir());
  std::filesystem::copy_file(std::string(TELVA_BIN_DIR) + "/filter.ini", desk.WindowsDir() + "/filter.ini",
                             std::filesystem::copy_options::overwrite_existing);
}

struct SliceCase {
  const char* what;
  bool shipped;       // the shipped filter.ini, else the detector's defaults
  WORD bits;
  DWORD bufferBytes;  // as the wave input hands them, up to one second
};

class FilterSliceTest : public FilterTest, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(FilterSliceTest, KeysTypedAtAnOrdinarySpeedArePostedOnceEachInOrder) {
  const SliceCase& c = GetParam();
  // The fixture is new for each parameter, so the cases marked false run on a desktop into which
  // this test has copied no filter.ini.
  if (c.shipped) UseShippedDetectorSettings(desk);
  PCMWAVEFORMAT f = Format(c.bits, 8000);
  std::unique_ptr<TCDispatchFilter> filter;
  // The fragment is one second in bytes, 8000 or 16000. No case hands over a longer buffer, so
  // each Calculate below is expected to answer 0.
  host.Do([&] { filter = std::make_unique<TCDispatchFilter>(host.notify, f.wf.nAvgBytesPerSec, f); });
  ASSERT_TRUE(filter->Detectors()->TouchTonesAccepted());
  // A slice is 240 samples, 30 ms at 8000 per second: 240 bytes for 8 bits, 480 for 16.
  EXPECT_EQ(filter->Detectors()->SliceBytes(), 240u * (c.bits / 8));
  // 100 ms on, 100 ms off at -10 dBFS per tone, starting 13 ms into the first buffer.
  std::vector<double> v = testsignal::DialledKeys(kDialled, testsignal::Dialling{}, 4, 13);
  // A closing second of silence, so that the last key also ends inside the line.
  v.resize(v.size() + 8000, 0.0);
  std::vector<char> line = c.bits == 8 ? testsignal::To8Bit(v) : testsignal::To16Bit(v);
  // None of the buffer sizes is a whole number of slices: 8000 bytes are 33 slices of 240 with 80
  // bytes over. Keys must still come out once each although buffer ends fall inside slices.
  for (std::size_t at = 0; at < line.size(); at += c.bufferBytes) {
    WAVEHDR h{};
    h.lpData = line.data() + at;
    // The last piece may be shorter than the rest, so its length stops at the end of the line.
    h.dwBytesRecorded = static_cast<DWORD>(std::min<std::size_t>(c.bufferBytes, line.size() - at));
    h.dwBufferLength = h.dwBytesRecorded;
    host.Do([&] { EXPECT_EQ(filter->Calculate(&h), 0); });
  }
  // The dialled text holds "55" and "00", so this also proves that a repeated key is reported
  // twice.
  EXPECT_EQ(PostedKeys(), kDialled) << c.what;
  host.Do([&] { filter.reset(); });
}

// Sizes are in bytes, so a second is 8000 at 8 bits and 16000 at 16 bits. 4002 is even on purpose
// here: the odd cut falls between 16-bit samples and does not split one.
INSTANTIATE_TEST_SUITE_P(
    Buffers, FilterSliceTest,
    ::testing::Values(SliceCase{"shipped, one-second buffers", true, 8, 8000},
                      SliceCase{"shipped, 125 ms buffers", true, 8, 1000},
                      SliceCase{"shipped, buffers that cut every slice", true, 8, 333},
                      SliceCase{"shipped, 16 bits, one-second buffers", true, 16, 16000},
                      SliceCase{"defaults, one-second buffers", false, 8, 8000},
                      SliceCase{"defaults, 16 bits, odd buffers", false, 16, 4002}));

TEST_F(FilterTest, AKeyHeldAcrossTwoBuffersIsOneKeyAndAPauseMakesTwo) {
  UseShippedDetectorSettings(desk);
  PCMWAVEFORMAT f = Format(8, 8000);
  std::unique_ptr<TCIsdnEOSFilter> pair;
  host.Do([&] {
    pair = std::make_unique<TCIsdnEOSFilter>(host.notify, "dv_SilenceFor1Sec", "dv_TouchToneDetected", 8000, f);
  });
  // '5' from 0.7 s to 1.4 s, a pause of 100 ms, '5' again for 150 ms.
  std::vector<double> v(5600, 0.0);
  // The tone covers samples 5600 to 11200 and so crosses the buffer end at 8000. The pause runs to
  // 12000 and the second key to 13200, so both keys end inside the second buffer, where only the
  // pause separates them.
  std::vector<double> five = testsignal::Tones({{770, 40}, {1336, 40}}, 5600);
  v.insert(v.end(), five.begin(), five.end());
  v.resize(v.size() + 800, 0.0);
  five.resize(1200);
  v.insert(v.end(), five.begin(), five.end());
  // Fills the line to exactly three buffers, so the fixed length of 8000 in the loop never reads
  // past the end.
  v.resize(3 * 8000, 0.0);
  std::vector<char> line = testsignal::To8Bit(v);
  for (std::size_t at = 0; at < line.size(); at += 8000)
    host.Do([&] { EXPECT_EQ(pair->Calculate(line.data() + at, 8000), 0); });
  EXPECT_EQ(PostedKeys(), "55");
  host.Do([&] { pair.reset(); });
}
