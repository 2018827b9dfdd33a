// The quick-dial panel: its buttons from fun.db, dialling, edit mode and saving, renames, drags of buttons and numbers, damaged files, the desktop record and its pictures.
#include "quickdial/tests/zestratest.h"

#include "numbers/phonenumber.h"
#include "platform/kernel/profile.h"
#include "platform/owl/objstrm.h"
#include "platform/user/help.h"
#include "platform/user/user.h"
#include "quickdial/zestra.h"
#include "ui/haulix.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zestra_test {
namespace {

using telva::TestDesktop;
namespace key = telva::key;

class PanelTest : public ZestraTest {
 protected:
  HWND OpenFamilie() {
    PutFun("fun-panels.db");
    HWND panel = OpenPanel("Familie");
    EXPECT_NE(panel, HWND(0));
    return panel;
  }
  std::vector<std::string> Texts(HWND panel) {
    std::vector<std::string> texts;
    // The texts come back in button order, so element 0 belongs to button 1. The count is fixed at
    // twelve, and an empty button gives an empty string rather than being left out.
    for (int n = 1; n <= 12; ++n) texts.push_back(TestDesktop::Text(Button(panel, n)));
    return texts;
  }
  int ClientWidth(HWND panel) {
    RECT r;
    GetClientRect(panel, &r);
    return r.right - r.left;
  }
  void SetText(HWND panel, int id, const std::string& text) {
    // SetDlgItemText replaces the whole text without any key input, so whatever the edit control
    // refuses from the keyboard can still be put in.
    InKui([&] { SetDlgItemText(panel, id, text.c_str()); });
  }
  // The source panel at the desktop's top left, the target right of and below it.
  void PlaceApart(HWND source, HWND target) {
    // Both calls keep the panels' size and stacking order. The panels must not overlap, because a
    // drop is aimed at a point on the screen and a panel lying over the target button would be hit
    // instead.
    InKui([&] {
      SetWindowPos(source, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      SetWindowPos(target, 0, 560, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    });
  }
  // A press on button `from`, moved and released over the middle of button `to` (of any panel).
  void DragButton(HWND from, HWND to, bool ctrl = false) {
    RECT a, b;
    GetWindowRect(from, &a);
    GetWindowRect(to, &b);
    // The mouse calls take points relative to the source button, so the target's middle is
    // converted by subtracting the source's corner. The result may be negative or far outside the
    // source: from a button at left 300 to one whose middle is at 100, x is -200.
    const int x = (b.left + b.right) / 2 - a.left;
    const int y = (b.top + b.bottom) / 2 - a.top;
    desk.MouseDown(from, 10, 8);
    // A short first move of 4 by 2 pixels comes before the jump to the target, so the drag begins
    // on the source button itself.
    desk.MouseMove(from, 14, 10);
    // Ctrl goes down after the drag has begun and comes up after the release, so it is held at the
    // moment of the drop, which decides between move and copy.
    if (ctrl) desk.KeyDown(from, key::Control);
    desk.MouseMove(from, x, y);
    desk.MouseUp(from, x, y);
    if (ctrl) desk.KeyUp(from, key::Control);
  }
  // A number dragged from another view and dropped on the middle of the panel's button n.
  TEHaulixMode DropNumber(HWND panel, int n, const TCPhoneNumber& number, int moveAllowed) {
    // Starts as haulixNothing, so a drop that no window takes is reported as such and not as a
    // random value.
    TEHaulixMode mode = haulixNothing;
    HWND button = Button(panel, n);
    InKui([&] {
      RECT r;
      GetWindowRect(button, &r);
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      // The drop point is worked out on the screen but handed over relative to the controller's
      // window, which acts as the source of the drag.
      ScreenToClient(kui->HWindow, &p);
      HAULIXBEGIN(0, kui->HWindow, &number, moveAllowed);
      HAULIXMOVE();
      HAULIXEND(p, "HaulixNumberMessage", &mode);
    });
    return mode;
  }
};

TEST_F(PanelTest, APanelShowsItsCategorysButtonsInRunMode) {
  HWND panel = OpenFamilie();
  char caption[64];
  GetWindowText(panel, caption, sizeof caption);
  EXPECT_STREQ(caption, "Familie");
  EXPECT_EQ(Texts(panel), (std::vector<std::string>{"Mama", "Papa", "Oma", "", "", "", "", "", "", "", "", ""}));
  TCZestra* z = Panel("Familie");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->EditMode(), 0);
  EXPECT_EQ(z->StoredButton(0).Color(), 0x0000FF00u);
  // Stored colours have blue in the high byte and red in the low one, while screen pixels are the
  // other way round. 0x00FF0000 is therefore blue and appears as pixel 0x0000FF for button 3;
  // green, on button 1, reads the same both ways.
  EXPECT_EQ(z->StoredButton(2).Color(), 0x00FF0000u);
  EXPECT_EQ(z->StoredButton(5).Color(), 0xC0C0C0u);
  // The faces show the colours (the screen's pixels are 0xRRGGBB).
  EXPECT_EQ(desk.PixelAt(Button(panel, 1), 6, 6), 0x00FF00u);
  EXPECT_EQ(desk.PixelAt(Button(panel, 3), 6, 6), 0x0000FFu);
  EXPECT_EQ(desk.PixelAt(Button(panel, 6), 6, 6), 0xC0C0C0u);
  // Run mode is the layout cut at the divider: the edit pane lies outside.
  RECT divider, edit;
  GetWindowRect(desk.Control(panel, 7102), &divider);
  GetWindowRect(desk.Control(panel, 7113), &edit);
  POINT origin{0, 0};
  ClientToScreen(panel, &origin);
  // The divider's left edge is a screen coordinate, so the client origin is subtracted first. The
  // client area ends 2 pixels before the divider.
  EXPECT_EQ(ClientWidth(panel), divider.left - origin.x - 2);
  EXPECT_GT(edit.left - origin.x, ClientWidth(panel));
  EXPECT_TRUE(TestDesktop::LooksEnabled(desk.Control(panel, 7103)));
  EXPECT_FALSE(IsWindowEnabled(desk.Control(panel, IDOK)));
  EXPECT_TRUE(FunIs("fun-panels.db"));  // reading writes nothing
  EXPECT_TRUE(TakeBoxes().empty());
}

// A duplicate record is neither reported nor repaired on opening: the later one stays hidden, no
// box appears and the file keeps its bytes.
TEST_F(PanelTest, AButtonNumberHeldTwiceShowsItsFirstRecord) {
  PutFun("fun-button-twice.db");
  HWND panel = OpenPanel("Familie");
  ASSERT_NE(panel, HWND(0));
  EXPECT_EQ(Texts(panel), (std::vector<std::string>{"Mama", "Papa", "", "", "", "", "", "", "", "", "", ""}));
  EXPECT_TRUE(FunIs("fun-button-twice.db"));
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PanelTest, ACategoryThatFillsItsFieldShowsItsButtons) {
  PutFun("fun-category-fills-its-field.db");
  // Thirty characters is the longest category used here, and it has to be found by its full
  // length, with no character lost in the comparison.
  HWND panel = OpenPanel(std::string(30, 'L'));
  ASSERT_NE(panel, HWND(0));
  EXPECT_EQ(Texts(panel)[0], "Long");
  EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(PanelTest, AClickInRunModeDialsTheButtonsNumberThroughTheController) {
  HWND panel = OpenFamilie();
  desk.Press(Button(panel, 1));
  desk.Press(Button(panel, 3));
  EXPECT_EQ(kui->dialled, (std::vector<std::string>{"Mama|49-89-111222|0", "Oma|43-1-9876|0"}));
  EXPECT_EQ(Panel("Familie")->EditMode(), 0);
}

TEST_F(PanelTest, AnInternalCallButtonDialsWithItsFlag) {
  PutFun("fun-panels.db");
  HWND panel = OpenPanel("Work");
  desk.Press(Button(panel, 1));
  // The trailing 1 is the internal flag, and the number is the bare extension 12 without country
  // or area code.
  EXPECT_EQ(kui->dialled, (std::vector<std::string>{"Empfang|12|1"}));
}

TEST_F(PanelTest, AClickOnAButtonWithoutANumberEntersEditModeWithTheHomeCodes) {
  HWND panel = OpenFamilie();
  const int runWidth = ClientWidth(panel);
  desk.Press(Button(panel, 5));
  TCZestra* z = Panel("Familie");
  EXPECT_TRUE(kui->dialled.empty());
  EXPECT_EQ(z->EditMode(), 1);
  // Button 5 on the screen is index 4 here.
  EXPECT_EQ(z->CurrentButton(), 4);
  EXPECT_GT(ClientWidth(panel), runWidth);
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7101)), "Familie");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7112)), "49");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7111)), "89");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7113)), "");
  EXPECT_FALSE(IsWindowEnabled(desk.Control(panel, 7103)));
  EXPECT_TRUE(TestDesktop::LooksEnabled(desk.Control(panel, IDOK)));
  EXPECT_EQ(GetFocus(), desk.Control(panel, 7113));
  EXPECT_TRUE(FunIs("fun-panels.db"));
}

