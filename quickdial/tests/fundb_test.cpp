// The quick-dial panels over fun.db: set, get, delete and rename by category and button, the keys, CSV, damaged files.
#include "db/csvfile.h"
#include "db/tests/stoviktest.h"
#include "platform/testdesktop/testdesktop.h"
#include "quickdial/fundb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string FixtureBytes(const std::string& name) {
  return telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name);
}

constexpr unsigned long kGrey = 0xC0C0C0;

LOGFONT Arial() {
  LOGFONT font;
  font.lfHeight = -13;
  font.lfWeight = 700;
  font.lfPitchAndFamily = 0x22;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

// The records of fun-two-panels.db.
std::vector<TCFunRow> TwoPanels() {
  // Element i is record i + 1 of the file, so TwoPanels()[4], Work 2, is the record whose Isn is
  // 5. Tests index into this list, so its order must stay that of the fixture.
  return {
      TCFunRow("Familie", 1, "Mama", "49", "89", "111222", 0, 0x0000FF00, Arial()),
      TCFunRow("Familie", 2, "Papa", "49", "30", "333444", 0, kGrey, LOGFONT{}),
      TCFunRow("Familie", 3, "", "", "", "", 0, kGrey, LOGFONT{}),
      TCFunRow("Work", 1, "Empfang", "", "", "12", 1, 0x000000FF, LOGFONT{}),
      TCFunRow("Work", 2, "Amt", "", "", "\\F123", 0, kGrey, LOGFONT{}),
  };
}

// The numbers are the entry indexes of TCFunRow, 0 for the category to 8 for the font. The array
// is passed to Export and Import without a count, so the element with -1 in place of an index has
// to stay last.
TS_DBImportExport g_allEntries[] = {
    {"Category", 0}, {"Button", 1}, {"Text", 2},   {"CountryCode", 3}, {"AreaCode", 4},
    {"Number", 5},   {"Internal", 6}, {"Colour", 7}, {"Font", 8},       {"", -1},
};

class FunDbTest : public StovikDisplayTest {
 protected:
  // A failed ASSERT leaves a test early with the database open, so it is closed here before the
  // base class takes its own things down. Tests that closed it themselves come through here too,
  // so Close must bear one call more.
  void TearDown() override {
    db.Close();
    StovikDisplayTest::TearDown();
  }

  std::string SuitePath(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  void PutFun(const std::string& fixture) {
    telva::TestDesktop::WriteFile(SuitePath("fun.db"), FixtureBytes(fixture));
  }
  std::string Fun() const { return telva::TestDesktop::ReadFile(SuitePath("fun.db")); }
  int Open() { return db.Open("", "fun.db"); }

  // Category and button of every live record, in file order.
  std::vector<std::string> Buttons() {
    // The walk ends at the first 0. A database that did not open answers 0 at once, so the list
    // stays empty; the damaged-file test counts on that for its files with 0 readable records.
    std::vector<std::string> buttons;
    std::string category;
    int button = -1;
    for (int got = db.GetFirst(category, button); got != 0; got = db.GetNext(category, button))
      buttons.push_back(category + " " + std::to_string(button));
    return buttons;
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    std::string key;
    for (int got = db.GetFirstKey(key); got != 0; got = db.GetNextKey(key)) keys.push_back(key);
    return keys;
  }

  telva::TestDesktop desk;
  TCFunDb db;
};

TEST_F(FunDbTest, PanelsAreWrittenByteExactAndReadInFileOrder) {
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(Fun(), FixtureBytes("fun-empty.db"));
  for (const TCFunRow& row : TwoPanels()) EXPECT_EQ(db.Set(row), 1) << row.Category() << row.Button();
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Familie 1", "Familie 2", "Familie 3", "Work 1", "Work 2"}));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Familie", "Work"}));
  db.Close();
  EXPECT_EQ(Fun(), FixtureBytes("fun-two-panels.db"));
}

TEST_F(FunDbTest, GetCopiesTheRecordWithItsRowHeader) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  TCFunRow row;
  ASSERT_EQ(db.Get("Work", 2, row), 1);
  // Isn counts from 1 over the whole file, not within a category: three records of Familie, then
  // Work 1 and Work 2, make 5.
  EXPECT_EQ(row.Isn(), 5);
  EXPECT_EQ(row == TwoPanels()[4], 1);
  ASSERT_EQ(db.GetFirst(row), 1);
  EXPECT_EQ(row.Isn(), 1);
  EXPECT_EQ(row.Font().lfWeight, 700);
  ASSERT_EQ(db.GetNext(row), 1);
  EXPECT_EQ(row.Isn(), 2);
}

