// The quick-dial window tests' controller stand-in and session.
#include "quickdial/tests/zestratest.h"

#include "numbers/phonenumber.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"
#include "platform/kernel/session.h"
#include "platform/owl/module.h"
#include "platform/user/user.h"
#include "quickdial/funselect.h"
#include "quickdial/zestra.h"

#include <cstdlib>

namespace zestra_test {

namespace {

// Runs a small controller in a task of its own, so that quick-dial panels find the message
// answers, libraries and texts they need, and gives the tests access to it. SetUp starts the task
// and its message loop, and TearDown ends it with WM_QUIT. In between, kui points to the
// controller, and InKui lets a test run code inside that task. Panels belong to the controller's
// list: they are entered when opened and deleted when they report their end. The environment
// variable is set during static initialisation, before any test runs, and a value already present
// is kept.
const bool g_programFolder = (setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0), true);

// The program the panels run in: it carries the main program's texts of the input filter.
const TStringResource kProgramStrings[] = {
    {11701, "Invalid characters found in input. ___ Ungültige Zeichen in der Eingabe gefunden."},
    {11702, "Telvarion - Invalid characters ___ Telvarion - Ungültige Zeichen"},
};
// SetUp starts the task with this module's instance, so the panels' program is the one that
// carries these strings.
TModuleDeclaration g_program("QuickDialTestProgram", kProgramStrings);

}  // namespace

DEFINE_RESPONSE_TABLE1(TCKuiStandIn, TWindow)
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
  EV_MESSAGE(UM_UPDATEFUNKEYS, UmUpdateFunKeys),
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
  EV_MESSAGE(kRun, UmRun),
  EV_MESSAGE(kFunKeys, UmFunKeys),
  EV_REGISTERED("DialMessageString", RmDial),
END_RESPONSE_TABLE;

TCKuiStandIn::TCKuiStandIn() : TWindow(nullptr, "Kui") {
  profile.Country = "49";
  profile.Area = "89";
}

// Panels still open when the task ends are deleted here, since the list owns them.
TCKuiStandIn::~TCKuiStandIn() {
  for (TSZestra& entry : panels) {
    delete entry.panel;
    entry.panel = nullptr;
  }
}

LRESULT TCKuiStandIn::RmDial(WPARAM, LPARAM l) {
  // The number belongs to the sender, so its contents are copied into a string at once. A message
  // without a number is noted as "null", so it shows up in a comparison.
  auto* number = reinterpret_cast<TCPhoneNumber*>(l);
  dialled.push_back(number ? number->Name + "|" + number->GetWholeNumber() + "|" + std::to_string(number->Internal)
                           : "null");
  return 1;
}

LRESULT TCKuiStandIn::UmGetUserProfile(WPARAM, LPARAM l) {
  // The caller passes the address of a pointer and receives the controller's own profile, not a
  // copy. With hasProfile off it gets null, as for a user without a profile.
  if (l) *reinterpret_cast<TCUserProfile**>(l) = hasProfile ? &profile : nullptr;
  return 1;
}

LRESULT TCKuiStandIn::UmUpdateFunKeys(WPARAM, LPARAM l) {
  auto* names = reinterpret_cast<const TSOldNewKey*>(l);
  // An incomplete message is ignored, so renames holds only pairs with both names.
  if (!names || !names->oldName || !names->newName) return 0;
  renames.push_back(std::string(names->oldName) + ">" + names->newName);
  for (TSZestra& entry : panels)
    if (entry.name == names->oldName) entry.name = names->newName;
  return 0;
}

LRESULT TCKuiStandIn::UmChildDestroyed(WPARAM, LPARAM l) {
  for (TSZestra& entry : panels) {
    // The sender is known by its address alone. The panel is converted to TWindow* before the
    // comparison, because a base class may lie at another address than the derived object.
    if (entry.panel && reinterpret_cast<LPARAM>(static_cast<TWindow*>(entry.panel)) == l) {
      delete entry.panel;
      // The entry itself stays, so the category remains listed and a later OpenPanel can reuse it.
      entry.panel = nullptr;
      ++panelsGone;
    }
  }
  return 0;
}

LRESULT TCKuiStandIn::UmRun(WPARAM, LPARAM fn) {
  (*reinterpret_cast<const std::function<void()>*>(fn))();
  return 0;
}

LRESULT TCKuiStandIn::UmFunKeys(WPARAM, LPARAM) {
  selectAnswer = TCFunSelect(this, this, &panels, &funDb).Execute();
  return 0;
}

