// Class library list controls: TListBox (its list operations virtual, for the lists that build on it) and TComboBox.
#pragma once

#include "platform/owl/control.h"

#include <string>
#include <vector>

// What a list box transfers: its items and which of them are selected.
class TListBoxData {
 public:
  void AddString(const char* str, bool isSelected = false);
  void AddStringItem(const char* str, LPARAM itemData, bool isSelected = false);
  void Clear();
  void ResetSelections() { SelIndices.clear(); }
  void Select(int index);
  void SelectString(const char* str);
  int GetSelCount() const { return static_cast<int>(SelIndices.size()); }
  // The text of the index-th selected item, at most maxChars - 1 bytes.
  void GetSelString(char* buffer, int maxChars, int index = 0) const;

  std::vector<std::string> Strings;
  std::vector<LPARAM> ItemDatas;
  std::vector<int> SelIndices;
};

class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  TListBox(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() override { return WC_LISTBOX; }

  // Each answers the list's answer: an index, a count, or a negative error.
  virtual int AddString(const char* str);
  virtual int InsertString(const char* str, int index);
  virtual int DeleteString(int index);
  virtual void ClearList();
  virtual int GetCount() const;
  virtual int FindString(const char* find, int startIndex) const;
  virtual int FindExactString(const char* find, int startIndex) const;
  virtual int GetTopIndex() const;
  virtual int SetTopIndex(int index);
  virtual int GetStringLen(int index) const;
  // The buffer holds GetStringLen(index) + 1 bytes.
  virtual int GetString(char* str, int index) const;
  // The item's text cut to size - 1 bytes, for a buffer of any size.
  int CopyString(int index, char* str, int size) const;
  virtual LPARAM GetItemData(int index) const;
  virtual int SetItemData(int index, LPARAM itemData);
  virtual int GetItemHeight(int index) const;
  virtual int SetItemHeight(int index, int height);
  int GetItemRect(int index, RECT& rect) const;
  int GetCaretIndex() const;
  int SetCaretIndex(int index);

  // Tab stops in dialog units.
  bool SetTabStops(int numTabs, const int* tabs);
  int GetHorizontalExtent() const;
  void SetHorizontalExtent(int extent);

  // Selection: single-selection lists use Get/SetSelIndex; the others the rest.
  virtual int GetSelIndex() const;
  virtual int SetSelIndex(int index);
  virtual int GetSelCount() const;
  virtual int GetSelIndexes(int* indexes, int maxCount) const;
  virtual int SetSelIndexes(const int* indexes, int numSelections, bool shouldSet);
  virtual bool GetSel(int index) const;
  virtual int SetSel(int index, bool select);
  virtual int GetSelString(char* str, int maxChars) const;
  virtual int SetSelString(const char* str, int searchIndex);
  int SetSelItemRange(bool select, int first, int last);

  // The buffer holds a TListBoxData*: its items go in, its selection comes back.
  UINT Transfer(void* buffer, TTransferDirection direction) override;
  UINT TransferAlignment() const override { return alignof(void*); }

 protected:
  bool MultipleSelection() const;
};

// What a combo box transfers: its items, the selected one and the text.
class TComboBoxData {
 public:
  void AddString(const char* str, bool isSelected = false);
  void AddStringItem(const char* str, LPARAM itemData, bool isSelected = false);
  void Clear();
  void Select(int index);
  void SelectString(const char* str);

  std::vector<std::string> Strings;
  std::vector<LPARAM> ItemDatas;
  std::string Selection;
  int SelIndex = -1;
};

class TComboBox : public TListBox {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT textLen,
            TModule* module = nullptr);
  TComboBox(TWindow* parent, int resourceId, UINT textLen = 0, TModule* module = nullptr);
  const char* GetClassName() override { return WC_COMBOBOX; }

  int AddString(const char* str) override;
  int InsertString(const char* str, int index) override;
  int DeleteString(int index) override;
  void ClearList() override;
  int GetCount() const override;
  int FindString(const char* find, int startIndex) const override;
  int FindExactString(const char* find, int startIndex) const override;
  int GetStringLen(int index) const override;
  int GetString(char* str, int index) const override;
  LPARAM GetItemData(int index) const override;
  int SetItemData(int index, LPARAM itemData) override;
  int GetSelIndex() const override;
  int SetSelIndex(int index) override;
  int SetSelString(const char* str, int searchIndex) override;

  // The field's text.
  int GetText(char* str, int maxChars) const;
  std::string GetText() const;
  void SetText(const char* str);
  int GetTextLen() const;
  void Clear() { SetText(""); }
  void ShowList(bool show = true);
  void HideList() { ShowList(false); }
  bool GetDroppedState() const;
  void SetEditSel(UINT start, UINT end);

  UINT Transfer(void* buffer, TTransferDirection direction) override;

  UINT TextLen = 0;

 protected:
  void SetupWindow() override;
};
