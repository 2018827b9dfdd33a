// A one-line input dialog: a title, a prompt and a text buffer that OK fills.
#pragma once

#include "platform/owl/dialog.h"
#include "platform/owl/edit.h"

// The class library's standard input dialog is not there yet; this one does
// what the simulation's commands ask of it. The buffer shows in the edit;
// OK copies at most size - 1 bytes back, Cancel leaves it as it was.
class TCInputDialog : public TDialog {
 public:
  TCInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int size);

  void CmOk() override;

 protected:
  void SetupWindow() override;

 private:
  std::string title_;
  std::string prompt_;
  char* buffer_;
  int size_;
  TEdit* edit_;
};

// The template's name among the library's resources, and its controls.
constexpr const char* kInputDialogName = "INPUTDIALOG";
enum : int { IDC_INPUTPROMPT = 4001, IDC_INPUTTEXT = 4002 };
