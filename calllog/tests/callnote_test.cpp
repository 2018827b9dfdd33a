// The call notes: each record goes to the controller once, at the later of the call's end and the note's closing; the note window's edits and settings.
#include "calllog/callnote.h"

#include "main/messages.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs TCMemloManager inside a simulated task and checks when each call's record reaches the
// controller. SetUp starts a task that owns a fake controller and the manager and then loops on
// messages; the tests reach both through InTask, which sends a function to the controller's
// window. A record goes out once the call has ended (SetToTime) and its note is closed, whichever
// comes last. The fake's handlers collect what arrives, and pass UM_CHILDDESTROYED back to the
// manager so that it learns that a note's window has gone.
constexpr UINT kRunInTask = WM_USER + 700;

// The controller's part: the records appended and the numbers offered for the phone book.
class TCFakeKui : public TWindow {
 public:
  TCFakeKui() : TWindow(nullptr, "Controller") {}
  std::vector<TC_LogFileRow> appended;
  std::vector<std::string> offered;
  std::unique_ptr<TCMemloManager> notes;

  DECLARE_RESPONSE_TABLE(TCFakeKui);

 protected:
  // Copies the row, so the tests can still look at it after the message has returned and whatever
  // the sender does with its own.
  LRESULT UmAppendLogRow(WPARAM, LPARAM l) {
    if (l) appended.push_back(*reinterpret_cast<TC_LogFileRow*>(l));
    return 0;
  }
  LRESULT UmAddToPhoneBook(WPARAM, LPARAM l) {
    if (l) offered.push_back(reinterpret_cast<TC_LogFileRow*>(l)->GetEntry(TC_LogFileRow::kPhone));
    return 0;
  }
  // unique_ptr::reset clears the pointer before it deletes the manager, so a message that comes in
  // while the manager is being destroyed finds null here and is dropped.
  LRESULT UmChildDestroyed(WPARAM, LPARAM l) {
    if (notes) notes->MemloReady(l);
    return 0;
  }
  // The parameter points at the caller's std::function. That holds because InTask uses
  // SendMessage, which returns only after this handler has finished.
  LRESULT RunInTask(WPARAM, LPARAM fn) {
    (*reinterpret_cast<const std::function<void()>*>(fn))();
    return 0;
  }
};

DEFINE_RESPONSE_TABLE1(TCFakeKui, TWindow)
  EV_MESSAGE(UM_APPENDLOGROW, UmAppendLogRow),
  EV_MESSAGE(UM_ADDTOPHONEBOOK, UmAddToPhoneBook),
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
  EV_MESSAGE(kRunInTask, RunInTask),
END_RESPONSE_TABLE;

// A call as it looks at its start: end time, duration, charge and recording are left unset for the
// manager to fill. The comment text stays the same whatever name is passed.
TC_LogFileRow Call(const char* from, const char* name = "Anna") {
  TC_LogFileRow row;
  row.SetText(TC_LogFileRow::kName, name);
  row.SetText(TC_LogFileRow::kPhone, "1234");
  row.SetText(TC_LogFileRow::kAreaCode, "89");
  row.SetText(TC_LogFileRow::kCountryCode, "49");
  row.SetText(TC_LogFileRow::kDate, "01.01.27");
  row.SetText(TC_LogFileRow::kFrom, from);
  row.SetText(TC_LogFileRow::kComments, "Incoming Call (Anna)");
  return row;
}

// Today's date with the given time. The tests compare the time of day only, so the date never
// shows in a result.
TTime At(unsigned h, unsigned m, unsigned s) { return TTime(TTime().Date(), h, m, s); }

class CallNoteTest : public ::testing::Test {
 protected:
  // The controller and the manager are created in the task that runs the message loop, so their
  // windows belong to it. RunUntilIdle lets the task get as far as waiting in GetMessage; only
  // then is kui set for the test.
  void SetUp() override {
    telva::StartTask("Kyo", [this] {
      kui = std::make_unique<TCFakeKui>();
      kui->Create();
      kui->notes = std::make_unique<TCMemloManager>(kui.get());
      MSG msg;
      while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // The manager was given a plain pointer to the controller, so it has to go first.
      kui->notes.reset();
      kui.reset();
      return 0;
    });
    desk.RunUntilIdle();
    ASSERT_TRUE(kui && kui->HWindow);
  }
  // PostQuitMessage acts on the queue of the task that calls it, hence InTask. The loop then ends
  // and the task destroys its objects while the desktop still exists. kui is null when SetUp
  // failed.
  void TearDown() override {
    if (!kui) return;
    InTask([&] { PostQuitMessage(0); });
    desk.RunUntilIdle();
  }
  // Runs fn in the controller's task, then lets everything it posted be handled, so a test can
  // check results on its next line.
  void InTask(const std::function<void()>& fn) {
    ::SendMessage(kui->HWindow, kRunInTask, 0, reinterpret_cast<LPARAM>(&fn));
    desk.RunUntilIdle();
  }
  TCMemloManager& Notes() { return *kui->notes; }
  static HWND Note() { return FindWindow("TCMemloView", nullptr); }
  std::string Appended(int n, int entry) const { return kui->appended.at(n).GetEntry(entry); }