TEST_F(PanelTest, EditModeAndOkWriteTheButtonsToFunDb) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 4));
  desk.TypeInto(desk.Control(panel, 7113), "Tante");
  EXPECT_EQ(TestDesktop::Text(Button(panel, 4)), "Tante");  // the button follows the name as it is typed
  desk.TypeInto(desk.Control(panel, 7110), "555 12");
  // This switches the internal flag on, which shows as the final 1 in the dial noted at the end of
  // the test.
  desk.Press(panel, 7109);
  // The answer has to be laid ready before the press on 7107, since that press opens the colour
  // dialog. 0x0000FFFF is full red and full green, hence the yellow pixel 0xFFFF00 further down.
  desk.AnswerColorDialogs(0x0000FFFF);
  desk.Press(panel, 7107);
  EXPECT_EQ(desk.ColorDialogs(), 1);
  desk.Press(panel, IDOK);
  TCZestra* z = Panel("Familie");
  EXPECT_EQ(z->EditMode(), 0);
  EXPECT_TRUE(FunIs("fun-panels-familie-edited.db"));
  EXPECT_EQ(TestDesktop::Text(Button(panel, 4)), "Tante");
  EXPECT_EQ(z->StoredButton(3).Color(), 0x0000FFFFu);
  EXPECT_EQ(desk.PixelAt(Button(panel, 4), 6, 6), 0xFFFF00u);  // yellow
  desk.Press(Button(panel, 4));
  // The number is dialled with the proposed home codes in front, and the space typed inside it is
  // kept.
  EXPECT_EQ(kui->dialled, (std::vector<std::string>{"Tante|49-89-555 12|1"}));
}

