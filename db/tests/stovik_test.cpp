// Tests of the database kernel: the file layout and every operation with its answers.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "db/stovik.h"
#include "dbtest.h"

namespace {

class StovikTest : public DbTest {
 protected:
  // The kernel gets the addresses of work and compare and reads rows into work, which is why the
  // tests look at work after an operation. The empty directory puts the file in the suite folder.
  std::unique_ptr<TC_Stovik> Open(const std::string& name = "test.db") {
    return std::make_unique<TC_Stovik>("", name, &work, &compare, nullptr);
  }
  // Replaces test.db before opening it. In the table tests the database object is local to the
  // loop body, so the one of the previous case is gone before its file is overwritten.
  std::unique_ptr<TC_Stovik> OpenFixture(const std::string& fixture) {
    PutFixture(fixture, "test.db");
    return Open();
  }
  std::vector<char> FileBytes(const std::string& name = "test.db") { return ReadBytes(Host(name)); }

  // Names of the live rows, in file order, read as the wrappers read them.
  static std::vector<std::string> LiveNames(TC_Stovik& db) {
    std::vector<std::string> names;
    // Any answer but 0 ends the loop, so a read failure looks like the end of the file here; tests
    // that care about the reason check the code themselves. The walk also moves the position of
    // the database and overwrites its work row.
    for (auto code = db.ReadIsn(1); code == 0; code = db.MoveToNextRow()) {
      TestRow row;
      EXPECT_EQ(db.GetCurrent(&row), 0);
      names.push_back(row.Name() + "#" + std::to_string(row.Isn()));
    }
    return names;
  }

