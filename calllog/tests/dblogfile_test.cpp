// The call log over logfile2.log: appends with their ID, listing, rewrites in place, export, damaged files.
#include "calllog/dblogfile.h"
#include "db/csvfile.h"
#include "db/tests/stoviktest.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs TCDbLogFile on a logfile2.log in the test's own directory and compares the bytes it leaves
// with fixture files. A test puts a starting file in place with PutLog, or none for a new log,
// then opens it, appends, reads or rewrites records, and closes it before the final comparison.
// DbAppend, ReadRow and DbInsert answer 0 for success, while DbGetFirst and DbGetNext answer 0
// when there is no record. The file's exact layout is therefore part of what is tested.
std::string FixtureBytes(const std::string& name) {
  return telva::TestDesktop::ReadFile(std::string(TELVA_TEST_DATA) + "/" + name);
}

// The calls of logfile2-two-calls.log, as the main program fills them (no ID yet).
TC_LogFileRow AnnaCall() {
  TC_LogFileRow row;
  row.SetText(TC_LogFileRow::kUserId, "U01");
  row.SetText(TC_LogFileRow::kPhone, "777123");
  row.SetText(TC_LogFileRow::kName, "Anna Berg");
  row.SetText(TC_LogFileRow::kDate, "24.12.99");
  row.SetText(TC_LogFileRow::kFrom, "10:00:00");
  row.SetText(TC_LogFileRow::kTo, "10:01:05");
  row.SetText(TC_LogFileRow::kUnits, "3");
  row.SetText(TC_LogFileRow::kComments, "Rückruf wegen des Angebots");
  row.SetText(TC_LogFileRow::kMsgFile, "REC00001.WAV");
  row.SetText(TC_LogFileRow::kDuration, "00:01:05");
  row.SetText(TC_LogFileRow::kAreaCode, "89");
  row.SetText(TC_LogFileRow::kCountryCode, "49");
  row.SetText(TC_LogFileRow::kCharge, "0,36 EUR");
  return row;
}

// An internal call across midnight: 30 seconds before it and 10 after make the duration 00:00:40.
// "undef.wav" stands for no recording, and the area and country codes stay empty.
TC_LogFileRow GateCall() {
  TC_LogFileRow row;
  row.SetText(TC_LogFileRow::kUserId, "U01");
  row.SetText(TC_LogFileRow::kPhone, "12");
  row.SetText(TC_LogFileRow::kName, "Pförtner");
  row.SetText(TC_LogFileRow::kDate, "25.12.99");
  row.SetText(TC_LogFileRow::kFrom, "23:59:30");
  row.SetText(TC_LogFileRow::kTo, "00:00:10");
  row.SetText(TC_LogFileRow::kUnits, "0");
  row.SetText(TC_LogFileRow::kMsgFile, "undef.wav");
  row.SetText(TC_LogFileRow::kDuration, "00:00:40");
  row.SetInternalFlag(1);
  return row;
}

// The export table of the call-log window.
TS_DBImportExport g_exportTable[] = {
    {"Name", 3},     {"CountryCode", 12}, {"AreaCode", 11}, {"Number", 2},   {"Flags", 13},
    {"Date", 4},     {"TimeFrom", 5},     {"TimeTo", 6},    {"Duration", 10}, {"Remarks", 8},
    {"WaveFile", 9}, {"Charge", 14},      {"", -1},
};

class DbLogFileTest : public StovikDisplayTest {
 protected:
  // A failed ASSERT leaves a test early with the log still open, so it is closed here before the
  // base class clears up. Closing a log that is already closed does no harm.
  void TearDown() override {
    log.DbClose();
    StovikDisplayTest::TearDown();
  }

  std::string SuitePath(const std::string& name) const { return desk.SuiteDir() + "/" + name; }
  // Call it before Open: it replaces the whole file, and opening is what reads and checks it.
  void PutLog(const std::string& fixture) {
    telva::TestDesktop::WriteFile(SuitePath("logfile2.log"), FixtureBytes(fixture));
  }
  std::string Log() const { return telva::TestDesktop::ReadFile(SuitePath("logfile2.log")); }
  void Open() { log.DbOpen("", "logfile2.log"); }

  // ID and name of every record, in file order.
  std::vector<std::string> Listed() {
    // Works only on an open log; a closed one gives an empty list, because DbGetFirst then answers
    // 0.
    std::vector<std::string> lines;
    TC_LogFileRow row;
    for (int got = log.DbGetFirst(row); got != 0; got = log.DbGetNext(row))
      lines.push_back(row.AsString(TC_LogFileRow::kId) + " " + row.AsString(TC_LogFileRow::kName));
    return lines;
  }

  telva::TestDesktop desk;
  TCDbLogFile log;
};

