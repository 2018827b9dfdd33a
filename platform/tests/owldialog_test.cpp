// Class library dialogs: Execute and Create, controls bound to the template, validators per key, paste and OK, transfer, owner-draw, accelerators.
#include "platform/user/accelerator.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/owl/commondialogs.h"
#include "platform/owl/dialog.h"
#include "platform/owl/inputdialog.h"
#include "platform/owl/edit.h"
#include "platform/owl/listbox.h"
#include "platform/owl/scrollbar.h"
#include "platform/owl/validate.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using telva::TestDesktop;
namespace key = telva::key;

namespace {

// Builds one dialog from a constant template, registers it as a module resource, and drives it
// through the test desktop as a user would. TNumberDialog binds an object to each control it works
// with and exchanges their contents with a TNumberTransfer: in when the window opens, back on OK
// once the validators agree. The fixture's Execute runs it modally in a task of its own, so a test
// can type and press while that call is still waiting, then look at result, data and g_log. Later
// tests run it modeless and as a frame's client, and cover the input and file dialogs.
constexpr DLGITEMTEMPLATE Hide(DLGITEMTEMPLATE item) {
  item.style &= ~static_cast<DWORD>(WS_VISIBLE);
  return item;
}

constexpr int kCmHelp = 401;
constexpr int kCmPaste = 9998;

// The ids tie these items to the objects made in TNumberDialog's constructor, so a change here
// needs the same change there. The order is also the Tab order: from 101 the focus goes to 104.
constexpr DLGITEMTEMPLATE kNumberItems[] = {
    LText("Name:", 402, 6, 8, 50, 8),
    EditText(101, 60, 6, 130, 12, ES_AUTOHSCROLL),
    LText("Number:", 405, 6, 24, 50, 8),
    EditText(104, 60, 22, 130, 12, ES_AUTOHSCROLL),
    AutoCheckBox("Internal Call", 105, 60, 38, 100, 10),
    Hide(EditText(107, 60, 52, 40, 12)),
    ListBox(110, 6, 52, 50, 30),
    Control("", 120, WC_BUTTON, BS_OWNERDRAW, 170, 40, 20, 20),
    ScrollBar(130, 6, 84, 100, 10, SBS_HORZ),
    DefPushButton("&OK", IDOK, 20, 100, 50, 14, WS_GROUP),
    PushButton("&Cancel", IDCANCEL, 80, 100, 50, 14),
    PushButton("&Help", kCmHelp, 140, 100, 50, 14),
};
constexpr DLGTEMPLATE kNumberDialog{.caption = "Edit Phone Number",
                                    .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    .cx = 205,
                                    .cy = 122,
                                    .fontName = "MS Sans Serif",
                                    .pointSize = 8,
                                    .items = kNumberItems};

// Ctrl+V becomes a command here, so it no longer reaches the edit as its own paste key. The table
// takes effect for a window that names it in Attr.AccelTable, as TView does.
constexpr ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'V', kCmPaste},
    {FVIRTKEY, VK_F1, kCmHelp},
};

const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(100), kNumberDialog),
    AcceleratorResource("KEYS", kKeys),
};

// Has to stand after kResources: objects in one source file are initialised in the order they are
// defined.
const TModuleDeclaration kModule("OwlDialogTests", {}, kResources);

TModule& TestModule() {
  // Made on the first call, which comes from a running test, so kModule is already initialised by
  // then.
  static TModule module("OwlDialogTests", kModule.Instance());
  return module;
}

std::vector<std::string> g_log;

