// Recording and playback of an open device through the wave drivers: the wave files written and played, the events that follow, and the refusals.
#include "backend/tests/simtest.h"
#include "platform/tests/wavebytes.h"
#include "platform/mm/wavedriver.h"
#include "tones/tests/signal.h"

namespace {

using simtest::HeardOf;
using simtest::SimTest;
using namespace wavebytes;

using Lines = std::vector<std::string>;

// One byte per sample at 8000 samples per second, so in this file a byte count divided by 8000 is
// a time in seconds.
const PCMWAVEFORMAT kLine = Pcm(8, 8000, 1);

std::string Samples(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

// A second of the key's tone pair, then quiet seconds.
std::string KeyThenQuiet(int quietSeconds) {
  // The pair is the key 5, expected later as "dv_TouchToneDetected 0 53", since 53 is the
  // character code of 5.
  std::string s = Samples(testsignal::To8Bit(testsignal::Tones({{770, 40}, {1336, 40}}, 8000)));
  s += std::string(8000 * quietSeconds, static_cast<char>(128));
  return s;
}

// The samples of a finished wave file of the line's format, or "" when it is not one.
std::string DataOf(const std::string& file) {
  if (file.size() < 44 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 8, "WAVEfmt ") != 0) return "";
  // The RIFF size leaves out its own 8 bytes of tag and length, and a plain PCM format chunk is 16
  // bytes long. A file whose header was never completed fails here.
  if (GetU32(file, 4) != file.size() - 8 || GetU32(file, 16) != 16) return "";
  if (file.substr(20, 16) != Fmt(kLine) || file.compare(36, 4, "data") != 0) return "";
  std::uint32_t n = GetU32(file, 40);
  // A data length beyond the end of the file counts as broken. A sound file without samples gives
  // "" as well, so callers have to check the size or the content, not just the absence of an
  // error.
  if (44 + n > file.size()) return "";
  return file.substr(44, n);
}

class RecordingTest : public SimTest {
 protected:
  void SetUp() override {
    // The line's sound at 8000 samples per second, so that touch tones are found.
    WritePrivateProfileString("WaveFormat", "SamplesPerSec", "8000", "Fantel.Ini");
    WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "8000", "Fantel.Ini");
    SimTest::SetUp();
  }

  // The file driver records `input` and plays into "played.wav".
  void UseInput(const std::string& samples) {
    // The input is written before the driver is chosen, and in the line's own format, so that
    // recorded bytes can be compared with it directly.
    telva::TestDesktop::WriteFile(desk.SuiteDir() + "/line-input.wav", Wave(kLine, samples));
    simtest::UseWaveDriver("file", {{"Input", desk.SuiteDir() + "/line-input.wav"},
                                    {"Output", desk.SuiteDir() + "/played.wav"}});
  }

  std::string SuiteFile(const std::string& name) const { return telva::TestDesktop::ReadFile(desk.SuiteDir() + "/" + name); }
  bool SuiteFileExists(const std::string& name) const {
    return telva::TestDesktop::FileExists(desk.SuiteDir() + "/" + name);
  }

  void Client(std::function<void()> fn) { desk.RunInTask(std::move(fn)); }
};

TEST_F(RecordingTest, ACallRecordingHoldsTheLinesSoundAndItsTouchTonesAreHeard) {
  // Five seconds in all, longer than the three and a half recorded, so the input does not run out
  // before the stop.
  std::string input = KeyThenQuiet(4);
  UseInput(input);
  ASSERT_EQ(host.Open(0), 0x1000);
  host.Do([] { DV_HOOKOFF(0); });
  simtest::Heard().clear();
  DWORD id = 0;
  static char name[] = "call.wav";
  Client([&] { id = DV_STARTRECORDING(0x1000, name); });
  EXPECT_NE(id, 0u);
  Client([] { EXPECT_EQ(DV_ISRECORDING(0), 1); });
  // One second of tone and two and a half of quiet: the quiet part gives two silence events, and
  // its last half second none.
  desk.Advance(3500);
  Client([&] { EXPECT_EQ(DV_STOPRECORDING(0x1000, id), 0); });
  desk.Advance(3000);
  Client([] { EXPECT_EQ(DV_ISRECORDING(0), 0); });
  EXPECT_EQ(HeardOf(), (Lines{"dv_TouchToneDetected 0 53", "dv_SilenceFor1Sec 0 1", "dv_SilenceFor1Sec 0 1",
                              "dv_WaveInDone 0 0"}));
  // Everything up to the stop, the part of the last buffer too.
  const std::string data = DataOf(SuiteFile("call.wav"));
  // 3.5 seconds at 8000 bytes each are 28000 bytes, so the half second after the last full one
  // must be in the file too.
  EXPECT_EQ(data.size(), 3u * 8000 + 4000);
  EXPECT_TRUE(data == input.substr(0, 3 * 8000 + 4000));
}

