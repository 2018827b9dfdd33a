// A number from a call note offered for the phone book: what the add-or-merge dialog offers, what pbook.db holds afterwards, with and without the window open.
#include "viewtest.h"

using namespace pbook_test;

namespace {

using D = TC_ReallyWannaAddToPbDlg;

// The helpers look the dialog up afresh on each call, so they follow it as it opens and closes.
// Once an answer has closed it, Asking() is 0, and Field and Shows have nothing left to read.
class AddToPhoneBookTest : public PBookViewTest {
 protected:
  HWND Asking() { return Dialog("TC_ReallyWannaAddToPbDlg"); }
  std::string Field(int id) { return telva::TestDesktop::Text(desk.Control(Asking(), id)); }
  bool Shows(int id) { return telva::TestDesktop::Shows(desk.Control(Asking(), id)); }
};

// When asks is false, the loop does not read notice, existingName and answer, so such rows fill
// them with 0 and "".
struct OfferCase {
  const char* what;
  TCPhoneNumber offered;
  bool asks;
  int notice;  // the control that shows: D::IDC_NUMBEREXISTS or D::IDC_NAMEEXISTS
  const char* existingName;
  int answer;  // IDOK (Yes) or IDCANCEL (No) when asked
  const char* book;
};

// The question comes only when one half matches. Bert Cole with 1-212-5550100 is already in the
// book with the same name and number, so there is no dialog and the bytes stay the same. Dora
// matches in neither and is stored at once.
TEST_F(AddToPhoneBookTest, WhatTheDialogOffersAndWhatTheBookHoldsAfterwards) {
  const OfferCase cases[] = {
      {"new name and number", Number("Dora Ernst", "49", "30", "123456"), false, 0, "", 0,
       "pbook-three-then-dora.db"},
      {"same name, other number: Yes", Number("Anna Berg", "49", "89", "999000"), true, D::IDC_NAMEEXISTS,
       "Anna Berg", IDOK, "pbook-three-then-anna-work.db"},
      {"same name, other number: No", Number("Anna Berg", "49", "89", "999000"), true, D::IDC_NAMEEXISTS,
       "Anna Berg", IDCANCEL, "pbook-three-entries.db"},
      {"same number, other name: Yes", Number("Empfang", "49", "89", "777123"), true, D::IDC_NUMBEREXISTS,
       "Anna Berg", IDOK, "pbook-three-then-reception.db"},
      {"same number, other name: No", Number("Empfang", "49", "89", "777123"), true, D::IDC_NUMBEREXISTS,
       "Anna Berg", IDCANCEL, "pbook-three-entries.db"},
      {"both present", Number("Bert Cole", "1", "212", "5550100"), false, 0, "", 0, "pbook-three-entries.db"},
  };
  for (bool viewOpen : {false, true}) {
    for (const OfferCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (viewOpen ? ", window open" : ", window closed"));
      // Each case starts from the same three entries again, otherwise the entry stored by an
      // earlier Yes would count as a match for the next case.
      PutBook("pbook-three-entries.db");
      if (viewOpen) Open();
      OfferFromCallNote(c.offered);
      // This must be an ASSERT, as the checks below read controls that exist only while the dialog
      // is up.
      ASSERT_EQ(Asking() != 0, c.asks);
      if (c.asks) {
        EXPECT_EQ(telva::TestDesktop::Text(Asking()), "Pass entry to phonebook?");
        EXPECT_EQ(Field(D::IDC_NEWNAME), c.offered.Name);
        EXPECT_EQ(Field(D::IDC_NEWNUMBER), c.offered.Number);
        EXPECT_EQ(Field(D::IDC_NEWAREA), c.offered.AreaCode);
        EXPECT_EQ(Field(D::IDC_NEWCOUNTRY), c.offered.CountryCode);
        EXPECT_EQ(Field(D::IDC_OLDNAME), c.existingName);
        // A fixed number is enough here because each case that asks collides with Anna Berg. With
        // 999000 offered, for example, the old side still shows 777123.
        EXPECT_EQ(Field(D::IDC_OLDNUMBER), "777123");
        // Both notices are checked each time, so a dialog that shows the two together fails as
        // well.
        EXPECT_EQ(Shows(D::IDC_NUMBEREXISTS), c.notice == D::IDC_NUMBEREXISTS);
        EXPECT_EQ(Shows(D::IDC_NAMEEXISTS), c.notice == D::IDC_NAMEEXISTS);
        EXPECT_EQ(Field(D::IDC_QUESTION), "Do you want to add the new entry to the phonebook ?");
        EXPECT_EQ(Field(IDOK), "&Yes");
        EXPECT_EQ(Field(IDCANCEL), "&No");
        desk.Press(Asking(), c.answer);
        EXPECT_FALSE(Asking());
      }
      EXPECT_EQ(Book(), FixtureBytes(c.book));
      if (viewOpen) {
        // The window follows: a new entry's line is added and selected.
        const bool added = std::string(c.book) != "pbook-three-entries.db";
        EXPECT_EQ(Lines().size(), added ? 4u : 3u);
        if (added) {
          // The list is sorted, so the position of the new line depends on its name. Its record
          // number does not: after records 1 to 3 it is 4.
          EXPECT_EQ(RecordNumbers()[static_cast<std::size_t>(Remembered())], 4);
          EXPECT_EQ(SendMessage(ListWindow(), LB_GETCURSEL, 0, 0), Remembered());
        }
        Press(IDCANCEL);
      }
    }
  }
}

TEST_F(AddToPhoneBookTest, TheDialogsPictureWithTheNameNotice) {
  PutBook("pbook-three-entries.db");
  OfferFromCallNote(Number("Anna Berg", "49", "89", "999000"));
  ASSERT_TRUE(Asking());
  desk.Screenshot(Asking(), "pbook-add-or-merge");
  // Answering No closes the dialog without storing the entry.
  desk.Press(Asking(), IDCANCEL);
}

TEST_F(AddToPhoneBookTest, TheWindowClosedWhileTheDialogIsUpIsNotUsed) {
  PutBook("pbook-three-entries.db");
  Open();
  OfferFromCallNote(Number("Anna Berg", "49", "89", "999000"));
  ASSERT_TRUE(Asking());
  // The phone book is top level and stays usable: the user closes it meanwhile.
  PostMessage(View(), WM_COMMAND, IDCANCEL, 0);
  // PostMessage only queues the command, so the window is still there until the queue has been
  // worked off.
  desk.RunUntilIdle();
  EXPECT_FALSE(View());
  // Yes must still store the entry in the file, though there is no longer a list to add a line to.
  desk.Press(Asking(), IDOK);
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-then-anna-work.db"));
}

TEST_F(AddToPhoneBookTest, InsertWithoutTheDialogAddsTheEntry) {
  PutBook("pbook-three-entries.db");
  InKui([this] {
    TCPhoneNumber existing, dora = Number("Dora Ernst", "49", "30", "123456");
    TC_ReallyWannaAddToPbDlg dialog(kui, &kui->bookDb, nullptr, &existing, &dora, TF_NOMATCH);
    // Success is 1 here, whereas DbInsert of the book answers 0 for it.
    EXPECT_EQ(dialog.InsertIntoDb(), 1);
  });
  EXPECT_EQ(Book(), FixtureBytes("pbook-three-then-dora.db"));
}

}  // namespace
