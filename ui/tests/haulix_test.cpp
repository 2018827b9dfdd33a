// Drag and drop between windows of two tasks: offers to the window under the point, its parent and first child; copy and move by Ctrl; drops refused, outside and inside the owner; byte blocks.
#include "ui/haulix.h"

#include "tests/uitest.h"

#include "numbers/phonenumber.h"
#include "platform/user/cursor.h"
#include "platform/gdi/gdi.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::Panel;

const char* kDropName = "HaulixNumberMessage";

// What the source does, and what it learnt.
struct SourceSetup {
  HWND owner = 0;
  const TCPhoneNumber* number = nullptr;
  const std::vector<BYTE>* block = nullptr;
  int moveAllowed = 0;
  TEHaulixMode mode = haulixNothing;
  int ends = 0;
} g_source;

// What each target answers, and the offers they got.
struct Offer {
  std::string window;
  std::string number;  // what DROP gave: the whole number, or "none"
  int oldFormat;
  POINT screen;
};
std::map<HWND, std::string> g_names;
std::map<HWND, LRESULT> g_answers;
std::vector<Offer> g_offers;
constexpr LRESULT kAcceptANumber = 100;  // answers 1 only when DROP gives a number

LRESULT CALLBACK SourceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      SetCapture(hwnd);
      if (g_source.block)
        HAULIXBEGINOLD(g_source.owner, hwnd, g_source.block->data(), static_cast<WORD>(g_source.block->size()),
                       g_source.moveAllowed);
      else
        HAULIXBEGIN(g_source.owner, hwnd, g_source.number, g_source.moveAllowed);
      return 0;
    case WM_MOUSEMOVE: HAULIXMOVE(); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wParam == VK_CONTROL) HAULIXCTRLKEY();
      return 0;
    case WM_LBUTTONUP: {
      ReleaseCapture();
      POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
      HAULIXEND(p, kDropName, &g_source.mode);
      ++g_source.ends;
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == RegisterWindowMessage(kDropName)) {
    TCPhoneNumber* n = DROP();
    g_offers.push_back(Offer{g_names[hwnd], n ? n->GetWholeNumber() : "none", DROPISOLDFORMAT(),
                             POINT{static_cast<int>(wParam), static_cast<int>(lParam)}});
    LRESULT answer = g_answers[hwnd];
    if (answer == kAcceptANumber) answer = n ? 1 : 0;
    return answer;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

/*
 * Screen layout (the source task left, the target task right):
 *
 *   view V (10,10)-(210,160) with the source list L    R (210,10)-(290,160)
 *   P (300,10)-(600,250): X child (20,20)-(280,220), G its first child (0,0)-(30,30)
 *   Q (10,300)-(210,400)
 */
class HaulixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_source = SourceSetup{};
    g_names.clear();
    g_answers.clear();
    g_offers.clear();
    Register("HaulixSourceTest", SourceProc);
    Register("HaulixTargetTest", TargetProc);
    sourceTask = std::make_unique<Panel>("Source task", 700, 500, 60, 40);
    targetTask = std::make_unique<Panel>("Target task", 780, 500, 60, 40);
    desk.RunUntilIdle();
    sourceTask->InTask([&] {
      V = Make("HaulixTargetTest", "V", WS_OVERLAPPED, 10, 10, 200, 150, 0);
      L = Make("HaulixSourceTest", "L", WS_CHILD, 10, 10, 170, 120, V);
    });
    targetTask->InTask([&] {
      R = Make("HaulixTargetTest", "R", WS_OVERLAPPED, 210, 10, 80, 150, 0);
      P = Make("HaulixTargetTest", "P", WS_OVERLAPPED, 300, 10, 300, 240, 0);
      X = Make("HaulixTargetTest", "X", WS_CHILD, 20, 20, 260, 200, P);
      G = Make("HaulixTargetTest", "G", WS_CHILD, 0, 0, 30, 30, X);
      Q = Make("HaulixTargetTest", "Q", WS_OVERLAPPED, 10, 300, 200, 100, 0);
    });
    desk.RunUntilIdle();
    g_source.owner = V;
    g_source.number = &number;
  }
  void TearDown() override {
    sourceTask.reset();
    targetTask.reset();
    UnregisterClass("HaulixSourceTest", 0);
    UnregisterClass("HaulixTargetTest", 0);
  }
  static void Register(const char* name, WNDPROC proc) {
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  static HWND Make(const char* cls, const char* name, DWORD style, int x, int y, int w, int h, HWND parent) {
    HWND hwnd = CreateWindow(cls, name, style | WS_VISIBLE, x, y, w, h, parent, 0, 0, nullptr);
    g_names[hwnd] = name;
    return hwnd;
  }
  // Press on the source, move, release over a window at a client point of it.
  void Drag(HWND over, int x, int y, bool ctrl = false) {
    desk.MouseDown(L, 30, 30);
    desk.MouseMove(L, 40, 40);
    if (ctrl) desk.KeyDown(L, telva::key::Control);
    desk.MouseMove(over, x, y);
    desk.MouseUp(over, x, y);
    if (ctrl) desk.KeyUp(L, telva::key::Control);
  }
  std::string Offered() const {
    std::string s;
    for (const Offer& o : g_offers) s += (s.empty() ? "" : ",") + o.window;
    return s;
  }

  telva::TestDesktop desk;
  std::unique_ptr<Panel> sourceTask, targetTask;
  HWND V = 0, L = 0, R = 0, P = 0, X = 0, G = 0, Q = 0;
  TCPhoneNumber number{"49", "89", "777", 0, 0};
};

