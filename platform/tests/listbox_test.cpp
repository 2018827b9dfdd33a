// List boxes and combo boxes: order, selection and its notifications, item data, owner-drawn items, capacity.
#include "platform/user/controls/controls.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using telva::TestDesktop;
namespace key = telva::key;

namespace {

// Drives list boxes and combo boxes by messages and simulated input, then checks their answers,
// their notifications and what the parent is asked to draw. Start makes a parent and one child
// control in a task of their own, lets the desktop go idle and returns the control. ParentProc
// turns what the control sends into entries in shared globals, which the tests compare. SetUp
// resets these and Start empties the two lists again after creation, so an item height must be set
// between the two. Posted messages and painting wait until the desktop runs.
std::vector<std::string> g_seen;
int g_itemHeight = 0;  // what the parent answers to WM_MEASUREITEM (0: nothing)
struct Drawn {
  int item;
  UINT state;
  int originX;
  RECT rect;
};
std::vector<Drawn> g_drawn;

// Records what the control tells its parent. WM_COMMAND carries the control id in LOWORD(w) and
// the notification code in HIWORD(l), so a selection change in control 50 becomes "50:1".
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_COMMAND:
      // INT16 restores the sign of the code, which travels as an unsigned word: 0xFFFE is written
      // as -2.
      g_seen.push_back(std::to_string(LOWORD(w)) + ":" + std::to_string(static_cast<INT16>(HIWORD(l))));
      return 0;
    case WM_MEASUREITEM:
      if (g_itemHeight) reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = static_cast<UINT>(g_itemHeight);
      return TRUE;
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      // The origin comes back as two unsigned words in one DWORD; the INT16 cast below makes 65386
      // into -150 again, as a list scrolled to the right needs.
      DWORD origin = GetViewportOrg(d->hDC);
      g_drawn.push_back(Drawn{static_cast<int>(d->itemID), d->itemState, static_cast<INT16>(LOWORD(origin)), d->rcItem});
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, msg, w, l);
}

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_drawn.clear();
    g_itemHeight = 0;
  }

  // Returns the control with id 50 inside a fresh 320 by 260 parent. The task keeps its message
  // loop running after Start returns, so later sends and input are served there.
  HWND Start(LPCSTR cls, DWORD style, int w = 160, int h = 120) {
    WNDCLASS wc;
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ListTestParent";
    wc.style = CS_GLOBALCLASS;
    RegisterClass(&wc);
    HWND made = 0;
    // made is captured by reference and lives only until Start returns; the task writes it before
    // its first GetMessage and does not touch it afterwards. cls, style and the size are copied.
    telva::StartTask("Lists", [&, cls, style, w, h] {
      parent = CreateWindow("ListTestParent", "Lists", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 320, 260, 0, 0, 0, nullptr);
      made = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent, static_cast<HANDLE>(50), 0,
                          nullptr);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      return 0;
    });
    // Runs the task until its queue is empty, so that parent and made are set and the first
    // painting is over before the lists are cleared.
    desk.RunUntilIdle();
    g_seen.clear();
    g_drawn.clear();
    return made;
  }

  static int Add(HWND list, const char* text) {
    return static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  // Reads one text in two steps: ask for the length, then fetch into a buffer with one byte more
  // for the terminating null, which pop_back removes. The index must exist, since LB_ERR is -1 and
  // would give a buffer of size 0.
  static std::string Item(HWND list, int index) {
    std::string s(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.pop_back();
    return s;
  }
  static std::vector<std::string> Items(HWND list) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) out.push_back(Item(list, i));
    return out;
  }

  TestDesktop desk;
  HWND parent = 0;
};