  // Members of the fixture, so they outlive the database objects, which are locals of the test
  // bodies and keep using both rows.
  TestRow work, compare;
};

TEST_F(StovikTest, NewDatabaseIsCreatedWithAnEmptyHeader) {
  auto db = Open();
  EXPECT_EQ(db->Failed(), 1);  // no live row yet
  EXPECT_EQ(db->IterEnd(), 0);
  EXPECT_EQ(db->GetNumberOfRows(), 0);
  // The stored row is longer than the record: 16 bytes of body plus 6 bytes of row header make 22.
  EXPECT_EQ(db->RowLength(), 22);
  EXPECT_EQ(FileBytes(), Fixture("empty.db"));
}

TEST_F(StovikTest, PathsAndBackupNames) {
  struct Case {
    const char* directory;
    const char* name;
    const char* path;
    const char* backup;
  };
  // The backup name swaps what follows the last dot for "bak". A dot that begins the name starts
  // no extension, so ".hidden" becomes ".hidden.bak", and neither does a dot in a folder name, as
  // in "dir.d\file".
  const Case cases[] = {
      {"", "pbook.db", "pbook.db", "pbook.bak"},
      {"", "logfile2.log", "logfile2.log", "logfile2.bak"},
      {"", "fun", "fun", "fun.bak"},
      {"", ".hidden", ".hidden", ".hidden.bak"},
      {"", "a.b.c", "a.b.c", "a.b.bak"},
      {"sub\\", "x.db", "sub\\x.db", "sub\\x.bak"},
      {"", "dir.d\\file", "dir.d\\file", "dir.d\\file.bak"},
  };
  for (const auto& c : cases) {
    TC_Stovik db(c.directory, c.name, &work, &compare, nullptr);
    EXPECT_EQ(db.GetFilename(), c.path);
    EXPECT_EQ(db.GetBackupFilename(), c.backup);
  }
}

// Append writes the new ISN into the caller's row as well, and the appended row becomes the
// current one. ISNs start at 1 and equal the place of the row in the file.
TEST_F(StovikTest, AppendGivesRunningIsns) {
  auto db = Open();
  TestRow rows[] = {{"Anna", "111", 0}, {"Bert", "222", 1}, {"Cleo", "333", 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(db->Append(&rows[i]), 0);
    EXPECT_EQ(rows[i].Isn(), i + 1);
    EXPECT_EQ(db->GetCurrentIsn(), i + 1);
    EXPECT_EQ(db->GetNumberOfRows(), i + 1);
  }
  // An 11-byte file header and three rows of 22 bytes: 77 bytes.
  EXPECT_EQ(FileBytes().size(), 11u + 3 * 22);
  EXPECT_EQ(FileBytes(), Fixture("three-rows.db"));
}

// Opening already delivers the first live row into work. The row count includes the deleted row,
// so it answers 3 with two live rows.
TEST_F(StovikTest, OpeningReadsTheFirstLiveRow) {
  auto db = OpenFixture("three-rows-second-deleted.db");
  EXPECT_EQ(db->Failed(), 0);
  EXPECT_EQ(work.Name(), "Anna");
  EXPECT_EQ(db->GetNumberOfRows(), 3);
}

// Failed answers 1 here although the file itself opened: it reports that opening delivered no live
// row, the same as for a newly created database.
TEST_F(StovikTest, OpeningADatabaseWithoutLiveRowsFails) {
  auto db = OpenFixture("three-rows-all-deleted.db");
  EXPECT_EQ(db->Failed(), 1);
  EXPECT_EQ(db->IterStart(), kStovikEndOfFile);
}

// Deleting sets the mark in the row and leaves the row in its place, so the count stays 3 and
// later rows keep their ISNs. The current ISN turns to -1 because the row the database stands on
// is no longer live.
TEST_F(StovikTest, DeleteMarksTheRowAndCountsIt) {
  auto db = OpenFixture("three-rows.db");
  ASSERT_EQ(db->ReadIsn(2), 0);
  EXPECT_EQ(db->DeleteCurrent(), 0);
  EXPECT_EQ(FileBytes(), Fixture("three-rows-second-deleted.db"));
  EXPECT_EQ(db->GetNumberOfRows(), 3);
  EXPECT_EQ(db->GetCurrentIsn(), -1);
}

TEST_F(StovikTest, IterationSkipsDeletedRows) {
  struct Case {
    const char* fixture;
    std::vector<std::string> live;
  };
  const Case cases[] = {
      {"three-rows.db", {"Anna#1", "Bert#2", "Cleo#3"}},
      {"three-rows-second-deleted.db", {"Anna#1", "Cleo#3"}},
      {"three-rows-last-deleted.db", {"Anna#1", "Bert#2"}},
      {"three-rows-all-deleted.db", {}},
      {"empty.db", {}},
  };
  for (const auto& c : cases) {
    auto db = OpenFixture(c.fixture);
    EXPECT_EQ(LiveNames(*db), c.live) << c.fixture;

    // The same through IterStart, IterNext and IterEnd.
    std::vector<std::string> iterated;
    // IterEnd works as the condition to go on: it is nonzero while a live row is there and 0 when
    // there is none, so the loop runs while it holds.
    for (db->IterStart(); db->IterEnd(); db->IterNext()) {
      TestRow row;
      if (db->GetCurrent(&row) == 0) iterated.push_back(row.Name() + "#" + std::to_string(row.Isn()));
    }
    EXPECT_EQ(iterated, c.live) << c.fixture;
  }
}

// ReadIsn answers for the first live row at or behind the ISN asked for, so success alone does not
// mean that this very row was read. Asking for row 2 answers 0 but stands on row 3.
TEST_F(StovikTest, ReadIsnTable) {
  struct Case {
    int isn;
    int answer;
    int currentIsn;
  };
  // Row 2 is deleted.
  const Case cases[] = {
      {1, 0, 1},
      {2, 0, 3},  // a deleted row delivers the next live one: callers compare GetCurrentIsn
      {3, 0, 3},
      {4, kStovikEndOfFile, -1},
      {0, kStovikEndOfFile, -1},  // there is no row 0: the header is never read as a row
      {-5, kStovikEndOfFile, -1},
  };
  for (const auto& c : cases) {
    auto db = OpenFixture("three-rows-second-deleted.db");
    // Opening has already put row 1 into work. Without this reset a read that delivers nothing
    // would still show ISN 1.
    work = TestRow();
    work.SetDeleted(1);  // so that a read that delivers nothing shows -1
    EXPECT_EQ(db->ReadIsn(c.isn), c.answer) << c.isn;
    EXPECT_EQ(db->GetCurrentIsn(), c.currentIsn) << c.isn;
  }
}

// Deleting needs a live row that was read at the present position. Moving without reading leaves
// no such row, and the answer is 2 with the file untouched, so a caller cannot delete a row it has
// not seen.
TEST_F(StovikTest, DeleteCurrentNeedsTheLiveRowItStandsOn) {
  struct Case {
    const char* what;
    void (*position)(TC_Stovik&);
  };
  const Case cases[] = {
      {"read past the end", [](TC_Stovik& db) { db.ReadIsn(4); }},
      {"moved without a read", [](TC_Stovik& db) { db.MoveTo(2); }},
      {"deleted already", [](TC_Stovik& db) { db.ReadIsn(1); db.DeleteCurrent(); }},
      {"moved back", [](TC_Stovik& db) { db.ReadIsn(2); db.MoveToPreviousRow(); }},
  };
  for (const auto& c : cases) {
    auto db = OpenFixture("three-rows.db");
    c.position(*db);
    // Taken after the positioning, because the "deleted already" case changes the file itself
    // before the refused second delete.
    const auto before = FileBytes();
    EXPECT_EQ(db->DeleteCurrent(), 2) << c.what;
    EXPECT_EQ(FileBytes(), before) << c.what;
  }
}

// Write stores at the position, not at the ISN held in the row, hence the MoveTo before it. The
// comparison with the fixture covers the whole file, including the bytes behind the shorter name
// "Bea".
TEST_F(StovikTest, WriteOverwritesInPlace) {
  auto db = OpenFixture("three-rows.db");
  TestRow row;
  ASSERT_EQ(db->ReadIsn(2), 0);
  ASSERT_EQ(db->GetCurrent(&row), 0);
  row.InString(0, "Bea");
  row.InString(1, "999");
  EXPECT_EQ(db->MoveTo(2), 0);
  EXPECT_EQ(db->Write(&row), 0);
  EXPECT_EQ(db->GetCurrentIsn(), 2);
  EXPECT_EQ(FileBytes(), Fixture("three-rows-second-overwritten.db"));
}

TEST_F(StovikTest, WriteAnswers) {
  struct Case {
    const char* fixture;
    int readIsn;   // the row the caller read
    int moveTo;    // where it writes
    int answer;
  };
  // Write first reads the live row at the position and compares its ISN with that of the caller's
  // row: 0 written, 1 no row there, 2 another row. In the second case position 2 is deleted, the
  // read goes on to row 3, and its ISN matches the row the caller holds.
  const Case cases[] = {
      {"three-rows.db", 1, 2, 2},                 // another ISN: refused
      {"three-rows-second-deleted.db", 3, 2, 0},  // a deleted row: the next live one
      {"three-rows-second-deleted.db", 1, 2, 2},
      {"three-rows.db", 3, 4, 1},                 // nothing to read there
  };
  for (const auto& c : cases) {
    auto db = OpenFixture(c.fixture);
    TestRow row;
    ASSERT_EQ(db->ReadIsn(c.readIsn), 0);
    ASSERT_EQ(db->GetCurrent(&row), 0);
    row.InString(1, "999");
    const auto before = FileBytes();
    db->MoveTo(c.moveTo);
    EXPECT_EQ(db->Write(&row), c.answer) << c.fixture << " " << c.readIsn << "->" << c.moveTo;
    if (c.answer != 0) {
      EXPECT_EQ(FileBytes(), before);
    }
    if (c.answer == 0) {
      ASSERT_EQ(db->ReadIsn(c.readIsn), 0);
      EXPECT_EQ(work.Number(), "999");
    }
  }
}

// Find and FindString look at one entry of the key, so its other entries may stay empty. Deleted
// rows do not count as found, and entry 7, which a TestRow does not have, answers kStovikBadRow
// rather than none found.
TEST_F(StovikTest, FindTable) {
  struct Case {
    const char* fixture;
    const char* name;
    const char* number;
    int entry;
    bool byString;
    int answer;
    int isn;  // where it stands when found
  };
  const Case cases[] = {
      {"three-rows.db", "Bert", "", 0, false, kStovikFound, 2},
      {"three-rows.db", "", "333", 1, false, kStovikFound, 3},
      {"three-rows.db", "Dora", "", 0, false, kStovikNoneFound, 0},
      {"three-rows-second-deleted.db", "Bert", "", 0, false, kStovikNoneFound, 0},
      {"three-rows.db", "Bert", "", 7, false, kStovikBadRow, 0},
      {"three-rows.db", "Cleo", "", 0, true, kStovikFound, 3},
      {"three-rows-second-deleted.db", "Bert", "", 0, true, kStovikNoneFound, 0},
      {"three-rows.db", "Bert", "", 7, true, kStovikBadRow, 0},
      {"empty.db", "Anna", "", 0, true, kStovikNoneFound, 0},
  };
  for (const auto& c : cases) {
    auto db = OpenFixture(c.fixture);
    TestRow key(c.name, c.number, 0);
    const int answer = c.byString ? db->FindString(&key, c.entry) : db->Find(&key, c.entry);
    EXPECT_EQ(answer, c.answer) << c.fixture << " " << c.name << c.number;
    if (answer == kStovikFound) {
      EXPECT_EQ(db->GetCurrentIsn(), c.isn);
    }
  }
  auto db = OpenFixture("three-rows.db");
  EXPECT_EQ(db->Find(nullptr, 0), kStovikBadRow);
  EXPECT_EQ(db->FindString(nullptr, 0), kStovikBadRow);
}

// Find compares the full width of the entry, FindString the text up to the NUL. "Bert" fills bytes
// 0 to 3 with the NUL at 4, so the 'z' at byte 6 of the 8 makes Find miss row 2 while FindString
// still finds it.
TEST_F(StovikTest, FindComparesBytesFindStringComparesTexts) {
  auto db = OpenFixture("three-rows.db");
  TestRow key("Bert", "", 0);
  key.GetEntry(0)[6] = 'z';  // behind the NUL: no meaning as text
  EXPECT_EQ(db->Find(&key, 0), kStovikNoneFound);
  EXPECT_EQ(db->FindString(&key, 0), kStovikFound);
  EXPECT_EQ(db->GetCurrentIsn(), 2);
}

// Unlike Find, the key has to match in name, number and flag together: a different flag or one
// different digit is enough for none found. On success the row found is in work.
TEST_F(StovikTest, MoveToRowNeedsEveryEntryEqual) {
  struct Case {
    TestRow key;
    int answer;
  };
  const Case cases[] = {
      {{"Bert", "222", 1}, kStovikFound},
      {{"Bert", "222", 0}, kStovikNoneFound},
      {{"Bert", "223", 1}, kStovikNoneFound},
      {{"Cleo", "333", 0}, kStovikFound},
  };
  for (const auto& c : cases) {
    auto db = OpenFixture("three-rows.db");
    TestRow key = c.key;
    EXPECT_EQ(db->MoveToRow(&key), c.answer) << c.key.Name();
    if (c.answer == kStovikFound) {
      EXPECT_EQ(work.Name(), c.key.Name());
    }
  }
  auto db = OpenFixture("three-rows.db");
  EXPECT_EQ(db->MoveToRow(nullptr), kStovikBadRow);
}

// For two readable rows the answers are those of the row comparison: 1 before, 2 equal, 3 behind.
// A first row that cannot be read answers -1, a second one -2, so negative answers are no
// ordering.
TEST_F(StovikTest, CompareRowsTable) {
  struct Case {
    int a, b, entry, answer;
  };
  const Case cases[] = {
      {1, 2, 0, 1}, {2, 1, 0, 3}, {1, 1, 0, 2}, {1, 3, 1, 1}, {9, 1, 0, -1}, {1, 9, 0, -2},
  };
  auto db = OpenFixture("three-rows.db");
  for (const auto& c : cases)
    EXPECT_EQ(db->Compare(c.a, c.b, c.entry), c.answer) << c.a << " " << c.b;
}

// Stepping back sets the position and reads nothing; work shows the row after ReadCurrent. At row
// 1 the step is refused.
TEST_F(StovikTest, MoveToPreviousRow) {
  auto db = OpenFixture("three-rows.db");
  ASSERT_EQ(db->ReadIsn(1), 0);
  EXPECT_EQ(db->MoveToPreviousRow(), kStovikNoPreviousRow);  // nothing before row 1 but the header
  ASSERT_EQ(db->ReadIsn(3), 0);
  EXPECT_EQ(db->MoveToPreviousRow(), 0);
  EXPECT_EQ(db->ReadCurrent(), 0);
  EXPECT_EQ(work.Name(), "Bert");
}

// A record and a user header of any length, to put row 1 anywhere behind the headers.
class SizedRow final : public TC_UserHeaderBase {
 public:
  // One class serves as record and as user header, since both are passed in by their base class.
  // The parentheses matter: they ask for a string of that many NUL bytes, where braces would make
  // a list of characters.
  explicit SizedRow(int bytes) : body_(static_cast<std::size_t>(bytes), '\0') {}
  char* Get() const override { return body_.data(); }
  std::int16_t GetNumberOfEntries() const override { return 1; }
  char* GetEntry(int n) const override { return n == 0 ? body_.data() : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n == 0 ? static_cast<std::int16_t>(body_.size()) : 0; }
  std::string AsString(int n) const override { return TextOfEntry(GetEntry(n), GetSizeOfEntry(n)); }
  void InString(int n, const std::string& text) override { StoreTextEntry(GetEntry(n), GetSizeOfEntry(n), text); }

 private:
  mutable std::string body_;
};

// Before row 1 there is no row, however far the headers reach: the position
// stays on row 1, and what is read and written there is row 1.
TEST_F(StovikTest, NoRowBeforeRowOneWhateverTheUserHeaderLength) {
  // The record lengths exclude the 6-byte row header: 16 + 6 = 22 and 122 + 6 = 128.
  const int recordLengths[] = {16, 122};  // rows of 22 and of 128 bytes
  // Row 1 stands at 11 plus the user header length, and these lengths lie around the points where
  // one row length back reaches into the headers. With 22-byte rows a length of 10 puts row 1 at
  // byte 21, and a step back would fall before the file; a length of 11 puts it at byte 22, and
  // the step would land on byte 0, which exists but is no row. With 128-byte rows the same happens
  // at 117.
  const int userHeaderLengths[] = {0, 1, 10, 11, 15, 16, 17, 116, 117, 120, 126, 127, 128, 200};
  for (const int record : recordLengths) {
    for (const int length : userHeaderLengths) {
      const std::string what = std::to_string(record) + "/" + std::to_string(length);
      // Every combination needs a new file; an existing one would keep the header lengths of the
      // combination before it.
      std::filesystem::remove(Host("sized.db"));
      SizedRow header(length);
      // Letters instead of zeros, so that header bytes taken for a row would show up in the values
      // read.
      for (int i = 0; i < length; ++i) header.Get()[i] = static_cast<char>('A' + i % 26);
      SizedRow row(record), other(record);
      TC_Stovik db("", "sized.db", &row, &other, &header);
      // A signed byte reaches 127, so for 128 and 200 no file is created and later calls answer as
      // they do without a file.
      if (length > 127) {  // the stored length is a signed byte
        EXPECT_FALSE(std::filesystem::exists(Host("sized.db"))) << what;
        EXPECT_EQ(db.MoveToPreviousRow(), kStovikMoveNoFile) << what;
        continue;
      }
      SizedRow first(record), second(record);
      first.InString(0, "first");
      second.InString(0, "second");
      ASSERT_EQ(db.Append(&first), kStovikChanged) << what;
      ASSERT_EQ(db.Append(&second), kStovikChanged) << what;
      const auto before = FileBytes("sized.db");

      ASSERT_EQ(db.ReadIsn(1), kStovikRead) << what;
      EXPECT_EQ(db.MoveToPreviousRow(), kStovikNoPreviousRow) << what;
      EXPECT_EQ(db.ReadCurrent(), kStovikRead) << what;
      EXPECT_EQ(row.Isn(), 1) << what;
      EXPECT_EQ(row.AsString(0), "first") << what;
      // Writes the unchanged first row back after the refused step. If the position had slipped
      // into the headers, the answer, the ISN or the file bytes would differ.
      EXPECT_EQ(db.Write(&first), kStovikChanged) << what;
      EXPECT_EQ(db.GetCurrentIsn(), 1) << what;
      EXPECT_EQ(FileBytes("sized.db"), before) << what;

      // From row 2 one step back is row 1, from there none.
      ASSERT_EQ(db.ReadIsn(2), kStovikRead) << what;
      EXPECT_EQ(db.MoveToPreviousRow(), kStovikPositioned) << what;
      EXPECT_EQ(db.ReadCurrent(), kStovikRead) << what;
      EXPECT_EQ(row.Isn(), 1) << what;
      EXPECT_EQ(db.MoveToPreviousRow(), kStovikNoPreviousRow) << what;
      EXPECT_EQ(db.ReadCurrent(), kStovikRead) << what;
      EXPECT_EQ(row.Isn(), 1) << what;
    }
  }
}

// Consolidate leaves out the deleted rows and numbers the rest anew, so Cleo goes from ISN 3 to 2
// and ISNs a caller kept from before no longer fit. The old file becomes the backup, and the same
// object goes on with the new file.
TEST_F(StovikTest, ConsolidateRenumbersAndKeepsTheBackup) {
  auto db = OpenFixture("three-rows-second-deleted.db");
  EXPECT_EQ(db->Consolidate(), 0);
  EXPECT_EQ(FileBytes(), Fixture("two-rows-consolidated.db"));
  EXPECT_EQ(FileBytes("test.bak"), Fixture("three-rows-second-deleted.db"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"test.bak", "test.db"}));
  EXPECT_EQ(db->GetNumberOfRows(), 2);
  EXPECT_EQ(LiveNames(*db), (std::vector<std::string>{"Anna#1", "Cleo#2"}));
}

TEST_F(StovikTest, ConsolidateReplacesAnOlderBackup) {
  PutFixture("empty.db", "test.bak");
  auto db = OpenFixture("three-rows-second-deleted.db");
  EXPECT_EQ(db->Consolidate(), 0);
  EXPECT_EQ(FileBytes("test.bak"), Fixture("three-rows-second-deleted.db"));
}

// kStovikEndOfFile is no failure here: with no live row left there is none to deliver after the
// work. A Consolidate that could not replace the file answers kStovikNotReplaced.
TEST_F(StovikTest, ConsolidateOfAnEmptyDatabaseAnswersEndOfFile) {
  auto db = Open();
  EXPECT_EQ(db->Consolidate(), kStovikEndOfFile);
  EXPECT_EQ(FileBytes(), Fixture("empty.db"));
}

TEST_F(StovikTest, ConsolidateKeepsTheDatabaseWhenTheBackupCannotBeWritten) {
  // A folder with something in it stands where the backup should go, so no file can take that
  // name. It is also the "test.bak" in the list of names below.
  std::filesystem::create_directories("test.bak/inside");
  auto db = OpenFixture("three-rows-second-deleted.db");
  EXPECT_EQ(db->Consolidate(), kStovikNotReplaced);
  EXPECT_EQ(FileBytes(), Fixture("three-rows-second-deleted.db"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"test.bak", "test.db"}));  // no temporary file left
  TestRow dora("Dora", "444", 0);
  EXPECT_EQ(db->Append(&dora), 0);  // still open and usable
  // The deleted row still holds its place after the failed Consolidate, so the next ISN is 4; a
  // consolidated file would have given 3.
  EXPECT_EQ(dora.Isn(), 4);
}

