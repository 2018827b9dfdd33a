// The dialog manager: templates in dialog units, the modal loop, dialog keys and the default button.
#include "platform/user/dialog.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using telva::TestDesktop;

namespace {

// The tests open dialogs from constant templates in tasks of their own, press keys and buttons
// through TestDesktop, and check focus, results and the order of events. The fixture's StartModal
// runs the usual dialog over an owner window and afterwards keeps a plain message loop going in
// the same task. Commands, posted messages and the dialog's return are all appended to this one
// log, so their order can be compared. A test may set g_onCommand before pressing anything, to
// decide what a button does in place of ending the dialog.
std::vector<std::string> g_log;

void Log(const std::string& s) { g_log.push_back(s); }

// A private message whose wParam is logged, so a test can number its posts and see when each one
// is served.
constexpr int kLogMessage = WM_USER + 7;

// A window of the dialog's task that logs what reaches it.
LRESULT CALLBACK LogWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == kLogMessage) Log("posted " + std::to_string(w));
  return DefWindowProc(hwnd, msg, w, l);
}

// Has to be called inside a task, as the window belongs to the task that creates it. StartModal
// calls it twice, so the class is registered again and only the window handle is used.
HWND MakeLogWindow(const char* title) {
  WNDCLASS wc;
  wc.lpfnWndProc = LogWindowProc;
  wc.lpszClassName = "DialogTestLog";
  wc.style = CS_GLOBALCLASS;
  RegisterClass(&wc);
  return CreateWindow("DialogTestLog", title, WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0, nullptr);
}

// The order matters: Tab and the arrows follow it, a label's mnemonic goes to the item after it,
// and a radio group runs from one WS_GROUP to the next. Positions and sizes are in dialog units,
// not pixels.
constexpr DLGITEMTEMPLATE kItems[] = {
    LText("&Name:", 100, 6, 8, 40, 8),
    EditText(101, 50, 6, 100, 12, ES_AUTOHSCROLL),
    LText("&Number:", 102, 6, 24, 40, 8),
    EditText(103, 50, 22, 100, 12, ES_AUTOHSCROLL),
    EditText(104, 50, 38, 100, 12, ES_AUTOHSCROLL | WS_DISABLED),  // skipped by Tab
    EditText(105, 50, 54, 100, 12, ES_AUTOHSCROLL),  // made hidden below
    AutoCheckBox("&Internal", 106, 6, 70, 80, 10),
    AutoRadioButton("&Tone", 107, 6, 84, 60, 10, WS_GROUP | WS_TABSTOP),
    AutoRadioButton("&Pulse", 108, 70, 84, 60, 10),
    DefPushButton("OK", IDOK, 20, 100, 50, 14, WS_GROUP),  // ends the radio group
    PushButton("Cancel", IDCANCEL, 80, 100, 50, 14),
    PushButton("&Help", 998, 140, 100, 50, 14),
};

// Works on a copy, so the entry in kItems stays visible. Being constexpr, it can be used to build
// the constant table below.
constexpr DLGITEMTEMPLATE Hide(DLGITEMTEMPLATE item) {
  item.style &= ~static_cast<DWORD>(WS_VISIBLE);
  return item;
}

// The dialog uses this table and not kItems, so an item added there must be listed here too, at
// the same place in the order.
constexpr DLGITEMTEMPLATE kItemsWithHidden[] = {
    kItems[0], kItems[1], kItems[2], kItems[3], kItems[4], Hide(kItems[5]),
    kItems[6], kItems[7], kItems[8], kItems[9], kItems[10], kItems[11],
};

constexpr DLGTEMPLATE kDialog{.caption = "Dialog test",
                              .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                              .cx = 200,
                              .cy = 122,
                              .fontName = "MS Sans Serif",
                              .pointSize = 8,
                              .items = kItemsWithHidden};

// What the dialog procedure of a test does with a command.
std::function<void(HWND, int)> g_onCommand;

