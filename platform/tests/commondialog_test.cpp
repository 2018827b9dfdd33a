// Message boxes on the screen, WinHelp, and the file, colour and font dialogs with the stand-ins tests give them.
#include "platform/display/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/help.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using telva::TestDesktop;
namespace key = telva::key;

namespace {

// Runs each message box in a task of its own, so the test body stays free to look at the box and
// answer it. Show starts that task and returns once the box has been answered or is waiting; Box
// then finds the waiting window, and `answer` holds what MessageBox returned. AnswerBoxesWith
// decides which of the two happens, so tests that handle a box themselves set it to 0 first. The
// file dialog tests further down use a fixture of their own, with queued answers in place of
// clicks.
class BoxTest : public ::testing::Test {
 protected:
  // Shows a box in a task of its own; the answer arrives in `answer`.
  void Show(UINT style, const char* text = "Delete the entry?", const char* caption = "Phone book") {
    // No button used here has the id 0, so 0 after Show means the box is still open.
    answer = 0;
    // The style and the two pointers are copied because Show returns while the task may still
    // wait. The text itself is not copied, so it must outlive the box; the literals passed here
    // do.
    telva::StartTask("Asker", [=, this] {
      answer = MessageBox(0, text, caption, style);
      return 0;
    });
    desk.RunUntilIdle();
  }
  // The newest open box, or 0 when none is open.
  HWND Box() {
    auto open = desk.OpenBoxes();
    return open.empty() ? 0 : open.back();
  }
  TestDesktop desk;
  int answer = 0;
};

TEST_F(BoxTest, ByDefaultTheDesktopAnswersWithTheDefaultButton) {
  struct Case {
    UINT style;
    int expected;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first
  };
  for (const Case& c : cases) {
    Show(c.style);
    EXPECT_EQ(answer, c.expected) << std::hex << c.style;
  }
  // One box per case: each was recorded once, and none was shown a second time.
  EXPECT_EQ(desk.Boxes().size(), std::size(cases));
  EXPECT_TRUE(desk.OpenBoxes().empty());
}

TEST_F(BoxTest, AnOpenBoxIsAnsweredByItsButtonsAndKeys) {
  // Leaves boxes open, so Show returns with the task still waiting inside MessageBox.
  desk.AnswerBoxesWith(0);
  struct Case {
    UINT style;
    const char* action;  // "press N", "enter", "escape", "close"
    int id;
    int expected;        // 0: still open
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, "press", IDNO, IDNO},
      {MB_YESNO, "enter", 0, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, "enter", 0, IDNO},
      {MB_OKCANCEL, "escape", 0, IDCANCEL},
      {MB_OK, "escape", 0, IDOK},       // a box with OK alone: Esc is OK
      {MB_YESNO, "escape", 0, 0},       // no Cancel: Esc does nothing
      {MB_OKCANCEL, "close", 0, IDCANCEL},
  };
  for (const Case& c : cases) {
    Show(c.style);
    HWND box = Box();
    ASSERT_NE(box, 0);
    std::string action = c.action;
    // Keys go to the window that has the focus, a button of the box, not to the box itself.
    // WM_CLOSE is only posted, so that branch has to let the tasks run before `answer` is checked.
    if (action == "press") desk.Press(box, c.id);
    else if (action == "enter") desk.PressKey(GetFocus(), key::Return, "\r");
    else if (action == "escape") desk.PressKey(GetFocus(), key::Escape);
    else PostMessage(box, WM_CLOSE, 0, 0), desk.RunUntilIdle();
    EXPECT_EQ(answer, c.expected) << c.action << " " << std::hex << c.style;
    // A box that Esc did not close is answered here, so its task can end and the next case starts
    // without an open box.
    if (!c.expected) desk.Answer(box, IDNO);
  }
}

TEST_F(BoxTest, ABoxShowsItsTextIconAndButtons) {
  desk.AnswerBoxesWith(0);
  Show(MB_YESNO | MB_ICONQUESTION, "Do you want to dial\n0711 777 123 ?", "Dial");
  HWND box = Box();
  ASSERT_NE(box, 0);
  EXPECT_EQ(TestDesktop::Text(box), "Dial");
  EXPECT_EQ(TestDesktop::Text(desk.Control(box, IDYES)), "&Yes");
  EXPECT_EQ(TestDesktop::Text(desk.Control(box, IDNO)), "&No");
  // GetDlgItem is used because desk.Control would fail the test for a missing control, and here
  // the missing one is expected.
  EXPECT_EQ(GetDlgItem(box, IDOK), 0);
  // Without a MB_DEFBUTTON flag the first button is the default and has the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(box, IDYES));
  EXPECT_FALSE(desk.Screenshot(box, "messagebox-question").empty());
  desk.Answer(box, IDYES);
  EXPECT_EQ(answer, IDYES);
  // Without a caption, the box says "Error".
  Show(MB_OK | MB_ICONEXCLAMATION, "Invalid characters found in input.", nullptr);
  EXPECT_EQ(desk.Boxes().back().caption, "Error");
  EXPECT_FALSE(desk.Screenshot(Box(), "messagebox-warning").empty());
  desk.Answer(Box(), IDOK);
}

