// The calling-queue window on the test desktop: the list of dial2.job and how it follows changes, add, edit, delete, Pause All, a dropped number, and the edit dialog's checks.
#include "queue/tests/queuetest.h"

#include "queue/editdialjob.h"
#include "queue/spinedit.h"
#include "ui/haulix.h"

#include <algorithm>
#include <cstdio>

using namespace queue_test;
using telva::TestDesktop;

namespace {

using Q = TC_CallingQDialog;
using E = TC_EditDialJobDialog;

// Looks for a top-level window by class name. It gives 0 when none is open, which is how the tests
// check that the dialog was closed.
HWND EditDialog() { return FindWindow("TC_EditDialJobDialog", nullptr); }

// What a dial2.job holds: number, name, remark and due time of each record.
struct TStoredJob {
  // The state as the loaded job reports it; a job filed in the waiting queue is expected to read
  // back as 1.
  INT16 state;
  std::string number;
  std::string name;
  std::string remark;
  std::uint32_t due;
  // Compares member by member, the state included, so whole vectors of records can go into one
  // EXPECT_EQ.
  bool operator==(const TStoredJob&) const = default;
};

// Fixture for a queue window driven through the simulated desktop. Tests call Open themselves,
// because some of them file jobs first or work without the window. Code that touches jobs, the
// list or the job file goes through InKui with lambdas that capture by reference, and the helpers
// use the results as soon as InKui returns.
class CallingQueueTest : public QueueTest {
 public:
  void SetUp() override {
    QueueTest::SetUp();
    kui->opensQueueWindow = true;
  }

  // The message is posted, so the window exists only after the desktop has run until idle. A
  // failed ASSERT leaves this function but not the calling test, and window then stays 0.
  void Open() {
    PostMessage(kuiWindow, UM_HANDYCOMMAND, HC_QUEUE, 0);
    desk.RunUntilIdle();
    ASSERT_NE(kui->queue, nullptr);
    window = kui->queue->HWindow;
  }
  // The rows of the list, top to bottom.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    InKui([&] {
      TCQueListBox* list = kui->queue->List();
      for (int i = 0; i < list->GetCount(); ++i) {
        // The length does not count the terminating zero, so the buffer gets one byte more for
        // GetString to write it.
        std::vector<char> text(static_cast<std::size_t>(list->GetStringLen(i)) + 1);
        list->GetString(text.data(), i);
        rows.emplace_back(text.data());
      }
    });
    return rows;
  }
  // The row text as the job itself formats it. Comparing Rows() with it checks that the list is up
  // to date, whatever the format is.
  std::string Line(TC_DialJob* job) {
    std::string line;
    InKui([&] { line = job->AsString(); });
    return line;
  }
  // A job filed at now + seconds.
  TC_DialJob* Queued(const std::string& name, const std::string& number, long seconds, const std::string& remark = "") {
    // The area code is fixed at 30. The due time is set before AddToOwner, so the job is filed
    // under its final time and not under the one it was made with.
    TC_DialJob* job = NewJob(name, "30", number, remark);
    InKui([&] {
      job->SetNextTime(TTime() + seconds);
      job->AddToOwner();
    });
    return job;
  }
  // Rows count from 0 at the top. Edit and Delete in the queue window work on the row selected
  // here.
  void SelectRow(int row) { desk.SelectItem(desk.Control(window, Q::IDC_LIST), row); }
  // Types into an edit as a person does: what it held is taken away first.
  void Retype(HWND edit, const std::string& text) {
    desk.TypeInto(edit, "");
    // Both ends of the selection are packed into lParam, 0 in the low word and 0xFFFF in the high
    // word, so a text of any shorter length is selected whole.
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));  // all of it, as a person selects it
    // Backspace removes the selection. With an empty text nothing is typed afterwards, which is
    // how the tests leave a field blank.
    desk.PressKey(edit, telva::key::Backspace, "\b");
    if (!text.empty()) desk.Type(edit, text);
  }
  void RetypeItem(HWND dialog, int id, const std::string& text) { Retype(desk.Control(dialog, id), text); }
  // Reads the job file back through TC_DialJob::Load. A file that is not there gives an empty
  // vector, since the return inside the lambda leaves only the lambda.
  std::vector<TStoredJob> StoredJobs() {
    std::vector<TStoredJob> stored;
    InKui([&] {
      std::FILE* file = std::fopen("dial2.job", "rb");
      if (!file) return;
      for (;;) {
        // A fresh job without an owner for each record, so nothing read for one record can carry
        // over into the next.
        TC_DialJob job(nullptr);
        // Any result but LoadOk ends the loop. The end of the file and a record that cannot be
        // read look the same here, so tests compare the number of records or the whole vector.
        if (job.Load(file) != TC_Job::LoadOk) break;
        stored.push_back(TStoredJob{job.GetState(), job.Number.Number, job.Number.Name, job.Remark,
                                    job.GetNextTime().Seconds()});
      }
      std::fclose(file);
    });
    return stored;
  }

  // Taken once in Open and not cleared when the window closes, so it must not be used after a test
  // has closed the window.
  HWND window = 0;
};