// Logs and passes on the buttons' commands (not the edits' notifications).
BOOL CALLBACK TestDialogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // TRUE leaves the first focus to the dialog manager, which gives it to the first tab stop, edit
  // 101.
  if (msg == WM_INITDIALOG) return TRUE;
  // BN_CLICKED is 0, so a WM_COMMAND sent with an lParam of 0 also counts as a click. One test
  // below ends the dialog that way.
  if (msg == WM_COMMAND && HIWORD(l) == BN_CLICKED) {
    int id = LOWORD(w);
    Log("command " + std::to_string(id));
    // A callback replaces the usual ending altogether: with one set, OK and Cancel close the
    // dialog only if it calls EndDialog.
    if (g_onCommand) g_onCommand(hwnd, id);
    else if (id == IDOK || id == IDCANCEL) EndDialog(hwnd, id);
    return TRUE;
  }
  // FALSE passes the message on to the dialog manager's own handling.
  return FALSE;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_onCommand = nullptr;
  }
  // A callback may have captured the fixture by this, so it must not outlive the test.
  void TearDown() override { g_onCommand = nullptr; }

  // Starts a task that runs the dialog modally over a window of its own.
  void StartModal() {
    telva::StartTask("Modal", [this] {
      owner = MakeLogWindow("owner");
      other = MakeLogWindow("other");
      // Does not return until the dialog has ended, though the task goes on serving messages in
      // the meantime. What follows therefore runs after EndDialog or a failure.
      result = DialogBoxIndirectParam(0, &kDialog, owner, TestDialogProc, 0);
      Log("returned " + std::to_string(result));
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      // The loop ends only with WM_QUIT, whose wParam carries the exit code given to
      // PostQuitMessage.
      quitCode = static_cast<int>(m.wParam);
      return 0;
    });
    // Returns once the modal loop has nothing left to do, so the dialog is up and waiting when it
    // is looked up.
    desk.RunUntilIdle();
    dialog = FindWindow(WC_DIALOG, "Dialog test");
    // A failed ASSERT leaves only StartModal, not the test that called it.
    ASSERT_NE(dialog, 0);
  }

  TestDesktop desk;
  HWND owner = 0, other = 0, dialog = 0;
  // -2 means not returned yet; it is neither -1, the answer for a dialog that could not be made,
  // nor a button's id.
  int result = -2;
  // Stays -1 until the task's own loop has received a quit.
  int quitCode = -1;
};

TEST_F(DialogTest, DialogUnitsFollowTheDialogFont) {
  StartModal();
  // The size in the template. The window's outer size, caption and frame included, must equal this
  // rectangle turned into pixels.
  RECT dlu{0, 0, 200, 122};
  ASSERT_TRUE(MapDialogRect(dialog, &dlu));
  RECT window;
  GetWindowRect(dialog, &window);
  EXPECT_EQ(window.right - window.left, dlu.right);
  EXPECT_EQ(window.bottom - window.top, dlu.bottom);
  // A control's place is its template's, in the same units.
  RECT edit{50, 22, 150, 34};
  MapDialogRect(dialog, &edit);
  RECT got;
  GetWindowRect(GetDlgItem(dialog, 103), &got);
  // GetWindowRect answers screen positions, so the dialog's corner is subtracted before comparing
  // with the template's place.
  EXPECT_EQ(got.left - window.left, edit.left);
  EXPECT_EQ(got.top - window.top, edit.top);
  EXPECT_EQ(got.right - got.left, edit.right - edit.left);
  // Dialog units are a quarter of an average character across, an eighth of a line down.
  LONG base = GetDialogBaseUnits();
  // At least 4 across and 9 down, so that one dialog unit comes to a pixel or more in either
  // direction.
  EXPECT_GT(LOWORD(base), 3);
  EXPECT_GT(HIWORD(base), 8);
}

TEST_F(DialogTest, AHiddenControlOfTheTemplateStaysHiddenWhenTheDialogShows) {
  StartModal();
  // The control is made and can be found by its id; only its showing is held back, even when the
  // dialog itself is shown.
  HWND hidden = GetDlgItem(dialog, 105);
  ASSERT_NE(hidden, 0);
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_FALSE(desk.Shows(hidden));
  EXPECT_TRUE(desk.Shows(GetDlgItem(dialog, 103)));
  // Calls on ids the dialog lacks do nothing.
  EXPECT_FALSE(SetDlgItemText(dialog, 4711, "nothing"));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 4711), 0u);
}

