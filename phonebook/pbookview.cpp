// The phone-book window, its list as a drag source and its entry dialog.
#include "phonebook/pbookview.h"

#include "common/clip.h"
#include "common/textfields.h"
#include "lang/languagemanager.h"
#include "main/messages.h"
#include "numbers/filtervalidator.h"
#include "numbers/userprofile.h"
#include "phonebook/adrel_module.h"
#include "platform/kernel/globalmem.h"
#include "platform/owl/edit.h"
#include "platform/user/clipboard.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "ui/haulix.h"

#include <cstring>

namespace {

// Shows the phone book as lines of name, tab and dial string, and carries out the commands on
// them. Each line's item data holds its record number, or 0 for a pasted line, and
// RememberedSelection tells the commands which line they work on. Commands that write go through
// OpenForWriting and DbClose, and the list changes only after the file has. Boxes and dialogs run
// their own message loop, in which the view can be deleted, so Box and Run report whether it still
// exists before a command goes on using members.
constexpr const char* kDropMessage = "HaulixNumberMessage";
constexpr const char* kDialMessage = "DialMessageString";
constexpr int kCaptionTab = 210;
constexpr int kHorizontalExtent = 420;
constexpr const char* kNumberCharacters = "0-9 ()-/";
// Paste takes the first word and the rest of each line, each at most 31 characters.
constexpr std::size_t kPastePart = 32;

// Cuts the text to size - 1 characters and always ends it with a NUL: 40 characters into a 30-byte
// field leave 29. The size must be at least 1, since 0 would wrap around in the subtraction.
void CopyText(char* to, std::size_t size, const std::string& text) {
  std::strncpy(to, text.c_str(), size - 1);
  to[size - 1] = '\0';
}

void ShowWaitCursor() { SetCursor(LoadCursor(0, IDC_WAIT)); }
void ShowArrowCursor() { SetCursor(LoadCursor(0, IDC_ARROW)); }

// Closes the database when it goes out of scope.
class TOpenBook {
 public:
  // A null database is accepted and makes both ends do nothing. DbOpen counts its users, so this
  // object may be nested inside another open as long as each one is closed once.
  explicit TOpenBook(TCPBookDb* db) : db_(db) {
    if (db_) db_->DbOpen();
  }
  ~TOpenBook() {
    if (db_) db_->DbClose();
  }
  TOpenBook(const TOpenBook&) = delete;
  TOpenBook& operator=(const TOpenBook&) = delete;

 private:
  TCPBookDb* db_;
};

}  // namespace

// --- TCListBox -------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCListBox, TCCaptionListBox)
  EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
  EV_MESSAGE(WM_MOUSEMOVE, EvMouseMove),
END_RESPONSE_TABLE;

TCListBox::TCListBox(TWindow* parent, int id, int captionId, TModule* module, TCPBookDb* database)
    : TCCaptionListBox(parent, id, captionId, module, 0), database_(database) {}

// Default processing comes first so that the list box has already moved its selection to the
// clicked line when GetSelIndex is read. A click that selects nothing leaves -1 remembered and
// starts no drag.
LRESULT TCListBox::EvLButtonDown(WPARAM w, LPARAM l) {
  LRESULT answer = DefaultProcessing(WM_LBUTTONDOWN, w, l);
  RememberedSelection = static_cast<INT16>(GetSelIndex());
  if (RememberedSelection < 0 || !database_) return answer;
  // A pasted line has no record behind it: there is nothing to drag.
  const LONG isn = static_cast<LONG>(GetItemData(RememberedSelection));
  if (isn <= 0) return answer;
  TCPhoneNumber number;
  int read = 0;
  {
    TOpenBook open(database_);
    read = database_->Get(isn, number);
  }
  // The view is the owner: nothing is dropped inside the phone-book window.
  if (read) HAULIXBEGIN(Parent ? Parent->HWindow : 0, HWindow, &number, 0);
  return answer;
}

LRESULT TCListBox::EvLButtonUp(WPARAM w, LPARAM l) {
  LRESULT answer = DefaultProcessing(WM_LBUTTONUP, w, l);
  // The halves of l are signed: 0xFFFB means -5, a point left of or above the list. Without the
  // INT16 casts it would become 65531.
  POINT at{static_cast<INT16>(LOWORD(l)), static_cast<INT16>(HIWORD(l))};
  HAULIXEND(at, kDropMessage, nullptr);
  return answer;
}

