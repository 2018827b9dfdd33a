// Class library input dialog: TInputDialog asks for one line of text; the caller's buffer changes only on OK.
#pragma once

#include "platform/owl/dialog.h"

class TValidator;

// The class library's own module, which holds its built-in templates.
TModule* ClassLibraryModule();

#define ID_INPUTPROMPT 4091
#define ID_INPUT 4092

class TInputDialog : public TDialog {
 public:
  // bufferSize counts the terminator; the edit takes at most bufferSize - 1 bytes.
  // The dialog owns the validator.
  TInputDialog(TWindow* parent, const char* title, const char* prompt, char* buffer, int bufferSize,
               TModule* module = nullptr, TValidator* validator = nullptr);
  void TransferData(TTransferDirection direction) override;

  const char* GetPrompt() const { return prompt_.c_str(); }
  char* GetBuffer() const { return buffer_; }
  int GetBufferSize() const { return bufferSize_; }

 protected:
  void SetupWindow() override;

 private:
  std::string prompt_;
  char* buffer_;
  int bufferSize_;
};
