// The handset: buttons and keys to controller commands, the display operations, drops, help, the system menu and pictures of every layout.
#include "handset/davudview.h"

#include "main/messages.h"
#include "numbers/phonenumber.h"
#include "numbers/userprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/owl/edit.h"
#include "platform/owl/objstrm.h"
#include "platform/owl/module.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "setup/setupkyo.h"
#include "ui/haulix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using telva::TestDesktop;
namespace key = telva::key;

// A global initialiser, so the variable is set before any test starts. The 0 keeps a value already
// in the environment, and the comma expression just yields true for the constant.
const bool g_programFolder = (setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0), true);

// A private message whose lParam points to a std::function; InTask sends it and the fake
// controller runs the function.
constexpr UINT kRunInTask = WM_USER + 700;

struct TCommand {
  int code;
  std::string text;
  // Lets the tests compare whole vectors of commands, so a surplus or missing command fails as
  // well as a wrong one.
  bool operator==(const TCommand&) const = default;
};

// The controller's part: records what the handset sends it.
class TCFakeController : public TWindow {
 public:
  TCFakeController() : TWindow(nullptr, "Controller") {}
  // Set to false by tests that play a controller that refuses to close, as during a call.
  bool canClose = true;
  std::vector<TCommand> commands;
  std::vector<std::string> dialled;
  int settingsChanged = 0;
  int closeApp = 0;
  // Lent by pointer in UmGetUserProfile, so it has to live as long as the controller.
  TCUserProfile profile;

  bool CanClose() override { return canClose; }

  DECLARE_RESPONSE_TABLE(TCFakeController);

 protected:
  LRESULT UmHandyCommand(WPARAM code, LPARAM data) {
    // The data is read as text for HC_DIGITS alone. It is copied into a string because the
    // sender's pointer need not outlive the message.
    commands.push_back({static_cast<int>(code), code == HC_DIGITS && data ? reinterpret_cast<const char*>(data) : ""});
    return 0;
  }
  LRESULT RmDial(WPARAM, LPARAM number) {
    // Stores a copy of the number's text, as the dropped object belongs to the test. A null
    // pointer is recorded as "null" so that it shows up in a comparison.
    dialled.push_back(number ? reinterpret_cast<TCPhoneNumber*>(number)->GetWholeNumber() : "null");
    return 1;
  }
  // Answers through the pointer the handset passes in, so the drop handler takes its path with a
  // profile.
  LRESULT UmGetUserProfile(WPARAM, LPARAM answer) {
    if (answer) *reinterpret_cast<TCUserProfile**>(answer) = &profile;
    return 1;
  }
  LRESULT UmSettingsChanged(WPARAM, LPARAM) {
    ++settingsChanged;
    return 1;
  }
  LRESULT UmCloseApp(WPARAM, LPARAM) {
    ++closeApp;
    return 0;
  }
  // Runs the function in the task that owns the controller's window. The message is sent, so the
  // caller goes on only after the function has finished.
  LRESULT RunInTask(WPARAM, LPARAM fn) {
    (*reinterpret_cast<const std::function<void()>*>(fn))();
    return 0;
  }
};

DEFINE_RESPONSE_TABLE1(TCFakeController, TWindow)
  EV_MESSAGE(UM_HANDYCOMMAND, UmHandyCommand),
  EV_MESSAGE(UM_SETTINGSCHANGED, UmSettingsChanged),
  EV_MESSAGE(UM_GETUSERPROFILE, UmGetUserProfile),
  EV_MESSAGE(UM_CLOSEAPP, UmCloseApp),
  EV_MESSAGE(kRunInTask, RunInTask),
  EV_REGISTERED("DialMessageString", RmDial),
END_RESPONSE_TABLE;

