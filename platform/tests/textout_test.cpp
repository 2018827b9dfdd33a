// Text output: where tabbed text puts its pieces, as drawn and as measured; the mnemonic prefixes of shown texts.
#include "platform/gdi/gdi.h"
#include "platform/gdi/private/textout.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that tabbed text is drawn and measured to the same width, and that StripMnemonics parts
// the shown text from its ampersand prefixes. The tabbed tests share a fixture that selects a new
// bitmap into a memory DC before each test and reads the font's average width and height from it.
// Expected positions are computed from these metrics and not written as fixed numbers. The
// mnemonic test needs no DC and runs over a table of cases.
class TabbedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateCompatibleDC(0);
    bitmap = CreateBitmap(400, 40, 1, 32, nullptr);
    SelectObject(dc, bitmap);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    avg = tm.tmAveCharWidth;
    height = tm.tmHeight;
  }
  void TearDown() override {
    // The DC goes first, since a bitmap must not be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  int Width(const char* text) { return LOWORD(GetTextExtent(dc, text, -1)); }

  // Built with the fixture before SetUp and destroyed after TearDown, so the desktop outlives the
  // DC and the bitmap.
  telva::TestDesktop desk;
  HDC dc = 0;
  HBITMAP bitmap = 0;
  int avg = 0;
  int height = 0;
};

TEST_F(TabbedTextTest, DrawingAndMeasuringAgreeOnTheWidth) {
  // The last piece starts at px + defaultTabs * (eight average characters) + chars * (one average character).
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> stops;
    int px, defaultTabs, chars;
    const char* lastPiece;
  } cases[] = {
      {"no tabs", "abcd", {}, 0, 0, 0, "abcd"},
      {"no tabs, with stops", "abcd", {40, 80}, 0, 0, 0, "abcd"},
      {"empty text", "", {}, 0, 0, 0, ""},
      {"empty text, with stops", "", {40}, 0, 0, 0, ""},
      {"one tab, default stops", "ab\tcd", {}, 0, 1, 0, "cd"},
      {"two tabs, default stops", "\t\tcd", {}, 0, 2, 0, "cd"},
      {"a trailing tab", "ab\t", {}, 0, 1, 0, ""},
      {"one stop is every n", "a\tb\tc", {50}, 100, 0, 0, "c"},
      {"several stops", "a\tb\tc", {60, 150}, 150, 0, 0, "c"},
      {"fewer stops than tabs", "\t\t\tc", {60, 150}, 150, 0, 1, "c"},
      {"a zero stop is every pixel", "\tb", {0}, 1, 0, 0, "b"},
      {"a negative stop is every pixel", "\tb", {-40}, 1, 0, 0, "b"},
      {"negative stops among others are passed", "\tb", {-40, 70}, 70, 0, 0, "b"},
  };
  for (const Case& c : cases) {
    int n = static_cast<int>(c.stops.size());
    const int* stops = n ? c.stops.data() : nullptr;
    // For three tabs and the stops {60, 150}, the third tab finds no stop left and lands one
    // average character past 150: 150 + avg + Width("c").
    int expected = c.px + c.defaultTabs * 8 * avg + c.chars * avg + Width(c.lastPiece);
    DWORD measured = GetTabbedTextExtent(dc, c.text, -1, n, stops);
    // The text starts at x 8 and so does the tab origin, which makes the drawn stops count from
    // the text's start, as the measured ones do.
    LONG drawn = TabbedTextOut(dc, 8, 0, c.text, -1, n, stops, 8);
    EXPECT_EQ(LOWORD(measured), expected) << c.name;
    EXPECT_EQ(LOWORD(drawn), expected) << c.name;
    EXPECT_EQ(HIWORD(measured), height) << c.name;
    EXPECT_EQ(HIWORD(drawn), height) << c.name;
  }
}

TEST_F(TabbedTextTest, TheLastPieceEndsTheTextWhereverTheTabOriginIs) {
  // Start and origin differ by 8 here, which must not change the width of a text without tabs.
  EXPECT_EQ(LOWORD(TabbedTextOut(dc, 8, 0, "abcd", -1, 0, nullptr, 0)), Width("abcd"));
}

TEST_F(TabbedTextTest, StopsCountFromTheTabOrigin) {
  int stop[] = {40};
  // Drawn from x 8 with the origin at 0, the piece after the tab starts at 40, 32 from the start.
  EXPECT_EQ(LOWORD(TabbedTextOut(dc, 8, 0, "a\tb", -1, 1, stop, 0)), 32 + Width("b"));
}

TEST(MnemonicTextTest, PrefixesAreTakenOutAndTheirCharactersMarked) {
  using telva::TrailingAmpersand;
  struct Case {
    const char* text;
    TrailingAmpersand trailing;
    std::string shown;
    // Byte offsets into the shown text: after one two-byte UTF-8 letter the mark is 2. In "&&&x"
    // the first pair shows one ampersand and the third marks the x, at 1.
    std::vector<std::size_t> marks;
  } cases[] = {
      {"Plain", TrailingAmpersand::Dropped, "Plain", {}},
      {"&File", TrailingAmpersand::Dropped, "File", {0}},
      {"Save &As", TrailingAmpersand::Dropped, "Save As", {5}},
      {"Fish && Chips", TrailingAmpersand::Dropped, "Fish & Chips", {}},
      {"&&&x", TrailingAmpersand::Dropped, "&x", {1}},
      {"&a&b", TrailingAmpersand::Dropped, "ab", {0, 1}},
      {"\xC3\xA9&\xC3\xA9t\xC3\xA9", TrailingAmpersand::Dropped, "\xC3\xA9\xC3\xA9t\xC3\xA9", {2}},
      {"Tail&", TrailingAmpersand::Dropped, "Tail", {}},
      {"Tail&", TrailingAmpersand::Shown, "Tail&", {}},
      {"Tail&&", TrailingAmpersand::Shown, "Tail&", {}},
      {"", TrailingAmpersand::Shown, "", {}},
  };
  for (const Case& c : cases) {
    telva::MnemonicText m = telva::StripMnemonics(c.text, c.trailing);
    EXPECT_EQ(m.shown, c.shown) << c.text;
    EXPECT_EQ(m.marks, c.marks) << c.text;
  }
}

}  // namespace
