// The phone-book window's exchanges: the clipboard (also the desktop's), CSV export and import through the file dialogs, dragging a number onto the handset and dropping one onto the window.
#include "viewtest.h"

#include "ui/haulix.h"

using namespace pbook_test;

namespace {

class PBookExchangeTest : public PBookViewTest {
 protected:
  // Whole entries of pbook.db in file order, read while the window has it closed.
  std::vector<std::string> BookEntries() {
    db.DbOpen();
    std::vector<std::string> e = Entries();
    db.DbClose();
    return e;
  }
};

TEST_F(PBookExchangeTest, CopyPutsNameBlankDialStringAndOneLineFeed) {
  PutBook("pbook-three-entries.db");
  Open();
  Pick(1);
  Key('C');
  EXPECT_EQ(telva::TestDesktop::DesktopClipboard(), "Bert Cole 0 001-212-5550100\n");
  // The line stays highlighted, but a second copy needs a new pick: it empties the clipboard.
  EXPECT_EQ(Remembered(), -1);
  EXPECT_EQ(SendMessage(ListWindow(), LB_GETCURSEL, 0, 0), 1);
  Key('C');
  EXPECT_EQ(telva::TestDesktop::DesktopClipboard(), "");
}

TEST_F(PBookExchangeTest, CopyKeepsALongDialStringWhole) {
  // A name of 29 characters and a number of 29 digits in another country.
  const std::string name(29, 'N'), number(29, '7');
  db.DbOpen();
  ASSERT_EQ(db.DbInsert(Number(name.c_str(), "44", "20", number.c_str())), 0);
  db.DbClose();
  Open();
  Pick(0);
  Key('C');
  EXPECT_EQ(telva::TestDesktop::DesktopClipboard(), name + " 0 0044-20-" + number + "\n");
}

TEST_F(PBookExchangeTest, PasteAddsLinesFromAnotherProgramsTextButNotToTheFile) {
  PutBook("pbook-three-entries.db");
  Open();
  // Number, blank, name on each line, as another program of the desktop gives it.
  telva::TestDesktop::SetDesktopClipboard("0711 Stuttgart Mitte\n12345 Otto\n\n");
  Key('V');
  EXPECT_EQ(Lines(), (std::vector<std::string>{kThreeLines[0], kThreeLines[1], Line("Otto", "12345"),
                                               kThreeLines[2], Line("Stuttgart Mitte", "0711")}));
  EXPECT_EQ(RecordNumbers(), (std::vector<long>{1, 2, 0, 3, 0}));
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookExchangeTest, APastedLineIsNotDialledDeletesOnlyItsLineAndEditStoresIt) {
  PutBook("pbook-three-entries.db");
  Open();
  telva::TestDesktop::SetDesktopClipboard("12345 Otto\r\n0711 Zora\r\n");
  Key('V');
  Pick(2);  // Otto
  Press(TCPBookView::IDC_DIAL);
  EXPECT_TRUE(kui->log.empty());
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"This line was pasted and is not in the phone book. Use Edit to add it."}));
  desk.AnswerBoxesWith(IDYES);
  Press(TCPBookView::IDC_DELETE);
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
  Pick(3);  // Zora
  Press(TCPBookView::IDC_EDIT);
  HWND entry = Dialog("TCEditDialog");
  ASSERT_NE(entry, 0);
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(entry, 108)), "Zora");
  EXPECT_EQ(telva::TestDesktop::Text(desk.Control(entry, 106)), "0711");
  desk.Press(entry, IDOK);
  EXPECT_EQ(BookEntries().back(), Whole(Number("Zora", "", "", "0711")));
  EXPECT_EQ(RecordNumbers(), (std::vector<long>{1, 2, 3, 4}));
}

TEST_F(PBookExchangeTest, ExportWritesTheBookAndARoundTripKeepsItByteForByte) {
  PutBook("pbook-three-entries.db");
  Open();
  chooser.answer = SuitePath("book.csv");
  Press(TCPBookView::IDC_EXPORT);
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("book.csv")), FixtureBytes("pbook-three-entries.csv"));
  EXPECT_TRUE(View());
  Press(TCPBookView::IDC_IMPORT);
  EXPECT_TRUE(TakeBoxes().empty());
  // Import closes the window; the book is the same, byte for byte.
  EXPECT_FALSE(View());
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
  EXPECT_EQ(Open() != 0, true);
  EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(PBookExchangeTest, ImportReplacesTheBookWithTheFilesEntries) {
  PutBook("pbook-second-deleted.db");
  telva::TestDesktop::WriteFile(SuitePath("in.csv"), FixtureBytes("pbook-three-entries.csv"));
  Open();
  chooser.answer = SuitePath("in.csv");
  Press(TCPBookView::IDC_IMPORT);
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuitePath("pbook.bak")), FixtureBytes("pbook-second-deleted.db"));
}