TEST_F(FunDbTest, GetOfAMissingButtonLeavesAnAllZeroRow) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  struct Case {
    const char* category;
    int button;
  };
  for (const Case& c : {Case{"Work", 3}, Case{"Familie", 12}, Case{"Nobody", -1}, Case{"familie", 1}}) {
    // The row starts with something in each field and an Isn of 4, so a Get that merely left it
    // alone would fail the checks below.
    TCFunRow row("X", 9, "Text", "1", "2", "3", 1, kGrey, Arial());
    row.SetIsn(4);
    EXPECT_EQ(db.Get(c.category, c.button, row), 0) << c.category << c.button;
    // A new TCFunRow has -1 as its Isn and this row has 0, yet they are equal: the comparison
    // leaves Isn out. So Isn has to be checked on its own.
    EXPECT_EQ(row == TCFunRow(), 1) << c.category << c.button;
    EXPECT_EQ(row.Isn(), 0);
    EXPECT_EQ(row.Deleted(), 0);
    EXPECT_EQ(row.AsString(2), "");
    EXPECT_EQ(row.Color(), 0u);
  }
}

TEST_F(FunDbTest, SearchAndSetRowFindsByCategoryAndButton) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  struct Case {
    const char* category;
    int button;
    int found;
    const char* text;
  };
  // Only -1 stands for any button; 0 is looked up as a number and not found. The name with a blank
  // at its end shows that names are not trimmed before they are compared.
  const Case cases[] = {
      {"Familie", 2, 1, "Papa"},
      {"Work", -1, 1, "Empfang"},  // any button: the first of the category
      {"Work", 1, 1, "Empfang"},
      {"Work", 0, 0, ""},
      {"Work", 3, 0, ""},
      {"work", 1, 0, ""},  // exact, letter case included
      {"Familie ", 1, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db.SearchAndSetRow(c.category, c.button), c.found) << c.category << c.button;
    if (c.found) {
      TCFunRow row;
      ASSERT_EQ(db.Get(c.category, c.button, row), 1);
      EXPECT_EQ(row.AsString(TCFunRow::kText), c.text);
    }
  }
}

TEST_F(FunDbTest, SetOverwritesAnExistingButtonInPlace) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(db.Set(TCFunRow("Familie", 2, "Oma", "43", "1", "9876", 0, 0x00FF0000, LOGFONT{})), 1);
  TCFunRow row;
  ASSERT_EQ(db.Get("Familie", 2, row), 1);
  EXPECT_EQ(row.Isn(), 2);
  db.Close();
  EXPECT_EQ(Fun(), FixtureBytes("fun-second-button-overwritten.db"));
}

TEST_F(FunDbTest, SetOfANewCategoryAppendsAtTheEnd) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(db.Set(TCFunRow("Ärzte", 1, "", "", "", "", 0, kGrey, LOGFONT{})), 1);
  EXPECT_EQ(Buttons().back(), "Ärzte 1");
  EXPECT_EQ(db.SearchAndSetRow("Ärzte", 1), 1);
  TCFunRow row;
  ASSERT_EQ(db.Get("Ärzte", 1, row), 1);
  // The file held five records, so the new one is the sixth, whatever place its name would take in
  // an alphabetical order.
  EXPECT_EQ(row.Isn(), 6);
  db.Close();
  // One more row takes 219 bytes: the 213 of the TCFunRow record and 6 more that the file keeps
  // with it.
  EXPECT_EQ(Fun().size(), FixtureBytes("fun-two-panels.db").size() + 219);
}

