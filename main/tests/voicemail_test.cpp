// The voice-mail link: the program started by language, the line handed over and taken back in order, its state, and its end.
#include "main/tests/kyotest.h"
#include "main/tests/rhxstandin.h"

#include "calllog/dblogfile.h"
#include "lang/languagemanager.h"

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Control ids in the handset window: while the voice-mail program has the line, the first is
// visible and the second hidden.
constexpr int kRhxActiveButton = 139;
constexpr int kRhxIdleButton = 124;

class VoiceMailTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    rhxstandin::Register();
    UseTestBackend();
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    // Drops the calls made during start-up, so that a test counts only its own.
    backend->calls.clear();
  }
  void TearDown() override {
    KyoTest::TearDown();
    rhxstandin::Unregister();
    TC_LanguageManager::CurrentLanguage = 0;
  }

  LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) {
    LRESULT answer = 0;
    desk.RunInTask([&] { answer = SendMessage(Controller()->HWindow, msg, w, l); });
    desk.RunUntilIdle();
    return answer;
  }
  // An empty file is enough: what counts is that it is there under the name for the language.
  void Install(const char* file = "rhxusa.exe") { telva::TestDesktop::WriteFile(SuiteFile(file), ""); }
  rhxstandin::TState& Rhx() { return rhxstandin::State(); }
};

TEST_F(VoiceMailTest, WithoutTheProgramFileNothingStartsAndTheSuiteRunsWithoutVoiceMail) {
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  EXPECT_EQ(Rhx().starts, 0);
  EXPECT_FALSE(Trace("voice mail: no program to start").empty());
  EXPECT_EQ(Controller()->RhxWindow(), 0);
  EXPECT_EQ(Send(UM_GETRHXSTATE), 2);
}

TEST_F(VoiceMailTest, TheProgramStartsWithTheControllersHandleTakesTheLineAndASecondPressOnlyShowsIt) {
  Install();
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  ASSERT_EQ(Rhx().starts, 1);
  // The program gets the controller's window handle as a decimal number, its way to report back.
  EXPECT_EQ(Rhx().commandLine, std::to_string(Controller()->HWindow));
  EXPECT_EQ(Controller()->RhxWindow(), Rhx().window);
  EXPECT_EQ(Controller()->RhxPassive(), 0);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(Handset(), kRhxActiveButton)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(Handset(), kRhxIdleButton)));
  EXPECT_TRUE(desk.Boxes().empty());

  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  EXPECT_EQ(Rhx().starts, 1);
  // The first press leaves nothing in this list; only the second sends RhxActivate.
  EXPECT_EQ(Rhx().heard, (Lines{"RhxActivate"}));
}

TEST_F(VoiceMailTest, TheGermanProgramForGermanAndABoxForAnyOtherLanguage) {
  Install("RHXGER.EXE");
  TC_LanguageManager::CurrentLanguage = 1;
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  EXPECT_EQ(Rhx().starts, 1);
  // Plays the program's own notice that it has closed. The controller forgets the window, so the
  // next press has to start a program again and reaches the language check.
  Send(RegisterWindowMessage("RhxClosed"));
  EXPECT_EQ(Controller()->RhxWindow(), 0);
  TC_LanguageManager::CurrentLanguage = 2;
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  EXPECT_EQ(Rhx().starts, 1);
  EXPECT_EQ(BoxTexts(), (Lines{"Not supported Language in ini-file"}));
}

TEST_F(VoiceMailTest, TheStateQueryAsksTheProgramAndADialJobIsToldTheLineIsBusy) {
  Install();
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  // The two sides use different codes: the program's state 2 becomes the controller's answer 1,
  // and its state 0 becomes 2, the same answer as without a program.
  Rhx().lineState = 2;
  EXPECT_EQ(Send(UM_GETRHXSTATE), 1);
  Rhx().lineState = 0;
  EXPECT_EQ(Send(UM_GETRHXSTATE), 2);
  // While it uses the line a dial job may not have it.
  Rhx().lineState = 2;
  EXPECT_EQ(Send(UM_LINEALLOC, 1, 0), 2);
}

TEST_F(VoiceMailTest, HookOffDuringARingTakesTheLineBackAndAnswersThenTheLineGoesBackAtTheEnd) {
  Install();
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  ASSERT_EQ(Controller()->RhxPassive(), 0);
  backend->Send(DVE_ICCRING, 0, 1);
  desk.RunUntilIdle();
  // Drops what the ring caused, so the one DV_HOOKOFF counted below belongs to answering.
  backend->calls.clear();
  Send(UM_HANDYCOMMAND, HC_HOOKOFF);
  // Asked to give the line back; once it has, the call is answered.
  EXPECT_EQ(Rhx().heard, (Lines{"RhxDeActivate"}));
  EXPECT_FALSE(Trace("TakeOver RHX, Icc").empty());
  EXPECT_FALSE(Trace("HM_TAKEOVER").empty());
  EXPECT_EQ(Controller()->RhxPassive(), 1);
  EXPECT_EQ(backend->Count("DV_HOOKOFF"), 1);
  // The answer that waited for the line has been carried out and is not left over for a later
  // takeover.
  EXPECT_EQ(PendingHookAction(), 0);

  // The line goes back on hook: the program gets it again.
  backend->Send(DVE_HOOKOFF, 0, 0);
  backend->Send(DVE_HOOKON, 0, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(Rhx().heard, (Lines{"RhxDeActivate", "RhxActivate"}));
  EXPECT_EQ(Controller()->RhxPassive(), 0);
}

TEST_F(VoiceMailTest, ACallTheProgramTookIsLoggedAsVoiceMail) {
  Install();
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  const char* caller = "0891234";
  backend->Send(DVE_CALLERID, 0, reinterpret_cast<LPARAM>(caller));
  backend->Send(DVE_ICCRING, 0, 1);
  // The line is off hook when the ringing stops although the suite did not answer, so the call
  // counts as taken by the program.
  backend->state[0].HookState = DV_OFFHOOK;
  backend->Send(DVE_ICCRINGSTOPPED, 0, 0);
  desk.RunUntilIdle();
  TCDbLogFile db;
  db.DbOpen("", "logfile2.log");
  TC_LogFileRow row;
  ASSERT_EQ(db.DbGetFirst(row), 1);
  EXPECT_EQ(std::string(row.GetEntry(TC_LogFileRow::kComments)), "Voice Mail (Participant: 0891234)");
  db.DbClose();
}

TEST_F(VoiceMailTest, TheProgramIsToldToCloseWhenTheSuiteEnds) {
  Install();
  Send(UM_HANDYCOMMAND, HC_VOICEMAIL);
  StopKyo();
  EXPECT_EQ(Controller(), nullptr);
  ASSERT_FALSE(Rhx().heard.empty());
  // Other messages may come before it, but RhxClose must be the last.
  EXPECT_EQ(Rhx().heard.back(), "RhxClose");
  EXPECT_EQ(Rhx().window, 0);
}

TEST_F(VoiceMailTest, AnAnnouncementWithoutAWindowTakesNothing) {
  // No program was started, so the message must neither give the controller a window nor change
  // who has the line.
  Send(RegisterWindowMessage("RhxDeActivated"), 0, 0xBEEF);
  EXPECT_EQ(Controller()->RhxPassive(), 1);
  EXPECT_EQ(Controller()->RhxWindow(), 0);
  EXPECT_FALSE(Trace("RhxDeActivated without a voice-mail window: ignored").empty());
}

}  // namespace