TEST_F(PanelTest, CancelLeavesEditModeWithoutWriting) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 1));
  desk.TypeInto(desk.Control(panel, 7113), "X");
  // Typed text is added to the name already in the field, so Mama becomes MamaX. The button face
  // shows it at once although nothing is stored yet, which is why Cancel has to bring the old face
  // back.
  EXPECT_EQ(TestDesktop::Text(Button(panel, 1)), "MamaX");
  desk.Press(panel, IDCANCEL);
  EXPECT_EQ(Panel("Familie")->EditMode(), 0);
  EXPECT_EQ(TestDesktop::Text(Button(panel, 1)), "Mama");
  EXPECT_TRUE(FunIs("fun-panels.db"));
  EXPECT_TRUE(IsWindow(panel));
}

TEST_F(PanelTest, DeleteEntryEmptiesTheButtonBeingEdited) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 2));
  desk.Press(panel, 7116);
  TCZestra* z = Panel("Familie");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7113)), "");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7110)), "");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7112)), "49");
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7111)), "89");
  EXPECT_EQ(z->EditButton(1).AsString(TCFunRow::kText), "");
  // Deleting does not leave the codes blank: they return to the home codes, and the colour returns
  // to the grey 0xC0C0C0, so the button looks like one that was not yet filled. EditButton reads
  // the panel's working copy, which OK carries over to the stored buttons.
  EXPECT_EQ(z->EditButton(1).AsString(TCFunRow::kAreaCode), "89");
  EXPECT_EQ(z->EditButton(1).Color(), 0xC0C0C0u);
  EXPECT_EQ(TestDesktop::Text(Button(panel, 2)), "");
}

TEST_F(PanelTest, AButtonWithANumberButNoVisibleNameIsRefusedOnOk) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 4));
  // Three blanks count as no name. The refusal leaves the panel in edit mode, so the input can be
  // corrected, and the file is not touched.
  desk.TypeInto(desk.Control(panel, 7113), "   ");
  desk.TypeInto(desk.Control(panel, 7110), "123");
  desk.Press(panel, IDOK);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Attention!: Button Number 4 has no visible Name!"}));
  EXPECT_EQ(Panel("Familie")->EditMode(), 1);
  EXPECT_TRUE(FunIs("fun-panels.db"));
}

