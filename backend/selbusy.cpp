// The dial-result dialog: the person decides whether the line is busy, the called party answers, or nobody answers.
#include "backend/simulation.h"

#include "lang/languagemanager.h"
#include "platform/dialog.h"
#include "platform/owl/module.h"

#include <vector>

namespace {

// Run modally over the simulation window, in the task that dials.
class TCSelBusy {
 public:
  explicit TCSelBusy(TC_TifSimulation* parent) : parent_(parent) {}

  int Execute() {
    TModule* module = SimtekModule();
    if (!module) return -1;
    int result = DialogBoxParam(module->GetInstance(), MAKEINTRESOURCE(IDD_SELBUSY), parent_->HWindow, DlgProc,
                                reinterpret_cast<LPARAM>(parent_));
    // The window may have gone meanwhile (its device was closed).
    if (OwnerAlive()) parent_->SetSelBusy(0);
    return result;
  }

 private:
  static void SetupWindow(HWND dialog) {
    SetWindowText(dialog, SimtekString(IDS_SELBUSYCAPTION).c_str());
    for (int id : {CM_SELBUSYBUSY, CM_SELBUSYANSWERED, CM_SELBUSYNOTANSWERED})
      SetDlgItemText(dialog, id, SimtekString(static_cast<unsigned>(id)).c_str());
    TC_LanguageManager* language = SimtekLanguage();
    if (!language) return;
    int length = language->CopyText(MAKEINTRESOURCE(IDT_SELBUSYTEXT), nullptr);
    if (length <= 0) return;
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    language->CopyText(MAKEINTRESOURCE(IDT_SELBUSYTEXT), text.data());
    SetDlgItemText(dialog, IDC_SELBUSYTEXT, text.data());
  }

  bool OwnerAlive() const {
    for (const TSimDevice& d : Simtek().devices)
      if (d.window.get() == parent_) return true;
    return false;
  }

  static BOOL DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_INITDIALOG:
        reinterpret_cast<TC_TifSimulation*>(lParam)->SetSelBusy(dialog);
        SetupWindow(dialog);
        return TRUE;
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          // "Line busy" is the dialog's OK, "Call answered" its Cancel (so Escape answers it too).
          case IDOK:
          case CM_SELBUSYBUSY: EndDialog(dialog, kSelBusyBusy); return TRUE;
          case IDCANCEL:
          case CM_SELBUSYANSWERED: EndDialog(dialog, kSelBusyAnswered); return TRUE;
          case CM_SELBUSYNOTANSWERED: EndDialog(dialog, kSelBusyNotAnswered); return TRUE;
          default: return FALSE;
        }
      default: return FALSE;
    }
  }

  TC_TifSimulation* parent_;
};

}  // namespace

int RunSelBusy(TC_TifSimulation* window) { return TCSelBusy(window).Execute(); }
