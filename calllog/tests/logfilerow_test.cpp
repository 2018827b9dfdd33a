// The call-log record: its entry table, texts cut to their widths, the flag, and no import.
#include "calllog/logfilerow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Entry numbers do not follow the order in memory: entry 3 starts at 14 and entry 2 behind it at
// 44, while 14 lies at 387 and 13 closes the record. Sorted by offset, the entries touch without
// gaps, up to 399 + 4 = 403 bytes.
TEST(LogFileRowTest, EntriesLieAtTheirOffsets) {
  struct Case {
    int entry;
    int offset;
    int width;
  };
  const Case cases[] = {
      {0, 0, 7},      {1, 7, 7},      {2, 44, 30},    {3, 14, 30},   {4, 74, 9},
      {5, 83, 9},     {6, 92, 9},     {7, 101, 4},    {8, 105, 200}, {9, 305, 13},
      {10, 318, 9},   {11, 327, 30},  {12, 357, 30},  {13, 399, 4},  {14, 387, 12},
  };
  TC_LogFileRow row;
  for (const Case& c : cases) {
    EXPECT_EQ(row.GetEntry(c.entry), row.Get() + c.offset) << c.entry;
    EXPECT_EQ(row.GetSizeOfEntry(c.entry), c.width) << c.entry;
  }
  // 15 is the first number past the table and -1 lies just before it. Both must give a null
  // pointer and width 0, never an address outside the record.
  for (int unknown : {-1, 15, 20}) {
    EXPECT_EQ(row.GetEntry(unknown), nullptr) << unknown;
    EXPECT_EQ(row.GetSizeOfEntry(unknown), 0) << unknown;
  }
  EXPECT_EQ(row.GetNumberOfEntries(), 15);
  EXPECT_EQ(row.GetSize(), 403);
}

TEST(LogFileRowTest, ANewRowIsEmpty) {
  TC_LogFileRow row;
  const char zeros[403] = {};
  EXPECT_EQ(std::memcmp(row.Get(), zeros, sizeof zeros), 0);
  EXPECT_EQ(row.Isn(), -1);
  EXPECT_EQ(row.Deleted(), 0);
  // Entry 13 is a number, so its zero bytes read as "0", while the zeroed text entries read as
  // empty.
  for (int n = 0; n < 15; ++n) EXPECT_EQ(row.AsString(n), n == 13 ? "0" : "") << n;
}

// A width counts the closing zero byte, so an entry of 7 keeps six characters. The cut counts
// bytes but never splits a UTF-8 character: 28 letters and a two-byte one need 30 bytes where 29
// fit, so the whole last character goes. "Gebühr: 12" fills exactly the 11 bytes of the charge.
TEST(LogFileRowTest, TextsAreCutToTheirWidths) {
  struct Case {
    int entry;
    std::string text;
    std::string stored;
  };
  const std::string c250(250, 'c');
  const Case cases[] = {
      {0, "42", "42"},
      {0, "1000000", "100000"},  // a seventh digit does not fit
      {1, "U01", "U01"},
      {2, "777123", "777123"},
      {3, "Anna Berg", "Anna Berg"},
      {3, std::string(28, 'n') + "\xC3\xA4", std::string(28, 'n')},  // no half character
      {4, "24.12.99", "24.12.99"},
      {5, "10:00:00", "10:00:00"},
      {7, "3", "3"},
      {7, "1000", "100"},
      {7, "-100", "-10"},
      {8, c250, c250.substr(0, 199)},
      {9, "REC00001.WAV", "REC00001.WAV"},
      {9, "recording-of-today.wav", "recording-of"},
      {10, "00:01:05", "00:01:05"},
      {11, "89", "89"},
      {12, "49", "49"},
      {14, "0,36 EUR", "0,36 EUR"},
      {14, "Gebühr: 12 Einheiten", "Gebühr: 12"},
  };
  for (const Case& c : cases) {
    TC_LogFileRow row;
    row.SetText(c.entry, c.text);
    EXPECT_EQ(row.AsString(c.entry), c.stored) << c.entry << " '" << c.text << "'";
    // Nothing outside the entry is touched.
    for (int other = 0; other < 15; ++other) {
      if (other != c.entry) {
        EXPECT_EQ(row.AsString(other), other == 13 ? "0" : "") << c.entry << "/" << other;
      }
    }
  }
}

TEST(LogFileRowTest, TheFlagIsAnUnsigned32BitEntryAfterTheCharge) {
  struct Case {
    DWORD flag;
    const char* text;
    unsigned char bytes[4];
  };
  const Case cases[] = {
      {0, "0", {0, 0, 0, 0}},
      {1, "1", {1, 0, 0, 0}},
      {0x01020304, "16909060", {4, 3, 2, 1}},
      {0xFFFFFFFF, "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    TC_LogFileRow row;
    // Eleven characters and the zero byte fill 387 to 398, right up to the flag at 399. A flag
    // written too early or too wide would spoil this text.
    row.SetText(TC_LogFileRow::kCharge, std::string(11, 'x'));
    row.SetInternalFlag(c.flag);
    EXPECT_EQ(row.AsString(13), c.text);
    // The low byte comes first: 0x01020304 is stored as 4, 3, 2, 1 and reads as 16909060.
    EXPECT_EQ(std::memcmp(row.Get() + 399, c.bytes, 4), 0) << c.text;
    EXPECT_EQ(row.AsString(14), std::string(11, 'x'));
  }
  TC_LogFileRow row;
  row.SetText(13, "7");  // not a text entry
  EXPECT_EQ(row.InternalFlag(), 0u);
}

TEST(LogFileRowTest, UnknownEntriesAreUndefined) {
  TC_LogFileRow row;
  for (int n : {15, -1, 99}) EXPECT_EQ(row.AsString(n), "Undefined") << n;
}

TEST(LogFileRowTest, TextsDoNotReachTheRecordByInString) {
  TC_LogFileRow row;
  row.SetText(TC_LogFileRow::kName, "Anna");
  const TC_LogFileRow before = row;
  // The loop tries every entry and one number beyond either end, and the row must stay equal to
  // its copy.
  for (int n = -1; n <= 15; ++n) row.InString(n, "1");
  EXPECT_EQ(row == before, 1);
}

}  // namespace