// The expected orders show that letters compare as capitals: in the third case Z (0x5A) comes
// before [ (0x5B) and _ (0x5F), while folding to small letters would put both signs ahead of
// apple. The ü lies above the ASCII range, so Müller follows Mzz.
TEST_F(ListTest, ASortedListOrdersByCodeWithoutRegardToCase) {
  struct Case {
    std::vector<const char*> added;
    std::vector<std::string> expected;
  } cases[] = {
      // Punctuation keeps its code order (a locale's order would skip it).
      {{"S", "! ", "F", "*", "!-", "r"}, {"! ", "!-", "*", "F", "r", "S"}},
      {{"b", "A", "a", "B"}, {"A", "a", "b", "B"}},  // equal texts stay in the order they came
      {{"_x", "apple", "Zebra", "[1]"}, {"apple", "Zebra", "[1]", "_x"}},
      {{"Müller", "Mueller", "Mzz"}, {"Mueller", "Mzz", "Müller"}},
  };
  HWND list = Start(WC_LISTBOX, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  for (const Case& c : cases) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const char* s : c.added) Add(list, s);
    EXPECT_EQ(Items(list), c.expected);
  }
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(ListTest, ListMessagesAnswerIndexesCountsAndErrors) {
  HWND list = Start(WC_LISTBOX, LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  EXPECT_EQ(Add(list, "one"), 0);
  EXPECT_EQ(Add(list, "three"), 1);
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("two")), 1);
  // Index -1 appends, here at 3; index 9 lies beyond the four items and is refused, leaving the
  // list as it was.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("four")), 3);
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 3, 0), 3);
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 3, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 7, 0), LB_ERR);
  // Exact search compares the whole text but not its case, so "TWO" finds "two" while "tw" further
  // down finds nothing; -1 starts at the first item.
  EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("TWO")), 1);
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("t")), 2);  // after 1, wrapping round
  // The search starts after index 2: "four" does not match, then it wraps to "one" and stops at
  // "two".
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("t")), 1);
  EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("tw")), LB_ERR);
  // Item data holds a pointer.
  static int object;
  auto data = reinterpret_cast<LPARAM>(&object);
  EXPECT_EQ(SendMessage(list, LB_SETITEMDATA, 2, data), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), data);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 0);
  EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 5, 0), LB_ERR);
}

TEST_F(ListTest, AProgramsSelectionDoesNotNotifyAPersonsDoes) {
  HWND list = Start(WC_LISTBOX, LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  for (const char* s : {"Adams", "Brown", "Clark", "Davis"}) Add(list, s);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 4, 0), LB_ERR);  // past the end: no selection
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(g_seen.empty());
  desk.SelectItem(list, 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"50:" + std::to_string(LBN_SETFOCUS), "50:1"}));
  g_seen.clear();
  desk.SelectItem(list, 2);  // the same again: no change
  EXPECT_TRUE(g_seen.empty());
  desk.PressKey(list, key::Down);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
  desk.PressKey(list, key::Down);  // already the last
  desk.Type(list, "b");              // the next item starting with "b"
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  // Three inputs give two entries: Down from 2 to 3 and the jump to "Brown" each change the
  // selection, while Down on the last item does not.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"50:1", "50:1"}));
  g_seen.clear();
  RECT r;
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  desk.DoubleClick(list, r.left + 5, r.top + 2);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"50:1", "50:2"}));
}

// A list subclassed as the suite does: the default press comes first, then
// the subclass reads what it selected.
WNDPROC g_listProc = nullptr;
// Starts at -2 because -1 is LB_ERR, so a press that never arrived can be told from one that
// selected nothing.
int g_selAfterPress = -2;
LRESULT CALLBACK PressReader(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  LRESULT r = CallWindowProc(g_listProc, hwnd, msg, w, l);
  // This send passes through PressReader again, but as LB_GETCURSEL, so it does not recurse
  // further.
  if (msg == WM_LBUTTONDOWN) g_selAfterPress = static_cast<int>(SendMessage(hwnd, LB_GETCURSEL, 0, 0));
  return r;
}