TEST_F(HaulixTest, TheSourceAndTheTargetsLiveInTwoTasks) {
  EXPECT_NE(GetWindowTask(L), GetWindowTask(Q));
  EXPECT_EQ(WindowFromPoint(POINT{300 + 20 + 100, 10 + 20 + 100}), X);
  EXPECT_EQ(GetWindow(X, GW_CHILD), G);
}

TEST_F(HaulixTest, DropsOfANumber) {
  struct Case {
    const char* name;
    int moveAllowed;
    bool ctrl;
    LRESULT x, p, g;           // the answers of X, its parent P and its first child G
    const char* offered;       // in order
    TEHaulixMode mode;
    const char* focus;         // the window that took it
  } cases[] = {
      {"X takes it", 0, false, 1, 0, 0, "X", haulixCopied, "X"},
      {"moving allowed, no Ctrl: moved", 1, false, 1, 0, 0, "X", haulixMoved, "X"},
      {"moving allowed, Ctrl: copied", 1, true, 1, 0, 0, "X", haulixCopied, "X"},
      {"no moving, Ctrl: copied", 0, true, 1, 0, 0, "X", haulixCopied, "X"},
      {"X refuses, its parent takes it", 1, false, 0, 1, 0, "X,P", haulixMoved, "P"},
      {"X and P refuse, the first child takes it", 1, false, 0, 0, 1, "X,P,G", haulixMoved, "G"},
      {"an answer other than 1 refuses", 0, false, 2, -1, 1, "X,P,G", haulixCopied, "G"},
      {"everyone refuses", 1, true, 0, 0, 0, "X,P,G", haulixNothing, nullptr},
  };
  for (const Case& c : cases) {
    g_offers.clear();
    g_answers = {{X, c.x}, {P, c.p}, {G, c.g}};
    g_source.moveAllowed = c.moveAllowed;
    SetFocus(L);
    Drag(X, 100, 100, c.ctrl);
    EXPECT_EQ(Offered(), c.offered) << c.name;
    EXPECT_EQ(g_source.mode, c.mode) << c.name;
    if (c.focus) EXPECT_EQ(g_names[GetFocus()], c.focus) << c.name;
    else EXPECT_EQ(GetFocus(), L) << c.name;
    for (const Offer& o : g_offers) {
      EXPECT_EQ(o.number, "49-89-777") << c.name;
      EXPECT_EQ(o.oldFormat, 0) << c.name;
      // The drop point in screen coordinates: X's client (100, 100).
      EXPECT_EQ(o.screen.x, 300 + 20 + 100) << c.name;
      EXPECT_EQ(o.screen.y, 10 + 20 + 100) << c.name;
    }
  }
}

