// Speech recognition through the backend with a stand-in front-end: one start and its handle, the handle checks, the feed of recorded sound and its close.
#include "backend/tests/fakevocry.h"
#include "backend/tests/simtest.h"

#include <cstdlib>

namespace {

using simtest::HeardOf;
using simtest::SimTest;

using Lines = std::vector<std::string>;

constexpr DWORD kHandle = 0x53542345;  // the stand-in's window 0x2345 in the low word

class SpeechTest : public SimTest {
 protected:
  void SetUp() override {
    // The program folder that holds the stand-in as "Vocry.DLL".
    const char* old = std::getenv("TELVA_BIN_DIR");
    // getenv gives null for an unset variable, and a std::string cannot be built from null. The
    // text is copied here because the setenv below may replace the storage that old points to.
    oldBinDir_ = old ? old : "";
    // Set before SimTest::SetUp and the first Init, so the folder is in place before recognition
    // starts.
    setenv("TELVA_BIN_DIR", SPEECH_PROGRAM_DIR, 1);
    library_ = LoadLibrary(SPEECH_PROGRAM_DIR "/libVocry.so");
    ASSERT_NE(library_, 0);
    auto control = reinterpret_cast<FakeVocryControlProc>(GetProcAddress(library_, "FakeVocry_Control"));
    ASSERT_NE(control, nullptr);
    fake = control();
    *fake = FakeVocry{};
    // At 8000 samples and 8000 bytes a second, one second of sound is 8000 bytes. The buffer and
    // file sizes expected below rest on these two values.
    WritePrivateProfileString("WaveFormat", "SamplesPerSec", "8000", "Fantel.Ini");
    WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "8000", "Fantel.Ini");
    SimTest::SetUp();
    ASSERT_EQ(host.Open(0), 0x1000);
    desk.RunUntilIdle();
    // Drops what opening the device posted, so a test hears only its own notifications.
    simtest::Heard().clear();
  }

  void TearDown() override {
    // The simulation ends before the library is released. The check on library_ covers a SetUp
    // that stopped at a failed load, since TearDown runs then too.
    SimTest::TearDown();
    if (library_) FreeLibrary(library_);
    setenv("TELVA_BIN_DIR", oldBinDir_.c_str(), 1);
  }

  DWORD Init() {
    DWORD handle = 0;
    desk.RunInTask([&] { handle = DV_ASRINIT(0x1000, host.notify, 1, "C:\\TELVA\\RHX.INI"); });
    return handle;
  }

  // Runs fn inside the task and hands back its result. The answer is value-initialised first, so
  // fn must return something other than void.
  template <class Fn>
  auto Call(Fn fn) {
    decltype(fn()) answer{};
    desk.RunInTask([&] { answer = fn(); });
    return answer;
  }

  // Obtained from the loaded library, so it is for use only while library_ is held.
  FakeVocry* fake = nullptr;

 private:
  HINSTANCE library_ = 0;
  std::string oldBinDir_;
};

TEST_F(SpeechTest, RecognitionStartsOnceAndEveryInitAnswersTheSameHandle) {
  EXPECT_EQ(Init(), kHandle);
  EXPECT_EQ(Init(), kHandle);
  EXPECT_EQ(fake->initCalls, 1);
  EXPECT_EQ(fake->client, host.notify);
  EXPECT_EQ(fake->language, 1);
  EXPECT_EQ(fake->iniFile, "C:\\TELVA\\RHX.INI");
}

TEST_F(SpeechTest, ARecogniserThatDidNotStartGivesNoHandle) {
  fake->window = 0;
  EXPECT_EQ(Init(), 0u);
  EXPECT_EQ(Simtek().speechHandle, 0u);
  // Nothing started, so the next init tries again.
  fake->window = 0x2345;
  EXPECT_EQ(Init(), kHandle);
  EXPECT_EQ(fake->initCalls, 2);
}

TEST_F(SpeechTest, TheHandleIsCheckedBeforeTheDeviceOnlyWhenTheFeedStarts) {
  ASSERT_EQ(Init(), kHandle);
  struct Case {
    const char* what;
    std::function<INT16()> run;
    INT16 answer;
  };
  // Device 0 is open and device 1 is not. Where both the handle and the device are wrong, the
  // answer shows which check comes first: opening the feed reports the handle, closing it and
  // ending recognition report the device.
  const Case cases[] = {
      {"open, another handle", [] { return DV_ASROPENACQ(0, kHandle + 1); }, DVERR_WRONGASRHANDLE},
      {"close, another handle", [] { return DV_ASRCLOSEACQ(0, kHandle + 1); }, DVERR_WRONGASRHANDLE},
      {"done, another handle", [] { return DV_ASRDONE(0, kHandle + 1); }, DVERR_WRONGASRHANDLE},
      {"open on a closed device, another handle", [] { return DV_ASROPENACQ(1, kHandle + 1); }, DVERR_WRONGASRHANDLE},
      {"open on a closed device", [] { return DV_ASROPENACQ(1, kHandle); }, DVERR_NOTOPEN},
      {"close on a closed device, another handle", [] { return DV_ASRCLOSEACQ(1, kHandle + 1); }, DVERR_NOTOPEN},
      {"done on a closed device, another handle", [] { return DV_ASRDONE(1, kHandle + 1); }, DVERR_NOTOPEN},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.run), c.answer) << c.what;
  // None of the refused calls may reach the recogniser, start the feed or create its sound file.
  EXPECT_EQ(fake->doneCalls, 0);
  EXPECT_EQ(Simtek().speechFeed, 0);
  EXPECT_FALSE(telva::TestDesktop::FileExists(desk.SuiteDir() + "/temp.wav"));
}

