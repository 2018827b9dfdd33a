// Calls end to end through the handset, the controller, the dial job, the line layer and the simulation window, on the virtual clock.
#include "main/tests/kyotest.h"
#include "main/tests/simdevice.h"

#include "calllog/callnote.h"
#include "calllog/dblogfile.h"
#include "handset/davudview.h"
#include "queue/dialjob.h"
#include "queue/dialnotifydlg.h"
#include "platform/tests/wavebytes.h"
#include "tones/tests/signal.h"

#include <algorithm>

namespace {

// The simulation window's commands and its dial-result dialog's buttons.
constexpr int CM_HANDSETHOOKON = 106, CM_HANDSETHOOKOFF = 107, CM_HOOKON = 110, CM_BUSY = 113, CM_RINGBACK = 115,
              CM_ICCRINGSTOPPED = 116, CM_ICCRING = 117, CM_CALLERID = 119, CM_SPEAKERDETECTED = 120,
              IDC_CALLERNUMBER = 501, CM_FINISHCALL = 502, CM_SIMULATECALL = 503, CM_SELBUSYANSWERED = 801,
              CM_SELBUSYBUSY = 802, CM_SELBUSYNOTANSWERED = 804;

using kyotest::KyoTest;
using kyotest::Lines;

class CallTest : public KyoTest {
 protected:
  void SetUp() override {
    KyoTest::SetUp();
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
  }

  static HWND Simulation() { return kyotest::SimulationWindow(); }
  void Sim(int id) {
    desk.RunInTask([&] { kyotest::SimulationCommand(id); });
    desk.RunUntilIdle();
  }

  // The dial-result dialog of the simulation while it waits for the person.
  static HWND SelBusy() { return kyotest::SimulationDialResult(); }
  static HWND Notification() { return FindWindow("TC_DialNotifyDlg", nullptr); }
  static HWND Note() { return FindWindow("TCMemloView", nullptr); }

  std::string HandsetText(int id) const { return desk.Text(GetDlgItem(Handset(), id)); }

  void TypeNumberAndLift(const std::string& number) {
    desk.TypeInto(GetDlgItem(Handset(), TCDavudView::IDC_NUMBER), number);
    desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
    desk.RunUntilIdle();
  }

  std::vector<TC_LogFileRow> Log() {
    std::vector<TC_LogFileRow> rows;
    TCDbLogFile db;
    db.DbOpen("", "logfile2.log");
    TC_LogFileRow row;
    for (int more = db.DbGetFirst(row); more == 1; more = db.DbGetNext(row)) rows.push_back(row);
    db.DbClose();
    return rows;
  }

  static std::string Entry(const TC_LogFileRow& row, int n) { return row.GetEntry(n); }
};

// Lifts the handset on screen with a typed number: the job dials and the
// simulation asks the person how the far end answers.
TEST_F(CallTest, AnOutgoingCallIsPostponedOnBusyRedialledAnsweredNotedAndLogged) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  ASSERT_NE(Simulation(), 0);
  TypeNumberAndLift("0891234");
  HWND selbusy = SelBusy();
  ASSERT_NE(selbusy, 0);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Dialing finished");
  EXPECT_NE(HandsetText(TCDavudView::IDC_NUMBER).find("0891234"), std::string::npos);
  ASSERT_NE(Controller()->Line()->GetCurrentDialJob(), nullptr);