TEST_F(DbLogFileTest, TheFirstCallOfANewLogGetsIdAndRecordNumberOne) {
  // There is no file yet, so opening creates one that already equals the empty fixture.
  Open();
  EXPECT_EQ(Log(), FixtureBytes("logfile2-empty.log"));
  EXPECT_TRUE(Listed().empty());
  TC_LogFileRow call = AnnaCall();
  EXPECT_EQ(log.DbAppend(&call), 0);
  // The append writes the record number and the ID back into the caller's row, so the caller knows
  // them without reading the file again.
  EXPECT_EQ(call.Isn(), 1);
  EXPECT_EQ(call.AsString(TC_LogFileRow::kId), "1");
  log.DbClose();
  // 420 bytes: 11 ahead of the record and 409 for the record itself.
  EXPECT_EQ(Log().size(), 11u + 409u);
  EXPECT_EQ(Log(), FixtureBytes("logfile2-one-call.log"));
}

TEST_F(DbLogFileTest, CallsAreAppendedByteExactAndListedInOrder) {
  PutLog("logfile2-one-call.log");
  Open();
  TC_LogFileRow call = GateCall();
  call.SetText(TC_LogFileRow::kId, "77");  // whatever it held, the log gives the next ID
  EXPECT_EQ(log.DbAppend(&call), 0);
  // One record was in the file, so this one becomes number 2 and its ID is "2", not the "77" it
  // was given.
  EXPECT_EQ(call.Isn(), 2);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1 Anna Berg", "2 Pförtner"}));
  log.DbClose();
  EXPECT_EQ(Log(), FixtureBytes("logfile2-two-calls.log"));
}

TEST_F(DbLogFileTest, ARecordReadIsRewrittenInPlace) {
  PutLog("logfile2-two-calls.log");
  Open();
  TC_LogFileRow row;
  // The row takes on its record number when it is read. DbInsert below needs that number to match
  // the one it is told to write.
  ASSERT_EQ(log.ReadRow(2, row), 0);
  EXPECT_EQ(row.AsString(TC_LogFileRow::kName), "Pförtner");
  EXPECT_EQ(row.InternalFlag(), 1u);
  row.SetText(TC_LogFileRow::kComments, "Tür offen lassen");
  EXPECT_EQ(log.DbInsert(2, row), 0);
  // Still two records: DbInsert overwrites the one with that number and adds none.
  EXPECT_EQ(log.Kernel()->GetNumberOfRows(), 2);
  log.DbClose();
  EXPECT_EQ(Log(), FixtureBytes("logfile2-second-comment-edited.log"));
}

TEST_F(DbLogFileTest, ReadRowAndDbInsertAnswerForRecordsThatAreNotThere) {
  PutLog("logfile2-two-calls.log");
  Open();
  TC_LogFileRow first;
  ASSERT_EQ(log.ReadRow(1, first), 0);
  struct Case {
    LONG n;
    int read;
  };
  // The file holds records 1 and 2. The cases are one past the end, zero, a negative number and
  // one far beyond the end.
  for (const Case& c : {Case{3, 1}, Case{0, 1}, Case{-1, 1}, Case{1000, 1}}) {
    TC_LogFileRow row;
    row.SetText(TC_LogFileRow::kName, "untouched");
    EXPECT_EQ(log.ReadRow(c.n, row), c.read) << c.n;
    // A failed read must leave the caller's row as it was.
    EXPECT_EQ(row.AsString(TC_LogFileRow::kName), "untouched") << c.n;
    EXPECT_EQ(log.DbInsert(c.n, first), 1) << c.n;
  }
  // Record 1 written as record 2: another record, nothing written.
  EXPECT_EQ(log.DbInsert(2, first), 2);
  log.DbClose();
  EXPECT_EQ(Log(), FixtureBytes("logfile2-two-calls.log"));
}

TEST_F(DbLogFileTest, AClosedLogAnswersItsFailures) {
  PutLog("logfile2-two-calls.log");
  TC_LogFileRow row = AnnaCall();
  // Nothing has been opened yet. The two listing calls answer 0 for no record, the other three
  // answer 1 for failure.
  EXPECT_EQ(log.DbGetFirst(row), 0);
  EXPECT_EQ(log.DbGetNext(row), 0);
  EXPECT_EQ(log.ReadRow(1, row), 1);
  EXPECT_EQ(log.DbInsert(1, row), 1);
  EXPECT_EQ(log.DbAppend(&row), 1);
  EXPECT_EQ(log.Kernel(), nullptr);
  // The failed append must not leave an ID in the row, since no record stands behind it.
  EXPECT_EQ(row.AsString(TC_LogFileRow::kId), "");
  log.DbClose();
  EXPECT_EQ(Log(), FixtureBytes("logfile2-two-calls.log"));
  Open();
  // An open log given no row answers 2, which tells this apart from the 1 of a closed log.
  EXPECT_EQ(log.DbAppend(nullptr), 2);
}