// Runs the handset in a task of its own, with a message loop like an application's, while the test
// body acts as the person at the desktop. Calls on the view go through InTask; clicks and keys go
// through desk. SetUp must have made the controller's window before InTask can work, because that
// window receives the function.
class DavudViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    telva::StartTask("Kyo", [this] {
      // Created inside the task, so that the controller's window and its messages belong to it.
      controller = std::make_unique<TCFakeController>();
      controller->Create();
      MSG msg;
      // Ends when GetMessage returns 0 for the WM_QUIT that TearDown posts.
      while (GetMessage(&msg, 0, 0, 0)) {
        // The application's loop: windows see their messages first (accelerators, dialog keys).
        if (PreProcessedByWindows(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // The view goes first: it holds a plain pointer to the controller and still sends it
      // UM_CLOSEAPP while its window is destroyed.
      view.reset();
      controller.reset();
      return 0;
    });
    // Lets the new task run up to its waiting GetMessage; before that the controller does not
    // exist.
    desk.RunUntilIdle();
    ASSERT_TRUE(controller && controller->HWindow);
  }
  void TearDown() override {
    InTask([&] {
      view.reset();
      // Has to be called inside the task, since WM_QUIT goes to the queue of the caller.
      PostQuitMessage(0);
    });
    // Gives the loop the chance to take the WM_QUIT and leave before the fixture's members are
    // destroyed.
    desk.RunUntilIdle();
  }
  // Passing the address of fn is enough, because SendMessage does not return before the function
  // has run.
  void InTask(const std::function<void()>& fn) { ::SendMessage(controller->HWindow, kRunInTask, 0, reinterpret_cast<LPARAM>(&fn)); }
  HWND Open(TResId layout = IDD_DAVUD1) {
    InTask([&] {
      // On a second call the new handset is built before the old one is released by the
      // assignment, so for a moment two exist.
      view = std::make_unique<TCDavudView>(controller.get(), layout);
      EXPECT_TRUE(view->Create());
      view->Show(SW_SHOW);
    });
    desk.RunUntilIdle();
    // Drops whatever was sent while the handset opened, so a test sees the commands of its own
    // actions.
    controller->commands.clear();
    return view->HWindow;
  }

  // Declared first and therefore destroyed last, after the view and the controller whose windows
  // live on it.
  TestDesktop desk;
  std::unique_ptr<TCFakeController> controller;
  std::unique_ptr<TCDavudView> view;
};

TEST_F(DavudViewTest, EveryButtonSendsItsCommandCode) {
  struct Case {
    int button;
    TCommand sent;
    int internal;
  };
  // The internal column is 0 throughout, since button 137, which sets the flag, is not in this
  // table.
  const Case cases[] = {
      {135, {HC_HOOKOFF, ""}, 0}, {136, {HC_HOOKON, ""}, 0},   {130, {HC_DIALAGAIN, ""}, 0},
      {122, {HC_REC, ""}, 0},     {126, {HC_LOG, ""}, 0},      {123, {HC_QUEUE, ""}, 0},
      {124, {HC_VOICEMAIL, ""}, 0}, {131, {HC_PBOOK, ""}, 0},  {129, {HC_FUNKEYS, ""}, 0},
      {134, {HC_DIGITS, "\\F"}, 0}, {111, {HC_DIGITS, "1"}, 0}, {112, {HC_DIGITS, "2"}, 0},
      {113, {HC_DIGITS, "3"}, 0}, {114, {HC_DIGITS, "4"}, 0},  {115, {HC_DIGITS, "5"}, 0},
      {116, {HC_DIGITS, "6"}, 0}, {117, {HC_DIGITS, "7"}, 0},  {118, {HC_DIGITS, "8"}, 0},
      {119, {HC_DIGITS, "9"}, 0}, {110, {HC_DIGITS, "0"}, 0},  {120, {HC_DIGITS, "*"}, 0},
      {121, {HC_DIGITS, "#"}, 0},
  };
  HWND hwnd = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    controller->commands.clear();
    desk.Press(hwnd, c.button);
    // The comparison is with a vector of one, so a press that sent its command twice would fail.
    EXPECT_EQ(controller->commands, std::vector<TCommand>{c.sent});
    EXPECT_EQ(view->IsInternalCall(), c.internal);
  }
}