TEST_F(DialogTest, TheModalLoopDisablesOnlyItsOwnerAndServesTheTasksOtherWindows) {
  StartModal();
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));
  // The modal loop fetches messages for the whole task, so this post is served while the dialog is
  // still open.
  PostMessage(other, kLogMessage, 1, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(g_log, std::vector<std::string>{"posted 1"});
  desk.Press(dialog, IDOK);
  EXPECT_EQ(result, IDOK);
  // The owner must accept input again once the dialog is over, or the program would stay locked.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogTest, OtherTasksRunOnTheirOwnWhileTheDialogIsUp) {
  int ticks = 0;
  telva::StartTask("Ticker", [&] {
    // A timer without a window puts WM_TIMER in the task's queue, where the loop counts it without
    // dispatching it.
    SetTimer(0, 1, 100, nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0))
      if (m.message == WM_TIMER) ++ticks;
    return 0;
  });
  StartModal();
  desk.Advance(1000);
  // 1000 ms at one tick per 100 ms gives ten, so the modal loop in the other task holds up none of
  // them.
  EXPECT_EQ(ticks, 10);
  EXPECT_TRUE(IsWindow(dialog));
}

TEST_F(DialogTest, EndDialogEndsTheLoopBeforeWhatTheSameHandlerPosted) {
  g_onCommand = [this](HWND hwnd, int id) {
    if (id != IDOK) return;
    // This post is queued before EndDialog and still comes out after "returned 42". The modal loop
    // stops once the handler is done and fetches nothing more, so both posts wait for the loop in
    // StartModal.
    PostMessage(other, kLogMessage, 2, 0);
    EndDialog(hwnd, 42);
    PostMessage(other, kLogMessage, 3, 0);
  };
  StartModal();
  desk.Press(dialog, IDOK);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(g_log, (std::vector<std::string>{"command 1", "returned 42", "posted 2", "posted 3"}));
}

TEST_F(DialogTest, AQuitTakenByTheLoopIsPutBackForTheTasksOwnLoop) {
  g_onCommand = [](HWND, int id) {
    // The modal loop is the one that receives this quit. It ends the dialog with IDCANCEL and
    // posts the quit again with the same code; otherwise the loop in StartModal would wait on and
    // quitCode would stay -1.
    if (id == 998) PostQuitMessage(5);
  };
  StartModal();
  desk.Press(dialog, 998);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(quitCode, 5);
}

