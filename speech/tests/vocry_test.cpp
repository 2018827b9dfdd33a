// The speech front-end on its own: its start and its errors, the words of a context, recognition of fed sound, stop, restart and end.
#include "speech/tests/speechtest.h"

#include "backend/tests/simtest.h"

#include "speech/asrapi.h"
#include "speech/vocry.h"

#include "platform/kernel/globalmem.h"

namespace {

using namespace speechtest;

// Drives the speech front-end through INITASR, ADDWAVEBUFFER and DONEASR and checks what the
// client window gets back. Settings go into the ini files first, then Init starts the recogniser
// inside the host task, Send gives it orders by registered message, and Feed or FeedSilence hand
// it sound while the desktop's clock moves on. The answers collect in the shared Heard() list,
// which tests clear where earlier lines would disturb a comparison. Send takes its target from the
// ID_ASRHWND message, so it reaches a recogniser only after a start that got that far.
const Lines kWords = {"yes", "no", "help", "stop"};

class VocryTest : public ::testing::Test {
 protected:
  // Heard() and Recogniser() are statics that outlive a test, so they are emptied here. Tests that
  // need other settings write them over these before they call Init.
  void SetUp() override {
    Heard().clear();
    Recogniser() = 0;
    SetEightKilohertz();
    WriteClientIni(kWords);
    WritePrivateProfileString("Debug", "vocry", "1", "tldebug.ini");
    host.Start(desk);
    host.Do([&] { client = MakeClientWindow(); });
  }
  // DONEASR runs in the host task and before Quit ends it. It also runs after tests that started
  // nothing or ended the recogniser themselves, so it must bear being called with none there.
  void TearDown() override {
    host.Do([] { DONEASR(); });
    host.Quit();
  }

  // Answers 0 when no recogniser window came of it, as when one already exists.
  HWND Init(INT16 language = 0) {
    HWND window = 0;
    host.Do([&] { window = INITASR(client, language, "RHX.INI"); });
    return window;
  }
  LRESULT Send(const char* name, WPARAM w = 0, LPARAM l = 0) {
    LRESULT answer = 0;
    host.Do([&] { answer = SendMessage(Recogniser(), RegisterWindowMessage(name), w, l); });
    return answer;
  }
  // The fixture one second a buffer, as the line records it, then the session runs on.
  void Feed(const std::string& fixture, int bytesPerSecond = 8000) {
    // The assertion leaves only Feed, not the calling test, so a missing fixture also shows up as
    // later failures there.
    std::string samples = Samples(fixture);
    ASSERT_FALSE(samples.empty()) << fixture;
    // The last buffer may be shorter but still gets a full second: 20000 bytes at 8000 go in as
    // 8000, 8000 and 4000 over three seconds.
    for (std::size_t at = 0; at < samples.size(); at += bytesPerSecond) {
      std::string buffer = samples.substr(at, bytesPerSecond);
      // Starts at 1 so that the 0 expected below can only come from ADDWAVEBUFFER.
      INT16 rc = 1;
      host.Do([&] { rc = ADDWAVEBUFFER(buffer.data(), static_cast<DWORD>(buffer.size())); });
      EXPECT_EQ(rc, 0);
      desk.Advance(1000);
    }
  }
  // Silence after the word, so that it ends.
  void FeedSilence(int seconds, int bytesPerSecond = 8000, char value = static_cast<char>(0x80)) {
    for (int i = 0; i < seconds; ++i) {
      std::string buffer(bytesPerSecond, value);
      host.Do([&] { ADDWAVEBUFFER(buffer.data(), static_cast<DWORD>(buffer.size())); });
      desk.Advance(1000);
    }
  }

