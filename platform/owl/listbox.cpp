// Class library list controls: list and combo box operations as messages to their controls, and their transfer data.
#include "platform/owl/listbox.h"

#include <algorithm>
#include <cstring>

// --- Transfer data ----------------------------------------------------------------------

void TListBoxData::AddString(const char* str, bool isSelected) { AddStringItem(str, 0, isSelected); }

// Strings and ItemDatas grow together, so one index serves both. A selected item is recorded by
// the index it has just taken, 2 for the third string.
void TListBoxData::AddStringItem(const char* str, LPARAM itemData, bool isSelected) {
  Strings.emplace_back(str ? str : "");
  ItemDatas.push_back(itemData);
  if (isSelected) SelIndices.push_back(static_cast<int>(Strings.size()) - 1);
}

void TListBoxData::Clear() {
  Strings.clear();
  ItemDatas.clear();
  SelIndices.clear();
}

// Ignores an index outside the list or one already selected. The order of SelIndices is the order
// of selection, which matters to a single-selection box: Transfer selects the first entry.
void TListBoxData::Select(int index) {
  if (index >= 0 && index < static_cast<int>(Strings.size()) &&
      std::find(SelIndices.begin(), SelIndices.end(), index) == SelIndices.end())
    SelIndices.push_back(index);
}

// Selects all the strings that match, ignoring case, and keeps earlier selections; TComboBoxData's
// version stops at the first match.
void TListBoxData::SelectString(const char* str) {
  for (std::size_t i = 0; i < Strings.size(); ++i)
    if (EqualNoCase(Strings[i], str ? str : "")) Select(static_cast<int>(i));
}

// The index counts selections, not items: with SelIndices holding 4 and 7, index 1 gives the text
// of item 7. The buffer is emptied first, so an index out of range leaves an empty string.
void TListBoxData::GetSelString(char* buffer, int maxChars, int index) const {
  if (!buffer || maxChars <= 0) return;
  buffer[0] = '\0';
  if (index < 0 || index >= GetSelCount()) return;
  int item = SelIndices[static_cast<std::size_t>(index)];
  // Checked again because Transfer fills SelIndices from the control without updating Strings: an
  // item added to the control after the data was set can have an index past the end.
  if (item >= 0 && item < static_cast<int>(Strings.size()))
    CopyText(buffer, static_cast<std::size_t>(maxChars), Strings[static_cast<std::size_t>(item)]);
}

void TComboBoxData::AddString(const char* str, bool isSelected) { AddStringItem(str, 0, isSelected); }

void TComboBoxData::AddStringItem(const char* str, LPARAM itemData, bool isSelected) {
  Strings.emplace_back(str ? str : "");
  ItemDatas.push_back(itemData);
  if (isSelected) Select(static_cast<int>(Strings.size()) - 1);
}

void TComboBoxData::Clear() {
  Strings.clear();
  ItemDatas.clear();
  Selection.clear();
  SelIndex = -1;
}

void TComboBoxData::Select(int index) {
  if (index < 0 || index >= static_cast<int>(Strings.size())) return;
  SelIndex = index;
  Selection = Strings[static_cast<std::size_t>(index)];
}

void TComboBoxData::SelectString(const char* str) {
  for (std::size_t i = 0; i < Strings.size(); ++i) {
    if (EqualNoCase(Strings[i], str ? str : "")) {
      Select(static_cast<int>(i));
      return;
    }
  }
  // No item matches: the text is kept with index -1, which stands for text that is not in the
  // list, and Transfer then goes by the text.
  SelIndex = -1;
  Selection = str ? str : "";
}

// --- TListBox ----------------------------------------------------------------------------

namespace {

LRESULT Send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(h, msg, w, l); }
LPARAM Text(const char* s) { return reinterpret_cast<LPARAM>(s ? s : ""); }
// A negative index such as -1 keeps its sign through the widening and fills the WPARAM with ones,
// so the control reads it back as -1.
WPARAM Index(int i) { return static_cast<WPARAM>(static_cast<std::intptr_t>(i)); }

}  // namespace

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  // LBS_STANDARD includes LBS_SORT, so a list box made this way sorts its strings, and AddString's
  // answer is the place where the string went, which need not be the end.
  Attr.Style |= LBS_STANDARD;
  EnableTransfer();
}

