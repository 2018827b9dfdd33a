// The date and time spin fields of the dial-job edit dialog: presses and holds across the ends of days, months and years and 29 February, the repeat timing, the user's date format.
#include "queue/tests/queuetest.h"

#include "platform/kernel/profile.h"
#include "queue/editdialjob.h"
#include "queue/spinedit.h"

using namespace queue_test;
using telva::TestDesktop;

namespace {

using DE = TC_DateEdit;
using TE = TC_TimeEdit;

// Runs the edit dialog on one dial job inside the controller's task, while the test works its
// controls from outside. Open returns with the dialog still waiting for the user, so dialog and
// job stay valid through the test, and result holds the answer only after a button has closed the
// dialog.
class SpinEditTest : public QueueTest {
 public:
  // The order matters: the dialog still works on job, so it is cancelled before the job is
  // deleted, and both go before the base class takes the desktop down. A test that closed the
  // dialog itself skips the first step through IsWindow.
  void TearDown() override {
    if (dialog && IsWindow(dialog)) desk.Press(dialog, IDCANCEL);
    if (job) InKui([&] { delete job; });
    QueueTest::TearDown();
  }
  // The edit dialog on a job due at that moment, as Edit opens it.
  void Open(const TTime& due) {
    job = NewJob("Anna", "30", "111");
    InKui([&] { job->SetNextTime(due); });
    // Posted and not sent, because Execute returns only when the dialog closes. The function
    // object comes from the heap since it must outlive this call, and it captures only this, so
    // what it uses later has to be a member.
    PostMessage(kuiWindow, TCKuiStandIn::RunMessage(), 0,
                reinterpret_cast<LPARAM>(new std::function<void()>([this] {
                  TC_EditDialJobDialog edit(job, kui, 0);
                  edit.SetCaption("Edit Dial-Job");
                  result = edit.Execute();
                })));
    desk.RunUntilIdle();
    dialog = FindWindow("TC_EditDialJobDialog", nullptr);
    ASSERT_NE(dialog, 0);
  }
  HWND Item(int id) { return desk.Control(dialog, id); }
  std::string Text(int id) { return TestDesktop::Text(Item(id)); }
  // What the fields show: "dd.mm.yyyy hh:mm" with the day first.
  std::string Shown() {
    // Hides the base class's Shown, which reads the notification dialog. The separators are read
    // from the dialog too, so the expected strings hold only for a day-first format with dots and
    // a colon.
    return Text(DE::IDC_FIRST) + Text(DE::IDC_SEPARATOR1) + Text(DE::IDC_SECOND) + Text(DE::IDC_SEPARATOR2) +
           Text(DE::IDC_YEAR) + " " + Text(TE::IDC_HOUR) + Text(TE::IDC_SEPARATOR) + Text(TE::IDC_MINUTE);
  }
  void Retype(int id, const std::string& text) {
    HWND edit = Item(id);
    desk.TypeInto(edit, "");
    // Selects from 0 to 0xFFFF, with both ends packed in the last parameter, so that the Backspace
    // empties the field whatever its length. With an empty text the field then stays empty.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    desk.PressKey(edit, telva::key::Backspace, "\b");
    if (!text.empty()) desk.Type(edit, text);
  }
  // Holds the arrow button down for ms, then lets it go.
  void Hold(int button, std::uint64_t ms) {
    HWND b = Item(button);
    RECT r;
    GetClientRect(b, &r);
    desk.MouseDown(b, r.right / 2, r.bottom / 2);
    // With ms 0 no time passes between press and release, which makes a plain click of one step.
    if (ms) desk.Advance(ms);
    desk.MouseUp(b, r.right / 2, r.bottom / 2);
  }

