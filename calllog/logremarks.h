// TCEditRemarksDialog: one call of the log with its other party's name and comment to edit.
#pragma once

#include "calllog/logfilerow.h"
#include "platform/owl/dialog.h"

class TCheckBox;
class TEdit;
class TStatic;

class TCEditRemarksDialog : public TDialog {
 public:
  // record stays the caller's; OK copies the edits into it.
  TCEditRemarksDialog(TWindow* parent, TC_LogFileRow* record);
  ~TCEditRemarksDialog() override;

  // The dialog that is open, or null; ends it as if OK had been pressed.
  static TCEditRemarksDialog* OpenDialog();
  static void KillOpenDialog();

  void CmOk() override;

  DECLARE_RESPONSE_TABLE(TCEditRemarksDialog);

 protected:
  void SetupWindow() override;
  void CmBridge();
  void CmHelp();

 private:
  // The edits into the record, each cut to its entry.
  void CopyBack();
  // The controller: the parent of the call-log window that opened this.
  TWindow* Controller() const;

  TC_LogFileRow* record_;
  int bridge_;
  TEdit* country_;
  TEdit* area_;
  TEdit* number_;
  TCheckBox* internal_;
  TEdit* name_;
  TEdit* comment_;
  TStatic* waveFile_;
};
