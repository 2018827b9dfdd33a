// The phone-book window through the test desktop: its list of pbook.db, dial, add, edit, delete, and what each leaves in the file.
#include "viewtest.h"

#include "platform/user/clipboard.h"

using namespace pbook_test;

namespace {

TEST_F(PBookViewTest, ListsEveryEntryInItsColumnsSortedByName) {
  PutBook("pbook-three-entries.db");
  HWND view = Open();
  ASSERT_NE(view, 0);
  EXPECT_TRUE(telva::TestDesktop::Shows(view));
  EXPECT_EQ(telva::TestDesktop::Text(view), "Phonebook");
  EXPECT_EQ(Lines(), kThreeLines);
  // In this fixture the file order is already the name order, so lines and record numbers run
  // alike; the test that adds Carl shows them apart.
  EXPECT_EQ(RecordNumbers(), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(List()->CaptionWindow()->Caption(), "Name\tNumber");
  EXPECT_EQ(List()->CaptionWindow()->TabStops(), (std::vector<int>{210}));
  EXPECT_EQ(List()->HorizontalExtent(), 420);
  // Line 0 shows selected, but no command works on it before the user picks one.
  EXPECT_EQ(SendMessage(ListWindow(), LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Remembered(), -1);
  // The profile is asked for once for the whole list.
  EXPECT_EQ(kui->profileRequests, 1);
  // Listing is pure reading: the file must still match the fixture byte for byte.
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookViewTest, TheButtonsAndCaptionSpeakTheCurrentLanguage) {
  const struct {
    int id;
    const char* text;
  } buttons[] = {{TCPBookView::IDC_DIAL, "&Dial"},     {TCPBookView::IDC_ADD, "&Add"},
                 {TCPBookView::IDC_DELETE, "De&lete"},   {TCPBookView::IDC_EDIT, "&Edit"},
                 {TCPBookView::IDC_EXPORT, "E&xport"}, {TCPBookView::IDC_IMPORT, "&Import"},
                 {IDCANCEL, "Cl&ose"},                   {TCPBookView::IDC_HELP, "&Help"}};
  Open();
  for (const auto& b : buttons) EXPECT_EQ(telva::TestDesktop::Text(Control(b.id)), b.text) << b.id;
}

TEST_F(PBookViewTest, OpeningItAgainOnlyActivatesTheOpenWindow) {
  PutBook("pbook-three-entries.db");
  HWND first = Open();
  // The pick leaves a trace in the window. A newly built list would remember -1, so the 1 found
  // after the second Open() proves that the old window was kept.
  Pick(1);
  EXPECT_EQ(Open(), first);
  EXPECT_EQ(Remembered(), 1);
  EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(PBookViewTest, AnEmptyBookShowsAnEmptyListAndCommandsAskForAnEntry) {
  Open();
  EXPECT_TRUE(Lines().empty());
  // TakeBoxes() empties the collected texts, so each round sees just the box of its own command.
  for (int id : {TCPBookView::IDC_EDIT, TCPBookView::IDC_DIAL, TCPBookView::IDC_DELETE}) {
    Press(id);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"You must select an entry!"})) << id;
  }
  EXPECT_TRUE(kui->log.empty());
}

TEST_F(PBookViewTest, DialSendsTheChosenEntryToTheController) {
  PutBook("pbook-three-entries.db");
  Open();
  Press(TCPBookView::IDC_DIAL);  // line 0 only shows selected
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"You must select an entry!"}));
  Pick(1);
  // Drops the debugger lines written so far, among them those of the refused dial, so that the
  // exact comparison below sees one dial.
  desk.ClearObservations();
  Press(TCPBookView::IDC_DIAL);
  // Bert's country 1 is not the user's 49, so the dial string is the prefix "0", a blank, then
  // "00" + "1" and the area and number: "0 001-212-5550100".
  EXPECT_EQ(kui->log, (std::vector<std::string>{"dial Bert Cole|0 001-212-5550100"}));
  // The debugger output, line by line.
  EXPECT_EQ(desk.DebugLines(), (std::vector<std::string>{"PBOOK : EvDial Start", "PBOOK : SM passed",
                                                         "PBOOK : DbClose passed", "PBOOK : EvDial End"}));
  // A double click on a line dials it too.
  RECT r;
  SendMessage(ListWindow(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  desk.DoubleClick(ListWindow(), r.left + 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(kui->log.back(), "dial Pförtner|12");
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookViewTest, AnEntryGoneFromTheFileIsNotDialled) {
  PutBook("pbook-three-entries.db");
  Open();
  Pick(0);
  // This goes through the test's own book, not the one the window uses. The list still shows Anna,
  // so the command has to find out from the file that record 1 is deleted.
  db.DbOpen();
  ASSERT_EQ(db.Delete(1), 1);
  db.DbClose();
  Press(TCPBookView::IDC_DIAL);
  EXPECT_TRUE(kui->log.empty());
}

TEST_F(PBookViewTest, AddStoresTheEntryAtTheEndOfTheFileAndSelectsItsLine) {
  PutBook("pbook-three-entries.db");
  Open();
  Press(TCPBookView::IDC_ADD);
  HWND entry = Dialog("TCEditDialog");
  ASSERT_NE(entry, 0);
  EXPECT_EQ(telva::TestDesktop::Text(entry), "Add Phonebook Entry");
  // The user's own country and area come filled in.
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(entry, 110)), "49");
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(entry, 109)), "89");
  desk.TypeInto(desk.Control(entry, 108), "Carl Diem");
  desk.TypeInto(desk.Control(entry, 106), "47x11");  // the number takes no letters
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(entry, 106)), "4711");
  desk.Press(entry, IDOK);
  EXPECT_FALSE(Dialog("TCEditDialog"));
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-then-carl.db"));
  EXPECT_EQ(Lines()[2], Line("Carl Diem", "0 4711"));
  // The new row is appended as record 4 while the lines follow the names, so line numbers and
  // record numbers part here.
  EXPECT_EQ(RecordNumbers(), (std::vector<long>{1, 2, 4, 3}));
  EXPECT_EQ(Remembered(), 2);
  EXPECT_EQ(SendMessage(ListWindow(), LB_GETCURSEL, 0, 0), 2);
}