TEST_F(DavudViewTest, HiddenAndOtherLayoutsButtonsSendTheirCodesToo) {
  struct Case {
    int command;
    TCommand sent;
  };
  // The text "none" marks a command after which nothing may reach the controller; the code beside
  // it is then not looked at.
  const Case cases[] = {
      {137, {HC_HOOKOFF, ""}}, {128, {HC_DTMFPULSE, ""}}, {132, {HC_SPEAKER, ""}}, {133, {HC_MICMUTE, ""}},
      {139, {HC_VOICEMAIL, ""}}, {202, {HC_DIGITS, ","}}, {201, {0, "none"}},
  };
  HWND hwnd = Open(IDD_DAVUD);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    controller->commands.clear();
    // Sent straight to the window, which reaches the handler even if the button is hidden or the
    // layout has none.
    InTask([&] { ::SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(c.command), 0); });
    if (c.sent.text == "none") EXPECT_TRUE(controller->commands.empty());
    else EXPECT_EQ(controller->commands, std::vector<TCommand>{c.sent});
  }
  // 137 is the first row and no later row touches the flag, so its 1 survives to the end of the
  // loop.
  EXPECT_EQ(view->IsInternalCall(), 1);  // after 137
  desk.Press(hwnd, 132);
  desk.Press(hwnd, 133);
  // The last row cleared the list and added nothing, so the two real presses are all it holds.
  EXPECT_EQ(controller->commands, (std::vector<TCommand>{{HC_SPEAKER, ""}, {HC_MICMUTE, ""}}));
}

TEST_F(DavudViewTest, AKeypadPressShowsTheDigitAtTheCaretAndSendsIt) {
  HWND hwnd = Open();
  InTask([&] { view->DisplayText("0891234", nullptr, nullptr); });
  // Positions 3 to 5 select the "12" of "0891234".
  InTask([&] { view->NumberEdit()->SetSelection(3, 5); });
  desk.Press(hwnd, 117);
  // The 7 takes the place of the two selected digits, leaving "089" + "7" + "34".
  EXPECT_EQ(TestDesktop::Text(desk.Control(hwnd, 102)), "089734");
  EXPECT_EQ(controller->commands, (std::vector<TCommand>{{HC_DIGITS, "7"}}));
}

