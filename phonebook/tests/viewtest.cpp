// The controller and handset stand-ins of the phone-book window tests, and the window as the test desktop shows it.
#include "viewtest.h"

#include "platform/kernel/session.h"
#include "ui/haulix.h"

namespace pbook_test {

// The registered messages are matched by name, as their numbers are given out at run time. The two
// test names must stay the same as in RunMessage() and QuitMessage(), or posted work is never run.
DEFINE_RESPONSE_TABLE1(TCKuiStandIn, TWindow)
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
  EV_MESSAGE(UM_HANDYCOMMAND, UmHandyCommand),
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
  EV_MESSAGE(UM_ADDTOPHONEBOOK, UmAddToPhoneBook),
  EV_REGISTERED("DialMessageString", RmDialMessageString),
  EV_REGISTERED("PBookTestRun", UmRun),
  EV_REGISTERED("PBookTestQuit", UmQuit),
END_RESPONSE_TABLE;

TCKuiStandIn::TCKuiStandIn() : TWindow(nullptr, "Kui") {
  Attr.Style = WS_OVERLAPPED;
  // The dialing location: Munich, outside line with 0.
  profile.Prefix = "0";
  profile.LongDistance = "0";
  profile.International = "00";
  profile.Country = "49";
  profile.Area = "89";
}

// Covers a window still open at the end of a test. The body runs before the members are destroyed,
// so the view goes while the bookDb it points to still exists.
TCKuiStandIn::~TCKuiStandIn() { delete bookWindow; }

LRESULT TCKuiStandIn::UmGetUserProfile(WPARAM, LPARAM l) {
  ++profileRequests;
  if (l) *reinterpret_cast<TCUserProfile**>(l) = &profile;
  return 1;
}

// Opening a view: an open one is only shown and activated.
LRESULT TCKuiStandIn::UmHandyCommand(WPARAM w, LPARAM) {
  if (w != HC_PBOOK) return 0;
  if (bookWindow) {
    bookWindow->Show(SW_SHOWNORMAL);
    SetActiveWindow(bookWindow->HWindow);
    return 0;
  }
  bookWindow = new TCPBookView(this, &bookDb);
  if (!bookWindow->Create()) {
    delete bookWindow;
    // Back to null, so that a later request tries again instead of showing a deleted window.
    bookWindow = nullptr;
    return 0;
  }
  // SWP_NOSIZE makes the two zeros for width and height count for nothing; the window just moves
  // to 20, 20.
  SetWindowPos(bookWindow->HWindow, 0, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  bookWindow->Show(SW_SHOW);
  return 0;
}

LRESULT TCKuiStandIn::UmChildDestroyed(WPARAM, LPARAM l) {
  // Reports of other windows are ignored. "view gone" is logged on this path alone, not when the
  // destructor or a test deletes the view itself.
  if (reinterpret_cast<TWindow*>(l) == bookWindow && bookWindow) {
    delete bookWindow;
    bookWindow = nullptr;
    log.push_back("view gone");
  }
  return 0;
}

// The number of the call-log record, offered for the phone book.
LRESULT TCKuiStandIn::UmAddToPhoneBook(WPARAM, LPARAM l) {
  auto* row = reinterpret_cast<TC_LogFileRow*>(l);
  if (!row) return 1;
  // The number takes its own values from the row before the offer is made, so the sender's row is
  // not used while a dialog waits for the user.
  TCPhoneNumber number(row->AsString(TC_LogFileRow::kCountryCode), row->AsString(TC_LogFileRow::kAreaCode),
                       row->AsString(TC_LogFileRow::kPhone), row->InternalFlag() ? 1 : 0, 0);
  number.Name = row->AsString(TC_LogFileRow::kName);
  OfferToPhoneBook(this, &bookDb, bookWindow, number);
  return 0;
}

LRESULT TCKuiStandIn::RmDialMessageString(WPARAM w, LPARAM l) {
  auto* number = reinterpret_cast<TCPhoneNumber*>(l);
  if (w == 1 && number) log.push_back("dial " + number->Name + "|" + number->GetDialString(&profile));
  return 0;
}

LRESULT TCKuiStandIn::UmRun(WPARAM, LPARAM l) {
  // Takes over the function InKui() allocated and frees it when the handler ends.
  std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(l));
  (*fn)();
  return 0;
}

LRESULT TCKuiStandIn::UmQuit(WPARAM, LPARAM) {
  // Ends the MessageLoop() started in SetUp(), after which the task destroys its windows.
  PostQuitMessage(0);
  return 0;
}

DEFINE_RESPONSE_TABLE1(THandsetStandIn, TWindow)
  EV_REGISTERED("HaulixNumberMessage", EvDrop),
END_RESPONSE_TABLE;

THandsetStandIn::THandsetStandIn(TWindow* controller) : TWindow(nullptr, "Davud"), controller_(controller) {
  Attr.Style = WS_OVERLAPPED | WS_CAPTION;
  Attr.X = 700;
  Attr.Y = 100;
  Attr.W = 200;
  Attr.H = 300;
}

LRESULT THandsetStandIn::EvDrop(WPARAM, LPARAM) {
  Show(SW_SHOWNORMAL);
  BringWindowToTop(HWindow);
  // Passed on by pointer with w = 1, the form RmDialMessageString() accepts. SendMessage waits for
  // that handler, so the number is used before this one returns.
  TCPhoneNumber* number = DROP();
  ::SendMessage(controller_->HWindow, RegisterWindowMessage("DialMessageString"), 1,
                reinterpret_cast<LPARAM>(number));
  return 1;
}

// --- The session ----------------------------------------------------------------------

void PBookViewTest::SetUp() {
  PBookTest::SetUp();
  // Both windows are created, served and destroyed inside this task; the test's side reaches them
  // through posted messages and the pointers left in kui, kuiWindow and handset.
  task_ = telva::StartTask("Kyo", [this] {
    TApplication app("Kyo");
    auto standIn = std::make_unique<TCKuiStandIn>();
    kui = standIn.get();
    kui->Create();
    kuiWindow = kui->GetHandle();
    auto phone = std::make_unique<THandsetStandIn>(kui);
    phone->Create();
    phone->Show(SW_SHOW);
    handset = phone->GetHandle();
    int result = app.MessageLoop();
    // The handset goes first because it holds a plain pointer to the controller.
    phone.reset();
    standIn.reset();
    kui = nullptr;
    return result;
  });
  // The task has to run up to its message loop before kui and the handles are set.
  desk.RunUntilIdle();
  ASSERT_NE(kui, nullptr);
}

void PBookViewTest::TearDown() {
  // Boxes and dialogs are ended before the quit message is posted, so that a command waiting in
  // one can return. A box that comes up meanwhile gets its default button.
  desk.AnswerBoxesWith(telva::TestDesktop::kDefaultButton);
  for (HWND box : desk.OpenBoxes()) desk.Answer(box, IDOK);
  for (const char* cls : {"TCEditDialog", "TC_ReallyWannaAddToPbDlg"})
    if (HWND d = Dialog(cls)) desk.Press(d, IDCANCEL);
  PostMessage(kuiWindow, TCKuiStandIn::QuitMessage(), 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(telva::TaskAlive(task_));
  PBookTest::TearDown();
}

void PBookViewTest::InKui(std::function<void()> fn) {
  // PostMessage returns before the function runs, so it lives on the heap and UmRun() becomes its
  // owner. RunUntilIdle() then lets it run before InKui() returns.
  auto* held = new std::function<void()>(std::move(fn));
  PostMessage(kuiWindow, TCKuiStandIn::RunMessage(), 0, reinterpret_cast<LPARAM>(held));
  desk.RunUntilIdle();
}

HWND PBookViewTest::Open() {
  PostMessage(kuiWindow, UM_HANDYCOMMAND, HC_PBOOK, 0);
  desk.RunUntilIdle();
  return View();
}

HWND PBookViewTest::View() const { return FindWindow("PBOOK", nullptr); }

std::vector<std::string> PBookViewTest::Lines() {
  std::vector<std::string> lines;
  HWND list = View() ? GetDlgItem(View(), TCPBookView::IDC_LIST) : 0;
  const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = "";
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

std::vector<long> PBookViewTest::RecordNumbers() {
  std::vector<long> isns;
  // The item data of a line is its record number, so the result follows the order of the lines.
  // Without a window it is empty.
  if (TCListBox* list = List())
    for (int i = 0; i < list->GetCount(); ++i) isns.push_back(static_cast<long>(list->GetItemData(i)));
  return isns;
}

HWND PBookViewTest::Dialog(const char* className) {
  HWND d = FindWindow(className, nullptr);
  // FindWindow also finds hidden windows, so one that exists but is not shown counts as no dialog.
  return d && IsWindowVisible(d) ? d : 0;
}

std::vector<std::string> PBookViewTest::TakeBoxes() {
  std::vector<std::string> texts = messages;
  messages.clear();
  return texts;
}

void PBookViewTest::OfferFromCallNote(const TCPhoneNumber& number) {
  TC_LogFileRow row;
  row.SetText(TC_LogFileRow::kName, number.Name);
  row.SetText(TC_LogFileRow::kPhone, number.Number);
  row.SetText(TC_LogFileRow::kAreaCode, number.AreaCode);
  row.SetText(TC_LogFileRow::kCountryCode, number.CountryCode);
  row.SetInternalFlag(number.Internal ? 1 : 0);
  PostMessage(kuiWindow, UM_ADDTOPHONEBOOK, 0, reinterpret_cast<LPARAM>(&row));
  desk.RunUntilIdle();
}

}  // namespace pbook_test