TEST_F(ListTest, TheDefaultPressSelectsAtOnceAndCapturesTheMouse) {
  HWND list = Start(WC_LISTBOX, LBS_NOTIFY | WS_BORDER);
  for (const char* s : {"a", "b", "c"}) Add(list, s);
  g_listProc = SetWindowProc(list, PressReader);
  RECT r;
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // Posted by a program, as a right click is replayed: the point is lParam's.
  PostMessage(list, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 2)));
  desk.RunUntilIdle();
  EXPECT_EQ(g_selAfterPress, 1);
  EXPECT_EQ(GetCapture(), list);
  PostMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 2)));
  desk.RunUntilIdle();
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ListTest, ExtendedSelectionTakesShiftAndCtrlFromTheMouseKeys) {
  HWND list = Start(WC_LISTBOX, LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER);
  for (const char* s : {"a", "b", "c", "d", "e"}) Add(list, s);
  // Reads the selected indexes into room for 8, more than the five rows here, and cuts the vector
  // to the count returned. It needs a multiple selection list, as others answer LB_ERR.
  auto selected = [&] {
    std::vector<int> out(8);
    LRESULT n = SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(out.data()));
    out.resize(static_cast<std::size_t>(n));
    return out;
  };
  // Sets the anchor at 1, from which Shift extends to 3. Ctrl then toggles single rows: 2 goes off
  // and 4 comes on, leaving 1, 3 and 4.
  desk.SelectItem(list, 1);
  desk.KeyDown(list, key::Shift);
  desk.SelectItem(list, 3);
  desk.KeyUp(list, key::Shift);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  desk.KeyDown(list, key::Control);
  desk.SelectItem(list, 2);
  desk.SelectItem(list, 4);
  desk.KeyUp(list, key::Control);
  EXPECT_EQ(selected(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR);  // single selection only
  SendMessage(list, LB_SETSEL, FALSE, -1);
  EXPECT_TRUE(selected().empty());
}

TEST_F(ListTest, AFullListRefusesTheItem) {
  // Three items are the limit; the fourth gets LB_ERRSPACE until a deletion makes room, and then
  // lands at index 2 as the last of three.
  desk.SetListBoxCapacity(3);
  HWND list = Start(WC_LISTBOX, WS_BORDER);
  EXPECT_EQ(Add(list, "1"), 0);
  EXPECT_EQ(Add(list, "2"), 1);
  EXPECT_EQ(Add(list, "3"), 2);
  EXPECT_EQ(Add(list, "4"), LB_ERRSPACE);
  SendMessage(list, LB_DELETESTRING, 0, 0);  // as the call log drops its first line
  EXPECT_EQ(Add(list, "4"), 2);
}

TEST_F(ListTest, OwnerDrawnItemsAreMeasuredOnceAndDrawnByTheParent) {
  // Must be set before Start, since the list asks with WM_MEASUREITEM while it is being created.
  g_itemHeight = 20;
  HWND list = Start(WC_LISTBOX, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER, 160, 100);
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
  // An empty list still asks for its focus.
  InvalidateRect(list, nullptr, TRUE);
  desk.RunUntilIdle();
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].item, -1);
  for (int i = 0; i < 8; ++i) Add(list, ("row " + std::to_string(i)).c_str());
  SendMessage(list, LB_SETCURSEL, 1, 0);
  // Painting is put off until the desktop runs, so after this the record holds one pass over the
  // final rows.
  g_drawn.clear();
  desk.RunUntilIdle();
  // Four rows of 20 fit in the 98 pixels inside the frame, and a part of the fifth.
  ASSERT_EQ(g_drawn.size(), 5u);
  EXPECT_EQ(g_drawn[1].item, 1);
  EXPECT_EQ(g_drawn[1].state & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(g_drawn[0].state & ODS_SELECTED, 0u);
  EXPECT_EQ(g_drawn[1].rect.bottom - g_drawn[1].rect.top, 20);
  EXPECT_EQ(g_drawn[2].rect.top, g_drawn[1].rect.bottom);
}