  TC_DialJob* job = nullptr;
  HWND dialog = 0;
  int result = 0;
};

// Each case fills all five fields, clicks one to make it the target of the arrows, and presses one
// arrow once. For example 28.02.2024 stepped up gives the 29th without a beep, while a step up
// from the 29th would give a day February lacks, so the field stays and one beep sounds.
TEST_F(SpinEditTest, AClickStepsTheFieldLastClickedAndStopsAtTheEndsOfDaysMonthsAndYears) {
  struct Case {
    const char* typed;  // "dd.mm.yyyy hh:mm"
    int field;
    int button;
    const char* shown;
    int beeps;
  } const cases[] = {
      {"31.12.2026 10:00", DE::IDC_FIRST, DE::IDC_UP, "01.12.2026 10:00", 0},    // the day wraps, alone
      {"01.12.2026 10:00", DE::IDC_FIRST, DE::IDC_DOWN, "31.12.2026 10:00", 0},
      {"15.12.2026 10:00", DE::IDC_SECOND, DE::IDC_UP, "15.01.2026 10:00", 0},   // the month wraps, alone
      {"15.01.2026 10:00", DE::IDC_SECOND, DE::IDC_DOWN, "15.12.2026 10:00", 0},
      {"15.06.9999 10:00", DE::IDC_YEAR, DE::IDC_UP, "15.06.9999 10:00", 0},     // the year stays at 9999
      {"15.06.0001 10:00", DE::IDC_YEAR, DE::IDC_DOWN, "15.06.0001 10:00", 0},   // and at 1
      {"31.12.2026 10:00", DE::IDC_YEAR, DE::IDC_UP, "31.12.2027 10:00", 0},
      {"28.02.1997 10:00", DE::IDC_FIRST, DE::IDC_UP, "28.02.1997 10:00", 1},    // no 29 February in 1997
      {"28.02.2024 10:00", DE::IDC_FIRST, DE::IDC_UP, "29.02.2024 10:00", 0},
      {"29.02.2024 10:00", DE::IDC_FIRST, DE::IDC_UP, "29.02.2024 10:00", 1},
      {"29.02.2024 10:00", DE::IDC_YEAR, DE::IDC_UP, "29.02.2024 10:00", 1},     // 2025 has none
      {"29.02.2024 10:00", DE::IDC_YEAR, DE::IDC_DOWN, "29.02.2023 10:00", 0},   // down is not checked
      {"01.02.2024 10:00", DE::IDC_FIRST, DE::IDC_DOWN, "31.02.2024 10:00", 0},  // OK refuses it later
      {"31.01.2024 10:00", DE::IDC_SECOND, DE::IDC_UP, "31.01.2024 10:00", 1},
      {"31.12.2026 23:59", TE::IDC_HOUR, TE::IDC_UP, "31.12.2026 23:59", 0},     // hours and minutes stay
      {"31.12.2026 23:59", TE::IDC_MINUTE, TE::IDC_UP, "31.12.2026 23:59", 0},
      {"01.01.2027 00:00", TE::IDC_HOUR, TE::IDC_DOWN, "01.01.2027 00:00", 0},
      {"01.01.2027 00:00", TE::IDC_MINUTE, TE::IDC_DOWN, "01.01.2027 00:00", 0},
      {"01.01.2027 09:59", TE::IDC_HOUR, TE::IDC_UP, "01.01.2027 10:59", 0},
  };
  // This date only gets the dialog open; each case types over all the fields.
  Open(TTime(TDate(1, 1, 2027), 12, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " -> " + c.shown);
    const std::string t = c.typed;
    Retype(DE::IDC_FIRST, t.substr(0, 2));
    Retype(DE::IDC_SECOND, t.substr(3, 2));
    Retype(DE::IDC_YEAR, t.substr(6, 4));
    Retype(TE::IDC_HOUR, t.substr(11, 2));
    Retype(TE::IDC_MINUTE, t.substr(14, 2));
    desk.Click(Item(c.field));
    // Beeps must count for this step alone: the 1997 case beeps once, and the 2024 case after it
    // expects none.
    desk.ClearObservations();
    Hold(c.button, 0);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(desk.Beeps(), c.beeps);
  }
  // After a step the stepped field has the focus, all of it selected.
  EXPECT_EQ(GetFocus(), Item(TE::IDC_HOUR));
}

TEST_F(SpinEditTest, AHeldButtonStepsAtOnceThenAfter300MsThenFasterAndFasterDownTo15Ms) {
  // Steps come at 0, 300, 450, 550, 625, 685 ... ms: the gap before the n-th
  // repeat is 300 / n ms, and 15 ms from the 20th on.
  struct {
    std::uint64_t ms;
    // The press itself is the first step. Gaps are whole milliseconds: 300 / 7 counts as 42, and
    // the first 16 gaps add up to 1011 ms, hence 17 steps there. From 1089 to 1389 ms another 20
    // gaps of 15 ms fit, which takes 22 steps to 42.
    int steps;
  } const holds[] = {{0, 1},   {299, 1},  {300, 2},   {449, 2},   {450, 3},   {550, 4},   {625, 5},
                     {685, 6}, {735, 7},  {1011, 17}, {1059, 20}, {1074, 21}, {1089, 22}, {1389, 42}};
  Open(TTime(TDate(1, 1, 2000), 12, 0, 0));
  for (auto h : holds) {
    SCOPED_TRACE(h.ms);
    // Every hold starts again from 2000, so the year shows the step count directly. The year suits
    // this because 42 steps do not wrap it as they would a day, and 1 January exists in every
    // year, so no step is refused.
    Retype(DE::IDC_YEAR, "2000");
    desk.Click(Item(DE::IDC_YEAR));
    Hold(DE::IDC_UP, h.ms);
    EXPECT_EQ(Text(DE::IDC_YEAR), std::to_string(2000 + h.steps));
  }
  // A released button steps no more.
  desk.Advance(1000);
  EXPECT_EQ(Text(DE::IDC_YEAR), "2042");
}

// The focus is put on the arrow itself, where Space would normally press a button; the fields must
// still show the time the dialog was opened with.
TEST_F(SpinEditTest, TheSpaceBarOnAnArrowButtonChangesNothing) {
  Open(TTime(TDate(10, 5, 2027), 8, 30, 0));
  desk.Click(Item(DE::IDC_FIRST));
  SetFocus(Item(DE::IDC_UP));
  desk.PressKey(Item(DE::IDC_UP), telva::key::Space, " ");
  SetFocus(Item(TE::IDC_DOWN));
  desk.PressKey(Item(TE::IDC_DOWN), telva::key::Space, " ");
  EXPECT_EQ(Shown(), "10.05.2027 08:30");
}

TEST_F(SpinEditTest, AnEmptiedFieldCountsAsZeroAndShowsTheBareNumber) {
  Open(TTime(TDate(10, 5, 2027), 8, 30, 0));
  Retype(TE::IDC_HOUR, "");
  desk.Click(Item(TE::IDC_HOUR));
  Hold(TE::IDC_DOWN, 0);
  // Zero is already the lowest hour, so the step down leaves 0, shown with one digit. The day
  // below goes from 0 to 1 and shows "1", whereas a wrap from 31 shows "01".
  EXPECT_EQ(Text(TE::IDC_HOUR), "0");
  Retype(DE::IDC_FIRST, "");
  desk.Click(Item(DE::IDC_FIRST));
  Hold(DE::IDC_UP, 0);
  EXPECT_EQ(Text(DE::IDC_FIRST), "1");
}

TEST_F(SpinEditTest, OkTakesTheSteppedDateAndTimeWithSecondsZero) {
  // The job starts with 41 seconds so that the zero seconds at the end show that OK builds the
  // time from the fields.
  Open(TTime(TDate(28, 2, 2028), 23, 58, 41));
  desk.Click(Item(DE::IDC_FIRST));
  Hold(DE::IDC_UP, 0);  // 29 February 2028
  desk.Click(Item(TE::IDC_MINUTE));
  Hold(TE::IDC_UP, 0);
  desk.Press(dialog, IDOK);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(job->GetNextTime(), TTime(TDate(29, 2, 2028), 23, 59, 0));
}

TEST_F(SpinEditTest, OkRefusesADaySteppedPastTheEndOfItsMonth) {
  Open(TTime(TDate(1, 2, 2027), 9, 0, 0));
  const TTime before = job->GetNextTime();
  desk.Click(Item(DE::IDC_FIRST));
  // A step down from 1 wraps to 31 whatever the month, so the field can hold a date that does not
  // exist until OK checks it.
  Hold(DE::IDC_DOWN, 0);  // 31 February
  desk.ClearBoxes();
  desk.Press(dialog, IDOK);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "The date is not valid.");
  // The refusal leaves the dialog open and the job untouched; TearDown cancels the dialog.
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(job->GetNextTime(), before);
}

TEST_F(SpinEditTest, WithTheMonthFirstInTheShortDateTheFirstFieldIsTheMonth) {
  // The formats are written before Open, so that the dialog finds them when it sets up its fields.
  WriteProfileString("intl", "sShortDate", "MM/dd/yy");
  WriteProfileString("intl", "sDate", "/");
  WriteProfileString("intl", "sTime", ".");
  Open(TTime(TDate(24, 12, 2026), 18, 5, 0));
  // 24 cannot be a month, so day and month in the wrong fields would show here. The check after OK
  // proves that the fields are also read back in this order.
  EXPECT_EQ(Text(DE::IDC_FIRST), "12");
  EXPECT_EQ(Text(DE::IDC_SECOND), "24");
  EXPECT_EQ(Text(DE::IDC_SEPARATOR1), "/");
  EXPECT_EQ(Text(TE::IDC_SEPARATOR), ".");
  desk.Click(Item(DE::IDC_SECOND));
  Hold(DE::IDC_UP, 0);
  EXPECT_EQ(Text(DE::IDC_SECOND), "25");
  desk.Press(dialog, IDOK);
  EXPECT_EQ(job->GetNextDate(), TDate(25, 12, 2026));
}

}  // namespace
