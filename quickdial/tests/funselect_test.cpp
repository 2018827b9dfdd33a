// The category manager: its list, adding, deleting and renaming categories, opening and closing their panels, damaged files and its picture.
#include "quickdial/tests/zestratest.h"

#include "platform/owl/listbox.h"
#include "platform/user/help.h"
#include "platform/user/user.h"
#include "quickdial/zestra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zestra_test {
namespace {

using telva::TestDesktop;

class FunSelectTest : public ZestraTest {
 protected:
  void SetUp() override {
    ZestraTest::SetUp();
    PutFun("fun-panels.db");
    // The dialog takes its lines from this list and not from fun.db, so the names must match the
    // categories of the fixture. A null panel stands for a closed one.
    kui->panels = {TSZestra{"Familie", nullptr}, TSZestra{"Work", nullptr}};
  }
  // The category dialog, run as the controller runs it; its window.
  HWND OpenManager() {
    // The message is posted, not sent: the dialog is modal, and a sent message would come back
    // only after it had closed. The new dialog is then the one that was not there before.
    std::vector<HWND> before = Dialogs();
    PostMessage(kui->HWindow, TCKuiStandIn::kFunKeys, 0, 0);
    desk.RunUntilIdle();
    std::vector<HWND> after = Dialogs();
    for (HWND h : after)
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    ADD_FAILURE() << "no category dialog";
    return 0;
  }
  // The dialogs open now, by their class.
  static std::vector<HWND> Dialogs() {
    std::vector<HWND> found;
    // The lambda captures nothing, so it can serve as the callback, and the vector travels in the
    // LPARAM. Hidden dialogs are left out, and TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND h, LPARAM l) -> BOOL {
          char cls[64];
          GetClassName(h, cls, sizeof cls);
          if (std::string(cls) == "#32770" && IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }
  HWND ListBox(HWND dialog) { return desk.Control(dialog, 7105); }
  std::vector<std::string> Lines(HWND dialog) {
    std::vector<std::string> lines;
    HWND list = ListBox(dialog);
    int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      // LB_GETSEL answers a negative number on an error, so only a value above 0 earns the star.
      bool selected = ::SendMessage(list, LB_GETSEL, i, 0) > 0;
      lines.push_back(std::string(text) + (selected ? "*" : ""));
    }
    return lines;
  }
  // The answer is negative if no line matches, so tests for a line's presence compare it with 0.
  int LineOf(HWND dialog, const std::string& name) {
    return static_cast<int>(::SendMessage(ListBox(dialog), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(name.c_str())));
  }
  // Toggles a line's selection as Ctrl+click does in an extended-selection list.
  void Toggle(HWND dialog, const std::string& name) {
    // The name must be in the list: with -1 as the line, LB_SETSEL would change the selection of
    // all lines.
    int line = LineOf(dialog, name);
    bool selected = ::SendMessage(ListBox(dialog), LB_GETSEL, line, 0) > 0;
    InKui([&] { ::SendMessage(ListBox(dialog), LB_SETSEL, selected ? FALSE : TRUE, line); });
  }
  // Add, the name typed into the add dialog, and its OK.
  void Add(HWND dialog, const std::string& name) {
    std::vector<HWND> before = Dialogs();
    desk.Press(dialog, 7104);
    // The add dialog is found by comparison with the dialogs open before. ASSERT_NE leaves only
    // this helper when none is found, not the test that called it.
    HWND add = 0;
    for (HWND h : Dialogs())
      if (std::find(before.begin(), before.end(), h) == before.end()) add = h;
    ASSERT_NE(add, HWND(0));
    char caption[64];
    GetWindowText(add, caption, sizeof caption);
    EXPECT_EQ(std::string(caption).rfind("Add Quick Dial Group", 0), 0u);
    desk.TypeInto(desk.Control(add, 7101), name);
    desk.Press(add, IDOK);
    // When the name was refused the dialog is still open, and addDialog lets the test look at it
    // and cancel it; 0 means that it closed.
    addDialog = IsWindow(add) ? add : 0;
  }
  HWND addDialog = 0;
};

TEST_F(FunSelectTest, TheListShowsEveryCategoryWithTheOpenPanelsSelected) {
  OpenPanel("Work");
  HWND dialog = OpenManager();
  char caption[64];
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_EQ(std::string(caption).rfind("Quick Dial Groups", 0), 0u);
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Familie", "Work*"}));
  EXPECT_FALSE(TestDesktop::Shows(desk.Control(dialog, 7103)));
  desk.Press(dialog, IDCANCEL);
  EXPECT_EQ(kui->selectAnswer, IDCANCEL);
  EXPECT_EQ(List(), "Familie,Work*");
}

TEST_F(FunSelectTest, AddingACategoryAndOkWritesItsTwelveGreyRecordsAndOpensItsPanel) {
  HWND dialog = OpenManager();
  Add(dialog, "Friends");
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Familie", "Friends", "Work"}));
  EXPECT_TRUE(FunIs("fun-panels.db"));  // nothing is written before OK
  // The selection is what opens the panel on OK. The twelve records are written for a new line
  // whether it is selected or not.
  Toggle(dialog, "Friends");
  desk.Press(dialog, IDOK);
  EXPECT_EQ(kui->selectAnswer, IDOK);
  EXPECT_TRUE(FunIs("fun-panels-friends-added.db"));
  EXPECT_EQ(List(), "Familie,Friends*,Work");
  TCZestra* panel = Panel("Friends");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(TestDesktop::Shows(panel->HWindow));
  char caption[64];
  GetWindowText(panel->HWindow, caption, sizeof caption);
  EXPECT_STREQ(caption, "Friends");
}

TEST_F(FunSelectTest, AddingAndCancelLeaveFunDbAndTheListAsTheyWere) {
  HWND dialog = OpenManager();
  Add(dialog, "Friends");
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(FunIs("fun-panels.db"));
  EXPECT_EQ(List(), "Familie,Work");
}

TEST_F(FunSelectTest, ANameThatIsAlreadyALineIsRefused) {
  HWND dialog = OpenManager();
  desk.ClearBoxes();
  Add(dialog, "Work");
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"ERROR: This category still exists"}));
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Familie", "Work"}));
  // Categories compare exactly: another letter case is another category.
  Add(dialog, "work");
  EXPECT_EQ(Lines(dialog).size(), 3u);
  desk.Press(dialog, IDCANCEL);
}