// Three jobs go through the file and a new scheduler before the window opens, so the list must be
// filled from what is already queued. Expected are Bert (due in 60 s), Anna (3600 s) and then
// Carl: he is due first, in 30 s, but suspended jobs come after the waiting ones.
TEST_F(CallingQueueTest, TheWindowListsTheJobFileInTheSchedulersOrder) {
  InKui([&] {
    // Read once, so the three due times are offsets from the same moment and their order cannot
    // depend on how long the loop of calls takes.
    const TTime now;
    auto make = [&](const char* name, const char* number, long in, bool suspend) {
      auto* job = new TC_DialJob(kui);
      job->Number = TCPhoneNumber("49", "30", number, 0, 0);
      job->Number.Name = name;
      job->SetNextTime(now + in);
      job->AddToOwner();
      if (suspend) job->Suspend();
    };
    make("Anna", "111", 3600, false);
    make("Bert", "222", 60, false);
    make("Carl", "333", 30, true);
    // Saved while the old scheduler still holds the jobs; it is deleted right after.
    kui->rota->Save("dial2.job");
    // The controller starts again with the saved jobs.
    delete kui->rota;
    kui->rota = new TC_Rotamager(kui);
    kui->rota->Create();
    TC_DialJob prototype(kui);
    kui->rota->Load("dial2.job", &prototype);
  });
  Open();
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, 2), "* ");
  EXPECT_NE(rows[0].find("Bert"), std::string::npos);
  EXPECT_NE(rows[1].find("Anna"), std::string::npos);
  EXPECT_EQ(rows[2].substr(0, 2), "S ");
  EXPECT_NE(rows[2].find("Carl"), std::string::npos);
  EXPECT_EQ(TestDesktop::Text(desk.Control(window, Q::IDC_COUNT)), "3");
  // The controller is told the same number as the window shows, and the suspended job counts too.
  EXPECT_EQ(kui->displayedCount, 3);
  EXPECT_EQ(TestDesktop::Text(window), "Calling Queue");
  EXPECT_EQ(TestDesktop::Text(desk.Control(window, Q::IDC_HEADING)), "Date,Time,PhoneNo,Name,Remark");
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  EXPECT_EQ(CallingQueueWindow(), kui->queue);
}