LRESULT TCListBox::EvMouseMove(WPARAM w, LPARAM l) {
  HAULIXMOVE();
  return DefaultProcessing(WM_MOUSEMOVE, w, l);
}

// --- TCEditDialog ------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCEditDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(998, CmHelp),
END_RESPONSE_TABLE;

// The buffer is borrowed, not copied, so it must outlive the dialog; EvInsert and EvEdit declare
// it before the dialog for that reason. Its field order, name, country, area, number, differs from
// the record's, where the number comes second.
TCEditDialog::TCEditDialog(TWindow* parent, TSPBookEntryBuffer* buffer, const char* caption)
    : TDialog(parent, 202, AdrelModule()), caption_(caption ? caption : "") {
  // Made in the order of the buffer's fields.
  auto* name = new TEdit(this, 108, sizeof buffer->name);
  auto* country = new TEdit(this, 110, sizeof buffer->countryCode);
  auto* area = new TEdit(this, 109, sizeof buffer->areaCode);
  auto* number = new TEdit(this, 106, sizeof buffer->number);
  auto* internal = new TCheckBox(this, 113);
  for (TControl* c : std::initializer_list<TControl*>{name, country, area, number, internal}) c->EnableTransfer();
  for (TEdit* e : {country, area, number}) e->SetValidator(new TCFilterValidator(kNumberCharacters));
  SetTransferBuffer(buffer);
}

// The base call creates the controls, so it has to run before their texts are replaced. Without a
// language manager the texts of the dialog resource stay, but the caption is still set.
void TCEditDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (TC_LanguageManager* language = AdrelLanguage()) {
    for (unsigned id : {10103u, 10102u, 10101u, 10104u}) language->TranslateStatic(this, id, id);
    language->TranslateStatic(this, IDOK, 10110);
    language->TranslateStatic(this, IDCANCEL, 10111);
    language->TranslateStatic(this, 998, 10112);
    language->TranslateStatic(this, 113, 10120);
  }
  SetCaption(caption_.c_str());
}

// The fields are moved into the buffer by hand before the base CmOk, because the check for name
// and number reads the buffer. An empty text counts as blank too, as 0 leading blanks equal length
// 0. On a blank field the dialog stays up after the box.
void TCEditDialog::CmOk() {
  if (!CanClose()) return;
  TransferData(tdGetData);
  auto* buffer = static_cast<TSPBookEntryBuffer*>(TransferBuffer);
  // Blanks alone are no name and no number either.
  auto blank = [](const char* text) { return std::strspn(text, " ") == std::strlen(text); };
  if (buffer && !blank(buffer->name) && !blank(buffer->number)) {
    TDialog::CmOk();
    return;
  }
  ::MessageBox(HWindow, "Bitte geben sie mindestens den Namen und die Rufnummer an.", nullptr, MB_OK);
}

void TCEditDialog::CmHelp() {
  // The caption is the only sign of whether an entry is added or edited. EvInsert passes text
  // 10109 and gets page 5378; any other caption leads to 5397.
  const bool adding = caption_ == AdrelText(10109);
  WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, adding ? 5378 : 5397);
}

// --- TCPBookView -----------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCPBookView, TCBaseDialog)
  EV_COMMAND(IDC_DIAL, EvDial),
  EV_COMMAND(IDC_ADD, EvInsert),
  EV_COMMAND(IDC_DELETE, EvDelete),
  EV_COMMAND(IDC_EDIT, EvEdit),
  EV_COMMAND(IDC_EXPORT, EvExport),
  EV_COMMAND(IDC_IMPORT, EvImport),
  EV_COMMAND(IDC_HELP, EvHelp),
  EV_COMMAND(CM_COPY, EvCopy),
  EV_COMMAND(CM_PASTE, EvPaste),
  EV_COMMAND(CM_SELECTALL, EvSelectAll),
  EV_LBN_DBLCLK(IDC_LIST, EvListboxDoubleClick),
  EV_LBN_SELCHANGE(IDC_LIST, EvListboxSelChange),
  EV_LBN_SELCANCEL(IDC_LIST, EvListboxSelCancel),
  EV_REGISTERED("HaulixNumberMessage", EvDrop),
END_RESPONSE_TABLE;