  // Declared before kui and therefore destroyed after it.
  telva::TestDesktop desk;
  std::unique_ptr<TCFakeKui> kui;
};

TEST_F(CallNoteTest, ANoteClosedDuringTheCallIsSentOnceAtTheHangUp) {
  InTask([&] { EXPECT_EQ(Notes().NewMemlo(Call("10:00:00")), 0); });
  ASSERT_NE(Note(), 0);
  EXPECT_TRUE(IsWindowVisible(Note()));
  // OK during the call closes the window but sends nothing yet, because the end time is still
  // unknown.
  desk.Press(Note(), IDOK);
  desk.RunUntilIdle();
  EXPECT_EQ(Note(), 0);
  EXPECT_TRUE(kui->appended.empty());
  // 10:00:00 to 10:01:05 is 65 seconds, which gives the duration 00:01:05 below.
  InTask([&] { Notes().SetToTime(At(10, 1, 5)); });
  ASSERT_EQ(kui->appended.size(), 1u);
  EXPECT_EQ(Appended(0, TC_LogFileRow::kFrom), "10:00:00");
  EXPECT_EQ(Appended(0, TC_LogFileRow::kTo), "10:01:05");
  EXPECT_EQ(Appended(0, TC_LogFileRow::kDuration), "00:01:05");
  EXPECT_EQ(Notes().Pending(), 0u);
  // With the record gone there is no current call, so another hang-up must not send it a second
  // time.
  InTask([&] { Notes().SetToTime(At(10, 2, 0)); });
  EXPECT_EQ(kui->appended.size(), 1u);
}

TEST_F(CallNoteTest, ANoteClosedAfterTheHangUpIsSentWhenItsWindowGoesWithTheHangUpTime) {
  InTask([&] { Notes().NewMemlo(Call("10:00:00")); });
  // The hang-up fixes the end time and clears Current(), but the record stays pending while its
  // window is open.
  InTask([&] { Notes().SetToTime(At(10, 0, 30)); });
  EXPECT_TRUE(kui->appended.empty());
  EXPECT_EQ(Notes().Current(), nullptr);
  // The next call may open its own note meanwhile.
  InTask([&] { EXPECT_EQ(Notes().NewMemlo(Call("10:00:40", "Bert")), 0); });
  EXPECT_EQ(Notes().Pending(), 2u);
  HWND first = 0;
  // The callback goes on through every top-level window and overwrites the handle at each match,
  // so the lowest note in the window order is left: Anna's, opened before Bert's.
  EnumWindows(
      [](HWND h, LPARAM l) {
        char cls[32] = "";
        GetClassName(h, cls, sizeof cls);
        if (std::string(cls) == "TCMemloView") *reinterpret_cast<HWND*>(l) = h;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&first));
  ASSERT_NE(first, 0);
  // Closed from its system menu: the record stays as it was.
  PostMessage(first, WM_CLOSE, 0, 0);
  desk.RunUntilIdle();
  ASSERT_EQ(kui->appended.size(), 1u);
  EXPECT_EQ(Appended(0, TC_LogFileRow::kTo), "10:00:30");
  EXPECT_EQ(Appended(0, TC_LogFileRow::kDuration), "00:00:30");
}

TEST_F(CallNoteTest, ASecondNoteDuringACallIsRefusedAndChangesNothing) {
  InTask([&] { EXPECT_EQ(Notes().NewMemlo(Call("10:00:00")), 0); });
  // Unlike the test above, Anna's call has not ended here, so the manager answers 1 and keeps her
  // record as the current one.
  InTask([&] { EXPECT_EQ(Notes().NewMemlo(Call("10:00:05", "Bert")), 1); });
  EXPECT_EQ(Notes().Pending(), 1u);
  EXPECT_EQ(std::string(Notes().Current()->record->GetEntry(TC_LogFileRow::kName)), "Anna");
}

TEST_F(CallNoteTest, ChargeInformationOnlyFromServiceZeroAndAtMostElevenCharacters) {
  InTask([&] { Notes().NewMemlo(Call("10:00:00")); });
  InTask([&] { Notes().SetAddiInfo(1, "99 units"); });
  EXPECT_EQ(std::string(Notes().Current()->record->GetEntry(TC_LogFileRow::kCharge)), "");
  // Twenty characters are cut to the first eleven; the text for service 1 before it left the entry
  // empty.
  InTask([&] { Notes().SetAddiInfo(0, "12345678901234567890"); });
  EXPECT_EQ(std::string(Notes().Current()->record->GetEntry(TC_LogFileRow::kCharge)), "12345678901");
  // Cut to twelve characters, the length of a name of eight, a dot and an extension of three.
  InTask([&] { Notes().SetWavefileName("AAAAAAA!.WAV-and-more"); });
  EXPECT_EQ(std::string(Notes().Current()->record->GetEntry(TC_LogFileRow::kMsgFile)), "AAAAAAA!.WAV");
}

