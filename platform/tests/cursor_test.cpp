// Cursors: system cursors, a module's cursor pictures with their hot spots, the cursor shown.
#include "platform/user/cursor.h"
#include "platform/kernel/module.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

namespace {

// A red 3 x 2 picture whose PNG text names the hot spot "2,1".
const unsigned char kHotSpotCursor[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d,
    0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x0b, 0x74, 0x45, 0x58, 0x74, 0x48, 0x6f, 0x74, 0x53,
    0x70, 0x6f, 0x74, 0x00, 0x32, 0x2c, 0x31, 0x86, 0x35, 0xcb, 0x49, 0x00, 0x00, 0x00, 0x11,
    0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90,
    0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x0f, 0x5f, 0x26, 0x22, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// Four bytes without a PNG signature, so the resource is found but cannot be decoded.
const unsigned char kNotAPicture[] = {'n', 'o', 'p', 'e'};

// One resource goes by name and one by number, so both ways of looking up are used.
const TResource kResources[] = {
    CursorResource("HOTSPOT", kHotSpotCursor, sizeof kHotSpotCursor),
    CursorResource(MAKEINTRESOURCE(7), kNotAPicture, sizeof kNotAPicture),
};
// Declared at namespace scope, so the module and its resources exist before a test asks for
// Instance().
TModuleDeclaration g_declaration("CursorTest", {}, kResources);

// Loading a system cursor again answers the same handle, and such a shared cursor cannot be
// destroyed by a program.
TEST(CursorTest, SystemCursorsAreFixedAndStay) {
  telva::TestDesktop desk;
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  EXPECT_NE(arrow, 0);
  EXPECT_NE(wait, 0);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
  // IDC_ARROW is a number in the form of a pointer, so the same letters as a string name nothing.
  EXPECT_EQ(LoadCursor(0, "IDC_ARROW"), 0);
  EXPECT_FALSE(DestroyCursor(arrow));
}

TEST(CursorTest, ModuleCursorsCarryTheirHotSpotAndAreDestroyedOnce) {
  telva::TestDesktop desk;
  HINSTANCE self = g_declaration.Instance();
  // Resource names match without regard to case: "hotspot" finds "HOTSPOT".
  HCURSOR a = LoadCursor(self, "hotspot");
  HCURSOR b = LoadCursor(self, "HOTSPOT");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);  // each load is a cursor of its own
  POINT hot;
  ASSERT_TRUE(telva::CursorHotSpot(a, &hot));
  EXPECT_EQ(hot.x, 2);
  EXPECT_EQ(hot.y, 1);
  EXPECT_TRUE(DestroyCursor(a));
  // The handle is dead after the first call, so a second destroy and a question for its hot spot
  // both fail, while b lives on.
  EXPECT_FALSE(DestroyCursor(a));
  EXPECT_FALSE(telva::CursorHotSpot(a, &hot));
  EXPECT_TRUE(DestroyCursor(b));
  // A resource that is no picture, and one that is not there.
  EXPECT_EQ(LoadCursor(self, MAKEINTRESOURCE(7)), 0);
  EXPECT_EQ(LoadCursor(self, "NOSUCHCURSOR"), 0);
}

TEST(CursorTest, SetCursorAnswersTheCursorShownBefore) {
  telva::TestDesktop desk;
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  HCURSOR own = LoadCursor(g_declaration.Instance(), "HOTSPOT");
  // Sets a known start, since each check below expects the cursor that the call before it set.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(own), wait);
  // 0 shows no cursor at all, and the next SetCursor answers that 0 as the cursor before.
  EXPECT_EQ(SetCursor(0), own);
  EXPECT_EQ(GetCursor(), 0);
  EXPECT_EQ(SetCursor(arrow), 0);
  // The arrow is shown again by now, so the destroyed cursor is not the one in use.
  DestroyCursor(own);
}

}  // namespace