// A list whose rows carry blocks of their own, as the caption lists do:
// the base class's callers reach the overrides.
class TBlockList : public TListBox {
 public:
  using TListBox::TListBox;
  int AddString(const char* s) override {
    int at = TListBox::AddString(s);
    // The base's SetItemData is named outright because it has to store the pointer itself. The
    // override would look for a block that is not there yet and answer LB_ERR.
    if (at >= 0) TListBox::SetItemData(at, reinterpret_cast<LPARAM>(new LPARAM(0)));
    return at;
  }
  LPARAM GetItemData(int index) const override {
    auto* block = reinterpret_cast<LPARAM*>(TListBox::GetItemData(index));
    // LB_ERR is -1 and so not null as a pointer; without the second check a wrong index would be
    // dereferenced.
    return block && TListBox::GetItemData(index) != LB_ERR ? *block : 0;
  }
  int SetItemData(int index, LPARAM data) override {
    auto* block = reinterpret_cast<LPARAM*>(TListBox::GetItemData(index));
    // A row without a block and an index without a row both answer LB_ERR, and nothing is written.
    if (!block || TListBox::GetItemData(index) == LB_ERR) return LB_ERR;
    *block = data;
    return LB_OKAY;
  }
  int DeleteString(int index) override {
    // The block is freed before the row goes, because the row holds the only pointer to it.
    delete reinterpret_cast<LPARAM*>(TListBox::GetItemData(index));
    return TListBox::DeleteString(index);
  }
  // Rows are removed one at a time from the front through DeleteString, so each block is freed;
  // the base's ClearList alone would drop the pointers.
  void ClearList() override {
    while (GetCount() > 0) DeleteString(0);
    TListBox::ClearList();
  }
  // Frees the blocks of rows that are still in the list when the window goes.
  void CleanupWindow() override { ClearList(); }
};

class TDrawnButton : public TButton {
 public:
  using TButton::TButton;
  void ODADrawEntire(DRAWITEMSTRUCT& d) override { g_log.push_back("entire " + std::to_string(d.itemState)); }
  void ODASelect(DRAWITEMSTRUCT& d) override { g_log.push_back("select " + std::to_string(d.itemState)); }
  void ODAFocus(DRAWITEMSTRUCT& d) override { g_log.push_back("focus " + std::to_string(d.itemState)); }
};

// What the dialog edits, and how it is laid out in its transfer buffer.
struct TNumberTransfer {
  // The fields have no tags: a control finds its place by the order of the objects and their
  // sizes. name holds 49 characters and the terminator.
  char name[50];
  char number[30];
  // The check box transfers a 16-bit word. It falls on the even offset 50 + 30 = 80, so no padding
  // comes before it.
  std::uint16_t internal;
  char id[8];
};

class TNumberDialog : public TDialog {
 public:
  // The edits and the check box are made in the order of TNumberTransfer's fields, since the
  // transfer walks through them in that order. Swapping two of them, or adding one without a
  // field, would shift what follows. Each edit gets the size of its field as its limit, terminator
  // included.
  TNumberDialog(TWindow* parent, TNumberTransfer* data) : TDialog(parent, 100, &TestModule()) {
    name = new TEdit(this, 101, sizeof data->name);
    number = new TEdit(this, 104, sizeof data->number);
    number->SetValidator(new TFilterValidator("0-9 ()-/"));
    internal = new TCheckBox(this, 105);
    id = new TEdit(this, 107, sizeof data->id);
    id->SetValidator(new TFilterValidator("0-9"));
    list = new TBlockList(this, 110);
    drawn = new TDrawnButton(this, 120);
    bar = new TScrollBar(this, 130);
    // The list and the scroll bar have no field in the struct, so they must stay out of the
    // transfer.
    list->DisableTransfer();
    bar->DisableTransfer();
    // OK writes back through this pointer, so data has to outlive the dialog.
    SetTransferBuffer(data);
  }
  void CmHelp() { g_log.push_back("help"); }
  void CmPaste() { g_log.push_back("paste command"); }
  void EvListDouble() { g_log.push_back("list double click"); }
  TEdit* name;
  TEdit* number;
  TCheckBox* internal;
  TEdit* id;
  TBlockList* list;
  TDrawnButton* drawn;
  TScrollBar* bar;
  DECLARE_RESPONSE_TABLE(TNumberDialog);
};

DEFINE_RESPONSE_TABLE1(TNumberDialog, TDialog)
  EV_COMMAND(kCmHelp, CmHelp),
  EV_COMMAND(kCmPaste, CmPaste),
  EV_LBN_DBLCLK(110, EvListDouble),
END_RESPONSE_TABLE;

class OwlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }

  // Runs the dialog modally in a task of its own.
  void Execute() {
    // -2 is none of the answers used here (IDOK, IDCANCEL, or -1 for a missing template), so it
    // means that the dialog is still open.
    result = -2;
    telva::StartTask("Owl", [this] {
      // Kept in the fixture so that tests can use the object while the dialog is up and after it
      // has closed; a second Execute replaces it.
      dialog = std::make_unique<TNumberDialog>(nullptr, &data);
      // Returns once the dialog is closed. RunUntilIdle below comes back earlier, when the task
      // has nothing left to do but wait for input.
      result = dialog->Execute();
      return 0;
    });
    desk.RunUntilIdle();
    hwnd = FindWindow(WC_DIALOG, "Edit Phone Number");
    g_log.clear();  // what showing it drew
  }

  TestDesktop desk;
  TNumberTransfer data{"Anna", "0711 777", 1, "42"};
  std::unique_ptr<TNumberDialog> dialog;
  HWND hwnd = 0;
  int result = -2;
};

TEST_F(OwlDialogTest, TheDialogFillsItsControlsFromTheTransferBufferAndReadsThemBackOnOk) {
  Execute();
  ASSERT_NE(hwnd, 0);
  EXPECT_EQ(TestDesktop::Text(desk.Control(hwnd, 101)), "Anna");
  EXPECT_EQ(TestDesktop::Text(desk.Control(hwnd, 104)), "0711 777");
  EXPECT_EQ(IsDlgButtonChecked(hwnd, 105), 1u);
  desk.TypeInto(desk.Control(hwnd, 104), " 12");
  desk.Press(desk.Control(hwnd, 105));
  desk.Press(hwnd, IDOK);
  EXPECT_EQ(result, IDOK);
  // The typed " 12" went behind the text from the buffer, and one press turned the check box from
  // 1 to 0.
  EXPECT_STREQ(data.number, "0711 777 12");
  EXPECT_EQ(data.internal, 0);
  EXPECT_STREQ(data.name, "Anna");
  EXPECT_EQ(dialog->HWindow, 0);  // the window went, the object stays
}

TEST_F(OwlDialogTest, CancelEscapeAndCloseLeaveTheBufferAsItWas) {
  // Three ways out: the Cancel button, Escape and WM_CLOSE. Execute sets result back to -2 in each
  // round, so an answer left from the round before cannot pass.
  for (int how = 0; how < 3; ++how) {
    Execute();
    ASSERT_NE(hwnd, 0);
    desk.TypeInto(desk.Control(hwnd, 101), "xyz");
    if (how == 0) desk.Press(hwnd, IDCANCEL);
    else if (how == 1) desk.PressKey(GetFocus(), key::Escape);
    else PostMessage(hwnd, WM_CLOSE, 0, 0), desk.RunUntilIdle();
    EXPECT_EQ(result, IDCANCEL) << how;
    EXPECT_STREQ(data.name, "Anna") << how;
  }
}

TEST_F(OwlDialogTest, AKeyTheValidatorRefusesIsNotTypedAndShowsItsBox) {
  Execute();
  HWND number = desk.Control(hwnd, 104);
  desk.TypeInto(number, "5a(");
  // "5" and "(" are typed behind "0711 777" and the "a" between them is left out, with one box for
  // it.
  EXPECT_EQ(TestDesktop::Text(number), "0711 7775(");
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Invalid character in input");
  EXPECT_EQ(GetFocus(), number);
  // The name takes anything.
  desk.TypeInto(desk.Control(hwnd, 101), "a!");
  EXPECT_EQ(TestDesktop::Text(desk.Control(hwnd, 101)), "Annaa!");
  EXPECT_EQ(desk.Boxes().size(), 1u);
  desk.Press(hwnd, IDCANCEL);
}

