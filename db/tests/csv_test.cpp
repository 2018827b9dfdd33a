// Tests of CSV export and import: the line format, the answers, the messages and the database afterwards.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "db/csvfile.h"
#include "db/directorsaver.h"
#include "db/stovik.h"
#include "dbtest.h"

namespace {

// These tests run TC_Stovik's Export and Import behind a scripted file dialog, and TC_ExportFile
// and TC_ImportFile directly, and compare the resulting files byte for byte with fixtures. A
// typical test puts a fixture in place, sets the dialog's answer, runs the operation, then checks
// its answer, the messages, the cursor record and the files left behind. LongFileTest reuses the
// same helpers on a database of thousands of rows to check where a failed write leaves the kernel.
// The column tables are passed without a length, so the entry with the empty name and -1 has to
// come last.
TS_DBImportExport g_columns[] = {{"Name", 0}, {"Number", 1}, {"Flag", 2}, {"", -1}};
const std::vector<std::pair<std::string, std::string>> kCsvFilters = {{"CSV Files (*.csv)", "*.csv"},
                                                                     {"All Files (*.*)", "*.*"}};

// The kernels borrow the fixture's work and compare rows by pointer, so these must outlive them; a
// kernel held in a local of the test body does end first. Two kernels open in one test share both
// rows, so a read through one replaces what the other had in its work row.
class CsvTest : public DbTest {
 protected:
  std::unique_ptr<TC_Stovik> OpenFixture(const std::string& fixture, const std::string& name = "test.db") {
    // The file has to be in place before the constructor runs, as that is where the kernel gets to
    // open it.
    PutFixture(fixture, name);
    return std::make_unique<TC_Stovik>("", name, &work, &compare, nullptr);
  }
  std::string Work() const { return desk.SuiteDir(); }
  // The file dialog answers this file of the current directory.
  void Choose(const std::string& name) { AnswerDialogWith(Work() + "/" + name); }
  void Cancel() { AnswerDialogWith(std::nullopt); }

  // The look at the cursor comes after the call so that the record includes the state the
  // operation leaves behind: the tests expect {true, false} from an export that ran and an empty
  // list from a cancelled one.
  std::int16_t Export(TC_Stovik& db) {
    const auto answer = db.Export(nullptr, g_columns);
    CursorWatch::Look();
    return answer;
  }
  std::int16_t Import(TC_Stovik& db) {
    // Import uses this row for each line it reads. It ends with this method, so its ISN is saved
    // for the tests beforehand.
    TestRow row;
    const auto answer = db.Import(nullptr, &row, g_columns);
    CursorWatch::Look();
    lastImportIsn = row.Isn();
    return answer;
  }

  // Walks from row 1 until a read answers something other than 0, such as 3 at the end of the
  // file. This moves the kernel's position and overwrites its work row, so checks of either belong
  // before the call.
  static std::vector<std::string> LiveNames(TC_Stovik& db) {
    std::vector<std::string> names;
    for (auto code = db.ReadIsn(1); code == 0; code = db.MoveToNextRow()) {
      TestRow row;
      db.GetCurrent(&row);
      names.push_back(row.Name());
    }
    return names;
  }