TEST_F(PBookViewTest, TheEntryDialogWantsANameAndANumber) {
  const struct {
    const char* name;
    const char* number;
    bool closes;
  } cases[] = {
      {"", "4711", false},
      {"Carl", "", false},
      {"   ", "4711", false},  // blanks are no name
      {"Carl", "  ", false},
      {"Carl", "4711", true},
  };
  PutBook("pbook-three-entries.db");
  Open();
  for (const auto& c : cases) {
    Press(TCPBookView::IDC_ADD);
    HWND entry = Dialog("TCEditDialog");
    ASSERT_NE(entry, 0);
    // The text is set directly instead of typed, so the check made on OK is tested apart from the
    // filter on typed characters.
    SetDlgItemText(entry, 108, c.name);
    SetDlgItemText(entry, 106, c.number);
    desk.Press(entry, IDOK);
    EXPECT_EQ(Dialog("TCEditDialog") == 0, c.closes) << c.name << "|" << c.number;
    if (!c.closes) {
      EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Bitte geben sie mindestens den Namen und die Rufnummer an."}));
      // A refused entry leaves the dialog open; it is cancelled so that the next round starts with
      // a new one.
      desk.Press(entry, IDCANCEL);
    }
  }
  // Three lines from the fixture and one from the single accepted case; the four refused ones
  // added nothing.
  EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(PBookViewTest, CancelInTheEntryDialogChangesNothing) {
  PutBook("pbook-three-entries.db");
  Open();
  Press(TCPBookView::IDC_ADD);
  HWND entry = Dialog("TCEditDialog");
  desk.TypeInto(desk.Control(entry, 108), "Carl Diem");
  desk.TypeInto(desk.Control(entry, 106), "4711");
  desk.Press(entry, IDCANCEL);
  EXPECT_EQ(Lines(), kThreeLines);
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookViewTest, EditGivesTheEntryANewRecordAndDeletesTheOld) {
  PutBook("pbook-three-entries.db");
  Open();
  Pick(1);
  Press(TCPBookView::IDC_EDIT);
  HWND entry = Dialog("TCEditDialog");
  ASSERT_NE(entry, 0);
  EXPECT_EQ(telva::TestDesktop::Text(entry), "Edit Phonebook Entry");
  const struct {
    int id;
    const char* text;
  } shown[] = {{108, "Bert Cole"}, {110, "1"}, {109, "212"}, {106, "5550100"}};
  for (const auto& s : shown) EXPECT_EQ(telva::TestDesktop::Text(desk.Control(entry, s.id)), s.text) << s.id;
  // The old number is cleared first, so that the field holds just the digits typed next.
  SetDlgItemText(entry, 106, "");
  desk.TypeInto(desk.Control(entry, 106), "5550199");
  desk.Press(entry, IDOK);
  EXPECT_EQ(Book(), FixtureBytes("pbook-bert-edited.db"));
  EXPECT_EQ(Lines()[1], Line("Bert Cole", "0 001-212-5550199"));
  // Record 2 is not rewritten: the changed entry is appended as record 4 and the old one marked
  // deleted. The name is the same, so the line keeps its place and reads 4 where it read 2.
  EXPECT_EQ(RecordNumbers(), (std::vector<long>{1, 4, 3}));
  EXPECT_EQ(Remembered(), 1);
}

TEST_F(PBookViewTest, DeleteAsksThenMarksTheRecordDeleted) {
  PutBook("pbook-three-entries.db");
  Open();
  Pick(1);
  // The No round comes first and must leave both list and file alone, so that the same entry can
  // then be deleted with Yes.
  desk.AnswerBoxesWith(IDNO);
  Press(TCPBookView::IDC_DELETE);
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
  // Calling back() on an empty vector is undefined, so the test stops here if no box was shown.
  ASSERT_FALSE(desk.Boxes().empty());
  EXPECT_EQ(desk.Boxes().back().text, "Do you really want to delete this ?");
  EXPECT_EQ(desk.Boxes().back().caption, "Delete");
  // The mask 0xF0 keeps the icon bits of the style and drops the button bits below them, so this
  // checks the icon alone.
  EXPECT_EQ(desk.Boxes().back().style & 0xF0, static_cast<UINT>(MB_ICONQUESTION));
  desk.AnswerBoxesWith(IDYES);
  Press(TCPBookView::IDC_DELETE);
  EXPECT_EQ(Lines(), (std::vector<std::string>{kThreeLines[0], kThreeLines[2]}));
  EXPECT_EQ(Book(), FixtureBytes("pbook-second-deleted.db"));
}

TEST_F(PBookViewTest, AfterDeleteTheSelectionStaysOrMovesUp) {
  const struct {
    int lines;
    int picked;
    int remembered;
  } cases[] = {
      {3, 0, 0},   // the next line moves up into its place
      {3, 1, 1},
      {3, 2, 1},   // the last line: the new last one
      {1, 0, -1},  // the only line: none
  };
  for (const auto& c : cases) {
    // Each round writes a fresh file while no window is open, since the round before ended by
    // closing it.
    PutBook(c.lines == 3 ? "pbook-three-entries.db" : "pbook-name-cut-to-29.db");
    Open();
    Pick(c.picked);
    desk.AnswerBoxesWith(IDYES);
    Press(TCPBookView::IDC_DELETE);
    EXPECT_EQ(static_cast<int>(Lines().size()), c.lines - 1);
    EXPECT_EQ(Remembered(), c.remembered) << c.lines << " lines, line " << c.picked;
    // Without this the next Open() would merely activate the old window, with the list and
    // selection of this round.
    Press(IDCANCEL);
    EXPECT_FALSE(View());
  }
  EXPECT_EQ(std::count(kui->log.begin(), kui->log.end(), "view gone"), 4);
}

TEST_F(PBookViewTest, CloseDestroysTheWindowAndTellsTheController) {
  Open();
  Press(IDCANCEL);
  EXPECT_FALSE(View());
  EXPECT_EQ(kui->log, (std::vector<std::string>{"view gone"}));
  EXPECT_EQ(kui->bookWindow, nullptr);
}

TEST_F(PBookViewTest, HelpAsksForItsTopics) {
  Open();
  Press(TCPBookView::IDC_HELP);
  Press(TCPBookView::IDC_ADD);
  desk.Press(Dialog("TCEditDialog"), 998);
  desk.Press(Dialog("TCEditDialog"), IDCANCEL);
  // Edit needs an entry to work on, so the book gets its rows here; the window is closed and
  // opened again to list them.
  PutBook("pbook-three-entries.db");
  Press(IDCANCEL);
  Open();
  Pick(0);
  Press(TCPBookView::IDC_EDIT);
  desk.Press(Dialog("TCEditDialog"), 998);
  desk.Press(Dialog("TCEditDialog"), IDCANCEL);
  std::vector<std::uintptr_t> topics;
  for (const auto& h : desk.HelpRequests()) {
    EXPECT_EQ(h.file, "kyo.hlp");
    topics.push_back(h.data);
  }
  // The topics come in the order of the presses: the window, the Add dialog, the Edit dialog.
  EXPECT_EQ(topics, (std::vector<std::uintptr_t>{5413, 5378, 5397}));
}

}  // namespace

