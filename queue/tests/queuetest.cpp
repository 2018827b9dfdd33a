// The controller stand-in, the notification dialog as the test desktop shows it, and the session that holds them.
#include "queue/tests/queuetest.h"

namespace queue_test {

DEFINE_RESPONSE_TABLE1(TCKuiStandIn, TWindow)
  EV_MESSAGE(UM_LINEALLOC, UmLineAlloc),
  EV_MESSAGE(UM_JOBDIAL, UmJobDial),
  EV_MESSAGE(UM_GETQUEUEDIALOG, UmGetQueueDialog),
  EV_MESSAGE(UM_LOGCALL, UmLogCall),
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
  EV_MESSAGE(UM_GETRHXSTATE, UmGetRhxState),
  EV_MESSAGE(UM_HANDYNOTIFY, UmHandyNotify),
  EV_MESSAGE(UM_HANDYCOMMAND, UmHandyCommand),
  EV_MESSAGE(UM_STOPPOWERDIAL, UmStopPowerDial),
  EV_MESSAGE(UM_ORBELSHOWRECORD, UmOrbelShowRecord),
  EV_MESSAGE(UM_PUTLINESTATUS, UmPutLineStatus),
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
  EV_MESSAGE(UM_DISPLAYSTATUS, UmDisplayStatus),
  EV_REGISTERED("QueueTestRun", UmRun),
  EV_REGISTERED("QueueTestQuit", UmQuit),
END_RESPONSE_TABLE;

TCKuiStandIn::TCKuiStandIn() : TWindow(nullptr, "Kui") {
  Attr.Style = WS_OVERLAPPED;
  // The dialing location: Munich, outside line with 0.
  profile.Prefix = "0";
  profile.LongDistance = "0";
  profile.International = "00";
  profile.Country = "49";
  profile.Area = "89";
  line = std::make_unique<TC_Line>(this);
}

TCKuiStandIn::~TCKuiStandIn() {
  // The line goes last, so it still exists while the rota deletes its jobs. reset() empties the
  // pointer before it destroys the line, so a release request arriving then finds no line and
  // skips PutState.
  delete queue;
  delete rota;  // deletes the jobs still queued
  line.reset();
}

void TCKuiStandIn::SetupWindow() {
  TWindow::SetupWindow();
  // Made here and not in the constructor, because its parent window exists only now.
  rota = new TC_Rotamager(this);
  rota->Create();
}

// WPARAM 1 asks for the line; another value gives it back.
LRESULT TCKuiStandIn::UmLineAlloc(WPARAM w, LPARAM) {
  if (w == 1) {
    log.push_back("alloc");
    return allocReply;
  }
  log.push_back("release");
  // Reports the hang-up while the release is still being answered, so the line gets a state in the
  // middle of its own request.
  if (hookOnAtRelease && line) line->PutState(LS_HOOKON, BE_BUSY);
  return releaseReply;
}

LRESULT TCKuiStandIn::UmJobDial(WPARAM, LPARAM l) {
  auto* job = reinterpret_cast<TC_DialJob*>(l);
  // The string is worked out from the profile at this moment and is the text the tests compare
  // with, such as "dial 0 030-1234567".
  log.push_back("dial " + (job ? job->Number.GetDialString(&profile) : std::string()));
  return dialReply;
}

// LPARAM is the address of a variable to fill: the update message's number for WPARAM 1, the
// window for 2. The answer tells whether a window is open (1) or not (2), whichever was asked.
LRESULT TCKuiStandIn::UmGetQueueDialog(WPARAM w, LPARAM l) {
  if (w == 1 && l) *reinterpret_cast<UINT16*>(l) = UM_UPDATELISTBOX;
  if (w == 2 && l) *reinterpret_cast<TWindow**>(l) = queueWindow;
  return queueWindow ? 1 : 2;
}

LRESULT TCKuiStandIn::UmLogCall(WPARAM, LPARAM) {
  log.push_back("logcall");
  return logCallReply;
}

LRESULT TCKuiStandIn::UmGetUserProfile(WPARAM, LPARAM l) {
  if (l) *reinterpret_cast<TCUserProfile**>(l) = &profile;
  return 1;
}

LRESULT TCKuiStandIn::UmGetRhxState(WPARAM, LPARAM) { return rhxReply; }

LRESULT TCKuiStandIn::UmHandyNotify(WPARAM w, LPARAM) {
  log.push_back(w ? "handset on" : "handset off");
  return 0;
}

LRESULT TCKuiStandIn::UmHandyCommand(WPARAM w, LPARAM) {
  log.push_back("handset command " + std::to_string(w));
  // Unless opensQueueWindow is set the command is only logged, which lets a test see the request
  // without getting the real window.
  if (w == HC_QUEUE && opensQueueWindow) OpenQueueWindow();
  return 0;
}

LRESULT TCKuiStandIn::UmStopPowerDial(WPARAM w, LPARAM) {
  log.push_back("stop power dial " + std::to_string(w));
  if (opensQueueWindow) {
    OpenQueueWindow();
    // Creating the window can fail and leave queue null, hence the test.
    if (queue) queue->StopPdOutOfPdJobs(static_cast<short>(w));
  }
  return 0;
}

void TCKuiStandIn::OpenQueueWindow() {
  if (queue) {
    BringWindowToTop(queue->HWindow);
    return;
  }
  queue = new TC_CallingQDialog(this);
  // Set before Create, so a request for the queue window made during creation already finds it;
  // both pointers are taken back if Create fails.
  queueWindow = queue;
  if (!queue->Create()) {
    delete queue;
    queue = nullptr;
    queueWindow = nullptr;
  }
}

LRESULT TCKuiStandIn::UmChildDestroyed(WPARAM, LPARAM l) {
  if (queue && reinterpret_cast<TCBaseDialog*>(l) == queue) {
    delete queue;
    queue = nullptr;
    queueWindow = nullptr;
  }
  return 0;
}

LRESULT TCKuiStandIn::UmDisplayStatus(WPARAM w, LPARAM) {
  displayedCount = static_cast<int>(w);
  return 0;
}

LRESULT TCKuiStandIn::UmOrbelShowRecord(WPARAM, LPARAM l) {
  log.push_back(std::string("show record ") + reinterpret_cast<const char*>(l));
  return 0;
}

LRESULT TCKuiStandIn::UmPutLineStatus(WPARAM w, LPARAM l) {
  if (!line) return 2;
  // The second value means something only for LS_BUSY; with other states it is replaced by 0.
  line->PutState(static_cast<TE_LineStates>(w), static_cast<TEBusyExt>(w == LS_BUSY ? l : 0));
  return 1;
}

LRESULT TCKuiStandIn::UmRun(WPARAM, LPARAM l) {
  // Takes over the function that InKui allocated, so it is freed after the call.
  std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(l));
  (*fn)();
  return 0;
}