TEST_F(SpeechTest, TheFeedGivesTheRecogniserEveryRecordedBufferAndItsCloseIsTheSpeechsOwn) {
  ASSERT_EQ(Init(), kHandle);
  EXPECT_EQ(Call([] { return DV_ASROPENACQ(0x1000, kHandle); }), 0);
  EXPECT_EQ(Simtek().speechFeed, 1);
  // 2.5 seconds fill two buffers of one second; the third is only half full and has not been
  // delivered.
  desk.Advance(2500);
  // The null driver's silence, one second a buffer, after the detectors.
  EXPECT_EQ(fake->buffers, (std::vector<std::pair<DWORD, int>>{{8000, 0x80}, {8000, 0x80}}));
  EXPECT_EQ(HeardOf(), (Lines{"dv_SilenceFor1Sec 0 1", "dv_SilenceFor1Sec 0 1"}));
  simtest::Heard().clear();
  EXPECT_EQ(Call([] { return DV_ASRCLOSEACQ(0, kHandle); }), 0);
  // The close call answers 0 at once, but its notification is looked for only after time has
  // passed.
  desk.Advance(3000);
  EXPECT_EQ(HeardOf(), (Lines{"dv_AsrAcqClosed 0 0"}));
  EXPECT_EQ(Simtek().speechFeed, 0);
  EXPECT_TRUE(telva::TestDesktop::FileExists(desk.SuiteDir() + "/temp.wav"));

  // The next recording is the line's again.
  simtest::Heard().clear();
  std::size_t fed = fake->buffers.size();
  // The function takes a writable char pointer, and a static array can be used in a lambda that
  // captures nothing.
  static char name[] = "after.wav";
  DWORD id = Call([] { return DV_STARTRECORDING(0, name); });
  ASSERT_NE(id, 0u);
  desk.Advance(1500);
  Call([id] { return DV_STOPRECORDING(0, id); });
  desk.Advance(3000);
  // An ordinary recording must end with dv_WaveInDone alone, and the recogniser's buffer count
  // must stay at the value saved in fed.
  EXPECT_EQ(HeardOf({"dv_WaveInDone", "dv_AsrAcqClosed"}), (Lines{"dv_WaveInDone 0 0"}));
  EXPECT_EQ(fake->buffers.size(), fed);
}

TEST_F(SpeechTest, TheFeedDoesNotTakeOverACallRecording) {
  ASSERT_EQ(Init(), kHandle);
  static char name[] = "call.wav";
  DWORD id = Call([] { return DV_STARTRECORDING(0, name); });
  ASSERT_NE(id, 0u);
  desk.Advance(1500);
  // The recording has run for 1.5 seconds when the feed is asked for. The refusal must leave it
  // running, which the file size below proves.
  EXPECT_EQ(Call([] { return DV_ASROPENACQ(0, kHandle); }), DVERR_FAILED);
  EXPECT_EQ(Simtek().speechFeed, 0);
  desk.Advance(1000);
  Call([id] { return DV_STOPRECORDING(0, id); });
  desk.Advance(3000);
  EXPECT_TRUE(fake->buffers.empty());
  std::string file = telva::TestDesktop::ReadFile(desk.SuiteDir() + "/call.wav");
  // 44 bytes of header, then 1.5 + 1 seconds of sound: two full buffers of 8000 bytes and a half
  // one of 4000, 20044 bytes together.
  EXPECT_EQ(file.size(), 44u + 2 * 8000 + 4000);
  EXPECT_FALSE(telva::TestDesktop::FileExists(desk.SuiteDir() + "/temp.wav"));
}

TEST_F(SpeechTest, EndingRecognitionForgetsTheHandleUnlessTheRecogniserRefuses) {
  ASSERT_EQ(Init(), kHandle);
  // A non-zero answer from the recogniser is passed on to the caller and the handle stays valid,
  // so the same call can be made again.
  fake->doneAnswer = 1;
  EXPECT_EQ(Call([] { return DV_ASRDONE(0, kHandle); }), 1);
  EXPECT_EQ(Simtek().speechHandle, kHandle);
  fake->doneAnswer = 0;
  EXPECT_EQ(Call([] { return DV_ASRDONE(0, kHandle); }), 0);
  EXPECT_EQ(Simtek().speechHandle, 0u);
  EXPECT_EQ(fake->doneCalls, 2);
  // Device 0 is still open, so this error comes from the forgotten handle alone.
  EXPECT_EQ(Call([] { return DV_ASROPENACQ(0, kHandle); }), DVERR_WRONGASRHANDLE);
  // A new start gets the recogniser again.
  EXPECT_EQ(Init(), kHandle);
  EXPECT_EQ(fake->initCalls, 2);
}

}  // namespace
