// Standard controls driven as a person drives them: buttons, check boxes, owner-drawn buttons, edits, statics, scroll bars.
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using telva::TestDesktop;
namespace key = telva::key;

namespace {

// Each test makes standard controls under a parent window that runs in its own task, drives them
// through TestDesktop with mouse, keys and messages, and then checks the controls and what their
// parent was told. ParentProc turns the notifications into short strings and appends them to this
// shared vector, in the order they arrive. Start has to come first: it runs the task until the
// controls exist and then empties the vector, so a test sees only what its own input caused. Tests
// that check several cases on one control empty it again between them.
std::vector<std::string> g_seen;  // what the parent heard

// Formats a WM_COMMAND as "id:code", with the control's id from the low word of wParam and the
// notification code from the high word of lParam. A click on button 7 gives "7:0", since
// BN_CLICKED is 0.
std::string Notification(WPARAM w, LPARAM l) {
  return std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(l));
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_COMMAND: g_seen.push_back("command " + Notification(w, l)); return 0;
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      g_seen.push_back("draw " + std::to_string(d->itemAction) + " " + std::to_string(d->itemState));
      // TRUE tells the button that the request was handled, although nothing is painted; the tests
      // look only at the action and state.
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The position is read as a signed 16-bit value, so 0xFFFF would be logged as -1 and not as
      // 65535. The scroll code is the whole of wParam.
      g_seen.push_back("scroll " + std::to_string(w) + " " + std::to_string(static_cast<INT16>(LOWORD(l))));
      return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

// A parent window in a task of its own, and the controls a test makes in it.
class ControlsTest : public ::testing::Test {
 protected:
  // The log is global and outlives the fixture, so entries of the test before must be dropped.
  void SetUp() override { g_seen.clear(); }

  // Runs make inside the new task, so the controls belong to the task that pumps their messages.
  // The task's lambda holds its own copy of make. The tests' lambdas write the handles into local
  // variables by reference, and those are set by the time Start returns.
  void Start(std::function<void(HWND)> make) {
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ControlsTestParent";
    // Window classes take a system colour plus one in place of a brush, because colour number 0
    // would otherwise look like no brush.
    wc.hbrBackground = COLOR_BTNFACE + 1;
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
    telva::StartTask("Controls", [this, make] {
      parent = CreateWindow("ControlsTestParent", "Controls", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20, 320,
                            240, 0, 0, 0, nullptr);
      make(parent);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      return 0;
    });
    // Lets the task create its windows and reach an empty queue; without this the handles would
    // still be 0 when the test goes on.
    desk.RunUntilIdle();
    // Creating and first painting controls can notify the parent too, for instance an owner-drawn
    // button asking to be drawn. Those entries must not count.
    g_seen.clear();
  }

  static HWND Make(HWND parent, LPCSTR cls, LPCSTR text, DWORD style, int id, int x = 10, int y = 10, int w = 120,
                   int h = 26) {
    // A child window has no menu, so its control id travels in the menu argument. That id comes
    // back in the low word of a WM_COMMAND's wParam.
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, static_cast<HANDLE>(id), 0,
                        nullptr);
  }

  TestDesktop desk;
  HWND parent = 0;
};

// --- Buttons ---------------------------------------------------------------------------