TEST_F(DialogTest, EndDialogFromAnotherTasksSendEndsTheLoop) {
  StartModal();
  // The handler runs for a message sent from outside, so EndDialog happens while the modal loop is
  // waiting. It must wake and notice that the dialog has ended, without a posted message of its
  // own.
  desk.RunInTask([this] { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
  desk.RunUntilIdle();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(EndDialog(dialog, 1));  // no dialog any more: harmless
}

TEST_F(DialogTest, TabMovesThroughTheTabStopsThatShowAndAreEnabled) {
  StartModal();
  // The first tab stop has the focus when the dialog opens.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 101));
  // Starting at 101, Tab passes over the disabled 104, the hidden 105 and 108, which has no
  // WS_TABSTOP. After Help (998) it wraps to 101.
  const int order[] = {103, 106, 107, IDOK, IDCANCEL, 998, 101, 103};
  for (int id : order) {
    desk.PressKey(GetFocus(), telva::key::Tab);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  // From 103 back to 101, and the next step wraps from the first tab stop to the last.
  desk.PressKey(GetFocus(), telva::key::Backtab);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
  desk.PressKey(GetFocus(), telva::key::Backtab);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 998);
}

TEST_F(DialogTest, TabIntoAnEditSelectsItsText) {
  StartModal();
  SetDlgItemText(dialog, 103, "0711 777");
  desk.PressKey(GetFocus(), telva::key::Tab);
  ASSERT_EQ(GetFocus(), GetDlgItem(dialog, 103));
  LRESULT sel = SendDlgItemMessage(dialog, 103, EM_GETSEL, 0, 0);
  // "0711 777" has eight characters, so the selection must run from 0 to 8.
  EXPECT_EQ(LOWORD(sel), 0);
  EXPECT_EQ(HIWORD(sel), 8);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  struct Case {
    int key;
    int focusId;  // where the focus is when the key goes down
    int expected;
  } cases[] = {
      {telva::key::Return, 101, IDOK},        // an edit: the dialog's default button
      {telva::key::Return, 998, 998},         // a push button with the focus is the default
      {telva::key::Escape, 101, IDCANCEL},
      {telva::key::Escape, 998, IDCANCEL},
  };
  // Each key ends the dialog, so every case opens a new one. The old window is gone by then, and
  // FindWindow can find only the new one.
  for (const Case& c : cases) {
    g_log.clear();
    // Without the reset, the answer of the case before could pass for this one.
    result = -2;
    // The usual handler ends the dialog only for OK and Cancel, and the second case needs 998 to
    // end it as well.
    g_onCommand = [](HWND hwnd, int id) { EndDialog(hwnd, id); };
    StartModal();
    SetFocus(GetDlgItem(dialog, c.focusId));
    desk.PressKey(GetFocus(), c.key);
    EXPECT_EQ(result, c.expected) << c.key << " in " << c.focusId;
    // The key typed no character anywhere.
    EXPECT_EQ(g_log.size(), 2u);
  }
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusOnPushButtons) {
  StartModal();
  auto isDefault = [&](int id) {
    // The button type is a number in the low bits of the style, so it is masked out and compared
    // whole, not tested as a flag.
    return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  EXPECT_TRUE(isDefault(IDOK));
  // Puts the focus on the last tab stop, so that the Tab below wraps to the first edit and Backtab
  // then returns to Help.
  SetFocus(GetDlgItem(dialog, 998));
  desk.PressKey(GetFocus(), telva::key::Tab);  // to 101, back to an edit
  EXPECT_TRUE(isDefault(IDOK));
  desk.PressKey(GetFocus(), telva::key::Backtab);  // onto Help
  EXPECT_TRUE(isDefault(998));
  EXPECT_FALSE(isDefault(IDOK));
  // Only the look has moved. The dialog still remembers OK as its default, so the look can go back
  // there when the focus leaves the push buttons.
  EXPECT_EQ(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)), IDOK);
}

TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheckTheButton) {
  StartModal();
  // The group holds 107 and 108, because OK opens the next one with WS_GROUP. Right goes from 107
  // to 108 and then round to 107, and each move checks the new button and clears the other.
  SetFocus(GetDlgItem(dialog, 107));
  desk.PressKey(GetFocus(), telva::key::Right);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 108);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 108), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 107), 0u);
  desk.PressKey(GetFocus(), telva::key::Right);  // the group wraps round
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 107);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 107), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 108), 0u);
}

TEST_F(DialogTest, ALabelsMnemonicFocusesTheControlAfterIt) {
  StartModal();
  // Alt is held by a key-down of its own, so that the letter counts as a mnemonic. A label cannot
  // take the focus, so it goes to the next control.
  desk.KeyDown(GetFocus(), telva::key::Alt);
  desk.PressKey(GetFocus(), 'N', "n");  // "&Name:" -> edit 101
  desk.KeyUp(GetFocus(), telva::key::Alt);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 101);
  desk.KeyDown(GetFocus(), telva::key::Alt);
  desk.PressKey(GetFocus(), 'U', "u");  // "N&umber" has none: nothing
  desk.PressKey(GetFocus(), 'I', "i");  // "&Internal" ticks the box
  desk.KeyUp(GetFocus(), telva::key::Alt);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 106), 1u);
}