TEST_F(DavudViewTest, EnterDialsExternallyCtrlEnterInternally) {
  HWND hwnd = Open();
  HWND edit = desk.Control(hwnd, 102);
  desk.Click(edit);
  // The internal call comes first, so the 0 after the plain Enter proves that the flag is reset
  // and not merely still at its start value.
  desk.PressKey(edit, key::Return, "\r", true);
  EXPECT_EQ(view->IsInternalCall(), 1);
  desk.PressKey(edit, key::Return, "\r");
  EXPECT_EQ(view->IsInternalCall(), 0);
  // Both keys send the same code; the controller tells them apart by IsInternalCall alone.
  EXPECT_EQ(controller->commands, (std::vector<TCommand>{{HC_HOOKOFF, ""}, {HC_HOOKOFF, ""}}));
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(DavudViewTest, EscapeBeepsAndKeepsTheHandsetOpen) {
  HWND hwnd = Open();
  desk.Click(desk.Control(hwnd, 102));
  int before = desk.Beeps();
  desk.PressKey(desk.Control(hwnd, 102), key::Escape, "\x1b");
  EXPECT_EQ(desk.Beeps(), before + 1);
  EXPECT_TRUE(IsWindow(hwnd));
  // The beep comes from the handset itself, and the controller hears nothing.
  EXPECT_TRUE(controller->commands.empty());
}

TEST_F(DavudViewTest, TheNumberEditTakesOnlyTheFilterCharactersAndCtrlVPastes) {
  HWND hwnd = Open();
  HWND edit = desk.Control(hwnd, 102);
  // The last character, "x", is outside the allowed set and must not appear in the edit.
  desk.TypeInto(edit, "(089) 12-3/4x");
  EXPECT_EQ(TestDesktop::Text(edit), "(089) 12-3/4");
  TestDesktop::SetDesktopClipboard("5678");
  desk.PressKey(edit, 'V', "\x16", true);
  // The pasted digits follow the typed "4", where the caret was left.
  EXPECT_EQ(TestDesktop::Text(edit), "(089) 12-3/45678");
}

TEST_F(DavudViewTest, F1OpensTheHelpOfTheFocusedControl) {
  struct Case {
    int focus;
    std::uintptr_t context;
  };
  // The last two rows, 102 and 111, have no entry in the handset's help table and must get the
  // general context.
  const Case cases[] = {{136, 5408}, {135, 5415}, {126, 5409}, {123, 5381}, {124, 5424}, {131, 5413},
                        {129, 5427}, {130, 5431}, {122, 5430}, {134, 5401}, {102, 5377}, {111, 5377}};
  HWND hwnd = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    // Cleared in each round so that the counts of exactly one below refer to this key press.
    desk.ClearObservations();
    HWND control = desk.Control(hwnd, c.focus);
    // Done in the task, because the focus belongs to the windows of the task that sets it.
    InTask([&] { SetFocus(control); });
    desk.PressKey(control, key::F1);
    ASSERT_EQ(desk.HelpRequests().size(), 1u);
    EXPECT_EQ(desk.HelpRequests()[0].file, "kyo.hlp");
    EXPECT_EQ(desk.HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(desk.HelpRequests()[0].data, c.context);
    // The platform's "no help" box tells the person so.
    ASSERT_EQ(desk.Boxes().size(), 1u);
  }
}

TEST_F(DavudViewTest, DisplayTextReplacesOnlyTheGivenTextsAndGetDisplayReadsThem) {
  Open();
  InTask([&] { view->DisplayText("0891234", "Anna", "Ringing"); });
  InTask([&] { view->DisplayText(nullptr, "Bert", nullptr); });
  char line[201], number[201];
  InTask([&] { view->GetDisplay(line, number); });
  EXPECT_STREQ(line, "Bert");
  EXPECT_STREQ(number, "0891234");
  EXPECT_EQ(TestDesktop::Text(desk.Control(view->HWindow, 104)), "Ringing");
  // A short buffer gets a cut text, never more.
  char small[5];
  // Null with size 0 skips the line. The five bytes of small hold four characters and the
  // terminating zero.
  InTask([&] { view->GetDisplay(nullptr, 0, small, sizeof small); });
  EXPECT_STREQ(small, "0891");
  InTask([&] { view->DisplayClear(); });
  InTask([&] { view->GetDisplay(line, number); });
  EXPECT_STREQ(line, "");
  EXPECT_STREQ(number, "");
  EXPECT_EQ(TestDesktop::Text(desk.Control(view->HWindow, 104)), "");
}

TEST_F(DavudViewTest, DisplayStatusSwitchesTheLamps) {
  struct Case {
    int status, on;
    std::vector<int> shown, hidden;
  };
  // Each row gives the status, its on value, and the lamps then visible and hidden. The rows 4 to
  // 7 name both lamps of a pair, as switching one must turn the other the opposite way.
  const std::vector<Case> cases = {
      {0, 1, {1505}, {}},       {0, 0, {}, {1505}},       {1, 1, {1506}, {}},       {1, 0, {}, {1506}},
      {2, 1, {1507}, {}},       {2, 0, {}, {1507}},       {3, 1, {1508}, {}},       {3, 0, {}, {1508}},
      {4, 1, {1504}, {1503}},   {4, 0, {1503}, {1504}},   {5, 1, {1503}, {1504}},   {5, 0, {1504}, {1503}},
      {6, 1, {1509}, {1510}},   {6, 0, {1510}, {1509}},   {7, 1, {1510}, {1509}},   {7, 0, {1509}, {1510}},
  };
  HWND hwnd = Open();
  // Without this the handset would drop the tone and pulse rows, 4 and 5, and their checks would
  // fail.
  InTask([&] { view->ShowDtmfPulseButton(SW_SHOW); });
  EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, 128)));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << "/" << c.on);
    InTask([&] { view->DisplayStatus(static_cast<TEKyoStatus>(c.status), c.on); });
    for (int id : c.shown) EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, id))) << id;
    for (int id : c.hidden) EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, id))) << id;
  }
}

