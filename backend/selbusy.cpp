// The dial-result dialog: the person decides whether the line is busy, the called party answers, or nobody answers.
#include "backend/simulation.h"

#include "lang/languagemanager.h"
#include "platform/user/dialog.h"

#include <vector>

namespace {

// Run modally over the simulation window, in the task that dials.
class TCSelBusy : public TDialog {
 public:
  explicit TCSelBusy(TWindow* parent) : TDialog(parent, IDD_SELBUSY, SimtekModule()) {}

 protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    TC_LanguageManager* language = SimtekLanguage();
    if (!language) return;
    language->TranslateCaption(this, IDS_SELBUSYCAPTION);
    for (unsigned id : {IDS_SELBUSYBUSY, IDS_SELBUSYANSWERED, IDS_SELBUSYNOTANSWERED})
      language->TranslateStatic(this, id, id);
    int length = language->CopyText(MAKEINTRESOURCE(IDT_SELBUSYTEXT), nullptr);
    if (length <= 0) return;
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    language->CopyText(MAKEINTRESOURCE(IDT_SELBUSYTEXT), text.data());
    SetDlgItemText(HWindow, IDC_SELBUSYTEXT, text.data());
  }

  // "Line busy" is the dialog's OK (1), "Call answered" its Cancel (2, so Escape answers it too).
  void CmLineBusy() { CmOk(); }
  void CmAnswered() { CmCancel(); }
  void CmNotAnswered() { CloseWindow(kSelBusyNotAnswered); }

  DECLARE_RESPONSE_TABLE(TCSelBusy);
};

DEFINE_RESPONSE_TABLE1(TCSelBusy, TDialog)
  EV_COMMAND(CM_SELBUSYBUSY, CmLineBusy),
  EV_COMMAND(CM_SELBUSYANSWERED, CmAnswered),
  EV_COMMAND(CM_SELBUSYNOTANSWERED, CmNotAnswered),
END_RESPONSE_TABLE;

static_assert(kSelBusyBusy == IDOK && kSelBusyAnswered == IDCANCEL);

}  // namespace

int RunSelBusy(TC_TifSimulation* window) {
  TCSelBusy dialog(window);
  return window->RunModal(dialog);
}