  TestRow work, compare;
  // The ISN in the row handed to the latest Import: that of the last line appended, or -1 when not
  // one line got that far.
  int lastImportIsn = 0;
};

// Writes one row to a file of its own and returns the bytes. The inner block ends the writer's
// life before the file is read back, so nothing can still be waiting in it.
std::string Line(TC_DbRowBase& row, TS_DBImportExport* table, const std::string& path) {
  {
    TC_ExportFile file(path, table);
    EXPECT_EQ(file.RowOperation(kCsvFormat, &row), 0);
  }
  const auto bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(CsvTest, ExportWritesOneLinePerLiveRow) {
  auto db = OpenFixture("three-rows.db");
  Choose("out.csv");
  EXPECT_EQ(Export(*db), 0);
  EXPECT_EQ(ReadBytes(Work() + "/out.csv"), Fixture("three-rows.csv"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(cursors, (std::vector<bool>{true, false}));
}

TEST_F(CsvTest, ExportAsksForACsvFileToWrite) {
  auto db = OpenFixture("three-rows.db");
  Cancel();
  Export(*db);
  ASSERT_EQ(desk.FileDialogs().size(), 1u);
  const auto& asked = desk.FileDialogs()[0];
  EXPECT_TRUE(asked.save);
  EXPECT_EQ(asked.filters, kCsvFilters);
  EXPECT_EQ(asked.defaultExtension, "csv");
  EXPECT_EQ(asked.initialDir, "");
  EXPECT_EQ(asked.initialFile, "");
  // The overwrite question belongs to the export alone; the import's flags below leave it out
  // because that file is just read.
  EXPECT_EQ(asked.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
}

TEST_F(CsvTest, ImportAsksForACsvFileToRead) {
  auto db = OpenFixture("three-rows.db");
  Cancel();
  Import(*db);
  ASSERT_EQ(desk.FileDialogs().size(), 1u);
  const auto& asked = desk.FileDialogs()[0];
  EXPECT_FALSE(asked.save);
  EXPECT_EQ(asked.filters, kCsvFilters);
  EXPECT_EQ(asked.defaultExtension, "csv");
  // These flags demand an existing folder but not an existing file, so a name that cannot be
  // opened may reach Import, which then has to answer for it itself.
  EXPECT_EQ(asked.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST));
}

TEST_F(CsvTest, ExportOfADatabaseWithoutLiveRowsWritesAnEmptyFile) {
  auto db = OpenFixture("three-rows-all-deleted.db");
  Choose("out.csv");
  // An empty file is a valid result, not a failure: ImportTable shows that empty.csv is accepted
  // in turn and gives an empty database.
  EXPECT_EQ(Export(*db), 0);
  EXPECT_TRUE(ReadBytes(Work() + "/out.csv").empty());
}

TEST_F(CsvTest, ExportLineTable) {
  TS_DBImportExport twoColumns[] = {{"Name", 0}, {"Number", 1}, {"", -1}};
  struct Case {
    const char* separator;  // sList in win.ini; null: none there
    const char* name;
    const char* number;
    const char* line;
  };
  // Each value is followed by a blank, the separator and a blank, the last value included. A value
  // is put in quotes when it contains the separator or when its first character after any blanks
  // is a quote; quotes inside it are then doubled. So "Q"x becomes """Q""x", while Q"x stays bare,
  // and A;B needs quotes under a semicolon but none under a comma.
  const Case cases[] = {
      {nullptr, "A", "B", "A ; B ; \r\n"},
      {"", "A", "B", "A ; B ; \r\n"},  // an empty separator would split nothing
      {",", "A", "B", "A , B , \r\n"},
      {"||", "A", "B", "A || B || \r\n"},
      {nullptr, "x\r\ny", "B", "x  y ; B ; \r\n"},  // CR and LF become blanks
      {nullptr, "A;B", "1", "\"A;B\" ; 1 ; \r\n"},
      {nullptr, "\"Q\"x", "1", "\"\"\"Q\"\"x\" ; 1 ; \r\n"},
      {nullptr, " \"Q", "1", "\" \"\"Q\" ; 1 ; \r\n"},
      {nullptr, "Q\"x", "1", "Q\"x ; 1 ; \r\n"},  // a quote inside a value needs none
      {",", "A;B", "1", "A;B , 1 , \r\n"},
      {",", "A,B", "1", "\"A,B\" , 1 , \r\n"},
  };
  for (const auto& c : cases) {
    // Set before the writer and the reader of this case are built, so both work with the same
    // separator. Without a win.ini the expected lines show the semicolon.
    if (c.separator) SetListSeparator(c.separator);
    else std::filesystem::remove(WinIni());
    TestRow row(c.name, c.number, 0);
    EXPECT_EQ(Line(row, twoColumns, Work() + "/line.csv"), c.line) << c.name;

    // And back: every value as it was, but CR and LF.
    if (std::string(c.name).find('\r') != std::string::npos) continue;
    TC_ImportFile in(Work() + "/line.csv", twoColumns);
    TestRow back;
    EXPECT_EQ(in.RowOperation(kCsvFormat, &back), 0) << c.name;
    EXPECT_EQ(back.Name(), c.name);
    EXPECT_EQ(back.Number(), c.number);
  }
}

// Three texts of up to 39 characters, wide enough for the awkward values.
class TextRow final : public TC_DbRowBase {
 public:
  // Zeroed, so an entry that was not stored yet starts with its terminator and counts as an empty
  // text.
  TextRow() { std::memset(body_, 0, sizeof body_); }
  char* Get() const override { return body_; }
  std::int16_t GetNumberOfEntries() const override { return 3; }
  // Entry n starts at byte 40 * n: 0, 40 or 80. Outside 0 to 2 there is no entry, and
  // GetSizeOfEntry answers 0 to match the null pointer.
  char* GetEntry(int n) const override { return n >= 0 && n < 3 ? body_ + 40 * n : nullptr; }
  std::int16_t GetSizeOfEntry(int n) const override { return n >= 0 && n < 3 ? 40 : 0; }
  std::string AsString(int n) const override { return TextOfEntry(GetEntry(n), GetSizeOfEntry(n)); }
  void InString(int n, const std::string& text) override { StoreTextEntry(GetEntry(n), GetSizeOfEntry(n), text); }

 private:
  // Mutable because Get and GetEntry are const yet hand out writable pointers into it.
  mutable char body_[120];
};

// Export then import gives back every value, in every column, whatever the
// separator: CR and LF come back as the blanks they are written as.
TEST_F(CsvTest, EveryValueComesBackFromItsLine) {
  TS_DBImportExport columns[] = {{"A", 0}, {"B", 1}, {"C", 2}, {"", -1}};
  const std::vector<std::string> values = {
      "plain", "", "x", "\n\"x", "\r\"x", "\n", "\r\n", "x\r\ny", "\"", "\"\"", "\"x\"", "\"x", "x\"",
      "a\";b", "a\"\";b", "\"a;\"", "a;b", ";", "; ", " ;", " ; ", "a ; b", "a ;", "; b", " lead",
      "trail ", "  both  ", " ", "   ", "a , b", "a,b", ",", "a||b", "|", "a | b", "\" ; \"", "a\" ; \"b",
      "\"Bo\" X", "\t", "x\ty",
  };
  // sList as win.ini holds it: quotes keep blanks at its ends.
  const char* separators[] = {";", ",", "||", "\"; \"", "\" ;\"", "\" ; \"", "\" \"", "a b"};
  // The quoted separators lose their quotes when read, so "; " stands for a semicolon and one
  // blank. A lone blank and "a b" are the hardest cases, as they collide with the padding around
  // values and with ordinary text.
  for (const char* separator : separators) {
    SetListSeparator(separator);
    // Each value takes a turn in the first, middle and last column while the others hold N, an
    // empty text and end. The 40 values thus give 120 lines for each separator, and a value that
    // spills over its column shows in its neighbours.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& value : values)
      for (int column = 0; column < 3; ++column) {
        std::vector<std::string> row = {"N", "", "end"};
        row[static_cast<std::size_t>(column)] = value;
        rows.push_back(row);
      }
    {
      // The writer lives in this block alone, so the file is complete before the reader opens it.
      TC_ExportFile out(Work() + "/round.csv", columns);
      for (const auto& texts : rows) {
        TextRow row;
        for (int n = 0; n < 3; ++n) row.InString(n, texts[static_cast<std::size_t>(n)]);
        ASSERT_EQ(out.RowOperation(kCsvFormat, &row), 0);
      }
    }
    TC_ImportFile in(Work() + "/round.csv", columns);
    for (const auto& texts : rows) {
      TextRow row;
      // An assertion rather than an expectation: once one line fails to parse, the lines behind it
      // could no longer be matched to their rows.
      ASSERT_EQ(in.RowOperation(kCsvFormat, &row), 0)
          << separator << " [" << texts[0] << "|" << texts[1] << "|" << texts[2] << "]";
      for (int n = 0; n < 3; ++n) {
        std::string expected = texts[static_cast<std::size_t>(n)];
        // Each CR and each LF turns into a blank of its own, so x, CR, LF, y comes back with two
        // blanks between the letters.
        std::replace(expected.begin(), expected.end(), '\r', ' ');
        std::replace(expected.begin(), expected.end(), '\n', ' ');
        EXPECT_EQ(row.AsString(n), expected) << "separator [" << separator << "] column " << n;
      }
    }
    // Nothing may be left over; a value that had been written as two lines would show here even if
    // the rows before it matched.
    EXPECT_TRUE(in.AtEnd()) << separator;
  }
}

// The answers are 10 for a format other than CSV, 1 for a missing row or a table without columns,
// 2 for a read behind the last line and 0 for success. The refused reads use up no line: the first
// good one still gets Dora.
TEST_F(CsvTest, RowOperationAnswers) {
  TS_DBImportExport noColumns[] = {{"", -1}};
  TestRow row("A", "B", 0);
  TC_ExportFile out(Work() + "/out.csv", g_columns);
  EXPECT_EQ(out.RowOperation(2, &row), 10);
  EXPECT_EQ(out.RowOperation(kCsvFormat, nullptr), 1);
  TC_ExportFile none(Work() + "/none.csv", noColumns);
  EXPECT_EQ(none.RowOperation(kCsvFormat, &row), 1);

  PutFixture("two-rows.csv", "in.csv");
  TC_ImportFile in(Host("in.csv"), g_columns);
  EXPECT_EQ(in.RowOperation(2, &row), 10);
  EXPECT_EQ(in.RowOperation(kCsvFormat, nullptr), 1);
  EXPECT_EQ(in.RowOperation(kCsvFormat, &row), 0);
  EXPECT_EQ(row.Name(), "Dora");
  EXPECT_EQ(in.RowOperation(kCsvFormat, &row), 0);
  EXPECT_EQ(row.Name(), "Emil");
  EXPECT_EQ(row.Flag(), 1);
  // The end is known as soon as the last line has been taken, before a further read fails.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.RowOperation(kCsvFormat, &row), 2);
}

TEST_F(CsvTest, ImportedValuesLoseTheirBlanksAndExtraValuesAreIgnored) {
  TS_DBImportExport oneColumn[] = {{"Name", 0}, {"", -1}};
  PutFixture("two-rows.csv", "in.csv");
  TC_ImportFile in(Host("in.csv"), oneColumn);
  TestRow row("old", "keep?", 1);
  EXPECT_EQ(in.RowOperation(kCsvFormat, &row), 0);
  EXPECT_EQ(row.Name(), "Dora");
  EXPECT_EQ(row.Number(), "");  // the record is cleared first
}

TEST_F(CsvTest, RoundTripGivesTheSameFile) {
  auto db = OpenFixture("three-rows-second-deleted.db");
  Choose("out.csv");
  ASSERT_EQ(Export(*db), 0);

  auto other = OpenFixture("empty.db", "other.db");
  Choose("out.csv");
  EXPECT_EQ(Import(*other), 0);
  EXPECT_EQ(LiveNames(*other), (std::vector<std::string>{"Anna", "Cleo"}));
  // The deleted row never reaches the CSV file and the import numbers its rows from 1, so the
  // result equals a consolidated copy of the first database.
  EXPECT_EQ(ReadBytes(Host("other.db")), Fixture("two-rows-consolidated.db"));
}

TEST_F(CsvTest, RoundTripOfValuesWithTheSeparator) {
  // No fixture is put in place here: the constructor has to create the file, as the first Append
  // must already succeed.
  auto db = std::make_unique<TC_Stovik>("", "test.db", &work, &compare, nullptr);
  TestRow rows[] = {{"A;B", "1", 0}, {"\"Q\"x", "7", 0}};
  for (auto& row : rows) ASSERT_EQ(db->Append(&row), 0);
  Choose("out.csv");
  ASSERT_EQ(Export(*db), 0);
  EXPECT_EQ(ReadBytes(Work() + "/out.csv"), Fixture("separator-in-value.csv"));

  auto other = OpenFixture("empty.db", "other.db");
  Choose("out.csv");
  EXPECT_EQ(Import(*other), 0);
  EXPECT_EQ(LiveNames(*other), (std::vector<std::string>{"A;B", "\"Q\"x"}));
}

// The database holds three-rows.db; the file chosen is the fixture.
TEST_F(CsvTest, ImportTable) {
  struct Case {
    const char* csv;
    int answer;
    std::vector<std::string> messages;
    const char* database;  // its bytes afterwards
    bool backup;           // the previous file kept as the backup
  };
  const std::vector<std::string> none, wrongFormat{"Wrong Format"};
  // A line of the wrong form rejects the whole file, even when good lines came before it, and the
  // database keeps its bytes. A cut last line is the exception: the answer is 2, without a
  // message, yet the complete lines before it replace the database. Answer 2 also stands for a
  // file that cannot be opened, but that case shows a message.
  const Case cases[] = {
      {"two-rows.csv", 0, none, "two-rows-imported.db", true},
      {"empty.csv", 0, none, "empty.db", true},
      {"cut-last-line.csv", 2, none, "one-row-imported.db", true},
      {"wrong-header.csv", 1, wrongFormat, "three-rows.db", false},
      {"lf-only.csv", 1, wrongFormat, "three-rows.db", false},
      {"cr-without-lf.csv", 1, wrongFormat, "three-rows.db", false},
      {"cut-first-line.csv", 1, wrongFormat, "three-rows.db", false},
      {"too-few-values-second-line.csv", 1, wrongFormat, "three-rows.db", false},
      {"empty-middle-line.csv", 1, wrongFormat, "three-rows.db", false},
      {"random-bytes.db", 1, wrongFormat, "three-rows.db", false},
  };
  for (const auto& c : cases) {
    // A backup left by the case before would make the checks for "no backup" fail; the boxes and
    // cursor states are cleared below for the same reason, as they pile up across cases.
    std::filesystem::remove("test.bak");
    auto db = OpenFixture("three-rows.db");
    PutFixture(c.csv, "in.csv");
    Choose("in.csv");
    desk.ClearBoxes();
    cursors.clear();
    EXPECT_EQ(Import(*db), c.answer) << c.csv;
    EXPECT_EQ(Messages(), c.messages) << c.csv;
    EXPECT_EQ(cursors, (std::vector<bool>{true, false})) << c.csv;
    EXPECT_EQ(ReadBytes(Host("test.db")), Fixture(c.database)) << c.csv;
    if (c.backup) {
      EXPECT_EQ(ReadBytes(Host("test.bak")), Fixture("three-rows.db")) << c.csv;
    } else {
      EXPECT_FALSE(std::filesystem::exists("test.bak")) << c.csv;
    }
    // The complete list of files also proves that the new file built beside the database does not
    // stay behind under another name.
    EXPECT_EQ(Files(), c.backup ? (std::vector<std::string>{"in.csv", "test.bak", "test.db"})
                                : (std::vector<std::string>{"in.csv", "test.db"})) << c.csv;
  }
}

TEST_F(CsvTest, ImportedRowsTakeTheNextIsns) {
  auto db = OpenFixture("three-rows.db");
  PutFixture("two-rows.csv", "in.csv");
  Choose("in.csv");
  EXPECT_EQ(Import(*db), 0);
  // Import replaces the rows instead of adding to them, so numbering starts again: the two lines
  // take ISNs 1 and 2 although the old file had reached 3, and the next append gets 3.
  EXPECT_EQ(lastImportIsn, 2);
  EXPECT_EQ(db->GetNumberOfRows(), 2);
  TestRow fred("Fred", "666", 0);
  EXPECT_EQ(db->Append(&fred), 0);
  EXPECT_EQ(fred.Isn(), 3);
}

TEST_F(CsvTest, ImportOfAnOldStyleValueThatStartsWithAQuote) {
  auto db = OpenFixture("empty.db");
  PutFixture("unquoted-old-style.csv", "in.csv");
  Choose("in.csv");
  EXPECT_EQ(Import(*db), 0);
  // The quote after Bo is followed by more text, not by the separator, so the opening quote is
  // part of the value and both quotes are kept. Export would write this value today in quotes with
  // the inner ones doubled.
  EXPECT_EQ(LiveNames(*db), (std::vector<std::string>{"\"Bo\" X"}));
}

TEST_F(CsvTest, ImportWithAnotherSeparator) {
  SetListSeparator(",");
  auto db = OpenFixture("empty.db");
  PutFixture("three-rows-comma.csv", "in.csv");
  Choose("in.csv");
  EXPECT_EQ(Import(*db), 0);
  EXPECT_EQ(ReadBytes(Host("test.db")), Fixture("three-rows.db"));
}

TEST_F(CsvTest, CancelledDialogChangesNothing) {
  auto db = OpenFixture("three-rows.db");
  Cancel();
  // A cancelled dialog answers 1, the same number an import gives for a wrong format; the missing
  // message tells them apart.
  EXPECT_EQ(Export(*db), 1);
  EXPECT_EQ(Import(*db), 1);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(cursors.empty());
  EXPECT_EQ(Files(), (std::vector<std::string>{"test.db"}));
  EXPECT_EQ(ReadBytes(Host("test.db")), Fixture("three-rows.db"));
}

// The dialog lets the name go (its folder is there), but the link leads
// into a folder that is not.
TEST_F(CsvTest, FileThatCannotBeOpened) {
  auto db = OpenFixture("three-rows.db");
  std::filesystem::create_symlink(root + "/missing/out.csv", Work() + "/broken.csv");
  desk.AnswerFileDialogs({Work() + "/broken.csv", Work() + "/broken.csv"});
  EXPECT_EQ(Export(*db), 2);
  EXPECT_EQ(Import(*db), 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"File open error", "File open error"}));
  EXPECT_EQ(ReadBytes(Host("test.db")), Fixture("three-rows.db"));
}

// Opening the chosen file for writing would empty the very rows about to be exported, so the
// database's own file has to be refused even after the user agreed to overwrite it.
TEST_F(CsvTest, ExportOverTheDatabaseItselfIsRefused) {
  auto db = OpenFixture("three-rows.db");
  Choose("test.db");
  EXPECT_EQ(Export(*db), 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"File open error"}));
  // The dialog asked before it let an existing file go, and was told yes.
  ASSERT_EQ(desk.Boxes().size(), 2u);
  EXPECT_NE(desk.Boxes()[0].text.find("already exists"), std::string::npos);
  EXPECT_EQ(ReadBytes(Host("test.db")), Fixture("three-rows.db"));
}

