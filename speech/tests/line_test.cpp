// Speech on the simulated line: the backend starts the front-end, the line's recorded sound reaches the recogniser, and its words reach the client.
#include "speech/tests/speechtest.h"

#include "backend/tests/simtest.h"

namespace {

using namespace speechtest;

class SpeechLineTest : public simtest::SimTest {
 protected:
  void SetUp() override {
    speechtest::Heard().clear();
    Recogniser() = 0;
    SetEightKilohertz();
    WriteClientIni({"yes", "no", "help", "stop"});
    SimTest::SetUp();
    ASSERT_EQ(host.Open(0), 0x1000);
    host.Do([&] { client = MakeClientWindow(); });
  }
  void TearDown() override {
    host.Do([&] {
      if (handle) DV_ASRDONE(0, handle);
    });
    SimTest::TearDown();
  }

  void Speak(const char* fixture) {
    simtest::UseWaveDriver("file", {{"Input", std::string(TELVA_TEST_DATA) + "/" + fixture}});
  }
  DWORD Init() {
    DWORD h = 0;
    host.Do([&] { h = DV_ASRINIT(0x1000, client, 0, "RHX.INI"); });
    return h;
  }
  INT16 Call(std::function<INT16()> fn) {
    INT16 answer = 0;
    host.Do([&] { answer = fn(); });
    return answer;
  }
  LRESULT Send(const char* name) {
    LRESULT answer = 0;
    host.Do([&] { answer = SendMessage(Recogniser(), RegisterWindowMessage(name), 0, 0); });
    return answer;
  }
  // The line listens for one spoken fixture and the feed is closed again.
  Lines Listen(const char* fixture) {
    Speak(fixture);
    speechtest::Heard().clear();
    simtest::Heard().clear();
    EXPECT_EQ(Call([&] { return DV_ASROPENACQ(0x1000, handle); }), 0) << fixture;
    EXPECT_EQ(Send("ID_ASRSTART"), 1) << fixture;
    desk.Advance(4000);
    EXPECT_EQ(Call([&] { return DV_ASRCLOSEACQ(0x1000, handle); }), 0) << fixture;
    desk.Advance(3000);
    EXPECT_EQ(simtest::HeardOf({"dv_AsrAcqClosed", "dv_WaveInDone"}), (Lines{"dv_AsrAcqClosed 0 0"})) << fixture;
    Lines words;
    for (const std::string& n : HeardOf("ID_ASRNOTIFY")) words.push_back(n.substr(13, n.find(' ', 13) - 13));
    return words;
  }

  HWND client = 0;
  DWORD handle = 0;
};

TEST_F(SpeechLineTest, AWordOfTheContextSpokenOnTheLineReachesTheClientAndAnotherDoesNot) {
  handle = Init();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(LOWORD(handle), Recogniser());
  EXPECT_EQ(speechtest::Heard(), (Lines{"ID_ASRHWND", "ID_RHXSETFOCUS"}));
  EXPECT_EQ(Listen("yes.wav"), (Lines{"yes"}));
  EXPECT_EQ(Listen("banana.wav"), (Lines{}));
  EXPECT_TRUE(HeardOf("ID_ASRERROR").empty());
}

TEST_F(SpeechLineTest, RecognitionStopsRestartsAndShutsDown) {
  handle = Init();
  ASSERT_NE(handle, 0u);
  // Stopped before the silence after the word ended it: what was heard is answered.
  Speak("yes.wav");
  EXPECT_EQ(Call([&] { return DV_ASROPENACQ(0x1000, handle); }), 0);
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  desk.Advance(1500);
  EXPECT_TRUE(HeardOf("ID_ASRNOTIFY").empty());
  EXPECT_EQ(Send("ID_ASRSTOP"), 1);
  desk.Advance(3000);
  EXPECT_EQ(Call([&] { return DV_ASRCLOSEACQ(0x1000, handle); }), 0);
  desk.Advance(3000);
  EXPECT_EQ(HeardOf("ID_ASRNOTIFY").size(), 1u);
  // Started again, it hears the next word.
  EXPECT_EQ(Listen("no.wav"), (Lines{"no"}));
  // Shut down: the handle is gone, the recogniser window too, and the feed has no one to go to.
  HWND window = Recogniser();
  EXPECT_EQ(Call([&] { return DV_ASRDONE(0x1000, handle); }), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Simtek().speechHandle, 0u);
  handle = 0;
  Speak("yes.wav");
  speechtest::Heard().clear();
  // Started once more through the backend.
  handle = Init();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(Listen("yes.wav"), (Lines{"yes"}));
}

TEST_F(SpeechLineTest, GermanHasNoModelAndTheClientIsToldSo) {
  WriteClientIni({"ja", "nein"}, "German", "ASRGER");
  host.Do([&] { handle = DV_ASRINIT(0x1000, client, 1, "RHX.INI"); });
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(HeardOf("ID_ASRERROR"), (Lines{"ID_ASRERROR VOCRY: Error opening context!"}));
  EXPECT_EQ(Recogniser(), 0);  // Init stopped before it told the client its window
  // The feed runs, but nothing is recognised.
  Speak("yes.wav");
  EXPECT_EQ(Call([&] { return DV_ASROPENACQ(0x1000, handle); }), 0);
  desk.Advance(4000);
  EXPECT_TRUE(HeardOf("ID_ASRNOTIFY").empty());
  EXPECT_EQ(Call([&] { return DV_ASRCLOSEACQ(0x1000, handle); }), 0);
  desk.Advance(3000);
}

}  // namespace
