// The bitmap button: bitmaps by control id, styles, mouse and space bar as a person uses them, looks, and its bitmap's life.
#include "ui/bitbutton.h"

#include "tests/uitest.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using uitest::Command;
using uitest::Panel;

// Byte offsets of two 16-bit window words. The word at 2 holds the state bits the tests read, and
// the word at 4 holds the handle of the bitmap the button draws.
constexpr int kStateOffset = 2;
constexpr int kBitmapOffset = 4;

class BitButtonTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a value that is already in the environment, so a run can point to
  // another directory from outside.
  static void SetUpTestSuite() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0); }
  void SetUp() override {
    knopi = LoadLibrary("Knopi.dll");
    // The control's window class exists only while this library is loaded, so a failure here is
    // fatal and the test body is not run.
    ASSERT_NE(knopi, 0);
    panel = std::make_unique<Panel>("Buttons", 40, 40, 320, 160);
    desk.RunUntilIdle();
  }
  void TearDown() override {
    // The panel goes before the library, because its buttons run on a window class that belongs to
    // the library.
    panel.reset();
    FreeLibrary(knopi);
  }
  // The 10 by 10 size is only a placeholder, since the button sizes itself from its bitmap: id 201
  // ends up 42 by 30. The queue is drained before returning, so the tests start from a settled
  // window. The result is 0 if the window can't be created, which the library test relies on.
  HWND Button(int id, DWORD style = BBS_PUSHBUTTON, int x = 20, int y = 20) {
    HWND b = panel->AddControl(KN_BITBUTTONCLASS, "", style, x, y, 10, 10, id);
    desk.RunUntilIdle();
    return b;
  }
  WORD State(HWND b) { return GetWindowWord(b, kStateOffset); }
  SIZE Size(HWND b) {
    RECT r;
    GetWindowRect(b, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  // Counts only commands that carry this button's id, its handle and notification code 0. Commands
  // of other kinds don't show here, so a test that must rule them out has to look at the whole
  // list as well.
  int Clicks(HWND b) {
    int n = 0;
    for (const Command& c : panel->Commands()) n += (c == Command{GetDlgCtrlID(b), b, 0});
    return n;
  }

  // Declared first and so destroyed last: the desktop outlives the panel even if TearDown has not
  // reset it.
  telva::TestDesktop desk;
  HINSTANCE knopi = 0;
  std::unique_ptr<Panel> panel;
};

TEST_F(BitButtonTest, TheBitmapComesFromKnopiThenTheApplicationThenBitmap1000) {
  struct Case {
    int id;
    int width, height;  // the button: the bitmap's size + 2
    int x, y;              // a pixel of the bitmap
    std::uint32_t colour;  // and its colour
  } cases[] = {
      {201, 42, 30, 16, 14, 0xFFFFFF},  // the application's dial bitmap: its handset
      {4711, 26, 26, 8, 8, 0x46505F},   // nowhere: Knopi's bitmap 1000, its question mark
      {1000, 26, 26, 8, 8, 0x46505F},   // Knopi's own 1000 before the application's magenta one
  };
  for (const Case& c : cases) {
    HWND b = Button(c.id);
    ASSERT_TRUE(b) << c.id;
    SIZE s = Size(b);
    EXPECT_EQ(s.cx, c.width) << c.id;
    EXPECT_EQ(s.cy, c.height) << c.id;
    // The 1 skips the frame, so the handset pixel (16, 14) is read at (17, 15) of the window.
    EXPECT_EQ(uitest::Pixel(b, 1 + c.x, 1 + c.y), c.colour) << c.id;
    // The next button is created at the same place, so this one has to go first.
    DestroyWindow(b);
  }
}

TEST_F(BitButtonTest, TheMissingBitmapShowsAQuestionMarkOnAPlainFace) {
  HWND b = Button(4711);
  desk.Screenshot(b, "bitbutton-missing-bitmap");
  // A dark glyph in the middle of the light grey face.
  uitest::Extent glyph = uitest::FindColour(b, RGB(70, 80, 95), 30, RECT{3, 3, 23, 23});
  // Without a hit the extent below has no meaning, so the test stops here.
  ASSERT_TRUE(glyph.Found());
  EXPECT_GT(glyph.left, 5);
  EXPECT_LT(glyph.right, 20);
}

TEST_F(BitButtonTest, StylesSetTheStateBits) {
  struct Case {
    DWORD style;
    WORD state;
  } cases[] = {
      {BBS_PUSHBUTTON, 0x00},
      {BBS_DEFPUSHBUTTON, 0x20},
      {BBS_SPRITE | BBS_DEFPUSHBUTTON, 0x20},  // the default style wins
      {0x0021, 0x20},                          // only the low 5 bits count
      {0x0002, 0x00},
      {BBS_SPRITE, 0x80},
      {BBS_BITMAP, 0x40},
      {0xC000, 0x00},  // neither
      {BBS_BITMAP | WS_DISABLED, 0x41},
      {WS_TABSTOP | WS_GROUP, 0x00},
  };
  for (const Case& c : cases) {
    HWND b = Button(201, c.style);
    ASSERT_TRUE(b);
    EXPECT_EQ(State(b), c.state) << std::hex << c.style;
    // 0x2010 is DLGC_BUTTON with DLGC_DEFPUSHBUTTON, 0x2020 is DLGC_BUTTON with
    // DLGC_UNDEFPUSHBUTTON. The answer follows state bit 0x20, so style 0x0021, whose low 5 bits
    // are 1, must give 0x2010.
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), (c.state & 0x20) ? 0x2010 : 0x2020) << std::hex << c.style;
    DestroyWindow(b);
  }
}