TEST_F(FunDbTest, TheFontBytesTravelUnchanged) {
  ASSERT_EQ(Open(), 1);
  // The font field is filled with i * 5 + 1, from 1 at i = 0 to 246 at i = 49: fifty different
  // values, none of them 0, so a shift, a cut or a stop at a zero byte shows up.
  TCFunRow row("Familie", 1, "Mama", "", "", "1", 0, kGrey, LOGFONT{});
  // Bytes behind the face name's NUL, as another program may leave them.
  for (int i = 0; i < 50; ++i) row.GetEntry(TCFunRow::kFont)[i] = static_cast<char>(i * 5 + 1);
  ASSERT_EQ(db.Set(row), 1);
  TCFunRow back;
  ASSERT_EQ(db.Get("Familie", 1, back), 1);
  EXPECT_EQ(std::memcmp(back.GetEntry(TCFunRow::kFont), row.GetEntry(TCFunRow::kFont), 50), 0);
}

TEST_F(FunDbTest, DeleteMarksTheFirstMatchingButton) {
  struct Case {
    const char* category;
    int button;
    int answer;
    const char* after;
  };
  const Case cases[] = {
      {"Familie", 2, 1, "fun-second-button-deleted.db"},
      {"Familie", 4, 0, "fun-two-panels.db"},
      {"Nobody", -1, 0, "fun-two-panels.db"},
  };
  // Each round needs a fresh file, since a Delete that worked changes it. One that answers 0 must
  // leave the file byte for byte as it was.
  for (const Case& c : cases) {
    PutFun("fun-two-panels.db");
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(db.Delete(c.category, c.button), c.answer) << c.category << c.button;
    db.Close();
    EXPECT_EQ(Fun(), FixtureBytes(c.after)) << c.category << c.button;
  }
}

TEST_F(FunDbTest, AWholeCategoryGoesByRepeatedDeletesAndConsolidation) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  // Each call with -1 takes one record, the first one still live, and the 0 after the third ends
  // the loop.
  int deleted = 0;
  while (db.Delete("Familie", -1) != 0) ++deleted;
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(db.Consolidate(), 1);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Work 1", "Work 2"}));
  TCFunRow row;
  ASSERT_EQ(db.Get("Work", 2, row), 1);
  // Consolidate numbers the remaining records anew: Work 2 had Isn 5 and now has 2. An Isn read
  // before it no longer points to the same record.
  EXPECT_EQ(row.Isn(), 2);
  // Emptied altogether, the file is still compacted.
  while (db.Delete("Work", -1) != 0) {
  }
  EXPECT_EQ(db.Consolidate(), 1);
  db.Close();
  EXPECT_EQ(Fun(), FixtureBytes("fun-empty.db"));
  EXPECT_TRUE(telva::TestDesktop::FileExists(SuitePath("fun.bak")));
}

TEST_F(FunDbTest, ChangeKeyRenamesButtonsOneToTwelve) {
  struct Case {
    const char* fixture;
    const char* oldName;
    const char* newName;
    int answer;
    const char* after;
  };
  // The answer is 1 only if each of the buttons 1 to 12 was renamed, so a 0 can mean that nothing
  // changed or that some records did. That is why the file is compared in each case.
  const Case cases[] = {
      {"fun-full-panel.db", "Büro", "Office", 1, "fun-full-panel-renamed.db"},
      // Only buttons 1 and 2 exist: those two are renamed, and the answer is 0.
      {"fun-two-panels.db", "Work", "Büro", 0, "fun-work-renamed-two-buttons.db"},
      {"fun-two-panels.db", "Nobody", "Büro", 0, "fun-two-panels.db"},
  };
  for (const Case& c : cases) {
    PutFun(c.fixture);
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(db.ChangeKey(c.oldName, c.newName), c.answer) << c.fixture << " " << c.oldName;
    db.Close();
    EXPECT_EQ(Fun(), FixtureBytes(c.after)) << c.fixture << " " << c.oldName;
  }
}

TEST_F(FunDbTest, KeysAreListedOncePerGroupOfRecords) {
  struct Case {
    const char* fixture;
    std::vector<std::string> keys;
  };
  // A name is reported where a new run of it begins, so the order A, B, A gives A twice. With the
  // first A deleted, the walk starts at B. A caller that wants each category once has to drop the
  // repeats itself.
  const Case cases[] = {
      {"fun-two-panels.db", {"Familie", "Work"}},
      {"fun-split-category.db", {"A", "B", "A"}},
      {"fun-split-category-deleted-first.db", {"B", "A"}},
      {"fun-empty.db", {}},
  };
  for (const Case& c : cases) {
    PutFun(c.fixture);
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(Keys(), c.keys) << c.fixture;
    db.Close();
  }
}

