// The main program: its entry, the application object, the hidden main frame and its answer to the end of the session.
#include "main/kyo.h"

#include "lang/languagemanager.h"
#include "main/intro.h"
#include "main/kui.h"
#include "main/kyo_module.h"
#include "main/views.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// --- The end-session notice ----------------------------------------------------------

TCEndSessionDlg::TCEndSessionDlg(TWindow* parent, TModule* module) : TDialog(parent, "IDD_ENDSESSION", module) {}

void TCEndSessionDlg::SetupWindow() {
  TDialog::SetupWindow();
  if (TC_LanguageManager* language = KyoLanguage()) {
    language->TranslateCaption(this, IDS_INFORMATION);
    language->TranslateStatic(this, IDS_CLOSEFIRST, IDS_CLOSEFIRST);
  }
}

// --- The hidden main frame -----------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCMainFrame, TFrameWindow)
  EV_MESSAGE(WM_QUERYENDSESSION, EvQueryEndSession),
  EV_MESSAGE(WM_ENDSESSION, EvEndSession),
END_RESPONSE_TABLE;

// The frame never shows, so it has no size of its own to shrink to its client.
TCMainFrame::TCMainFrame(TWindow* parent, const char* title, TWindow* client, bool)
    : TFrameWindow(parent, title, client, KyoModule()) {}

LRESULT TCMainFrame::EvQueryEndSession(WPARAM, LPARAM) {
  TCEndSessionDlg notice(this, KyoModule());
  notice.Execute();
  // The session does not end while the suite runs.
  return 0;
}

LRESULT TCMainFrame::EvEndSession(WPARAM ending, LPARAM) {
  if (!ending || !IsWindow()) return 0;
  // The desktop ends the session whatever the suite answers: the program
  // closes as when the handset is closed, only without the close test.
  if (auto* controller = dynamic_cast<TCKUI*>(GetClientWindow())) controller->SaveDesktop();
  Destroy();
  return 0;
}

// --- The application -----------------------------------------------------------------

TCKyoApp::TCKyoApp() : TApplication("Telvarion - Kyo") {}

void TCKyoApp::InitMainWindow() {
  auto language = std::make_unique<TC_LanguageManager>(KyoModule(), "Telva.ini");
  // The dialog style of the custom-controls library comes from the display:
  // it is always there and recent enough.
  KuiStartIntro();
  InstallViews();
  controller_ = new TCKUI(KyoModule());
  ConnectViews(*controller_);
  frame_ = new TCMainFrame(nullptr, "Telvarion - Kyo", controller_, true);
  SetMainWindow(frame_);
}

// --- The entry -----------------------------------------------------------------------

namespace {

// The ini files shipped beside the programs: the hardware ini (the stand-by
// program loads the simulated interface with the line's wave format) and
// the detector settings.
constexpr const char* kShippedInis[] = {"Fantel.Ini", "filter.ini"};

// A first start finds none of them: each shipped one is put in the Windows
// directory; one already there is the user's and stays.
void InstallShippedInis() {
  namespace fs = std::filesystem;
  for (const char* name : kShippedInis) {
    std::error_code error;
    fs::path target = IniPath(name);
    if (fs::exists(target, error)) continue;
    fs::path shipped = fs::path(ProgramDirectory()) / name;
    if (!fs::exists(shipped, error)) continue;  // the programs' own defaults then hold
    fs::create_directories(target.parent_path(), error);
    fs::copy_file(shipped, target, fs::copy_options::skip_existing, error);
  }
}

void RaiseRunningHandset() {
  HWND handset = FindWindow(nullptr, "Davud");
  if (!handset) return;
  if (IsIconic(handset)) ShowWindow(handset, SW_RESTORE);
  BringWindowToTop(handset);
  SetActiveWindow(handset);
  SetFocus(handset);
}

int RunLoop(TCKyoApp& app) {
  int result = 0;
  bool first = true;
  for (;;) {
    try {
      result = first ? app.Run() : app.TermInstance(app.MessageLoop());
    } catch (...) {
      result = -1;
    }
    first = false;
    // Running again makes sense only while the program's windows are there.
    TFrameWindow* frame = app.GetMainWindow();
    if (result == 0 || !frame || !frame->IsWindow()) return result;
    char text[96];
    std::snprintf(text, sizeof text, "Run liefert %i\n\nWiederholen ?", result);
    if (MessageBox(0, text, "Ungewöhlicher Abbruch", MB_YESNO | MB_ICONQUESTION) != IDYES) return result;
  }
}

}  // namespace

extern "C" int WinMain(HINSTANCE, HINSTANCE previous, LPSTR, int) {
  if (!SetMessageQueue(96)) MessageBeep(static_cast<UINT>(-1));
  HINSTANCE knopi = LoadLibrary("KNOPI.DLL");
  HINSTANCE knopik = LoadLibrary("KNOPIK.DLL");
  if (knopi < 32 || knopik < 32) {
    MessageBox(0, "Unable to load button libraries.\nClosing application.", "Telvarion - error", MB_OK);
    if (knopi >= 32) FreeLibrary(knopi);
    if (knopik >= 32) FreeLibrary(knopik);
    return -1;
  }
  int result = 0;
  if (previous) {
    RaiseRunningHandset();
  } else {
    InstallShippedInis();
    TCKyoApp app;
    app.nCmdShow = SW_HIDE;
    result = RunLoop(app);
  }
  FreeLibrary(knopi);
  FreeLibrary(knopik);
  return result;
}