TEST_F(ControlsTest, APushButtonClicksOnlyWhenReleasedOverIt) {
  // The cases share one button and run in order, so each must leave it released for the next. The
  // BM_GETSTATE check at the end of the loop holds them to that.
  HWND b = 0;
  Start([&](HWND p) { b = Make(p, WC_BUTTON, "&Dial", BS_PUSHBUTTON | WS_TABSTOP, 7); });
  struct Case {
    const char* name;
    bool press, out, back, release, space;
    int clicks;
  } cases[] = {
      {"press, release", true, false, false, true, false, 1},
      {"press, out, release", true, true, false, true, false, 0},
      {"press, out, in, release", true, true, true, true, false, 1},
      {"space down and up", false, false, false, false, true, 1},
  };
  for (const Case& c : cases) {
    g_seen.clear();
    if (c.press) desk.MouseDown(b, 10, 10);
    // The button is 120 wide, so x = 300 lies well outside it while 10 and 12 lie inside.
    if (c.out) desk.MouseMove(b, 300, 10);
    if (c.back) desk.MouseMove(b, 12, 12);
    // The release happens where the pointer was left: at 300 if it went out and stayed out,
    // otherwise at 12.
    if (c.release) desk.MouseUp(b, c.out && !c.back ? 300 : 12, 10);
    if (c.space) desk.PressKey(b, key::Space, " ");
    // Counting, and not just searching, also catches a click that is reported twice.
    int clicks = static_cast<int>(std::count(g_seen.begin(), g_seen.end(), "command 7:0"));
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.name;
  }
  EXPECT_EQ(GetFocus(), b);  // the press took the focus
}

TEST_F(ControlsTest, CheckBoxesAndRadioButtonsChangeByClickNotByMessage) {
  HWND box = 0, plain = 0, tone = 0, pulse = 0;
  Start([&](HWND p) {
    box = Make(p, WC_BUTTON, "Internal", BS_AUTOCHECKBOX, 1, 10, 10);
    plain = Make(p, WC_BUTTON, "Manual", BS_CHECKBOX, 2, 10, 40);
    // WS_GROUP opens a group that Pulse, without the style, belongs to as well. That is why
    // clicking Pulse clears Tone.
    tone = Make(p, WC_BUTTON, "Tone", BS_AUTORADIOBUTTON | WS_GROUP, 3, 10, 70);
    pulse = Make(p, WC_BUTTON, "Pulse", BS_AUTORADIOBUTTON, 4, 10, 100);
  });
  desk.Click(box);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
  desk.Click(box);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
  desk.Click(plain);  // the parent checks a plain box itself
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0);
  // Checking a button by message sends no WM_COMMAND, so id 3 is absent from the list expected at
  // the end.
  SendMessage(tone, BM_SETCHECK, 1, 0);
  desk.Click(pulse);
  EXPECT_EQ(SendMessage(pulse, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(tone, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"command 1:0", "command 1:0", "command 2:0", "command 4:0"}));
}

TEST_F(ControlsTest, AnOwnerDrawnButtonAsksItsParentToDrawEachChange) {
  HWND b = 0;
  Start([&](HWND p) { b = Make(p, WC_BUTTON, "", BS_OWNERDRAW, 9); });
  // Start has already emptied the log of the first painting, so a new one is forced to get the
  // entry for the entire button.
  InvalidateRect(b, nullptr, TRUE);
  desk.RunUntilIdle();
  desk.MouseDown(b, 5, 5);
  desk.MouseUp(b, 5, 5);
  std::string entire = "draw " + std::to_string(ODA_DRAWENTIRE) + " 0";
  std::string focus = "draw " + std::to_string(ODA_FOCUS) + " " + std::to_string(ODS_FOCUS);
  // The press takes the focus before the button is drawn pushed, so the state holds both bits
  // here, and still ODS_FOCUS after the release.
  std::string pressed = "draw " + std::to_string(ODA_SELECT) + " " + std::to_string(ODS_SELECTED | ODS_FOCUS);
  std::string released = "draw " + std::to_string(ODA_SELECT) + " " + std::to_string(ODS_FOCUS);
  // The click comes after the button is drawn released.
  EXPECT_EQ(g_seen, (std::vector<std::string>{entire, focus, pressed, released, "command 9:0"}));
}

TEST_F(ControlsTest, BmSetStyleMakesAButtonTheDefaultOne) {
  HWND b = 0;
  Start([&](HWND p) { b = Make(p, WC_BUTTON, "OK", BS_PUSHBUTTON, 1); });
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // BM_SETSTYLE exchanges the button type only. If it overwrote the whole style word, the button
  // would lose WS_VISIBLE.
  EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_VISIBLE);
}