TEST_F(HaulixTest, NothingIsDroppedWithoutAMove) {
  g_answers = {{Q, 1}};
  desk.MouseDown(L, 30, 30);
  desk.MouseUp(L, 30, 30);
  EXPECT_EQ(g_source.ends, 1);
  EXPECT_EQ(g_source.mode, haulixNothing);
  EXPECT_TRUE(g_offers.empty());
  // A drag that ended leaves no moving behind for the next one.
  HAULIXMOVE();
  HAULIXEND(POINT{0, 0}, kDropName, &g_source.mode);
  EXPECT_TRUE(g_offers.empty());
}

TEST_F(HaulixTest, NothingIsDroppedInsideTheOwnerItsEdgesIncluded) {
  g_answers = {{V, 1}, {R, 1}};
  struct Case {
    const char* name;
    HWND over;
    int x, y;
    const char* offered;
  } cases[] = {
      {"inside the source list", L, 5, 5, ""},
      {"on the owner outside the list", V, 195, 140, ""},
      {"on the owner's right edge, which is R's first column", R, 0, 50, ""},
      {"one pixel further", R, 1, 50, "R"},
  };
  for (const Case& c : cases) {
    g_offers.clear();
    Drag(c.over, c.x, c.y);
    EXPECT_EQ(Offered(), c.offered) << c.name;
    EXPECT_EQ(g_source.mode, *c.offered ? haulixCopied : haulixNothing) << c.name;
  }
}

TEST_F(HaulixTest, WithoutAnOwnerTheSourcesOwnViewTakesDrops) {
  g_source.owner = 0;
  g_answers = {{V, 1}};
  Drag(V, 195, 140);
  EXPECT_EQ(Offered(), "V");
}

TEST_F(HaulixTest, ADropOverNoWindowDropsNothing) {
  g_answers = {{Q, 1}};
  desk.MouseDown(L, 30, 30);
  desk.MouseMove(L, 40, 40);
  desk.MouseUp(L, 2000, 2000);  // far off every window, in the source's coordinates
  EXPECT_EQ(g_source.mode, haulixNothing);
  EXPECT_TRUE(g_offers.empty());
}

TEST_F(HaulixTest, TheDragCursorsFollowCtrlAndTheCursorBeforeComesBack) {
  HCURSOR before = LoadCursor(0, IDC_ARROW);
  SetCursor(before);
  g_source.moveAllowed = 1;
  g_answers = {{Q, 1}};
  desk.MouseDown(L, 30, 30);
  desk.MouseMove(L, 40, 40);
  HCURSOR moving = GetCursor();
  EXPECT_NE(moving, before);
  desk.KeyDown(L, telva::key::Control);
  HCURSOR copying = GetCursor();
  EXPECT_NE(copying, before);
  EXPECT_NE(copying, moving);
  desk.KeyUp(L, telva::key::Control);
  EXPECT_EQ(GetCursor(), moving);
  // Released inside the owner: nothing dropped, and still the cursor comes back.
  desk.MouseUp(L, 50, 50);
  EXPECT_EQ(GetCursor(), before);
  EXPECT_FALSE(DestroyCursor(moving));  // the drag's cursors are gone
  EXPECT_FALSE(DestroyCursor(copying));
  // Moving not allowed: one cursor whatever Ctrl does.
  g_source.moveAllowed = 0;
  desk.MouseDown(L, 30, 30);
  desk.MouseMove(L, 40, 40);
  HCURSOR plain = GetCursor();
  desk.KeyDown(L, telva::key::Control);
  EXPECT_EQ(GetCursor(), plain);
  desk.KeyUp(L, telva::key::Control);
  desk.MouseMove(Q, 50, 50);
  desk.MouseUp(Q, 50, 50);
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(Offered(), "Q");
}