TEST_F(CsvTest, ExportThatCannotBeWritten) {
  auto db = OpenFixture("three-rows.db");
  Choose("out.csv");
  {
    FileSizeLimit limit(30);  // the first line fits, the second does not
    EXPECT_EQ(Export(*db), 3);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Export failed"}));
  const auto written = ReadBytes(Work() + "/out.csv");
  const auto expected = Fixture("three-rows.csv");
  // This must hold before the comparison below, as std::equal reads as many bytes from expected as
  // written holds. A failed export leaves its partial file in place, and that must be a clean
  // beginning of the full one.
  ASSERT_LE(written.size(), 30u);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), expected.begin()));
}

TEST_F(CsvTest, ImportThatCannotBeWrittenKeepsTheDatabase) {
  auto db = OpenFixture("three-rows.db");
  PutFixture("two-rows.csv", "in.csv");
  Choose("in.csv");
  {
    // The file header takes 11 bytes and a row 22, so the first row would end at byte 33, beyond
    // the limit of 20.
    FileSizeLimit limit(20);  // the new file's header fits, its first row does not
    EXPECT_EQ(Import(*db), kStovikNotReplaced);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Import failed"}));
  EXPECT_EQ(ReadBytes(Host("test.db")), Fixture("three-rows.db"));
  // Neither a half-written new file nor a backup may remain, since the old database was never
  // moved aside for good.
  EXPECT_EQ(Files(), (std::vector<std::string>{"in.csv", "test.db"}));
  EXPECT_EQ(LiveNames(*db), (std::vector<std::string>{"Anna", "Bert", "Cleo"}));
}

TEST_F(CsvTest, ImportIntoADamagedDatabaseIsRefused) {
  auto db = OpenFixture("row-out-of-place.db");
  PutFixture("two-rows.csv", "in.csv");
  Choose("in.csv");
  // A damaged database can be read but not changed, so the import gives the same answer as a
  // failed replacement and the file keeps its bytes.
  EXPECT_EQ(Import(*db), kStovikNotReplaced);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Import failed"}));
  EXPECT_EQ(ReadBytes(Host("test.db")), Fixture("row-out-of-place.db"));
}

// The dialog may leave another current directory behind; both operations put
// back the one from before, whatever their outcome.
TEST_F(CsvTest, CurrentDirectoryIsRestored) {
  struct Case {
    bool import;
    const char* chosen;  // null: cancelled
  };
  // For each operation the three cases are a cancelled dialog, a file that opens and a file in a
  // folder that does not exist, so the early returns are covered as well as the full run.
  const Case cases[] = {
      {false, nullptr}, {false, "out.csv"}, {false, "missing/out.csv"},
      {true, nullptr},  {true, "in.csv"},   {true, "missing/in.csv"},
  };
  const std::string elsewhere = root + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  for (const auto& c : cases) {
    auto db = OpenFixture("three-rows.db");
    PutFixture("two-rows.csv", "in.csv");
    // A dialog that leaves another current directory behind, answers once
    // and then cancels.
    std::optional<std::string> answer;
    if (c.chosen) answer = Work() + "/" + c.chosen;
    // The lambda refers to this pass's answer, so each pass installs a new one before it runs the
    // operation.
    telva::SetFileDialogStandIn([&](const telva::FileDialogRequest&) {
      std::filesystem::current_path(elsewhere);
      return std::exchange(answer, std::nullopt);
    });
    if (c.import) Import(*db);
    else Export(*db);
    EXPECT_EQ(std::filesystem::current_path(), Work()) << c.import << " " << (c.chosen ? c.chosen : "cancel");
  }
}

TEST(DirectorSaver, SavesAndRestoresTheCurrentDirectory) {
  const auto start = std::filesystem::current_path();
  const auto other = std::filesystem::temp_directory_path();
  {
    // With 1 the saver notes the directory when it is built. Restore can be followed by another
    // change: the destructor goes back once more, which the second move to the other folder
    // checks. With 0, as below, nothing is saved and Restore answers 0.
    TCDirectorSaver saver(1);
    EXPECT_EQ(saver.Saved(), start.string());
    std::filesystem::current_path(other);
    EXPECT_EQ(saver.Restore(), 1);
    EXPECT_EQ(std::filesystem::current_path(), start);
    std::filesystem::current_path(other);
  }
  EXPECT_EQ(std::filesystem::current_path(), start);  // the destructor restores

  TCDirectorSaver none(0);
  EXPECT_EQ(none.Saved(), "");
  EXPECT_EQ(none.Restore(), 0);
}

TEST(DirectorSaver, RestoreOfAFolderThatIsGoneAnswersZero) {
  const auto start = std::filesystem::current_path();
  // An array rather than a pointer to a literal, since mkdtemp writes the final name into it.
  char pattern[] = "/tmp/telva-db-saver-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::filesystem::current_path(pattern);
  {
    TCDirectorSaver gone(1);
    // Steps out of the folder before removing it. Neither the failed Restore nor the destructor
    // may then move the process away from here.
    std::filesystem::current_path(start);
    std::filesystem::remove(pattern);
    EXPECT_EQ(gone.Restore(), 0);
  }
  EXPECT_EQ(std::filesystem::current_path(), start);
}

}  // namespace

