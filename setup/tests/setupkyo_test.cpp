// The phone setup dialog: what it shows and writes, the language chosen live and confirmed, the profile and help.
#include "setup/setupkyo.h"

#include "lang/languagemanager.h"
#include "main/messages.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/owl/window.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using telva::TestDesktop;

// Drives the real dialog on a simulated desktop. SetUp starts a task that owns the notify window
// and pumps its messages; Open posts it a function that runs the dialog modally, and the test then
// presses buttons and reads the controls, Telva.ini and the posts heard. CurrentLanguage is shared
// by the tests, so it is put back to 0 before and after each. This initialiser sets TELVA_BIN_DIR
// ahead of the tests and leaves a value that is already there.
const bool g_programFolder = (setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 0), true);

// The lParam is the address of a std::function<void()>, which RunInTask calls in the task that
// owns the window.
constexpr UINT kRunInTask = WM_USER + 700;

// The controller's part: counts the posts of the dialog, in order.
class TCNotify : public TWindow {
 public:
  TCNotify() : TWindow(nullptr, "Controller") {}
  std::vector<UINT> heard;

  DECLARE_RESPONSE_TABLE(TCNotify);

 protected:
  LRESULT UmSettingsChanged(WPARAM, LPARAM) {
    heard.push_back(UM_SETTINGSCHANGED);
    return 1;
  }
  LRESULT UmCloseApp(WPARAM, LPARAM) {
    heard.push_back(UM_CLOSEAPP);
    return 0;
  }
  LRESULT RunInTask(WPARAM, LPARAM fn) {
    (*reinterpret_cast<const std::function<void()>*>(fn))();
    return 0;
  }
};

DEFINE_RESPONSE_TABLE1(TCNotify, TWindow)
  EV_MESSAGE(UM_SETTINGSCHANGED, UmSettingsChanged),
  EV_MESSAGE(UM_CLOSEAPP, UmCloseApp),
  EV_MESSAGE(kRunInTask, RunInTask),
END_RESPONSE_TABLE;

class SetupKyoTest : public ::testing::Test {
 protected:
  // notify is filled inside the task, so RunUntilIdle has to run before a test may use it.
  void SetUp() override {
    TC_LanguageManager::CurrentLanguage = 0;
    telva::StartTask("Kyo", [this] {
      notify = std::make_unique<TCNotify>();
      notify->Create();
      MSG msg;
      while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      // Destroyed in the task that created its window, rather than with the fixture.
      notify.reset();
      return 0;
    });
    desk.RunUntilIdle();
  }
  void TearDown() override {
    // WM_QUIT makes GetMessage return 0, which ends the loop; the run afterwards lets the task get
    // that far.
    PostMessage(notify->HWindow, WM_QUIT, 0, 0);
    desk.RunUntilIdle();
    TC_LanguageManager::CurrentLanguage = 0;
  }
  // Opens the dialog modally in the controller's task; answers its window.
  HWND Open() {
    // Posted because a send would block until the modal dialog closes. The pointer stays good, as
    // run_ is a member of the fixture.
    PostMessage(notify->HWindow, kRunInTask, 0, reinterpret_cast<LPARAM>(&run_));
    desk.RunUntilIdle();
    HWND dialog = FindWindow(nullptr, "Setup");
    // String 119 has a blank before its separator, so a caption with a trailing blank is accepted
    // as well.
    if (!dialog) dialog = FindWindow(nullptr, "Setup ");
    return dialog;
  }
  std::string Ini(const char* section, const char* key) {
    char text[80];
    // The default "(none)" tells a missing key from one written empty.
    GetPrivateProfileString(section, key, "(none)", text, sizeof text, "telva.ini");
    return text;
  }
  // The mark is set before WM_COMMAND is sent, because BnClickedLanguage reads the marks and not
  // the id of the sender.
  void Choose(HWND dialog, int radio) {
    HWND button = desk.Control(dialog, radio);
    // The radios lie outside the visible area: chosen as the keyboard would.
    CheckRadioButton(dialog, 1116, 1117, radio);
    ::SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(radio), MAKELPARAM(button, 0));
    desk.RunUntilIdle();
  }

  TestDesktop desk;
  std::unique_ptr<TCNotify> notify;
  int result = 0;
  std::function<void()> run_ = [this] {
    TCSetupKyo dialog(nullptr, notify.get(), nullptr, IDD_SETUP);
    // Assigned only once Execute returns, so it is meaningful after a closing button has been
    // pressed.
    result = dialog.Execute();
  };
};

TEST_F(SetupKyoTest, MissingKeysShowSixRingsAndUserOne) {
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 101)), "6");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 109)), "1");
  EXPECT_TRUE(IsDlgButtonChecked(dialog, 1116));
  EXPECT_FALSE(IsDlgButtonChecked(dialog, 1117));
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 110)), "Number of rings before canceling call");
  desk.Press(dialog, IDCANCEL);
  EXPECT_EQ(result, IDCANCEL);
  // The default 6 was shown, yet Cancel leaves the key absent.
  EXPECT_EQ(Ini("Dialing", "NumberOfRings"), "(none)");
  EXPECT_TRUE(notify->heard.empty());
}