TEST_F(StovikTest, ConsolidateKeepsTheDatabaseWhenTheNewFileCannotBeWritten) {
  auto db = OpenFixture("three-rows-second-deleted.db");
  {
    // The limit acts inside this block. The header and one row take 11 + 22 = 33 bytes, two rows
    // 55, so writing the new file fails halfway through and the partial file has to be removed
    // again.
    FileSizeLimit limit(40);  // room for the new header and one row, not two
    EXPECT_EQ(db->Consolidate(), kStovikNotReplaced);
  }
  EXPECT_EQ(FileBytes(), Fixture("three-rows-second-deleted.db"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"test.db"}));
  EXPECT_EQ(LiveNames(*db), (std::vector<std::string>{"Anna#1", "Cleo#3"}));
}

// The backup is not the file as it was before the call: its rows carry the deleted mark, since
// Clear deletes them before it replaces the file. Success answers kStovikEndOfFile, because no row
// is left, and ISNs start again at 1.
TEST_F(StovikTest, ClearEmptiesTheDatabaseAndTheBackupHoldsTheRowsDeleted) {
  auto db = OpenFixture("three-rows.db");
  EXPECT_EQ(db->Clear(), kStovikEndOfFile);
  EXPECT_EQ(FileBytes(), Fixture("empty.db"));
  EXPECT_EQ(FileBytes("test.bak"), Fixture("three-rows-all-deleted.db"));
  TestRow dora("Dora", "444", 0);
  EXPECT_EQ(db->Append(&dora), 0);
  EXPECT_EQ(dora.Isn(), 1);
}

