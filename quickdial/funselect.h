// The category manager: the modal list of quick-dial categories that adds and deletes them and opens and closes their panels; and the small dialog that asks for a new name.
#pragma once

#include "platform/owl/dialog.h"
#include "quickdial/zestralist.h"

class TCFunDb;
class TEdit;
class TListBox;

/*
 * The controller hands its list (sorted by name) and fun.db to the dialog:
 *
 *   TCFunSelect(handset, controller, &panels, &funDb).Execute()
 *     Add     a line for a new name (written on OK)
 *     Delete  the selected categories' records go at once, their panels close, fun.db is compacted
 *     OK      twelve grey records for each new category; the list is rebuilt from the lines:
 *             selected lines get their panel (opened, or shown), the others' panels close
 *     Cancel  list and panels as they were
 *
 * A panel closed here reports its end to the controller (UM_CHILDDESTROYED),
 * which deletes it and clears it from the list.
 */
class TCFunSelect : public TDialog {
 public:
  TCFunSelect(TWindow* parent, TWindow* owner, TSZestraList* list, TCFunDb* database);

  DECLARE_RESPONSE_TABLE(TCFunSelect);

 protected:
  void SetupWindow() override;
  void CmAdd();
  void CmDelete();
  void CmOk() override;
  void CmHelp();
  void CmEdit();
  void EvLbnDblClick();

 private:
  // The line's panel while it is still one of the list's and has its window; else null.
  TCZestra* LivePanel(int line) const;
  std::string LineText(int line) const;
  void Error(unsigned textId);

  TWindow* owner_;
  TCFunDb* database_;
  TListBox* listBox_;
  TSZestraList* list_;
};

// Execute answers IDOK with the name (at most size - 1 bytes) in the buffer.
class TCAddCaption : public TDialog {
 public:
  TCAddCaption(TWindow* parent, char* buffer, int size);

  DECLARE_RESPONSE_TABLE(TCAddCaption);

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  char* buffer_;
  int size_;
  TEdit* edit_;
};
