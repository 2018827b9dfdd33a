// The dialog base: its own window class and icon, the one destruction notice to the notify window, the placement record byte for byte, and records that are not the view's.
#include "ui/basedialog.h"

#include "tests/uitest.h"

#include "main/messages.h"
#include "platform/user/icon.h"
#include "platform/owl/objstrm.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using uitest::Panel;

// The controller's part: it hears UM_CHILDDESTROYED.
class TCNotify : public TWindow {
 public:
  // It has no parent and is created on its own, so the views can name it as their notify window.
  TCNotify() : TWindow(nullptr, "Controller") {}
  std::vector<LPARAM> destroyed;

  DECLARE_RESPONSE_TABLE(TCNotify);

 protected:
  LRESULT UmChildDestroyed(WPARAM wParam, LPARAM lParam) {
    EXPECT_EQ(wParam, 0u);
    destroyed.push_back(lParam);  // only compared: the view may be gone
    return 0;
  }
};

DEFINE_RESPONSE_TABLE1(TCNotify, TWindow)
  EV_MESSAGE(UM_CHILDDESTROYED, UmChildDestroyed),
END_RESPONSE_TABLE;

class TCTestView : public TCBaseDialog {
 public:
  // The view under test. Its name serves both as window class name and as the name at the head of
  // its placement record, so tests vary it to get a record that belongs to another view.
  TCTestView(TWindow* notify, TModule* module, const char* name = "TESTVIEW", bool icon = true)
      : TCBaseDialog(notify, nullptr, 100, module), name_(name), icon_(icon) {}
  const char* StreamableName() const override { return name_; }
  HICON LoadIcon() override { return icon_ ? ::LoadIcon(uitest::TestInstance(), "ICO_TEST") : 0; }
  // Counts the erase requests a minimised view gets, which shows that the icon painting path ran.
  int iconErases = 0;

  DECLARE_RESPONSE_TABLE(TCTestView);

 protected:
  LRESULT EvIconEraseBkgnd(WPARAM, LPARAM) {
    ++iconErases;
    return 1;
  }

 private:
  const char* name_;
  bool icon_;
};

DEFINE_RESPONSE_TABLE1(TCTestView, TCBaseDialog)
  EV_MESSAGE(WM_ICONERASEBKGND, EvIconEraseBkgnd),
END_RESPONSE_TABLE;

// Returns the bytes SaveParams writes, so that records can be compared whole, cut short or fed to
// another view.
std::string Record(TCBaseDialog* view) {
  std::ostringstream out;
  opstream os(out);
  view->SaveParams(os);
  EXPECT_TRUE(os.good());
  return out.str();
}

// Four bytes, lowest first: 22 becomes 16 00 00 00. The cast to unsigned long makes the shifts
// well defined for negative values, so -1 becomes FF FF FF FF.
std::string Le32(long v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xFF));
  return s;
}

class BaseDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = std::make_unique<Panel>("Views", 700, 600, 60, 40);
    desk.RunUntilIdle();
    module = std::make_unique<TModule>("UiTests", uitest::TestInstance());
    // Windows are created and destroyed inside the panel's task, here as in View and TearDown.
    panel->InTask([&] {
      notify = std::make_unique<TCNotify>();
      notify->Create();
    });
  }
  void TearDown() override {
    panel->InTask([&] {
      // The views go first, because destroying one still posts a notice to the notify window; the
      // panel goes last, since its task runs both steps.
      views.clear();
      notify.reset();
    });
    panel.reset();
  }
  TCTestView* View(const char* name = "TESTVIEW", bool icon = true) {
    // The fixture keeps ownership in views; the raw pointer returned is valid until a test or
    // TearDown clears that list.
    auto view = std::make_unique<TCTestView>(notify.get(), module.get(), name, icon);
    TCTestView* raw = view.get();
    panel->InTask([&] { EXPECT_TRUE(raw->Create()); });
    views.push_back(std::move(view));
    desk.RunUntilIdle();
    return raw;
  }

  // Members are destroyed from the last to the first, so the desktop outlives the objects declared
  // below it.
  telva::TestDesktop desk;
  std::unique_ptr<Panel> panel;
  std::unique_ptr<TModule> module;
  std::unique_ptr<TCNotify> notify;
  std::vector<std::unique_ptr<TCTestView>> views;
};