TEST_F(StovikTest, AppendThatCannotBeWrittenLeavesTheFileAsItWas) {
  auto db = OpenFixture("three-rows.db");
  TestRow dora("Dora", "444", 0);
  {
    // 77 bytes is exactly the present size, 11 + 3 * 22, so not one byte of a fourth row fits.
    FileSizeLimit limit(77);
    EXPECT_EQ(db->Append(&dora), 3);
  }
  // The caller's row gets its ISN when the row is stored, so after the failure it still reads as
  // new, and the same object can be appended again once there is room.
  EXPECT_EQ(dora.Isn(), -1);
  EXPECT_EQ(db->GetNumberOfRows(), 3);
  EXPECT_EQ(FileBytes(), Fixture("three-rows.db"));
  EXPECT_EQ(db->Append(&dora), 0);
  EXPECT_EQ(dora.Isn(), 4);
}

// A 20-byte record does not fit rows of 16 bytes and answers 3; null answers 2. Neither reaches
// the file.
TEST_F(StovikTest, AppendRefusesARowOfAnotherType) {
  auto db = OpenFixture("three-rows.db");
  WideRow wide;
  EXPECT_EQ(db->Append(&wide), 3);
  EXPECT_EQ(db->Append(nullptr), 2);
  EXPECT_EQ(db->GetNumberOfRows(), 3);
  EXPECT_EQ(FileBytes(), Fixture("three-rows.db"));
}

