// A one-line input dialog: a title, a prompt and a text buffer that OK fills.
#include "backend/inputdialog.h"

#include "backend/simtek.h"
#include "platform/dialog.h"
#include "platform/kernel.h"

TCInputDialog::TCInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int size)
    : TDialog(parent, kInputDialogName, SimtekModule()),
      title_(title ? title : ""),
      prompt_(prompt ? prompt : ""),
      buffer_(buffer),
      size_(size),
      edit_(new TEdit(this, IDC_INPUTTEXT, static_cast<UINT>(size > 0 ? size : 0))) {}

void TCInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(title_.c_str());
  SetDlgItemText(HWindow, IDC_INPUTPROMPT, prompt_.c_str());
  if (buffer_ && size_ > 0) {
    // The buffer's text as far as it is terminated within its size.
    std::string text(buffer_, strnlen(buffer_, static_cast<std::size_t>(size_)));
    char shown[256] = {};
    CopyText(shown, std::min<std::size_t>(sizeof shown, static_cast<std::size_t>(size_)), text);
    edit_->SetText(shown);
  }
}

void TCInputDialog::CmOk() {
  if (buffer_ && size_ > 0) edit_->GetText(buffer_, size_);
  TDialog::CmOk();
}
