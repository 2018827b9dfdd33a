// The category manager TCFunSelect and the add dialog TCAddCaption.
#include "quickdial/funselect.h"

#include "quickdial/fundb.h"
#include "quickdial/funrow.h"
#include "quickdial/zestra.h"
#include "quickdial/zestra_module.h"

#include "common/centerwindow.h"
#include "db/row.h"
#include "numbers/filtervalidator.h"
#include "platform/owl/edit.h"
#include "platform/owl/listbox.h"
#include "platform/user/help.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The response table repeats this control number for the double click, so the two must change
// together.
constexpr UINT kList = 7105;
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr const char* kHelpFile = "kyo.hlp";
constexpr DWORD kHelpContext = 5428;
// Must agree with TCFunRow::kTextBytes: a longer name would be cut when stored and no longer equal
// its line in the list.
constexpr int kNameBytes = 31;  // a category entry: 30 bytes and its NUL

// True for an empty text as well, since no character other than a blank is found.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Each control's number is also the number of its text.
void SetTexts(HWND dialog, std::initializer_list<int> ids) {
  for (int id : ids) SetDlgItemText(dialog, id, ZestraText(id).c_str());
}

}  // namespace

// --- TCFunSelect -------------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCFunSelect, TDialog)
  EV_COMMAND(7104, CmAdd),
  EV_COMMAND(7106, CmDelete),
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(7115, CmHelp),
  EV_COMMAND(7103, CmEdit),
  EV_LBN_DBLCLK(7105, EvLbnDblClick),
END_RESPONSE_TABLE;

// The list and the database are borrowed and must outlive the dialog; owner becomes the parent of
// the panels that CmOk creates.
TCFunSelect::TCFunSelect(TWindow* parent, TWindow* owner, TSZestraList* list, TCFunDb* database)
    : TDialog(parent, IDD_FUNSELECT, ZestraModule()), owner_(owner), database_(database), list_(list) {
  listBox_ = new TListBox(this, kList, ZestraModule());
}

void TCFunSelect::SetupWindow() {
  TDialog::SetupWindow();
  CenterWindow(HWindow);
  SetCaption(ZestraText(7702).c_str());
  SetTexts(HWindow, {1, 2, 7115, 7103, 7104, 7106});
  if (!listBox_->HWindow || !list_) {
    Error(505);
    // Posted, so that the dialog closes only after its setup has returned.
    PostMessage(WM_COMMAND, IDCANCEL, 0);
    return;
  }
  for (const TSZestra& element : *list_) {
    int line = listBox_->AddString(element.name.c_str());
    // The item data carries the line's panel, with 0 for a category that has none open. It is only
    // a hint later on, because the panel can close while the dialog runs; LivePanel checks it.
    if (line >= 0) listBox_->SetItemData(line, reinterpret_cast<LPARAM>(element.panel));
  }
  // A selected line stands for an open panel. CmOk reads the selection the same way and opens or
  // closes panels to match.
  for (int line = 0; line < listBox_->GetCount(); ++line)
    if (listBox_->GetItemData(line) != 0) listBox_->SetSel(line, true);
}

std::string TCFunSelect::LineText(int line) const {
  int length = listBox_->GetStringLen(line);
  if (length < 0) return std::string();
  // One byte more than the length for the NUL that GetString writes; the resize below takes it off
  // again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  listBox_->GetString(text.data(), line);
  text.resize(std::strlen(text.c_str()));
  return text;
}

TCZestra* TCFunSelect::LivePanel(int line) const {
  auto* panel = reinterpret_cast<TCZestra*>(listBox_->GetItemData(line));
  if (!panel || !list_) return nullptr;
  // A panel closed while this dialog ran is gone from the list, or going.
  bool listed = std::any_of(list_->begin(), list_->end(), [panel](const TSZestra& e) { return e.panel == panel; });
  // The pointer may be stale, so it is used only once it has been found in the list; the order of
  // the two tests matters. The window test then sorts out a panel that is still listed but already
  // destroyed.
  return listed && panel->IsWindow() ? panel : nullptr;
}

void TCFunSelect::Error(unsigned textId) {
  ::MessageBox(HWindow, ZestraText(textId).c_str(), ZestraText(7503).c_str(), MB_OK | MB_ICONSTOP);
}

// Adds a line only. The records are written by CmOk, so cancelling the dialog drops the new
// category, and without a selection no panel opens for it.
void TCFunSelect::CmAdd() {
  char name[kNameBytes] = {};
  if (TCAddCaption(this, name, sizeof name).Execute() != IDOK) return;
  for (int line = 0; line < listBox_->GetCount(); ++line) {
    // Categories compare exactly, letter case included.
    if (LineText(line) == name) {
      Error(7501);
      return;
    }
  }
  int line = listBox_->AddString(name);
  if (line >= 0) listBox_->SetItemData(line, 0);
}