// One script of input as a person gives it, and the clicks it makes.
struct Script {
  // Also becomes the test's name suffix, so names must still differ once their punctuation is
  // replaced.
  const char* name;
  std::vector<std::string> steps;
  int clicks;
};

class BitButtonInput : public BitButtonTest, public ::testing::WithParamInterface<Script> {};

TEST_P(BitButtonInput, MouseAndSpaceBar) {
  HWND b = Button(201);
  // Steps outside the button go to the panel at (150, 120). The button covers x 20 to 61 and y 20
  // to 49 there, so that point is well clear of it.
  HWND p = panel->Handle();
  for (const std::string& step : GetParam().steps) {
    if (step == "down") desk.MouseDown(b, 20, 14);
    else if (step == "down-edge") desk.MouseDown(b, 0, 14);  // on the frame's outer pixel
    else if (step == "out") desk.MouseMove(p, 150, 120);
    else if (step == "in") desk.MouseMove(b, 22, 15);
    else if (step == "up") desk.MouseUp(b, 20, 14);
    else if (step == "double-click") desk.DoubleClick(b, 20, 14);
    else if (step == "up-out") desk.MouseUp(p, 150, 120);
    else if (step == "space") desk.PressKey(b, telva::key::Space, " ");
    else if (step == "space-down") desk.KeyDown(b, telva::key::Space, " ");
    else if (step == "space-up") desk.KeyUp(b, telva::key::Space);
    else if (step == "focus-away") SetFocus(p);
    else if (step == "focus") SetFocus(b);
    else FAIL() << "no step " << step;
  }
  EXPECT_EQ(Clicks(b), GetParam().clicks) << GetParam().name;
  // The total must match too: one right click plus one stray command would pass the check above
  // but gives 2 here.
  EXPECT_EQ(panel->Commands().size(), static_cast<std::size_t>(GetParam().clicks));
  // However it went, nothing stays pressed and the mouse is free.
  EXPECT_EQ(State(b) & 0x1C, 0) << GetParam().name;
  EXPECT_EQ(GetCapture(), 0) << GetParam().name;
}

