// The display: windows shown through Qt, painting through backing images, input as queued messages.
#include "platform/gdi/gdi.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using telva::TestDesktop;

// PaintProc appends one entry per input message, in order of arrival. Every window of class
// PaintTest writes here, children and owned windows included, so an entry does not tell which
// window got the message.
std::vector<std::string> g_input;
int g_paints = 0;

// Paints the client area red with a black line at y = 10 and logs mouse and key input as text. The
// tests read both back: the pixels through the desktop, the log through g_input.
LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT: {
      ++g_paints;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
      FillRect(dc, &r, red);
      // The stock pen is selected but not deleted. The red brush is only passed to FillRect and
      // never selected into the DC, so it can be deleted after EndPaint.
      SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveTo(dc, 0, 10);
      LineTo(dc, r.right, 10);
      EndPaint(hwnd, &ps);
      DeleteObject(red);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      // The position sits in lParam as two signed 16-bit halves. Without the INT16 cast a point
      // left of the client area, such as 0xFFFB, would be logged as 65531 instead of -5.
      g_input.push_back((msg == WM_LBUTTONDOWN ? "down " : msg == WM_LBUTTONUP ? "up " : "move ") +
                        std::to_string(static_cast<INT16>(LOWORD(l))) + "," +
                        std::to_string(static_cast<INT16>(HIWORD(l))));
      return 0;
    case WM_KEYDOWN: g_input.push_back("key " + std::to_string(w)); return 0;
    case WM_CHAR: g_input.push_back(std::string("char ") + static_cast<char>(w)); return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

class DisplayTest : public ::testing::Test {
 protected:
  // The window lives in a task with its own message loop, and its handle comes back through the
  // fixture's hwnd. The final RunUntilIdle lets the first WM_PAINT through, so each test starts
  // with a window already painted once.
  void SetUp() override {
    g_input.clear();
    g_paints = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "PaintTest";
    RegisterClass(&wc);
    task = telva::StartTask("Painter", [this] {
      hwnd = CreateWindow("PaintTest", "Painter", WS_OVERLAPPEDWINDOW, 10, 10, 120, 80, 0, 0, 0, nullptr);
      ShowWindow(hwnd, SW_SHOW);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) {
        // Makes WM_CHAR out of WM_KEYDOWN; without it the log would hold "key" entries and no
        // "char" ones.
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      return 0;
    });
    desk.RunUntilIdle();
  }
  // SetUp registers the class again under the same name for the next test, so the name has to be
  // given up here.
  void TearDown() override { UnregisterClass("PaintTest", 0); }
  telva::TestDesktop desk;
  HTASK task = 0;
  HWND hwnd = 0;
};

TEST_F(DisplayTest, AShownWindowIsPaintedOnceAndShowsWhatItPainted) {
  ASSERT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(g_paints, 1);
  // (50, 40) lies on the fill and (50, 10) on the line. PixelAt puts red in the high byte, so
  // RGB(200, 0, 0) reads as 0xC80000, whereas a COLORREF keeps red in the low byte.
  EXPECT_EQ(desk.PixelAt(hwnd, 50, 40), 0xC80000u);
  EXPECT_EQ(desk.PixelAt(hwnd, 50, 10), 0x000000u);
  desk.Screenshot(hwnd, "display-painted-window");
  // Invalidating only marks the area; the second paint comes when the window's task runs again in
  // RunUntilIdle.
  InvalidateRect(hwnd, nullptr, TRUE);
  desk.RunUntilIdle();
  EXPECT_EQ(g_paints, 2);
}

TEST_F(DisplayTest, MouseAndKeysBecomeMessagesInClientCoordinates) {
  desk.MouseDown(hwnd, 5, 7);
  desk.MouseMove(hwnd, 20, 30);
  desk.MouseUp(hwnd, 20, 30);
  SetFocus(hwnd);
  desk.Type(hwnd, "a1");
  // Each typed character gives a key message and then a character. The key carries the virtual key
  // code, so a lowercase "a" is logged as 65, the code of "A", and then as "a".
  std::vector<std::string> expected{"down 5,7", "move 20,30", "up 20,30",
                                    "key 65", "char a", "key 49", "char 1"};
  EXPECT_EQ(g_input, expected);
}

TEST_F(DisplayTest, ADisabledWindowGetsNoMouseInput) {
  EnableWindow(hwnd, FALSE);
  desk.Click(hwnd);
  EXPECT_TRUE(g_input.empty());
}

TEST_F(DisplayTest, TheChildrenOfADisabledWindowGetNoMouseInput) {
  // The child shares PaintProc with its parent, so a click that wrongly reached either of them
  // would show in g_input.
  HWND child = CreateWindow("PaintTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, hwnd, 0, 0, nullptr);
  ASSERT_NE(child, 0);
  desk.RunUntilIdle();
  EnableWindow(hwnd, FALSE);  // as a modal dialog disables its owner
  desk.Click(child, 5, 5);
  EXPECT_TRUE(g_input.empty());
  // Only the parent is enabled again, yet the child's clicks return: the child was blocked by its
  // parent's state and its own never changed.
  EnableWindow(hwnd, TRUE);
  desk.Click(child, 5, 5);
  EXPECT_EQ(g_input, (std::vector<std::string>{"down 5,5", "up 5,5"}));
}

TEST_F(DisplayTest, AnOwnedWindowKeepsItsOwnStateWhileItsOwnerIsDisabled) {
  HWND owned = 0;
  telva::StartTask("Owner's dialog", [&] {
    // With WS_POPUP the window argument names an owner, not a parent, so this window does not take
    // on the disabled state of hwnd as a child would.
    owned = CreateWindow("PaintTest", "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 10, 80, 60, hwnd, 0, 0,
                         nullptr);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  desk.RunUntilIdle();
  ASSERT_TRUE(owned);
  // A modal loop disables the owner, never the window it runs.
  EnableWindow(hwnd, FALSE);
  desk.RunUntilIdle();
  g_input.clear();
  desk.Click(owned, 5, 7);
  EXPECT_EQ(g_input, (std::vector<std::string>{"down 5,7", "up 5,7"}));
  EXPECT_TRUE(TestDesktop::LooksEnabled(owned));
  EXPECT_FALSE(TestDesktop::LooksEnabled(hwnd));
  // Disabling it and enabling its owner again leave each with its own state.
  EnableWindow(owned, FALSE);
  EnableWindow(hwnd, TRUE);
  desk.RunUntilIdle();
  g_input.clear();
  desk.Click(owned, 5, 7);
  EXPECT_TRUE(g_input.empty());
  EXPECT_FALSE(TestDesktop::LooksEnabled(owned));
  EXPECT_TRUE(TestDesktop::LooksEnabled(hwnd));
  desk.Click(hwnd, 5, 7);
  EXPECT_EQ(g_input.size(), 2u);
  // WM_QUIT ends the GetMessage loop of the task that made the owned window; the idle run then
  // lets that task finish before the test returns.
  PostMessage(owned, WM_QUIT, 0, 0);
  desk.RunUntilIdle();
}

TEST_F(DisplayTest, WindowFromPointFindsChildWindows) {
  // The child belongs to the task that creates it and goes when that task ends.
  desk.RunInTask([&] {
    HWND child = CreateWindow("PaintTest", "child", WS_CHILD | WS_VISIBLE, 30, 20, 40, 30, hwnd,
                              (HANDLE)3, 0, nullptr);
    ASSERT_TRUE(child);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(WindowFromPoint(POINT{r.left + 1, r.top + 1}), child);
    // The child starts at x = 30 in the parent, so five pixels left of it is x = 25, still inside
    // hwnd.
    EXPECT_EQ(WindowFromPoint(POINT{r.left - 5, r.top}), hwnd);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // The parent was created at 10, 10 and the child at 30, 20. The sums leave no room for a
    // border or caption, so a window's position here is that of its client area.
    EXPECT_EQ(p.x, 10 + 30);
    EXPECT_EQ(p.y, 10 + 20);
  });
}

TEST_F(DisplayTest, PlacementRoundTripsForNormalMinimisedAndMaximised) {
  for (int show : {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED}) {
    WINDOWPLACEMENT wp;
    wp.showCmd = static_cast<UINT>(show);
    wp.rcNormalPosition = RECT{20, 30, 220, 180};
    wp.ptMinPosition = POINT{-1, -1};
    wp.ptMaxPosition = POINT{-1, -1};
    SetWindowPlacement(hwnd, &wp);
    WINDOWPLACEMENT back;
    GetWindowPlacement(hwnd, &back);
    EXPECT_EQ(back.showCmd, static_cast<UINT>(show));
    // The normal rectangle must survive even when the window is shown minimised or maximised,
    // since it is where the window returns to on restore.
    EXPECT_TRUE(EqualRect(&back.rcNormalPosition, &wp.rcNormalPosition)) << show;
    EXPECT_EQ(IsIconic(hwnd), show == SW_SHOWMINIMIZED);
  }
}

// The offscreen screen keeps a window's frame on it: a window placed left of
// or above its 2-pixel frame comes back by that much. Sizes stay exact.
bool PlacedAt(const RECT& r, const RECT& expected) {
  // The slack goes one way only: for an expected 0, the values 0, 1 and 2 pass, while -1 and 3
  // fail.
  auto near = [](int a, int b) { return a >= b && a <= b + 2; };
  return r.right - r.left == expected.right - expected.left && r.bottom - r.top == expected.bottom - expected.top &&
         near(r.left, expected.left) && near(r.top, expected.top);
}

// Rectangles are put in order, cut to size and moved into the 16-bit range. A width of 65535
// becomes 8192, so the right edge is -32768 + 8192 = -24576. A left edge of -100000 rises to
// -32768 and keeps its width of 100, ending at -32668.
TEST_F(DisplayTest, HostilePlacementsStayOnAScreen) {
  // No window is larger than 8192 pixels either way: its image stays that small.
  struct Case {
    const char* name;
    UINT show;
    RECT given;
    RECT expected;
    bool iconic;
  } cases[] = {
      {"the widest rectangle", SW_SHOWNORMAL, {-32768, -32768, 32767, 32767}, {-32768, -32768, -24576, -24576}, false},
      {"wider than a screen", SW_SHOWNORMAL, {0, 0, 20000, 300}, {0, 0, 8192, 300}, false},
      {"inverted", SW_SHOWNORMAL, {220, 180, 20, 30}, {20, 30, 220, 180}, false},
      {"inverted across the origin", SW_SHOWNORMAL, {10, 10, -10, -10}, {-10, -10, 10, 10}, false},
      {"past the positions messages carry", SW_SHOWNORMAL, {-100000, 0, -99900, 100}, {-32768, 0, -32668, 100}, false},
      {"empty", SW_SHOWNORMAL, {40, 40, 40, 40}, {40, 40, 40, 40}, false},
      {"an unknown show command", 1234, {20, 30, 220, 180}, {20, 30, 220, 180}, false},
      {"a show command of all ones", 0xFFFFFFFFu, {20, 30, 220, 180}, {20, 30, 220, 180}, false},
      {"minimised", SW_SHOWMINIMIZED, {20, 30, 220, 180}, {20, 30, 220, 180}, true},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT wp;
    wp.showCmd = c.show;
    wp.rcNormalPosition = c.given;
    wp.ptMinPosition = POINT{-1, -1};
    wp.ptMaxPosition = POINT{-1, -1};
    // Odd rectangles and show commands are adjusted, not refused, so the call must succeed for
    // each case.
    EXPECT_TRUE(SetWindowPlacement(hwnd, &wp)) << c.name;
    desk.RunUntilIdle();
    RECT r;
    GetWindowRect(hwnd, &r);
    // The minimised case takes this check too: GetWindowRect must report the normal rectangle even
    // while the window is iconic.
    EXPECT_TRUE(PlacedAt(r, c.expected)) << c.name << ": " << r.left << "," << r.top << "," << r.right << ","
                                            << r.bottom;
    WINDOWPLACEMENT back;
    GetWindowPlacement(hwnd, &back);
    EXPECT_TRUE(PlacedAt(back.rcNormalPosition, c.expected)) << c.name;
    // Unknown show commands such as 1234 must read back as SW_SHOWNORMAL, not as the number given.
    EXPECT_EQ(back.showCmd, c.iconic ? static_cast<UINT>(SW_SHOWMINIMIZED) : static_cast<UINT>(SW_SHOWNORMAL))
        << c.name;
    SIZE image = desk.BackingSize(hwnd);
    EXPECT_LE(image.cx, 8192) << c.name;
    EXPECT_LE(image.cy, 8192) << c.name;
  }
}

// Negative sizes become 0 and large ones 8192, then the position is pulled back until the far edge
// fits 32767. At 32382 with width 500 the edge would be 32882, so the left becomes 32767 - 500 =
// 32267. For the largest numbers it is 32767 - 8192 = 24575.
TEST_F(DisplayTest, HostileSizesAtCreationAndMoveStayOnAScreen) {
  struct Case {
    const char* name;
    int x, y, width, height;
    RECT expected;
  } cases[] = {
      {"the widest size", -32768, -32768, 65535, 65535, {-32768, -32768, -24576, -24576}},
      {"a negative size", 50, 60, -300, -200, {50, 60, 50, 60}},
      {"the largest numbers", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, {24575, 24575, 32767, 32767}},
      {"near the last position", 32382, 32382, 500, 600, {32267, 32167, 32767, 32767}},
      {"the smallest numbers", -0x7FFFFFFF - 1, 0, 10, 10, {-32768, 0, -32758, 10}},
  };
  for (const Case& c : cases) {
    desk.RunInTask([&] {
      HWND made = CreateWindow("PaintTest", "huge", WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.x, c.y, c.width, c.height,
                               0, 0, 0, nullptr);
      ASSERT_TRUE(made) << c.name;
      UpdateWindow(made);
      RECT r;
      GetWindowRect(made, &r);
      // The new window is measured inside its task and must match exactly; the moved one below is
      // measured after an idle run and gets the slack of PlacedAt.
      EXPECT_TRUE(EqualRect(&r, &c.expected)) << c.name << " made: " << r.left << "," << r.top << "," << r.right
                                              << "," << r.bottom;
      SIZE image = desk.BackingSize(made);
      EXPECT_LE(image.cx, 8192) << c.name;
      EXPECT_LE(image.cy, 8192) << c.name;
      DestroyWindow(made);
    });
    MoveWindow(hwnd, c.x, c.y, c.width, c.height, TRUE);
    desk.RunUntilIdle();
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(PlacedAt(r, c.expected)) << c.name << " moved: " << r.left << "," << r.top << "," << r.right
                                            << "," << r.bottom;
    SIZE image = desk.BackingSize(hwnd);
    EXPECT_LE(image.cx, 8192) << c.name;
    EXPECT_LE(image.cy, 8192) << c.name;
  }
}

TEST(GdiTest, RasterOperationsOnMemoryBitmaps) {
  telva::TestDesktop desk;
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bmp = CreateCompatibleBitmap(GetDC(0), 4, 1);
  HBITMAP colour = CreateBitmap(4, 1, 1, 32, nullptr);
  SelectObject(dc, colour);
  struct Case {
    DWORD rop;
    COLORREF dst, src, expected;
  } cases[] = {
      {SRCCOPY, RGB(1, 2, 3), RGB(200, 100, 50), RGB(200, 100, 50)},
      {SRCINVERT, RGB(0xF0, 0x0F, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x0F, 0xF0, 0xFF)},
      {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0x3C, 0x3C), RGB(0x30, 0x0C, 0x3C)},
      {SRCPAINT, RGB(0xF0, 0x00, 0x01), RGB(0x0F, 0x00, 0x02), RGB(0xFF, 0x00, 0x03)},
      {NOTSRCCOPY, RGB(0, 0, 0), RGB(0xFF, 0x00, 0x0F), RGB(0x00, 0xFF, 0xF0)},
      {BLACKNESS, RGB(9, 9, 9), RGB(1, 1, 1), RGB(0, 0, 0)},
      {WHITENESS, RGB(9, 9, 9), RGB(1, 1, 1), RGB(255, 255, 255)},
  };
  HDC src = CreateCompatibleDC(0);
  SelectObject(src, bmp);
  for (const Case& c : cases) {
    // Both pixels are set again for each case because most operations combine source and
    // destination. For SRCAND, 0xF0 & 0x3C = 0x30, 0x0F & 0x3C = 0x0C and 0xFF & 0x3C = 0x3C.
    SetPixel(dc, 0, 0, c.dst);
    SetPixel(src, 0, 0, c.src);
    BitBlt(dc, 0, 0, 1, 1, src, 0, 0, c.rop);
    EXPECT_EQ(GetPixel(dc, 0, 0), c.expected) << std::hex << c.rop;
  }
  // A mono source: white bits take the background colour, black the text colour.
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, "\x80\x00");
  HDC monoDc = CreateCompatibleDC(0);
  SelectObject(monoDc, mono);
  // The two colours come from the destination DC, so they are set on dc and not on monoDc.
  SetTextColor(dc, RGB(10, 20, 30));
  SetBkColor(dc, RGB(40, 50, 60));
  BitBlt(dc, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(40, 50, 60));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(10, 20, 30));
  DeleteDC(monoDc);
  DeleteDC(src);
  DeleteDC(dc);
  // A bitmap cannot be deleted while a DC holds it, so monoDc has to go first. Stock objects are
  // refused.
  EXPECT_TRUE(DeleteObject(mono));
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
}

TEST(GdiTest, LogFontIsFiftyBytesOnDisk) {
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "Arial");
  BYTE bytes[kLogFontBytes];
  WriteLogFont(lf, bytes);
  // Numbers are stored as 16 bits, low byte first: -12 is 0xFFF4, giving F4 FF, and 700 is 0x02BC,
  // giving BC 02 at offset 8, after four 2-byte fields.
  EXPECT_EQ(bytes[0], 0xF4);
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[8], 0xBC);
  EXPECT_EQ(bytes[9], 0x02);
  EXPECT_EQ(bytes[10], 1);
  // The name follows five 2-byte numbers and eight single bytes, 10 + 8 = 18, and its 32 bytes
  // bring the total to 50. One byte less must be refused.
  EXPECT_STREQ(reinterpret_cast<char*>(bytes + 18), "Arial");
  LOGFONT back;
  ASSERT_TRUE(ReadLogFont(bytes, sizeof bytes, &back));
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_STREQ(back.lfFaceName, "Arial");
  EXPECT_FALSE(ReadLogFont(bytes, 49, &back));
}

}  // namespace
