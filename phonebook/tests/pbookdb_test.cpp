// The phone book over pbook.db: insert and read byte-exact, get and delete by record number, delete by number, damaged files.
#include "pbooktest.h"

using namespace pbook_test;

namespace {

class PBookDbTest : public PBookTest {};

TEST_F(PBookDbTest, ANewBookIsAnEmptyFileWithoutEntries) {
  db.DbOpen();
  EXPECT_EQ(Book(), FixtureBytes("pbook-empty.db"));
  // The record is filled beforehand to show that a read or search without a result leaves the
  // caller's values alone.
  TCPhoneNumber found = Number("Kept", "1", "2", "3");
  EXPECT_EQ(db.DbGetFirst(found), 0);
  EXPECT_EQ(db.Find(1, Anna(), TF_NAMEORNUMBER, found), TF_NOMATCH);
  EXPECT_EQ(Whole(found), "Kept|1|2|3|0");
  EXPECT_EQ(db.GetCurrentIsn(), -1);
}

TEST_F(PBookDbTest, InsertedEntriesAreWrittenByteExactWithRunningRecordNumbers) {
  db.DbOpen();
  const TCPhoneNumber entries[] = {Anna(), Bert(), Gate()};
  // Record numbers start at 1, so the count is raised before each comparison.
  long expectedIsn = 0;
  for (const TCPhoneNumber& entry : entries) {
    EXPECT_EQ(db.DbInsert(entry), 0);
    EXPECT_EQ(db.GetCurrentIsn(), ++expectedIsn);
  }
  db.DbClose();
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookDbTest, EntriesAreReadInFileOrderWithoutTouchingOutsideLineOnly) {
  PutBook("pbook-three-entries.db");
  db.DbOpen();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Anna Berg|49|89|777123|0", "Bert Cole|1|212|5550100|0",
                                                 "Pförtner|||12|1"}));
  TCPhoneNumber n;
  // The flag is set before reading because a fresh object could not show whether the read had
  // overwritten it.
  n.OutsideLineOnly = 1;
  ASSERT_EQ(db.DbGetFirst(n), 1);
  EXPECT_EQ(n.OutsideLineOnly, 1);
  db.DbClose();
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookDbTest, ALongNameIsStoredAsItsFirst29CharactersAndStillFound) {
  const TCPhoneNumber longName = Number("Maximiliane Theodora von Hohenberg!", "49", "30", "1234");
  db.DbOpen();
  ASSERT_EQ(db.DbInsert(longName), 0);
  TCPhoneNumber found;
  // The key still has all 35 characters while the record holds 29, so the match works only if the
  // search cuts the key in the same way as the insert.
  EXPECT_EQ(db.Find(1, longName, TF_NAMEANDNUMBER, found), TF_NAMEANDNUMBER);
  EXPECT_EQ(found.Name, "Maximiliane Theodora von Hohe");
  db.DbClose();
  EXPECT_EQ(Book(), FixtureBytes("pbook-name-cut-to-29.db"));
}

TEST_F(PBookDbTest, GetByRecordNumberDeliversOnlyThatRecord) {
  struct Case {
    long n;
    int answer;
    const char* entry;
  };
  const Case cases[] = {
      {1, 1, "Anna Berg|49|89|777123|0"},
      {2, 0, "-"},  // deleted: the next live record is another entry
      {3, 1, "Pförtner|||12|1"},
      {4, 0, "-"},
      {0, 0, "-"},
      {-5, 0, "-"},
  };
  PutBook("pbook-second-deleted.db");
  db.DbOpen();
  for (const Case& c : cases) {
    // The dash shows whether a failed Get wrote into the record: for those cases only the name is
    // compared, and it must still be the dash.
    TCPhoneNumber n = Number("-", "", "", "");
    n.Internal = 0;
    EXPECT_EQ(db.Get(c.n, n), c.answer) << c.n;
    EXPECT_EQ(c.answer ? Whole(n) : n.Name, c.entry) << c.n;
  }
}

