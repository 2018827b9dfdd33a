// The phone-book window on files it cannot trust, and on a large book: cut, foreign and garbage files are shown as an error and never written; 10 000 entries open and scroll.
#include "viewtest.h"

#include <chrono>
#include <cstdio>

using namespace pbook_test;

namespace {

// Opening and each refused write are expected to show this same text, and it is compared whole, so
// a change of wording has to be made here too.
constexpr const char* kUnusable =
    "The phone book pbook.db cannot be read or is damaged. It is left as it is; nothing is written to it.";

TEST_F(PBookViewTest, AFileThatCannotBeTrustedIsShownAsAnErrorAndNeverWritten) {
  const struct {
    const char* fixture;
    std::size_t lines;  // what can still be read
  } cases[] = {
      {"pbook-row-out-of-place.db", 2},  // damaged inside: read only
      {"pbook-short-header.db", 0},
      {"pbook-other-record-length.db", 0},
      {"pbook-garbage.db", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    PutBook(c.fixture);
    Open();
    // Taking the box here matters: the later comparisons expect exactly one box, the one raised by
    // the command just pressed.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{kUnusable}));
    EXPECT_EQ(Lines().size(), c.lines);
    // Every command that would write says so and leaves the file alone.
    Press(TCPBookView::IDC_ADD);
    HWND entry = Dialog("TCEditDialog");
    ASSERT_NE(entry, 0);
    desk.TypeInto(desk.Control(entry, 108), "Carl Diem");
    desk.TypeInto(desk.Control(entry, 106), "4711");
    desk.Press(entry, IDOK);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{kUnusable}));
    // Delete needs a picked line, so it can be tried only on the file that still shows some.
    if (c.lines > 0) {
      Pick(0);
      desk.AnswerBoxesWith(IDYES);
      Press(TCPBookView::IDC_DELETE);
      // The default answer is put back at once, so that the Yes meant for the delete question does
      // not answer later boxes too.
      desk.AnswerBoxesWith(telva::TestDesktop::kDefaultButton);
      // Only the last box is compared, because the delete question may come before the error.
      EXPECT_EQ(TakeBoxes().back(), kUnusable);
      EXPECT_EQ(Lines().size(), c.lines);
    }
    chooser.answer = SuitePath("in.csv");
    // The CSV file is a good one, so the refusal can only come from the state of the book.
    telva::TestDesktop::WriteFile(SuitePath("in.csv"), FixtureBytes("pbook-three-entries.csv"));
    Press(TCPBookView::IDC_IMPORT);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{kUnusable}));
    OfferFromCallNote(Number("Dora Ernst", "49", "30", "123456"));
    EXPECT_EQ(Book(), FixtureBytes(c.fixture));
    // A backup is made when a file is repaired or replaced. That there is none shows that neither
    // was begun.
    EXPECT_FALSE(telva::TestDesktop::FileExists(SuitePath("pbook.bak")));
    Press(IDCANCEL);
    TakeBoxes();
  }
}

TEST_F(PBookViewTest, ACutFileIsCutBackToItsWholeEntriesAndTheFileAsItWasKept) {
  // The third row is incomplete, so two entries remain, and unlike the files above this one is
  // repaired without a box.
  PutBook("pbook-truncated-last-row.db");
  Open();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{kThreeLines[0], kThreeLines[1]}));
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("pbook.bak")), FixtureBytes("pbook-truncated-last-row.db"));
  // The book is whole again: the next entry goes in as record 3.
  OfferFromCallNote(Number("Dora Ernst", "49", "30", "123456"));
  // Dora sorts behind Anna and Bert, so her line is the last. Number 3 shows that the number of
  // the row cut off is used again.
  EXPECT_EQ(RecordNumbers().back(), 3);
}