  // Busy: the job asks what to do; reminded later, it asks again 600 s on.
  desk.Click(GetDlgItem(selbusy, CM_SELBUSYBUSY));
  desk.RunUntilIdle();
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "Busy detected!");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_REMINDLATER);
  desk.RunUntilIdle();
  EXPECT_EQ(Notification(), 0);
  desk.Advance(599000);
  EXPECT_EQ(Notification(), 0);
  desk.Advance(2000);
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "Do you want to Dial ?");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_DIALNOW);
  desk.RunUntilIdle();

  // Ring-back, then the far end answers: a call note opens on the number.
  selbusy = SelBusy();
  ASSERT_NE(selbusy, 0);
  desk.Click(GetDlgItem(selbusy, CM_SELBUSYNOTANSWERED));
  desk.RunUntilIdle();
  desk.Advance(300);
  EXPECT_FALSE(Trace("put LineStatus LS_RINGING").empty());
  Sim(CM_SPEAKERDETECTED);
  ASSERT_NE(Note(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Note(), TCMemloView::IDC_NUMBER)), "0891234");
  EXPECT_EQ(Controller()->Connected(), 1);
  desk.TypeInto(GetDlgItem(Note(), TCMemloView::IDC_REMARK), "asked for the offer");

  // 65 s later the person hangs up: the job asks, the person forgets it.
  desk.Advance(65000);
  desk.Press(Handset(), TCDavudView::IDC_HOOKON);
  desk.RunUntilIdle();
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "You hung up!");
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
  EXPECT_EQ(Controller()->Connected(), 0);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Hook On");
  // The call has ended, the note is still open: nothing is logged yet.
  EXPECT_TRUE(Log().empty());
  desk.Press(Note(), IDOK);
  desk.RunUntilIdle();
  EXPECT_EQ(Note(), 0);
  std::vector<TC_LogFileRow> log = Log();
  ASSERT_EQ(log.size(), 1u);
  const TC_LogFileRow& row = log[0];
  EXPECT_EQ(Entry(row, TC_LogFileRow::kId), "1");
  EXPECT_EQ(Entry(row, TC_LogFileRow::kPhone), "0891234");
  EXPECT_EQ(Entry(row, TC_LogFileRow::kComments), "asked for the offer");
  // The virtual clock starts on 1 January 2027 at midnight.
  EXPECT_EQ(Entry(row, TC_LogFileRow::kDate), "01.01.27");
  EXPECT_EQ(Entry(row, TC_LogFileRow::kFrom), "00:10:01");
  EXPECT_EQ(Entry(row, TC_LogFileRow::kTo), "00:11:06");
  EXPECT_EQ(Entry(row, TC_LogFileRow::kDuration), "00:01:05");
  EXPECT_EQ(Entry(row, TC_LogFileRow::kMsgFile), "");
  EXPECT_EQ(Controller()->LastNumber().Number, "0891234");
}

TEST_F(CallTest, ACallThatIsNeverAnsweredLeavesNoRecordAfterTheRingsRunOut) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  TypeNumberAndLift("0891234");
  HWND selbusy = SelBusy();
  ASSERT_NE(selbusy, 0);
  desk.Click(GetDlgItem(selbusy, CM_SELBUSYNOTANSWERED));
  desk.RunUntilIdle();
  for (int i = 0; i < 100 && !Notification(); ++i) desk.Advance(100);
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Notification(), TC_DialNotifyDlg::IDC_MESSAGE)), "Too many rings detected !");
  EXPECT_EQ(Trace("put LineStatus LS_TOOMANYRINGS").size(), 1u);
  desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
  // Only an answered outgoing call opens a note and so a record.
  EXPECT_EQ(Note(), 0);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Controller()->Line()->GetCurrentDialJob(), nullptr);
}