TEST_F(OwlDialogTest, PastedTextPassesTheValidatorToo) {
  Execute();
  HWND number = desk.Control(hwnd, 104);
  desk.RunInTask([] {
    OpenClipboard(0);
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GHND, 16);
    std::strcpy(static_cast<char*>(GlobalLock(h)), "089 abc");
    GlobalUnlock(h);
    // From here the clipboard owns the block, so it is not freed by this code.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  });
  desk.Click(number);
  // Selects from 0 to 0xFFFF, the whole text, so an accepted paste would replace everything.
  SendMessage(number, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  SendMessage(number, WM_PASTE, 0, 0);
  // A paste is taken whole or not at all: the "089 " at its front would pass, but the letters
  // after it keep all of it out.
  EXPECT_EQ(TestDesktop::Text(number), "0711 777");
  EXPECT_EQ(desk.Boxes().size(), 1u);
  desk.RunInTask([] {
    OpenClipboard(0);
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GHND, 16);
    std::strcpy(static_cast<char*>(GlobalLock(h)), "(089) 12-3");
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  });
  // The refused paste left the selection standing, so this one replaces the whole number.
  SendMessage(number, WM_PASTE, 0, 0);
  EXPECT_EQ(TestDesktop::Text(number), "(089) 12-3");
  desk.Press(hwnd, IDCANCEL);
}

TEST_F(OwlDialogTest, OkRunsEveryValidatorFirstAndStaysOpenOnAWrongText) {
  Execute();
  HWND number = desk.Control(hwnd, 104);
  // Text set by the program skips the check made per key, so OK is the first to meet the letters.
  SetWindowText(number, "0711 CALL");  // a program may put anything in
  desk.Press(hwnd, IDOK);
  // Still -2: Execute has not returned.
  EXPECT_EQ(result, -2);
  EXPECT_TRUE(IsWindow(hwnd));
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(GetFocus(), number);
  // The validators run before the first field is written, so a refusal leaves the whole buffer as
  // it was, not just the wrong field.
  EXPECT_STREQ(data.number, "0711 777");  // nothing was read
  SetWindowText(number, "0711 2255");
  desk.Press(hwnd, IDOK);
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(data.number, "0711 2255");
}

TEST_F(OwlDialogTest, AHiddenEditsTextIsNotHeldAgainstOk) {
  // Written before Execute, because the dialog fills its controls when it opens. The "A" would
  // fail the "0-9" filter if the edit were visible.
  std::strcpy(data.id, "A1");  // no digits only, and nobody can see it to mend it
  Execute();
  desk.Press(hwnd, IDOK);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(OwlDialogTest, TransferFieldsAreLaidOutAsTheStructIs) {
  Execute();
  // name[50] at 0, number[30] at 50, the check box's word at 80, id[8] at 82.
  static_assert(offsetof(TNumberTransfer, number) == 50 && offsetof(TNumberTransfer, internal) == 80 &&
                offsetof(TNumberTransfer, id) == 82);
  EXPECT_EQ(TestDesktop::Text(desk.Control(hwnd, 107)), "42");
  // A text that fills its field to the last byte is read cut to the field.
  SetWindowText(desk.Control(hwnd, 101), std::string(80, 'n').c_str());
  desk.Press(hwnd, IDOK);
  EXPECT_EQ(std::strlen(data.name), 49u);
  EXPECT_STREQ(data.number, "0711 777");
}

TEST_F(OwlDialogTest, CommandsAndChildNotificationsReachTheirHandlers) {
  Execute();
  desk.Press(hwnd, kCmHelp);
  // A change of an edit is no command, even where an id matches.
  SendMessage(hwnd, WM_COMMAND, kCmHelp, MAKELPARAM(desk.Control(hwnd, 101), EN_CHANGE));
  dialog->list->AddString("row");
  RECT r;
  // Asking the list for the row's rectangle keeps the double click on the row whatever the font's
  // height.
  SendMessage(desk.Control(hwnd, 110), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  desk.DoubleClick(desk.Control(hwnd, 110), r.left + 3, r.top + 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"help", "list double click"}));
  desk.Press(hwnd, IDCANCEL);
}

TEST_F(OwlDialogTest, AListsOperationsAreVirtualForTheListsThatBuildOnIt) {
  Execute();
  // The calls go through a base class pointer on purpose: if they were not virtual, GetItemData
  // would answer the address of the block.
  TListBox* base = dialog->list;
  int at = base->AddString("Jones");
  ASSERT_EQ(at, 0);
  EXPECT_EQ(base->GetItemData(at), 0);  // the block's value, not the block
  EXPECT_EQ(base->SetItemData(at, 0x1234), LB_OKAY);
  EXPECT_EQ(base->GetItemData(at), 0x1234);
  base->AddString("Smith");
  base->ClearList();  // frees every block: the sanitizer run would see a leak otherwise
  EXPECT_EQ(base->GetCount(), 0);
  char text[4];
  // This row is still in the list when the dialog closes, so its block is freed through
  // CleanupWindow.
  base->AddString("Wolfeschlegel");
  // Four bytes hold three characters and the terminator; the answer counts the characters.
  EXPECT_EQ(base->CopyString(0, text, sizeof text), 3);
  EXPECT_STREQ(text, "Wol");
  desk.Press(hwnd, IDCANCEL);
}

TEST_F(OwlDialogTest, OwnerDrawingComesToTheButtonsObject) {
  Execute();
  HWND b = desk.Control(hwnd, 120);
  InvalidateRect(b, nullptr, TRUE);
  desk.RunUntilIdle();
  desk.MouseDown(b, 3, 3);
  desk.MouseUp(b, 3, 3);
  // itemState adds up ODS_SELECTED, 1, and ODS_FOCUS, 16. The repaint draws the button with 0,
  // pressing gives it the focus (16) and then the selection (17), and letting go leaves 16.
  EXPECT_EQ(g_log, (std::vector<std::string>{"entire 0", "focus 16", "select 17", "select 16"}));
  desk.Press(hwnd, IDCANCEL);
}

TEST_F(OwlDialogTest, AScrollBarObjectMovesItsOwnThumb) {
  Execute();
  HWND bar = desk.Control(hwnd, 130);
  int min = 0, max = 0;
  dialog->bar->GetRange(min, max);
  EXPECT_EQ(max, 100);
  RECT r;
  GetClientRect(bar, &r);
  // Three pixels from the right edge is the arrow, which moves the thumb by one line, from 0 to 1.
  desk.Click(bar, r.right - 3, r.bottom / 2);
  EXPECT_EQ(dialog->bar->GetPosition(), 1);
  desk.Click(bar, r.right - 40, r.bottom / 2);  // the track after the thumb: a page
  // A page is 10, so 1 becomes 11. No handler of the dialog sets the position; the object does it
  // by itself.
  EXPECT_EQ(dialog->bar->GetPosition(), 11);
  desk.Press(hwnd, IDCANCEL);
}

TEST_F(OwlDialogTest, EndingADialogThatIsNotUpIsHarmless) {
  desk.RunInTask([] {
    TNumberTransfer d{};
    // The object is built but no window is created, so each of the three calls has to cope with an
    // HWindow of 0.
    TNumberDialog never(nullptr, &d);
    never.CloseWindow(IDOK);
    never.Destroy(IDCANCEL);
    never.CmOk();
    EXPECT_EQ(never.HWindow, 0);
  });
}

TEST_F(OwlDialogTest, AMissingTemplateAnswersMinusOne) {
  int r = 0;
  desk.RunInTask([&] {
    // 4711 is not among kResources. Execute answers -1 without opening a window, and the debug
    // line names the missing id.
    TDialog missing(nullptr, 4711, &TestModule());
    r = missing.Execute();
  });
  EXPECT_EQ(r, -1);
  // An ASSERT, because back() on an empty vector is undefined.
  ASSERT_FALSE(desk.DebugLines().empty());
  EXPECT_NE(desk.DebugLines().back().find("4711"), std::string::npos);
}

// A modeless dialog of a class of its own, with accelerators, under the application's loop.
class TView : public TNumberDialog {
 public:
  // "KEYS" has to match the name of the accelerator resource in kResources.
  TView(TNumberTransfer* data) : TNumberDialog(nullptr, data) { Attr.AccelTable = "KEYS"; }
  // A class name of its own lets FindWindow find this window without its caption.
  const char* GetClassName() override { return "NUMBERVIEW"; }
};

TEST_F(OwlDialogTest, AModelessDialogTakesItsKeysAndAcceleratorsInTheApplicationsLoop) {
  telva::StartTask("View", [this] {
    TApplication app("ViewApp");
    TView* view = new TView(&data);
    // Create returns at once, unlike Execute, so keys, Tab and accelerators have to be handled by
    // the application's loop below.
    EXPECT_TRUE(view->Create());
    view->Show(SW_SHOW);
    int r = app.MessageLoop();
    delete view;
    return r;
  });
  desk.RunUntilIdle();
  g_log.clear();
  HWND view = FindWindow("NUMBERVIEW", nullptr);
  ASSERT_NE(view, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(view, 101));
  desk.PressKey(GetFocus(), key::Tab);
  EXPECT_EQ(GetFocus(), GetDlgItem(view, 104));
  std::string before = TestDesktop::Text(GetFocus());
  // "\x16" is the character that Ctrl+V produces. The accelerator takes the key first, so the edit
  // neither receives it nor pastes.
  desk.PressKey(GetFocus(), 'V', "\x16", true);
  desk.PressKey(GetFocus(), key::F1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"paste command", "help"}));
  EXPECT_EQ(TestDesktop::Text(GetFocus()), before);  // the accelerator's key typed nothing
  desk.PressKey(GetFocus(), key::Escape);
  EXPECT_FALSE(IsWindow(view));  // Cancel destroys a modeless dialog
}