TEST_F(FunDbTest, AnOpenInsideAnOpenIsNoFailureAndKeepsTheFirstKernel) {
  PutFun("fun-two-panels.db");
  ASSERT_EQ(Open(), 1);
  // Opens are counted, so two of them need two closes. The first Close below leaves the database
  // usable; the second one really closes it, as the search after it shows with its 0.
  EXPECT_EQ(Open(), 1);  // another panel acts meanwhile
  EXPECT_EQ(db.Delete("Work", 2), 1);
  db.Close();
  // The outer user still has its database.
  EXPECT_EQ(db.Set(TCFunRow("Work", 2, "Amt", "", "", "\\F123", 0, kGrey, LOGFONT{})), 1);
  db.Close();
  EXPECT_EQ(db.SearchAndSetRow("Work", 1), 0);  // closed
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Familie 1", "Familie 2", "Familie 3", "Work 1", "Work 2"}));
}

TEST_F(FunDbTest, AClosedDatabaseAnswersItsFailures) {
  PutFun("fun-two-panels.db");
  TCFunRow row = TwoPanels()[0];
  // These values are marks: a call that fails must not touch its output arguments, so "kept" and 7
  // must still be there at the end.
  std::string category = "kept";
  int button = 7;
  EXPECT_EQ(db.GetFirst(row), 0);
  EXPECT_EQ(db.GetNext(row), 0);
  EXPECT_EQ(db.GetFirst(category, button), 0);
  EXPECT_EQ(db.GetNext(category, button), 0);
  EXPECT_EQ(db.GetFirstKey(category), 0);
  EXPECT_EQ(db.GetNextKey(category), 0);
  EXPECT_EQ(db.SearchAndSetRow("Familie", 1), 0);
  EXPECT_EQ(db.Set(row), 0);
  EXPECT_EQ(db.Delete("Familie", 1), 0);
  EXPECT_EQ(db.ChangeKey("Familie", "Büro"), 0);
  EXPECT_EQ(db.Consolidate(), 0);
  EXPECT_EQ(category, "kept");
  EXPECT_EQ(button, 7);
  EXPECT_EQ(Fun(), FixtureBytes("fun-two-panels.db"));
}

TEST_F(FunDbTest, EveryEntryThroughCsvAndBackKeepsTextsAndFlagOnly) {
  PutFun("fun-two-panels.db");
  chooser.answer = SuitePath("fun.csv");
  TCFunRow work, compare;
  // This test goes to the kernel directly and not through TCFunDb. Its Export and Import answer 0
  // for success, where the calls of TCFunDb answer 1.
  TC_Stovik kernel("", "fun.db", &work, &compare, nullptr);
  EXPECT_EQ(kernel.Export(nullptr, g_allEntries), 0);
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("fun.csv")), FixtureBytes("fun-two-panels.csv"));
  TCFunRow row;
  EXPECT_EQ(kernel.Import(nullptr, &row, g_allEntries), 0);
  // The file does not return to fun-two-panels.db: TCFunRow::InString ignores button number,
  // colour and font, so these columns are exported but cannot be set from their text.
  EXPECT_EQ(Fun(), FixtureBytes("fun-two-panels-imported.db"));
}

TEST_F(FunDbTest, ALongCategoryFindsTheRecordsItWasStoredIn) {
  // The category field holds 30 characters, so these 35 are stored as 30. Set, SearchAndSetRow and
  // ChangeKey must cut the name they look for in the same way, or they would miss the records they
  // wrote themselves.
  const std::string longName(35, 'k');
  ASSERT_EQ(Open(), 1);
  for (int button = 1; button <= 12; ++button)
    ASSERT_EQ(db.Set(TCFunRow(longName, button, "", "", "", "", 0, kGrey, LOGFONT{})), 1);
  EXPECT_EQ(Buttons().size(), 12u);  // each Set found nothing to overwrite
  EXPECT_EQ(db.SearchAndSetRow(longName, 12), 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{std::string(30, 'k')}));
  EXPECT_EQ(db.ChangeKey(longName, "Kurz"), 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"Kurz"}));
}