// Takes one job through its whole life with the window open: queued, asked about, postponed, asked
// about again and forgotten. A second job ends early. After each change the rows must match
// without the window being reopened.
TEST_F(CallingQueueTest, TheListFollowsEveryChange) {
  Open();
  EXPECT_EQ(Rows().size(), 0u);
  EXPECT_EQ(TestDesktop::Text(desk.Control(window, Q::IDC_COUNT)), "0");
  // A number dialled from the handset while voice mail holds the line: the job is queued.
  kui->rhxReply = 1;
  TC_DialJob* fromHandset = NewJob("Anna", "30", "111", "from the handset");
  InKui([&] { fromHandset->Start(); });
  ASSERT_EQ(Rows(), std::vector<std::string>{Line(fromHandset)});
  TC_DialJob* other = Queued("Bert", "222", 3600);
  ASSERT_EQ(Rows().size(), 2u);
  // Finished: it leaves the list at once.
  InKui([&] { other->End(); });
  EXPECT_EQ(Rows(), std::vector<std::string>{Line(fromHandset)});
  // The rows are checked right after the job ends, the controller's count only after another
  // second has run.
  desk.Advance(1000);
  EXPECT_EQ(kui->displayedCount, 1);
  // Its time comes: "Do you want to Dial ?" ... "Postpone..." with a new time.
  kui->rhxReply = 2;
  desk.Advance(10000);
  ASSERT_NE(Notification(), 0);
  EXPECT_EQ(Rows().size(), 0u);  // asked about, it is in no queue
  Press(TC_DialNotifyDlg::IDC_POSTPONE);
  HWND edit = EditDialog();
  ASSERT_NE(edit, 0);
  EXPECT_EQ(TestDesktop::Text(edit), "Postpone Settings");
  RetypeItem(edit, TC_TimeEdit::IDC_HOUR, "23");
  RetypeItem(edit, TC_TimeEdit::IDC_MINUTE, "45");
  desk.Press(edit, IDOK);
  // OK in the postpone dialog closes the notification that opened it as well.
  EXPECT_EQ(Notification(), 0);
  ASSERT_EQ(Rows(), std::vector<std::string>{Line(fromHandset)});
  // Only hour and minute can be typed; the time made from the fields has 0 seconds, hence
  // 23:45:00.
  EXPECT_NE(Rows()[0].find(" 23:45:00 "), std::string::npos);
  // Deleted by its dialog: "Forget it" when it is asked about again.
  InKui([&] { fromHandset->SetNextTime(TTime()); });
  desk.Advance(2000);
  ASSERT_NE(Notification(), 0);
  Press(TC_DialNotifyDlg::IDC_FORGET);
  desk.RunUntilIdle();
  EXPECT_EQ(Rows().size(), 0u);
  // Counts job objects, not rows: both the forgotten job and the one ended earlier must have been
  // destroyed.
  EXPECT_EQ(LiveDialJobs(), 0);
  EXPECT_EQ(kui->displayedCount, 0);
}

TEST_F(CallingQueueTest, AddWritesTheJobAndTheJobFile) {
  Open();
  desk.Press(window, Q::IDC_ADD);
  HWND edit = EditDialog();
  ASSERT_NE(edit, 0);
  EXPECT_EQ(TestDesktop::Text(edit), "Add Dial-Job");
  // The dialing location's codes come filled in.
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_COUNTRY)), "49");
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_AREA)), "89");
  EXPECT_EQ(kui->rota->IsSuspended(), 1);  // nothing runs under the dialog
  // FIRST and SECOND name positions on the screen, not day and month. Typing 24 into the first and
  // 12 into the second relies on the day-first order being in force.
  RetypeItem(edit, TC_DateEdit::IDC_FIRST, "24");
  RetypeItem(edit, TC_DateEdit::IDC_SECOND, "12");
  RetypeItem(edit, TC_DateEdit::IDC_YEAR, "2027");
  RetypeItem(edit, TC_TimeEdit::IDC_HOUR, "18");
  RetypeItem(edit, TC_TimeEdit::IDC_MINUTE, "30");
  RetypeItem(edit, E::IDC_NAME, "Dora");
  RetypeItem(edit, E::IDC_NUMBER, "4711");
  RetypeItem(edit, E::IDC_REMARK, "season's greetings");
  desk.Press(edit, IDOK);
  EXPECT_EQ(EditDialog(), 0);
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  ASSERT_EQ(kui->rota->GetWaitingQ()->GetItemsInContainer(), 1u);
  auto* job = static_cast<TC_DialJob*>((*kui->rota->GetWaitingQ())[0]);
  EXPECT_EQ(job->Number.Name, "Dora");
  // The area code was not typed; it is the prefilled 89 taken over by OK.
  EXPECT_EQ(job->Number.AreaCode, "89");
  EXPECT_EQ(job->Number.Number, "4711");
  EXPECT_EQ(job->Remark, "season's greetings");
  // Seconds are 0 because the dialog has no field for them; the comparison is exact to the second.
  const TTime due(TDate(24, 12, 2027), 18, 30, 0);
  EXPECT_EQ(job->GetNextTime(), due);
  EXPECT_EQ(Rows(), std::vector<std::string>{Line(job)});
  // The test saves nothing itself, so a matching record shows that OK wrote the file.
  EXPECT_EQ(StoredJobs(), (std::vector<TStoredJob>{{1, "4711", "Dora", "season's greetings", due.Seconds()}}));
}