void ZestraTest::SetUp() {
  telva::StartTask("Kyo", [this] {
    // The main program has the button libraries loaded before any panel.
    HINSTANCE knopi = LoadLibrary("Knopi.dll");
    HINSTANCE knopik = LoadLibrary("Knopik.dll");
    auto controller = std::make_unique<TCKuiStandIn>();
    controller->Create();
    kui = controller.get();
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, which ends the loop and starts the clean-up below.
    while (GetMessage(&msg, 0, 0, 0)) {
      if (PreProcessedByWindows(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // The pointer is cleared before the controller is destroyed, so TearDown does not post to a
    // window that is gone. The libraries are released last, because panels may still need them
    // while the controller deletes them.
    kui = nullptr;
    controller.reset();
    // LoadLibrary reports an error with a value below 32, and such a value must not be passed to
    // FreeLibrary.
    if (knopik >= 32) FreeLibrary(knopik);
    if (knopi >= 32) FreeLibrary(knopi);
    return 0;
  }, g_program.Instance());
  desk.RunUntilIdle();
  ASSERT_TRUE(kui && kui->HWindow);
}

void ZestraTest::TearDown() {
  // The test runs outside the controller's task, so the quit message is posted to the controller's
  // window and reaches that task's queue.
  if (kui) PostMessage(kui->HWindow, WM_QUIT, 0, 0);
  desk.RunUntilIdle();
}

// SendMessage returns only after the handler has run, so passing the address of fn is enough and
// the lambdas may capture locals by reference. Messages that fn posted are then worked off before
// the call returns.
void ZestraTest::InKui(const std::function<void()>& fn) {
  ::SendMessage(kui->HWindow, TCKuiStandIn::kRun, 0, reinterpret_cast<LPARAM>(&fn));
  desk.RunUntilIdle();
}

std::string ZestraTest::Fixture(const std::string& name) {
  return telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name);
}

std::string ZestraTest::Fun() const { return telva::TestDesktop::ReadFile(FunPath()); }

::testing::AssertionResult ZestraTest::FunIs(const std::string& fixture) const {
  const std::string have = Fun();
  const std::string want = Fixture(fixture);
  if (have == want) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < have.size() && at < want.size() && have[at] == want[at]) ++at;
  // Rows of fun.db: an 11-byte header, then 219 bytes each (6 of row header, 213 of record).
  long row = at < 11 ? -1 : static_cast<long>((at - 11) / 219) + 1;
  // A first difference at byte 450 gives 439 bytes after the header, hence row 3, byte 1. A
  // difference within the header is shown as row -1. If one file is the beginning of the other,
  // the position is the length of the shorter one.
  return ::testing::AssertionFailure() << "fun.db is not " << fixture << ": " << have.size() << " bytes against "
                                       << want.size() << ", first difference at byte " << at << " (row " << row
                                       << ", byte " << (at < 11 ? at : (at - 11) % 219) << " of it)";
}

void ZestraTest::PutFun(const std::string& fixture) { telva::TestDesktop::WriteFile(FunPath(), Fixture(fixture)); }

HWND ZestraTest::OpenPanel(const std::string& category) {
  HWND hwnd = 0;
  InKui([&] {
    auto* panel = new TCZestra(category.c_str(), kui, &kui->funDb);
    TSZestra* entry = nullptr;
    for (TSZestra& e : kui->panels)
      if (e.name == category) entry = &e;
    if (!entry) {
      kui->panels.push_back(TSZestra{category, nullptr});
      entry = &kui->panels.back();
    }
    // The panel is entered before Create, so that it can be found by its address if it closes
    // itself while being created, as with an unusable fun.db. If Create fails, the result is 0.
    entry->panel = panel;
    if (panel->Create()) hwnd = panel->HWindow;
  });
  return hwnd;
}

// Null means either that the category is not listed or that its panel has been closed.
TCZestra* ZestraTest::Panel(const std::string& category) const {
  for (const TSZestra& e : kui->panels)
    if (e.name == category) return e.panel;
  return nullptr;
}

std::string ZestraTest::List() const {
  std::string list;
  // With Familie closed and Work open this gives "Familie,Work*".
  for (const TSZestra& e : kui->panels) list += (list.empty() ? "" : ",") + e.name + (e.panel ? "*" : "");
  return list;
}

std::vector<std::string> ZestraTest::TakeBoxes() {
  std::vector<std::string> boxes;
  for (const auto& box : desk.Boxes()) boxes.push_back(box.caption + ": " + box.text);
  desk.ClearBoxes();
  return boxes;
}

}  // namespace zestra_test