// The list gets the parameter and not database_, because list_ is declared first and database_ is
// not yet set when the list is made.
TCPBookView::TCPBookView(TWindow* notify, TCPBookDb* database)
    : TCBaseDialog(notify, nullptr, IDD_PBOOK, AdrelModule()),
      list_(new TCListBox(this, IDC_LIST, IDC_CAPTION, AdrelModule(), database)),
      database_(database) {
  Attr.AccelTable = "CUTPASTE";
}

TCPBookView::~TCPBookView() {
  // Walks from the innermost modal call to the outermost. Dialogs are detached here, before the
  // base destructor deals with the children, since they live on the stack of a command that is
  // still running.
  for (TModalWatch* w = watch_; w; w = w->outer) {
    w->gone = true;
    if (w->dialog) w->dialog->SetParent(nullptr);
  }
}

// Pushes itself on the view's chain. If a drop arrives while the edit dialog is up and shows a
// box, watch_ points to the box's watch and its outer to the dialog's.
TCPBookView::TModalWatch::TModalWatch(TCPBookView* v, TDialog* d) : view(v), dialog(d), outer(v->watch_) {
  v->watch_ = this;
}

TCPBookView::TModalWatch::~TModalWatch() {
  // Once the view is gone, its pointer must not be used, not even to restore the chain.
  if (!gone) view->watch_ = outer;
}

// After the box returns, only the watch and the caller's answer are touched, both outside the
// view, so the result is valid even if the view was deleted. On false the caller must leave
// without using a member.
bool TCPBookView::Box(const std::string& text, const char* caption, UINT type, int* answer) {
  TModalWatch watch(this);
  const int a = ::MessageBox(HWindow, text.c_str(), caption, type);
  if (answer) *answer = a;
  return !watch.gone;
}

// Same rule as for Box, with the dialog registered as well so that the destructor can detach it.
bool TCPBookView::Run(TDialog& dialog, int& answer) {
  TModalWatch watch(this, &dialog);
  answer = dialog.Execute();
  return !watch.gone;
}

HICON TCPBookView::LoadIcon() {
  TModule* module = AdrelModule();
  return module ? ::LoadIcon(module->GetInstance(), "ICO_PBOOK") : 0;
}

void TCPBookView::SetupWindow() {
  TCBaseDialog::SetupWindow();
  if (TC_LanguageManager* language = LanguageManager()) {
    language->TranslateCaption(this, 10108);
    const struct {
      int control;
      unsigned text;
    } texts[] = {{IDC_DIAL, 10121}, {IDC_ADD, 10116},    {IDC_DELETE, 10118}, {IDC_EDIT, 10117},
                 {IDC_EXPORT, 10123}, {IDC_IMPORT, 10122}, {IDCANCEL, 10119},   {IDC_HELP, 10112}};
    for (const auto& t : texts) language->TranslateStatic(this, t.control, t.text);
  }
  list_->SetTabStops(1, &kCaptionTab);
  list_->ChangeCaption(AdrelText(120).c_str());
  list_->SetHorizontalExtent(kHorizontalExtent);
  FillList();
}

