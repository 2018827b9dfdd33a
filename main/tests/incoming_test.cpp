// Incoming calls end to end: the ring with the caller's number, the phone-book name, the answer, the note, and the records of calls nobody took.
#include "main/tests/kyotest.h"
#include "handset/davudview.h"
#include "main/tests/simdevice.h"

#include "calllog/callnote.h"
#include "calllog/dblogfile.h"
#include "numbers/phonenumber.h"
#include "phonebook/pbookdb.h"

#include <filesystem>

namespace {

using kyotest::KyoTest;
using kyotest::Lines;

// Plays incoming calls through to the handset, the caller's note and the call log, first on the
// simulated line and then with events sent straight from the test backend. Tests write the phone
// book and settings before StartKyo, let the call ring, move the desk's clock on, end the call and
// read the log back from its file. An unanswered call is logged when its ring stops. An answered
// one waits until its note is closed and the call is over, or until the suite ends.
constexpr int CM_ICCRINGSTOPPED = 116, CM_FINISHCALL = 502;

// Opens the log file anew for each reading and closes it again, so a test sees what has been
// written by then. An answer of 1 means a row was read; any other value ends the loop.
std::vector<TC_LogFileRow> Log() {
  std::vector<TC_LogFileRow> rows;
  TCDbLogFile db;
  db.DbOpen("", "logfile2.log");
  TC_LogFileRow row;
  for (int more = db.DbGetFirst(row); more == 1; more = db.DbGetNext(row)) rows.push_back(row);
  db.DbClose();
  return rows;
}

std::string Entry(const TC_LogFileRow& row, int n) { return row.GetEntry(n); }

// Builds a phone-book entry with country 49. The constructor takes no name, so it is set
// afterwards.
TCPhoneNumber Entry(const char* name, const char* area, const char* number, int internal) {
  TCPhoneNumber n("49", area, number, internal, 0);
  n.Name = name;
  return n;
}

// Entries are inserted in the given order, which matters when two of them match the same caller.
// The function returns void because ASSERT_EQ cannot stand in one that returns a value.
void WritePhoneBook(std::initializer_list<TCPhoneNumber> entries) {
  TCPBookDb db;
  db.DbOpen();
  for (const TCPhoneNumber& n : entries) ASSERT_EQ(db.DbInsert(n), 0);
  db.DbClose();
}

class IncomingTest : public KyoTest {
 protected:
  // Does not start the suite: each test does so itself, once its phone book and ini settings are
  // in place.
  void SetUp() override {
    KyoTest::SetUp();
    WritePrivateProfileString("drivers", "wave", "null", "system.ini");
  }

  void Sim(int id) {
    desk.RunInTask([&] { kyotest::SimulationCommand(id); });
    desk.RunUntilIdle();
  }

  // The person at the far end calls from this number; the first ring comes 100 ms later.
  void RingFrom(const std::string& number) { kyotest::SimulateCallFrom(desk, number); }