LRESULT TCKuiStandIn::UmQuit(WPARAM, LPARAM) {
  PostQuitMessage(0);
  return 0;
}

// --- The session -----------------------------------------------------------------------

void QueueTest::SetUp() {
  ZorbClearSink();
  task_ = telva::StartTask("Kyo", [this] {
    auto standIn = std::make_unique<TCKuiStandIn>();
    kui = standIn.get();
    kui->Create();
    kuiWindow = kui->GetHandle();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    // Destroyed inside the task, after its loop has ended, and kui is cleared so that it does not
    // dangle.
    standIn.reset();
    kui = nullptr;
    return 0;
  });
  // Relies on StartTask having let the task run as far as its message loop.
  ASSERT_NE(kui, nullptr);
  ASSERT_NE(kui->rota, nullptr);
}

void QueueTest::TearDown() {
  // Bounded, so a question that keeps coming back cannot hang the test.
  for (int i = 0; i < 10 && Notification(); ++i) PressEscape();
  // A job the line still holds belongs to no queue: nobody else deletes it.
  InKui([this] {
    if (TC_DialJob* held = kui->line->GetCurrentDialJob()) {
      held->RemoveFromOwner();
      delete held;
    }
  });
  // Sent last, because InKui needs the loop that this message ends.
  PostMessage(kuiWindow, TCKuiStandIn::QuitMessage(), 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(telva::TaskAlive(task_));
  SetPostponeSettings(nullptr);
}

void QueueTest::InKui(std::function<void()> fn) {
  // A message carries only a pointer, so the function moves to the heap and UmRun frees it.
  // Running until idle means the call is over on return, which is why callers can capture locals
  // by reference.
  auto* held = new std::function<void()>(std::move(fn));
  PostMessage(kuiWindow, TCKuiStandIn::RunMessage(), 0, reinterpret_cast<LPARAM>(held));
  desk.RunUntilIdle();
}

// The new job is in no queue and not on the line; the caller has to start it, queue it or delete
// it.
TC_DialJob* QueueTest::NewJob(const std::string& name, const std::string& area, const std::string& number,
                              const std::string& remark) {
  TC_DialJob* job = nullptr;
  InKui([&] {
    job = new TC_DialJob(kui);
    job->Number = TCPhoneNumber("49", area, number, 0, 0);
    job->Number.Name = name;
    job->Remark = remark;
  });
  return job;
}

void QueueTest::PutState(TE_LineStates state, int detail) {
  PostMessage(kuiWindow, UM_PUTLINESTATUS, static_cast<WPARAM>(state), detail);
  desk.RunUntilIdle();
}

namespace {

BOOL CALLBACK CountNotification(HWND hwnd, LPARAM found) {
  char name[32] = "";
  GetClassName(hwnd, name, sizeof name);
  if (EqualNoCase(name, "TC_DialNotifyDlg") && IsWindowVisible(hwnd)) {
    auto* f = reinterpret_cast<std::pair<HWND, int>*>(found);
    f->first = hwnd;
    ++f->second;
  }
  // Goes on through all windows, so the count is complete and the handle is that of the last
  // match. Hidden dialogs do not count.
  return TRUE;
}

std::string DialogText(HWND dialog, int id) { return telva::TestDesktop::Text(GetDlgItem(dialog, id)); }

}  // namespace

HWND QueueTest::Notification() {
  std::pair<HWND, int> found{0, 0};
  EnumWindows(CountNotification, reinterpret_cast<LPARAM>(&found));
  return found.first;
}

int QueueTest::OpenNotifications() {
  std::pair<HWND, int> found{0, 0};
  EnumWindows(CountNotification, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

TShownDialog QueueTest::Shown() {
  using D = TC_DialNotifyDlg;
  HWND d = Notification();
  // EXPECT, because ASSERT can only be used in a function that returns void.
  EXPECT_NE(d, 0) << "no dial notification is open";
  return TShownDialog{telva::TestDesktop::Text(d),
                      DialogText(d, D::IDC_MESSAGE),
                      {DialogText(d, D::IDC_DIALNOW), DialogText(d, D::IDC_POSTPONE), DialogText(d, D::IDC_FORGET),
                       DialogText(d, D::IDC_REMINDLATER)},
                      {DialogText(d, D::IDC_NAMELABEL), DialogText(d, D::IDC_ATLABEL), DialogText(d, D::IDC_COMMENTLABEL)},
                      DialogText(d, D::IDC_NAME),
                      DialogText(d, D::IDC_DIALSTRING),
                      DialogText(d, D::IDC_REMARK)};
}

void QueueTest::Press(int id) {
  // ASSERT leaves only this helper; the calling test goes on.
  HWND d = Notification();
  ASSERT_NE(d, 0) << "no dial notification waits for the user";
  desk.Press(d, id);
}

void QueueTest::PressEscape() {
  HWND d = Notification();
  ASSERT_NE(d, 0) << "no dial notification waits for the user";
  desk.PressKey(d, telva::key::Escape);
}

int QueueTest::LiveDialJobs() {
  TC_Registry registry(nullptr);
  int n = 0;
  // Entry 0 is left out and empty entries are skipped.
  for (int i = 1; i < registry.GetCount(); ++i)
    if (TC_Zorbal* box = registry.GetEntry(i); box && box->Name == "DialJob Output") ++n;
  return n;
}

long QueueTest::DueIn(const TC_Job* job) {
  // Signed, so a time already past gives a negative number: 100 s ago is -100.
  return static_cast<long>(static_cast<std::int64_t>(job->GetNextTime().Seconds()) - TTime().Seconds());
}

}  // namespace queue_test