  // Declared before host, so it is destroyed after the host that was started on it.
  telva::TestDesktop desk;
  simtest::THost host;  // the task the client and the recogniser live in
  HWND client = 0;
};

TEST_F(VocryTest, StartsTheRecogniserAndTellsTheClientItsWindow) {
  HWND window = Init();
  ASSERT_NE(window, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(Heard(), (Lines{"ID_ASRHWND", "ID_RHXSETFOCUS"}));
  EXPECT_EQ(Recogniser(), window);
  EXPECT_FALSE(telva::TestDesktop::Shows(window));
  // One recogniser at a time.
  EXPECT_EQ(Init(), 0);
  char words[64] = {};
  EXPECT_EQ(Send("ID_ASRGETWORDS", sizeof words, reinterpret_cast<LPARAM>(words)), 1);
  // The length is given because the literal holds zeros; without it the string would end after
  // "yes".
  EXPECT_EQ(std::string(words, 15), std::string("yes\0no\0help\0stop", 16).substr(0, 15));
  // A timer on the window (it starts none itself) asks for the input level.
  Heard().clear();
  host.Do([&] { SendMessage(window, WM_TIMER, 1, 0); });
  EXPECT_EQ(Heard(), (Lines{"ID_ASRLEVEL"}));
}

TEST_F(VocryTest, ASpokenWordOfTheContextIsRecognisedAndOthersAreNot) {
  struct Case {
    const char* fixture;
    const char* heard;  // the recognised word, or null for none
  };
  // Words inside and outside kWords alternate on one recogniser, so each round also shows that the
  // result or rejection before it left the recogniser able to start again.
  const Case cases[] = {{"yes.wav", "yes"}, {"banana.wav", nullptr}, {"no.wav", "no"}, {"seven.wav", nullptr}};
  ASSERT_NE(Init(), 0);
  for (const Case& c : cases) {
    Heard().clear();
    EXPECT_EQ(Send("ID_ASRSTART"), 1) << c.fixture;
    Feed(c.fixture);
    FeedSilence(1);
    Lines notes = HeardOf("ID_ASRNOTIFY");
    if (c.heard) {
      ASSERT_EQ(notes.size(), 1u) << c.fixture;
      // Searching backwards from position 0 makes this a prefix test. The space after the word
      // rules out a longer word, and the confidence behind it is left open.
      EXPECT_EQ(notes[0].rfind(std::string("ID_ASRNOTIFY ") + c.heard + " ", 0), 0u) << notes[0];
    } else {
      EXPECT_TRUE(notes.empty()) << c.fixture << ": " << (notes.empty() ? "" : notes[0]);
    }
    EXPECT_TRUE(HeardOf("ID_ASRERROR").empty()) << c.fixture;
  }
}

TEST_F(VocryTest, StopAnswersWhatWasHeardAndBreakNothing) {
  ASSERT_NE(Init(), 0);
  // Not listening: the sound is taken and forgotten.
  Feed("yes.wav");
  EXPECT_TRUE(HeardOf("ID_ASRNOTIFY").empty());
  // Stopped before the trailing silence ended the word.
  std::string samples = Samples("yes.wav");
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  // 9000 bytes are 1.125 s of 8-bit sound.
  std::string buffer = samples.substr(0, 9000);
  host.Do([&] { ADDWAVEBUFFER(buffer.data(), static_cast<DWORD>(buffer.size())); });
  // Decoding runs in slices on posted messages, so the session needs time to work through the
  // buffer before the stop.
  desk.Advance(1000);
  EXPECT_EQ(Send("ID_ASRSTOP"), 1);
  desk.RunUntilIdle();
  ASSERT_EQ(HeardOf("ID_ASRNOTIFY").size(), 1u);
  EXPECT_EQ(HeardOf("ID_ASRNOTIFY")[0].rfind("ID_ASRNOTIFY yes ", 0), 0u);
  // Broken off: nothing.
  Heard().clear();
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  host.Do([&] { ADDWAVEBUFFER(buffer.data(), static_cast<DWORD>(buffer.size())); });
  EXPECT_EQ(Send("ID_ASRBREAK"), 1);
  // Time enough for a result still under way to arrive, so the empty list below means something.
  desk.Advance(3000);
  EXPECT_TRUE(HeardOf("ID_ASRNOTIFY").empty());
  // And started again it hears the next word.
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  Feed("no.wav");
  ASSERT_EQ(HeardOf("ID_ASRNOTIFY").size(), 1u);
  EXPECT_EQ(HeardOf("ID_ASRNOTIFY")[0].rfind("ID_ASRNOTIFY no ", 0), 0u);
}

TEST_F(VocryTest, NoSpeechBeforeTheTimeOutIsTheEnginesError) {
  ASSERT_NE(Init(), 0);
  Heard().clear();
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  // One second more than the default time-out of 4 s, which holds because the ini sets no TimeOut.
  // The whole list is compared, so a second error or a result would fail too.
  FeedSilence(5);
  EXPECT_EQ(Heard(), (Lines{"ID_ASRERROR No speech before the time-out of 4 s (VOCRY)"}));
  // Back to idle: it starts again.
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
}

TEST_F(VocryTest, AResultBelowTheMinimumConfidenceIsNotPassedOn) {
  // Confidence counts hundredths of a percent, so 10001 stands for 100.01 %, more than a result
  // can reach. The same fixture is passed on in the tests without this setting.
  WritePrivateProfileString("ASRUSA", "MinConfidence", "10001", "RHX.INI");
  ASSERT_NE(Init(), 0);
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  Feed("yes.wav");
  EXPECT_TRUE(HeardOf("ID_ASRNOTIFY").empty());
}

TEST_F(VocryTest, SixteenBitSoundIsHeardAlike) {
  SetEightKilohertz(16);
  ASSERT_NE(Init(), 0);
  EXPECT_EQ(VocryWindow()->Format().wBitsPerSample, 16);
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  // At two bytes a sample, 16000 bytes keep a buffer at one second and never split a sample.
  Feed("yes16.wav", 16000);
  ASSERT_EQ(HeardOf("ID_ASRNOTIFY").size(), 1u);
  EXPECT_EQ(HeardOf("ID_ASRNOTIFY")[0].rfind("ID_ASRNOTIFY yes ", 0), 0u);
}

TEST_F(VocryTest, AFormatNotTakenBeepsAndTheDefaultIsUsed) {
  // Only the rate and the matching byte rate change; one byte a block and 8 bits remain, so the
  // format is consistent in itself and refused for its rate. The client gets no error for it.
  WritePrivateProfileString("WaveFormat", "SamplesPerSec", "11025", "Fantel.Ini");
  WritePrivateProfileString("WaveFormat", "AvgBytesPerSec", "11025", "Fantel.Ini");
  ASSERT_NE(Init(), 0);
  EXPECT_EQ(desk.Beeps(), 1);
  const PCMWAVEFORMAT& f = VocryWindow()->Format();
  EXPECT_EQ(f.wf.nSamplesPerSec, 8000u);
  EXPECT_EQ(f.wf.nAvgBytesPerSec, 8000u);
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_TRUE(HeardOf("ID_ASRERROR").empty());
}

TEST_F(VocryTest, StartUpFailuresReachTheClientAsErrorTexts) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    INT16 language;
    // False just for the two database failures. The later ones still answer a window, although the
    // client also gets an error.
    bool window;  // whether INITASR answers a window
    const char* error;
  };
  // Builds the whole ini text for n words, which the case then writes as one file. Each word
  // carries its phones as its value; 10000 of them are far above kAsrMaxWords.
  auto words = [](int n) {
    WritePrivateProfileString("English", nullptr, nullptr, "RHX.INI");
    std::string ini = "[ASRUSA]\nContext=English\n[English]\n";
    for (int i = 0; i < n; ++i) ini += "w" + std::to_string(i) + "=W AH N\n";
    return ini;
  };
  const Case cases[] = {
      {"no context", [] { WritePrivateProfileString("ASRUSA", "Context", nullptr, "RHX.INI"); }, 0, true,
       "VOCRY: No context specified in RHX.INI-file!"},
      {"an unknown context", [] { WritePrivateProfileString("ASRUSA", "Context", "Digits", "RHX.INI"); }, 0, true,
       "VOCRY: Didn't find the context specified in RHX.INI!"},
      {"a context with no words", [] { WriteClientIni({}); }, 0, true, "VOCRY: Error activating context!"},
      {"a word the dictionary does not know", [] { WriteClientIni({"yes", "zzxqv"}); }, 0, true,
       "VOCRY: Error activating context!"},
      {"10000 words", [&] { telva::TestDesktop::WriteFile(desk.WindowsDir() + "/RHX.INI", words(10000)); }, 0, true,
       "VOCRY: Error activating context!"},
      {"no model where the databases are",
       [] { WritePrivateProfileString("ASRAPI", "DatabaseDirectory", "/nonexistent/models", "ASRAPI.INI"); }, 0,
       false, "VOCRY: Error opening APIDB!"},
      {"no database directory", [] { WritePrivateProfileString("ASRAPI", "DatabaseDirectory", "", "ASRAPI.INI"); },
       0, false, "VOCRY: Must specify the DatabaseDirectory in the ASRAPI.INI file!"},
      {"German, for which there is no model", [] { WriteClientIni({"ja", "nein"}, "German", "ASRGER"); }, 1, true,
       "VOCRY: Error opening context!"},
      {"parameters out of range",
       [] {
         // This case stands last because the reset in the loop rewrites the context and its words
         // but leaves other ASRUSA keys alone; a case after it would inherit these two values.
         WritePrivateProfileString("ASRUSA", "Acceptance", "500", "RHX.INI");
         WritePrivateProfileString("ASRUSA", "TimeOut", "30", "RHX.INI");
       },
       0, true, "VOCRY: Error in getting ini-params!"},
  };
  for (const Case& c : cases) {
    Heard().clear();
    WriteClientIni(kWords);
    // Removing the section brings back the default model folder, which an empty DatabaseDirectory
    // would not: that means no database at all. It must come before prepare, which then spoils one
    // thing.
    WritePrivateProfileString("ASRAPI", nullptr, nullptr, "ASRAPI.INI");
    c.prepare();
    HWND window = Init(c.language);
    desk.RunUntilIdle();
    EXPECT_EQ(window != 0, c.window) << c.what;
    EXPECT_EQ(HeardOf("ID_ASRERROR"), (Lines{std::string("ID_ASRERROR ") + c.error})) << c.what;
    // A recogniser that stopped half way still listens to nothing and ends cleanly.
    if (window) {
      // Bad parameters are reported but replaced by defaults, so that case alone leaves a
      // recogniser that starts.
      EXPECT_EQ(Send("ID_ASRSTART") == 1, c.error == std::string("VOCRY: Error in getting ini-params!")) << c.what;
      std::string buffer(8000, '\x80');
      host.Do([&] { ADDWAVEBUFFER(buffer.data(), 8000); });
    }
    // Needed in each round, since a recogniser left alive would make the next Init answer 0.
    host.Do([] { EXPECT_EQ(DONEASR(), 0); });
  }
}

