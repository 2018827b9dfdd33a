// The audio volume settings program: one dialog that saves the auxiliary devices' volumes to blendo.dat and sets them back.
#pragma once

#include "platform/owl/dialog.h"

class TC_LanguageManager;

// Controls of DIALOG_1, which are also the numbers of their strings.
enum : int {
  IDC_SAVE = 301,
  IDC_RESTORE = 402,
  IDC_APPLY = 201,
  IDC_PICTURE = 203,  // the bitmap of the button library
};

// The program's strings.
enum : unsigned {
  IDS_TITLE = 101,
  IDS_ERROR = 501,
  IDS_INFORMATION = 502,
  IDS_NOMIXER = 503,
  IDS_NOTSAVED = 504,
  IDS_LOADFAILED = 505,
  IDS_SAVEFAILED = 506,
};

TModule* BlendoModule();
TC_LanguageManager* BlendoLanguage();

class TCBlendoDlg : public TDialog {
 public:
  explicit TCBlendoDlg(TWindow* parent);

  void Save();
  void Restore();

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void CmOk() override;
  void CmCancel() override;

 private:
  void CmApply();
  // Save or Restore, as the dialog's choice says.
  void Run();
  int Box(unsigned text, unsigned caption, UINT style) const;

  DECLARE_RESPONSE_TABLE(TCBlendoDlg);
};
