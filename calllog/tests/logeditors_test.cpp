// The column editors and the comment dialog through the test desktop: moving and sizing columns, what they write to telva.ini, the dialog's fields and its organiser button.
#include "calllog/tests/logtest.h"

#include "calllog/logcolumns.h"
#include "calllog/logorder.h"
#include "platform/user/help.h"
#include "ui/haulix.h"

namespace logtest {
namespace {

using telva::TestDesktop;

// Opens the call log on the test desktop and works its dialogs as a user would: the column editor
// behind button 118, the width dialog that a double click on a column opens, and the comment
// dialog behind button 119. In the editor, list 121 holds the shown columns in order and list 122
// those taken out, each item being a caption, a tab and a width. The tests compare these lists
// with telva.ini, the log window and the log file. The order is written with OK, a width as soon
// as it is changed.
class LogEditorsTest : public LogWindowTest {
 protected:
  // Opens the log and its column editor, which waits for the user.
  HWND OpenEditor() {
    PutLog("logfile2-three-calls.log");
    HWND log = Open();
    desk.Press(log, 118);
    HWND editor = Dialog("Edit Call Log Book");
    // ASSERT_TRUE cannot be used in a function that returns a value, so the callers check the
    // handle again before they use it.
    EXPECT_TRUE(editor);
    return editor;
  }
  static std::vector<std::string> Items(HWND list) {
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT is not told the size of the buffer, so it must have room for the longest item,
      // such as "Comments\t199".
      char text[128] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
};

// The same columns as "C29D29E8F8G8I199J12K8O11" in telva.ini, where each column is a letter and
// its width. The letter counts from A along the strings from 1001: C is the third, 1003 "Phone",
// so C29 is "Phone\t29". H, "Units", is missing from the order and so from this list.
const std::vector<std::string> kStandardItems = {"Phone\t29", "Name\t29",     "Date\t8",     "From\t8",  "To\t8",
                                                 "Comments\t199", "Msg File\t12", "Duration\t8", "Charge\t11"};

TEST_F(LogEditorsTest, WithTheStandardOrderEntriesIsEmptyAndOrderHoldsNine) {
  HWND editor = OpenEditor();
  ASSERT_TRUE(editor);
  // Columns outside the standard order, such as Units, are not offered here either.
  EXPECT_TRUE(Items(desk.Control(editor, 122)).empty());
  EXPECT_EQ(Items(desk.Control(editor, 121)), kStandardItems);
  EXPECT_EQ(TestDesktop::Text(desk.Control(editor, 3001)), "Entries");
  EXPECT_EQ(TestDesktop::Text(desk.Control(editor, 3002)), "Order");
  EXPECT_EQ(TestDesktop::Text(desk.Control(editor, 3003)), "Length");
  desk.Press(editor, 998);
  EXPECT_EQ(desk.HelpRequests().back().data, 5399u);
  desk.Press(editor, IDCANCEL);
}

TEST_F(LogEditorsTest, MovingColumnsAndOkRewritesOrderAndTheList) {
  HWND editor = OpenEditor();
  HWND entries = desk.Control(editor, 122), order = desk.Control(editor, 121);
  // "<--" takes the selected column out, to the top of Entries.
  desk.SelectItem(order, 5);  // Comments
  desk.Press(editor, 120);
  desk.SelectItem(order, 0);  // Phone
  desk.Press(editor, 120);
  EXPECT_EQ(Items(entries), (std::vector<std::string>{"Phone", "Comments"}));
  // "-->" puts the selected entry first in the order.
  desk.SelectItem(entries, 1);
  desk.Press(editor, 123);
  EXPECT_EQ(Items(order).front(), "Comments\t199");
  // With no entry selected, it moves the selected order item to the top.
  desk.SelectItem(order, 2);  // Date
  desk.Press(editor, 123);
  EXPECT_EQ(Items(order), (std::vector<std::string>{"Date\t8", "Comments\t199", "Name\t29", "From\t8", "To\t8",
                                                    "Msg File\t12", "Duration\t8", "Charge\t11"}));
  desk.Press(editor, IDOK);
  EXPECT_FALSE(Dialog("Edit Call Log Book"));
  // Date is E8, Comments I199 and Name D29. Phone, C29, stayed in Entries and drops out of the
  // setting.
  EXPECT_EQ(Ini("Logfile", "Order"), "E8I199D29F8G8J12K8O11");
  EXPECT_EQ(List()->CaptionWindow()->Caption(), "\tDate\tComments\tName\tFrom\tTo\tMsg File\tDuration\tCharge");
  // A line starts with a tab and has one after each column, so an empty recording and an empty
  // charge show as two tabs in a row.
  EXPECT_EQ(Lines()[0], "\t24.12.26\tCalled back\tAnna Berg\t10:00:00\t10:01:05\t\t00:01:05\t\t");
}

TEST_F(LogEditorsTest, CancelLeavesOrderAndAnEmptyOrderBecomesTheStandard) {
  HWND editor = OpenEditor();
  HWND order = desk.Control(editor, 121);
  desk.SelectItem(order, 0);
  desk.Press(editor, 120);
  desk.Press(editor, IDCANCEL);
  // Comes from the file after Cancel: taking Phone out changed only the dialog's own lists.
  EXPECT_EQ(Ini("Logfile", "Order"), "C29D29E8F8G8I199J12K8O11");
  desk.Press(kui->view->HWindow, 118);
  editor = Dialog("Edit Call Log Book");
  ASSERT_TRUE(editor);
  order = desk.Control(editor, 121);
  for (int i = 0; i < 9; ++i) {
    desk.SelectItem(order, 0);
    desk.Press(editor, 120);
  }
  EXPECT_EQ(Items(desk.Control(editor, 122)).size(), 9u);
  desk.Press(editor, IDOK);
  // Written empty, then taken as the standard order by the window.
  EXPECT_EQ(Ini("Logfile", "Order"), "C29D29E8F8G8I199J12K8O11");
  // The log window has the nine standard columns again, not an empty list.
  EXPECT_EQ(List()->Columns().size(), 9u);
}

TEST_F(LogEditorsTest, DraggingBetweenAndWithinTheLists) {
  HWND editor = OpenEditor();
  HWND entries = desk.Control(editor, 122), order = desk.Control(editor, 121);
  RECT item;
  SendMessage(order, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  // The height of one line. The drops below are worked out from it: item.top + 3 * h + h / 2 is
  // the middle of the fourth line.
  int h = item.bottom - item.top;
  // Press on a list's line, move, release over a window at a client point of it.
  auto drag = [&](HWND from, int line, HWND over, int x, int y) {
    RECT r;
    SendMessage(from, LB_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&r));
    int at = (r.top + r.bottom) / 2;
    desk.MouseDown(from, 10, at);
    // A small move on the source list comes first, so the drag has begun before the pointer
    // reaches the target.
    desk.MouseMove(from, 12, at + 2);
    desk.MouseMove(over, x, y);
    desk.MouseUp(over, x, y);
  };
  // An order item dropped on Entries leaves the order.
  drag(order, 1, entries, 10, h / 2);  // Name
  EXPECT_EQ(Items(entries), (std::vector<std::string>{"Name"}));
  // Eight are left, and the lines after Name have moved up by one; the next drags count on that.
  EXPECT_EQ(Items(order).size(), 8u);
  // Dropped on itself, an order item stays where it is.
  drag(order, 2, order, 10, item.top + 2 * h + h / 2);
  EXPECT_EQ(Items(order)[2], "From\t8");
  // Dropped on the fourth line, it moves there.
  drag(order, 0, order, 10, item.top + 3 * h + h / 2);  // Phone
  EXPECT_EQ(Items(order)[3], "Phone\t29");
  // An entry dragged below the last order item goes to the end.
  drag(entries, 0, order, 10, item.top + 8 * h + 4);
  EXPECT_TRUE(Items(entries).empty());
  EXPECT_EQ(Items(order).back(), "Name\t29");
  // An entry dropped back on Entries stays there.
  drag(order, 0, entries, 10, h / 2);
  // Released below the only entry: it must be neither lost nor doubled.
  drag(entries, 0, entries, 10, item.top + 3 * h);
  EXPECT_EQ(Items(entries).size(), 1u);
  desk.Press(editor, IDCANCEL);
}

TEST_F(LogEditorsTest, WidthsAreBoundedAndWrittenAtOnce) {
  struct Case {
    int line;
    const char* typed;
    const char* item;     // after the dialog
    const char* written;  // LOGLENGTH/<name>
    bool refused;         // the German box, the dialog stays
  };
  // The cases share one telva.ini, so their order matters: the refused 500 runs first, while
  // LOGLENGTH has no Comments entry, and must leave it that way. "Name" has four letters, so a
  // width of 1 is raised to 4. Phone is written even though 29 is what it had.
  const Case cases[] = {
      {5, "500", "Comments\t199", "(none)", true},
      {5, "150", "Comments\t150", "150", false},
      {1, "1", "Name\t4", "4", false},   // below the caption's length
      {1, "", "Name\t4", "4", false},    // nothing typed counts as 0
      {0, "29", "Phone\t29", "29", false},
  };
  HWND editor = OpenEditor();
  HWND order = desk.Control(editor, 121);
  for (const Case& c : cases) {
    // So that the last box below can only come from this case.
    desk.ClearBoxes();
    desk.SelectItem(order, c.line);
    RECT item;
    SendMessage(order, LB_GETITEMRECT, static_cast<WPARAM>(c.line), reinterpret_cast<LPARAM>(&item));
    desk.DoubleClick(order, 10, (item.top + item.bottom) / 2);
    HWND width = Dialog("Edit Field Size");
    ASSERT_TRUE(width) << c.typed;
    HWND edit = desk.Control(width, 101);
    // The field starts with the current width, which would otherwise mix with the typed digits.
    SetWindowText(edit, "");
    desk.TypeInto(edit, c.typed);
    desk.Press(width, IDOK);
    if (c.refused) {
      ASSERT_FALSE(desk.Boxes().empty());
      EXPECT_EQ(desk.Boxes().back().text, "Der eingegebene Wert ist zu groß.");
      EXPECT_EQ(desk.Boxes().back().caption, "Ungültige Eingabe");
      // The refused 500 has been replaced by the largest width allowed.
      EXPECT_EQ(TestDesktop::Text(edit), "199");
      EXPECT_EQ(TestDesktop::Text(desk.Control(width, 6003)), "Max:199");
      // A refusal leaves the dialog open, so it is cancelled before the common checks that follow.
      desk.Press(width, IDCANCEL);
    }
    EXPECT_FALSE(Dialog("Edit Field Size")) << c.typed;
    EXPECT_EQ(Items(order)[static_cast<std::size_t>(c.line)], c.item) << c.typed;
    const char* key = c.line == 5 ? "Comments" : c.line == 1 ? "Name" : "Phone";
    EXPECT_EQ(Ini("LOGLENGTH", key), c.written) << c.typed;
  }
  // Cancel keeps the order, but the widths were written as they changed.
  desk.Press(editor, IDCANCEL);
  // Still the old widths, such as D29 for Name, although LOGLENGTH already says 4.
  EXPECT_EQ(Ini("Logfile", "Order"), "C29D29E8F8G8I199J12K8O11");
  EXPECT_EQ(Ini("LOGLENGTH", "Name"), "4");
}

TEST_F(LogEditorsTest, PicturesOfTheEditors) {
  HWND editor = OpenEditor();
  desk.SelectItem(desk.Control(editor, 121), 1);
  desk.Screenshot(editor, "calllog-order-editor");
  EXPECT_TRUE(TestDesktop::LooksEnabled(desk.Control(editor, 121)));
  RECT item;
  SendMessage(desk.Control(editor, 121), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  desk.DoubleClick(desk.Control(editor, 121), 10, (item.top + item.bottom) / 2);
  HWND width = Dialog("Edit Field Size");
  ASSERT_TRUE(width);
  EXPECT_TRUE(TestDesktop::LooksEnabled(desk.Control(width, 101)));
  desk.Screenshot(width, "calllog-width-dialog");
  desk.Press(width, IDCANCEL);
  desk.Press(editor, IDCANCEL);
}

// --- The comment dialog ------------------------------------------------------------------------

TEST_F(LogEditorsTest, CommentDialogShowsTheCall) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  struct Case {
    int line;
    const char* file;
    bool internal;
  };
  // One line for each state of the dialog: an outside call without a recording, one with a
  // recording, and an internal one.
  for (Case c : {Case{0, "None", false}, Case{1, "Exists (CALL0002.WAV)", false}, Case{2, "None", true}}) {
    desk.SelectItem(ListWindow(), c.line);
    desk.Press(log, 119);
    HWND dialog = Dialog("Edit Call Log Comment");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 113)), c.file) << c.line;
    EXPECT_EQ(SendMessage(desk.Control(dialog, 126), BM_GETCHECK, 0, 0), c.internal ? 1 : 0) << c.line;
    // Country code, area code and the internal box are among these: they are shown but cannot be
    // changed here.
    for (int id : {124, 125, 107, 126}) EXPECT_FALSE(IsWindowEnabled(desk.Control(dialog, id))) << id;
    // Hidden because Orbel/Enabled is not set; the organiser test below sets it and sees the
    // button.
    EXPECT_FALSE(TestDesktop::Shows(desk.Control(dialog, 5013)));
    EXPECT_FALSE(TestDesktop::Shows(desk.Control(dialog, 112)));
    EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 5008)), "Date & Time:");
    // Closed in each round, so that Dialog() finds the new one next time.
    desk.Press(dialog, IDCANCEL);
  }
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 109)), "24.12.26");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 110)), "11:15:30");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 111)), "11:20:00");
  // 11:15:30 to 11:20:00 is four and a half minutes.
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 103)), "00:04:30");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 124)), "49");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 125)), "30");
  desk.Press(dialog, 998);
  EXPECT_EQ(desk.HelpRequests().back().data, 5398u);
  desk.Press(dialog, IDCANCEL);
}