// In the scripts that mix mouse and space bar, the input that pressed first owns the press. With
// space held, the mouse's down and up add nothing and the one click comes from space-up.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BitButtonInput,
    ::testing::Values(
        Script{"click", {"down", "up"}, 1},
        Script{"press, out, release", {"down", "out", "up-out"}, 0},
        Script{"press, out, in, release", {"down", "out", "in", "up"}, 1},
        Script{"press, out, in, out, release", {"down", "out", "in", "out", "up-out"}, 0},
        Script{"press on the edge", {"down-edge", "up"}, 0},
        Script{"space", {"focus", "space"}, 1},
        Script{"space held, mouse ignored", {"focus", "space-down", "down", "up", "space-up"}, 1},
        Script{"space repeats", {"focus", "space-down", "space-down", "space-down", "space-up"}, 1},
        Script{"mouse held, space ignored", {"down", "space", "up"}, 1},
        Script{"focus lost while pressed", {"down", "focus-away", "up"}, 0},
        Script{"focus lost while space held", {"focus", "space-down", "focus-away", "space-up"}, 0},
        Script{"two clicks", {"down", "up", "down", "up"}, 2},
        Script{"a double click presses twice", {"double-click"}, 2}),
    [](const ::testing::TestParamInfo<Script>& info) {
      std::string n;
      // Test names may hold only letters, digits and underscores, so "press, out, release" becomes
      // press__out__release. The cast matters because isalnum is undefined for negative char
      // values.
      for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST_F(BitButtonTest, TheClickTellsTheParentTheIdAndHandle) {
  HWND b = Button(202);
  desk.Click(b);
  std::vector<Command> expected{{202, b, 0}};
  EXPECT_EQ(panel->Commands(), expected);
}

TEST_F(BitButtonTest, FocusLostWhilePressedLetsTheMouseGo) {
  HWND b = Button(201);
  desk.MouseDown(b, 20, 14);
  EXPECT_EQ(GetCapture(), b);
  // The press shows as 0x0A, and losing the focus has to clear both bits.
  EXPECT_EQ(State(b), 0x02 | 0x08);
  SetFocus(panel->Handle());
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(State(b), 0);
}

TEST_F(BitButtonTest, DisabledWhilePressedLetsTheMouseGo) {
  HWND b = Button(201);
  desk.MouseDown(b, 20, 14);
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetCapture(), 0);
  // The mask leaves out 0x02 and checks that 0x01 is set while the press bit 0x08 is gone.
  EXPECT_EQ(State(b) & 0x1D, 0x01);
  // The release that arrives after disabling must not count as a click.
  desk.MouseUp(b, 20, 14);
  EXPECT_TRUE(panel->Commands().empty());
  EnableWindow(b, TRUE);
  EXPECT_EQ(State(b) & 0x01, 0);
}

TEST_F(BitButtonTest, StateMessages) {
  HWND b = Button(201);
  EXPECT_EQ(SendMessage(b, BBM_GETSTATE, 0, 0), 0);
  SendMessage(b, BBM_SETSTATE, 1, 0);
  EXPECT_EQ(SendMessage(b, BBM_GETSTATE, 0, 0), 1);
  // BBM_SETSTATE sets 0x04, not the 0x08 of a mouse press, and BBM_GETSTATE reports it as 1.
  EXPECT_EQ(State(b), 0x04);
  SendMessage(b, BBM_SETSTATE, 0, 0);
  EXPECT_EQ(SendMessage(b, BBM_GETSTATE, 0, 0), 0);
  SendMessage(b, BBM_SETSTYLE, 1, 0);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), 0x2010);
  // Style 2 is not the default style, so it takes the default bit away again, as 0x0002 does at
  // creation.
  SendMessage(b, BBM_SETSTYLE, 2, 0);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), 0x2020);
}

TEST_F(BitButtonTest, ItRepaintsOnlyWhenTheStateReallyChanges) {
  HWND b = Button(201);
  // Draws straight into the window without invalidating it, so the odd pixel survives until the
  // button paints itself again.
  auto scribble = [&] {
    HDC dc = GetDC(b);
    SetPixel(dc, 10, 10, RGB(1, 2, 3));
    ReleaseDC(b, dc);
  };
  scribble();
  SendMessage(b, BBM_SETSTATE, 0, 0);  // already up
  SendMessage(b, BBM_SETSTYLE, 0, 0);  // already not default
  EXPECT_EQ(uitest::Pixel(b, 10, 10), 0x010203u);
  SendMessage(b, BBM_SETSTATE, 1, 0);
  EXPECT_NE(uitest::Pixel(b, 10, 10), 0x010203u);
}