// --- Edits -------------------------------------------------------------------------------

std::string Text(HWND h) { return TestDesktop::Text(h); }

// Answers the selection packed in one value, start in the low word and end in the high word. With
// nothing selected both are the caret.
LRESULT Sel(HWND h) { return SendMessage(h, EM_GETSEL, 0, 0); }

TEST_F(ControlsTest, TypingGoesInAtTheCaretAndTellsEachChange) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "", WS_BORDER | ES_AUTOHSCROLL, 101); });
  desk.TypeInto(e, "0711");
  EXPECT_EQ(Text(e), "0711");
  // One EN_CHANGE for each of the four characters, not one for the whole string.
  EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "command 101:" + std::to_string(EN_CHANGE)), 4);
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  // From here the text goes "0711", then "(0711" with the caret after the bracket, then "(071"
  // once the last character is erased. Delete at the start removes the bracket and leaves "071".
  desk.PressKey(e, key::Home);
  desk.Type(e, "(");
  desk.PressKey(e, key::End);
  desk.PressKey(e, key::Backspace, "\b");
  EXPECT_EQ(Text(e), "(071");
  desk.PressKey(e, key::Home);
  desk.PressKey(e, key::Delete);
  EXPECT_EQ(Text(e), "071");
}

TEST_F(ControlsTest, TheLimitHoldsForThePersonNotForTheProgram) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "", WS_BORDER, 101); });
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  // The first five characters go in; "6" finds no room and is refused with EN_MAXTEXT.
  desk.TypeInto(e, "1234567");
  EXPECT_EQ(Text(e), "12345");
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "command 101:" + std::to_string(EN_MAXTEXT)), g_seen.end());
  // SetWindowText is not bound by the limit, so the text may now be longer than five.
  SetWindowText(e, "a text longer than five");
  EXPECT_EQ(Text(e), "a text longer than five");
  // A replaced selection is cut to what the limit leaves room for.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  // The whole text is selected and goes away, which leaves room for five characters, so "abcde" is
  // kept and "fgh" dropped.
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("abcdefgh"));
  EXPECT_EQ(Text(e), "abcde");
}

TEST_F(ControlsTest, SelectionAndReplaceSelection) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "089 777 123", WS_BORDER, 101); });
  // The rows build on each other: each one edits the text that the row before left, so their order
  // matters. In the first, 4 to 7 is "777"; "888" takes its place and the caret ends at 4 + 3 = 7.
  // The third finds the caret at 4 from the second and moves it to 5.
  struct Case {
    WORD start, end;
    const char* insert;
    const char* expected;
    WORD caret;
  } cases[] = {
      {4, 7, "888", "089 888 123", 7},
      {0, 0, "+49 ", "+49 089 888 123", 4},
      {0xFFFF, 0, "x", "+49 x089 888 123", 5},   // -1 keeps the caret, drops the selection
      {5, 0xFFFF, "", "+49 x", 5},                // -1 as end: to the end
      {9, 12, "!", "+49 x!", 6},                  // beyond the text: at its end
  };
  for (const Case& c : cases) {
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(c.start, c.end));
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(c.insert));
    EXPECT_EQ(Text(e), c.expected);
    // Start and end must both equal the caret, which shows that nothing stays selected after the
    // replacement.
    EXPECT_EQ(LOWORD(Sel(e)), c.caret) << c.expected;
    EXPECT_EQ(HIWORD(Sel(e)), c.caret) << c.expected;
  }
}

TEST_F(ControlsTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "", WS_BORDER, 101); });
  desk.TypeInto(e, "Anna");
  // Shift is held across both arrows by a key-down and key-up of its own. The caret moves from 4
  // to 2 while the other end stays, and EM_GETSEL still answers the smaller offset first.
  desk.KeyDown(e, key::Shift);
  desk.PressKey(e, key::Left);
  desk.PressKey(e, key::Left);
  desk.KeyUp(e, key::Shift);
  EXPECT_EQ(LOWORD(Sel(e)), 2);
  EXPECT_EQ(HIWORD(Sel(e)), 4);
  // The "t" replaces the selected "na", and "on" follows as plain typing: "An" + "ton".
  desk.Type(e, "ton");
  EXPECT_EQ(Text(e), "Anton");
}