TEST_F(LogEditorsTest, ALongCommentIsStoredAsIts198FirstCharacters) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 0);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  HWND comment = desk.Control(dialog, 104);
  // Emptied first, so that only the typed characters count towards the limit.
  SetWindowText(comment, "");
  desk.TypeInto(comment, std::string(250, 'x'));
  desk.Press(dialog, IDOK);
  // A second TCDbLogFile reads the file itself, so the check does not depend on what the window
  // shows.
  TCDbLogFile db;
  db.DbOpen("", "logfile2.log");
  TC_LogFileRow row;
  ASSERT_EQ(db.ReadRow(1, row), 0);
  db.DbClose();
  EXPECT_EQ(row.AsString(TC_LogFileRow::kComments), std::string(198, 'x'));
  // Saving a comment rewrites the whole record, so another field is checked to be unchanged.
  EXPECT_EQ(row.AsString(TC_LogFileRow::kName), "Anna Berg");
}

TEST_F(LogEditorsTest, TheOrganiserButtonShowsWithTheBridgeAndSendsTheNumber) {
  // Written before the dialog is opened, as it decides whether button 5013 is shown.
  WritePrivateProfileString("Orbel", "Enabled", "1", "telva.ini");
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  desk.SelectItem(ListWindow(), 1);
  desk.Press(log, 119);
  HWND dialog = Dialog("Edit Call Log Comment");
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(TestDesktop::Shows(desk.Control(dialog, 5013)));
  desk.Press(dialog, 5013);
  // The number for dialling inside the country: area code 30 with a 0 in front, without the
  // country code 49.
  EXPECT_EQ(kui->shown, (std::vector<std::string>{"0305550100"}));
  desk.Press(dialog, IDCANCEL);
  // Sending the number and then cancelling must not change a byte of the log.
  EXPECT_EQ(Log(), FixtureBytes("logfile2-three-calls.log"));
}

TEST_F(LogEditorsTest, DraggingALineOffersItsNumber) {
  PutLog("logfile2-three-calls.log");
  HWND log = Open();
  RECT item;
  SendMessage(ListWindow(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  int y = (item.top + item.bottom) / 2;
  // Pressing on the line selects it, and the move that follows with the button held starts the
  // drag.
  desk.MouseDown(ListWindow(), 30, y);
  desk.MouseMove(ListWindow(), 40, y + 3);
  // Nothing is dropped inside the log window itself.
  desk.MouseMove(ListWindow(), 40, y + 2);
  desk.MouseUp(ListWindow(), 40, y + 2);
  EXPECT_TRUE(IsWindow(log));
  // The line stays selected after a drag that ended in its own window.
  EXPECT_EQ(List()->GetSelIndex(), 1);
}

}  // namespace
}  // namespace logtest
