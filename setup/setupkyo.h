// TCSetupKyo: the modal phone setup dialog (rings, user id, language, dialing profile, the backend's own setup).
#pragma once

#include "platform/owl/dialog.h"

class TC_Kabloer;

// The phone setup dialog's resource in the library Kyoprep.
#define IDD_SETUP "IDD_SETUP"

/*
 * Run modally by the handset:
 *
 *   TCSetupKyo dlg(controller, controller, handset, IDD_SETUP);
 *   dlg.Execute();   // OK writes telva.ini and posts UM_SETTINGSCHANGED to notify;
 *                    // a changed language, confirmed, also posts UM_CLOSEAPP
 */
class TCSetupKyo : public TDialog {
 public:
  // line opens the backend's setup (may be null: the hardware button does
  // nothing); notify hears the posts (may be null); parent owns the dialog.
  TCSetupKyo(TC_Kabloer* line, TWindow* notify, TWindow* parent, TResId resource = IDD_SETUP);
  ~TCSetupKyo() override;

  void CmOk() override;
  void CmCancel() override;

  DECLARE_RESPONSE_TABLE(TCSetupKyo);

 protected:
  void SetupWindow() override;
  void TranslateMyself();
  void BnClickedLanguage();
  void CmUserProfile();
  void CmHardware();
  void CmHelp();

 private:
  INT16 language_;     // the language current at construction
  TWindow* notify_;
  TC_Kabloer* line_;
};