// Works on the file at once, not at OK, so cancelling the dialog afterwards brings nothing back.
// Each way out after a successful Open calls Close, because the database counts its opens.
void TCFunSelect::CmDelete() {
  int count = listBox_->GetSelCount();
  if (count <= 0) return;
  if (::MessageBox(HWindow, ZestraText(7502).c_str(), ZestraText(7504).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (!database_ || database_->Open("", "fun.db") == 0) {
    Error(7505);
    Destroy(IDCANCEL);
    return;
  }
  if (database_->Damaged()) {
    // Nothing can be deleted from a read-only file: the lines stay.
    database_->Close();
    Error(7506);
    return;
  }
  std::vector<int> lines(static_cast<std::size_t>(count));
  // Returns how many lines were really filled in; the vector is cut to that, and an error below
  // zero gives an empty one.
  count = listBox_->GetSelIndexes(lines.data(), count);
  lines.resize(static_cast<std::size_t>(std::max(count, 0)));
  std::sort(lines.begin(), lines.end());
  for (auto at = lines.rbegin(); at != lines.rend(); ++at) {
    const std::string name = LineText(*at);
    // Name and panel are fetched before DeleteString, which takes the line's text and item data
    // away.
    TCZestra* panel = LivePanel(*at);
    // With -1 each call deletes the first record left of any button, so a full category takes
    // twelve calls and the thirteenth answers 0.
    while (database_->Delete(name, -1)) {
    }
    listBox_->DeleteString(*at);
    // Closed without saving: its records are gone.
    if (panel) ::DestroyWindow(panel->HWindow);
  }
  // Compacts once after all the deletions, while the database is still open.
  database_->Consolidate();
  database_->Close();
}

// First gives every category its records, then brings the panels and the shared list in line with
// the selection. A damaged file skips only the first part, after a message.
void TCFunSelect::CmOk() {
  if (!database_ || database_->Open("", "fun.db") == 0) {
    Error(7505);
    Destroy(IDCANCEL);
    return;
  }
  if (database_->Damaged()) {
    Error(7506);
  } else {
    for (int line = 0; line < listBox_->GetCount(); ++line) {
      const std::string name = LineText(line);
      // One record of any button is enough to count as existing; such a category is left as it is,
      // not filled up to twelve.
      if (database_->SearchAndSetRow(name, -1)) continue;
      for (int button = 1; button <= 12; ++button) {
        TCFunRow row(name, button, "", "", "", "", 0, kGrey, LOGFONT{});
        if (!database_->Set(row)) MessageBeep(0);
      }
    }
  }
  database_->Close();

  struct TLine {
    std::string name;
    TCZestra* panel;
    bool selected;
  };
  // Taken in full before the list is cleared, because LivePanel looks panels up in that list.
  // After the clear every panel would seem closed, and the selected ones would be created a second
  // time.
  std::vector<TLine> lines;
  for (int line = 0; line < listBox_->GetCount(); ++line)
    lines.push_back({LineText(line), LivePanel(line), listBox_->GetSel(line)});

  list_->clear();
  for (const TLine& line : lines) {
    TSZestra element{line.name, line.panel};
    if (line.selected && line.panel) {
      line.panel->Show(SW_SHOWNORMAL);
      SetActiveWindow(line.panel->HWindow);
    } else if (line.selected) {
      auto panel = std::make_unique<TCZestra>(line.name.c_str(), owner_, database_);
      // The panel is let go only when its window exists. If Create fails, the unique_ptr deletes
      // it and the element stays in the list without a panel.
      if (panel->Create()) element.panel = panel.release();
    } else if (line.panel) {
      // The element keeps the panel until the controller hears of its end.
      ::DestroyWindow(line.panel->HWindow);
    }
    // Inserting at the upper bound keeps the list sorted, whatever the order of the lines.
    list_->insert(std::upper_bound(list_->begin(), list_->end(), element), element);
  }
  TDialog::CmOk();
}

void TCFunSelect::CmHelp() { WinHelp(HWindow, kHelpFile, HELP_CONTEXT, kHelpContext); }

void TCFunSelect::CmEdit() {}

void TCFunSelect::EvLbnDblClick() {}

// --- TCAddCaption ------------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCAddCaption, TDialog)
  EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

// The caller's buffer is written only by an accepted OK, so after a cancel it holds what it held
// before.
TCAddCaption::TCAddCaption(TWindow* parent, char* buffer, int size)
    : TDialog(parent, IDD_ADDCAPTION, ZestraModule()), buffer_(buffer), size_(size) {
  // The buffer's size with its NUL: at most size - 1 characters go in.
  edit_ = new TEdit(this, 7101, static_cast<UINT>(std::max(size, 1)), ZestraModule());
  // Blanks are allowed, so a name of blanks passes this filter; CmOk tests for that itself.
  edit_->SetValidator(new TCFilterValidator("0-9a-zA-Z "));
}

void TCAddCaption::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(ZestraText(7701).c_str());
  SetTexts(HWindow, {1, 2, 7602});
}

void TCAddCaption::CmOk() {
  const std::string text = edit_->GetText();
  // A name of blanks alone would be a category no one could see.
  if (Blank(text)) {
    MessageBeep(0);
    return;
  }
  // A refused text keeps the dialog open and the buffer unchanged.
  if (!edit_->IsValid(true)) return;
  if (buffer_ && size_ > 0) StoreTextEntry(buffer_, size_, text);
  TDialog::CmOk();
}