TEST_F(ListTest, TheHorizontalExtentScrollsTheOwnerDrawnRows) {
  g_itemHeight = 18;
  HWND list = Start(WC_LISTBOX, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_HSCROLL | WS_BORDER, 160, 100);
  Add(list, "a wide row");
  SendMessage(list, LB_SETHORIZONTALEXTENT, 460, 0);
  EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 460);
  int min = -1, max = -1;
  GetScrollRange(list, SB_HORZ, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 460 - 158);  // the extent less the width inside the frame
  // A program may give the bar a range of its own, as the caption lists do.
  SetScrollRange(list, SB_HORZ, 0, 100, TRUE);
  SendMessage(list, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(50, 0));
  EXPECT_EQ(GetScrollPos(list, SB_HORZ), 50);
  g_drawn.clear();
  desk.RunUntilIdle();
  ASSERT_FALSE(g_drawn.empty());
  // The row is drawn from x 0 on a device context moved by half the scrollable width.
  EXPECT_EQ(g_drawn[0].rect.left, 0);
  // Position 50 of 100 stands for half of 302 pixels, 151; the origin begins at 1 for the frame,
  // which gives -150.
  EXPECT_EQ(g_drawn[0].originX, 1 - (460 - 158) / 2);
}

TEST_F(ListTest, ScreenshotOfAListWithTabStops) {
  HWND list = Start(WC_LISTBOX, LBS_USETABSTOPS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 220, 110);
  int stops[] = {60, 120};
  SendMessage(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  for (const char* s : {"Jones\t0711 777\tStuttgart", "Smith\t089 123\tMünchen", "Brown\t030 4567\tBerlin",
                        "Adams\t040 88\tHamburg", "Clark\t069 11\tFrankfurt", "Davis\t0221 5\tKöln",
                        "Evans\t0351 9\tDresden"})
    Add(list, s);
  SendMessage(list, LB_SETCURSEL, 2, 0);
  SetFocus(list);
  EXPECT_FALSE(desk.Screenshot(parent, "listbox-tab-stops").empty());
}

// --- Combo boxes --------------------------------------------------------------------------

TEST_F(ListTest, ADropDownListOpensPicksAndTells) {
  HWND combo = Start(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 140, 120);
  for (const char* s : {"Deutsch", "English", "Español"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 0, 0), 0);
  EXPECT_TRUE(g_seen.empty());
  // Opens the list, picks and closes it, which explains the order of codes below: focus, open,
  // close, and the selection change last.
  desk.SelectItem(combo, 2);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TestDesktop::Text(combo), "Español");
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"50:" + std::to_string(CBN_SETFOCUS), "50:" + std::to_string(CBN_DROPDOWN),
                                              "50:" + std::to_string(CBN_CLOSEUP), "50:" + std::to_string(CBN_SELCHANGE)}));
  g_seen.clear();
  desk.PressKey(combo, key::Up);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"50:" + std::to_string(CBN_SELCHANGE)}));
  // A press outside the open list closes it and keeps the selection.
  desk.Click(combo);
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  desk.Click(parent, 300, 250);
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListTest, ADropDownComboTakesTypedText) {
  HWND combo = Start(WC_COMBOBOX, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 140, 120);
  for (const char* s : {"0711", "089"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND edit = GetDlgItem(combo, IDC_COMBOEDIT);
  ASSERT_NE(edit, 0);
  desk.TypeInto(edit, "030");
  EXPECT_EQ(TestDesktop::Text(combo), "030");
  // One CBN_EDITCHANGE per character typed. They are counted rather than compared as a list, since
  // focus codes may be recorded too.
  EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "50:" + std::to_string(CBN_EDITCHANGE)), 3);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(TestDesktop::Text(combo), "089");
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("0711")), 0);
}

}  // namespace