namespace {

// A database of many rows (far more than one block of writes), every third
// of them deleted.
class LongFileTest : public CsvTest {
 protected:
  static constexpr int kRows = 6000;
  // The length of one row in the file, including the 6 bytes that RowLength adds to the record.
  // The size limits below are worked out from it.
  static constexpr std::int64_t kRowBytes = 22;

  std::unique_ptr<TC_Stovik> LongDatabase() {
    auto db = std::make_unique<TC_Stovik>("", "test.db", &work, &compare, nullptr);
    for (int n = 1; n <= kRows; ++n) {
      TestRow row("R" + std::to_string(n), std::to_string(100000 + n), n % 2);
      EXPECT_EQ(db->Append(&row), 0);
    }
    // Deletes rows 3, 6 and so on up to 6000, which leaves 4000 live ones. The last row of the
    // file is thus a deleted one, which the checks for the final live row depend on. Each ReadIsn
    // must come first, because DeleteCurrent works on the row that was just read.
    for (int n = 3; n <= kRows; n += 3) {
      EXPECT_EQ(db->ReadIsn(n), 0);
      EXPECT_EQ(db->DeleteCurrent(), 0);
    }
    return db;
  }
  // The ISN of the live row that comes `index` (from 0) in file order.
  static int LiveIsn(int index) { return index / 2 * 3 + index % 2 + 1; }
};

TEST_F(LongFileTest, AWriteThatFallsShortDeepInsideEndsWhereThatRowsOwnWriteWouldHave) {
  auto db = LongDatabase();
  Choose("all.csv");
  ASSERT_EQ(Export(*db), 0);
  const auto all = ReadBytes(Work() + "/all.csv");
  const int live = kRows - kRows / 3;

  // The cuts cover the first rows, two places deep inside the file and the last live row, so the
  // failure falls at different points of the blocks in which rows are written.
  for (const int cut : {0, 1, 2, 1500, 2345, live - 1}) {
    SCOPED_TRACE(cut);
    // Export: the file holds everything up to the limit, inside the line of
    // the live row `cut`; the kernel stands on the live row behind it.
    std::size_t limit = 0;
    for (int line = 0; line < cut; ++line) limit = static_cast<std::size_t>(
        std::search(all.begin() + static_cast<std::ptrdiff_t>(limit), all.end(), "\r\n", "\r\n" + 2) - all.begin() + 2);
    // Three bytes into the line that is to fail: for cut 0 the file ends after "R1" and a blank.
    limit += 3;
    Choose("cut.csv");
    {
      FileSizeLimit size(limit);
      EXPECT_EQ(Export(*db), 3);
    }
    const auto written = ReadBytes(Work() + "/cut.csv");
    // Exactly the limit, not less: gathering lines into blocks must not lose the part that still
    // fitted.
    ASSERT_EQ(written.size(), limit);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), all.begin()));
    // Behind the last live row: the deleted last row, as the last one read.
    EXPECT_EQ(db->GetCurrentIsn(), cut + 1 < live ? LiveIsn(cut + 1) : -1);

    // Consolidation: the new file takes `cut` rows; the kernel stands on the
    // row that did not fit, holding it with its own ISN.
    {
      // Room for the header, cut whole rows and half of the next. For cut 2 that is 11 + 44 + 11 =
      // 66 bytes: the second row ends at 55, and the third would need 77.
      FileSizeLimit size(static_cast<rlim_t>(11 + cut * kRowBytes + kRowBytes / 2));
      EXPECT_EQ(db->Consolidate(), kStovikNotReplaced);
    }
    // The ISN is the one from the old file, not the row's place in the new one: for cut 1500 it is
    // 1500 / 2 * 3 + 0 + 1 = 2251.
    EXPECT_EQ(db->GetCurrentIsn(), LiveIsn(cut));
    EXPECT_EQ(work.Name(), "R" + std::to_string(LiveIsn(cut)));
    // The walk must go on from the row that failed. Behind the last live row, 5999, the deleted
    // row 6000 is skipped and the answer is end of file.
    EXPECT_EQ(db->MoveToNextRow(), cut + 1 < live ? kStovikRead : kStovikEndOfFile);
    if (cut + 1 < live) {
      EXPECT_EQ(db->GetCurrentIsn(), LiveIsn(cut + 1));
    }

    // Import: the row handed in holds the line that did not fit, with the
    // ISN of the line before.
    Choose("all.csv");
    {
      FileSizeLimit size(static_cast<rlim_t>(11 + cut * kRowBytes + kRowBytes / 2));
      EXPECT_EQ(Import(*db), kStovikNotReplaced);
    }
    // Import numbers its lines without gaps, so the last line that fitted has the ISN cut itself:
    // 1500 here, where the consolidation above stood on 2251.
    EXPECT_EQ(lastImportIsn, cut == 0 ? -1 : cut);
    EXPECT_EQ(Files(), (std::vector<std::string>{"all.csv", "cut.csv", "test.db"}));
  }
  // After all the failed consolidations and imports the database still has its 4000 live rows and
  // can be read from start to end.
  EXPECT_EQ(static_cast<int>(LiveNames(*db).size()), live);
}

}  // namespace