TEST_F(PBookDbTest, DeleteByRecordNumberMarksOnlyThatRecord) {
  struct Case {
    const char* fixture;
    long n;
    int answer;
    const char* after;
  };
  const Case cases[] = {
      {"pbook-three-entries.db", 2, 1, "pbook-second-deleted.db"},
      {"pbook-second-deleted.db", 2, 0, "pbook-second-deleted.db"},  // not record 3 instead
      {"pbook-three-entries.db", 4, 0, "pbook-three-entries.db"},
      {"pbook-three-entries.db", 0, 0, "pbook-three-entries.db"},
  };
  for (const Case& c : cases) {
    PutBook(c.fixture);
    db.DbOpen();
    EXPECT_EQ(db.Delete(c.n), c.answer) << c.fixture << " " << c.n;
    // The file is compared only after the close, when nothing of the deletion can still be
    // pending.
    db.DbClose();
    EXPECT_EQ(Book(), FixtureBytes(c.after)) << c.fixture << " " << c.n;
  }
}

TEST_F(PBookDbTest, DbDeleteNeedsAllFiveEntriesEqual) {
  struct Case {
    TCPhoneNumber number;
    int answer;
    const char* after;
  };
  // DbDelete is stricter than Find, which ignores the Internal flag. With the flag at 1 instead of
  // 0, Bert's entry would be found but must not be deleted.
  TCPhoneNumber bertInternal = Bert();
  bertInternal.Internal = 1;
  TCPhoneNumber bertOtherArea = Bert();
  bertOtherArea.AreaCode = "213";
  const Case cases[] = {
      {Bert(), 1, "pbook-second-deleted.db"},
      {bertInternal, 0, "pbook-three-entries.db"},  // only the flag differs
      {bertOtherArea, 0, "pbook-three-entries.db"},
  };
  for (const Case& c : cases) {
    PutBook("pbook-three-entries.db");
    db.DbOpen();
    EXPECT_EQ(db.DbDelete(c.number), c.answer) << Whole(c.number);
    db.DbClose();
    EXPECT_EQ(Book(), FixtureBytes(c.after)) << Whole(c.number);
  }
}

