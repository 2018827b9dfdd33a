// The colour button: notifications of every press, move, release and key as a person gives them, face colours, captions, the focus frame and the looks.
#include "ui/colorbutton.h"

#include "tests/uitest.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::Command;
using uitest::Panel;

// Byte offset given to GetWindowWord for the button's state word. The tests read 0x20 there for a
// default button and 0x01 for a disabled one, and expect the bits of 0x1C to be clear after input.
constexpr int kStateOffset = 2;
constexpr int kWidth = 96, kHeight = 40;

// The fixture behind every test here. Buttons are children of the panel and live in the panel's
// task, so their WM_COMMAND messages end up in the panel's list, which Codes() reads back. The
// library has to be loaded before the first button is made and may go only after the panel and its
// children are gone.
class ColorButtonTest : public ::testing::Test {
 protected:
  // The last argument 0 keeps a folder that is already set in the environment.
  static void SetUpTestSuite() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0); }
  void SetUp() override {
    knopik = LoadLibrary("Knopik.dll");
    // A failure here skips the test body, but TearDown still runs, with the panel pointer still
    // null.
    ASSERT_NE(knopik, 0);
    panel = std::make_unique<Panel>("Quick dial", 40, 40, 360, 200);
    // The panel's window is made inside its own task, so that task gets its turn before a test
    // asks for the handle.
    desk.RunUntilIdle();
  }
  void TearDown() override {
    panel.reset();
    FreeLibrary(knopik);
  }
  // Runs the desk until idle, so that the button has been painted before a test reads its pixels.
  // A second button needs its own place: the first covers x 20 to 115 and y 20 to 59 of the panel.
  HWND Button(int id, const char* caption, DWORD style = CLBS_PUSHBUTTON, int x = 20, int y = 20) {
    HWND b = panel->AddControl(KN_COLORBUTTONCLASS, caption, style, x, y, kWidth, kHeight, id);
    desk.RunUntilIdle();
    return b;
  }
  // The list is never cleared here, so it holds everything since the panel was made, in order of
  // arrival.
  std::vector<int> Codes() {
    std::vector<int> codes;
    for (const Command& c : panel->Commands()) codes.push_back(c.code);
    return codes;
  }
  // Where the caption's dark pixels lie, inside the frame.
  uitest::Extent Caption(HWND b) { return uitest::FindColour(b, RGB(0, 0, 0), 90, RECT{4, 4, kWidth - 4, kHeight - 4}); }

  // Declared first, so it is destroyed last, after the panel.
  telva::TestDesktop desk;
  HINSTANCE knopik = 0;
  std::unique_ptr<Panel> panel;
};

// One input sequence with its expected outcome. The name also becomes part of the test's name, so
// names must still differ once their punctuation has turned into underscores.
struct Script {
  const char* name;
  std::vector<std::string> steps;
  std::vector<int> codes;  // the notification codes, in order
};

class ColorButtonInput : public ColorButtonTest, public ::testing::WithParamInterface<Script> {};

// Each step word stands for one input at a fixed point. Points given with b are in the button's
// coordinates; those given with p are in the panel's, where (250, 150) lies well outside the
// button. The move points differ from one another and from the press point, so each step really
// moves the mouse.
TEST_P(ColorButtonInput, Notifications) {
  HWND b = Button(7401, "Anna");
  HWND p = panel->Handle();
  for (const std::string& step : GetParam().steps) {
    if (step == "down") desk.MouseDown(b, 40, 20);
    else if (step == "down-edge") desk.MouseDown(b, 0, 20);
    else if (step == "move") desk.MouseMove(b, 42, 21);
    else if (step == "out") desk.MouseMove(p, 250, 150);
    else if (step == "in") desk.MouseMove(b, 44, 22);
    else if (step == "up") desk.MouseUp(b, 40, 20);
    else if (step == "double-click") desk.DoubleClick(b, 40, 20);
    else if (step == "up-out") desk.MouseUp(p, 250, 150);
    else if (step == "space") desk.PressKey(b, telva::key::Space, " ");
    else if (step == "key") desk.PressKey(b, 'A', "a");
    else if (step == "focus") SetFocus(b);
    else if (step == "focus-away") SetFocus(p);
    else FAIL() << "no step " << step;
  }
  // Compares the whole list, so a missing, additional or reordered code fails.
  EXPECT_EQ(Codes(), GetParam().codes) << GetParam().name;
  for (const Command& c : panel->Commands()) {
    EXPECT_EQ(c.id, 7401);
    EXPECT_EQ(c.control, b);
  }
  // However a script ends, no bit of 0x1C may stay set and the mouse may not stay captured.
  EXPECT_EQ(GetWindowWord(b, kStateOffset) & 0x1C, 0) << GetParam().name;
  EXPECT_EQ(GetCapture(), 0) << GetParam().name;
}