// A damaged or foreign file may fill a category's field without its end: the
// records belong to the name the field holds, and a save writes that name
// over the record it read, not a second one.
TEST_F(FunDbTest, ACategoryThatFillsItsFieldIsTheNameItsFieldHolds) {
  // The field is 31 bytes wide; when no end lies inside it, its first 30 characters count as the
  // name.
  const std::string held(30, 'L');
  PutFun("fun-category-fills-its-field.db");
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(Keys(), (std::vector<std::string>{held, "Work"}));
  EXPECT_EQ(Buttons(), (std::vector<std::string>{held + " 1", held + " 2", "Work 1"}));
  TCFunRow row;
  EXPECT_EQ(db.Get(held, 1, row), 1);
  EXPECT_EQ(row.AsString(TCFunRow::kText), "Long");
  // The 31 letters are cut to the same 30 before the search, so they find button 2 of that
  // category.
  EXPECT_EQ(db.Get(std::string(31, 'L'), 2, row), 1);
  EXPECT_EQ(db.Set(TCFunRow(held, 1, "Lang", "", "", "", 0, kGrey, LOGFONT{})), 1);
  db.Close();
  EXPECT_EQ(Fun(), FixtureBytes("fun-category-fills-its-field-saved.db"));
}

// Two records of one category with the same button number: the first is the
// button, read and written; the other stays as it is.
TEST_F(FunDbTest, AButtonNumberHeldTwiceIsItsFirstRecordAndTheOtherStays) {
  PutFun("fun-button-twice.db");
  ASSERT_EQ(Open(), 1);
  TCFunRow row;
  EXPECT_EQ(db.Get("Familie", 1, row), 1);
  EXPECT_EQ(row.AsString(TCFunRow::kText), "Mama");
  EXPECT_EQ(db.Set(TCFunRow("Familie", 1, "Mutti", "49", "89", "111222", 0, kGrey, LOGFONT{})), 1);
  // The walk lists each record and does not merge the two, so Familie 1 is still there twice after
  // the Set, which changed the first and added none.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Familie 1", "Familie 1", "Familie 2"}));
  db.Close();
  EXPECT_EQ(Fun(), FixtureBytes("fun-button-twice-saved.db"));
}

// A row cut off by a crash is dropped when the panels are opened, the file as
// it was kept as fun.bak; then the panels take changes again.
TEST_F(FunDbTest, ATornLastRowIsCutOffOnOpening) {
  PutFun("fun-truncated-last-row.db");
  EXPECT_EQ(Open(), 1);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Familie 1", "Familie 2", "Familie 3", "Work 1"}));
  EXPECT_EQ(db.Set(TCFunRow("Work", 2, "Amt", "", "", "\\F123", 0, kGrey, LOGFONT{})), 1);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"Familie 1", "Familie 2", "Familie 3", "Work 1", "Work 2"}));
  db.Close();
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("fun.bak")), FixtureBytes("fun-truncated-last-row.db"));
}

TEST_F(FunDbTest, DamagedOrForeignFilesAnswerCodesAndStayUnchanged) {
  struct Case {
    const char* fixture;
    int open;
    std::size_t readable;
  };
  // The file with the misplaced row still opens and gives 2 records; the other two are refused and
  // give none. Opened or not, each change tried below must answer 0.
  const Case cases[] = {
      {"fun-row-out-of-place.db", 1, 2},  // read only: a row not where its number puts it
      {"fun-other-record-length.db", 0, 0},
      {"fun-short-header.db", 0, 0},
  };
  for (const Case& c : cases) {
    PutFun(c.fixture);
    EXPECT_EQ(Open(), c.open) << c.fixture;
    EXPECT_EQ(Buttons().size(), c.readable) << c.fixture;
    EXPECT_EQ(db.Set(TCFunRow("Neu", 1, "", "", "", "", 0, kGrey, LOGFONT{})), 0) << c.fixture;
    EXPECT_EQ(db.Set(TwoPanels()[0]), 0) << c.fixture;
    EXPECT_EQ(db.Delete("Familie", 1), 0) << c.fixture;
    EXPECT_EQ(db.ChangeKey("Familie", "Büro"), 0) << c.fixture;
    EXPECT_EQ(db.Consolidate(), 0) << c.fixture;
    db.Close();
    EXPECT_EQ(Fun(), FixtureBytes(c.fixture)) << c.fixture;
  }
}

}  // namespace