TEST_F(RecordingTest, HangingUpEndsTheRecording) {
  UseInput(KeyThenQuiet(4));
  ASSERT_EQ(host.Open(0), 0x1000);
  // The line has to be off hook, or the hang-up below would be refused and could not end the
  // recording.
  host.Do([] { DV_HOOKOFF(0); });
  static char name[] = "hangup.wav";
  Client([&] { EXPECT_NE(DV_STARTRECORDING(0, name), 0u); });
  desk.Advance(2500);
  simtest::Heard().clear();
  Client([] { EXPECT_EQ(DV_HOOKON(0), 0); });
  desk.Advance(3000);
  // Filtered by name, because silence events may arrive in between and are not the point here.
  EXPECT_EQ(HeardOf({"dv_HookOn", "dv_WaveInDone"}), (Lines{"dv_HookOn 0 0", "dv_WaveInDone 0 0"}));
  EXPECT_EQ(DataOf(SuiteFile("hangup.wav")).size(), 2u * 8000 + 4000);
}

// No input is set up, so the default driver is used. The line is still on hook, which does not
// keep a recording from starting.
TEST_F(RecordingTest, TheNullDriverRecordsSilence) {
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  static char name[] = "silence.wav";
  DWORD id = 0;
  Client([&] { id = DV_STARTRECORDING(0, name); });
  ASSERT_NE(id, 0u);
  desk.Advance(2500);
  Client([&] { DV_STOPRECORDING(0, id); });
  desk.Advance(3000);
  EXPECT_EQ(HeardOf(), (Lines{"dv_SilenceFor1Sec 0 1", "dv_SilenceFor1Sec 0 1", "dv_WaveInDone 0 0"}));
  std::string data = DataOf(SuiteFile("silence.wav"));
  ASSERT_EQ(data.size(), 2u * 8000 + 4000);
  // 0x80 is the middle of unsigned 8-bit sound; zero bytes would be a full swing to one side, not
  // silence.
  EXPECT_TRUE(data == std::string(2 * 8000 + 4000, static_cast<char>(0x80)));
}

TEST_F(RecordingTest, ASecondRecordingIsRefusedAndTheFirstGoesOnWhole) {
  UseInput(KeyThenQuiet(4));
  ASSERT_EQ(host.Open(0), 0x1000);
  static char first[] = "first.wav";
  static char second[] = "second.wav";
  DWORD id = 0;
  Client([&] { id = DV_STARTRECORDING(0, first); });
  desk.Advance(1500);
  // Tried in the middle of the first recording. Its length of 1.5 plus 1 seconds, 20000 bytes,
  // shows that the refusal cost it nothing.
  Client([&] { EXPECT_EQ(DV_STARTRECORDING(0, second), 0u); });
  desk.Advance(1000);
  Client([&] { DV_STOPRECORDING(0, id); });
  desk.Advance(3000);
  EXPECT_FALSE(SuiteFileExists("second.wav"));
  EXPECT_EQ(DataOf(SuiteFile("first.wav")).size(), 2u * 8000 + 4000);
}

TEST_F(RecordingTest, ARecordingThatCannotStartAnswersZeroAndLeavesNoFile) {
  ASSERT_EQ(host.Open(0), 0x1000);
  static char noFolder[] = "no-such-folder/call.wav";
  Client([&] { EXPECT_EQ(DV_STARTRECORDING(0, noFolder), 0u); });
  // A driver that cannot record: the file is closed and, empty, removed.
  simtest::UseWaveDriver("file", {{"Input", desk.SuiteDir() + "/missing-input.wav"}});
  // The device is already open here, so the driver in use has to be dropped for the new settings
  // to take effect.
  telva::ForgetWaveDriver();
  static char name[] = "refused.wav";
  Client([&] { EXPECT_EQ(DV_STARTRECORDING(0, name), 0u); });
  Client([] { EXPECT_EQ(DV_ISRECORDING(0), 0); });
  EXPECT_FALSE(SuiteFileExists("refused.wav"));
}

TEST_F(RecordingTest, ARecordingPausedFromStartToStopLeavesNoFile) {
  ASSERT_EQ(host.Open(0), 0x1000);
  static char name[] = "paused.wav";
  DWORD id = 0;
  Client([&] { id = DV_STARTRECORDING(0, name); });
  // Paused before any time passes, so not one sample is written. The file is still empty at the
  // stop and is therefore removed.
  Client([&] { EXPECT_EQ(DV_PAUSERECORDING(0, id, 1), 0); });
  desk.Advance(2500);
  Client([&] { DV_STOPRECORDING(0, id); });
  desk.Advance(3000);
  EXPECT_FALSE(SuiteFileExists("paused.wav"));
}

