// TCViewOrderDialog and TCEditLengthDialog: the call log's column order and width editors, with their two drag-and-drop lists.
#pragma once

#include "platform/owl/dialog.h"
#include "platform/owl/listbox.h"

#include <string>

/*
 *   "Entries" 122 (TCLeftListBox)          "Order" 121 (TCRightListBox)
 *     press: drag of the caption  --drop-->  HaulixInListboxMessage (x, y)
 *                                              --DropRightMessageString (index)--> editor
 *     HaulixInListboxMessage  <--drop--      press: drag of nothing
 *       --DropLeftMessageString--> editor
 *
 * "-->" is a drop on "Order" at index 0, "<--" one on "Entries". OK writes
 * Logfile/Order; a width change writes LOGLENGTH at once.
 */

class TCLogListBox : public TListBox {
 public:
  TCLogListBox(TWindow* parent, int id);
  int Selection() const { return selection_; }
  void SetSelection(int index) { selection_ = index; }

  DECLARE_RESPONSE_TABLE(TCLogListBox);

 protected:
  LRESULT EvMouseMove(WPARAM, LPARAM);
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);
  // Ends a drag begun by this list.
  void EndDrag(LPARAM point);
  bool dragging_ = false;

 private:
  int selection_ = -1;
};

class TCLeftListBox : public TCLogListBox {
 public:
  TCLeftListBox(TWindow* parent, int id) : TCLogListBox(parent, id) {}
  DECLARE_RESPONSE_TABLE(TCLeftListBox);

 protected:
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);
  LRESULT RmDrop(WPARAM, LPARAM);
};

class TCRightListBox : public TCLogListBox {
 public:
  TCRightListBox(TWindow* parent, int id) : TCLogListBox(parent, id) {}
  // The item a screen point lies on, -1 behind the last one.
  int IndexAt(int screenY) const;
  DECLARE_RESPONSE_TABLE(TCRightListBox);

 protected:
  LRESULT EvLButtonDown(WPARAM, LPARAM);
  LRESULT EvLButtonUp(WPARAM, LPARAM);
  LRESULT RmDrop(WPARAM, LPARAM);
};

class TCViewOrderDialog : public TDialog {
 public:
  explicit TCViewOrderDialog(TWindow* parent);

  TCLeftListBox* Entries() const { return entries_; }
  TCRightListBox* Order() const { return order_; }
  // The order text the items stand for.
  std::string OrderText() const;

  void CmOk() override;

  DECLARE_RESPONSE_TABLE(TCViewOrderDialog);

 protected:
  void SetupWindow() override;
  void CmToOrder();
  void CmToEntries();
  void CmHelp();
  void EvEntriesSelChange();
  void EvEntriesSelCancel();
  void EvOrderSelChange();
  void EvOrderSelCancel();
  void EvOrderDblClk();
  LRESULT RmDropLeft(WPARAM, LPARAM);
  LRESULT RmDropRight(WPARAM, LPARAM);

 private:
  void DropOnOrder(int index);
  void DropOnEntries();
  void EditLength();

  TCLeftListBox* entries_;
  TCRightListBox* order_;
};

class TCEditLengthDialog : public TDialog {
 public:
  // buffer (at least 4 bytes) gets the edit's text on OK.
  TCEditLengthDialog(TWindow* parent, char* buffer, int current, int maximum);

  void CmOk() override;

  DECLARE_RESPONSE_TABLE(TCEditLengthDialog);

 protected:
  void SetupWindow() override;
  void CmHelp();

 private:
  int maximum_;
  int current_;
  char* buffer_;
};
