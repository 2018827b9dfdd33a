// TCSetupKyo: the phone setup dialog: rings and user id in telva.ini, the language chosen live, the dialing profile and the backend's setup.
#include "setup/setupkyo.h"

#include "setup/kyoprep_module.h"

#include "common/centerwindow.h"
#include "lang/languagemanager.h"
#include "line/kabloer.h"
#include "main/messages.h"
#include "numbers/userprofile.h"
#include "platform/kernel/profile.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/user.h"

#include <cstdio>

namespace {

// Shows and saves the phone's settings. SetupWindow fills the controls from Telva.ini and OK
// writes them back, while a language click acts at once: it changes the shared
// TC_LanguageManager::CurrentLanguage and relabels the open dialog. The constructor therefore
// remembers the language it met, so that CmOk can tell a change and undo it on No. The notify
// window is told by posted messages, so CmOk goes on to close the dialog without waiting for it.
constexpr int kRings = 101;
constexpr int kUserId = 109;
constexpr int kEnglish = 1116;
constexpr int kGerman = 1117;
constexpr int kHelp = 998;
constexpr int kIniText = 80;  // at most 79 characters
constexpr const char* kIni = "Telva.ini";

}  // namespace

DEFINE_RESPONSE_TABLE1(TCSetupKyo, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(kHelp, CmHelp),
  EV_COMMAND(115, CmUserProfile),
  EV_COMMAND(116, CmHardware),
  EV_COMMAND(kEnglish, BnClickedLanguage),
  EV_COMMAND(kGerman, BnClickedLanguage),
END_RESPONSE_TABLE;

TCSetupKyo::TCSetupKyo(TC_Kabloer* line, TWindow* notify, TWindow* parent, TResId resource)
    : TDialog(parent, resource, KyoprepModule()),
      language_(TC_LanguageManager::CurrentLanguage),
      notify_(notify),
      line_(line) {}

TCSetupKyo::~TCSetupKyo() = default;

void TCSetupKyo::SetupWindow() {
  TDialog::SetupWindow();
  TranslateMyself();
  CenterWindow(HWindow);
  // Language 0 is English; any other value marks German.
  CheckRadioButton(HWindow, kEnglish, kGerman, TC_LanguageManager::CurrentLanguage == 0 ? kEnglish : kGerman);
  char rings[kIniText];
  GetPrivateProfileString("Dialing", "NumberOfRings", "6", rings, sizeof rings, kIni);
  SetDlgItemText(HWindow, kRings, rings);
  char id[16];
  std::snprintf(id, sizeof id, "%i", static_cast<int>(GetPrivateProfileInt("SETTINGS", "UserID", 1, kIni)));
  SetDlgItemText(HWindow, kUserId, id);
}

// Runs again after each language change. Without a language manager the template's English texts
// stay.
void TCSetupKyo::TranslateMyself() {
  TC_LanguageManager* language = KyoprepLanguage();
  if (!language) return;
  language->TranslateCaption(this, 119);
  for (unsigned id : {998u, 110u, 1u, 2u, 115u, 116u, 118u, 1116u, 1117u}) language->TranslateStatic(this, id, id);
}

// Both radio buttons lead here, so their marks tell which was chosen. A click on the language
// already in force leaves the labels alone.
void TCSetupKyo::BnClickedLanguage() {
  int before = TC_LanguageManager::CurrentLanguage;
  TC_LanguageManager* language = KyoprepLanguage();
  if (!language) return;
  if (IsDlgButtonChecked(HWindow, kGerman)) language->SetLanguage(1);
  else if (IsDlgButtonChecked(HWindow, kEnglish)) language->SetLanguage(0);
  if (TC_LanguageManager::CurrentLanguage != before) TranslateMyself();
}

void TCSetupKyo::CmUserProfile() {
  TCUserProfile profile;
  profile.ReadFromIni(kIni);
  profile.Edit(this);
  // Written back whatever the person chose: Cancel rewrites the old values.
  profile.WriteToIni(kIni);
}

void TCSetupKyo::CmHardware() {
  if (line_) line_->Setup(HWindow);
}

void TCSetupKyo::CmHelp() { WinHelp(HWindow, "tlsetup.hlp", HELP_CONTEXT, 5442); }

void TCSetupKyo::CmCancel() { TDialog::CmCancel(); }

void TCSetupKyo::CmOk() {
  char text[kIniText];
  GetDlgItemText(HWindow, kRings, text, sizeof text);
  // Both fields are written before the language question, so No takes back the language alone.
  WritePrivateProfileString("Dialing", "NumberOfRings", text, kIni);
  GetDlgItemText(HWindow, kUserId, text, sizeof text);
  WritePrivateProfileString("SETTINGS", "UserID", text, kIni);

  if (TC_LanguageManager::CurrentLanguage != language_) {
    TC_LanguageManager* language = KyoprepLanguage();
    // The chosen language is already current, so after a switch to German the question itself is
    // in German.
    std::string question = language ? (*language)[1200] : std::string();
    std::string caption = language ? (*language)[1201] : std::string();
    if (MessageBox(question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      if (language) language->UpdateIni(kIni);
      // Enters the queue ahead of UM_SETTINGSCHANGED below.
      if (notify_ && notify_->HWindow) ::PostMessage(notify_->HWindow, UM_CLOSEAPP, 0, 0);
    } else {
      // The labels need no second translation, as the dialog closes a few lines on.
      TC_LanguageManager::CurrentLanguage = language_;
    }
  }
  if (notify_ && notify_->HWindow) ::PostMessage(notify_->HWindow, UM_SETTINGSCHANGED, 0, 0);
  CloseWindow(IDOK);
}