TEST_F(CallNoteTest, DurationsAcrossTheHourAndAcrossMidnight) {
  struct Case {
    const char* from;
    const char* to;
    const char* duration;
  };
  const Case cases[] = {
      {"10:00:00", "10:01:05", "00:01:05"},
      {"09:59:59", "11:00:00", "01:00:01"},
      {"10:00:00", "10:00:00", "00:00:00"},
      // Across midnight the day the call ran into counts.
      {"23:59:30", "00:00:15", "00:00:45"},
  };
  for (const Case& c : cases) {
    // The result is a TTime whose hour, minute and second hold the length of the call. For
    // 23:59:30 to 00:00:15 that is 30 seconds before midnight and 15 after it, 45 in all.
    TTime d = TCMemloManager::GetDifference(c.from, c.to);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", d.Hour(), d.Minute(), d.Second());
    EXPECT_STREQ(text, c.duration) << c.from << " " << c.to;
  }
}

TEST_F(CallNoteTest, TheManagerGoingWithTwoOpenNotesSendsBoth) {
  InTask([&] { Notes().NewMemlo(Call("10:00:00")); });
  // Anna's call has ended and waits for its note to close; Bert's, opened next, is still running.
  // The manager must send both kinds when it goes, in the order they were opened.
  InTask([&] { Notes().SetToTime(At(10, 0, 10)); });
  InTask([&] { Notes().NewMemlo(Call("10:00:20", "Bert")); });
  InTask([&] { kui->notes.reset(); });
  ASSERT_EQ(kui->appended.size(), 2u);
  EXPECT_EQ(Appended(0, TC_LogFileRow::kName), "Anna");
  EXPECT_EQ(Appended(1, TC_LogFileRow::kName), "Bert");
  EXPECT_EQ(Note(), 0);
}

TEST_F(CallNoteTest, OkWritesTheEditsAndOffersTheNumberWhenTheBoxIsTicked) {
  // Set before the note is opened, so that its box starts ticked without a click.
  WritePrivateProfileString("Memlo", "WriteToPBook", "1", "telva.ini");
  InTask([&] { Notes().NewMemlo(Call("10:00:00")); });
  ASSERT_NE(Note(), 0);
  // Letters are no part of a number.
  desk.TypeInto(GetDlgItem(Note(), TCMemloView::IDC_NUMBER), "5x6");
  desk.RunUntilIdle();
  desk.Press(Note(), IDOK);
  desk.RunUntilIdle();
  // The number is offered at OK, while the call is still running; the record itself waits for
  // SetToTime below.
  ASSERT_EQ(kui->offered.size(), 1u);
  EXPECT_EQ(kui->offered[0].find('x'), std::string::npos);
  InTask([&] { Notes().SetToTime(At(10, 0, 9)); });
  ASSERT_EQ(kui->appended.size(), 1u);
  // The default 7 would show if the entry were missing, so a 1 really comes from the file.
  EXPECT_EQ(GetPrivateProfileInt("Memlo", "WriteToPBook", 7, "telva.ini"), 1u);
}

TEST_F(CallNoteTest, TheOnTopSettingIsKeptForTheNextNote) {
  InTask([&] { Notes().NewMemlo(Call("10:00:00")); });
  ASSERT_NE(Note(), 0);
  EXPECT_EQ(IsDlgButtonChecked(Note(), TCMemloView::IDC_ONTOP), BST_CHECKED);
  EXPECT_TRUE(GetWindowLong(Note(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  desk.Click(GetDlgItem(Note(), TCMemloView::IDC_ONTOP));
  desk.RunUntilIdle();
  // The click takes effect on the open window at once, before OK.
  EXPECT_FALSE(GetWindowLong(Note(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  desk.Press(Note(), IDOK);
  desk.RunUntilIdle();
  EXPECT_EQ(GetPrivateProfileInt("Memlo", "TopMost", 7, "telva.ini"), 0u);
  // The first call has to end here, or the manager would refuse the second note.
  InTask([&] { Notes().SetToTime(At(10, 0, 9)); });
  InTask([&] { Notes().NewMemlo(Call("10:01:00")); });
  ASSERT_NE(Note(), 0);
  EXPECT_EQ(IsDlgButtonChecked(Note(), TCMemloView::IDC_ONTOP), BST_UNCHECKED);
}

}  // namespace
