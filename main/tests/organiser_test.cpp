// The organiser end to end: the stand-in dials through the real bridge, the controller dials its record as the handset would, a caller's number reaches the stand-in, and the line's hook reaches the bridge.
#include "main/tests/kyotest.h"
#include "handset/davudview.h"
#include "main/tests/simdevice.h"

#include "bridge/tests/organiser.h"
#include "calllog/callnote.h"
#include "queue/dialjob.h"
#include "queue/dialnotifydlg.h"
#include "queue/line.h"

namespace {

constexpr int CM_SELBUSYANSWERED = 801, CM_FINISHCALL = 502;

using kyotest::KyoTest;
using kyotest::Lines;

class OrganiserTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
    WritePrivateProfileString("Orbel", "TlOrbelDllName", "TLORBEL.DLL", "telva.ini");
    WritePrivateProfileString("Orbel", "ShouldShowRecord", "1", "telva.ini");
    organiser::Register();
  }

  void TearDown() override {
    desk.RunInTask([] {
      if (organiser::State().window) DestroyWindow(organiser::State().window);
    });
    desk.RunUntilIdle();
    KyoTest::TearDown();
    organiser::Unregister();
  }

  void StartBoth() {
    StartKyo();
    ASSERT_NE(Controller(), nullptr);
    desk.Start("Quorv");
    desk.RunUntilIdle();
    ASSERT_NE(organiser::State().window, 0);
    ASSERT_TRUE(organiser::State().dialBound);
  }

  void Dial(const std::string& number) {
    organiser::Dial(number);
    desk.RunUntilIdle();
  }

  void Sim(int id) {
    desk.RunInTask([&] { kyotest::SimulationCommand(id); });
    desk.RunUntilIdle();
  }

  // A request to show a record, as the call note's button sends it.
  void ShowRecord(const char* text) {
    desk.RunInTask([&] { SendMessage(Controller()->HWindow, UM_ORBELSHOWRECORD, 0, reinterpret_cast<LPARAM>(text)); });
    desk.RunUntilIdle();
  }

  void RingFrom(const std::string& number) { kyotest::SimulateCallFrom(desk, number); }
  static HWND SelBusy() { return kyotest::SimulationDialResult(); }
  static HWND Notification() { return FindWindow("TC_DialNotifyDlg", nullptr); }
  static HWND Note() { return FindWindow("TCMemloView", nullptr); }
  static HWND BridgeWindow() { return FindWindow(nullptr, "OrbelContextSwitcher"); }
  std::string HandsetText(int id) const { return desk.Text(GetDlgItem(Handset(), id)); }

  // What the line was asked to dial for the current job, and what the handset shows.
  std::string JobDialString() const {
    TC_DialJob* job = Controller()->Line()->GetCurrentDialJob();
    return job ? job->Number.GetDialString(Controller()->Profile()) : "(no job)";
  }

  void HangUpAndForget() {
    if (Note()) desk.Press(Note(), IDOK);
    desk.Press(Handset(), TCDavudView::IDC_HOOKON);
    desk.RunUntilIdle();
    if (Notification()) desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
    desk.RunUntilIdle();
  }
};

TEST_F(OrganiserTest, TheOrganisersNumberIsDialledAsTheHandsetWouldAndTheHookReachesTheBridge) {
  StartBoth();
  HWND bridge = BridgeWindow();
  ASSERT_NE(bridge, 0);
  EXPECT_EQ(GetWindowTask(bridge), KyoTask());

  Dial("0891234");
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{0}));
  EXPECT_EQ(Trace("Received OrbelDial (0891234:)").size(), 1u);
  ASSERT_NE(SelBusy(), 0);
  ASSERT_NE(Controller()->Line()->GetCurrentDialJob(), nullptr);
  EXPECT_EQ(Controller()->Line()->GetCurrentDialJob()->Number.Number, "0891234");
  const std::string organiserDial = JobDialString();
  const std::string organiserDisplay = HandsetText(TCDavudView::IDC_NUMBER);
  EXPECT_NE(organiserDisplay.find("0891234"), std::string::npos);

  // The far end answers: the line is off hook, and so is the bridge.
  desk.Click(GetDlgItem(SelBusy(), CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  ASSERT_NE(Note(), 0);
  desk.ClearObservations();
  Dial("111");
  EXPECT_TRUE(Trace("Received OrbelDial (111").empty());
  // The bridge refused it on its own hook flag: a busy answer from the controller would have beeped.
  EXPECT_EQ(desk.Beeps(), 0);
  ShowRecord("0891234");
  EXPECT_TRUE(organiser::State().notified.empty());

  // Hung up: on hook again, the bridge shows and dials.
  HangUpAndForget();
  ASSERT_EQ(Controller()->Line()->GetCurrentDialJob(), nullptr);
  ShowRecord("0891234");
  EXPECT_EQ(organiser::State().notified, (Lines{"0891234"}));

  // The same number typed into the handset dials the same string and shows the same.
  desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), "0891234");
  desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
  desk.RunUntilIdle();
  ASSERT_NE(SelBusy(), 0);
  EXPECT_EQ(JobDialString(), organiserDial);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_NUMBER), organiserDisplay);
  desk.Click(GetDlgItem(SelBusy(), CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  HangUpAndForget();
}

TEST_F(OrganiserTest, ACallersNumberReachesTheOrganiserWhenTheSwitchIsOn) {
  StartBoth();
  RingFrom("0891234");
  EXPECT_EQ(Controller()->IncomingCall(), 1);
  EXPECT_EQ(organiser::State().notified, (Lines{"0891234"}));
  // While it rings the controller is busy: the organiser's dial is refused.
  Dial("0891234");
  EXPECT_TRUE(Trace("Received OrbelDial").empty());
  Sim(CM_FINISHCALL);
}

TEST_F(OrganiserTest, WithTheSwitchOffNoCallerIsShownButTheOrganiserStillDials) {
  WritePrivateProfileString("Orbel", "ShouldShowRecord", "0", "telva.ini");
  StartBoth();
  RingFrom("0891234");
  EXPECT_EQ(Controller()->IncomingCall(), 1);
  EXPECT_TRUE(organiser::State().notified.empty());
  Sim(CM_FINISHCALL);
  desk.Advance(5000);
  EXPECT_EQ(Controller()->IncomingCall(), 0);
  Dial("0891234");
  EXPECT_EQ(Trace("Received OrbelDial (0891234:)").size(), 1u);
  if (SelBusy()) desk.Click(GetDlgItem(SelBusy(), CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  HangUpAndForget();
}

TEST_F(OrganiserTest, OnceTheProgramHasEndedTheOrganiserIsAskedToStartIt) {
  StartBoth();
  EXPECT_NE(Ini("Orbel", "WCSH"), "00");
  StopKyo();
  EXPECT_EQ(Ini("Orbel", "WCSH"), "00");
  EXPECT_EQ(BridgeWindow(), 0);
  desk.ClearBoxes();
  Dial("0891234");
  EXPECT_EQ(organiser::State().dialAnswers, (std::vector<int>{2}));
  EXPECT_EQ(BoxTexts(), (Lines{"Bitte starten Sie telvarion, um zu wählen."}));
}

}  // namespace
