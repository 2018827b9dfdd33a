// Class library input dialog: the class library's own template, a prompt, one edit, OK and Cancel.
#include "platform/owl/inputdialog.h"

#include "platform/owl/edit.h"
#include "platform/owl/validate.h"

#include <cstring>

TInputDialog::TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
                           TModule* module, TValidator* validator)
    : TDialog(parent, "TINPUTDIALOG", ClassLibraryModule()),
      prompt_(prompt ? prompt : ""),
      buffer_(buffer),
      bufferSize_(std::max(bufferSize, 0)) {
  (void)module;  // the template is the class library's, whoever asks
  Title = title ? title : "";
  auto* edit = new TEdit(this, ID_INPUT, static_cast<UINT>(bufferSize_));
  edit->DisableTransfer();
  if (validator) edit->SetValidator(validator);
}

void TInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(Title.c_str());
  SetDlgItemText(HWindow, ID_INPUTPROMPT, prompt_.c_str());
}

void TInputDialog::TransferData(TTransferDirection direction) {
  if (!buffer_ || bufferSize_ <= 0) return;
  if (direction == tdSetData) {
    SetDlgItemText(HWindow, ID_INPUT, std::string(buffer_, strnlen(buffer_, static_cast<std::size_t>(bufferSize_))).c_str());
  } else if (direction == tdGetData) {
    GetDlgItemText(HWindow, ID_INPUT, buffer_, bufferSize_);
  }
}