TEST_F(PanelTest, CharactersOutsideTheCodeSetsAreRefusedOnOk) {
  struct Case {
    int edit;
    const char* text;
  };
  // One bad character for each field: a letter in the country code, a semicolon in the area code
  // and an E in the number. OK has to check the fields itself, because text can get in without
  // passing the typing filter.
  for (const Case& c : {Case{7112, "49x"}, Case{7111, "8;9"}, Case{7110, "12E"}}) {
    SCOPED_TRACE(c.text);
    HWND panel = OpenFamilie();
    desk.Press(panel, 7103);
    desk.Press(Button(panel, 1));
    SetText(panel, c.edit, c.text);  // typed, the filter would refuse them
    desk.ClearBoxes();
    desk.Press(panel, IDOK);
    // Caption and text are the English halves of the strings 11702 and 11701, which the test
    // program declares as a resource of its own.
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Telvarion - Invalid characters: Invalid characters found in input."}));
    EXPECT_EQ(Panel("Familie")->EditMode(), 1);
    EXPECT_TRUE(FunIs("fun-panels.db"));
    // The panel must go before the next round, because OpenPanel puts the new panel into the same
    // list entry and would overwrite the pointer to this one.
    InKui([&] { DestroyWindow(panel); });
  }
}

TEST_F(PanelTest, TheFlashCodeGoesIntoTheNumberAndIsSaved) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 6));
  desk.TypeInto(desk.Control(panel, 7113), "Chef");
  desk.Press(panel, 7703);
  desk.Type(desk.Control(panel, 7110), "22");
  // The flash button puts the two characters \F into the number field, and the digits typed next
  // land behind them.
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7110)), "\\F22");
  desk.Press(panel, IDOK);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Panel("Familie")->EditMode(), 0);
  TCFunRow row;
  // The record is read back from the file through the controller's database, so the check does not
  // rest on the panel's own copy. Here the button is given by its file number, 6, not by an index.
  InKui([&] {
    kui->funDb.Open("", "fun.db");
    kui->funDb.Get("Familie", 6, row);
    kui->funDb.Close();
  });
  EXPECT_EQ(row.AsString(TCFunRow::kNumber), "\\F22");
  EXPECT_EQ(row.AsString(TCFunRow::kText), "Chef");
}

TEST_F(PanelTest, WithFlashOffInTheHardwareIniTheFlashButtonIsHidden) {
  // The setting is written before the panel is opened, so the panel finds it when it sets up its
  // controls. Button 7107 serves as a check that the rest of the edit pane is still shown.
  WritePrivateProfileString("USES", "Flash", "0", "Fantel.Ini");
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  EXPECT_FALSE(TestDesktop::Shows(desk.Control(panel, 7703)));
  EXPECT_TRUE(TestDesktop::Shows(desk.Control(panel, 7107)));
}

TEST_F(PanelTest, ARenameTellsTheControllerAndRenamesEveryRecord) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  SetText(panel, 7101, "Family");
  desk.Press(panel, IDOK);
  // The controller is told of the rename with both names and changes its list entry. That is why
  // List() and Panel() find the open panel under Family afterwards.
  EXPECT_EQ(kui->renames, (std::vector<std::string>{"Familie>Family"}));
  EXPECT_EQ(List(), "Family*");
  EXPECT_TRUE(FunIs("fun-panels-familie-renamed.db"));
  char caption[64];
  GetWindowText(panel, caption, sizeof caption);
  EXPECT_STREQ(caption, "Family");
  EXPECT_EQ(Panel("Family")->Category(), "Family");
}

TEST_F(PanelTest, ARenameOntoAnExistingCategoryKeepsTheOldName) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  SetText(panel, 7101, "Work");
  desk.Press(panel, IDOK);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"ERROR: This category still exists"}));
  EXPECT_TRUE(kui->renames.empty());
  // Only the rename is refused. The buttons are still saved under the old name, so the file is
  // compared with the saved fixture and not with the one put in at the start.
  EXPECT_TRUE(FunIs("fun-panels-familie-saved.db"));
  EXPECT_EQ(Panel("Familie")->Category(), "Familie");
}