TEST_F(BaseDialogTest, AViewHasAWindowClassOfItsNameWithItsIconAndALanguageManager) {
  TCTestView* view = View();
  char name[32];
  GetClassName(view->HWindow, name, sizeof name);
  EXPECT_STREQ(name, "TESTVIEW");
  WNDCLASS wc;
  // The class is looked up under the test module's instance, the one the view's TModule was made
  // with.
  ASSERT_TRUE(GetClassInfo(uitest::TestInstance(), "TESTVIEW", &wc));
  EXPECT_NE(wc.hIcon, 0);
  EXPECT_NE(view->Icon(), 0);
  EXPECT_NE(view->LanguageManager(), nullptr);
  EXPECT_EQ(view->NotifyWindow(), notify.get());
  EXPECT_EQ(static_cast<HICON>(view->SendMessage(WM_QUERYDRAGICON)), view->Icon());
}

TEST_F(BaseDialogTest, DestroyingAViewPostsExactlyOneNotice) {
  TCTestView* view = View();
  // The address is taken while the view exists, as the notice carries it in lParam and the object
  // is gone by the time it is compared.
  auto expected = reinterpret_cast<LPARAM>(view);
  HICON icon = view->Icon();
  panel->InTask([&] { view->Destroy(); });
  EXPECT_EQ(view->LanguageManager(), nullptr);  // gone with the window
  EXPECT_EQ(view->Icon(), 0);
  // DestroyIcon fails on a handle that is no longer valid, which shows the view freed its icon
  // itself.
  EXPECT_FALSE(DestroyIcon(icon));  // already destroyed
  // The object is freed before the posted notice is handled.
  panel->InTask([&] { views.clear(); });
  desk.RunUntilIdle();
  // Both Destroy and the destructor have run by now, and together they must have posted a single
  // notice.
  ASSERT_EQ(notify->destroyed.size(), 1u);
  EXPECT_EQ(notify->destroyed[0], expected);
}

TEST_F(BaseDialogTest, DeletingAViewWithItsWindowUpAlsoPostsOneNotice) {
  TCTestView* view = View();
  auto expected = reinterpret_cast<LPARAM>(view);
  HWND hwnd = view->HWindow;
  // No Destroy call comes first here: the destructor has to take the window down and still post
  // the notice.
  panel->InTask([&] { views.clear(); });
  EXPECT_FALSE(IsWindow(hwnd));
  desk.RunUntilIdle();
  std::vector<LPARAM> once{expected};
  EXPECT_EQ(notify->destroyed, once);
}

TEST_F(BaseDialogTest, ThePlacementRecordRoundTripsByteForByte) {
  struct Case {
    const char* name;
    UINT show;
    bool iconic, zoomed;
  } cases[] = {
      {"normal", SW_SHOWNORMAL, false, false},
      {"minimised", SW_SHOWMINIMIZED, true, false},
      {"maximised", SW_SHOWMAXIMIZED, false, true},
  };
  for (const Case& c : cases) {
    TCTestView* a = View();
    WINDOWPLACEMENT wp;
    // The corner points and the normal rectangle are the same in all three cases, so the records
    // differ in the show command alone.
    wp.showCmd = c.show;
    wp.ptMinPosition = POINT{-1, -1};
    wp.ptMaxPosition = POINT{-4, -8};
    wp.rcNormalPosition = RECT{20, 30, 320, 230};
    panel->InTask([&] { SetWindowPlacement(a->HWindow, &wp); });
    std::string saved = Record(a);
    // The class name, then the 11 words widened to 32 bits.
    std::string expected = std::string("\x08\x00", 2) + "TESTVIEW" + Le32(22) + Le32(0) + Le32(c.show) +
                           Le32(-1) + Le32(-1) + Le32(-4) + Le32(-8) + Le32(20) + Le32(30) + Le32(320) +
                           Le32(230);
    EXPECT_EQ(saved, expected) << c.name;

    // A fresh view takes the record, so nothing left over from the first one can make the
    // comparison pass.
    TCTestView* b = View();
    std::istringstream in(saved);
    ipstream is(in);
    int restored = 0;
    panel->InTask([&] { restored = b->RestoreParams(is); });
    desk.RunUntilIdle();
    EXPECT_EQ(restored, 1) << c.name;
    EXPECT_TRUE(IsWindowVisible(b->HWindow)) << c.name;
    EXPECT_EQ(static_cast<bool>(IsIconic(b->HWindow)), c.iconic) << c.name;
    EXPECT_EQ(static_cast<bool>(IsZoomed(b->HWindow)), c.zoomed) << c.name;
    // Saving again must give the same bytes, which also covers the fields the window state does
    // not reveal.
    EXPECT_EQ(Record(b), saved) << c.name;
  }
}