// No work row, or a folder that does not exist: there is no file.
TEST_F(StovikTest, AnswersWithoutAFile) {
  TC_Stovik noRow("", "test.db", nullptr, &compare, nullptr);
  TC_Stovik noFolder("missing\\", "test.db", &work, &compare, nullptr);
  // Both objects can be called like an open database: each operation answers with its own code for
  // a missing file and leaves the caller's row at ISN -1. IterEnd answers 0, so an iteration ends
  // before its first step.
  for (TC_Stovik* db : {&noRow, &noFolder}) {
    TestRow row("Anna", "111", 0);
    EXPECT_EQ(db->Failed(), 1);
    EXPECT_EQ(db->SetPosition(1), 1);
    EXPECT_EQ(db->ReadCurrent(), kStovikRowHeaderShort);
    EXPECT_EQ(db->ReadIsn(1), kStovikRowHeaderShort);
    EXPECT_EQ(db->MoveToPreviousRow(), 2);
    EXPECT_EQ(db->MoveToNextRow(), kStovikRowHeaderShort);
    EXPECT_EQ(db->IterEnd(), 0);
    EXPECT_EQ(db->IterNext(), 1);
    EXPECT_EQ(db->GetCurrentIsn(), -1);
    EXPECT_EQ(db->UpdateFileHeader(), 1);
    EXPECT_EQ(db->WriteRow(), 1);
    EXPECT_EQ(db->Append(&row), 1);
    EXPECT_EQ(db->DeleteCurrent(), 1);
    EXPECT_EQ(db->Write(&row), 1);
    EXPECT_EQ(db->Find(&row, 0), kStovikNoFile);
    EXPECT_EQ(db->FindString(&row, 0), kStovikNoFile);
    EXPECT_EQ(db->MoveToRow(&row), kStovikNoFile);
    EXPECT_EQ(db->Compare(1, 2, 0), -1);
    EXPECT_EQ(db->Consolidate(), kStovikNotUsable);
    EXPECT_EQ(db->Clear(), kStovikNotUsable);
    EXPECT_EQ(row.Isn(), -1);
  }
  // The database without a work row has a usable file name, and still no file is created for it.
  EXPECT_TRUE(Files().empty());
}