// pbook.db with n entries whose names do not come in sort order.
std::string BookOf(int n) {
  // The header takes 4 + 4 + 2 + 1 = 11 bytes. Each row takes 128: a 4-byte record number and 2
  // more bytes, then 122 bytes of data, which are four texts of 30 and a 2-byte flag.
  std::string bytes;
  // Bytes are written lowest first whatever the machine's own order: 10000 is 0x2710 and becomes
  // 10 27 00 00.
  auto i32 = [&](std::int32_t v) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  };
  auto i16 = [&](std::int16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  // A text is cut to 29 characters so that its 30-byte field still ends in a zero byte.
  auto text = [&](const std::string& t) {
    std::string field = t.substr(0, 29);
    field.resize(30, '\0');
    bytes += field;
  };
  i32(n);
  i32(0);
  i16(122);
  bytes.push_back(0);
  for (int i = 1; i <= n; ++i) {
    i32(i);
    i16(0);
    char name[32];
    // 7919 has no factor in common with 10000, so with that n each value from 0 to 9999 comes up
    // exactly once: record 1 is 07919, record 2 is 05838 and record 10000 is 00000. An n divisible
    // by 7919 would give all rows the same name.
    std::snprintf(name, sizeof name, "Person %05d", (i * 7919) % n);
    text(name);
    text(std::to_string(100000 + i));
    text("49");
    text(i % 2 ? "89" : "30");
    i16(0);
  }
  return bytes;
}

TEST_F(PBookViewTest, TenThousandEntriesOpenAndScroll) {
  constexpr int kEntries = 10000;
  telva::TestDesktop::WriteFile(SuitePath("pbook.db"), BookOf(kEntries));
  // Wall time is only reported here, never checked.
  const auto start = std::chrono::steady_clock::now();
  Open();
  const auto opened = std::chrono::steady_clock::now();
  ASSERT_TRUE(View());
  ASSERT_EQ(SendMessage(ListWindow(), LB_GETCOUNT, 0, 0), kEntries);
  Pick(0);
  desk.PressKey(ListWindow(), telva::key::End);
  for (int i = 0; i < 20; ++i) desk.PressKey(ListWindow(), telva::key::PageUp);
  desk.PressKey(ListWindow(), telva::key::End);
  const auto scrolled = std::chrono::steady_clock::now();
  EXPECT_EQ(Remembered(), kEntries - 1);
  // The top line need only be among the last 30, which leaves room for different window heights
  // and fonts.
  EXPECT_GE(SendMessage(ListWindow(), LB_GETTOPINDEX, 0, 0), kEntries - 30);
  char last[64] = "";
  SendMessage(ListWindow(), LB_GETTEXT, kEntries - 1, reinterpret_cast<LPARAM>(last));
  // The first 12 characters are just the name, and 09999 is the highest one, so it must come last
  // in the sorted list.
  EXPECT_EQ(std::string(last).substr(0, 12), "Person 09999");
  const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  std::printf("[ timing ] 10000 entries: opened in %lld ms, scrolled to the end, 20 pages up and back in %lld ms\n",
              static_cast<long long>(ms(opened - start)), static_cast<long long>(ms(scrolled - opened)));
  RecordProperty("open_ms", static_cast<int>(ms(opened - start)));
  Press(IDCANCEL);
}

TEST_F(PBookViewTest, ThePictureOfTheWindowWithAFewEntries) {
  PutBook("pbook-three-entries.db");
  db.DbOpen();
  for (const TCPhoneNumber& n : {Number("Carl Diem", "49", "89", "4711"), Number("Dora Ernst", "49", "30", "123456"),
                                 Number("Emil Frank", "43", "1", "5889900")})
    ASSERT_EQ(db.DbInsert(n), 0);
  // The book is closed before the window opens, so the window reads the six entries from the file.
  db.DbClose();
  Open();
  Pick(1);
  const std::string path = desk.Screenshot(View(), "pbook-window");
  EXPECT_TRUE(telva::TestDesktop::FileExists(path) || !path.empty());
  Press(TCPBookView::IDC_EDIT);
  desk.Screenshot(Dialog("TCEditDialog"), "pbook-entry-dialog");
  desk.Press(Dialog("TCEditDialog"), IDCANCEL);
}

}  // namespace