TEST_F(FunSelectTest, TheAddDialogRefusesEmptyAndBlankNamesWithABeep) {
  HWND dialog = OpenManager();
  for (const char* name : {"", "   "}) {
    SCOPED_TRACE(std::string("'") + name + "'");
    int beeps = desk.Beeps();
    Add(dialog, name);
    EXPECT_EQ(desk.Beeps(), beeps + 1);
    ASSERT_NE(addDialog, HWND(0));  // still open
    // The dialog has to go before the next round, because Add recognises its own dialog by its not
    // having been open before.
    desk.Press(addDialog, IDCANCEL);
  }
  EXPECT_EQ(Lines(dialog).size(), 2u);
  desk.Press(dialog, IDCANCEL);
}

TEST_F(FunSelectTest, TheAddDialogTakesLettersDigitsAndBlanksUpToThirtyCharacters) {
  HWND dialog = OpenManager();
  // Characters that are not allowed are dropped and the rest of the name is taken, so Team-2!
  // becomes Team2. The name of 35 letters below loses its last five.
  Add(dialog, "Team-2!");
  EXPECT_GE(LineOf(dialog, "Team2"), 0);
  Add(dialog, std::string(35, 'A'));
  EXPECT_GE(LineOf(dialog, std::string(30, 'A')), 0);
  desk.Press(dialog, IDCANCEL);
}

TEST_F(FunSelectTest, DeselectingAnOpenPanelAndOkClosesItAndKeepsTheCategory) {
  HWND work = OpenPanel("Work");
  HWND dialog = OpenManager();
  // Work came up selected because its panel is open, so this Toggle takes the selection away.
  Toggle(dialog, "Work");
  desk.Press(dialog, IDOK);
  EXPECT_FALSE(IsWindow(work));
  EXPECT_EQ(kui->panelsGone, 1);
  EXPECT_EQ(List(), "Familie,Work");
  EXPECT_TRUE(FunIs("fun-panels.db"));
}

TEST_F(FunSelectTest, ASelectedOpenPanelStaysTheSamePanel) {
  HWND work = OpenPanel("Work");
  TCZestra* before = Panel("Work");
  HWND dialog = OpenManager();
  desk.Press(dialog, IDOK);
  // Window and object are both compared, because OK must leave the panel alone and not close it
  // and open another for the same category.
  EXPECT_TRUE(IsWindow(work));
  EXPECT_EQ(Panel("Work"), before);
  EXPECT_EQ(List(), "Familie,Work*");
}

TEST_F(FunSelectTest, DeletingCategoriesRemovesTheirRecordsClosesTheirPanelsAndCompactsFunDb) {
  HWND work = OpenPanel("Work");
  HWND dialog = OpenManager();
  desk.ClearBoxes();
  // No Toggle is needed: the line of an open panel is already selected, so Delete applies to Work.
  desk.Press(dialog, 7106);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"QUESTION: Do you really want to delete the selected entries?"}));
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Familie"}));
  EXPECT_FALSE(IsWindow(work));
  EXPECT_TRUE(FunIs("fun-panels-work-deleted.db"));
  // Final even when the dialog is cancelled; the list keeps the name until the next OK.
  desk.Press(dialog, IDCANCEL);
  EXPECT_TRUE(FunIs("fun-panels-work-deleted.db"));
  EXPECT_EQ(List(), "Familie,Work");
}