TEST_F(PanelTest, AThirtyCharacterCategoryIsSavedWithoutARename) {
  const std::string name(30, 'K');
  PutFun("fun-panels.db");
  InKui([&] {
    kui->funDb.Open("", "fun.db");
    // All twelve records are written, so OK has no missing ones to add and the file can keep its
    // size.
    for (int b = 1; b <= 12; ++b) kui->funDb.Set(TCFunRow(name, b, "", "", "", "", 0, 0xC0C0C0, LOGFONT{}));
    kui->funDb.Close();
  });
  const std::string before = Fun();
  HWND panel = OpenPanel(name);
  desk.Press(panel, 7103);
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7101)), name);
  desk.Press(panel, IDOK);
  EXPECT_TRUE(kui->renames.empty());
  EXPECT_TRUE(TakeBoxes().empty());
  // Rows have a fixed length of 219 bytes. If the full-length name were not recognised as its own
  // category, rows added for it would make the file longer by at least that much.
  EXPECT_EQ(Fun().size(), before.size());
}

TEST_F(PanelTest, ACategoryWithMissingRecordsIsCompletedUnderItsOwnButtonNumbers) {
  PutFun("fun-two-panels.db");
  HWND panel = OpenPanel("Work");
  // Index 5 must stand for button 6 even when the file has no record for it. Otherwise the records
  // added on OK would be written under the wrong button numbers.
  EXPECT_EQ(Panel("Work")->StoredButton(5).Button(), 6);
  desk.Press(panel, 7103);
  desk.Press(panel, IDOK);
  EXPECT_TRUE(FunIs("fun-two-panels-work-completed.db"));
}

TEST_F(PanelTest, MovingAButtonInRunModeWritesBothButtons) {
  HWND panel = OpenFamilie();
  // The source is emptied and the target filled, and both end up in the file without an OK. The
  // press and release of a drag must not count as a click, so no number is dialled.
  DragButton(Button(panel, 3), Button(panel, 7));
  EXPECT_TRUE(FunIs("fun-panels-moved-3-to-7.db"));
  EXPECT_EQ(TestDesktop::Text(Button(panel, 3)), "");
  EXPECT_EQ(TestDesktop::Text(Button(panel, 7)), "Oma");
  EXPECT_TRUE(kui->dialled.empty());
}

TEST_F(PanelTest, WithCtrlTheButtonIsCopied) {
  HWND panel = OpenFamilie();
  DragButton(Button(panel, 3), Button(panel, 7), true);
  EXPECT_TRUE(FunIs("fun-panels-copied-3-to-7.db"));
  EXPECT_EQ(TestDesktop::Text(Button(panel, 3)), "Oma");
  EXPECT_EQ(TestDesktop::Text(Button(panel, 7)), "Oma");
}

TEST_F(PanelTest, ReleasingADraggedButtonOverItselfChangesNothing) {
  HWND panel = OpenFamilie();
  // The pointer leaves the press point and is released on the same button, so the drag has the
  // same source and target. A move that wrote the target and then cleared the source would lose
  // Oma here.
  DragButton(Button(panel, 3), Button(panel, 3));
  EXPECT_TRUE(FunIs("fun-panels.db"));
  EXPECT_EQ(TestDesktop::Text(Button(panel, 3)), "Oma");
}

TEST_F(PanelTest, AButtonMovesFromOnePanelToAnother) {
  HWND familie = OpenFamilie();
  HWND work = OpenPanel("Work");
  PlaceApart(work, familie);
  DragButton(Button(work, 1), Button(familie, 5));
  // Each panel shows one category, so this move changes a record in both categories of the same
  // file.
  EXPECT_TRUE(FunIs("fun-panels-work-1-onto-familie-5.db"));
  EXPECT_EQ(TestDesktop::Text(Button(familie, 5)), "Empfang");
  EXPECT_EQ(TestDesktop::Text(Button(work, 1)), "");
}

TEST_F(PanelTest, AButtonMovedOntoAPanelInEditModeSurvivesItsCancel) {
  HWND familie = OpenFamilie();
  HWND work = OpenPanel("Work");
  PlaceApart(work, familie);
  desk.Press(familie, 7103);
  DragButton(Button(work, 1), Button(familie, 5));
  EXPECT_EQ(TestDesktop::Text(desk.Control(familie, 7113)), "Empfang");
  EXPECT_EQ(Panel("Familie")->CurrentButton(), 4);
  desk.Press(familie, IDCANCEL);
  // A drop from another panel is saved at once, even while the target is being edited, because the
  // source has already given its button up. If it were part of the edits, Cancel would lose the
  // button for good. The file is therefore the same as after the move in run mode.
  EXPECT_TRUE(FunIs("fun-panels-work-1-onto-familie-5.db"));
  EXPECT_EQ(TestDesktop::Text(Button(familie, 5)), "Empfang");
}

