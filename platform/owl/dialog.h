// Class library dialogs: TDialog from a module's template, run modally (Execute) or modeless (Create).
#pragma once

#include "platform/user/dialog.h"
#include "platform/owl/control.h"

/*
 * A TDialog is made on a template of its module. Its controls are the
 * TControl objects made with it (each bound to the template's control of
 * its id when the dialog sets up, on WM_INITDIALOG) and any made by code.
 *
 *   Execute:  modal; answers IDOK, IDCANCEL or what CloseWindow/EndDialog
 *             was given, -1 when the template is missing.
 *   Create:   modeless; shown when the template says WS_VISIBLE.
 *   CmOk:     every control's CanClose (the edits' validators) must agree,
 *             then TransferData(tdGetData) and the dialog closes with IDOK.
 *   CmCancel, Esc and the window's Close: IDCANCEL, without checks.
 *
 * A transfer buffer holds the field of each control that transfers, in the
 * order the controls were made, laid out as a C++ struct of those fields.
 */
class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~TDialog() override;

  virtual int Execute();
  bool Create() override;
  // A modal dialog ends its loop with retValue; a modeless one is destroyed.
  // Nothing happens for a dialog that is not up.
  void Destroy(int retValue = IDCANCEL) override;
  // CanClose, then the transfer, then Destroy.
  void CloseWindow(int retValue = IDCANCEL) override;
  virtual void CmOk();
  virtual void CmCancel();

  void SetTransferBuffer(void* buffer) { TransferBuffer = buffer; }
  virtual void TransferData(TTransferDirection direction);
  bool IsModal() const { return modal_; }
  TResId GetResId() const { return resId_; }

  // The dialog class; a class library dialog that answers a name of its own
  // gets a class of that name (GetWindowClass gives the dialog class's
  // information), so that its windows can be found by it.
  const char* GetClassName() override;
  void GetWindowClass(WNDCLASS& wc) override;
  // Accelerators, then the dialog keys.
  bool PreProcessMsg(MSG& msg) override;

  void* TransferBuffer = nullptr;

  DECLARE_RESPONSE_TABLE(TDialog);

 protected:
  // The base set-up binds the controls, then fills them from the transfer buffer.
  void SetupWindow() override;
  LRESULT EvInitDialog(WPARAM, LPARAM);
  LRESULT EvClose(WPARAM, LPARAM);

 private:
  HWND MakeWindow(bool modal);

  TResId resId_;
  bool modal_ = false;
};