// SendMessage returns only after the controller has handled the message, so it can write through
// the address of a local. The result stays null when there is no notify window or nobody fills it
// in, and callers have to cope with that.
TCUserProfile* TCPBookView::Profile() const {
  TCUserProfile* profile = nullptr;
  if (TWindow* notify = NotifyWindow())
    ::SendMessage(notify->HWindow, UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
  return profile;
}

// The tab is what EvCopy and EvEdit later look for to part name and number, so both depend on this
// format.
std::string TCPBookView::LineOf(const TCPhoneNumber& number, const TCUserProfile* profile) const {
  return number.Name + "\t" + number.GetDialString(profile);
}

void TCPBookView::AddLine(const TCPhoneNumber& number, LONG isn, const TCUserProfile* profile) {
  // The list is sorted, so the new line can land anywhere and shift the lines below it. The record
  // number and the selection therefore use the index that AddString answers, not the line count.
  const int index = list_->AddString(LineOf(number, profile).c_str());
  if (index < 0) return;
  list_->SetItemData(index, isn);
  list_->RememberedSelection = static_cast<INT16>(index);
  list_->SetSelIndex(index);
}

// Usable is read inside the scope because it is false once the database is closed. The error box
// waits until the end, when the file is closed and no member is needed any more.
void TCPBookView::FillList() {
  if (!database_) return;
  // One profile for every line: the controller is asked once per fill.
  const TCUserProfile* profile = Profile();
  bool usable = true;
  {
    TOpenBook open(database_);
    usable = database_->Usable();
    TCPhoneNumber number;
    // Redrawing is off while lines are added, so the list is not painted once per entry. Turning
    // it on again does not repaint by itself, hence the InvalidateRect.
    list_->SendMessage(WM_SETREDRAW, FALSE, 0);
    for (int read = database_->DbGetFirst(number); read != 0; read = database_->DbGetNext(number)) {
      const int index = list_->AddString(LineOf(number, profile).c_str());
      if (index >= 0) list_->SetItemData(index, database_->GetCurrentIsn());
    }
    list_->SendMessage(WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_->HWindow, nullptr, TRUE);
  }
  // Line 0 shows selected, but no command works on it until the user picks a line.
  list_->SetSelIndex(0);
  list_->RememberedSelection = -1;
  if (!usable) ErrorBox(125);
}

void TCPBookView::Refill() {
  // Before the window exists there is no list to fill; SetupWindow will do it.
  if (!HWindow) return;
  list_->ClearList();
  FillList();
}

bool TCPBookView::NoSelectionBox() { return Box(AdrelText(123), nullptr, MB_OK); }

bool TCPBookView::ErrorBox(unsigned id) { return Box(AdrelText(id), nullptr, MB_OK); }

// On true the database is left open and the caller owes one DbClose. On false nothing is left open
// and the box has already been shown.
bool TCPBookView::OpenForWriting() {
  if (!database_) {
    Box("Database not available", nullptr, MB_OK);
    return false;
  }
  database_->DbOpen();
  if (database_->Usable()) return true;
  database_->DbClose();
  ErrorBox(125);
  return false;
}

// The record number is taken before DbClose, while the inserted row is still the current one. It
// stays -1 when the insert fails, and the box comes last because the view may not survive it.
LONG TCPBookView::Store(const TCPhoneNumber& number) {
  if (!OpenForWriting()) return -1;
  LONG isn = -1;
  if (database_->DbInsert(number) == 0) isn = database_->GetCurrentIsn();
  database_->DbClose();
  if (isn <= 0) ErrorBox(126);
  return isn;
}

void TCPBookView::EvDial() {
  OutputDebugString("PBOOK : EvDial Start\n");
  const int line = list_->RememberedSelection;
  const LONG isn = line >= 0 ? static_cast<LONG>(list_->GetItemData(line)) : 0;
  if (line < 0) {
    NoSelectionBox();
  } else if (isn <= 0) {
    ErrorBox(124);
  } else if (database_) {
    // The number is read in full and the database closed before the message goes out, so whatever
    // the controller does while dialling does not run inside this open. The local may be passed by
    // address because SendMessage waits for the handler.
    TCPhoneNumber number;
    int read = 0;
    {
      TOpenBook open(database_);
      read = database_->Get(isn, number);
    }
    // The entry is gone from the file: nothing is dialled.
    if (!read) return;
    if (const UINT message = RegisterWindowMessage(kDialMessage); message && NotifyWindow())
      ::SendMessage(NotifyWindow()->HWindow, message, 1, reinterpret_cast<LPARAM>(&number));
    OutputDebugString("PBOOK : SM passed\n");
    OutputDebugString("PBOOK : DbClose passed\n");
  }
  OutputDebugString("PBOOK : EvDial End\n\n");
}

void TCPBookView::EvInsert() {
  // The buffer starts zeroed, so without a profile the country and area codes are simply empty.
  // With one they are proposed and can be overwritten.
  TSPBookEntryBuffer buffer{};
  if (const TCUserProfile* profile = Profile()) {
    CopyText(buffer.countryCode, sizeof buffer.countryCode, profile->Country);
    CopyText(buffer.areaCode, sizeof buffer.areaCode, profile->Area);
  }
  TCEditDialog dialog(this, &buffer, AdrelText(10109).c_str());
  int answer = IDCANCEL;
  // Run is tested first: if the view is gone, the answer no longer matters and nothing below may
  // run. The same order is used in EvEdit.
  if (!Run(dialog, answer) || answer != IDOK) return;
  TCPhoneNumber number(buffer.countryCode, buffer.areaCode, buffer.number, buffer.internal, 0);
  number.Name = buffer.name;
  // The profile is asked for again and not kept from before the dialog, which may have been up for
  // a long time.
  if (const LONG isn = Store(number); isn > 0) AddLine(number, isn, Profile());
}

// An edit never changes a record in place: it appends a new one and deletes the old one, so the
// entry gets a new record number. A pasted line takes the same path without the delete, which is
// how it enters pbook.db.
void TCPBookView::EvEdit() {
  const int line = list_->RememberedSelection;
  if (line < 0 || !database_) {
    NoSelectionBox();
    return;
  }
  const LONG oldIsn = static_cast<LONG>(list_->GetItemData(line));
  TCPhoneNumber old;
  TSPBookEntryBuffer buffer{};
  if (oldIsn > 0) {
    int read = 0;
    {
      TOpenBook open(database_);
      read = database_->Get(oldIsn, old);
    }
    if (!read) return;
  } else {
    // A pasted line: its name and its number, to be stored as a new entry.
    char text[512];
    list_->CopyString(line, text, sizeof text);
    char name[kPastePart], number[kPastePart];
    SplitAtTab(text, name, sizeof name, number, sizeof number);
    old.Name = name;
    old.Number = number;
  }
  CopyText(buffer.name, sizeof buffer.name, old.Name);
  CopyText(buffer.countryCode, sizeof buffer.countryCode, old.CountryCode);
  CopyText(buffer.areaCode, sizeof buffer.areaCode, old.AreaCode);
  CopyText(buffer.number, sizeof buffer.number, old.Number);
  buffer.internal = static_cast<std::uint16_t>(old.Internal);

  TCEditDialog dialog(this, &buffer, AdrelText(10105).c_str());
  int answer = IDCANCEL;
  if (!Run(dialog, answer) || answer != IDOK) return;

  TCPhoneNumber edited(buffer.countryCode, buffer.areaCode, buffer.number, buffer.internal, 0);
  edited.Name = buffer.name;
  // The new record is written first: when the file refuses it, the old
  // entry and its line stay as they were.
  if (!OpenForWriting()) return;
  LONG isn = -1;
  if (database_->DbInsert(edited) == 0) {
    isn = database_->GetCurrentIsn();
    if (oldIsn > 0) database_->Delete(oldIsn);
  }
  database_->DbClose();
  if (isn <= 0) {
    ErrorBox(126);
    return;
  }
  // The line may have moved while the dialog was up (a line added from a call note).
  for (int i = 0; i < list_->GetCount(); ++i) {
    // A stored line is found by its record number. Pasted lines all carry 0, which would match the
    // first of them, so those are found by position.
    if (oldIsn > 0 ? list_->GetItemData(i) == oldIsn : i == line) {
      list_->DeleteString(i);
      break;
    }
  }
  AddLine(edited, isn, Profile());
}

// The line goes only if the record is gone. If Delete answers 0 but Get still reads the record,
// the file refused: box 126 appears and the line stays. A pasted line is removed without opening
// the file.
void TCPBookView::EvDelete() {
  const int line = list_->RememberedSelection;
  int answer = IDNO;
  if (line < 0) {
    if (!NoSelectionBox()) return;
  } else if (!Box(AdrelText(121), AdrelText(122).c_str(), MB_YESNO | MB_ICONQUESTION, &answer)) {
    return;
  } else if (answer == IDYES) {
    ShowWaitCursor();
    const LONG isn = static_cast<LONG>(list_->GetItemData(line));
    bool gone = isn <= 0;  // a pasted line has nothing in the file
    if (!gone && OpenForWriting()) {
      TCPhoneNumber number;
      // Deleted, or no longer there to delete.
      gone = database_->Delete(isn) == 1 || database_->Get(isn, number) == 0;
      database_->DbClose();
      if (!gone && !ErrorBox(126)) return;
    }
    // The line may have moved while the question was up.
    for (int i = 0; gone && i < list_->GetCount(); ++i) {
      if (isn > 0 ? list_->GetItemData(i) == isn : i == line) {
        list_->DeleteString(i);
        break;
      }
    }
    ShowArrowCursor();
  }
  SelectRemembered();
}

// After a delete in the middle, the same index already holds the next line. If the last of five
// lines went, index 4 fails and 3 is taken. An emptied list steps from 0 to -1, meaning no
// selection.
void TCPBookView::SelectRemembered() {
  INT16& remembered = list_->RememberedSelection;
  if (list_->SetSelIndex(remembered) >= 0) return;
  --remembered;
  if (remembered >= 0 && list_->SetSelIndex(remembered) >= 0) return;
  remembered = -1;
}

void TCPBookView::EvExport() {
  if (!database_) {
    Box("Database not available", nullptr, MB_OK);
    return;
  }
  TOpenBook open(database_);
  if (TC_Stovik* kernel = database_->Kernel()) kernel->Export(this, PBookImportExport);
}

// OpenForWriting leaves the database open, so the DbClose after the import pairs with it.
void TCPBookView::EvImport() {
  // A file that cannot be read safely is not replaced either.
  if (!OpenForWriting()) return;
  {
    TCPBookRow row;
    if (TC_Stovik* kernel = database_->Kernel()) kernel->Import(this, &row, PBookImportExport);
    database_->DbClose();
  }
  // The imported entries show the next time the window is opened.
  CloseWindow(IDCANCEL);
}

void TCPBookView::EvHelp() { WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, 5413); }

