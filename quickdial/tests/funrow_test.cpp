// The quick-dial record: its layout, its entries as texts, texts cut to 30 bytes, colour and font carried as bytes.
#include "quickdial/funrow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

LOGFONT Arial() {
  LOGFONT font;
  font.lfHeight = -13;
  font.lfWeight = 700;
  font.lfPitchAndFamily = 0x22;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

TEST(FunRowTest, EntriesLieAtTheirOffsets) {
  struct Case {
    int entry;
    int offset;
    int width;
  };
  // Each offset is the sum of the widths before it. A text takes 31 bytes, 30 characters and its
  // end; the font's 163 + 50 gives the record size of 213. With another layout, existing fun.db
  // files would be read at the wrong places.
  const Case cases[] = {
      {0, 0, 31}, {1, 31, 2}, {2, 33, 31}, {3, 64, 31}, {4, 95, 31},
      {5, 126, 31}, {6, 157, 2}, {7, 159, 4}, {8, 163, 50},
  };
  TCFunRow row;
  for (const Case& c : cases) {
    EXPECT_EQ(row.GetEntry(c.entry), row.Get() + c.offset) << c.entry;
    EXPECT_EQ(row.GetSizeOfEntry(c.entry), c.width) << c.entry;
  }
  for (int unknown : {-1, 9, 12}) {
    EXPECT_EQ(row.GetEntry(unknown), nullptr) << unknown;
    EXPECT_EQ(row.GetSizeOfEntry(unknown), 0) << unknown;
  }
  EXPECT_EQ(row.GetNumberOfEntries(), 9);
  EXPECT_EQ(row.GetSize(), 213);
}

TEST(FunRowTest, ANewRowIsAllZero) {
  TCFunRow row;
  const char zeros[213] = {};
  EXPECT_EQ(std::memcmp(row.Get(), zeros, sizeof zeros), 0);
  // Isn lies outside the 213 bytes and is -1 for a row that was never read. After a failed
  // TCFunDb::Get it is 0 instead.
  EXPECT_EQ(row.Isn(), -1);
  EXPECT_EQ(row.Button(), 0);
  EXPECT_EQ(row.Color(), 0u);
}

TEST(FunRowTest, TheFullConstructorFillsEveryEntryInOrder) {
  const TCFunRow row("Familie", 1, "Mama", "49", "89", "111222", 1, 0x0000FF00, Arial());
  const char* expected[] = {"Familie", "1", "Mama", "49", "89", "111222", "1", "65280", "Font"};
  for (int n = 0; n < 9; ++n) EXPECT_EQ(row.AsString(n), expected[n]) << n;
  unsigned char font[50];
  WriteLogFont(Arial(), font);
  EXPECT_EQ(std::memcmp(row.GetEntry(8), font, 50), 0);
  EXPECT_STREQ(row.Font().lfFaceName, "Arial");
  EXPECT_EQ(row.Font().lfWeight, 700);
  // Little-endian: button at 31, flag at 157, colour at 159.
  EXPECT_EQ(static_cast<unsigned char>(row.Get()[31]), 1);
  EXPECT_EQ(static_cast<unsigned char>(row.Get()[157]), 1);
  // The colour 0x0000FF00 is stored from 159 on as 00 FF 00 00, so its FF lies at 160. As text it
  // is the decimal 65280.
  EXPECT_EQ(static_cast<unsigned char>(row.Get()[160]), 0xFF);
  const TCFunRow cut(std::string(35, 'k'), 2, std::string(40, 't'), "", "", std::string(31, '9'), 0, 0, LOGFONT{});
  EXPECT_EQ(cut.Category(), std::string(30, 'k'));
  EXPECT_EQ(cut.AsString(2), std::string(30, 't'));
  EXPECT_EQ(cut.AsString(5), std::string(30, '9'));
}

TEST(FunRowTest, EntriesAsTextAndFromText) {
  struct Case {
    int entry;
    std::string text;
    std::string stored;
  };
  // These 29 letters and the two bytes of one more character make 31. A cut at 30 would split that
  // character, so the text falls back to 29.
  const std::string k29(29, 'k');
  // The flag is read as a number: a leading blank is skipped, reading stops at the first letter,
  // no digits give 0, and -40000 is held at -32768, the lowest value two bytes can take.
  const Case cases[] = {
      {0, "Familie", "Familie"},
      {0, std::string(35, 'k'), std::string(30, 'k')},  // 35 -> 30
      {0, k29 + "\xC3\xBC", k29},                        // no half character
      {2, "Mama", "Mama"},
      {3, "49", "49"},
      {4, "89", "89"},
      {5, "\\F123", "\\F123"},
      {6, "1", "1"},
      {6, " 12abc", "12"},
      {6, "x", "0"},
      {6, "-40000", "-32768"},
      // Button number, colour and font are not set from text.
      {1, "7", "0"},
      {7, "255", "0"},
      {8, "Arial", "Font"},
      {9, "x", "Undefined"},
      {-1, "x", "Undefined"},
  };
  for (const Case& c : cases) {
    TCFunRow row;
    row.InString(c.entry, c.text);
    EXPECT_EQ(row.AsString(c.entry), c.stored) << c.entry << " '" << c.text << "'";
  }
}

TEST(FunRowTest, TextsDoNotReachTheButtonColourOrFont) {
  TCFunRow row("Familie", 3, "Oma", "", "", "1", 0, 0xC0C0C0, Arial());
  // Button, colour and font are filled beforehand, so a text that reached them would show. Entry
  // 12 does not exist and must be ignored as well.
  const TCFunRow before = row;
  row.InString(1, "9");
  row.InString(7, "0");
  row.InString(8, "Courier");
  row.InString(12, "x");
  EXPECT_EQ(row == before, 1);
}

}  // namespace