TEST_F(SetupKyoTest, OkWithoutChangesRewritesTheShownValuesAndTellsTheControllerOnce) {
  WritePrivateProfileString("Dialing", "NumberOfRings", "4", "Telva.ini");
  WritePrivateProfileString("SETTINGS", "UserID", "7", "Telva.ini");
  HWND dialog = Open();
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 101)), "4");
  desk.Press(dialog, IDOK);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Ini("Dialing", "NumberOfRings"), "4");
  EXPECT_EQ(Ini("SETTINGS", "UserID"), "7");
  // The language did not change, so CmOk skips the question and UM_CLOSEAPP.
  EXPECT_EQ(notify->heard, std::vector<UINT>{UM_SETTINGSCHANGED});
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(SetupKyoTest, OkWritesTheTypedRings) {
  HWND dialog = Open();
  HWND rings = desk.Control(dialog, 101);
  // The edit starts with the default 6 and is emptied first, or the typed 3 would join it.
  desk.Click(rings);
  ::SendMessage(rings, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  desk.TypeInto(rings, "3");
  desk.Press(dialog, IDOK);
  EXPECT_EQ(Ini("Dialing", "NumberOfRings"), "3");
  EXPECT_EQ(Ini("SETTINGS", "UserID"), "1");
}

TEST_F(SetupKyoTest, GermanTranslatesAtOnceAndNoBringsEnglishBack) {
  HWND dialog = Open();
  Choose(dialog, 1117);
  EXPECT_EQ(TC_LanguageManager::CurrentLanguage, 1);
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 2)), "&Abbruch");
  EXPECT_EQ(TestDesktop::Text(desk.Control(dialog, 110)), "Anzahl Ruftöne bis auflegen");
  desk.AnswerBoxesWith(IDNO);
  desk.Press(dialog, IDOK);
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "Sprache geändert. Telvarion schließen ?");
  EXPECT_EQ(desk.Boxes()[0].caption, "Achtung");
  EXPECT_EQ(TC_LanguageManager::CurrentLanguage, 0);
  // No withholds UM_CLOSEAPP, but the settings were still written, so their message goes out.
  EXPECT_EQ(notify->heard, std::vector<UINT>{UM_SETTINGSCHANGED});
  EXPECT_EQ(Ini("Language", "CurrentLanguage"), "(none)");
}

TEST_F(SetupKyoTest, GermanConfirmedIsWrittenAndClosesTheProgram) {
  HWND dialog = Open();
  Choose(dialog, 1117);
  desk.AnswerBoxesWith(IDYES);
  desk.Press(dialog, IDOK);
  EXPECT_EQ(TC_LanguageManager::CurrentLanguage, 1);
  EXPECT_EQ(Ini("Language", "CurrentLanguage"), "01");
  EXPECT_EQ(notify->heard, (std::vector<UINT>{UM_CLOSEAPP, UM_SETTINGSCHANGED}));
}

// Cancel does not pass through the language question: what the click set stays in force, and
// TearDown puts it back.
TEST_F(SetupKyoTest, CancelKeepsAChosenLanguageAndWritesNothing) {
  HWND dialog = Open();
  Choose(dialog, 1117);
  desk.Press(dialog, IDCANCEL);
  EXPECT_EQ(TC_LanguageManager::CurrentLanguage, 1);
  EXPECT_EQ(Ini("SETTINGS", "UserID"), "(none)");
  EXPECT_TRUE(notify->heard.empty());
}

TEST_F(SetupKyoTest, HelpOpensTheSetupHelpAtItsContext) {
  HWND dialog = Open();
  desk.Press(dialog, 998);
  ASSERT_EQ(desk.HelpRequests().size(), 1u);
  EXPECT_EQ(desk.HelpRequests()[0].file, "tlsetup.hlp");
  EXPECT_EQ(desk.HelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(desk.HelpRequests()[0].data, 5442u);
  desk.Press(dialog, IDCANCEL);
}

TEST_F(SetupKyoTest, CancelInTheProfileDialogStillRewritesTheProfile) {
  HWND dialog = Open();
  desk.Press(dialog, 115);
  // The profile dialog is the active window over the setup dialog.
  HWND profile = GetActiveWindow();
  ASSERT_NE(profile, 0);
  ASSERT_NE(profile, dialog);
  desk.Press(profile, IDCANCEL);
  // Any value but "(none)" shows the write, since CmUserProfile calls WriteToIni whatever happened
  // in Edit.
  EXPECT_NE(Ini("Profile", "Prefix"), "(none)");
  desk.Press(dialog, IDCANCEL);
}

}  // namespace