TEST_F(DavudViewTest, ToneAndPulseLampsWaitForTheToneButtonAndOtherValuesBeep) {
  HWND hwnd = Open();
  // The flag for the button is shared by the whole library and may be left over from an earlier
  // test, so it is set explicitly here.
  InTask([&] { view->ShowDtmfPulseButton(SW_HIDE); });
  InTask([&] { view->DisplayStatus(KS_TONE, 1); });
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 1503)));
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 1504)));
  InTask([&] { view->ShowDtmfPulseButton(SW_SHOW); });
  InTask([&] { view->DisplayStatus(KS_TONE, 1); });
  EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, 1503)));
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 1504)));
  // Showing the button again hides both lamps.
  InTask([&] { view->ShowDtmfPulseButton(SW_SHOW); });
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 1503)));
  int beeps = desk.Beeps();
  // 9 lies outside the table's 0 to 7, so the handset beeps instead of reading past its end.
  InTask([&] { view->DisplayStatus(static_cast<TEKyoStatus>(9), 1); });
  EXPECT_EQ(desk.Beeps(), beeps + 1);
}

TEST_F(DavudViewTest, TheVoiceMailButtonAndTheInternalCallButtonSwitchForms) {
  HWND hwnd = Open();
  EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, 124)));
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 139)));
  InTask([&] { view->DisplayRhxActiveButton(1); });
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 124)));
  EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, 139)));
  InTask([&] { view->DisplayRhxActiveButton(0); });
  // The forms swap back, so the switch works in both directions.
  EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, 124)));
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 137)));
  InTask([&] { view->ShowInternalCall(SW_SHOW); });
  EXPECT_TRUE(IsWindowVisible(desk.Control(hwnd, 137)));
  desk.Press(hwnd, 137);
  EXPECT_EQ(view->IsInternalCall(), 1);
}

TEST_F(DavudViewTest, FantelIniSwitchesHideFlashAndDisableTheSoundCardButtons) {
  // Written before Open(), because the handset reads these keys while its window is set up.
  WritePrivateProfileString("USES", "Flash", "0", "Fantel.Ini");
  WritePrivateProfileString("Uses", "SoundCard", "0", "Fantel.Ini");
  HWND hwnd = Open();
  EXPECT_FALSE(IsWindowVisible(desk.Control(hwnd, 134)));
  for (int id : {124, 139, 122}) EXPECT_FALSE(IsWindowEnabled(desk.Control(hwnd, id))) << id;
  // A button that has nothing to do with the sound card stays enabled.
  EXPECT_TRUE(IsWindowEnabled(desk.Control(hwnd, 126)));
}