  std::string HandsetText(int id) const { return desk.Text(GetDlgItem(Handset(), id)); }
  // Finds the note by its window class, whatever its title, and gives null when none is open.
  static HWND Note() { return FindWindow("TCMemloView", nullptr); }
};

TEST_F(IncomingTest, ARingBringsTheHandsetUpWithTheNameFromThePhoneBookAndAnAnsweredCallIsNotedAndLogged) {
  // The caller 0891234 ends with 89 and 1234 joined, which fits both Anna and her twin; the one
  // entered first must win. Bert's 40 and 555 do not fit.
  WritePhoneBook({Entry("Bert", "40", "555", 0), Entry("Anna", "89", "1234", 0), Entry("Anna's twin", "89", "1234", 0)});
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  // Minimized first, so that being restored by the ring can be seen.
  ShowWindow(Handset(), SW_MINIMIZE);
  desk.RunUntilIdle();
  ASSERT_TRUE(IsIconic(Handset()));

  RingFrom("0891234");
  EXPECT_FALSE(IsIconic(Handset()));
  EXPECT_EQ(Controller()->IncomingCall(), 1);
  // The first entry whose area code and number end the caller's number.
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE1), "Anna");
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Ring: 1");
  // Rings come four seconds apart, so this brings the second one.
  desk.Advance(4000);
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Ring: 2");

  // Answered on screen: a note opens on the caller.
  desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
  desk.RunUntilIdle();
  ASSERT_NE(Note(), 0);
  EXPECT_EQ(desk.Text(GetDlgItem(Note(), TCMemloView::IDC_NAME)), "Anna");
  EXPECT_EQ(desk.Text(GetDlgItem(Note(), TCMemloView::IDC_REMARK)), "Incoming Call (Anna)");
  EXPECT_EQ(desk.Text(GetDlgItem(Note(), TCMemloView::IDC_AREA)), "89");
  desk.Advance(30000);
  desk.Press(Note(), IDOK);
  desk.RunUntilIdle();
  // Closing the note does not write the record yet, as the call is still going on.
  EXPECT_TRUE(Log().empty());

  // The caller hangs up: the call ends and its record is written.
  desk.Advance(12000);
  Sim(CM_FINISHCALL);
  EXPECT_EQ(Controller()->IncomingCall(), 0);
  std::vector<TC_LogFileRow> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kName), "Anna");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kPhone), "1234");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kComments), "Incoming Call (Anna)");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kDate), "01.01.27");
  // The call was taken just after 4 seconds, the first ring's 100 ms plus the 4000 ms advanced.
  // Talking took 30 seconds before the note was closed and 12 after, which gives the 42 of the
  // duration and 4 + 42 = 46 for the end.
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kFrom), "00:00:04");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kTo), "00:00:46");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kDuration), "00:00:42");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kMsgFile), "");
}

TEST_F(IncomingTest, ARingThatStopsUnansweredIsLoggedAtOnceWithThePartsComment) {
  WritePhoneBook({Entry("Anna", "89", "1234", 0), Entry("Desk", "", "17", 1)});
  struct Case {
    const char* caller;
    const char* comment;
    const char* name;
  };
  const Case cases[] = {
      {"0891234", "Unhandled call (Participant: Anna)", "Anna"},
      // An internal entry matches any caller number that ends with its number.
      {"0301217", "Unhandled call (Participant: Desk)", "Desk"},
      // Nobody in the book: the number as it is dialled, the name "Unknown".
      {"0401111", "Unhandled call (Participant: 0401111)", "Unknown"},
  };
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  std::size_t n = 0;
  for (const Case& c : cases) {
    RingFrom(c.caller);
    desk.Advance(4000);
    Sim(CM_FINISHCALL);
    EXPECT_EQ(Controller()->IncomingCall(), 0) << c.caller;
    EXPECT_EQ(Note(), 0) << c.caller;
    std::vector<TC_LogFileRow> log = Log();
    // Each row must add exactly one record, and the newest is the last. ASSERT also keeps back()
    // from being called on an empty list.
    ASSERT_EQ(log.size(), ++n) << c.caller;
    EXPECT_EQ(Entry(log.back(), TC_LogFileRow::kComments), c.comment) << c.caller;
    EXPECT_EQ(Entry(log.back(), TC_LogFileRow::kName), c.name) << c.caller;
    EXPECT_EQ(Entry(log.back(), TC_LogFileRow::kDate), "01.01.27") << c.caller;
    // The call was not taken, so it has no end time.
    EXPECT_EQ(Entry(log.back(), TC_LogFileRow::kTo), "") << c.caller;
  }
}

TEST_F(IncomingTest, ANoteStillOpenWhenTheSuiteEndsHasItsRecordWritten) {
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  RingFrom("0891234");
  desk.Press(Handset(), TCDavudView::IDC_HOOKOFF);
  desk.RunUntilIdle();
  ASSERT_NE(Note(), 0);
  // The caller hangs up while the note is still open: the note stays and the record is held back,
  // so that stopping the suite has something to write.
  Sim(CM_FINISHCALL);
  ASSERT_NE(Note(), 0);
  EXPECT_TRUE(Log().empty());
  StopKyo();
  EXPECT_EQ(Controller(), nullptr);
  std::vector<TC_LogFileRow> log = Log();
  ASSERT_EQ(log.size(), 1u);
  // There is no phone book in this test, so the number stands where the name would be.
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kComments), "Incoming Call (0891234)");
}

