// Class library edit control: TEdit with its text limit, selection, clipboard and validator.
#pragma once

#include "platform/owl/control.h"

#include <memory>
#include <string>

class TValidator;

class TEdit : public TStatic {
 public:
  // textLen counts the terminator: the edit takes at most textLen - 1 bytes (0: no limit of its own).
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLen = 0,
        bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resourceId, UINT textLen = 0, TModule* module = nullptr);
  ~TEdit() override;
  const char* GetClassName() override { return WC_EDIT; }

  // The edit owns its validator; a new one replaces (and deletes) the old.
  void SetValidator(TValidator* validator);
  TValidator* GetValidator() const { return validator_.get(); }
  // The text's check; with reportError a wrong text shows the validator's box.
  bool IsValid(bool reportError = false);
  void ValidatorError();
  // At OK: a wrong text keeps the dialog open, with the focus on the edit.
  bool CanClose() override;

  void LimitText(UINT maxBytes);
  // Byte offsets, at character boundaries.
  void GetSelection(UINT& start, UINT& end) const;
  void SetSelection(UINT start, UINT end);
  // Puts the text in place of the selection, at the caret when there is none.
  void Insert(const char* str);
  void DeleteSelection();
  bool IsModified() const;
  void ClearModify();
  int GetNumLines() const;
  int GetLineIndex(int lineNumber) const;  // -1: the caret's line
  int GetLineFromPos(int charPos) const;   // -1: the caret's line
  int GetLineLength(int lineNumber) const;
  // Copies at most size - 1 bytes of the line; answers the bytes copied.
  int GetLine(char* str, int size, int lineNumber) const;
  void SetReadOnly(bool readOnly);
  bool CanUndo() const;
  void Undo();
  void Cut();
  void Copy();
  void Paste();

  DECLARE_RESPONSE_TABLE(TEdit);

 protected:
  void SetupWindow() override;
  LRESULT EvChar(WPARAM, LPARAM);
  LRESULT EvPaste(WPARAM, LPARAM);

 private:
  // The text as it would be with `text` in place of the selection.
  std::string WithSelectionReplacedBy(const std::string& text) const;
  std::unique_ptr<TValidator> validator_;
};