TEST_F(DavudViewTest, ADroppedNumberLandsInTheNumberEditAndIsDialled) {
  HWND hwnd = Open();
  HWND edit = desk.Control(hwnd, 102);
  InTask([&] {
    // A window of the test's own plays the drag source, placed by its coordinates away from the
    // handset's edit.
    HWND source = CreateWindow("STATIC", "Phone book", WS_POPUP | WS_VISIBLE, 700, 600, 100, 60, 0, 0, 0, nullptr);
    // Lives on the stack during the drag. That is enough because the handset handles the drop, and
    // sends the number on to the controller, before HAULIXEND returns.
    TCPhoneNumber number("", "", "555123", 0, 0);
    HAULIXBEGIN(source, source, &number, 0);
    HAULIXMOVE();
    RECT r;
    GetWindowRect(edit, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The centre of the edit is found in screen coordinates and turned into the source window's
    // own, which is how the drop point is passed.
    ScreenToClient(source, &p);
    TEHaulixMode mode = haulixNothing;
    HAULIXEND(p, "HaulixNumberMessage", &mode);
    EXPECT_EQ(mode, haulixCopied);
    DestroyWindow(source);
  });
  EXPECT_EQ(TestDesktop::Text(edit), "555123");
  ASSERT_EQ(controller->dialled.size(), 1u);
  // Searched for within the recorded text, because GetWholeNumber need not consist of these digits
  // alone.
  EXPECT_NE(controller->dialled[0].find("555123"), std::string::npos);
  EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST_F(DavudViewTest, TheSystemMenuHasSetupMixerHelpAndAbout) {
  HWND hwnd = Open();
  HMENU menu = 0;
  InTask([&] { menu = GetSystemMenu(hwnd, FALSE); });
  int n = GetMenuItemCount(menu);
  ASSERT_GE(n, 7);
  char text[32];
  std::vector<std::string> tail;
  // Only the last seven entries are compared; the standard ones of the system menu stand before
  // them.
  for (int i = n - 7; i < n; ++i) {
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    // Separators appear as id 0 with an empty text, hence the "0 " strings in the expected list.
    tail.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text);
  }
  EXPECT_EQ(tail, (std::vector<std::string>{"0 ", "103 Se&tup...", "0 ", "104 Mixer Tool", "0 ", "102 &Help...",
                                            "101 &About..."}));
  desk.ClearObservations();
  InTask([&] { ::SendMessage(hwnd, WM_SYSCOMMAND, 102, 0); });
  ASSERT_EQ(desk.HelpRequests().size(), 1u);
  EXPECT_EQ(desk.HelpRequests()[0].data, 5377u);
  // No mixer program in the program folder: the handset says so.
  desk.ClearObservations();
  // Remembered so that the folder can be put back; the test for null avoids building a string from
  // a null pointer.
  std::string programs = std::getenv("TELVA_BIN_DIR") ? std::getenv("TELVA_BIN_DIR") : "";
  std::string empty = desk.Home() + "/no-programs";
  ASSERT_EQ(system(("mkdir -p '" + empty + "'").c_str()), 0);
  // Points the program search at an empty folder, so that starting the mixer must fail.
  setenv("TELVA_BIN_DIR", empty.c_str(), 1);
  InTask([&] { ::SendMessage(hwnd, WM_SYSCOMMAND, 104, 0); });
  // Restored before the next ASSERT, which leaves the test at once on failure and would otherwise
  // hand the empty folder on to later tests.
  setenv("TELVA_BIN_DIR", programs.c_str(), 1);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Unable to execute the mixer tool.");
  EXPECT_EQ(desk.Boxes()[0].caption, "Error!");
  // With the mixer program there, it starts: this session's mixer has no devices.
  desk.ClearObservations();
  InTask([&] { ::SendMessage(hwnd, WM_SYSCOMMAND, 104, 0); });
  desk.RunUntilIdle();
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "No mixer device found.");
}

TEST_F(DavudViewTest, CloseIsRefusedWithABeepWhileTheControllerCannotClose) {
  HWND hwnd = Open();
  controller->canClose = false;
  int beeps = desk.Beeps();
  // Posted, so that the close travels through the task's message loop.
  PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(desk.Beeps(), beeps + 1);
  EXPECT_TRUE(IsWindow(hwnd));
  controller->canClose = true;
  PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindow(hwnd));
  // One message for the one window that went; the refused attempt before it sent none.
  EXPECT_EQ(controller->closeApp, 1);
}