TEST_F(PanelTest, ANumberDroppedInEditModeFillsTheButtonBeingEdited) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 8));
  TCPhoneNumber number("49", "40", "123456", 1, 0);
  number.Name = "Anna";
  // The source does not allow a move, so the panel answers that it copied the number.
  EXPECT_EQ(DropNumber(panel, 8, number, 0), haulixCopied);
  TCZestra* z = Panel("Familie");
  // The working copy takes over the name, area code and internal flag along with the number, while
  // the file stays as it was until OK.
  EXPECT_EQ(z->EditButton(7).AsString(TCFunRow::kText), "Anna");
  EXPECT_EQ(z->EditButton(7).AsString(TCFunRow::kAreaCode), "40");
  EXPECT_EQ(z->EditButton(7).Internal(), 1);
  EXPECT_EQ(TestDesktop::Text(desk.Control(panel, 7110)), "123456");
  EXPECT_EQ(TestDesktop::Text(Button(panel, 8)), "Anna");
  EXPECT_TRUE(FunIs("fun-panels.db"));  // saved with OK, as every edit
  desk.Press(panel, IDOK);
  EXPECT_EQ(z->StoredButton(7).AsString(TCFunRow::kNumber), "123456");
}

TEST_F(PanelTest, ADroppedNameLongerThanTheButtonTextIsCutAtACharacterBoundary) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 8));
  TCPhoneNumber number("49", "40", "123456", 0, 0);
  // The name is 31 bytes long. A cut after byte 29 would leave half of the two-byte letter, so
  // that letter is dropped whole and 28 bytes remain. The b is a separate literal because it is a
  // hex digit and would otherwise be read as part of the escape before it.
  number.Name = std::string(28, 'a') + "\xC3\xBC" + "b";  // 28 letters, a two-byte letter, one more
  EXPECT_EQ(DropNumber(panel, 8, number, 0), haulixCopied);
  EXPECT_EQ(Panel("Familie")->EditButton(7).AsString(TCFunRow::kText), std::string(28, 'a'));
}

TEST_F(PanelTest, ANumberDroppedInRunModeIsNotTaken) {
  HWND panel = OpenFamilie();
  TCPhoneNumber number("49", "40", "123456", 0, 0);
  EXPECT_EQ(DropNumber(panel, 8, number, 1), haulixNothing);  // a moving source keeps it
  EXPECT_EQ(TestDesktop::Text(Button(panel, 8)), "");
  EXPECT_TRUE(FunIs("fun-panels.db"));
}

TEST_F(PanelTest, HelpOpensTheQuickDialContext) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  desk.Press(panel, 7115);
  ASSERT_EQ(desk.HelpRequests().size(), 1u);
  EXPECT_EQ(desk.HelpRequests()[0].file, "kyo.hlp");
  EXPECT_EQ(desk.HelpRequests()[0].data, 5426u);
}

TEST_F(PanelTest, TheSystemMenusCloseClosesThePanelAndTheControllerHearsIt) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  // The message is posted, so it arrives through the task's message loop like a real close; InKui
  // waits until the desktop is idle before the checks go on.
  InKui([&] { PostMessage(panel, WM_CLOSE, 0, 0); });
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_EQ(kui->panelsGone, 1);
  // The category stays in the list without the star: only its panel is gone. The edits in progress
  // are dropped without being saved.
  EXPECT_EQ(List(), "Familie");
  EXPECT_TRUE(FunIs("fun-panels.db"));
}

