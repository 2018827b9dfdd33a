// Sounds: sndPlaySound of named sounds and files through the wave driver, the "RingIn" tone, beeps.
#include "platform/kernel/kernel.h"
#include "platform/mm/mmsystem.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/tests/wavebytes.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using telva::TestDesktop;
using namespace wavebytes;

namespace {

// GetMessage waits until something arrives, so the timer is needed to wake the loop at the end of
// the time even when no sound message comes. A quit message ends the loop early.
void PumpFor(std::uint64_t ms) {
  std::uint64_t end = telva::NowMs() + ms;
  UINT timer = SetTimer(0, 0, static_cast<UINT>(ms), nullptr);
  MSG m;
  while (telva::NowMs() < end && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
  KillTimer(0, timer);
}

// The mean distance from the midpoint of 8-bit samples [from, to).
double Loudness(const std::string& s, std::size_t from, std::size_t to) {
  // Silence in 8-bit samples is 128 and gives 0. The range must not be empty, since the sum is
  // divided by its length.
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += std::abs(static_cast<unsigned char>(s[i]) - 128);
  return sum / static_cast<double>(to - from);
}

class MmSoundTest : public ::testing::Test {
 protected:
  // Sends all output to the file driver, so that what was played can be read back from heard.wav.
  void SetUp() override {
    WritePrivateProfileString("drivers", "wave", "file", "system.ini");
    WritePrivateProfileString("wave.file", "Output", "heard.wav", "system.ini");
  }
  std::string Heard() const { return TestDesktop::ReadFile(desk.SuiteDir() + "/heard.wav"); }
  // The samples of the played file, after checking its head.
  std::string HeardSamples(const PCMWAVEFORMAT& format) const {
    std::string file = Heard();
    EXPECT_GE(file.size(), 44u);
    // The EXPECT above doesn't stop the test, and substr throws when it starts past the end of a
    // short file.
    if (file.size() < 44) return "";
    EXPECT_EQ(file.substr(20, 16), Fmt(format));
    std::uint32_t n = GetU32(file, 40);
    // An odd sample count is followed by a pad byte that the data size leaves out: 1653 samples
    // make 44 + 1653 + 1 = 1698 bytes.
    EXPECT_EQ(file.size(), 44 + n + (n & 1));
    EXPECT_EQ(GetU32(file, 4), file.size() - 8);
    return file.substr(44, n);
  }
  TestDesktop desk;
};

const PCMWAVEFORMAT kTone = Pcm(8, 11025, 1);

TEST_F(MmSoundTest, RingInWithoutASoundOfItsOwnIsTheRingToneTwoBurstsInASecond) {
  desk.RunInTask([] {
    EXPECT_TRUE(sndPlaySound("RingIn", SND_ASYNC));
    PumpFor(1500);
    EXPECT_EQ(FindWindow("TelvaSoundPlayer", nullptr), 0);  // done and gone
  });
  std::string s = HeardSamples(kTone);
  // One second at 11025 samples a second. The ranges below lie at about 18 to 381, 408 to 590 and
  // 617 to 980 ms, clear of the edges of the bursts.
  ASSERT_EQ(s.size(), 11025u);
  EXPECT_GT(Loudness(s, 200, 4200), 25);    // first burst
  EXPECT_LT(Loudness(s, 4500, 6500), 1);    // the pause
  EXPECT_GT(Loudness(s, 6800, 10800), 25);  // second burst
}

TEST_F(MmSoundTest, SynchronousSoundReturnsWhenItHasBeenPlayed) {
  std::uint64_t took = 0;
  desk.RunInTask([&] {
    std::uint64_t start = telva::NowMs();
    EXPECT_TRUE(sndPlaySound("RingIn", SND_SYNC));
    took = telva::NowMs() - start;
  });
  // Nothing is pumped here, so the call itself has to last as long as the one-second tone.
  EXPECT_GE(took, 1000u);
  EXPECT_LE(took, 1010u);
  EXPECT_EQ(HeardSamples(kTone).size(), 11025u);
}

TEST_F(MmSoundTest, NamedSoundsComeFromWinIniAndUnknownOnesFromTheDefault) {
  std::string chime = Ramp(2000);
  TestDesktop::WriteFile(desk.SuiteDir() + "/chime.wav", Wave(Pcm(8, 8000, 1), chime));
  // The file name ends at the comma; the text behind it is not part of the name. The 2000 samples
  // last 250 ms, so 400 ms of pumping is enough.
  WriteProfileString("sounds", "SystemAsterisk", "chime.wav,Asterisk");
  desk.RunInTask([&] {
    EXPECT_TRUE(sndPlaySound("SystemAsterisk", SND_ASYNC));
    PumpFor(400);
    EXPECT_EQ(HeardSamples(Pcm(8, 8000, 1)), chime);
    EXPECT_TRUE(sndPlaySound("chime.wav", SND_ASYNC));  // a file by its name
    PumpFor(400);
    EXPECT_EQ(HeardSamples(Pcm(8, 8000, 1)), chime);
    EXPECT_FALSE(sndPlaySound("NoSuchSound", SND_ASYNC | SND_NODEFAULT));
    EXPECT_FALSE(sndPlaySound("chime.wav", SND_ASYNC | SND_MEMORY));
    // Without SND_NODEFAULT an unknown name falls back to the default sound: 11025 * 0.15 is
    // 1653.75, cut to 1653 samples.
    EXPECT_TRUE(sndPlaySound("NoSuchSound", SND_ASYNC));
    PumpFor(400);
    EXPECT_EQ(HeardSamples(kTone).size(), 1653u);  // the 150 ms beep
  });
}

TEST_F(MmSoundTest, ANullSoundStopsThePlayingOneAndNoStopLeavesItPlaying) {
  desk.RunInTask([&] {
    EXPECT_TRUE(sndPlaySound("RingIn", SND_ASYNC));
    PumpFor(300);
    // With SND_NOSTOP the call fails while the first tone is playing. The null sound then cuts
    // that tone at 300 ms: 11025 * 0.3 is 3307.5, cut to 3307.
    EXPECT_FALSE(sndPlaySound("RingIn", SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    PumpFor(10);
  });
  EXPECT_EQ(HeardSamples(kTone).size(), 3307u);  // 300 ms of it
}

TEST_F(MmSoundTest, BeepsAreCountedButNotPlayedUnderTheVirtualClock) {
  desk.RunInTask([] {
    MessageBeep(static_cast<UINT>(-1));
    MessageBeep(MB_ICONHAND);
    PumpFor(500);
  });
  EXPECT_EQ(desk.Beeps(), 2);
  // No heard.wav at all means that the beeps never opened the wave driver's output.
  EXPECT_FALSE(TestDesktop::FileExists(desk.SuiteDir() + "/heard.wav"));
}

}  // namespace