// A view moved to the last positions a placement can hold saves a record that still applies.
TEST_F(BaseDialogTest, AViewAtTheFarEdgeOfTheCoordinatesSavesARecordThatApplies) {
  TCTestView* a = View();
  // The far corner would be at 32382 + 500 = 32882 and 32382 + 600 = 32982, both beyond 32767, the
  // largest signed 16-bit value. The restored edges are expected at that limit, not wrapped to
  // negative numbers.
  panel->InTask([&] { MoveWindow(a->HWindow, 32382, 32382, 500, 600, TRUE); });
  std::string saved = Record(a);
  TCTestView* b = View();
  std::istringstream in(saved);
  ipstream is(in);
  int restored = 0;
  panel->InTask([&] { restored = b->RestoreParams(is); });
  desk.RunUntilIdle();
  EXPECT_EQ(restored, 1);
  RECT r;
  GetWindowRect(b->HWindow, &r);
  EXPECT_EQ(r.right, 32767);
  EXPECT_EQ(r.bottom, 32767);
}

TEST_F(BaseDialogTest, ARecordOfAnotherViewLeavesTheWindowWhereItIs) {
  // The record is sound in itself; the name LOGFILE is all that makes it foreign to the second
  // view.
  TCTestView* other = View("LOGFILE");
  std::string record = Record(other);
  TCTestView* view = View();
  RECT before;
  GetWindowRect(view->HWindow, &before);
  std::istringstream in(record);
  ipstream is(in);
  // Starting from -1, which is neither answer, shows that the 0 really came from RestoreParams.
  int restored = -1;
  panel->InTask([&] { restored = view->RestoreParams(is); });
  EXPECT_EQ(restored, 0);
  RECT after;
  GetWindowRect(view->HWindow, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_FALSE(IsWindowVisible(view->HWindow));
  // The stream stands after the name: the placement length comes next.
  EXPECT_EQ(is.readWord(), 22u);
}

TEST_F(BaseDialogTest, ABrokenRecordIsNotApplied) {
  TCTestView* view = View();
  std::string whole = Record(view);
  // The name part takes 2 + 8 = 10 bytes. The cut at 10 + 28 + 2 = 40 leaves seven whole numbers
  // and half of the eighth. In the last case the length 3C announces 60 bytes of name, more than
  // the view's 8, followed by a complete placement.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the name only", whole.substr(0, 10)},
      {"cut in the words", whole.substr(0, 10 + 4 * 7 + 2)},
      {"a name longer than the view's", std::string("\x3C\x00", 2) + std::string(60, 'T') + whole.substr(10)},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    ipstream is(in);
    int restored = -1;
    panel->InTask([&] { restored = view->RestoreParams(is); });
    EXPECT_EQ(restored, 0) << c.name;
    EXPECT_FALSE(IsWindowVisible(view->HWindow)) << c.name;
  }
}