TEST_F(OwlDialogTest, TheInputDialogChangesItsBufferOnlyOnOk) {
  char buffer[8] = "old";
  // Cancel comes first, so the second round starting with "old" also shows that the buffer was
  // left alone.
  for (bool ok : {false, true}) {
    int r = 0;
    telva::StartTask("Input", [&] {
      TInputDialog input(nullptr, "Edit Field Size", "New length:", buffer, sizeof buffer, nullptr,
                         new TFilterValidator("0-9"));
      r = input.Execute();
      return 0;
    });
    desk.RunUntilIdle();
    HWND dlg = FindWindow(WC_DIALOG, "Edit Field Size");
    ASSERT_NE(dlg, 0);
    EXPECT_EQ(TestDesktop::Text(desk.Control(dlg, ID_INPUTPROMPT)), "New length:");
    EXPECT_EQ(TestDesktop::Text(desk.Control(dlg, ID_INPUT)), "old");
    SetDlgItemText(dlg, ID_INPUT, "");
    // The x is refused by the filter, and of the ten digits seven fit the 8 byte buffer beside the
    // terminator: "1234567".
    desk.TypeInto(desk.Control(dlg, ID_INPUT), "12x34567890");  // digits only, at most 7
    EXPECT_EQ(TestDesktop::Text(desk.Control(dlg, ID_INPUT)), "1234567");
    if (ok) desk.Screenshot(dlg, "input-dialog");
    desk.Press(dlg, ok ? IDOK : IDCANCEL);
    EXPECT_EQ(r, ok ? IDOK : IDCANCEL);
    EXPECT_STREQ(buffer, ok ? "1234567" : "old");
  }
}