TListBox::TListBox(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {
  EnableTransfer();
}

bool TListBox::MultipleSelection() const {
  // Asks the window and not Attr.Style, since a control bound from a template has its style from
  // there. It needs an existing window, and so do the selection methods that branch on it.
  return ::GetWindowLong(HWindow, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
}

int TListBox::AddString(const char* str) { return static_cast<int>(Send(HWindow, LB_ADDSTRING, 0, Text(str))); }
int TListBox::InsertString(const char* str, int index) {
  return static_cast<int>(Send(HWindow, LB_INSERTSTRING, Index(index), Text(str)));
}
int TListBox::DeleteString(int index) { return static_cast<int>(Send(HWindow, LB_DELETESTRING, Index(index))); }
void TListBox::ClearList() { Send(HWindow, LB_RESETCONTENT); }
int TListBox::GetCount() const { return static_cast<int>(Send(HWindow, LB_GETCOUNT)); }
int TListBox::FindString(const char* find, int startIndex) const {
  return static_cast<int>(Send(HWindow, LB_FINDSTRING, Index(startIndex), Text(find)));
}
int TListBox::FindExactString(const char* find, int startIndex) const {
  return static_cast<int>(Send(HWindow, LB_FINDSTRINGEXACT, Index(startIndex), Text(find)));
}
int TListBox::GetTopIndex() const { return static_cast<int>(Send(HWindow, LB_GETTOPINDEX)); }
int TListBox::SetTopIndex(int index) { return static_cast<int>(Send(HWindow, LB_SETTOPINDEX, Index(index))); }
int TListBox::GetStringLen(int index) const { return static_cast<int>(Send(HWindow, LB_GETTEXTLEN, Index(index))); }
// LB_GETTEXT takes no size: str must have room for GetStringLen(index) + 1 bytes. CopyString is
// the bounded way.
int TListBox::GetString(char* str, int index) const {
  return static_cast<int>(Send(HWindow, LB_GETTEXT, Index(index), reinterpret_cast<LPARAM>(str)));
}

int TListBox::CopyString(int index, char* str, int size) const {
  if (!str || size <= 0) return -1;
  str[0] = '\0';
  // Measures the item and reads it whole into a temporary, then copies what fits. A bad index
  // gives the control's negative answer with str left empty.
  int length = GetStringLen(index);
  if (length < 0) return length;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (GetString(text.data(), index) < 0) return -1;
  return static_cast<int>(CopyText(str, static_cast<std::size_t>(size), text.c_str()));
}

LPARAM TListBox::GetItemData(int index) const { return Send(HWindow, LB_GETITEMDATA, Index(index)); }
int TListBox::SetItemData(int index, LPARAM itemData) {
  return static_cast<int>(Send(HWindow, LB_SETITEMDATA, Index(index), itemData));
}
int TListBox::GetItemHeight(int index) const {
  return static_cast<int>(Send(HWindow, LB_GETITEMHEIGHT, Index(index)));
}
int TListBox::SetItemHeight(int index, int height) {
  return static_cast<int>(Send(HWindow, LB_SETITEMHEIGHT, Index(index), MAKELPARAM(static_cast<WORD>(height), 0)));
}
int TListBox::GetItemRect(int index, RECT& rect) const {
  return static_cast<int>(Send(HWindow, LB_GETITEMRECT, Index(index), reinterpret_cast<LPARAM>(&rect)));
}
int TListBox::GetCaretIndex() const { return static_cast<int>(Send(HWindow, LB_GETCARETINDEX)); }
int TListBox::SetCaretIndex(int index) { return static_cast<int>(Send(HWindow, LB_SETCARETINDEX, Index(index))); }

bool TListBox::SetTabStops(int numTabs, const int* tabs) {
  return Send(HWindow, LB_SETTABSTOPS, static_cast<WPARAM>(std::max(numTabs, 0)), reinterpret_cast<LPARAM>(tabs)) != 0;
}
int TListBox::GetHorizontalExtent() const { return static_cast<int>(Send(HWindow, LB_GETHORIZONTALEXTENT)); }
void TListBox::SetHorizontalExtent(int extent) { Send(HWindow, LB_SETHORIZONTALEXTENT, Index(extent)); }

int TListBox::GetSelIndex() const { return static_cast<int>(Send(HWindow, LB_GETCURSEL)); }
int TListBox::SetSelIndex(int index) { return static_cast<int>(Send(HWindow, LB_SETCURSEL, Index(index))); }
int TListBox::GetSelCount() const {
  // LB_GETSELCOUNT serves multiple-selection boxes, so for the single kind the count comes from
  // the current index.
  if (!MultipleSelection()) return GetSelIndex() < 0 ? 0 : 1;
  return static_cast<int>(Send(HWindow, LB_GETSELCOUNT));
}
int TListBox::GetSelIndexes(int* indexes, int maxCount) const {
  if (!MultipleSelection()) {
    int sel = GetSelIndex();
    if (sel < 0 || maxCount < 1 || !indexes) return 0;
    indexes[0] = sel;
    return 1;
  }
  return static_cast<int>(Send(HWindow, LB_GETSELITEMS, Index(maxCount), reinterpret_cast<LPARAM>(indexes)));
}
int TListBox::SetSelIndexes(const int* indexes, int numSelections, bool shouldSet) {
  if (!MultipleSelection()) return LB_ERR;
  // A negative count means the whole list: LB_SETSEL takes index -1 for all items. The answer is
  // then the message's result and not a count.
  if (numSelections < 0) return static_cast<int>(Send(HWindow, LB_SETSEL, shouldSet, -1));
  int done = 0;
  // Counts the items that took the change: indexes 0, 2 and 99 in a list of five give 2. A null
  // array gives 0.
  for (int i = 0; i < numSelections && indexes; ++i)
    if (Send(HWindow, LB_SETSEL, shouldSet, indexes[i]) >= 0) ++done;
  return done;
}
// A bad index answers LB_ERR, which is negative; testing for more than 0 keeps it from passing as
// selected.
bool TListBox::GetSel(int index) const { return Send(HWindow, LB_GETSEL, Index(index)) > 0; }
int TListBox::SetSel(int index, bool select) {
  return static_cast<int>(Send(HWindow, LB_SETSEL, select, static_cast<LPARAM>(index)));
}
int TListBox::GetSelString(char* str, int maxChars) const {
  int sel = GetSelIndex();
  if (sel < 0) {
    if (str && maxChars > 0) str[0] = '\0';
    return -1;
  }
  return CopyString(sel, str, maxChars);
}
int TListBox::SetSelString(const char* str, int searchIndex) {
  if (!MultipleSelection()) return static_cast<int>(Send(HWindow, LB_SELECTSTRING, Index(searchIndex), Text(str)));
  // LB_SELECTSTRING is for single selection; a multiple-selection box gets a search by prefix and
  // then SetSel, which leaves the other selected items alone.
  int index = FindString(str, searchIndex);
  if (index >= 0) SetSel(index, true);
  return index;
}
int TListBox::SetSelItemRange(bool select, int first, int last) {
  return static_cast<int>(
      Send(HWindow, LB_SELITEMRANGE, select, MAKELPARAM(static_cast<WORD>(first), static_cast<WORD>(last))));
}

// The field in the transfer buffer is a pointer to a TListBoxData, not the data itself, so the
// size answered is that of a pointer. A null pointer still takes its room but moves nothing, which
// keeps the fields after it in place.
UINT TListBox::Transfer(void* buffer, TTransferDirection direction) {
  TListBoxData* data = nullptr;
  std::memcpy(&data, buffer, sizeof data);
  if (!data || direction == tdSizeData) return sizeof data;
  if (direction == tdSetData) {
    ClearList();
    for (std::size_t i = 0; i < data->Strings.size(); ++i) {
      int at = AddString(data->Strings[i].c_str());
      // The item data follows the string to the index the control gave: adding "b" and then "a" to
      // a sorted list puts "a" at 0 while i is 1.
      if (at >= 0 && i < data->ItemDatas.size()) SetItemData(at, data->ItemDatas[i]);
    }
    if (MultipleSelection()) {
      SetSelIndexes(nullptr, -1, false);
      SetSelIndexes(data->SelIndices.data(), static_cast<int>(data->SelIndices.size()), true);
    } else {
      SetSelIndex(data->SelIndices.empty() ? -1 : data->SelIndices.front());
    }
  } else {
    // Reads back the selection alone; the strings and item data keep what the caller put in.
    data->ResetSelections();
    int count = GetCount();
    for (int i = 0; i < count; ++i)
      if (GetSel(i)) data->SelIndices.push_back(i);
  }
  return sizeof data;
}

// --- TComboBox ---------------------------------------------------------------------------

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT textLen,
                     TModule* module)
    : TListBox(parent, id, x, y, w, h, module), TextLen(textLen) {
  // Assigned, not added: this drops the LBS_STANDARD bits that the TListBox constructor set, which
  // have other meanings for a combo box. The caller's style picks the kind of combo box.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_VSCROLL | style;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, UINT textLen, TModule* module)
    : TListBox(parent, resourceId, module), TextLen(textLen) {}

void TComboBox::SetupWindow() {
  TListBox::SetupWindow();
  if (TextLen > 0) Send(HWindow, CB_LIMITTEXT, TextLen - 1);
}

// Combo boxes have message numbers of their own, so the list operations are written again with the
// CB_ messages.
int TComboBox::AddString(const char* str) { return static_cast<int>(Send(HWindow, CB_ADDSTRING, 0, Text(str))); }
int TComboBox::InsertString(const char* str, int index) {
  return static_cast<int>(Send(HWindow, CB_INSERTSTRING, Index(index), Text(str)));
}
int TComboBox::DeleteString(int index) { return static_cast<int>(Send(HWindow, CB_DELETESTRING, Index(index))); }
void TComboBox::ClearList() { Send(HWindow, CB_RESETCONTENT); }
int TComboBox::GetCount() const { return static_cast<int>(Send(HWindow, CB_GETCOUNT)); }
int TComboBox::FindString(const char* find, int startIndex) const {
  return static_cast<int>(Send(HWindow, CB_FINDSTRING, Index(startIndex), Text(find)));
}
int TComboBox::FindExactString(const char* find, int startIndex) const {
  return static_cast<int>(Send(HWindow, CB_FINDSTRINGEXACT, Index(startIndex), Text(find)));
}
int TComboBox::GetStringLen(int index) const {
  return static_cast<int>(Send(HWindow, CB_GETLBTEXTLEN, Index(index)));
}
int TComboBox::GetString(char* str, int index) const {
  return static_cast<int>(Send(HWindow, CB_GETLBTEXT, Index(index), reinterpret_cast<LPARAM>(str)));
}
LPARAM TComboBox::GetItemData(int index) const { return Send(HWindow, CB_GETITEMDATA, Index(index)); }
int TComboBox::SetItemData(int index, LPARAM itemData) {
  return static_cast<int>(Send(HWindow, CB_SETITEMDATA, Index(index), itemData));
}
int TComboBox::GetSelIndex() const { return static_cast<int>(Send(HWindow, CB_GETCURSEL)); }
int TComboBox::SetSelIndex(int index) { return static_cast<int>(Send(HWindow, CB_SETCURSEL, Index(index))); }
int TComboBox::SetSelString(const char* str, int searchIndex) {
  return static_cast<int>(Send(HWindow, CB_SELECTSTRING, Index(searchIndex), Text(str)));
}

int TComboBox::GetText(char* str, int maxChars) const {
  if (!str || maxChars <= 0) return 0;
  str[0] = '\0';
  return HWindow ? ::GetWindowText(HWindow, str, maxChars) : 0;
}

std::string TComboBox::GetText() const {
  int n = GetTextLen();
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  GetText(s.data(), n + 1);
  // GetWindowTextLength may answer more than the text really has, so the string is cut at the
  // terminator that GetWindowText wrote.
  s.resize(std::strlen(s.c_str()));
  return s;
}

void TComboBox::SetText(const char* str) {
  if (!HWindow) return;
  // A drop-down list shows only its items: the text selects one.
  if ((::GetWindowLong(HWindow, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) {
    // Searching from -1 starts at the first item. Text that matches no item gives a negative
    // index, which clears the selection.
    SetSelIndex(FindExactString(str ? str : "", -1));
    return;
  }
  ::SetWindowText(HWindow, str ? str : "");
}

int TComboBox::GetTextLen() const { return HWindow ? ::GetWindowTextLength(HWindow) : 0; }
void TComboBox::ShowList(bool show) { Send(HWindow, CB_SHOWDROPDOWN, show); }
bool TComboBox::GetDroppedState() const { return Send(HWindow, CB_GETDROPPEDSTATE) != 0; }
void TComboBox::SetEditSel(UINT start, UINT end) {
  Send(HWindow, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
}

UINT TComboBox::Transfer(void* buffer, TTransferDirection direction) {
  TComboBoxData* data = nullptr;
  std::memcpy(&data, buffer, sizeof data);
  if (!data || direction == tdSizeData) return sizeof data;
  if (direction == tdSetData) {
    ClearList();
    for (std::size_t i = 0; i < data->Strings.size(); ++i) {
      int at = AddString(data->Strings[i].c_str());
      if (at >= 0 && i < data->ItemDatas.size()) SetItemData(at, data->ItemDatas[i]);
    }
    // The index comes first, since equal strings could not be told apart by text. With -1, text
    // typed into the edit part goes back by SetText.
    if (data->SelIndex >= 0) SetSelIndex(data->SelIndex);
    else SetText(data->Selection.c_str());
  } else {
    // Both are read, so typed text that is no item survives the round trip: it comes back as
    // SelIndex -1 with the text in Selection.
    data->SelIndex = GetSelIndex();
    data->Selection = GetText();
  }
  return sizeof data;
}