TEST_F(BitButtonTest, LooksOfEveryState) {
  // Bitmap pixel (x, y) of the dial bitmap lies at (1 + x, 1 + y) raised and
  // (3 + x, 3 + y) pressed.
  HWND b = Button(201);
  // Placed at x 80 to stay clear of the first button, which ends at x 61.
  HWND d = Button(202, BBS_DEFPUSHBUTTON, 80, 20);
  EXPECT_EQ(uitest::Pixel(b, 0, 0), 0xF0F0F0u);     // the corners are left out
  EXPECT_EQ(uitest::Pixel(b, 5, 0), 0x808080u);     // grey outline
  EXPECT_EQ(uitest::Pixel(d, 5, 0), 0x000000u);     // black outline of the default button
  EXPECT_EQ(uitest::Pixel(b, 5, 1), 0xFFFFFFu);     // raised: white above
  EXPECT_EQ(uitest::Pixel(b, 5, 28), 0x404040u);    // dark grey below
  EXPECT_EQ(uitest::Pixel(b, 1 + 16, 1 + 14), 0xFFFFFFu);  // the handset glyph
  desk.Screenshot(b, "bitbutton-raised");
  desk.Screenshot(d, "bitbutton-default");

  desk.MouseDown(b, 20, 14);
  EXPECT_EQ(uitest::Pixel(b, 5, 1), 0x404040u);  // pressed: shadow above
  EXPECT_EQ(uitest::Pixel(b, 5, 2), 0x404040u);
  // The bitmap moves 2 pixels right and down when pressed: the handset pixel seen at (17, 15) is
  // now at (19, 17).
  EXPECT_EQ(uitest::Pixel(b, 3 + 16, 3 + 14), 0xFFFFFFu);
  desk.Screenshot(b, "bitbutton-pressed");
  desk.MouseMove(panel->Handle(), 200, 120);
  EXPECT_EQ(uitest::Pixel(b, 5, 1), 0xFFFFFFu);  // outside: raised again
  desk.Screenshot(b, "bitbutton-pressed-outside");
  desk.MouseUp(panel->Handle(), 200, 120);

  EnableWindow(d, FALSE);
  desk.Screenshot(d, "bitbutton-disabled");

  // Greyed: every other pixel of the face keeps the light grey.
  EXPECT_EQ(uitest::Pixel(d, 1 + 8, 1 + 8) == 0xC0C0C0u, uitest::Pixel(d, 1 + 9, 1 + 9) == 0xC0C0C0u);
  // The grey pattern is a checkerboard. Pixels (8, 8) and (9, 9) have even coordinate sums and
  // must agree, while (9, 8) has an odd sum and must differ.
  EXPECT_NE(uitest::Pixel(d, 1 + 8, 1 + 8) == 0xC0C0C0u, uitest::Pixel(d, 1 + 9, 1 + 8) == 0xC0C0C0u);
}

TEST_F(BitButtonTest, BitmapAndSpriteStylesHaveNoFrame) {
  HWND bitmap = Button(201, BBS_BITMAP);
  HWND sprite = Button(203, BBS_SPRITE, 80, 20);
  EXPECT_EQ(uitest::Pixel(bitmap, 5, 0), 0xF0F0F0u);  // no outline
  EXPECT_EQ(uitest::Pixel(bitmap, 5, 1), 0xC0C0C0u);  // the bitmap's own face
  desk.MouseDown(bitmap, 20, 14);
  // Same window pixel as in the raised state; a framed button would show it at (19, 17) by now.
  EXPECT_EQ(uitest::Pixel(bitmap, 1 + 16, 1 + 14), 0xFFFFFFu);  // it does not move when pressed
  desk.MouseUp(bitmap, 20, 14);
  EXPECT_EQ(Clicks(bitmap), 1);
  // The sprite's white shows what lay below, its disc its own blue.
  EXPECT_EQ(uitest::Pixel(sprite, 1 + 1, 1 + 1), 0xF0F0F0u);
  EXPECT_EQ(uitest::Pixel(sprite, 1 + 12, 1 + 4), 0x286ED2u);
  desk.Screenshot(bitmap, "bitbutton-bitmap-style");
  desk.Screenshot(sprite, "bitbutton-sprite");
  desk.Screenshot(panel->Handle(), "bitbutton-panel");
}

TEST_F(BitButtonTest, TheButtonDeletesItsBitmapWhenDestroyed) {
  HWND b = Button(201);
  // Read before the window goes, because its window words go with it.
  HBITMAP bitmap = GetWindowWord(b, kBitmapOffset);
  ASSERT_TRUE(IsGDIObject(bitmap));
  DestroyWindow(b);
  EXPECT_FALSE(IsGDIObject(bitmap));
}

TEST_F(BitButtonTest, TheClassGoesWithTheLibrary) {
  // The other spelling finds the same module and adds a second reference, which the FreeLibrary
  // below gives back. The later FreeLibrary(knopi) then drops the last one, and the class goes
  // with it.
  HINSTANCE again = LoadLibrary("knopi.dll");
  EXPECT_EQ(again, knopi);
  FreeLibrary(again);
  EXPECT_TRUE(Button(201));
  FreeLibrary(knopi);
  EXPECT_FALSE(Button(201));
  // Loads the library again so that TearDown has a valid handle to free.
  knopi = LoadLibrary("Knopi.dll");
  EXPECT_TRUE(Button(201));
}

}  // namespace