// Found by the placement fuzzer: a record with a show command no window takes
// and its normal rectangle inside out was applied, and left the window where
// its own saved record could not bring it back.
TEST_F(BaseDialogTest, ARecordNoViewCouldHaveSavedIsNotApplied) {
  // Builds a record with the right name and length, so that a refusal can come only from the show
  // command or the rectangle.
  auto record = [](long show, long left, long top, long right, long bottom) {
    return std::string("\x08\x00", 2) + "TESTVIEW" + Le32(22) + Le32(0) + Le32(show) + Le32(17410) + Le32(26977) +
           Le32(11631) + Le32(32) + Le32(left) + Le32(top) + Le32(right) + Le32(bottom);
  };
  // The first row's command 0x495A5A has 0x5A5A, or 23130, as its low 16 bits, which the second
  // row tries with a sound rectangle. Inverted edges are refused, while empty rectangles, with
  // equal edges, are accepted.
  struct Case {
    const char* name;
    std::string bytes;
    int restored;
  } cases[] = {
      {"the fuzzer's record", record(0x495A5A, 0x201716FF, 0, 256, 100), 0},
      {"an unknown show command", record(23130, 20, 30, 320, 230), 0},
      {"right of the rectangle before its left", record(SW_SHOWNORMAL, 300, 30, 20, 230), 0},
      {"bottom of the rectangle above its top", record(SW_SHOWNORMAL, 20, 230, 320, 30), 0},
      {"an empty rectangle at the screen's corner", record(SW_SHOWNORMAL, 0, 0, 0, 0), 1},
      {"an empty rectangle far off the screen", record(SW_SHOWNORMAL, -22874, -22874, -22874, -22074), 1},
  };
  for (const Case& c : cases) {
    TCTestView* view = View();
    const std::string before = Record(view);
    std::istringstream in(c.bytes);
    ipstream is(in);
    int restored = -1;
    panel->InTask([&] { restored = view->RestoreParams(is); });
    EXPECT_EQ(restored, c.restored) << c.name;
    if (c.restored == 0) {
      // A refusal must change nothing: the view saves the same bytes as before and stays hidden.
      EXPECT_EQ(Record(view), before) << c.name;
      EXPECT_FALSE(IsWindowVisible(view->HWindow)) << c.name;
    } else {
      // Found by the placement fuzzer: an empty rectangle came back one pixel
      // wide, the pixel the display gives every window. Applied again to the
      // view that shows now, it keeps its size (the window manager may push
      // a window at the screen's edge by its frame).
      WINDOWPLACEMENT first;
      GetWindowPlacement(view->HWindow, &first);
      // The view's own record is taken after the first restore and applied to the same view, so
      // any growth in size would show between the two placements.
      std::istringstream in2(Record(view));
      ipstream is2(in2);
      panel->InTask([&] { EXPECT_EQ(view->RestoreParams(is2), 1) << c.name; });
      desk.RunUntilIdle();
      WINDOWPLACEMENT second;
      GetWindowPlacement(view->HWindow, &second);
      const RECT& a = first.rcNormalPosition;
      const RECT& b = second.rcNormalPosition;
      EXPECT_EQ(b.right - b.left, a.right - a.left) << c.name;
      EXPECT_EQ(b.bottom - b.top, a.bottom - a.top) << c.name;
    }
  }
}

// Found by the placement fuzzer: a record asking for a view of 22875 x 22875
// pixels made a window whose image took gigabytes.
TEST_F(BaseDialogTest, ARecordOfAViewLargerThanTheScreenGetsTheScreensSize) {
  // The screen's size is asked for at run time, so the expected values hold for any desktop size.
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  const long width = screen.right - screen.left, height = screen.bottom - screen.top;
  // From -22874 to 1 is 22875 pixels on both sides.
  const std::string record = std::string("\x08\x00", 2) + "TESTVIEW" + Le32(22) + Le32(0) + Le32(SW_SHOWNORMAL) +
                             Le32(-1) + Le32(-1) + Le32(-1) + Le32(-1) + Le32(-22874) + Le32(-22874) + Le32(1) +
                             Le32(1);
  TCTestView* view = View();
  std::istringstream in(record);
  ipstream is(in);
  int restored = -1;
  panel->InTask([&] { restored = view->RestoreParams(is); });
  EXPECT_EQ(restored, 1);
  WINDOWPLACEMENT wp;
  GetWindowPlacement(view->HWindow, &wp);
  // The top left corner stays as recorded and the size is cut. On a screen 1024 wide, for example,
  // the right edge would be -22874 + 1024 = -21850.
  EXPECT_EQ(wp.rcNormalPosition.left, -22874);
  EXPECT_EQ(wp.rcNormalPosition.top, -22874);
  EXPECT_EQ(wp.rcNormalPosition.right, -22874 + width);
  EXPECT_EQ(wp.rcNormalPosition.bottom, -22874 + height);
}