TEST_F(HaulixTest, ADragWithoutANumberBeepsAndOffersNoNumber) {
  // A first drag leaves a number behind...
  g_answers = {{Q, kAcceptANumber}};
  Drag(Q, 50, 50);
  ASSERT_EQ(g_source.mode, haulixCopied);
  g_offers.clear();
  // ...which a drag of no number does not hand on.
  g_source.number = nullptr;
  Drag(Q, 50, 50);
  EXPECT_EQ(desk.Beeps(), 1);
  ASSERT_EQ(g_offers.size(), 1u);
  EXPECT_EQ(g_offers[0].number, "none");
  EXPECT_EQ(g_source.mode, haulixNothing);
  EXPECT_EQ(DROP(), nullptr);
}

TEST_F(HaulixTest, TheNumberIsACopyTakenAtTheBegin) {
  g_answers = {{Q, 1}};
  auto dragged = std::make_unique<TCPhoneNumber>("44", "20", "7946", 0, 0);
  g_source.number = dragged.get();
  desk.MouseDown(L, 30, 30);
  dragged.reset();  // the source's own number goes before the drop
  g_source.number = nullptr;
  desk.MouseMove(L, 40, 40);
  desk.MouseMove(Q, 50, 50);
  desk.MouseUp(Q, 50, 50);
  ASSERT_EQ(g_offers.size(), 1u);
  EXPECT_EQ(g_offers[0].number, "44-20-7946");
}

TEST_F(HaulixTest, BlocksOfBytes) {
  std::vector<BYTE> block(213);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
  g_source.block = &block;
  g_source.moveAllowed = 1;
  g_answers = {{Q, 1}};
  Drag(Q, 50, 50);
  ASSERT_EQ(g_offers.size(), 1u);
  EXPECT_EQ(g_offers[0].number, "none");  // DROP gives no number for a block
  EXPECT_EQ(g_offers[0].oldFormat, 1);
  EXPECT_EQ(g_source.mode, haulixMoved);
  // The block stays readable after the drag, at most the buffer's size.
  EXPECT_EQ(DROPOLD(nullptr, 0), 213);
  std::vector<BYTE> copy(213);
  EXPECT_EQ(DROPOLD(copy.data(), copy.size()), 213);
  EXPECT_EQ(copy, block);
  BYTE small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(DROPOLD(small, 3), 213);
  EXPECT_EQ(small[2], block[2]);
  EXPECT_EQ(small[3], 0xEE);
  // A number drag after it: no block to copy into a buffer.
  g_source.block = nullptr;
  Drag(Q, 50, 50);
  EXPECT_EQ(DROPISOLDFORMAT(), 0);
  EXPECT_EQ(DROPOLD(copy.data(), copy.size()), -1);
  EXPECT_NE(DROP(), nullptr);
}

TEST_F(HaulixTest, BlockEdgeCases) {
  EXPECT_EQ(HAULIXBEGINOLD(0, L, nullptr, 0, 0), 1);  // an empty block
  EXPECT_EQ(DROPOLD(nullptr, 0), 0);
  BYTE buffer[2] = {};
  EXPECT_EQ(DROPOLD(buffer, sizeof buffer), 0);
  EXPECT_EQ(HAULIXBEGINOLD(0, L, nullptr, 10, 0), 0);  // a length without bytes
  EXPECT_EQ(DROPOLD(nullptr, 0), 0);
  HAULIXEND(POINT{}, kDropName, nullptr);  // no mode wanted back
  EXPECT_TRUE(g_offers.empty());
}

TEST_F(HaulixTest, ScreenshotOfTheLayout) {
  desk.Screenshot(P, "haulix-target");
}

}  // namespace