TEST_F(DavudViewTest, SetupAfterAFailedStartClosesTheIdleProgram) {
  // The mark a failed start leaves, set here by hand. The handset reads it after the setup dialog
  // closes.
  WritePrivateProfileString("TelvaCheck", "ReRun", "1", "TELVA.INI");
  HWND hwnd = Open();
  // Posted because the setup dialog is modal: a sent message would not return until the dialog had
  // been closed.
  PostMessage(hwnd, WM_SYSCOMMAND, SC_HANDYSETUP, 0);
  desk.RunUntilIdle();
  HWND setup = FindWindow(nullptr, "Setup");
  ASSERT_NE(setup, 0);
  desk.Press(setup, IDOK);
  EXPECT_FALSE(IsWindow(setup));
  ASSERT_GE(desk.Boxes().size(), 1u);
  // The last box is taken, so an earlier one from the setup dialog would not disturb the check.
  EXPECT_EQ(desk.Boxes().back().text, "You have changed setup. Telvarion will be closed.");
  EXPECT_EQ(controller->settingsChanged, 2);  // the dialog's post and the handset's send
  EXPECT_FALSE(IsWindow(hwnd));
  // The default 9 tells a key that was reset to 0 from one that is missing.
  EXPECT_EQ(GetPrivateProfileInt("TelvaCheck", "ReRun", 9, "telva.ini"), 0u);
}