TEST_F(BaseDialogTest, AHostileRecordIsRefusedOrKeptOnTheScreen) {
  // Here the length can be varied too, while the corner points stay at -1.
  auto record = [](long length, long show, RECT r) {
    return std::string("\x08\x00", 2) + "TESTVIEW" + Le32(length) + Le32(0) + Le32(show) + Le32(-1) + Le32(-1) +
           Le32(-1) + Le32(-1) + Le32(r.left) + Le32(r.top) + Le32(r.right) + Le32(r.bottom);
  };
  // Used wherever the length or the show command is under test, so that the rectangle cannot be
  // the reason for a refusal.
  const RECT fine{20, 30, 320, 230};
  RECT screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  // The length 44 is twice the valid 22. Refused rows leave expected empty, because the check
  // below then compares with the rectangle from before.
  struct Case {
    const char* name;
    std::string bytes;
    int restored;
    RECT expected;  // the window's rectangle when restored
  } cases[] = {
      {"a length of none", record(0, SW_SHOWNORMAL, fine), 0, {}},
      {"a length of two placements", record(44, SW_SHOWNORMAL, fine), 0, {}},
      {"a length of all ones", record(-1, SW_SHOWNORMAL, fine), 0, {}},
      {"an unknown show command", record(22, 11, fine), 0, {}},
      {"a show command of all ones", record(22, -1, fine), 0, {}},
      // No view is larger than the screen.
      {"the widest rectangle", record(22, SW_SHOWNORMAL, RECT{-32768, -32768, 32767, 32767}), 1,
       RECT{-32768, -32768, -32768 + screen.right - screen.left, -32768 + screen.bottom - screen.top}},
      {"an inverted rectangle", record(22, SW_SHOWNORMAL, RECT{320, 230, 20, 30}), 0, {}},
      {"an empty rectangle", record(22, SW_SHOWNORMAL, RECT{50, 60, 50, 60}), 1, RECT{50, 60, 50, 60}},
  };
  for (const Case& c : cases) {
    TCTestView* view = View();
    RECT before;
    GetWindowRect(view->HWindow, &before);
    std::istringstream in(c.bytes);
    ipstream is(in);
    int restored = -1;
    panel->InTask([&] { restored = view->RestoreParams(is); });
    desk.RunUntilIdle();
    EXPECT_EQ(restored, c.restored) << c.name;
    RECT after;
    GetWindowRect(view->HWindow, &after);
    // A refused record must leave the window exactly where it was, so its old rectangle becomes
    // the expected one.
    const RECT& expected = c.restored ? c.expected : before;
    // The offscreen screen brings a window back by its 2-pixel frame when that
    // would leave it; sizes stay exact.
    auto near = [](int a, int b) { return a >= b && a <= b + 2; };
    EXPECT_TRUE(after.right - after.left == expected.right - expected.left &&
                after.bottom - after.top == expected.bottom - expected.top && near(after.left, expected.left) &&
                near(after.top, expected.top))
        << c.name << ": " << after.left << "," << after.top << "," << after.right << "," << after.bottom;
    // Views start hidden, so a visible window means the record was applied.
    EXPECT_EQ(static_cast<bool>(IsWindowVisible(view->HWindow)), c.restored == 1) << c.name;
  }
}


TEST_F(BaseDialogTest, AMinimisedViewPaintsItsIconAtTwoTwo) {
  TCTestView* view = View();
  WINDOWPLACEMENT wp;
  // The first view is minimised and saved, and the painting is checked on a second view that
  // became minimised through RestoreParams.
  wp.showCmd = SW_SHOWMINIMIZED;
  wp.rcNormalPosition = RECT{40, 40, 300, 200};
  std::ostringstream out;
  {
    panel->InTask([&] { SetWindowPlacement(view->HWindow, &wp); });
    opstream os(out);
    view->SaveParams(os);
  }
  TCTestView* restored = View("TESTVIEW");
  std::istringstream in(out.str());
  ipstream is(in);
  panel->InTask([&] { EXPECT_EQ(restored->RestoreParams(is), 1); });
  // The checks below make sense only for a minimised window, so the test stops here otherwise.
  ASSERT_TRUE(IsIconic(restored->HWindow));
  // Asks for a repaint with erasing, which RunUntilIdle then delivers.
  InvalidateRect(restored->HWindow, nullptr, TRUE);
  desk.RunUntilIdle();
  // At least one, since restoring the view may already have caused an erase before this one.
  EXPECT_GE(restored->iconErases, 1);
  // The icon's blue square lies from (2, 2) on: its pixel (4, 16) at (6, 18).
  EXPECT_EQ(uitest::Pixel(restored->HWindow, 2 + 4, 2 + 16), 0x3465A4u);
}

TEST_F(BaseDialogTest, AViewWithoutIconHasNone) {
  // LoadIcon returns 0 for this view, and the drag icon query must then answer 0 too.
  TCTestView* view = View("NOICON", false);
  EXPECT_EQ(view->Icon(), 0);
  EXPECT_EQ(view->SendMessage(WM_QUERYDRAGICON), 0);
  // The view has to be shown first, as it is created hidden; the screenshot itself is not compared
  // with anything here.
  panel->InTask([&] { view->Show(SW_SHOW); });
  desk.Screenshot(view->HWindow, "basedialog-view");
}

}  // namespace