TEST_F(CallingQueueTest, CancelledAddLeavesNoJobAndEditWritesTheJobFile) {
  Open();
  desk.Press(window, Q::IDC_ADD);
  ASSERT_NE(EditDialog(), 0);
  desk.Press(EditDialog(), IDCANCEL);
  // The object made for the new job must be gone too, not merely absent from the list.
  EXPECT_EQ(LiveDialJobs(), 0);
  EXPECT_EQ(Rows().size(), 0u);

  TC_DialJob* job = Queued("Emil", "555", 3600, "old remark");
  SelectRow(0);
  desk.Press(window, Q::IDC_EDIT);
  HWND edit = EditDialog();
  ASSERT_NE(edit, 0);
  EXPECT_EQ(TestDesktop::Text(edit), "Edit Dial-Job");
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_NAME)), "Emil");
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_REMARK)), "old remark");
  RetypeItem(edit, E::IDC_REMARK, "new remark");
  RetypeItem(edit, TC_TimeEdit::IDC_MINUTE, "07");
  desk.Press(edit, IDOK);
  // Editing changes the queued object in place, so the pointer from Queued still leads to the job.
  EXPECT_EQ(job->Remark, "new remark");
  EXPECT_EQ(job->GetNextTime().Minute(), 7u);
  // The job was filed at now + 3600 s with whatever seconds the clock had; OK sets them to 0.
  EXPECT_EQ(job->GetNextTime().Second(), 0u);
  EXPECT_EQ(Rows(), std::vector<std::string>{Line(job)});
  const auto stored = StoredJobs();
  // One record, so the file is written anew and not added to.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].remark, "new remark");
  EXPECT_EQ(stored[0].due, job->GetNextTime().Seconds());
  // A double click opens the same dialog.
  desk.DoubleClick(desk.Control(window, Q::IDC_LIST), 20, 6);
  ASSERT_NE(EditDialog(), 0);
  EXPECT_EQ(TestDesktop::Text(EditDialog()), "Edit Dial-Job");
  desk.Press(EditDialog(), IDCANCEL);
}

TEST_F(CallingQueueTest, DeleteAsksThenEndsTheJobAndWritesTheJobFile) {
  Open();
  // With nothing selected, Delete shows only the message; no question is asked.
  desk.Press(window, Q::IDC_DELETE);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "You must select an entry!");
  TC_DialJob* job = Queued("Fritz", "666", 3600);
  SelectRow(0);
  // Boxes pile up until cleared. Without this the count below would include the message about the
  // missing selection.
  desk.ClearBoxes();
  desk.AnswerBoxesWith(IDNO);
  desk.Press(window, Q::IDC_DELETE);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Do you really want to delete this entry?");
  EXPECT_EQ(desk.Boxes()[0].caption, "Delete");
  EXPECT_EQ(Rows().size(), 1u);
  desk.AnswerBoxesWith(IDYES);
  desk.Press(window, Q::IDC_DELETE);
  // The job is finished but its object still exists here. It is destroyed within the next second,
  // so the pointer must not be used after the Advance below.
  EXPECT_EQ(job->GetState(), TC_Job::Finished);
  EXPECT_EQ(Rows().size(), 0u);
  desk.Advance(1000);
  EXPECT_EQ(LiveDialJobs(), 0);
  EXPECT_EQ(kui->displayedCount, 0);
  EXPECT_EQ(TestDesktop::Text(desk.Control(window, Q::IDC_COUNT)), "0");
}