TEST_F(ControlsTest, ACharacterOfSeveralBytesIsOneStep) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "", WS_BORDER, 101); });
  desk.TypeInto(e, "Müller");
  EXPECT_EQ(Text(e), "Müller");
  // Offsets count bytes, while arrows and Backspace move by characters. The text has seven bytes,
  // and Backspace at offset 3 removes both bytes of the "ü".
  desk.PressKey(e, key::Home);
  desk.PressKey(e, key::Right);
  desk.PressKey(e, key::Right);
  EXPECT_EQ(LOWORD(Sel(e)), 3);  // past "M" and the two bytes of "ü"
  desk.PressKey(e, key::Backspace, "\b");
  EXPECT_EQ(Text(e), "Mller");
  // "Mller" takes five bytes, so a limit of 6 leaves room for one. The character must be refused
  // whole, not cut in half.
  SendMessage(e, EM_LIMITTEXT, 6, 0);
  desk.PressKey(e, key::End);
  desk.Type(e, "ü");  // two bytes do not fit in the one left
  EXPECT_EQ(Text(e), "Mller");
}

TEST_F(ControlsTest, ReadOnlyAndUpperCaseEdits) {
  HWND ro = 0, up = 0;
  Start([&](HWND p) {
    ro = Make(p, WC_EDIT, "fixed", WS_BORDER | ES_READONLY, 101, 10, 10);
    up = Make(p, WC_EDIT, "", WS_BORDER | ES_UPPERCASE, 102, 10, 50);
  });
  desk.TypeInto(ro, "x");
  EXPECT_EQ(Text(ro), "fixed");
  desk.TypeInto(up, "abc");
  EXPECT_EQ(Text(up), "ABC");
}

TEST_F(ControlsTest, MultiLineEditsKeepCrLfAndCountTheirLines) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "", WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL, 101, 10, 10, 200, 80); });
  desk.TypeInto(e, "first");
  // Enter arrives as a lone "\r" but is stored as "\r\n". The second line therefore starts at 5 +
  // 2 = 7.
  desk.PressKey(e, key::Return, "\r");
  desk.Type(e, "second");
  EXPECT_EQ(Text(e), "first\r\nsecond");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);  // the caret's line
  // EM_LINELENGTH takes a character offset, not a line number: 7 is the first character of
  // "second", which is six long.
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 7, 0), 6);
  char line[8];
  // EM_GETLINE reads the room in the buffer from its first word, then overwrites it with text.
  // With 4 it copies "seco" and adds no terminator, so the string is built from the returned
  // length.
  WORD size = 4;
  std::memcpy(line, &size, sizeof size);
  LRESULT n = SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line, static_cast<std::size_t>(n)), "seco");
}

TEST_F(ControlsTest, CutCopyPasteAndUndoGoThroughTheClipboard) {
  HWND single = 0, multi = 0;
  Start([&](HWND p) {
    single = Make(p, WC_EDIT, "", WS_BORDER, 101, 10, 10);
    multi = Make(p, WC_EDIT, "", WS_BORDER | ES_MULTILINE, 102, 10, 50, 200, 80);
  });
  // The clipboard holds two lines separated by LF. The single-line edit takes only the first, and
  // the multi-line edit stores the break as CR LF.
  ASSERT_TRUE(telva::SetClipboardText("0711 777\n0049 89"));
  desk.Click(single);
  desk.PressKey(single, 'V', "", true);
  EXPECT_EQ(Text(single), "0711 777");  // one line
  desk.Click(multi);
  desk.PressKey(multi, 'V', "", true);
  EXPECT_EQ(Text(multi), "0711 777\r\n0049 89");
  desk.Click(single);
  // Selects "0711", which the cut then moves to the clipboard.
  SendMessage(single, EM_SETSEL, 0, MAKELPARAM(0, 4));
  desk.PressKey(single, 'X', "", true);
  EXPECT_EQ(Text(single), " 777");
  EXPECT_EQ(telva::ClipboardText(), "0711");
  desk.PressKey(single, 'Z', "", true);
  EXPECT_EQ(Text(single), "0711 777");
}

