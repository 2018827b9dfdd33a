// The suite on the older build Fantel, chosen in the hardware ini: the person carries each call with the message poster's buttons.
#include "backend/tests/callerid.h"
#include "main/tests/kyotest.h"
#include "handset/davudview.h"

#include "calllog/callnote.h"
#include "queue/dialnotifydlg.h"

namespace {

using kyotest::KyoTest;

// The message poster's buttons.
constexpr int CM_DIALFINISH = 109, CM_BUSY = 113, CM_RINGBACK = 115, CM_ICCRINGSTOPPED = 116, CM_ICCRING = 117,
              CM_CALLERID = 119, CM_SPEAKERDETECTED = 120;

class OlderBuildTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
    WritePrivateProfileString("DLLs", "DllName", "Fantel.DLL", "Fantel.Ini");
  }

  static HWND Poster() { return FindWindow(nullptr, "TifSim MessagePoster"); }
  static HWND Notification() { return FindWindow("TC_DialNotifyDlg", nullptr); }
  static HWND Note() { return FindWindow("TCMemloView", nullptr); }
  std::string HandsetText(int id) const { return desk.Text(GetDlgItem(Handset(), id)); }

  // A click of one of the message poster's buttons.
  void Press(int id) {
    desk.Click(GetDlgItem(Poster(), id));
    desk.RunUntilIdle();
  }
};

TEST_F(OlderBuildTest, ADialledCallGoesOnByTheButtonsToTheNoteAndEndsWithTheHandset) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  ASSERT_NE(Poster(), 0);
  EXPECT_TRUE(IsWindowVisible(Poster()));
  desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), "0891234");
  desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
  desk.RunUntilIdle();
  // Dialling has started; nothing more comes until the person says so.
  desk.Advance(5000);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Dialing");
  Press(CM_DIALFINISH);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Dialing finished");
  Press(CM_RINGBACK);
  EXPECT_FALSE(Trace("put LineStatus LS_RINGING").empty());
  Press(CM_SPEAKERDETECTED);
  ASSERT_NE(Note(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Note(), TCMemloView::IDC_NUMBER)), "0891234");
  EXPECT_EQ(Controller()->Connected(), 1);
  desk.Press(Note(), IDOK);
  desk.Press(Handset(), TCDavudView::IDC_HOOKON);
  desk.RunUntilIdle();
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "You hung up!");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
  EXPECT_EQ(Controller()->Connected(), 0);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Hook On");
}

TEST_F(OlderBuildTest, BusyOnTheButtonMakesTheJobAsk) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), "0891234");
  desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
  desk.RunUntilIdle();
  Press(CM_DIALFINISH);
  Press(CM_BUSY);
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "Busy detected!");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
}

// As the number comes before the first ring of a simulated call, the person gives it first.
TEST_F(OlderBuildTest, AnIncomingCallIsTheCallerIdTheRingAndTheRingStoppedButtons) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  simtest::EnterCallerId(desk, GetDlgItem(Poster(), CM_CALLERID), "0891234");
  Press(CM_ICCRING);
  EXPECT_EQ(Controller()->IncomingCall(), 1);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE1), "0891234");
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Ring: 1");
  // No ring timer in this build: nothing rings until the next press.
  desk.Advance(8000);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Ring: 1");
  Press(CM_ICCRINGSTOPPED);
  EXPECT_EQ(Controller()->IncomingCall(), 0);
}

}  // namespace