// The jobs are due after 10 s and 20 s, and the pause lasts 120 s, so on resuming both are long
// overdue. They must still be in the list, and they are asked about one at a time: the second
// notification comes only after the first is answered.
TEST_F(CallingQueueTest, PauseAllStopsEveryQueuedAttemptAndResumeRestartsThem) {
  Open();
  Queued("Gustav", "777", 10);
  Queued("Hanna", "888", 20);
  desk.Press(window, Q::IDC_PAUSEALL);
  EXPECT_EQ(SendMessage(desk.Control(window, Q::IDC_PAUSEALL), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(kui->rota->IsSuspended(), 1);
  desk.Advance(120000);
  EXPECT_EQ(Notification(), 0);
  EXPECT_EQ(Rows().size(), 2u);
  desk.Press(window, Q::IDC_PAUSEALL);
  EXPECT_EQ(SendMessage(desk.Control(window, Q::IDC_PAUSEALL), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  desk.Advance(1000);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().name, "Hanna");  // the later of two due jobs goes first
  Press(TC_DialNotifyDlg::IDC_FORGET);
  desk.Advance(1000);
  ASSERT_EQ(OpenNotifications(), 1);
  EXPECT_EQ(Shown().name, "Gustav");
  Press(TC_DialNotifyDlg::IDC_FORGET);
}

// A view in a task of its own that drags a number onto the point given.
class TCDragSource : public TWindow {
 public:
  TCDragSource() : TWindow(nullptr, "Drag source") { Attr.Style = WS_OVERLAPPED; }
  TCPhoneNumber number{"49", "40", "123456", 0, 0};
  POINT target{};  // on the screen
  // Starts as haulixNothing, so haulixCopied can only have come from a finished drag.
  TEHaulixMode mode = haulixNothing;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    // RegisterWindowMessage gives the same id for the same string, so the test and this view agree
    // on the message without a shared constant.
    if (msg == RegisterWindowMessage("QueueTestDrag")) {
      HAULIXBEGIN(0, HWindow, &number, 0);
      HAULIXMOVE();
      // The target is in screen coordinates and is turned into this window's client coordinates
      // for the drop, even though the point lies over another window.
      POINT p = target;
      ScreenToClient(HWindow, &p);
      HAULIXEND(p, "HaulixNumberMessage", &mode);
      return 0;
    }
    if (msg == RegisterWindowMessage("QueueTestDragQuit")) {
      // Ends the GetMessage loop of the task this window runs in, which lets the task finish.
      PostQuitMessage(0);
      return 0;
    }
    return TWindow::WindowProc(msg, w, l);
  }
};

TEST_F(CallingQueueTest, ANumberDroppedOnTheWindowBecomesAJob) {
  Open();
  TCDragSource* source = nullptr;
  // The view lives on the new task's stack. source points to it only while its message loop runs
  // and is set back to null before the view is destroyed.
  HTASK task = telva::StartTask("Pbook", [&] {
    TCDragSource view;
    source = &view;
    view.Create();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    source = nullptr;
    return 0;
  });
  ASSERT_NE(source, nullptr);
  RECT r;
  GetWindowRect(desk.Control(window, Q::IDC_LIST), &r);
  // The middle of the list, so the number is dropped on a child control and the queue window must
  // still get it.
  source->target = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Posted, not sent, so the drag runs in the source's own task while the test goes on to the edit
  // dialog.
  PostMessage(source->HWindow, RegisterWindowMessage("QueueTestDrag"), 0, 0);
  desk.RunUntilIdle();
  HWND edit = EditDialog();
  ASSERT_NE(edit, 0);
  EXPECT_EQ(TestDesktop::Text(edit), "Add Dial-Job");
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_NUMBER)), "123456");
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_AREA)), "40");
  desk.Press(edit, IDOK);
  EXPECT_EQ(source->mode, haulixCopied);
  ASSERT_EQ(Rows().size(), 1u);
  // The area code 40 is shown with a leading 0, then the number.
  EXPECT_NE(Rows()[0].find("040-123456"), std::string::npos);
  PostMessage(source->HWindow, RegisterWindowMessage("QueueTestDragQuit"), 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(telva::TaskAlive(task));
}

// --- The edit dialog's checks ---------------------------------------------------------

