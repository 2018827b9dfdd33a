// The phone book as CSV: its column table, exported byte-exact and imported back through the kernel.
#include "pbooktest.h"

using namespace pbook_test;

namespace {

class PBookCsvTest : public PBookTest {};

TEST_F(PBookCsvTest, TheColumnTable) {
  struct Column {
    const char* name;
    int entry;
  };
  // The entry numbers do not follow the column order: Number is the fourth column but entry 1 of
  // the row. The line with the empty name and -1 comes after the last real column.
  const Column expected[] = {
      {"Name", 0}, {"CountryCode", 2}, {"AreaCode", 3}, {"Number", 1}, {"Internal-Flag", 4}, {"", -1},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(PBookImportExport[i].name, expected[i].name) << i;
    EXPECT_EQ(PBookImportExport[i].entry, expected[i].entry) << i;
  }
}

TEST_F(PBookCsvTest, ExportWritesEveryLiveEntryInColumnOrder) {
  PutBook("pbook-three-entries.db");
  chooser.answer = SuitePath("out.csv");
  db.DbOpen();
  EXPECT_EQ(db.Kernel()->Export(nullptr, PBookImportExport), 0);
  db.DbClose();
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("out.csv")), FixtureBytes("pbook-three-entries.csv"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(PBookCsvTest, ImportedEntriesAreWrittenAsTheyWereExported) {
  // The deleted second record makes the difference visible: the result equals a fresh three-entry
  // book, so the import replaces all rows and numbers them from 1 instead of appending.
  PutBook("pbook-second-deleted.db");
  telva::TestDesktop::WriteFile(SuitePath("in.csv"), FixtureBytes("pbook-three-entries.csv"));
  chooser.answer = SuitePath("in.csv");
  db.DbOpen();
  TCPBookRow row;
  EXPECT_EQ(db.Kernel()->Import(nullptr, &row, PBookImportExport), 0);
  db.DbClose();
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
  // The book before the import stays beside it.
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("pbook.bak")), FixtureBytes("pbook-second-deleted.db"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(PBookCsvTest, ARoundTripKeepsEveryEntry) {
  db.DbOpen();
  for (const TCPhoneNumber& n : {Anna(), Bert(), Gate()}) ASSERT_EQ(db.DbInsert(n), 0);
  chooser.answer = SuitePath("book.csv");
  ASSERT_EQ(db.Kernel()->Export(nullptr, PBookImportExport), 0);
  // The deletion comes after the export, so Anna is now only in the CSV file. An import that
  // appended would leave five entries, Bert and Gate twice, instead of three.
  ASSERT_EQ(db.Delete(1), 1);
  TCPBookRow row;
  ASSERT_EQ(db.Kernel()->Import(nullptr, &row, PBookImportExport), 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{Whole(Anna()), Whole(Bert()), Whole(Gate())}));
}

}  // namespace