TEST_F(BoxTest, ATaskModalBoxWithoutOwnerHoldsEveryWindowOfItsTask) {
  desk.AnswerBoxesWith(0);
  HWND a = 0, b = 0;
  telva::StartTask("Task", [&] {
    a = CreateWindow(WC_STATIC, "a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    b = CreateWindow(WC_STATIC, "b", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    MessageBox(0, "Invalid characters found in input.", "Invalid", MB_TASKMODAL | MB_ICONWARNING);
    // The loop keeps the task and its two windows alive after the box is answered; otherwise they
    // could be gone before the test asks whether they are enabled again.
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  desk.RunUntilIdle();
  EXPECT_FALSE(IsWindowEnabled(a));
  EXPECT_FALSE(IsWindowEnabled(b));
  // Answering ends the box, and the windows it disabled must be enabled again by the time this
  // returns.
  desk.Answer(Box(), IDOK);
  EXPECT_TRUE(IsWindowEnabled(a));
  EXPECT_TRUE(IsWindowEnabled(b));
}

// --- Help -----------------------------------------------------------------------------------

TEST_F(BoxTest, HelpIsNotAvailableAndSaysSo) {
  // The desktop still answers boxes by itself here, so the help box does not hold up the task and
  // RunInTask can return.
  desk.RunInTask([] {
    EXPECT_TRUE(WinHelp(0, "kyo.hlp", HELP_CONTEXT, 5445));
    EXPECT_TRUE(WinHelp(0, "kyo.hlp", HELP_QUIT, 0));
  });
  // Both calls reach the observer, HELP_QUIT included, though only the first opens a box.
  ASSERT_EQ(desk.HelpRequests().size(), 2u);
  EXPECT_EQ(desk.HelpRequests()[0].file, "kyo.hlp");
  EXPECT_EQ(desk.HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(desk.HelpRequests()[0].data, 5445u);
  ASSERT_EQ(desk.Boxes().size(), 1u);  // quitting help shows nothing
  EXPECT_EQ(desk.Boxes()[0].caption, "Help");
  EXPECT_NE(desk.Boxes()[0].text.find("not available"), std::string::npos);
  EXPECT_NE(desk.Boxes()[0].text.find("kyo.hlp"), std::string::npos);
  EXPECT_NE(desk.Boxes()[0].text.find("5445"), std::string::npos);
}

// --- File dialogs ------------------------------------------------------------------------------

class FileDialogTest : public ::testing::Test {
 protected:
  // Runs the save dialog in a task and leaves its results in the fixture's members. Because `ofn`
  // ends with the task's function, the two offsets are copied out before it returns.
  BOOL Save(DWORD flags, const char* defExt = "csv") {
    BOOL ok = FALSE;
    desk.RunInTask([&] {
      // Clears the path left by an earlier call, since the dialog takes the buffer's content as
      // the initial name.
      std::memset(file, 0, sizeof file);
      OPENFILENAME ofn;
      // Names and patterns alternate, each ended by a zero. The literal's own final zero supplies
      // the second one that ends the list, which makes two pairs here.
      ofn.lpstrFilter = "CSV Files (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
      ofn.lpstrFile = file;
      ofn.nMaxFile = sizeof file;
      ofn.lpstrFileTitle = title;
      ofn.nMaxFileTitle = sizeof title;
      ofn.lpstrDefExt = defExt;
      ofn.Flags = flags;
      ok = GetSaveFileName(&ofn);
      offset = ofn.nFileOffset;
      extension = ofn.nFileExtension;
    });
    return ok;
  }
  TestDesktop desk;
  char file[260] = {};
  char title[64] = {};
  UINT offset = 0, extension = 0;
};

TEST_F(FileDialogTest, TheAnswerComesBackAbsoluteWithTheDefaultExtension) {
  std::string dir = desk.SuiteDir();
  desk.AnswerFileDialogs({dir + "/phonebook"});
  ASSERT_TRUE(Save(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
  EXPECT_EQ(std::string(file), dir + "/phonebook.csv");
  EXPECT_STREQ(title, "phonebook.csv");
  // The offsets are indexes into the full path. After the folder comes "/phonebook.csv", so the
  // name starts at the folder's length + 1 and the extension, past its dot, at the length + 11.
  EXPECT_EQ(std::string(file + offset), "phonebook.csv");
  EXPECT_EQ(std::string(file + extension), "csv");
  ASSERT_EQ(desk.FileDialogs().size(), 1u);
  const telva::FileDialogRequest& r = desk.FileDialogs()[0];
  EXPECT_TRUE(r.save);
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].first, "CSV Files (*.csv)");
  EXPECT_EQ(r.filters[1].second, "*.*");
  EXPECT_EQ(r.defaultExtension, "csv");
  // A relative answer is taken from the current folder.
  desk.AnswerFileDialogs({"export.csv"});
  ASSERT_TRUE(Save(OFN_HIDEREADONLY));
  EXPECT_EQ(std::string(file), dir + "/export.csv");
}

TEST_F(FileDialogTest, ReplacingAFileAsksFirstAndNoChoosesAgain) {
  std::string dir = desk.SuiteDir();
  TestDesktop::WriteFile(dir + "/old.csv", "x");
  desk.AnswerBoxesWith(IDNO);
  // The first answer names an existing file, the box gets No, and the dialog comes up again for
  // the second. That file does not exist, so nothing more is asked: two dialogs, one box.
  desk.AnswerFileDialogs({dir + "/old.csv", dir + "/new.csv"});
  ASSERT_TRUE(Save(OFN_OVERWRITEPROMPT));
  EXPECT_EQ(std::string(file), dir + "/new.csv");
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_NE(desk.Boxes()[0].text.find("already exists"), std::string::npos);
  EXPECT_EQ(desk.FileDialogs().size(), 2u);
  // With Yes the same file is accepted at the first try, so one queued answer is enough.
  desk.AnswerBoxesWith(IDYES);
  desk.AnswerFileDialogs({dir + "/old.csv"});
  ASSERT_TRUE(Save(OFN_OVERWRITEPROMPT));
  EXPECT_EQ(std::string(file), dir + "/old.csv");
}

TEST_F(FileDialogTest, CancelAMissingPathAndATooSmallBuffer) {
  desk.AnswerFileDialogs({""});
  EXPECT_FALSE(Save(0));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // cancelled, no error
  // A folder that is not there sends the person back; no answers left: Cancel.
  desk.AnswerFileDialogs({desk.SuiteDir() + "/no/such/folder/x.csv"});
  EXPECT_FALSE(Save(OFN_PATHMUSTEXIST));
  EXPECT_NE(desk.Boxes().back().text.find("Path does not exist"), std::string::npos);
  // Opening: the file must exist.
  BOOL opened = TRUE;
  // The missing file brings up a box, then the dialog again; the queue is empty by then, so the
  // second round cancels and the call returns FALSE.
  desk.AnswerFileDialogs({desk.SuiteDir() + "/missing.csv"});
  desk.RunInTask([&] {
    char name[16] = "";
    OPENFILENAME ofn;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.Flags = OFN_FILEMUSTEXIST;
    opened = GetOpenFileName(&ofn);
  });
  EXPECT_FALSE(opened);
  EXPECT_NE(desk.Boxes().back().text.find("File not found"), std::string::npos);
  // A path longer than the buffer is refused, never cut.
  desk.AnswerFileDialogs({"/" + std::string(300, 'x')});
  desk.AnswerBoxesWith(TestDesktop::kDefaultButton);
  // The path has 301 characters and `file` holds 260. Passing no default extension keeps the
  // answer as queued.
  EXPECT_FALSE(Save(0, nullptr));
  // Both a cancel and a refusal return FALSE; only the extended error tells them apart.
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FileDialogTest, AScriptFileAnswersWhenNoStandInIsSet) {
  std::string script = desk.Home() + "/answers.txt";
  std::string dir = desk.SuiteDir();
  // Two lines, a path and an empty one. Each Save takes the next line, so the place in the script
  // has to last from one call to the next.
  TestDesktop::WriteFile(script, dir + "/first.csv\n\n");
  telva::SetFileDialogStandIn(nullptr);
  setenv("TELVA_FILE_DIALOG", script.c_str(), 1);
  EXPECT_TRUE(Save(0));
  EXPECT_EQ(std::string(file), dir + "/first.csv");
  EXPECT_FALSE(Save(0));  // an empty line cancels
  EXPECT_FALSE(Save(0));  // and so does the end of the script
  // The environment belongs to the whole process, so the variable must not stay set for later
  // tests.
  unsetenv("TELVA_FILE_DIALOG");
}

TEST_F(FileDialogTest, ColourAndFontDialogsTakeTheStandInsAnswer) {
  COLORREF custom[16] = {};
  CHOOSECOLOR cc;
  cc.rgbResult = RGB(1, 2, 3);
  cc.Flags = CC_RGBINIT;
  cc.lpCustColors = custom;
  BOOL chosen = TRUE;
  desk.RunInTask([&] { chosen = ChooseColor(&cc); });
  EXPECT_FALSE(chosen);  // cancelled by default
  // A cancelled dialog leaves the caller's colour as it was.
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
  desk.AnswerColorDialogs(RGB(200, 30, 40));
  desk.RunInTask([&] { chosen = ChooseColor(&cc); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(cc.rgbResult, RGB(200, 30, 40));
  // The cancelled call counts as well as the answered one.
  EXPECT_EQ(desk.ColorDialogs(), 2);

  LOGFONT lf;
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfHeight = -16;
  // Starts as a copy, so only the height and weight set below differ from what the dialog was
  // given.
  LOGFONT answer = lf;
  answer.lfHeight = -20;
  answer.lfWeight = 700;
  desk.AnswerFontDialogs(answer);
  CHOOSEFONT cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
  desk.RunInTask([&] { chosen = ChooseFont(&cf); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfWeight, 700);
  // The size is in tenths of a point: 20 pixels * 72 / 96 = 15 points, stored as 150.
  EXPECT_EQ(cf.iPointSize, 150);  // 20 pixels on a 96-dpi screen
}

}  // namespace