// Foreign and damaged files: an answer, never a crash, and nothing written.
TEST_F(StovikTest, BadFilesTable) {
  // Two groups. A file whose header is not accepted is not usable and delivers no row. A damaged
  // one can be read up to the row that stops the iteration, but every change is refused.
  struct Case {
    const char* fixture;
    int open;                       // OpenExistingFile
    std::vector<std::string> live;  // read before the iteration stops
    int stop;                       // the read that stops it
    int append;
  };
  const Case cases[] = {
      {"short-header.db", kStovikNotUsable, {}, kStovikRowHeaderShort, 1},
      {"random-bytes.db", kStovikNotUsable, {}, kStovikRowHeaderShort, 1},
      {"other-record-length.db", kStovikNotUsable, {}, kStovikRowHeaderShort, 1},
      {"negative-user-header-length.db", kStovikNotUsable, {}, kStovikRowHeaderShort, 1},
      // Damaged before the tail: read only.
      {"row-out-of-place.db", kStovikDamaged, {"Anna#1", "Bert#5"}, kStovikRecordShort, kStovikNotChanged},
      {"bad-deleted-flag.db", kStovikDamaged, {"Anna#1", "Cleo#3"}, kStovikEndOfFile, kStovikNotChanged},
  };
  for (const auto& c : cases) {
    auto db = OpenFixture(c.fixture);
    // Failed answers 0 for a damaged file that has a live row, so it does not tell whether the
    // database can be changed; Damaged does.
    EXPECT_EQ(db->Failed(), c.live.empty() ? 1 : 0) << c.fixture;
    EXPECT_EQ(db->Damaged(), c.open == kStovikDamaged) << c.fixture;
    EXPECT_EQ(db->OpenExistingFile(), c.open) << c.fixture;

    std::vector<std::string> live;
    // Written out instead of calling LiveNames because the code that ends the loop is checked too.
    auto code = db->ReadIsn(1);
    for (; code == 0; code = db->MoveToNextRow()) live.push_back(work.Name() + "#" + std::to_string(work.Isn()));
    EXPECT_EQ(live, c.live) << c.fixture;
    EXPECT_EQ(code, c.stop) << c.fixture;

    TestRow dora("Dora", "444", 0);
    EXPECT_EQ(db->Append(&dora), c.append) << c.fixture;
    if (db->ReadIsn(1) == 0) {
      // The database stands on a live row it has just read, so the 3 comes from the state of the
      // file and not from a missing row, which would answer 2.
      EXPECT_EQ(db->DeleteCurrent(), 3) << c.fixture;
      TestRow row;
      db->GetCurrent(&row);
      db->MoveTo(1);
      EXPECT_EQ(db->Write(&row), 3) << c.fixture;
    }
    EXPECT_EQ(db->Consolidate(), kStovikNotUsable) << c.fixture;
    EXPECT_EQ(db->Clear(), kStovikNotUsable) << c.fixture;
    EXPECT_EQ(FileBytes(), Fixture(c.fixture)) << c.fixture;
    // Neither a backup nor a temporary file may appear: the refusal comes before any copy is
    // begun.
    EXPECT_EQ(Files(), (std::vector<std::string>{"test.db"})) << c.fixture;
  }
}

// three-rows.db cut back to its first n rows, its header counting them.
std::vector<char> FirstRowsOfThree(int n) {
  std::vector<char> bytes = Fixture("three-rows.db");
  // For n = 2 this keeps 11 + 2 * 22 = 55 bytes. n must not be above 3, or the resize would add
  // rows of zeros.
  bytes.resize(11 + static_cast<std::size_t>(n) * 22);
  // Byte 0 holds the row count as long as it is this small.
  bytes[0] = static_cast<char>(n);
  return bytes;
}

// Counts the debug lines of the repair by the words "torn tail", so the message of the kernel has
// to keep them.
int TornTailLines(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("torn tail") != std::string::npos;
  }));
}