TEST_F(VocryTest, OutOfRangeParametersBecomeTheirDefaults) {
  WritePrivateProfileString("ASRUSA", "Acceptance", "500", "RHX.INI");
  WritePrivateProfileString("ASRUSA", "TimeOut", "30", "RHX.INI");
  WritePrivateProfileString("ASRUSA", "Sensitivity", "loud", "RHX.INI");
  WritePrivateProfileString("ASRUSA", "Garbage", "150", "RHX.INI");
  ASSERT_NE(Init(), 0);
  const TCAsrWnd::TParams& p = VocryWindow()->Params();
  EXPECT_EQ(p.acceptance, 1000);
  EXPECT_EQ(p.timeOut, 4);
  EXPECT_EQ(p.sensitivity, -1000);
  EXPECT_EQ(p.garbage, 150);
  // The answer is a bit mask, here 35: three bits for the three refused values, while Garbage at
  // 150 is in range and adds none.
  EXPECT_EQ(VocryWindow()->GetAsrIniParams(), 1 | 2 | 32);
}

TEST_F(VocryTest, WordsAreSetOnlyWhileTheRecogniserDoesNotListen) {
  ASSERT_NE(Init(), 0);
  // The literal's own final zero adds the empty word that ends the list: 4 + 4 + 6 + 1 = 15 bytes,
  // the length compared below.
  static const char kNew[] = "one\0two\0three\0";
  EXPECT_EQ(Send("ID_ASRSTART"), 1);
  Heard().clear();
  // The answer is 1 even when the words are refused; only the ID_ASRERROR message tells.
  // ID_ASRGETWORDS differs and answers 0 on failure.
  EXPECT_EQ(Send("ID_ASRSETWORDS", 0, reinterpret_cast<LPARAM>(kNew)), 1);
  EXPECT_EQ(Heard(), (Lines{"ID_ASRERROR VOCRY, SetWords: Sorry, in Run state"}));
  EXPECT_EQ(Send("ID_ASRBREAK"), 1);
  Heard().clear();
  EXPECT_EQ(Send("ID_ASRSETWORDS", 0, reinterpret_cast<LPARAM>(kNew)), 1);
  EXPECT_TRUE(Heard().empty());
  char words[64] = {};
  EXPECT_EQ(Send("ID_ASRGETWORDS", sizeof words, reinterpret_cast<LPARAM>(words)), 1);
  EXPECT_EQ(std::string(words, 15), std::string(kNew, 15));
  // A list the engine refuses: beep and its number.
  static const char kBad[] = "one\0t w o\0";
  EXPECT_EQ(Send("ID_ASRSETWORDS", 0, reinterpret_cast<LPARAM>(kBad)), 1);
  // 4 is ASRERR_UNKNOWNWORD, and the 6 further down is ASRERR_BUFFERSMALL.
  EXPECT_EQ(Heard(), (Lines{"ID_ASRERROR VOCRY: asrRecSetActiveWords failed!, Returns 4"}));
  EXPECT_EQ(desk.Beeps(), 1);
  // Too small a buffer for the words.
  Heard().clear();
  EXPECT_EQ(Send("ID_ASRGETWORDS", 4, reinterpret_cast<LPARAM>(words)), 0);
  EXPECT_EQ(Heard(), (Lines{"ID_ASRERROR VOCRY: asrRecGetActiveWords failed!, Returns 6"}));
}