TEST_F(PanelTest, TheDesktopRecordRestoresEditMode) {
  HWND panel = OpenFamilie();
  desk.Press(panel, 7103);
  std::ostringstream saved;
  InKui([&] {
    opstream os(saved);
    Panel("Familie")->SaveParams(os);
  });
  // The first panel has to be gone before the second opens, so that the edit mode seen at the end
  // can only come from the saved record. The panel is looked up again by name, since its object is
  // deleted with the window.
  InKui([&] { DestroyWindow(panel); });
  HWND again = OpenPanel("Familie");
  int restored = -1;
  InKui([&] {
    std::istringstream in(saved.str());
    ipstream is(in);
    restored = Panel("Familie")->RestoreParams(is);
  });
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(Panel("Familie")->EditMode(), 1);
  EXPECT_TRUE(IsWindowEnabled(desk.Control(again, IDOK)));
}

// --- fun.db that cannot be used ------------------------------------------------------------

TEST_F(PanelTest, AFileThatIsNoQuickDialFileIsShownAsAnErrorAndLeftAsItIs) {
  for (const char* fixture : {"fun-other-record-length.db", "fun-short-header.db"}) {
    SCOPED_TRACE(fixture);
    PutFun(fixture);
    // Both rounds share one controller, so its count of closed panels is set back before each.
    kui->panelsGone = 0;
    HWND panel = OpenPanel("Familie");
    EXPECT_FALSE(IsWindow(panel));  // closed again
    EXPECT_EQ(kui->panelsGone, 1);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"ERROR: The quick-dial file fun.db cannot be opened or is not a "
                                                     "quick-dial file. It is left as it is."}));
    EXPECT_TRUE(FunIs(fixture));
  }
}

TEST_F(PanelTest, ADamagedFileIsShownReadOnlyAndNeverWritten) {
  PutFun("fun-row-out-of-place.db");
  HWND panel = OpenPanel("Familie");
  ASSERT_TRUE(IsWindow(panel));
  const std::string damaged =
      "ERROR: The quick-dial file fun.db is damaged. The buttons can be used, but no change is saved; the file is "
      "left as it is.";
  // Taking the boxes also clears them, so the same message can be expected afresh after each
  // refused step below.
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{damaged}));
  EXPECT_EQ(TestDesktop::Text(Button(panel, 1)), "Mama");
  desk.Press(Button(panel, 1));
  EXPECT_EQ(kui->dialled.size(), 1u);

  // A move is refused, so the source keeps its button.
  DragButton(Button(panel, 1), Button(panel, 4));
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{damaged}));
  EXPECT_EQ(TestDesktop::Text(Button(panel, 1)), "Mama");
  EXPECT_EQ(TestDesktop::Text(Button(panel, 4)), "");

  desk.Press(panel, 7103);
  desk.Press(Button(panel, 1));
  desk.TypeInto(desk.Control(panel, 7113), "X");
  desk.Press(panel, IDOK);
  EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{damaged}));
  // Had the panel returned to run mode, the typed text would be lost although nothing was saved.
  EXPECT_EQ(Panel("Familie")->EditMode(), 1);  // the edits stay
  EXPECT_TRUE(FunIs("fun-row-out-of-place.db"));
}

TEST_F(PanelTest, ATornTailIsCutBackAndTheRestShows) {
  PutFun("fun-truncated-last-row.db");
  HWND panel = OpenPanel("Work");
  ASSERT_TRUE(IsWindow(panel));
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(TestDesktop::Text(Button(panel, 1)), "Empfang");
  EXPECT_EQ(TestDesktop::Text(Button(panel, 2)), "");
  // The file is copied to fun.bak before it is cut back, so the backup holds the damaged bytes
  // exactly, including the incomplete row.
  EXPECT_EQ(TestDesktop::ReadFile(desk.SuiteDir() + "/fun.bak"), Fixture("fun-truncated-last-row.db"));
}

// --- Pictures -------------------------------------------------------------------------------

TEST_F(PanelTest, PicturesOfAPanelInRunAndEditMode) {
  HWND panel = OpenFamilie();
  EXPECT_FALSE(desk.Screenshot(panel, "quickdial-panel-run").empty());
  desk.Press(panel, 7103);
  desk.Press(Button(panel, 3));
  EXPECT_FALSE(desk.Screenshot(panel, "quickdial-panel-edit").empty());
  // The outline around the button being edited: black, just outside it.
  RECT r;
  GetWindowRect(Button(panel, 3), &r);
  POINT p{r.left, (r.top + r.bottom) / 2};
  ScreenToClient(panel, &p);
  EXPECT_EQ(desk.PixelAt(panel, p.x - 1, p.y), 0x000000u);
}

}  // namespace
}  // namespace zestra_test