// A file whose only fault is its tail is cut back to its complete rows on
// opening; the file as it was is the backup, and from then on it is a sound
// database.
TEST_F(StovikTest, TornTailsAreCutOffOnOpening) {
  struct Case {
    const char* fixture;
    int rows;  // complete rows
  };
  // The first two files end inside the third row and lose it. In the last two the rows are whole
  // and just the count in the header disagrees, so all three rows stay and the header is brought
  // into line.
  const Case cases[] = {
      {"truncated-last-record.db", 2},
      {"short-last-row-header.db", 2},
      {"row-count-beyond-file.db", 3},
      {"row-beyond-row-count.db", 3},
  };
  const std::vector<std::string> names = {"Anna#1", "Bert#2", "Cleo#3"};
  for (const auto& c : cases) {
    // Removes the backup of the case before, so that the comparison below shows the one this
    // opening wrote.
    std::filesystem::remove(Host("test.bak"));
    // The desktop collects debug lines over the whole test; the size at this point separates what
    // this opening says from the earlier cases.
    const std::size_t said = desk.DebugLines().size();
    auto db = OpenFixture(c.fixture);
    EXPECT_EQ(db->Failed(), 0) << c.fixture;
    EXPECT_FALSE(db->Damaged()) << c.fixture;
    EXPECT_EQ(db->GetNumberOfRows(), c.rows) << c.fixture;
    EXPECT_EQ(FileBytes(), FirstRowsOfThree(c.rows)) << c.fixture;
    EXPECT_EQ(FileBytes("test.bak"), Fixture(c.fixture)) << c.fixture;
    EXPECT_EQ(LiveNames(*db), std::vector<std::string>(names.begin(), names.begin() + c.rows)) << c.fixture;
    const std::vector<std::string> lines(desk.DebugLines().begin() + static_cast<std::ptrdiff_t>(said),
                                         desk.DebugLines().end());
    EXPECT_EQ(TornTailLines(lines), 1) << c.fixture;

    // Sound now: opening again repairs nothing, and every change works.
    EXPECT_EQ(db->OpenExistingFile(), kStovikRead) << c.fixture;
    TestRow dora("Dora", "444", 0);
    EXPECT_EQ(db->Append(&dora), kStovikChanged) << c.fixture;
    EXPECT_EQ(dora.Isn(), c.rows + 1) << c.fixture;
    ASSERT_EQ(db->ReadIsn(1), kStovikRead) << c.fixture;
    EXPECT_EQ(db->DeleteCurrent(), kStovikChanged) << c.fixture;
    EXPECT_EQ(db->Consolidate(), kStovikRead) << c.fixture;
    // One row appended and one deleted, so after consolidating the count is c.rows again.
    EXPECT_EQ(db->GetNumberOfRows(), c.rows) << c.fixture;
    // One line per case so far: the index of the case plus one, 3 for the third. The second
    // opening, the append and the Consolidate have added none.
    EXPECT_EQ(TornTailLines(desk.DebugLines()), static_cast<int>(&c - cases) + 1) << c.fixture;
  }
}

// No room for the repaired file: the torn file stays as it was, read only,
// and the next opening with room repairs it.
TEST_F(StovikTest, ATornTailThatCannotBeCutOffLeavesTheFileReadOnly) {
  // Put in place before the limit, which would not let the fixture itself be written.
  PutFixture("truncated-last-record.db", "test.db");
  {
    // The repaired file would need 11 + 2 * 22 = 55 bytes, so its 30 bytes are not enough.
    FileSizeLimit full(30);  // smaller than the file
    auto db = Open();
    EXPECT_TRUE(db->Damaged());
    EXPECT_EQ(db->Failed(), 0);
    // An answer of its own, apart from kStovikDamaged: the tail could be cut off if there were
    // room. Until then the complete rows can be read and changes are refused.
    EXPECT_EQ(db->OpenExistingFile(), kStovikNotRepaired);
    EXPECT_EQ(LiveNames(*db), (std::vector<std::string>{"Anna#1", "Bert#2"}));
    TestRow dora("Dora", "444", 0);
    EXPECT_EQ(db->Append(&dora), kStovikNotChanged);
    EXPECT_EQ(db->Consolidate(), kStovikNotUsable);
  }
  EXPECT_EQ(FileBytes(), Fixture("truncated-last-record.db"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"test.db"}));

  auto db = Open();
  EXPECT_FALSE(db->Damaged());
  EXPECT_EQ(FileBytes(), FirstRowsOfThree(2));
  EXPECT_EQ(FileBytes("test.bak"), Fixture("truncated-last-record.db"));
}