TEST_F(VocryTest, AReturnedWordComesBackAsAResultAndItsBlockIsFreedWhenHandedOver) {
  ASSERT_NE(Init(), 0);
  Heard().clear();
  static const char kWord[] = "hallo";
  // With wParam 0 the text stays the caller's, as it must for a static string. With 1 the memory
  // block behind it passes to the recogniser, and text may not be used after the send.
  EXPECT_EQ(Send("ID_ASRRETURNWORD", 0, reinterpret_cast<LPARAM>(kWord)), 1);
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 8);
  char* text = static_cast<char*>(GlobalLock(block));
  std::strcpy(text, "weg");
  EXPECT_EQ(Send("ID_ASRRETURNWORD", 1, reinterpret_cast<LPARAM>(text)), 1);
  // A size of 0 shows that the handle no longer names a block.
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(Heard(), (Lines{"ID_ASRNOTIFY hallo -", "ID_ASRNOTIFY weg -"}));
  // Kind 1, the text from byte 6 on.
  TSAsrResult r{1, 0, kWord, nullptr};
  EXPECT_EQ(reinterpret_cast<const char*>(&r.text) - reinterpret_cast<const char*>(&r), 6);
}

TEST_F(VocryTest, WithoutARecogniserNothingIsFedAndTheEndIsHarmless) {
  host.Do([] {
    char buffer[16] = {};
    // -1 means there is no recogniser; one that exists but does not listen takes the sound and
    // answers 0.
    EXPECT_EQ(ADDWAVEBUFFER(buffer, sizeof buffer), -1);
    EXPECT_EQ(DONEASR(), 0);
    EXPECT_EQ(DONEASR(), 0);
  });
  ASSERT_NE(Init(), 0);
  host.Do([] { EXPECT_EQ(DONEASR(), 0); });
  EXPECT_EQ(VocryWindow(), nullptr);
  // Started again after its end.
  Heard().clear();
  EXPECT_NE(Init(), 0);
  EXPECT_EQ(HeardOf("ID_ASRHWND").size(), 1u);
}

}  // namespace