TEST_F(PBookDbTest, EveryOperationOfAClosedBookAnswersItsFailure) {
  PutBook("pbook-three-entries.db");
  // The failure values differ between the methods, so callers cannot test them alike: DbInsert
  // answers 1, because 0 is its success, while Get, Delete and DbDelete answer 0, GetCurrentIsn -1
  // and Find TF_NOMATCH.
  TCPhoneNumber n = Number("Kept", "", "", "");
  EXPECT_EQ(db.GetCurrentIsn(), -1);
  EXPECT_EQ(db.Get(1, n), 0);
  EXPECT_EQ(db.Delete(1), 0);
  EXPECT_EQ(db.DbGetFirst(n), 0);
  EXPECT_EQ(db.DbGetNext(n), 0);
  EXPECT_EQ(db.DbInsert(Anna()), 1);
  EXPECT_EQ(db.DbDelete(Anna()), 0);
  EXPECT_EQ(db.Find(1, Anna(), TF_NAMEORNUMBER, n), TF_NOMATCH);
  EXPECT_EQ(db.Kernel(), nullptr);
  EXPECT_EQ(n.Name, "Kept");
  db.DbClose();  // a close too many does nothing
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookDbTest, AnOpenInsideAnOpenSharesTheBookUntilTheOuterClose) {
  PutBook("pbook-three-entries.db");
  db.DbOpen();
  // The kernel pointer is kept to show that the inner open neither replaces the kernel nor that
  // the inner close ends it. Only the close that matches the first open does.
  TC_Stovik* outer = db.Kernel();
  db.DbOpen();  // the controller's look-up during the view's dial
  EXPECT_EQ(db.Kernel(), outer);
  TCPhoneNumber n;
  EXPECT_EQ(db.Find(1, Gate(), TF_NAMEANDNUMBER, n), TF_NAMEANDNUMBER);
  db.DbClose();
  ASSERT_EQ(db.Kernel(), outer);
  EXPECT_EQ(db.DbInsert(Number("Dora", "49", "40", "55")), 0);
  db.DbClose();
  EXPECT_EQ(db.Kernel(), nullptr);
  // Opening again reads the file anew, which proves that the insert made after the inner close was
  // stored.
  db.DbOpen();
  EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(PBookDbTest, AFailedInsertLeavesNoCurrentRecordAndTheFileAsItWas) {
  PutBook("pbook-three-entries.db");
  db.DbOpen();
  TCPhoneNumber n;
  // The book must stand on a record first, otherwise the -1 after the failed insert would prove
  // nothing.
  ASSERT_EQ(db.Get(3, n), 1);
  ASSERT_EQ(db.GetCurrentIsn(), 3);
  {
    // The limit equals the present file size, so there is no room for another row. The block
    // confines it to the insert, and the close and the comparison run without it.
    FileSizeLimit full(FixtureBytes("pbook-three-entries.db").size());
    EXPECT_NE(db.DbInsert(Number("Dora", "49", "40", "55")), 0);
  }
  EXPECT_EQ(db.GetCurrentIsn(), -1);  // not record 3, which a later Delete would hit
  db.DbClose();
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

// A phone book whose only fault is its tail (an insert cut off by a crash, or
// a header that counts rows it does not hold) is cut back to its complete rows
// on opening, the file as it was kept as pbook.bak; then it takes inserts and
// deletes again.
TEST_F(PBookDbTest, ATornTailIsCutOffOnOpening) {
  const std::string three = FixtureBytes("pbook-three-entries.db");
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t entries;
  };
  std::string counting100 = three;
  // The header begins with the row count, lowest byte first, so this changes the count from 3 to
  // 100 and leaves the rows as they are.
  counting100[0] = 100;
  // The whole file has 11 + 3 * 128 = 395 bytes. Cut by 10, the third row is incomplete and two
  // remain. The last case ends at byte 270, three bytes into the third row, inside its 6-byte
  // header.
  const Case cases[] = {
      {"cut by 10 bytes", three.substr(0, three.size() - 10), 2},
      {"grown by 3 bytes", three + "xyz", 3},
      {"counting 100 rows", counting100, 3},
      {"cut inside the last row header", three.substr(0, 11 + 2 * 128 + 3), 2},
  };
  for (const Case& c : cases) {
    telva::TestDesktop::WriteFile(SuitePath("pbook.db"), c.bytes);
    db.DbOpen();
    EXPECT_EQ(Entries().size(), c.entries) << c.what;
    EXPECT_EQ(db.DbInsert(Anna()), 0) << c.what;
    // Numbering goes on from the rows kept: with two left, the new entry is record 3, and the 100
    // claimed by the header plays no part.
    EXPECT_EQ(db.GetCurrentIsn(), static_cast<LONG>(c.entries + 1)) << c.what;
    EXPECT_EQ(db.Delete(1), 1) << c.what;
    db.DbClose();
    // The backup is read after an insert and a delete and still holds the bytes from before the
    // opening, so these writes did not renew it.
    EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("pbook.bak")), c.bytes) << c.what;
    // Deleting only marks a row, so the size still counts it: with two rows kept and one inserted
    // it is 11 + 3 * 128 = 395.
    EXPECT_EQ(Book().size(), 11 + (c.entries + 1) * 128) << c.what;
    db.DbOpen();
    EXPECT_EQ(Entries().size(), c.entries) << c.what;  // one inserted, one deleted
    db.DbClose();
  }
}

// Files that are not a whole phone book: whatever is readable is read, nothing is written.
TEST_F(PBookDbTest, DamagedOrForeignFilesAnswerCodesAndStayUnchanged) {
  struct Case {
    const char* fixture;
    std::size_t readable;
    int insert;
    int deleteFirst;
  };
  // The insert codes tell two states apart: 3 is a book that can be read but not written, and 1 is
  // the answer a closed book gives too. Delete answers 0 in both.
  const Case cases[] = {
      {"pbook-row-out-of-place.db", 2, 3, 0},  // read only: a row not where its number puts it
      {"pbook-other-record-length.db", 0, 1, 0},
      {"pbook-short-header.db", 0, 1, 0},
  };
  for (const Case& c : cases) {
    PutBook(c.fixture);
    db.DbOpen();
    EXPECT_EQ(Entries().size(), c.readable) << c.fixture;
    EXPECT_EQ(db.DbInsert(Anna()), c.insert) << c.fixture;
    EXPECT_EQ(db.Delete(1), c.deleteFirst) << c.fixture;
    // Anna's entry may be among the readable rows, yet deleting by value must be refused just like
    // deleting by number.
    EXPECT_EQ(db.DbDelete(Anna()), 0) << c.fixture;
    db.DbClose();
    EXPECT_EQ(Book(), FixtureBytes(c.fixture)) << c.fixture;
  }
}

}  // namespace