TEST_F(RecordingTest, ClosingTheDeviceWhileItRecordsLeavesAWholeWaveFile) {
  UseInput(KeyThenQuiet(4));
  ASSERT_EQ(host.Open(0), 0x1000);
  static char name[] = "closed.wav";
  Client([&] { EXPECT_NE(DV_STARTRECORDING(0, name), 0u); });
  desk.Advance(2500);
  host.Do([] { EXPECT_EQ(DV_CLOSE(0), 0); });
  desk.Advance(3000);
  // A close differs from a stop: after 2.5 seconds this asks only for a whole number of seconds,
  // not for the half second at the end.
  EXPECT_EQ(DataOf(SuiteFile("closed.wav")).size() % 8000, 0u);
  // Needed beside the check above, because an invalid file reads as "" and its size of 0 would
  // pass as a multiple of 8000.
  EXPECT_FALSE(DataOf(SuiteFile("closed.wav")).empty());
}

TEST_F(RecordingTest, APlaybackPlaysTheFileToTheLineAndTellsWhenItEnds) {
  UseInput("");
  // Two seconds and 500 samples, so the end does not fall on a full second and the short remainder
  // has to be played too.
  std::string samples = Ramp(8000 * 2 + 500);
  telva::TestDesktop::WriteFile(desk.SuiteDir() + "/message.wav", Wave(kLine, samples));
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  static char name[] = "message.wav";
  DWORD id = 0;
  Client([&] { id = DV_STARTPLAYING(0x1000, name); });
  ASSERT_NE(id, 0u);
  Client([] { EXPECT_EQ(DV_ISPLAYING(0), 1); });
  // Far longer than the sound of about two seconds, so the playback ends by itself without a stop.
  desk.Advance(10000);
  Client([] { EXPECT_EQ(DV_ISPLAYING(0), 0); });
  EXPECT_EQ(HeardOf(), (Lines{"dv_WaveOutDone 0 0"}));
  EXPECT_EQ(DataOf(SuiteFile("played.wav")), samples);
}

TEST_F(RecordingTest, StoppingAPlaybackNeedsItsId) {
  UseInput("");
  // Ten seconds, so that the playback is still running when the wrong ids are tried after one and
  // a half.
  telva::TestDesktop::WriteFile(desk.SuiteDir() + "/long.wav", Wave(kLine, Ramp(8000 * 10)));
  ASSERT_EQ(host.Open(0), 0x1000);
  simtest::Heard().clear();
  static char name[] = "long.wav";
  DWORD id = 0;
  Client([&] { id = DV_STARTPLAYING(0, name); });
  ASSERT_NE(id, 0u);
  desk.Advance(1500);
  // Drops the earlier debug lines, so that those collected below come from the two wrong stops
  // alone.
  desk.ClearObservations();
  Client([&] { EXPECT_EQ(DV_STOPPLAYING(0, id + 1), DVERR_FAILED); });
  // 0 is the answer of a start that failed, so it must not work as a way to stop whatever is
  // playing.
  Client([&] { EXPECT_EQ(DV_STOPPLAYING(0, 0), DVERR_FAILED); });
  Lines wrong;
  for (const std::string& l : desk.DebugLines())
    if (l.rfind("TC_TifSimulation::StopPlaying", 0) == 0) wrong.push_back(l);
  EXPECT_EQ(wrong, (Lines{"TC_TifSimulation::StopPlaying: wrong WaveOutId (" + std::to_string(id + 1) + " != " +
                              std::to_string(id) + ")",
                          "TC_TifSimulation::StopPlaying: wrong WaveOutId (0 != " + std::to_string(id) + ")"}));
  Client([] { EXPECT_EQ(DV_ISPLAYING(0), 1); });
  // A second playback does not take the file of the first.
  Client([&] { EXPECT_EQ(DV_STARTPLAYING(0, name), 0u); });
  Client([&] { EXPECT_EQ(DV_STOPPLAYING(0, id), 0); });
  desk.Advance(3000);
  Client([] { EXPECT_EQ(DV_ISPLAYING(0), 0); });
  // A playback that is stopped reports its end just like one that runs out, and does so once; the
  // refused stops and the refused second start add no event.
  EXPECT_EQ(HeardOf(), (Lines{"dv_WaveOutDone 0 0"}));
}

TEST_F(RecordingTest, AFileThatIsNoWaveFileIsNotPlayed) {
  telva::TestDesktop::WriteFile(desk.SuiteDir() + "/note.txt", "not a wave file");
  ASSERT_EQ(host.Open(0), 0x1000);
  static char text[] = "note.txt";
  static char missing[] = "missing.wav";
  // A file that exists but is no sound and one that is missing are told apart by nothing in the
  // answer: both give 0, and the device is left free.
  Client([&] {
    EXPECT_EQ(DV_STARTPLAYING(0, text), 0u);
    EXPECT_EQ(DV_STARTPLAYING(0, missing), 0u);
    EXPECT_EQ(DV_ISPLAYING(0), 0);
  });
}

}  // namespace