TEST_F(ControlsTest, ClipboardTextRoundTripsWithTheDesktop) {
  HWND e = 0;
  Start([&](HWND p) { e = Make(p, WC_EDIT, "", WS_BORDER | ES_MULTILINE, 101, 10, 10, 200, 80); });
  // From the desktop (LF) to a program (CR LF) ...
  TestDesktop::SetDesktopClipboard("Jones 0711 777\nSmith 089 123");
  desk.RunUntilIdle();
  std::string programs;
  // An ASSERT inside the lambda leaves only the lambda. If the clipboard cannot be opened,
  // programs stays empty and the comparison below fails as well.
  desk.RunInTask([&] {
    ASSERT_TRUE(OpenClipboard(0));
    const char* p = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
    // The text is copied before the clipboard is closed, because the memory behind the handle
    // belongs to the clipboard. It is unlocked here but not freed.
    programs = p ? p : "";
    GlobalUnlock(GetClipboardData(CF_TEXT));
    CloseClipboard();
  });
  EXPECT_EQ(programs, "Jones 0711 777\r\nSmith 089 123");
  // ... and back from an edit's copy.
  SetWindowText(e, "line one\r\nline two");
  // 0 to 0xFFFF selects everything, since -1 as the end means the end of the text.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(TestDesktop::DesktopClipboard(), "line one\nline two");
}

TEST_F(ControlsTest, AStaticShowsItsTextWithoutTheMnemonicMark) {
  HWND s = 0;
  Start([&](HWND p) { s = Make(p, WC_STATIC, "&Name:", SS_LEFT, 402); });
  // The window text keeps the mark, and "&&" too, exactly as given; these checks cover the stored
  // text, and the screenshot shows the drawn one.
  EXPECT_EQ(Text(s), "&Name:");
  SetWindowText(s, "Name && Nummer:");
  EXPECT_EQ(Text(s), "Name && Nummer:");
  EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  desk.Screenshot(parent, "controls-static");
}

// --- Scroll bars -----------------------------------------------------------------------------

TEST_F(ControlsTest, AScrollBarTellsItsParentAndLeavesThePositionToIt) {
  HWND bar = 0;
  Start([&](HWND p) { bar = Make(p, WC_SCROLLBAR, "", SBS_HORZ, 30, 10, 10, 200, 16); });
  // The range has to be set before the position, because a position is clamped to the range in
  // force.
  SetScrollRange(bar, SB_CTL, 0, 20, TRUE);
  SetScrollPos(bar, SB_CTL, 5, TRUE);
  desk.Click(bar, 195, 8);  // the right arrow
  // Code 1 is the step of the arrow and code 8 the end of scrolling, which comes once the button
  // is up.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"scroll 1 5", "scroll 8 0"}));
  // ParentProc logs the step but never sets a position, so the bar must still stand at 5.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5);
  g_seen.clear();
  // Held down, the arrow repeats.
  desk.MouseDown(bar, 195, 8);
  // One step comes at the press, one after 400 ms, then one every 60 ms. The extra 30 ms is half a
  // step, so the wait ends at 610 ms, clear of the repeats at 580 and 640.
  desk.Advance(400 + 60 * 3 + 30);
  desk.MouseUp(bar, 195, 8);
  EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "scroll 1 5"), 1 + 1 + 3);
  // Positions outside the range are clamped.
  SetScrollPos(bar, SB_CTL, 99, TRUE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

}  // namespace