class EditDialogTest : public CallingQueueTest {
 public:
  // Leaves the edit dialog open on a job an hour ahead. The due time is noted before the dialog
  // opens, so a refused OK can be shown to have changed nothing. The boxes are cleared last,
  // because ExpectRefused wants exactly one.
  void SetUp() override {
    CallingQueueTest::SetUp();
    Open();
    job = Queued("Ida", "999", 3600, "keep");
    before = job->GetNextTime();
    SelectRow(0);
    desk.Press(window, Q::IDC_EDIT);
    edit = EditDialog();
    ASSERT_NE(edit, 0);
    desk.ClearBoxes();
  }
  void TearDown() override {
    // Refused tests end with the dialog still open. It is looked up again because edit may be the
    // handle of a dialog that OK has already closed.
    if (EditDialog()) desk.Press(EditDialog(), IDCANCEL);
    CallingQueueTest::TearDown();
  }
  // OK is refused with this box; the dialog stays and the job is as it was.
  void ExpectRefused(const std::string& text) {
    desk.Press(edit, IDOK);
    ASSERT_EQ(desk.Boxes().size(), 1u);
    EXPECT_EQ(desk.Boxes()[0].text, text);
    EXPECT_EQ(EditDialog(), edit);
    EXPECT_EQ(job->GetNextTime(), before);
    EXPECT_EQ(job->Number.Number, "999");
    EXPECT_EQ(job->Remark, "keep");
  }
  TC_DialJob* job = nullptr;
  TTime before;
  HWND edit = 0;
};

// Day 31 and month 2 are each in range, and no year has a 31 February, so the combination alone is
// refused whatever year the field holds.
TEST_F(EditDialogTest, AnImpossibleDateIsRefused) {
  RetypeItem(edit, TC_DateEdit::IDC_FIRST, "31");
  RetypeItem(edit, TC_DateEdit::IDC_SECOND, "02");
  ExpectRefused("The date is not valid.");
}

TEST_F(EditDialogTest, ADateBefore1901OrAfter2036IsRefused) {
  for (const char* year : {"1900", "2037", "9999"}) {
    SCOPED_TRACE(year);
    desk.ClearBoxes();
    RetypeItem(edit, TC_DateEdit::IDC_YEAR, year);
    ExpectRefused("The date must lie between the years 1901 and 2036.");
  }
  // The upper end is inclusive: the last day of 2036 passes, in the same dialog that has just
  // refused three years.
  RetypeItem(edit, TC_DateEdit::IDC_FIRST, "31");
  RetypeItem(edit, TC_DateEdit::IDC_SECOND, "12");
  RetypeItem(edit, TC_DateEdit::IDC_YEAR, "2036");
  desk.ClearBoxes();
  desk.Press(edit, IDOK);
  EXPECT_EQ(desk.Boxes().size(), 0u);
  EXPECT_EQ(job->GetNextDate(), TDate(31, 12, 2036));
}

TEST_F(EditDialogTest, ATimeThatIsNoTimeOfDayIsRefused) {
  // 24 and 60 are the first values past each range. The empty text and "x5" would both read as 0,
  // a valid hour or minute, so they are refused only because the text itself must be a number of
  // digits.
  struct {
    int field;
    const char* text;
  } const cases[] = {{TC_TimeEdit::IDC_HOUR, "24"}, {TC_TimeEdit::IDC_MINUTE, "60"}, {TC_TimeEdit::IDC_HOUR, ""},
                     {TC_TimeEdit::IDC_MINUTE, "x5"}};
  for (auto c : cases) {
    SCOPED_TRACE(c.text);
    desk.ClearBoxes();
    // Both fields are put back to 12:30 each round, so only the field under test is wrong.
    RetypeItem(edit, TC_TimeEdit::IDC_HOUR, "12");
    RetypeItem(edit, TC_TimeEdit::IDC_MINUTE, "30");
    RetypeItem(edit, c.field, c.text);
    ExpectRefused("The time is not valid.");
  }
}

