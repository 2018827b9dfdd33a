// The column order editor with its "Entries" and "Order" lists, and the width dialog.
#include "calllog/logorder.h"

#include "calllog/chronel_module.h"
#include "calllog/logcolumns.h"
#include "lang/languagemanager.h"
#include "numbers/filtervalidator.h"
#include "platform/kernel/profile.h"
#include "platform/owl/edit.h"
#include "platform/user/help.h"
#include "platform/user/user.h"
#include "ui/haulix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kEntriesId = 122;
constexpr int kOrderId = 121;
// Counted from the list's left edge: the list starts at 152 in the dialog, so the lengths stand at
// about 232, below the "Length" label at 224.
constexpr int kOrderTab = 80;  // dialog units
// The lists receive this one when something is dropped on them, and pass it on to the dialog as
// one of the next two. The response tables repeat the strings, so both places must be changed
// together.
constexpr const char* kDropMessage = "HaulixInListboxMessage";
constexpr const char* kDropLeft = "DropLeftMessageString";
constexpr const char* kDropRight = "DropRightMessageString";
constexpr std::size_t kItemBytes = 64;
// The edit field's limit, the snprintf in the dialog's constructor and the caller's buffer all
// rely on this size. The largest column maximum is 200, so the longest length, 199, fits with its
// zero byte.
constexpr std::size_t kLengthBytes = 4;  // 3 digits

std::string Text(unsigned id) {
  TC_LanguageManager* language = ChronelLanguage();
  return language ? (*language)[id] : std::string();
}

std::string ItemText(const TListBox* list, int index) {
  char text[kItemBytes] = "";
  list->CopyString(index, text, sizeof text);
  return text;
}

// An "Order" item: caption, tab, length.
std::string OrderItem(const std::string& caption, int length) { return caption + "\t" + std::to_string(length); }

// Without a tab, find gives npos: the whole item becomes the caption and the digits stay empty.
void SplitOrderItem(const std::string& item, std::string& caption, std::string& digits) {
  std::size_t tab = item.find('\t');
  caption = item.substr(0, tab);
  digits = tab == std::string::npos ? std::string() : item.substr(tab + 1);
}

// Sent, not posted, so the dialog has already changed both lists when this returns.
LRESULT SendToEditor(const TWindow* list, const char* name, WPARAM wParam) {
  HWND editor = list->Parent ? list->Parent->HWindow : 0;
  return ::SendMessage(editor, RegisterWindowMessage(name), wParam, 0);
}

}  // namespace

// --- The lists --------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCLogListBox, TListBox)
  EV_MESSAGE(WM_MOUSEMOVE, EvMouseMove),
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
END_RESPONSE_TABLE;

TCLogListBox::TCLogListBox(TWindow* parent, int id) : TListBox(parent, id, ChronelModule()) {}