TEST_F(PBookExchangeTest, AForeignOrMalformedFileIsRefusedAndTheBookStaysAsItWas) {
  const struct {
    const char* file;
    const char* box;
  } cases[] = {
      {"foreign-comma.csv", "Wrong Format"},       // another program's commas: too few values
      {"foreign-lf.csv", "Wrong Format"},          // lines ended by LF alone
      {"malformed-short-line.csv", "Wrong Format"},  // the second line lacks values
      {"pbook-three-entries.db", "Wrong Format"},  // not text at all
  };
  for (const auto& c : cases) {
    PutBook("pbook-three-entries.db");
    telva::TestDesktop::WriteFile(SuitePath("in.csv"), FixtureBytes(c.file));
    Open();
    chooser.answer = SuitePath("in.csv");
    Press(TCPBookView::IDC_IMPORT);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{c.box})) << c.file;
    EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db")) << c.file;
  }
  // A file that is not there.
  Open();
  chooser.answer = SuitePath("missing.csv");
  Press(TCPBookView::IDC_IMPORT);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"File open error"}));
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookExchangeTest, CancelledFileDialogsChangeNothing) {
  PutBook("pbook-three-entries.db");
  Open();
  chooser.answer.reset();
  Press(TCPBookView::IDC_EXPORT);
  EXPECT_TRUE(View());
  Press(TCPBookView::IDC_IMPORT);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookExchangeTest, AWindowWithoutADatabaseSaysSo) {
  InKui([this] {
    kui->bookWindow = new TCPBookView(kui, nullptr);
    kui->bookWindow->Create();
    kui->bookWindow->Show(SW_SHOW);
  });
  ASSERT_TRUE(View());
  EXPECT_TRUE(Lines().empty());
  for (int id : {TCPBookView::IDC_EXPORT, TCPBookView::IDC_IMPORT}) {
    Press(id);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Database not available"})) << id;
  }
}

// Press on a line of the list, move, release over a window at a client point of it.
void DragLine(telva::TestDesktop& desk, HWND list, int line, HWND over, int x, int y) {
  RECT r;
  SendMessage(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r));
  desk.MouseDown(list, r.left + 20, (r.top + r.bottom) / 2);
  desk.MouseMove(list, r.left + 30, (r.top + r.bottom) / 2);
  desk.MouseMove(over, x, y);
  desk.MouseUp(over, x, y);
}

TEST_F(PBookExchangeTest, ANumberDraggedOntoTheHandsetIsDialled) {
  PutBook("pbook-three-entries.db");
  Open();
  DragLine(desk, ListWindow(), 1, handset, 50, 50);
  // The number picked at the press is dialled, wherever the list's highlight went meanwhile.
  EXPECT_EQ(kui->log, (std::vector<std::string>{"dial Bert Cole|0 001-212-5550100"}));
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookExchangeTest, ANumberReleasedOverThePhoneBookItselfIsNotDropped) {
  PutBook("pbook-three-entries.db");
  Open();
  for (int id : {TCPBookView::IDC_LIST, TCPBookView::IDC_DIAL, TCPBookView::IDC_HELP}) {
    DragLine(desk, ListWindow(), 0, Control(id), 5, 5);
    EXPECT_EQ(Lines(), kThreeLines) << id;
  }
  DragLine(desk, ListWindow(), 0, View(), 2, 2);
  EXPECT_TRUE(kui->log.empty());
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-entries.db"));
}

TEST_F(PBookExchangeTest, ANumberDroppedOntoTheWindowIsAdded) {
  PutBook("pbook-three-entries.db");
  Open();
  TEHaulixMode mode = haulixNothing;
  InKui([&] {
    TCPhoneNumber carl = Number("Carl Diem", "49", "89", "4711");
    HAULIXBEGIN(handset, handset, &carl, 0);
    HAULIXMOVE();
    RECT r;
    GetWindowRect(GetDlgItem(View(), TCPBookView::IDC_LIST), &r);
    POINT at{r.left + 10, r.top + 10};
    ScreenToClient(handset, &at);
    HAULIXEND(at, "HaulixNumberMessage", &mode);
  });
  EXPECT_EQ(mode, haulixCopied);
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-then-carl.db"));
  EXPECT_EQ(Lines()[2], Line("Carl Diem", "0 4711"));
  EXPECT_EQ(Remembered(), 2);
}

}  // namespace