TEST_F(EditDialogTest, AnEmptyNumberIsRefused) {
  RetypeItem(edit, E::IDC_NUMBER, "");
  ExpectRefused("Please enter the number to dial.");
}

TEST_F(EditDialogTest, ARemarkOfMoreThan299BytesIsRefusedAnd299AreKept) {
  RetypeItem(edit, E::IDC_REMARK, std::string(300, 'r'));
  // The field itself accepts 300 characters, so it is OK that enforces the limit and not the edit
  // control.
  EXPECT_EQ(TestDesktop::Text(desk.Control(edit, E::IDC_REMARK)).size(), 300u);
  ExpectRefused("The comment can hold at most 299 characters.");
  RetypeItem(edit, E::IDC_REMARK, std::string(299, 'r'));
  desk.ClearBoxes();
  desk.Press(edit, IDOK);
  EXPECT_EQ(desk.Boxes().size(), 0u);
  EXPECT_EQ(job->Remark, std::string(299, 'r'));
}

TEST_F(EditDialogTest, CancelChangesNothingAndStillWritesTheJobFile) {
  // The file is removed first, so the one record found at the end must have been written by
  // Cancel.
  std::remove("dial2.job");
  RetypeItem(edit, E::IDC_NAME, "Somebody else");
  desk.Press(edit, IDCANCEL);
  EXPECT_EQ(job->Number.Name, "Ida");
  EXPECT_EQ(StoredJobs().size(), 1u);
}

TEST_F(EditDialogTest, HelpOpensTheEditTopic) {
  desk.Press(edit, E::IDC_HELP);
  ASSERT_FALSE(desk.HelpRequests().empty());
  EXPECT_EQ(desk.HelpRequests().back().file, "kyo.hlp");
  // The topic depends on the dialog's mode: 5400 when editing, while PingHelpAndClose expects 5380
  // when adding.
  EXPECT_EQ(desk.HelpRequests().back().data, 5400u);
}

TEST_F(CallingQueueTest, PostponeModeLocksNameAndNumberButNotTheRemark) {
  TC_DialJob* job = NewJob("Jan", "30", "1234", "before");
  // The queue window is not opened in this test. The job is started and the two line states,
  // dialing and then on hook, bring up the notification whose Postpone button opens the dialog.
  InKui([&] { job->Start(); });
  PutState(LS_DIALING);
  PutState(LS_HOOKON);
  ASSERT_NE(Notification(), 0);
  Press(TC_DialNotifyDlg::IDC_POSTPONE);
  HWND edit = EditDialog();
  ASSERT_NE(edit, 0);
  for (int id : {E::IDC_NAME, E::IDC_NUMBER, E::IDC_AREA, E::IDC_COUNTRY, E::IDC_INTERNAL})
    EXPECT_FALSE(IsWindowEnabled(desk.Control(edit, id))) << id;
  EXPECT_TRUE(IsWindowEnabled(desk.Control(edit, E::IDC_REMARK)));
  RetypeItem(edit, E::IDC_REMARK, "after");
  desk.Press(edit, IDOK);
  EXPECT_EQ(job->Remark, "after");
  EXPECT_EQ(job->Number.Name, "Jan");
  EXPECT_EQ(Notification(), 0);
}

TEST_F(CallingQueueTest, PicturesOfTheWindowAndTheEditDialog) {
  Queued("Anna Albrecht", "1234567", 3600, "about the offer");
  Queued("Bert Bauer", "7654321", 7200, "");
  TC_DialJob* c = Queued("Carl Christ", "5550123", 600, "call back before noon");
  InKui([&] { c->Suspend(); });
  Open();
  // With the suspended Carl last, row 1 is Bert, so the dialog is pictured with an empty remark.
  SelectRow(1);
  const std::string picture = desk.Screenshot(window, "calling-queue");
  EXPECT_FALSE(picture.empty());
  desk.Press(window, Q::IDC_EDIT);
  ASSERT_NE(EditDialog(), 0);
  desk.Screenshot(EditDialog(), "edit-dial-job");
  desk.Press(EditDialog(), IDCANCEL);
}

}  // namespace