TEST_F(IncomingTest, WithoutAutoPopTheHandsetIsRaisedButNotRestored) {
  WritePrivateProfileString("Settings", "DavudAutoPop", "0", "telva.ini");
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  ShowWindow(Handset(), SW_MINIMIZE);
  desk.RunUntilIdle();
  RingFrom("0891234");
  EXPECT_TRUE(IsIconic(Handset()));
  // The ring is still counted in the display while the handset stays minimized.
  EXPECT_EQ(HandsetText(TCDavudView::IDC_LINE2), "Ring: 1");
  Sim(CM_FINISHCALL);
}

// The test backend sends what a simulation never would.
class HostileCallerTest : public KyoTest {};

TEST_F(HostileCallerTest, ACallerNumberWithLettersOrTwoHundredDigitsIsShownCutAndLoggedWithinItsEntries) {
  UseTestBackend();
  WritePhoneBook({Entry("Anna", "89", "1234", 0)});
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  const std::string letters = "08912AB";
  const std::string digits(200, '7');
  for (const std::string& caller : {letters, digits}) {
    // The number is sent ahead of the ring, which then shows it. Only a pointer is passed, so the
    // string has to live until the desk is idle again.
    backend->Send(DVE_CALLERID, 0, reinterpret_cast<LPARAM>(caller.c_str()));
    backend->Send(DVE_ICCRING, 0, 1);
    desk.RunUntilIdle();
    // The display takes 99 characters: the seven of "08912AB" stay whole, the 200 sevens are cut.
    EXPECT_EQ(desk.Text(GetDlgItem(Handset(), TCDavudView::IDC_LINE1)), caller.substr(0, 99));
    backend->state[0].HookState = DV_ONHOOK;
    backend->Send(DVE_ICCRINGSTOPPED, 0, 0);
    desk.RunUntilIdle();
  }
  std::vector<TC_LogFileRow> log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kName), "Unknown");
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kComments).rfind("Unhandled call (Participant: ", 0), 0u);
  // Each entry holds what its width holds, no more.
  for (int e = 0; e < 15; ++e) {
    if (e == TC_LogFileRow::kInternal) continue;
    // Strictly smaller: an entry as long as its stated size would already fail.
    EXPECT_LT(Entry(log[1], e).size(), static_cast<std::size_t>(log[1].GetSizeOfEntry(e))) << e;
  }
  // The number is read as a number of at most 49 characters.
  EXPECT_EQ(Entry(log[1], TC_LogFileRow::kComments), "Unhandled call (Participant: " + std::string(49, '7') + ")");
}

TEST_F(HostileCallerTest, APhoneBookThatCannotBeOpenedShowsTheRawNumberAsUnknown) {
  UseTestBackend();
  // A folder under the database's name makes opening it as a file fail.
  std::filesystem::create_directories(SuiteFile("pbook.db"));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  const char* caller = "0891234";
  backend->Send(DVE_CALLERID, 0, reinterpret_cast<LPARAM>(caller));
  backend->Send(DVE_ICCRING, 0, 1);
  desk.RunUntilIdle();
  EXPECT_EQ(desk.Text(GetDlgItem(Handset(), TCDavudView::IDC_LINE1)), "0891234");
  backend->state[0].HookState = DV_ONHOOK;
  backend->Send(DVE_ICCRINGSTOPPED, 0, 0);
  desk.RunUntilIdle();
  std::vector<TC_LogFileRow> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(Entry(log[0], TC_LogFileRow::kName), "Unknown");
}

TEST_F(HostileCallerTest, ACallLogThatCannotBeOpenedLosesTheRecordWithATraceLineAndKeepsNothingHalfWritten) {
  UseTestBackend();
  // The same trick for the log: with a folder in its place, the record cannot be appended.
  std::filesystem::create_directories(SuiteFile("logfile2.log"));
  StartKyo();
  ASSERT_NE(Controller(), nullptr);
  backend->Send(DVE_ICCRING, 0, 1);
  backend->state[0].HookState = DV_ONHOOK;
  backend->Send(DVE_ICCRINGSTOPPED, 0, 0);
  desk.RunUntilIdle();
  EXPECT_FALSE(Trace("logfile2.log: record not appended").empty());
  // The folder is still there, so the failed write did not replace it with a file.
  EXPECT_TRUE(std::filesystem::is_directory(SuiteFile("logfile2.log")));
}

}  // namespace