TEST_F(DavudViewTest, SetupAfterAFailedStartDuringACallOnlyAsksToCloseLater) {
  WritePrivateProfileString("TelvaCheck", "ReRun", "1", "TELVA.INI");
  HWND hwnd = Open();
  // Stands for a call in progress: the handset must not close itself now.
  controller->canClose = false;
  PostMessage(hwnd, WM_SYSCOMMAND, SC_HANDYSETUP, 0);
  desk.RunUntilIdle();
  HWND setup = FindWindow(nullptr, "Setup");
  ASSERT_NE(setup, 0);
  // Counted after the dialog has opened, so that just the beep of the refused closing is measured.
  int beeps = desk.Beeps();
  // Cancel is used here on purpose: the mark is acted on however the dialog ends.
  desk.Press(setup, IDCANCEL);
  EXPECT_EQ(desk.Beeps(), beeps + 1);
  ASSERT_GE(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes().back().text,
            "You have changed setup. Please close Telvarion after you finished the call.");
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(DavudViewTest, TheMenuOfTheWideLayoutSendsItsCommands) {
  HWND hwnd = Open(IDD_DAVUD2);
  HMENU bar = GetMenu(hwnd);
  ASSERT_NE(bar, 0);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  desk.KeyDown(hwnd, key::Alt);
  // With Alt held, M opens a popup of the menu bar; OpenMenus then finds exactly one.
  desk.PressKey(hwnd, 'M', "m");
  desk.KeyUp(hwnd, key::Alt);
  std::vector<HWND> open = TestDesktop::OpenMenus();
  ASSERT_EQ(open.size(), 1u);
  desk.PickMenuItem(open[0], 0);  // phone book
  EXPECT_EQ(controller->commands, (std::vector<TCommand>{{HC_PBOOK, ""}}));
}

TEST_F(DavudViewTest, ARestoredPlacementMovesTheHandsetButKeepsItsPresentSize) {
  HWND hwnd = Open();
  // The class name of the window matches the name the view gives for its saved record.
  EXPECT_STREQ(view->GetClassName(), "DAVUD");
  RECT saved;
  GetWindowRect(hwnd, &saved);
  std::ostringstream out;
  InTask([&] {
    opstream os(out);
    view->SaveParams(os);
  });
  // Moves the handset and makes it 50 wider and 30 higher than when it was saved, so position and
  // size can be told apart afterwards.
  InTask([&] { MoveWindow(hwnd, 300, 200, saved.right - saved.left + 50, saved.bottom - saved.top + 30, TRUE); });
  std::istringstream in(out.str());
  int result = 0;
  InTask([&] {
    ipstream is(in);
    result = view->RestoreParams(is);
  });
  // 1 means the record was accepted; for another result the handset returns without adjusting the
  // size.
  EXPECT_EQ(result, 1);
  RECT now;
  GetWindowRect(hwnd, &now);
  EXPECT_EQ(now.left, saved.left);
  EXPECT_EQ(now.top, saved.top);
  // The corner is back at the saved place, while the extra 50 and 30 are still there.
  EXPECT_EQ(now.right - now.left, saved.right - saved.left + 50);
  EXPECT_EQ(now.bottom - now.top, saved.bottom - saved.top + 30);
}

TEST_F(DavudViewTest, WithoutASoundCardTheWideLayoutsMenuGreysVoiceMailAndRecord) {
  WritePrivateProfileString("Uses", "SoundCard", "0", "Fantel.Ini");
  HWND hwnd = Open(IDD_DAVUD2);
  HMENU bar = GetMenu(hwnd);
  EXPECT_EQ(GetMenuState(bar, 124, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar, 122, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  // The phone book entry shows that the menu is not greyed as a whole.
  EXPECT_EQ(GetMenuState(bar, 131, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(DavudViewTest, AltBangTellsResetIsNotThereAndTheAboutButtonShowsTheAboutBox) {
  HWND hwnd = Open();
  HWND edit = desk.Control(hwnd, 102);
  desk.Click(edit);
  desk.KeyDown(edit, key::Alt);
  desk.PressKey(edit, 0x21, "!");
  desk.KeyUp(edit, key::Alt);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Reset n.y.i.");
  // The edit still has the focus from the keys above; the press goes to the button by its id.
  desk.Press(hwnd, 501);
  HWND about = FindWindow(nullptr, "About Davud");
  ASSERT_NE(about, 0);
  EXPECT_FALSE(IsWindowEnabled(hwnd));  // modal over the handset
  desk.Press(about, IDOK);
  EXPECT_FALSE(IsWindow(about));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  // Both boxes are the handset's own affair, so the controller receives no command.
  EXPECT_TRUE(controller->commands.empty());
}

TEST_F(DavudViewTest, AnUnknownLayoutIsTheDefaultOne) {
  HWND hwnd = Open("IDD_NOSUCH");
  ASSERT_NE(hwnd, 0);
  EXPECT_NE(GetDlgItem(hwnd, 103), 0);
  EXPECT_NE(GetDlgItem(hwnd, 135), 0);
}

TEST_F(DavudViewTest, PicturesOfEveryLayout) {
  struct Case {
    const char* layout;
    const char* name;
  };
  const Case cases[] = {{IDD_DAVUD1, "handset-davud1"},
                        {IDD_DAVUD, "handset-davud"},
                        {IDD_DAVUD2, "handset-davud2"},
                        {IDD_DIALER, "handset-dialer"}};
  for (const Case& c : cases) {
    HWND hwnd = Open(c.layout);
    InTask([&] {
      // Comes before the tone status, which would otherwise be ignored and leave both lamps out of
      // the picture.
      view->ShowDtmfPulseButton(SW_SHOW);
      view->DisplayText("+49 89 1234567", "Anna Berger", "Off hook");
      view->DisplayStatus(KS_OFFHOOK, 1);
      view->DisplayStatus(KS_TONE, 1);
      view->DisplayStatus(KS_JOBSWAITING, 1);
    });
    std::string path = desk.Screenshot(hwnd, c.name);
    EXPECT_TRUE(TestDesktop::FileExists(path) || !path.empty()) << c.name;
    // Released before the next Open(), so that the pictures are taken with one handset on the
    // desktop.
    InTask([&] { view.reset(); });
  }
  // The phone setup dialog over the handset.
  HWND hwnd = Open();
  // Posted for the same reason as in the setup tests: the dialog's own loop would hold up a sent
  // message.
  PostMessage(hwnd, WM_SYSCOMMAND, SC_HANDYSETUP, 0);
  desk.RunUntilIdle();
  HWND setup = FindWindow(nullptr, "Setup");
  ASSERT_NE(setup, 0);
  EXPECT_FALSE(desk.Screenshot(setup, "setup-kyoprep").empty());
  // Closes the modal dialog, so that the task is back in its main loop when TearDown ends it.
  desk.Press(setup, IDCANCEL);
}

}  // namespace