namespace {

TEST_F(CallingQueueTest, PingHelpAndClose) {
  Open();
  // Other programs can find the window by its class name and by the answer 1 to this registered
  // message.
  EXPECT_EQ(SendMessage(window, RegisterWindowMessage("RmMarloPing"), 0, 0), 1);
  char name[32] = "";
  GetClassName(window, name, sizeof name);
  EXPECT_STREQ(name, "Marlo");
  desk.Press(window, Q::IDC_HELP);
  ASSERT_FALSE(desk.HelpRequests().empty());
  EXPECT_EQ(desk.HelpRequests().back().data, 5381u);
  desk.Press(window, Q::IDC_ADD);
  ASSERT_NE(EditDialog(), 0);
  desk.Press(EditDialog(), E::IDC_HELP);
  EXPECT_EQ(desk.HelpRequests().back().data, 5380u);
  desk.Press(EditDialog(), IDCANCEL);
  // Closed: the controller hears of it and lets the window go; jobs no longer post to it.
  TC_DialJob* job = Queued("Karl", "123", 3600);
  // From here on window is a dead handle, so the remaining checks go through the controller and
  // the job.
  desk.Press(window, IDOK);
  EXPECT_EQ(kui->queue, nullptr);
  EXPECT_EQ(CallingQueueWindow(), nullptr);
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  InKui([&] { job->Suspend(); });  // a state change with no window to tell
  EXPECT_EQ(job->GetState(), TC_Job::Suspended);
}

// Walks through power dial in order: a click on no row changes nothing, a click on a job enters
// selection mode with the scheduler held, unticking "Pause All" starts the run, and ticking it
// again pauses the run. Each step needs the state the one before it left.
TEST_F(CallingQueueTest, ARightClickMarksTheJobUnderTheMouseAndOnEmptySpaceDoesNothing) {
  Open();
  HWND list = desk.Control(window, Q::IDC_LIST);
  RECT client;
  GetClientRect(list, &client);
  // The list is empty here, so the point near its lower edge has no row under it.
  PostMessage(list, WM_RBUTTONDOWN, 0, MAKELPARAM(client.right / 2, client.bottom - 5));
  desk.RunUntilIdle();
  EXPECT_EQ(TestDesktop::Text(window), "Calling Queue");
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  // "Pause All" outside power dial pauses power dial too.
  desk.Press(window, Q::IDC_PAUSEALL);
  EXPECT_EQ(PowerDialPauseFlag(), 1);
  desk.Press(window, Q::IDC_PAUSEALL);
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  TC_DialJob* job = Queued("Lena", "321", 3600);
  RECT r{};
  // Sent, not posted, because r must be filled on return. The rectangle is in the list's client
  // coordinates, the same ones a mouse message carries, so it can be used directly for the click.
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  PostMessage(list, WM_RBUTTONDOWN, 0, MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2));
  desk.RunUntilIdle();
  EXPECT_EQ(job->GetPowerDialFlag(), 1);
  EXPECT_EQ(TestDesktop::Text(window), "Powerdial Selection Mode");
  EXPECT_EQ(kui->rota->IsSuspended(), 1);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].substr(0, 2), "! ");
  EXPECT_NE(Rows()[0].find("(0)"), std::string::npos);
  // Marking holds the scheduler, which "Pause All" shows; unticking it starts the run.
  EXPECT_EQ(SendMessage(desk.Control(window, Q::IDC_PAUSEALL), BM_GETCHECK, 0, 0), BST_CHECKED);
  desk.Press(window, Q::IDC_PAUSEALL);
  EXPECT_EQ(TestDesktop::Text(window), "Powerdial At Work");
  EXPECT_EQ(kui->rota->IsSuspended(), 0);
  // Ticked again: the marked job is suspended ("!-") and "&Start" shows.
  desk.Press(window, Q::IDC_PAUSEALL);
  EXPECT_EQ(PowerDialPauseFlag(), 1);
  EXPECT_EQ(job->GetState(), TC_Job::Suspended);
  EXPECT_EQ(Rows()[0].substr(0, 2), "!-");
  EXPECT_TRUE(IsWindowVisible(desk.Control(window, Q::IDC_START)));
}

}  // namespace