TEST_F(DialogTest, ClosingTheWindowIsCancel) {
  StartModal();
  // TestDialogProc answers FALSE to WM_CLOSE, so the dialog manager's own handling has to bring
  // about the cancel.
  PostMessage(dialog, WM_CLOSE, 0, 0);
  desk.RunUntilIdle();
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogTest, ADialogWhoseTemplateNamesAnUnknownClassIsNotMade) {
  // Static, because the constant template below holds a pointer to these items.
  static constexpr DLGITEMTEMPLATE items[] = {Control("", 1, "NoSuchClass", WS_TABSTOP, 0, 0, 10, 10)};
  static constexpr DLGTEMPLATE broken{.caption = "Broken", .cx = 50, .cy = 30, .items = items};
  // Starts at 0, so the -1 checked below can only come from the call.
  int r = 0;
  desk.RunInTask([&] { r = DialogBoxIndirectParam(0, &broken, 0, TestDialogProc, 0); });
  EXPECT_EQ(r, -1);
  // An ASSERT, since back() on an empty list would be undefined.
  ASSERT_FALSE(desk.DebugLines().empty());
  EXPECT_NE(desk.DebugLines().back().find("NoSuchClass"), std::string::npos);
}

TEST_F(DialogTest, DialogItemNumbersReadAsWin16Words) {
  // Unsigned numbers reach 65535 and signed ones 32767, so "65536" and the signed "32768" fail.
  // Blanks around a number are accepted, but a letter after it is not. A failed reading answers 0,
  // and only the flag tells it from a real zero.
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  } cases[] = {
      {"42", FALSE, TRUE, 42},      {" 7 ", FALSE, TRUE, 7},      {"65535", FALSE, TRUE, 65535},
      {"65536", FALSE, FALSE, 0},   {"-3", FALSE, FALSE, 0},      {"-3", TRUE, TRUE, static_cast<UINT>(-3)},
      {"12a", FALSE, FALSE, 0},     {"", FALSE, FALSE, 0},        {"32768", TRUE, FALSE, 0},
  };
  StartModal();
  for (const Case& c : cases) {
    SetDlgItemText(dialog, 101, c.text);
    // 2 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
    BOOL ok = 2;
    UINT v = GetDlgItemInt(dialog, 101, &ok, c.isSigned);
    EXPECT_EQ(ok, c.translated) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// A custom class in a template: WM_GETDLGCODE decides which keys it gets.
LRESULT CALLBACK WantsTabProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Asks the dialog manager to hand Tab over as a key instead of moving the focus. The same answer
  // is given whatever key is in question.
  if (msg == WM_GETDLGCODE) return DLGC_WANTTAB;
  if (msg == WM_KEYDOWN) Log("key " + std::to_string(w));
  // A window of a custom class gets no focus by itself when clicked. Without this, the Tab in the
  // test would go elsewhere.
  if (msg == WM_LBUTTONDOWN) SetFocus(hwnd);
  return DefWindowProc(hwnd, msg, w, l);
}

TEST_F(DialogTest, ACustomControlThatWantsTabGetsIt) {
  WNDCLASS wc;
  wc.lpfnWndProc = WantsTabProc;
  wc.lpszClassName = "WantsTab";
  wc.style = CS_GLOBALCLASS;
  RegisterClass(&wc);
  static constexpr DLGITEMTEMPLATE items[] = {Control("", 10, "WantsTab", WS_TABSTOP, 4, 4, 40, 20),
                                       PushButton("OK", IDOK, 50, 4, 40, 14)};
  static constexpr DLGTEMPLATE custom{.caption = "Custom", .cx = 100, .cy = 30, .items = items};
  HWND dlg = 0;
  telva::StartTask("Custom", [&] {
    DialogBoxIndirectParam(0, &custom, 0, TestDialogProc, 0);
    return 0;
  });
  desk.RunUntilIdle();
  dlg = FindWindow(WC_DIALOG, "Custom");
  ASSERT_NE(dlg, 0);
  desk.Click(GetDlgItem(dlg, 10));
  desk.PressKey(GetFocus(), telva::key::Tab);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 10);
  // 9 is the key code of Tab: the control saw the key, and the focus stayed on it.
  EXPECT_EQ(g_log, std::vector<std::string>{"key 9"});
  UnregisterClass("WantsTab", 0);
  desk.Press(dlg, IDOK);
}