TEST_F(FunSelectTest, DeletingTwoCategoriesEmptiesTheFile) {
  OpenPanel("Familie");
  OpenPanel("Work");
  HWND dialog = OpenManager();
  // Both panels are open and so both lines are selected; one press deletes both categories, and
  // the compacted file equals an empty one.
  desk.Press(dialog, 7106);
  EXPECT_TRUE(Lines(dialog).empty());
  desk.Press(dialog, IDOK);
  EXPECT_TRUE(FunIs("fun-empty.db"));
  EXPECT_EQ(List(), "");
}

TEST_F(FunSelectTest, DeleteAnsweredNoOrWithoutSelectionDeletesNothing) {
  OpenPanel("Work");
  HWND dialog = OpenManager();
  // The first press has a selection and is answered No. The second has no selection and must not
  // even ask, so no box may appear. The default answer is restored in between, so that a No cannot
  // be what keeps the records the second time.
  desk.AnswerBoxesWith(IDNO);
  desk.Press(dialog, 7106);
  desk.AnswerBoxesWith(TestDesktop::kDefaultButton);
  Toggle(dialog, "Work");
  desk.ClearBoxes();
  desk.Press(dialog, 7106);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Familie", "Work"}));
  EXPECT_TRUE(FunIs("fun-panels.db"));
  desk.Press(dialog, IDCANCEL);
}

TEST_F(FunSelectTest, ARenamedPanelKeepsItsPlaceInTheList) {
  HWND familie = OpenPanel("Familie");
  // The numbers 7103 and 7101 are controls of the panel here, not those of the category dialogs,
  // which use the same numbers.
  desk.Press(familie, 7103);
  InKui([&] { SetDlgItemText(familie, 7101, "Aunts"); });
  desk.Press(familie, IDOK);
  EXPECT_EQ(List(), "Aunts*,Work");
  HWND dialog = OpenManager();
  // The rename reached the controller's list as well, so the dialog shows the new name, selected
  // because the panel is still open. OK then keeps that same window.
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Aunts*", "Work"}));
  desk.Press(dialog, IDOK);
  EXPECT_EQ(List(), "Aunts*,Work");
  EXPECT_TRUE(IsWindow(familie));
}

TEST_F(FunSelectTest, HelpOpensTheCategoryContext) {
  HWND dialog = OpenManager();
  desk.Press(dialog, 7115);
  ASSERT_EQ(desk.HelpRequests().size(), 1u);
  EXPECT_EQ(desk.HelpRequests()[0].data, 5428u);
  desk.Press(dialog, IDCANCEL);
}

TEST_F(FunSelectTest, AFileThatIsNoQuickDialFileIsAnErrorOnOkAndStaysAsItIs) {
  PutFun("fun-other-record-length.db");
  // The dialog opens and takes a new line even over a foreign file; the error comes only with OK.
  // The dialog then closes but answers IDCANCEL, and Friends does not enter the controller's list.
  HWND dialog = OpenManager();
  Add(dialog, "Friends");
  Toggle(dialog, "Friends");
  desk.ClearBoxes();
  desk.Press(dialog, IDOK);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"ERROR: The quick-dial file fun.db cannot be opened or is not a "
                                                   "quick-dial file. It is left as it is."}));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(kui->selectAnswer, IDCANCEL);
  EXPECT_EQ(List(), "Familie,Work");
  EXPECT_TRUE(FunIs("fun-other-record-length.db"));
}

TEST_F(FunSelectTest, ADamagedFileLosesNothingToDelete) {
  PutFun("fun-row-out-of-place.db");
  HWND dialog = OpenManager();
  Toggle(dialog, "Familie");
  desk.ClearBoxes();
  desk.Press(dialog, 7106);
  std::vector<std::string> boxes = TakeBoxes();
  // The question comes first and the error after it, so the error is boxes[1]. The line may leave
  // the list only when its records are gone, so Familie stays.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind("ERROR: The quick-dial file fun.db is damaged.", 0), 0u);
  EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Familie*", "Work"}));
  // Familie is still selected after the failed Delete, so OK opens its panel. No line is new, so
  // there is nothing to write.
  desk.Press(dialog, IDOK);
  EXPECT_TRUE(FunIs("fun-row-out-of-place.db"));
  EXPECT_EQ(List(), "Familie*,Work");  // its panel opens, read only
}

TEST_F(FunSelectTest, PictureOfTheCategoryManager) {
  OpenPanel("Work");
  HWND dialog = OpenManager();
  Add(dialog, "Friends");
  // This checks only that a picture was made, not what it shows.
  EXPECT_FALSE(desk.Screenshot(dialog, "quickdial-categories").empty());
  desk.Press(dialog, IDCANCEL);
}

}  // namespace
}  // namespace zestra_test
