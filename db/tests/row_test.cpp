// Tests of the record interface: size, copy, compare, clear and the text entries.
#include "dbtest.h"

namespace {

TEST(DbRow, NewRowHasNoIsnAndIsLive) {
  TestRow row;
  EXPECT_EQ(row.Isn(), -1);
  EXPECT_EQ(row.Deleted(), 0);
}

// The size comes from the entry widths, with nothing added for the row header: 8 + 6 + 2 = 16 for
// TestRow, 20 for WideRow.
TEST(DbRow, SizeIsTheSumOfTheEntryWidths) {
  TestRow row;
  EXPECT_EQ(row.GetSize(), 16);
  EXPECT_EQ(row.CalcSize(), 16);
  WideRow wide;
  EXPECT_EQ(wide.GetSize(), 20);
}

TEST(DbRow, SetCopiesHeaderAndBody) {
  TestRow from("Anna", "111", 1), to;
  from.SetIsn(7);
  from.SetDeleted(1);
  EXPECT_EQ(to.Set(&from), 0);
  EXPECT_EQ(to.Isn(), 7);
  EXPECT_EQ(to.Deleted(), 1);
  EXPECT_EQ(to.Name(), "Anna");
  EXPECT_EQ(to.Flag(), 1);
}

// Two refusals with their own answers: 1 for null, 2 for a body of another size (20 bytes against
// 16). Header and body both stay, so a refused Set leaves no half-copied row.
TEST(DbRow, SetRefusesNullAndOtherSizesAndChangesNothing) {
  TestRow to("Bert", "222", 0);
  to.SetIsn(3);
  WideRow wide;
  wide.SetIsn(9);
  wide.SetDeleted(1);
  EXPECT_EQ(to.Set(nullptr), 1);
  EXPECT_EQ(to.Set(&wide), 2);
  EXPECT_EQ(to.Isn(), 3);
  EXPECT_EQ(to.Deleted(), 0);
  EXPECT_EQ(to.Name(), "Bert");
}

TEST(DbRow, SetFromItselfKeepsTheRow) {
  TestRow row("Anna", "111", 0);
  EXPECT_EQ(row.Set(&row), 0);
  EXPECT_EQ(row.Name(), "Anna");
}

// Answers: 1 when the own entry sorts before the other, 2 when they are equal, 3 when it sorts
// behind.
TEST(DbRow, CompareTable) {
  struct Case {
    const char* mine;
    const char* theirs;
    int answer;
  };
  const Case cases[] = {
      {"Anna", "Anna", 2},
      {"Anna", "Bert", 1},
      {"Bert", "Anna", 3},
      {"Ann", "Anna", 1},      // the NUL sorts first
      {"\x7F", "\x80", 1},     // bytes compare unsigned
      {"\x80", "\x7F", 3},
  };
  for (const auto& c : cases) {
    TestRow mine(c.mine, "", 0), theirs(c.theirs, "", 0);
    EXPECT_EQ(mine.Compare(&theirs, 0), c.answer) << c.mine << " vs " << c.theirs;
  }
}

TEST(DbRow, CompareLooksOnlyAtTheEntry) {
  // The numbers and flags differ while the names match, so entry 0 answers 2; entry 1 answers 1
  // because "111" sorts before "999".
  TestRow a("Anna", "111", 0), b("Anna", "999", 1);
  EXPECT_EQ(a.Compare(&b, 0), 2);
  EXPECT_EQ(a.Compare(&b, 1), 1);
}

TEST(DbRow, ClearZeroesTheBodyAndKeepsTheHeader) {
  TestRow row("Anna", "111", 1);
  row.SetIsn(5);
  row.SetDeleted(1);
  row.Clear();
  EXPECT_EQ(row.Name(), "");
  EXPECT_EQ(row.Number(), "");
  EXPECT_EQ(row.Flag(), 0);
  EXPECT_EQ(row.Isn(), 5);
  EXPECT_EQ(row.Deleted(), 1);
}

// Different ISNs and deleted marks still compare equal; one differing digit in the number entry
// does not.
TEST(DbRow, EqualityIgnoresTheRowHeader) {
  TestRow a("Anna", "111", 0), b("Anna", "111", 0), c("Anna", "112", 0);
  a.SetIsn(1);
  b.SetIsn(2);
  b.SetDeleted(1);
  EXPECT_EQ(a == b, 1);
  EXPECT_EQ(a == c, 0);
}

TEST(DbRow, TextEntriesAreCutToTheirWidthAtACharacterBoundary) {
  struct Case {
    const char* text;
    const char* stored;  // in an 8-byte entry: at most 7 bytes
  };
  const Case cases[] = {
      {"", ""},
      {"Anna", "Anna"},
      {"1234567", "1234567"},
      {"12345678", "1234567"},
      {"Margarethe", "Margare"},
      {"Jos\xC3\xA9phine", "Jos\xC3\xA9ph"},    // é kept whole
      {"Andr\xC3\xA9s", "Andr\xC3\xA9s"},       // exactly 7 bytes
      {"Andrea\xC3\xA9", "Andrea"},           // é would be split: dropped whole
  };
  for (const auto& c : cases) {
    char entry[8];
    // Filling with 'x' first shows that StoreTextEntry sets the NUL itself: without it the
    // comparison below would read on into the filler.
    std::memset(entry, 'x', sizeof entry);
    StoreTextEntry(entry, 8, c.text);
    EXPECT_STREQ(entry, c.stored) << c.text;
    EXPECT_EQ(TextOfEntry(entry, 8), c.stored);
  }
}

// A full entry has no room for a NUL, so TextOfEntry has to stop at the width it is given, here
// after six characters.
TEST(DbRow, TextOfAnEntryWithoutNulStaysInsideItsWidth) {
  const char entry[6] = {'A', 'B', 'C', 'D', 'E', 'F'};
  EXPECT_EQ(TextOfEntry(entry, 6), "ABCDEF");
}

}  // namespace
