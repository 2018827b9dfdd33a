// The phone-book record: its layout, its entries as texts, and texts cut to their width.
#include "phonebook/pbookrow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The entries lie back to back with no padding: four texts of 30 bytes from 0, 30, 60 and 90, then
// the two-byte flag at 120, so 120 + 2 gives the row size of 122.
TEST(PBookRowTest, EntriesLieAtTheirOffsets) {
  struct Case {
    int entry;
    int offset;
    int width;
  };
  const Case cases[] = {
      {0, 0, 30}, {1, 30, 30}, {2, 60, 30}, {3, 90, 30}, {4, 120, 2},
  };
  TCPBookRow row;
  for (const Case& c : cases) {
    EXPECT_EQ(row.GetEntry(c.entry), row.Get() + c.offset) << c.entry;
    EXPECT_EQ(row.GetSizeOfEntry(c.entry), c.width) << c.entry;
  }
  // Numbers on both sides of the range 0 to 4 give a null pointer and width 0, which sets an
  // unknown entry apart from an empty one.
  for (int unknown : {-1, 5, 7}) {
    EXPECT_EQ(row.GetEntry(unknown), nullptr) << unknown;
    EXPECT_EQ(row.GetSizeOfEntry(unknown), 0) << unknown;
  }
  EXPECT_EQ(row.GetNumberOfEntries(), 5);
  EXPECT_EQ(row.GetSize(), 122);
}

TEST(PBookRowTest, ANewRowHoldsEmptyTextsAndFlagZero) {
  TCPBookRow row;
  // All 122 bytes are compared, so stray bytes behind a terminating NUL would show here though
  // AsString() would not return them.
  const char zeros[122] = {};
  EXPECT_EQ(std::memcmp(row.Get(), zeros, sizeof zeros), 0);
  EXPECT_EQ(row.Isn(), -1);
  EXPECT_EQ(row.Deleted(), 0);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(row.AsString(n), "") << n;
  EXPECT_EQ(row.AsString(4), "0");
}

TEST(PBookRowTest, EntriesAsTextAndFromText) {
  // 28 letters and the two-byte UTF-8 character make 30 bytes, one more than fits before the NUL.
  // A plain cut at 29 would leave the lone byte 0xC3, so the whole character goes and 28 bytes
  // stay.
  const std::string a28(28, 'a');
  struct Case {
    int entry;
    std::string text;
    std::string stored;
  };
  const Case cases[] = {
      {0, "Anna Berg", "Anna Berg"},
      {0, "Maximiliane Theodora von Hohenberg!", "Maximiliane Theodora von Hohe"},  // 35 -> 29
      {0, a28 + "\xC3\xBC", a28},                                                 // no half character
      {0, "", ""},
      {1, "777123", "777123"},
      {2, "49", "49"},
      {3, "89", "89"},
      {3, std::string(29, '9'), std::string(29, '9')},
      {4, "1", "1"},
      {4, "0", "0"},
      {4, "  7 units", "7"},
      {4, "-1", "-1"},
      {4, "abc", "0"},
      {4, "", "0"},
      {4, "99999", "32767"},  // held to the 16-bit entry
      {5, "x", "Undefined"},
      {7, "x", "Undefined"},
      {-1, "x", "Undefined"},
  };
  for (const Case& c : cases) {
    TCPBookRow row;
    row.InString(c.entry, c.text);
    EXPECT_EQ(row.AsString(c.entry), c.stored) << c.entry << " '" << c.text << "'";
  }
}

TEST(PBookRowTest, TheFlagIsALittleEndianInt16) {
  TCPBookRow row;
  // 258 is 0x0102, so the low byte 0x02 comes first, at offset 120, and the high byte 0x01 follows
  // at 121.
  row.InString(4, "258");
  EXPECT_EQ(static_cast<unsigned char>(row.Get()[120]), 0x02);
  EXPECT_EQ(static_cast<unsigned char>(row.Get()[121]), 0x01);
  EXPECT_EQ(row.Internal(), 258);
}

TEST(PBookRowTest, AShorterTextLeavesNoOldBytesBehindItsNul) {
  TCPBookRow row;
  row.InString(0, "Bartholomew");
  row.InString(0, "Bo");
  // The 28 elements without an initializer are zero, so the comparison also proves that the rest
  // of "Bartholomew" is gone.
  const char expected[30] = {'B', 'o'};
  EXPECT_EQ(std::memcmp(row.GetEntry(0), expected, sizeof expected), 0);
}

TEST(PBookRowTest, UnknownEntriesChangeNothing) {
  TCPBookRow row;
  row.InString(0, "Anna");
  row.InString(4, "1");
  const TCPBookRow before = row;
  row.InString(5, "Bert");
  row.InString(-1, "Bert");
  EXPECT_EQ(row == before, 1);
}

}  // namespace