void TCPBookView::EvCopy() {
  if (!OpenClipboard(HWindow)) return;
  EmptyClipboard();
  const int line = list_->RememberedSelection;
  if (line < 0) {
    CloseClipboard();
    return;
  }
  // Name, one blank, dial string, LF: each part whole, however long.
  char text[512];
  list_->CopyString(line, text, sizeof text);
  const char* tab = std::strchr(text, 0x09);
  std::string head = tab ? std::string(text, static_cast<std::size_t>(tab - text)) : std::string(text);
  std::string rest;
  // All tabs in a row are skipped, so "Taxi", two tabs and "123" become "Taxi 123" and LF: 9
  // characters, in a block of 10 bytes, as CF_TEXT needs the closing NUL.
  if (tab) {
    while (*tab == '\t') ++tab;
    rest = tab;
  }
  const std::string clip = head + " " + rest + "\n";
  // The line stays highlighted; a second Copy without a new pick empties the clipboard.
  list_->RememberedSelection = -1;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(clip.size() + 1))) {
    if (char* p = static_cast<char*>(GlobalLock(block))) {
      std::memcpy(p, clip.c_str(), clip.size() + 1);
      GlobalUnlock(block);
    }
    // A block that the clipboard accepts belongs to the system from then on and must not be freed
    // here; only a refused one is still ours.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

void TCPBookView::EvPaste() {
  ShowWaitCursor();
  {
    TCClip clip(HWindow);
    char rest[kPastePart], word[kPastePart];
    while (clip.GetNextLine(rest, sizeof rest, word, sizeof word)) {
      // The rest of the line goes in front of the tab as the name and the word behind it as the
      // number, the same layout that EvEdit splits again.
      const std::string line = std::string(rest) + "\t" + word;
      const int index = list_->AddString(line.c_str());
      // No record number: the line is not in pbook.db.
      if (index >= 0) list_->SetItemData(index, 0);
    }
  }
  ShowArrowCursor();
}

// The commands read this copy, not the list's own selection, so a line that is merely highlighted,
// as after FillList, is not acted on.
void TCPBookView::EvListboxSelChange() { list_->RememberedSelection = static_cast<INT16>(list_->GetSelIndex()); }

void TCPBookView::EvListboxSelCancel() { list_->RememberedSelection = -1; }

// The dropped number is copied first, so that showing the window and storing the entry work on a
// local object. The answer is 1 only when the record was written.
LRESULT TCPBookView::EvDrop(WPARAM, LPARAM) {
  TCPhoneNumber* dropped = DROP();
  if (!dropped) return 0;
  TCPhoneNumber number = *dropped;
  Show(SW_SHOWNORMAL);
  BringWindowToTop(HWindow);
  const LONG isn = Store(number);
  if (isn <= 0) return 0;
  AddLine(number, isn, Profile());
  return 1;
}

// The caller's number is only read here. A null pointer answers 0 without a box, unlike a refused
// write.
int TCPBookView::Insert(TCPhoneNumber* number) {
  if (!number) return 0;
  const LONG isn = Store(*number);
  if (isn <= 0) return 0;
  AddLine(*number, isn, Profile());
  return 1;
}