TEST_F(OwlDialogTest, TheFileDialogsTakeTheClassLibrarysFilterAndAnswerThePath) {
  std::string path = desk.SuiteDir() + "/pbook";
  // One answer is queued, for the save dialog. Its path has no extension, so "csv" from the data
  // is added.
  desk.AnswerFileDialogs({path});
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                              "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*|", nullptr, "", "csv");
  int r = 0;
  desk.RunInTask([&] { r = TFileSaveDialog(nullptr, data).Execute(); });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(std::string(data.FileName), path + ".csv");
  ASSERT_EQ(desk.FileDialogs().size(), 1u);
  // The filter string is pairs of a text and a pattern divided by "|", so its four parts make two
  // filters.
  ASSERT_EQ(desk.FileDialogs()[0].filters.size(), 2u);
  EXPECT_EQ(desk.FileDialogs()[0].filters[1].first, "All Files (*.*)");
  desk.RunInTask([&] { r = TFileOpenDialog(nullptr, data).Execute(); });  // nothing queued: Cancel
  EXPECT_EQ(r, IDCANCEL);
}

TEST_F(OwlDialogTest, ADialogMadeAFramesClientIsAChildOfTheFrame) {
  HWND frame = 0, client = 0;
  telva::StartTask("Frame", [&] {
    TApplication app("FrameApp");
    auto* view = new TNumberDialog(nullptr, &data);
    // As the frame's client the dialog needs no Create of its own: main->Create() makes both
    // windows, which is why the handles are read after it.
    auto* main = new TFrameWindow(nullptr, "Frame", view);
    app.SetMainWindow(main);
    main->Create();
    frame = main->HWindow;
    client = view->HWindow;
    return app.MessageLoop();
  });
  desk.RunUntilIdle();
  ASSERT_NE(client, 0);
  EXPECT_EQ(GetParent(client), frame);
  // The template asks for a popup with a caption; as a client the dialog becomes a plain child
  // without one.
  EXPECT_TRUE(GetWindowLong(client, GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(GetWindowLong(client, GWL_STYLE) & WS_CAPTION);
  // The transfer buffer fills the controls here too, without Execute.
  EXPECT_EQ(TestDesktop::Text(GetDlgItem(client, 101)), "Anna");
}

}  // namespace