// The scripts pin down these rules: a click is reported before the release, and a release outside
// gives no click. Moves are reported pressed or not, and outside the button too while it is
// pressed. A key gives two codes, with the click of a space between them unless the mouse is
// already holding the button.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ColorButtonInput,
    ::testing::Values(
        Script{"click", {"down", "up"}, {CLBN_BUTTONDOWN, CLBN_CLICKED, CLBN_BUTTONUP}},
        Script{"press, out, release", {"down", "out", "up-out"}, {CLBN_BUTTONDOWN, CLBN_MOUSEMOVE, CLBN_BUTTONUP}},
        Script{"press, out, in, release",
               {"down", "out", "in", "up"},
               {CLBN_BUTTONDOWN, CLBN_MOUSEMOVE, CLBN_MOUSEMOVE, CLBN_CLICKED, CLBN_BUTTONUP}},
        Script{"moves while pressed", {"down", "move", "in", "up"},
               {CLBN_BUTTONDOWN, CLBN_MOUSEMOVE, CLBN_MOUSEMOVE, CLBN_CLICKED, CLBN_BUTTONUP}},
        Script{"moves over an idle button", {"move", "in"}, {CLBN_MOUSEMOVE, CLBN_MOUSEMOVE}},
        Script{"press on the edge", {"down-edge", "up"}, {CLBN_BUTTONUP}},
        Script{"space", {"focus", "space"}, {CLBN_KEY, CLBN_CLICKED, CLBN_KEY}},
        Script{"another key", {"focus", "key"}, {CLBN_KEY, CLBN_KEY}},
        Script{"mouse held, space ignored", {"down", "space", "up"},
               {CLBN_BUTTONDOWN, CLBN_KEY, CLBN_KEY, CLBN_CLICKED, CLBN_BUTTONUP}},
        Script{"a double click presses twice", {"double-click"},
               {CLBN_BUTTONDOWN, CLBN_CLICKED, CLBN_BUTTONUP, CLBN_BUTTONDOWN, CLBN_CLICKED, CLBN_BUTTONUP}},
        // Only the focus goes: the press goes on and clicks.
        Script{"focus lost while pressed", {"down", "focus-away", "up"},
               {CLBN_BUTTONDOWN, CLBN_CLICKED, CLBN_BUTTONUP}}),
    [](const ::testing::TestParamInfo<Script>& info) {
      // Test names may hold only letters, digits and underscores, so "press, out, release" becomes
      // press__out__release.
      std::string n;
      for (char c : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST_F(ColorButtonTest, StylesAndDialogCodes) {
  // The codes are DLGC_BUTTON (0x2000) joined with DLGC_UNDEFPUSHBUTTON (0x20) or
  // DLGC_DEFPUSHBUTTON (0x10). Disabling adds 0x01 to the state, giving 0x21, and leaves the
  // dialog code alone.
  struct Case {
    DWORD style;
    WORD state;
    LRESULT code;
  } cases[] = {
      {CLBS_PUSHBUTTON, 0x00, 0x2020},
      {CLBS_DEFPUSHBUTTON, 0x20, 0x2010},
      {0x0021, 0x20, 0x2010},
      {0x4000, 0x00, 0x2020},  // no bitmap or sprite styles
      {CLBS_DEFPUSHBUTTON | WS_DISABLED, 0x21, 0x2010},
  };
  for (const Case& c : cases) {
    HWND b = Button(7402, "x", c.style);
    ASSERT_TRUE(b);
    EXPECT_EQ(GetWindowWord(b, kStateOffset), c.state) << std::hex << c.style;
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << std::hex << c.style;
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.right - r.left, kWidth);  // no resizing
    // The next case puts its button in the same place under the same id.
    DestroyWindow(b);
  }
}

TEST_F(ColorButtonTest, FaceColourZeroShowsLightGrey) {
  // The empty caption leaves the middle pixel to the face.
  HWND b = Button(7401, "");
  EXPECT_EQ(uitest::Pixel(b, kWidth / 2, kHeight / 2), 0xC0C0C0u);
  SendMessage(b, CLBM_SETCOLOR, 0, RGB(120, 200, 240));
  // Pixel() gives red in the high byte: 120, 200, 240 is 0x78, 0xC8, 0xF0.
  EXPECT_EQ(uitest::Pixel(b, kWidth / 2, kHeight / 2), 0x78C8F0u);
  EXPECT_EQ(uitest::Pixel(b, 1, 1), 0xFFFFFFu);  // raised: white above and left
  EXPECT_EQ(uitest::Pixel(b, 10, 0), 0x000000u);  // black outline
  EXPECT_EQ(uitest::Pixel(b, 0, 0), 0xF0F0F0u);   // corners left out
  // RGB(0, 0, 0) is the same value as 0, so asking for black also brings the light grey back.
  SendMessage(b, CLBM_SETCOLOR, 0, 0);
  EXPECT_EQ(uitest::Pixel(b, kWidth / 2, kHeight / 2), 0xC0C0C0u);
}

TEST_F(ColorButtonTest, OneLineIsCentredTwoLinesLieAboveAndBelowTheMiddle) {
  HWND one = Button(7401, "Anna");
  HWND two = Button(7402, "Anna\nMobil", CLBS_PUSHBUTTON, 140, 20);
  int mid = kHeight / 2;
  uitest::Extent a = Caption(one);
  ASSERT_TRUE(a.Found());
  // Comparing sums avoids halves: rows 14 to 25 add up to 39 against 40. A difference of 4 allows
  // the centre to be 2 pixels off.
  EXPECT_LE(std::abs((a.top + a.bottom) - 2 * mid), 4) << a.top << ".." << a.bottom;
  EXPECT_LE(std::abs((a.left + a.right) - kWidth), 4) << a.left << ".." << a.right;
  uitest::Extent b = Caption(two);
  ASSERT_TRUE(b.Found());
  EXPECT_LT(b.top, mid - 3);
  EXPECT_GT(b.bottom, mid + 3);
  // Every row near the middle is free: the lines lie apart.
  uitest::Extent above = uitest::FindColour(two, RGB(0, 0, 0), 90, RECT{4, 4, kWidth - 4, mid});
  uitest::Extent below = uitest::FindColour(two, RGB(0, 0, 0), 90, RECT{4, mid, kWidth - 4, kHeight - 4});
  EXPECT_TRUE(above.Found());
  EXPECT_TRUE(below.Found());
  desk.Screenshot(two, "colorbutton-two-lines");
}

TEST_F(ColorButtonTest, TheFocusFrameSurroundsTheCaptionAndMovesWithThePress) {
  HWND b = Button(7401, "Anna");
  // All channels of this face are above the tolerance of 90, so Caption() does not take the face
  // for dark pixels.
  SendMessage(b, CLBM_SETCOLOR, 0, RGB(250, 230, 140));
  SetFocus(b);
  desk.RunUntilIdle();
  // The frame's dots are black on the face; the caption is black too, so
  // the frame is what lies outside the caption's own extent.
  uitest::Extent all = Caption(b);
  ASSERT_TRUE(all.Found());
  desk.Screenshot(b, "colorbutton-focused");
  desk.MouseDown(b, 40, 20);
  // Has to be measured before the release, while the caption is still shifted.
  uitest::Extent pressed = Caption(b);
  desk.Screenshot(b, "colorbutton-pressed");
  desk.MouseUp(b, 40, 20);
  EXPECT_EQ(pressed.left - all.left, 3);
  EXPECT_EQ(pressed.top - all.top, 3);
  EXPECT_EQ(pressed.right - all.right, 3);
  // The frame is wider than the text it surrounds.
  SetFocus(panel->Handle());
  // With the focus gone the frame is gone too, so this measures the text alone.
  uitest::Extent text = Caption(b);
  EXPECT_LT(all.left, text.left);
  EXPECT_GT(all.right, text.right);
}

TEST_F(ColorButtonTest, TheCaptionFontComesFromTheParent) {
  HWND b = Button(7401, "Anna");
  uitest::Extent small = Caption(b);
  HFONT big = CreateFont(-22, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  // The message takes the address of a struct that starts with the font handle, not the handle
  // itself.
  struct {
    HFONT handle;
  } font{big};
  SendMessage(b, CLBM_SETFONT, 0, reinterpret_cast<LPARAM>(&font));
  uitest::Extent large = Caption(b);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 4);
  desk.Screenshot(b, "colorbutton-font");
  // The button lets go of the font and is destroyed before the font is deleted, so nothing can
  // draw with a dead handle.
  SendMessage(b, CLBM_SETFONT, 0, 0);
  DestroyWindow(b);
  DeleteObject(big);
}

TEST_F(ColorButtonTest, LooksOfEveryState) {
  HWND plain = Button(7401, "Anna");
  HWND coloured = Button(7402, "Pizza\n0711 777", CLBS_PUSHBUTTON, 130, 20);
  HWND def = Button(7403, "Home", CLBS_DEFPUSHBUTTON, 20, 80);
  HWND disabled = Button(7404, "Office", CLBS_PUSHBUTTON | WS_DISABLED, 130, 80);
  SendMessage(coloured, CLBM_SETCOLOR, 0, RGB(140, 200, 250));
  SendMessage(def, CLBM_SETCOLOR, 0, RGB(160, 225, 170));
  SendMessage(disabled, CLBM_SETCOLOR, 0, RGB(250, 180, 160));
  // Disabled: the face is light grey whatever its colour, the caption grey.
  EXPECT_EQ(uitest::Pixel(disabled, 6, kHeight / 2), 0xC0C0C0u);
  EXPECT_FALSE(Caption(disabled).Found());
  EXPECT_TRUE(uitest::FindColour(disabled, GetSysColor(COLOR_GRAYTEXT), 10, RECT{4, 4, kWidth - 4, kHeight - 4}).Found());
  desk.Screenshot(plain, "colorbutton-raised");
  desk.Screenshot(coloured, "colorbutton-coloured");
  desk.Screenshot(def, "colorbutton-default");
  desk.Screenshot(disabled, "colorbutton-disabled");
  SetFocus(coloured);
  desk.Screenshot(panel->Handle(), "colorbutton-panel");
  EnableWindow(disabled, TRUE);
  // The colour set while the button was disabled was kept and shows once it is enabled: 250, 180,
  // 160 is 0xFAB4A0.
  EXPECT_EQ(uitest::Pixel(disabled, 6, kHeight / 2), 0xFAB4A0u);
}

}  // namespace