LRESULT TCLogListBox::EvMouseMove(WPARAM wParam, LPARAM lParam) {
  // While dragging, the list does not follow the pointer with its selection:
  // the item pressed is the one dropped.
  if (dragging_) {
    HAULIXMOVE();
    return 0;
  }
  return DefaultProcessing(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT TCLogListBox::EvLButtonDown(WPARAM wParam, LPARAM lParam) { return DefaultProcessing(WM_LBUTTONDOWN, wParam, lParam); }
LRESULT TCLogListBox::EvLButtonUp(WPARAM wParam, LPARAM lParam) { return DefaultProcessing(WM_LBUTTONUP, wParam, lParam); }

// Does nothing unless a press on this list began a drag. The flag is cleared before HAULIXEND, so
// nothing that call sets off finds the drag still running. The pointer may have left the list, to
// the left or above, which makes its coordinates negative; the INT16 casts keep the sign, so
// 0xFFFB is -5 and not 65531.
void TCLogListBox::EndDrag(LPARAM lParam) {
  if (!dragging_) return;
  dragging_ = false;
  POINT point{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
  TEHaulixMode mode = haulixNothing;
  HAULIXEND(point, kDropMessage, &mode);
}

DEFINE_RESPONSE_TABLE1(TCLeftListBox, TCLogListBox)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
  EV_REGISTERED("HaulixInListboxMessage", RmDrop),
END_RESPONSE_TABLE;

// The list box handles the press first, because that is what selects the item under the pointer;
// asked earlier, GetSelIndex would give the previous one. Without a selection no drag begins. The
// size passed includes the caption's zero byte.
LRESULT TCLeftListBox::EvLButtonDown(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefaultProcessing(WM_LBUTTONDOWN, wParam, lParam);
  int index = GetSelIndex();
  if (index >= 0) {
    std::string caption = ItemText(this, index);
    // Owner and source: a drop back on this list does nothing.
    dragging_ = HAULIXBEGINOLD(HWindow, HWindow, caption.c_str(), static_cast<WORD>(caption.size() + 1), 0) != 0;
  }
  return result;
}

// The list box finishes its own click before the drop is delivered, since the drop may delete the
// very item that was clicked.
LRESULT TCLeftListBox::EvLButtonUp(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefaultProcessing(WM_LBUTTONUP, wParam, lParam);
  EndDrag(lParam);
  return result;
}

// Answers 1, taking the drop: an answer of 0 would offer it to the dialog's
// first child as well, which may be the other list.
LRESULT TCLeftListBox::RmDrop(WPARAM, LPARAM) {
  SendToEditor(this, kDropLeft, 0);
  return 1;
}

DEFINE_RESPONSE_TABLE1(TCRightListBox, TCLogListBox)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
  EV_REGISTERED("HaulixInListboxMessage", RmDrop),
END_RESPONSE_TABLE;

// Passes no text: DropOnOrder and DropOnEntries find the dragged item through this list's
// selection. The owner is 0, unlike in the left list, because a drop back on this list is
// meaningful: it moves the item to another place.
LRESULT TCRightListBox::EvLButtonDown(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefaultProcessing(WM_LBUTTONDOWN, wParam, lParam);
  if (GetSelIndex() >= 0) dragging_ = HAULIXBEGINOLD(0, HWindow, nullptr, 0, 0) != 0;
  return result;
}

LRESULT TCRightListBox::EvLButtonUp(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefaultProcessing(WM_LBUTTONUP, wParam, lParam);
  EndDrag(lParam);
  return result;
}

int TCRightListBox::IndexAt(int screenY) const {
  POINT origin{0, 0};
  ClientToScreen(HWindow, &origin);
  int height = GetItemHeight(0);
  if (height <= 0 || screenY < origin.y) return GetCount() > 0 ? GetTopIndex() : -1;
  // Counted from the first line shown, so a scrolled list drops where the pointer is.
  int index = GetTopIndex() + (screenY - origin.y) / height;
  return index >= GetCount() ? -1 : index;
}

LRESULT TCRightListBox::RmDrop(WPARAM, LPARAM y) {
  SendToEditor(this, kDropRight, static_cast<WPARAM>(IndexAt(static_cast<int>(y))));
  return 1;
}

// --- TCViewOrderDialog ------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCViewOrderDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(123, CmToOrder),
  EV_COMMAND(120, CmToEntries),
  EV_COMMAND(998, CmHelp),
  EV_LBN_SELCHANGE(122, EvEntriesSelChange),
  EV_LBN_SELCANCEL(122, EvEntriesSelCancel),
  EV_LBN_SELCHANGE(121, EvOrderSelChange),
  EV_LBN_SELCANCEL(121, EvOrderSelCancel),
  EV_LBN_DBLCLK(121, EvOrderDblClk),
  EV_REGISTERED("DropLeftMessageString", RmDropLeft),
  EV_REGISTERED("DropRightMessageString", RmDropRight),
END_RESPONSE_TABLE;

TCViewOrderDialog::TCViewOrderDialog(TWindow* parent)
    : TDialog(parent, "VIEWORDERDIALOG", ChronelModule()),
      entries_(new TCLeftListBox(this, kEntriesId)),
      order_(new TCRightListBox(this, kOrderId)) {}

// Splits the order text between the lists: "C29E8" puts Phone and Date on the right with 29 and 8,
// and the remaining columns that are not hidden on the left. The digits are taken over as text,
// without the limits that ParseLogOrder applies.
void TCViewOrderDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(Text(4001).c_str());
  for (unsigned id : {1u, 2u, 998u, 3001u, 3002u, 3003u}) SetDlgItemText(HWindow, static_cast<int>(id), Text(id).c_str());
  int tab = kOrderTab;
  order_->SetTabStops(1, &tab);

  const std::string& order = CurrentLogOrder();
  std::size_t i = 0;
  while (i < order.size()) {
    char letter = order[i++];
    std::size_t digits = i;
    while (i < order.size() && order[i] >= '0' && order[i] <= '9') ++i;
    TSLogColumn* column = LogColumnOfLetter(letter);
    if (!column || IsHiddenLogColumn(letter)) continue;
    order_->AddString((column->caption + "\t" + order.substr(digits, i - digits)).c_str());
  }
  for (int n = 0; n < kLogColumns; ++n) {
    const TSLogColumn& column = LogColumns()[n];
    if (IsHiddenLogColumn(column.letter) || order.find(column.letter) != std::string::npos) continue;
    entries_->AddString(column.caption.c_str());
  }
}

// The reverse of the loop in SetupWindow: each item's caption is looked up to get its letter back,
// so "Phone", tab, 29 becomes C29. An item whose caption matches no column is left out.
std::string TCViewOrderDialog::OrderText() const {
  std::string text;
  for (int i = 0; i < order_->GetCount(); ++i) {
    std::string caption, digits;
    SplitOrderItem(ItemText(order_, i), caption, digits);
    if (TSLogColumn* column = LogColumnOfCaption(caption)) text += column->letter + digits;
  }
  return text;
}

// Serves both a drop from the left list and a move within the right one. A selection in Entries
// decides for the first case, which is why the left selection is cleared once its item has gone
// over. An index of -1, or one past the end, appends.
void TCViewOrderDialog::DropOnOrder(int index) {
  int count = order_->GetCount();
  if (index > count) index = -1;
  int fromEntries = entries_->GetSelIndex();
  if (fromEntries >= 0) {
    std::string caption = ItemText(entries_, fromEntries);
    TSLogColumn* column = LogColumnOfCaption(caption);
    entries_->DeleteString(fromEntries);
    entries_->SetSelection(-1);
    // The length comes from the column table, because an Entries item carries only its caption.
    std::string item = OrderItem(caption, column ? column->length : 0);
    int at = index < 0 ? order_->AddString(item.c_str()) : order_->InsertString(item.c_str(), index);
    order_->SetSelIndex(at);
    order_->SetSelection(at);
    return;
  }
  int from = order_->GetSelIndex();
  if (from < 0 || from == index) return;
  if (index < 0 && from == count - 1) return;  // already the last
  std::string item = ItemText(order_, from);
  // Deleting first means that index counts in the shortened list, so the item ends up exactly at
  // index. With P, Q, R, S, moving P to 2 leaves Q, R, S and then gives Q, R, P, S.
  order_->DeleteString(from);
  int at = index < 0 ? order_->AddString(item.c_str()) : order_->InsertString(item.c_str(), index);
  order_->SetSelIndex(at);
  order_->SetSelection(at);
}

// Only the caption goes back, to the top of Entries. The digits are dropped; on its return
// DropOnOrder takes the length from the column table again.
void TCViewOrderDialog::DropOnEntries() {
  int from = order_->GetSelIndex();
  if (from < 0) return;
  std::string caption, digits;
  SplitOrderItem(ItemText(order_, from), caption, digits);
  order_->DeleteString(from);
  order_->SetSelection(-1);
  entries_->InsertString(caption.c_str(), 0);
}

// The button always uses index 0, so the item goes to the top. With nothing selected in Entries it
// moves the selected Order item there instead.
void TCViewOrderDialog::CmToOrder() { DropOnOrder(0); }
void TCViewOrderDialog::CmToEntries() { DropOnEntries(); }

LRESULT TCViewOrderDialog::RmDropLeft(WPARAM, LPARAM) {
  DropOnEntries();
  return 1;
}

LRESULT TCViewOrderDialog::RmDropRight(WPARAM index, LPARAM) {
  // IndexAt's -1 travels as an unsigned WPARAM; cutting it to INT16 restores the sign, so
  // appending still works.
  DropOnOrder(static_cast<int>(static_cast<INT16>(index)));
  return 1;
}

void TCViewOrderDialog::EvEntriesSelChange() { entries_->SetSelection(entries_->GetSelIndex()); }
void TCViewOrderDialog::EvEntriesSelCancel() { entries_->SetSelection(-1); }
void TCViewOrderDialog::EvOrderSelChange() { order_->SetSelection(order_->GetSelIndex()); }
void TCViewOrderDialog::EvOrderSelCancel() { order_->SetSelection(-1); }
void TCViewOrderDialog::EvOrderDblClk() { EditLength(); }

// Changes the selected item's length. The upper limit is applied before the caption's length, so a
// caption wider than the entry wins, as in LoadLogColumns. For "From" (maximum 9) an input of 2
// becomes 4, and an empty field, which atoi reads as 0, also becomes 4.
void TCViewOrderDialog::EditLength() {
  int index = order_->GetSelIndex();
  if (index < 0) return;
  std::string caption, digits;
  SplitOrderItem(ItemText(order_, index), caption, digits);
  TSLogColumn* column = LogColumnOfCaption(caption);
  if (!column) return;
  char buffer[kLengthBytes] = "";
  TCEditLengthDialog dialog(this, buffer, column->length, column->maximum);
  if (dialog.Execute() != IDOK) return;
  // The selection is asked again because the modal dialog ran its own message loop in between; if
  // nothing is selected any more, nothing changes.
  index = order_->GetSelIndex();
  if (index < 0) return;
  int length = std::atoi(buffer);
  if (length >= column->maximum) length = column->maximum - 1;
  int captionLength = CaptionLength(*column);
  if (length < captionLength) length = captionLength;
  order_->DeleteString(index);
  int at = order_->InsertString(OrderItem(caption, length).c_str(), index);
  order_->SetSelIndex(at);
  order_->SetSelection(at);
  column->length = length;
  // The new length goes to the table and telva.ini at once, so cancelling the order editor does
  // not take it back. The order text waits for CmOk.
  WritePrivateProfileString("LOGLENGTH", LogColumnName(*column).c_str(), std::to_string(length).c_str(), "telva.ini");
}

// Writes the order to telva.ini and leaves CurrentLogOrder alone; the new order counts once the
// ini entry is read again.
void TCViewOrderDialog::CmOk() {
  std::string text = OrderText();
  WritePrivateProfileString("Logfile", "Order", text.c_str(), "telva.ini");
  CloseWindow(IDOK);
}

void TCViewOrderDialog::CmHelp() { WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, 5399); }

// --- TCEditLengthDialog ----------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCEditLengthDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(998, CmHelp),
END_RESPONSE_TABLE;

// The buffer stays the caller's: it must hold kLengthBytes bytes and live until Execute has
// returned, since the dialog reads its start value from it and writes the result back into it.
TCEditLengthDialog::TCEditLengthDialog(TWindow* parent, char* buffer, int current, int maximum)
    : TDialog(parent, "EDITLENGTHDIALOG", ChronelModule()), maximum_(maximum), current_(current), buffer_(buffer) {
  auto* edit = new TEdit(this, 101, kLengthBytes, ChronelModule());
  edit->SetValidator(new TCFilterValidator("0-9"));
  std::snprintf(buffer_, kLengthBytes, "%i", current);
  SetTransferBuffer(buffer_);
}

void TCEditLengthDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(Text(6002).c_str());
  for (unsigned id : {1u, 2u, 998u, 6001u}) SetDlgItemText(HWindow, static_cast<int>(id), Text(id).c_str());
  char max[32];
  // The maximum is exclusive, so a column with 30 shows "Max:29".
  std::snprintf(max, sizeof max, "Max:%i", maximum_ - 1);
  SetDlgItemText(HWindow, 6003, max);
}

// Reads the field directly, because the transfer buffer gets the new text only in TDialog::CmOk.
// With a maximum of 9, an 8 closes the dialog; a 9 is refused, the box stays open with the old
// length, and the caller's buffer keeps its value.
void TCEditLengthDialog::CmOk() {
  char text[100] = "";
  GetDlgItemText(HWindow, 101, text, sizeof text);
  if (std::atoi(text) < maximum_) {
    TDialog::CmOk();
    return;
  }
  // The box speaks German in either language.
  ::MessageBox(HWindow, "Der eingegebene Wert ist zu groß.", "Ungültige Eingabe", MB_OK | MB_ICONEXCLAMATION);
  SetDlgItemText(HWindow, 101, std::to_string(current_).c_str());
}

void TCEditLengthDialog::CmHelp() { WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, 5441); }
