// TCZestra: the quick-dial panel, twelve coloured buttons of one category that dial through the controller, with an edit pane to change them.
#pragma once

#include "platform/owl/commondialogs.h"
#include "quickdial/funrow.h"
#include "quickdial/zestralist.h"
#include "ui/basedialog.h"

#include <array>
#include <string>

class TCFunDb;
class TCheckBox;
class TEdit;
class TCUserProfile;

/*
 * A panel and its neighbours:
 *
 *   fun.db <--Open/Get/Set/ChangeKey/Close-- TCZestra (stored buttons, edit buttons)
 *                                             |  click (run mode) --"DialMessageString"--> controller
 *                                             |  rename (OK) -------UM_UPDATEFUNKEYS-----> controller
 *                                             |  country and area --UM_GETUSERPROFILE----> controller
 *   button 7401..7412 --press/move/release--> HAULIXBEGINOLD / MOVE / END ("DropFunBuffer", 213 bytes)
 *   other panel or view --"DropFunBuffer" / "HaulixNumberMessage"--> EvDropFunBuffer / EvDrop
 *
 * Run mode shows the buttons only (the window cut at the divider 7102);
 * edit mode widens it to the edit pane, where a working copy of the buttons
 * is changed and OK writes it to fun.db.
 */
class TCZestra : public TCBaseDialog {
 public:
  static constexpr int kButtons = 12;
  static constexpr int kFirstButton = 7401;

  // category, the controller (notify window, reports and dialling), the
  // database (borrowed); a top-level window on IDD_FUN2.
  TCZestra(const char* category, TWindow* controller, TCFunDb* database);
  ~TCZestra() override;

  HICON LoadIcon() override;
  const char* StreamableName() const override { return "FUN"; }
  // The base's placement record, then the edit-mode flag as one more word.
  void SaveParams(opstream& os) override;
  int RestoreParams(ipstream& is) override;

  const std::string& Category() const { return category_; }
  int EditMode() const { return editMode_; }
  int CurrentButton() const { return current_; }
  const TCFunRow& StoredButton(int index) const { return stored_[index]; }
  const TCFunRow& EditButton(int index) const { return edit_[index]; }

  void SetEditMode(int flag);
  void EnableEditControls(int enable);
  void ShowEntry(const TCFunRow& row);
  void DrawButtonFace();
  void PaintOutline(HDC dc);
  // 1 when every button with a number has a visible text; else its box.
  int AllNamesVisible(const TCFunRow* buttons);
  // 1 written; 0 not (its box shown, nothing lost from the window).
  int UpdateDb();
  int UpdateDb(int index);

  DECLARE_RESPONSE_TABLE(TCZestra);

 protected:
  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  LRESULT EvPaint(WPARAM, LPARAM);
  LRESULT EvClose(WPARAM, LPARAM);
  void FunBtnClicked(int n);
  void FunBtnNotify(int n, int code);
  void CmEdit();
  void CmHookOff();
  void CmHookOn();
  void CmFlash();
  void CmEditColor();
  void CmEditFont();
  void CmOk() override;
  void CmCancel() override;
  void CmHelp();
  void CmInternal();
  void CmDelete();
  void EnChangeName();
  void EnChangeCountry();
  void EnChangeArea();
  void EnChangeNumber();
  LRESULT EvDrop(WPARAM, LPARAM);
  LRESULT EvDropFunBuffer(WPARAM, LPARAM);

 private:
  TCUserProfile* Profile() const;
  HWND Button(int index) const;
  // The button shows the row's text and colour.
  void ShowButton(int index, const TCFunRow& row);
  // An empty button: the profile's country and area codes, grey.
  void Empty(TCFunRow& row) const;
  void Repaint();
  // The box of an error, captioned 7503.
  void Error(unsigned textId);
  // Opens fun.db for a write: 1, or 0 with its box (not there, or read only).
  int OpenForWrite();

  TCheckBox* internal_;
  TEdit* name_;
  TEdit* country_;
  TEdit* area_;
  TEdit* number_;
  TEdit* categoryEdit_;
  std::string category_;
  RECT fullClient_{};
  int editMode_ = 0;
  std::array<TCFunRow, kButtons> stored_;
  std::array<TCFunRow, kButtons> edit_;
  TChooseFontDialog::TData fontData_;
  // What CLBM_SETFONT hands the button: an object whose first word is the font.
  struct TFontHolder {
    HFONT handle = 0;
  } font_;
  char dragBuffer_[TCFunRow::kRecordBytes] = {};
  int current_ = 0;
  HWND dragSource_ = 0;
  TCFunDb* database_;
  bool showing_ = false;  // ShowEntry fills the edits: their notices change nothing
};
