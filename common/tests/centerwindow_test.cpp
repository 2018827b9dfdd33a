// Tests of window centring on desktops of several places and sizes.
#include "common/centerwindow.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

namespace {

TEST(CenteredPosition, TheMiddleOfTheDesktopKeptOnItWhereTheWindowFits) {
  const struct {
    RECT desktop;
    int width, height;
    int x, y;
  } cases[] = {
      {{0, 0, 1024, 768}, 200, 100, 412, 334},
      {{0, 0, 1024, 768}, 201, 101, 411, 333},      // the division truncates
      {{0, 0, 1024, 768}, 1024, 768, 0, 0},         // as large as the desktop
      {{0, 0, 1024, 768}, 1100, 800, -76, -32},     // larger: the right and bottom edges meet the desktop's
      {{100, 50, 1124, 818}, 200, 100, 512, 384},   // a desktop that does not begin at 0,0
      {{100, 50, 1124, 818}, 1100, 100, 24, 384},   // too wide to centre: the right edges meet
      {{-300, 0, 300, 400}, 100, 100, 0, 150},      // never left of 0
      {{0, 0, 1024, 768}, 0, 0, 512, 384},
  };
  for (const auto& c : cases) {
    POINT p = CenteredPosition(c.desktop, c.width, c.height);
    EXPECT_EQ(p.x, c.x) << c.desktop.left << "," << c.desktop.top << " " << c.width << "x" << c.height;
    EXPECT_EQ(p.y, c.y) << c.desktop.left << "," << c.desktop.top << " " << c.width << "x" << c.height;
  }
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(hwnd, msg, w, l); }

TEST(CenterWindow, MovesTheWindowToItsCentredPlaceOnTheDesktopWindowKeepingItsSize) {
  telva::TestDesktop desk;
  WNDCLASS wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "CenterTest";
  RegisterClass(&wc);
  RECT desktop{}, r{};
  desk.RunInTask([&] {
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    HWND w = CreateWindow("CenterTest", "centred", 0, 5, 7, 300, 200, 0, 0, 0, nullptr);
    CenterWindow(w);
    GetWindowRect(w, &r);
  });
  POINT expected = CenteredPosition(desktop, 300, 200);
  EXPECT_EQ(r.left, expected.x);
  EXPECT_EQ(r.top, expected.y);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST(CenterWindow, AnUnknownWindowIsLeftAlone) {
  telva::TestDesktop desk;
  desk.RunInTask([] { CenterWindow(0x7777); });
}

}  // namespace