// A crash inside an append, at every byte of its writes: the row goes out
// first, the header behind it. Whatever part reached the file, it opens with
// every row completed before and, once the row is whole, with that row too;
// later appends work.
TEST_F(StovikTest, AnAppendCutOffAtAnyByteLeavesAnOpenableDatabase) {
  // Covers a last row that is live, one that is deleted, no row at all, and rows that stand behind
  // a user header.
  for (const char* fixture : {"three-rows.db", "three-rows-last-deleted.db", "empty.db", "user-header.db"}) {
    // The append itself, to learn which bytes it writes.
    const std::vector<char> before = Fixture(fixture);
    PutFixture(fixture, "test.db");
    std::vector<std::string> liveBefore;
    {
      // The block closes the database before its bytes are read back.
      auto db = Open();
      liveBefore = LiveNames(*db);
      TestRow dora("Dora", "444", 0);
      ASSERT_EQ(db->Append(&dora), kStovikChanged);
    }
    const std::vector<char> after = FileBytes();
    ASSERT_EQ(after.size(), before.size() + 22);
    // The append changes two places: the 22 bytes added at the end and the 11 bytes of the file
    // header. A user header between them stays as it was.
    const std::vector<char> newRow(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
    const std::vector<char> newHeader(after.begin(), after.begin() + 11);
    const int rowsBefore = before[0];

    // Every prefix of the write stream: row bytes, then header bytes.
    for (std::size_t cut = 0; cut <= newRow.size() + newHeader.size(); ++cut) {
      const std::string what = std::string(fixture) + " cut after " + std::to_string(cut);
      std::vector<char> torn = before;
      // The first 22 bytes of the cut belong to the row, the rest to the header. A cut of 25 gives
      // the whole row and 3 header bytes laid over the old header.
      const std::size_t rowPart = std::min(cut, newRow.size());
      torn.insert(torn.end(), newRow.begin(), newRow.begin() + static_cast<std::ptrdiff_t>(rowPart));
      if (cut > newRow.size()) std::copy_n(newHeader.begin(), cut - newRow.size(), torn.begin());
      std::filesystem::remove(Host("test.bak"));
      WriteBytes(Host("test.db"), torn);

      const bool whole = rowPart == newRow.size();
      // Nothing to repair at cut 0 and at the full 33 bytes, and also earlier once the header
      // bytes still to come equal the old ones. The bytes are compared for this reason, not the
      // cut.
      const bool sound = torn == before || torn == after;
      const int rows = rowsBefore + (whole ? 1 : 0);
      auto db = Open();
      EXPECT_FALSE(db->Damaged()) << what;
      EXPECT_EQ(db->GetNumberOfRows(), rows) << what;
      // An incomplete row is cut off and gives the file before the append. A complete row is kept
      // even under the old header, which is then finished to match the file after it.
      EXPECT_EQ(FileBytes(), whole ? after : before) << what;
      if (sound) {
        // A sound file is opened without a repair and so gets no backup.
        EXPECT_FALSE(std::filesystem::exists(Host("test.bak"))) << what;
      } else {
        EXPECT_EQ(FileBytes("test.bak"), torn) << what;
      }
      std::vector<std::string> expected = liveBefore;
      // Its ISN is its place in the file, deleted rows included: in three-rows-last-deleted.db
      // Dora becomes 4 although just two rows before it are live.
      if (whole) expected.push_back("Dora#" + std::to_string(rows));
      EXPECT_EQ(LiveNames(*db), expected) << what;

      TestRow emil("Emil", "555", 1);
      EXPECT_EQ(db->Append(&emil), kStovikChanged) << what;
      EXPECT_EQ(emil.Isn(), rows + 1) << what;
      // Closes the database, so that the next opening takes its rows from the file alone.
      db.reset();
      expected.push_back("Emil#" + std::to_string(rows + 1));
      auto again = Open();
      EXPECT_EQ(LiveNames(*again), expected) << what;
      // Emil's 22 bytes, and 22 more where Dora's row had survived the cut.
      EXPECT_EQ(FileBytes().size(), before.size() + (whole ? 44u : 22u)) << what;
    }
  }
}

TEST_F(StovikTest, UserHeaderIsReadAndRowsStandBehindIt) {
  PutFixture("user-header.db", "test.db");
  TestUserHeader header;
  // Opening fills the header object from the file, then reads the first row behind it.
  TC_Stovik db("", "test.db", &work, &compare, &header);
  EXPECT_EQ(db.Failed(), 0);
  EXPECT_EQ(std::string(header.Get(), 4), "UHDR");
  EXPECT_EQ(work.Name(), "Anna");

  // Without a user header object the rows are still found.
  TestRow other;
  // The length of the user header is taken from the file, not from an object, so the rows are
  // found without one. The first database is still open on the same file at this point.
  TC_Stovik plain("", "test.db", &other, &compare, nullptr);
  EXPECT_EQ(other.Name(), "Anna");
}

// A new file takes the user header from the object as it stands at construction, so it has to be
// filled before the database is made.
TEST_F(StovikTest, NewFileStoresTheUserHeader) {
  TestUserHeader header;
  header.InString(0, "UHDR");
  {
    TC_Stovik db("", "test.db", &work, &compare, &header);
    TestRow anna("Anna", "111", 0);
    EXPECT_EQ(db.Append(&anna), 0);
  }
  EXPECT_EQ(FileBytes(), Fixture("user-header.db"));
}

}  // namespace

namespace {

TEST_F(StovikTest, AFileCutShortBehindTheKernelsBackAfterALongScanReadsShortAndNeverCrashes) {
  auto db = Open();
  constexpr int kRows = 12000;  // far past the read buffer: the scan sees mapped pages
  for (int n = 1; n <= kRows; ++n) {
    TestRow row("R" + std::to_string(n), "1", 0);
    ASSERT_EQ(db->Append(&row), 0);
  }
  // Reads every row once, so the kernel has gone through the full length of the file before it is
  // cut.
  int read = 0;
  for (auto code = db->ReadIsn(1); code == kStovikRead; code = db->MoveToNextRow()) ++read;
  EXPECT_EQ(read, kRows);

  // Another program leaves four rows and a half.
  ASSERT_EQ(::truncate(Host("test.db").c_str(), 11 + 4 * 22 + 11), 0);
  EXPECT_EQ(db->ReadIsn(1), kStovikRead);
  // The file now ends at byte 110 and row 5 starts at byte 99. Its 6-byte row header is still
  // whole, but 5 of the 16 body bytes are left, so the record is short and not the row header.
  EXPECT_EQ(db->ReadIsn(5), kStovikRecordShort);
  // Row 11999 would start far behind the new end, so not even its row header can be read. It was
  // among the rows counted before the cut, and the answer is a short row header, not the end of
  // the file.
  EXPECT_EQ(db->ReadIsn(kRows - 1), kStovikRowHeaderShort);
  TestRow key("R9999", "", 0);
  // R9999 was there before the cut. The search ends at the broken fifth row and answers none
  // found, so this answer does not tell a missing name from a file that ended early.
  EXPECT_EQ(db->FindString(&key, 0), kStovikNoneFound);
  // The broken fifth row leaves no partial bytes in work.
  EXPECT_EQ(work.Name(), "R4");  // the last whole row read
}

}  // namespace
