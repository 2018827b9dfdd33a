// The splash window: its texts from the language strings, centred, with the picture the ini file chooses.
#include "main/intro.h"

#include "common/centerwindow.h"
#include "lang/languagemanager.h"
#include "main/kyo_module.h"
#include "platform/kernel/profile.h"

namespace {

// The one splash, owned here: KuiStartIntro sets it, KuiStopIntro clears it, and null means that
// none is up.
TCIntro* g_intro = nullptr;

}  // namespace

TCIntro::TCIntro(TModule* module) : TDialog(nullptr, "IDD_INTRO", module) {}

// Defined here because unique_ptr needs the complete TC_LanguageManager to delete it, and the
// header only declares that class.
TCIntro::~TCIntro() = default;

void TCIntro::SetupWindow() {
  TDialog::SetupWindow();
  language_ = std::make_unique<TC_LanguageManager>(GetModule(), "telva.ini");
  language_->TranslateStatic(this, IDC_INTROSTATUS, IDC_INTROSTATUS);
  language_->TranslateStatic(this, IDC_INTROSUBTITLE, IDC_INTROSUBTITLE);
  CenterWindow(HWindow);
  // BitmapID is itself a control id: 700 shows the second picture, no key gives 600, and an id the
  // dialog lacks falls back to 600.
  int id = GetPrivateProfileInt("misc", "BitmapID", IDC_INTROPICTURE, "telva.ini");
  HWND picture = GetDlgItem(HWindow, id);
  if (!picture) picture = GetDlgItem(HWindow, IDC_INTROPICTURE);
  if (picture) ShowWindow(picture, SW_SHOW);
}

extern "C" void KuiStartIntro() {
  if (g_intro) return;
  g_intro = new TCIntro(KyoModule());
  // After a failed Create the pointer is null again, so a later call can try anew.
  if (!g_intro->Create()) {
    delete g_intro;
    g_intro = nullptr;
  }
}

extern "C" void KuiStopIntro() {
  if (!g_intro) return;
  TCIntro* intro = g_intro;
  // Cleared before Destroy, so CurrentIntro gives null while the window is being torn down.
  g_intro = nullptr;
  intro->Destroy();
  delete intro;
}

TCIntro* CurrentIntro() { return g_intro; }