TEST_F(DbLogFileTest, ACallLoggedWhileTheLogIsOpenCountsForBoth) {
  PutLog("logfile2-one-call.log");
  Open();  // the log window, during its comment dialog
  TC_LogFileRow row;
  ASSERT_EQ(log.ReadRow(1, row), 0);
  // Opens are counted: the log is now open twice and needs two DbClose calls.
  Open();  // the controller logs a finished call
  TC_LogFileRow call = GateCall();
  EXPECT_EQ(log.DbAppend(&call), 0);
  log.DbClose();
  // The first close only takes back the controller's open, so the window can go on using the log.
  ASSERT_NE(log.Kernel(), nullptr);
  // Record 1 was read before the other call was appended, and can still be written back
  // afterwards.
  EXPECT_EQ(log.DbInsert(1, row), 0);
  TC_LogFileRow another = GateCall();
  EXPECT_EQ(log.DbAppend(&another), 0);
  // Record 1 came with the file and the controller's call took 2, so the next number is 3.
  EXPECT_EQ(another.Isn(), 3);
  log.DbClose();
  EXPECT_EQ(log.Kernel(), nullptr);
}

TEST_F(DbLogFileTest, ExportWritesTheWindowsColumns) {
  PutLog("logfile2-two-calls.log");
  // Stands in for the user's choice in the file dialog that Export opens.
  chooser.answer = SuitePath("calls.csv");
  Open();
  EXPECT_EQ(log.Kernel()->Export(nullptr, g_exportTable), 0);
  log.DbClose();
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("calls.csv")), FixtureBytes("logfile2-two-calls.csv"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(DbLogFileTest, AnImportBringsOnlyEmptyRecords) {
  telva::TestDesktop::WriteFile(SuitePath("calls.csv"), FixtureBytes("logfile2-two-calls.csv"));
  chooser.answer = SuitePath("calls.csv");
  // No log was put in place, so the import starts from a newly created one.
  Open();
  TC_LogFileRow row;
  EXPECT_EQ(log.Kernel()->Import(nullptr, &row, g_exportTable), 0);
  log.DbClose();
  EXPECT_EQ(Log(), FixtureBytes("logfile2-two-empty-rows.log"));
}

// A crash while a call was appended leaves part of its record behind: the
// log is cut back to its complete records when it is opened, the file as it
// was kept as logfile2.bak, and the next call is logged with the next number.
TEST_F(DbLogFileTest, ACallIsLoggedAfterAnAppendCutOffByACrash) {
  PutLog("logfile2-truncated-last-record.log");
  Open();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1 Anna Berg"}));
  TC_LogFileRow call = GateCall();
  EXPECT_EQ(log.DbAppend(&call), 0);
  EXPECT_EQ(call.AsString(TC_LogFileRow::kId), "2");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"1 Anna Berg", "2 Pförtner"}));
  log.DbClose();
  // The same bytes as a log that was never damaged: nothing of the cut-off record is left between
  // the two calls.
  EXPECT_EQ(Log(), FixtureBytes("logfile2-two-calls.log"));
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("logfile2.bak")), FixtureBytes("logfile2-truncated-last-record.log"));

  // Opening again finds a sound log: nothing more is repaired or said.
  const std::size_t said = desk.DebugLines().size();
  Open();
  EXPECT_EQ(Listed().size(), 2u);
  log.DbClose();
  // The count taken before this second opening must not grow.
  EXPECT_EQ(desk.DebugLines().size(), said);
}

TEST_F(DbLogFileTest, DamagedOrForeignFilesAnswerCodesAndStayUnchanged) {
  struct Case {
    const char* fixture;
    std::size_t listed;
    int append;
  };
  // The first file can still be listed but not written, so its append answers 3. The second cannot
  // be used at all: it lists nothing and its append answers 1.
  const Case cases[] = {
      {"logfile2-record-out-of-place.log", 2, 3},  // read only: a record not where its number puts it
      {"logfile2-other-record-length.log", 0, 1},
  };
  for (const Case& c : cases) {
    PutLog(c.fixture);
    Open();
    EXPECT_EQ(Listed().size(), c.listed) << c.fixture;
    TC_LogFileRow call = AnnaCall();
    EXPECT_EQ(log.DbAppend(&call), c.append) << c.fixture;
    TC_LogFileRow row;
    // Rewriting is tried only where record 1 can be read, and must be refused as the append was.
    if (log.ReadRow(1, row) == 0) {
      EXPECT_NE(log.DbInsert(1, row), 0) << c.fixture;
    }
    log.DbClose();
    // The bytes must be the same even after the refused append and rewrite.
    EXPECT_EQ(Log(), FixtureBytes(c.fixture)) << c.fixture;
  }
}

}  // namespace