namespace {

// The controller deletes its views at shutdown, also while one of them asks something.
TEST_F(PBookViewTest, TheWindowDeletedWhileItsDialogOrQuestionIsUpEndsTheCommandQuietly) {
  PutBook("pbook-three-entries.db");
  for (int command : {TCPBookView::IDC_ADD, TCPBookView::IDC_EDIT, TCPBookView::IDC_DELETE}) {
    Open();
    Pick(1);
    // With 0 no button is pressed, so the delete command is still waiting for its answer when the
    // window goes.
    desk.AnswerBoxesWith(0);  // the question stays open
    Press(command);
    // Makes sure that something is really open; otherwise the deletion below would not interrupt a
    // command.
    ASSERT_TRUE(command == TCPBookView::IDC_DELETE ? !desk.OpenBoxes().empty() : Dialog("TCEditDialog") != 0);
    // The deletion runs in the controller's own task, while the command's handler is still waiting
    // further down the same call stack. That handler must not touch the window once it resumes.
    InKui([this] {
      delete kui->bookWindow;
      kui->bookWindow = nullptr;
    });
    EXPECT_FALSE(View()) << command;
    EXPECT_FALSE(Dialog("TCEditDialog")) << command;
    EXPECT_TRUE(desk.OpenBoxes().empty()) << command;
    desk.AnswerBoxesWith(telva::TestDesktop::kDefaultButton);
  }
  // No round may change the file, which is also why one PutBook() serves all three.
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

}  // namespace