TEST_F(CallTest, ARecordedCallNamesItsWaveFileInTheLogAndTheFilePlaysBack) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  TypeNumberAndLift("0891234");
  HWND selbusy = SelBusy();
  ASSERT_NE(selbusy, 0);
  desk.Click(GetDlgItem(selbusy, CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  ASSERT_NE(Note(), 0);
  desk.Press(Handset(), TCDavudView::IDC_RECORD);
  desk.RunUntilIdle();
  EXPECT_EQ(Controller()->Recording(), 1);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(Handset(), TCDavudView::IDC_RECORDLAMP)));
  desk.Advance(3000);
  desk.Press(Note(), IDOK);
  desk.Press(Handset(), TCDavudView::IDC_HOOKON);
  desk.RunUntilIdle();
  if (Notification()) desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
  desk.Advance(3000);
  EXPECT_EQ(Controller()->Recording(), 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(Handset(), TCDavudView::IDC_RECORDLAMP)));
  std::vector<TC_LogFileRow> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kMsgFile), "AAAAAAA!.WAV");
  std::string wave = desk.ReadFile(desk.SuiteDir() + "/AAAAAAA!.WAV");
  ASSERT_GT(wave.size(), 44u);
  EXPECT_EQ(wave.substr(0, 4), "RIFF");

  // The call log's replay request plays it; stop ends the playback.
  struct {
    char file[20];
    void* callback;
  } request{"AAAAAAA!.WAV", nullptr};
  LRESULT played = -1, stopped = -1;
  desk.RunInTask([&] { played = SendMessage(Controller()->HWindow, UM_HANDYCOMMAND, HC_PLAYWAVE, reinterpret_cast<LPARAM>(&request)); });
  EXPECT_EQ(played, 0);
  desk.RunInTask([&] { stopped = SendMessage(Controller()->HWindow, UM_HANDYCOMMAND, HC_STOPWAVE, 0); });
  EXPECT_EQ(stopped, 0);
  desk.Advance(3000);
  // A file that is not there: the reader's answer, nothing plays.
  struct {
    char file[20];
    void* callback;
  } missing{"NOTTHERE.WAV", nullptr};
  desk.RunInTask([&] { played = SendMessage(Controller()->HWindow, UM_HANDYCOMMAND, HC_PLAYWAVE, reinterpret_cast<LPARAM>(&missing)); });
  EXPECT_EQ(played, 255);
}

// The far end types keys during a recorded call: the line's sound comes from
// the file driver, and the controller hears each key once, in order.
TEST_F(CallTest, KeysTypedByTheFarEndDuringARecordedCallReachTheControllerOncePerKey) {
  std::vector<double> v = testsignal::DialledKeys("2580#*", testsignal::Dialling{-14}, 3, 200);
  v.resize(v.size() + 4 * 8000, 0.0);
  std::vector<char> samples = testsignal::To8Bit(v);
  desk.WriteFile(SuiteFile("far-end.wav"), wavebytes::Wave(wavebytes::Pcm(8, 8000, 1), std::string(samples.begin(), samples.end())));
  WritePrivateProfileString("drivers", "wave", "file", "system.ini");
  WritePrivateProfileString("wave.file", "Input", SuiteFile("far-end.wav").c_str(), "system.ini");
  // A first start: the shipped hardware ini (8000 samples per second) and detector settings.
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_TRUE(desk.FileExists(desk.WindowsDir() + "/filter.ini"));
  EXPECT_EQ(Ini("CalcDTMF", "MinBlocks", "filter.ini"), "3");
  TypeNumberAndLift("0891234");
  HWND selbusy = SelBusy();
  ASSERT_NE(selbusy, 0);
  desk.Click(GetDlgItem(selbusy, CM_SELBUSYANSWERED));
  desk.RunUntilIdle();
  desk.Press(Handset(), TCDavudView::IDC_RECORD);
  desk.RunUntilIdle();
  EXPECT_EQ(Controller()->Recording(), 1);
  desk.Advance(6000);
  EXPECT_EQ(Trace("TouchTone detected"),
            (Lines{"TouchTone detected 2", "TouchTone detected 5", "TouchTone detected 8", "TouchTone detected 0",
                   "TouchTone detected #", "TouchTone detected *"}));
  if (Note()) desk.Press(Note(), IDOK);
  desk.Press(Handset(), TCDavudView::IDC_HOOKON);
  desk.RunUntilIdle();
  if (Notification()) desk.Press(Notification(), TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
}

}  // namespace