TEST_F(DialogTest, ScreenshotOfADialogWithEveryKindOfControl) {
  // Items with the id -1 are never addressed by the test. The radio group runs from Tone to the
  // list box as far as the arrows are concerned, with Tone as its only tab stop.
  static constexpr DLGITEMTEMPLATE items[] = {
      GroupBox("Caller", -1, 6, 4, 188, 62),
      LText("&Name:", -1, 14, 18, 40, 8),
      EditText(101, 58, 16, 126, 12, ES_AUTOHSCROLL),
      LText("N&umber:", -1, 14, 34, 40, 8),
      EditText(102, 58, 32, 126, 12, ES_AUTOHSCROLL),
      AutoCheckBox("&Internal call", 103, 14, 50, 80, 10),
      AutoRadioButton("&Tone", 104, 100, 50, 40, 10, WS_GROUP | WS_TABSTOP),
      AutoRadioButton("&Pulse", 105, 144, 50, 40, 10),
      ListBox(106, 6, 72, 120, 60, LBS_SORT | LBS_USETABSTOPS),
      ComboBox(107, 132, 72, 62, 60, CBS_DROPDOWNLIST),
      ScrollBar(108, 132, 92, 62, 10, SBS_HORZ),
      EditText(109, 132, 106, 62, 26, ES_MULTILINE | WS_VSCROLL),
      DefPushButton("OK", IDOK, 36, 140, 50, 14),
      PushButton("Cancel", IDCANCEL, 92, 140, 50, 14),
      PushButton("&Help", 998, 148, 140, 46, 14),
  };
  static constexpr DLGTEMPLATE all{.caption = "Every control",
                            .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            .cx = 200,
                            .cy = 160,
                            .fontName = "MS Sans Serif",
                            .pointSize = 8,
                            .items = items};
  telva::StartTask("All", [&] {
    DialogBoxIndirectParam(0, &all, 0, TestDialogProc, 0);
    return 0;
  });
  desk.RunUntilIdle();
  HWND dlg = FindWindow(WC_DIALOG, "Every control");
  ASSERT_NE(dlg, 0);
  SetDlgItemText(dlg, 101, "Smith, Anna");
  SetDlgItemText(dlg, 102, "+44 20 7946 0000");
  CheckDlgButton(dlg, 103, 1);
  CheckRadioButton(dlg, 104, 105, 104);
  // The names are added unsorted and in mixed case, to give LBS_SORT something to do. The tab in
  // each one separates it from the number, which is drawn at the tab stop set below.
  for (const char* s : {"Jones\t0711 777", "adams\t089/777 12-3", "Brown\t0049 (89) 1234-56", "Clark\t030 1234"})
    SendDlgItemMessage(dlg, 106, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  int stops[] = {48};
  // wParam is the number of stops in the array, and each stop is measured in dialog units.
  SendDlgItemMessage(dlg, 106, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops));
  SendDlgItemMessage(dlg, 106, LB_SETCURSEL, 1, 0);
  for (const char* s : {"English", "Deutsch"}) SendDlgItemMessage(dlg, 107, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessage(dlg, 107, CB_SETCURSEL, 1, 0);
  // Range first, so that position 3 is judged against 0 to 10.
  SetScrollRange(GetDlgItem(dlg, 108), SB_CTL, 0, 10, TRUE);
  SetScrollPos(GetDlgItem(dlg, 108), SB_CTL, 3, TRUE);
  SetDlgItemText(dlg, 109, "Call back\r\nafter five");
  std::string path = desk.Screenshot(dlg, "dialog-every-control");
  EXPECT_FALSE(path.empty());
  // The list shows its items sorted without regard to case.
  char text[64];
  // Item 0 must be "adams", although "Brown" would come first if capitals were sorted before small
  // letters.
  SendDlgItemMessage(dlg, 106, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "adams\t089/777 12-3");
  // Ends the modal loop, so that DialogBoxIndirectParam returns and the task can finish.
  desk.Press(dlg, IDCANCEL);
}

}  // namespace
