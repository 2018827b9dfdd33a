// TCZestra: the panel's set-up from fun.db, run and edit mode, dialling, the edit pane's commands, saving, and dragging buttons and numbers.
#include "quickdial/zestra.h"

#include "quickdial/fundb.h"
#include "quickdial/zestra_module.h"

#include "db/row.h"

#include "lang/languagemanager.h"
#include "main/messages.h"
#include "numbers/filtervalidator.h"
#include "numbers/phonenumber.h"
#include "numbers/userprofile.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/owl/edit.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/icon.h"
#include "platform/user/user.h"
#include "ui/bitbutton.h"
#include "ui/colorbutton.h"
#include "ui/haulix.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs a dialog window of twelve buttons over two arrays of records: stored_ is what the panel
// dials from, edit_ is the working copy that the edit pane changes. Entering edit mode copies
// stored_ into edit_; OK checks the fields, writes edit_ to the database and copies it into
// stored_, while Cancel just redraws from stored_. A click on a button with a number dials in run
// mode and selects the button in edit mode; current_ names the button that the edit handlers, the
// outline and the drops work on. Dragging empties the source only after the drop reports a move.
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr UINT kDivider = 7102;
constexpr UINT kEdit = 7103;
constexpr UINT kCategoryEdit = 7101;
constexpr UINT kNameEdit = 7113;
constexpr UINT kCountryEdit = 7112;
constexpr UINT kAreaEdit = 7111;
constexpr UINT kNumberEdit = 7110;
constexpr UINT kInternalBox = 7109;
constexpr UINT kFlash = 7703;
constexpr UINT kNameLimit = 29;      // characters of the button text
constexpr UINT kCategoryLimit = 30;  // the record's width: what the category manager admits
constexpr const char* kCodeSet = "0-9 ()-/";
// The flash code "\F" that the Flash button puts in is a dial character too.
constexpr const char* kNumberSet = "0-9 ()-/#*ABCD\\F";
constexpr const char* kHelpFile = "kyo.hlp";
constexpr DWORD kHelpContext = 5426;
constexpr const char* kDropFunBuffer = "DropFunBuffer";

// The buttons' libraries, when the panels had to load them themselves: held while any panel lives.
HINSTANCE g_knopi = 0;
HINSTANCE g_knopik = 0;
int g_panels = 0;

// Returns 0 both when the window class is registered already and when the load fails, so a
// non-zero result means a library that was loaded here and has to be freed. Values below 32 are
// the Win16 convention for a LoadLibrary error.
HINSTANCE LoadButtons(const char* className, const char* library) {
  WNDCLASS wc;
  if (GetClassInfo(0, className, &wc)) return 0;
  HINSTANCE instance = LoadLibrary(library);
  return instance < 32 ? 0 : instance;
}

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

std::string TextOf(const TCFunRow& row, int entry) { return row.AsString(entry); }

// A button text as the name edit holds it: at most 29 bytes, cut at a character boundary.
std::string AsName(const std::string& text) {
  char name[kNameLimit + 1];
  StoreTextEntry(name, sizeof name, text);
  return name;
}

}  // namespace

// The numbers repeat the control ids held in the constants above, so both have to change together.
// The twelve buttons have no entry, because WindowProc takes their notices first.
DEFINE_RESPONSE_TABLE1(TCZestra, TCBaseDialog)
  EV_MESSAGE(WM_PAINT, EvPaint),
  EV_MESSAGE(WM_CLOSE, EvClose),
  EV_COMMAND(7103, CmEdit),
  EV_COMMAND(7701, CmHookOff),
  EV_COMMAND(7702, CmHookOn),
  EV_COMMAND(7703, CmFlash),
  EV_COMMAND(7107, CmEditColor),
  EV_COMMAND(7108, CmEditFont),
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(7115, CmHelp),
  EV_COMMAND(7109, CmInternal),
  EV_COMMAND(7116, CmDelete),
  EV_EN_CHANGE(7113, EnChangeName),
  EV_EN_CHANGE(7112, EnChangeCountry),
  EV_EN_CHANGE(7111, EnChangeArea),
  EV_EN_CHANGE(7110, EnChangeNumber),
  EV_REGISTERED("HaulixNumberMessage", EvDrop),
  EV_REGISTERED("DropFunBuffer", EvDropFunBuffer),
END_RESPONSE_TABLE;

TCZestra::TCZestra(const char* category, TWindow* controller, TCFunDb* database)
    : TCBaseDialog(controller, nullptr, IDD_FUN2, ZestraModule()), category_(category ? category : ""),
      database_(database) {
  TModule* module = ZestraModule();
  internal_ = new TCheckBox(this, kInternalBox, nullptr, module);
  // The length given to an edit counts the terminating zero, so kNameLimit + 1 admits 29
  // characters.
  name_ = new TEdit(this, kNameEdit, kNameLimit + 1, module);
  country_ = new TEdit(this, kCountryEdit, kNameLimit + 1, module);
  country_->SetValidator(new TCFilterValidator(kCodeSet));
  area_ = new TEdit(this, kAreaEdit, kNameLimit + 1, module);
  area_->SetValidator(new TCFilterValidator(kCodeSet));
  number_ = new TEdit(this, kNumberEdit, kNameLimit + 1, module);
  number_->SetValidator(new TCFilterValidator(kNumberSet));
  categoryEdit_ = new TEdit(this, kCategoryEdit, kCategoryLimit + 1, module);
  // Each record gets its category, number and colour before anything is read, so a button absent
  // from fun.db can still be shown and written. Index 0 gets number 1, index 11 number 12.
  for (int i = 0; i < kButtons; ++i) {
    stored_[i].InString(TCFunRow::kCategory, category_);
    stored_[i].SetButton(static_cast<INT16>(i + 1));
    stored_[i].SetColor(kGrey);
    edit_[i] = stored_[i];
  }
  // The buttons are Knopi's and Knopik's; the main program normally has them loaded.
  if (g_panels++ == 0) {
    if (!g_knopi) g_knopi = LoadButtons(KN_BITBUTTONCLASS, "Knopi.dll");
    if (!g_knopik) g_knopik = LoadButtons(KN_COLORBUTTONCLASS, "Knopik.dll");
  }
}

TCZestra::~TCZestra() {
  // The window (and its buttons) go before the button libraries may, and before the font they use.
  if (HWindow && ::IsWindow(HWindow)) ::DestroyWindow(HWindow);
  if (font_.handle) DeleteObject(font_.handle);
  // The last panel frees only what LoadButtons returned, and the handles go back to 0 so that a
  // later first panel loads afresh.
  if (--g_panels == 0) {
    if (g_knopi) FreeLibrary(g_knopi);
    if (g_knopik) FreeLibrary(g_knopik);
    g_knopi = g_knopik = 0;
  }
}

HICON TCZestra::LoadIcon() { return ::LoadIcon(ZestraModule() ? ZestraModule()->GetInstance() : 0, "ICO_FUN"); }

// --- Set-up ----------------------------------------------------------------------------------------

void TCZestra::SetupWindow() {
  TCBaseDialog::SetupWindow();
  TC_LanguageManager* language = LanguageManager();
  for (int id : {7103, 7602, 7603, 7604, 7605, 7606, 7109, 7107, 7108, 7116, 1, 2, 7115})
    SetDlgItemText(HWindow, id, language ? (*language)[id].c_str() : ZestraText(id).c_str());
  SetCaption(category_.c_str());

  // The full client area has to be kept before SetEditMode(0) cuts the window. Later resizes start
  // from this copy; taken afterwards, it would hold the narrow width for good.
  GetClientRect(HWindow, &fullClient_);
  SetEditMode(0);

  if (!database_ || database_->Open("", "fun.db") == 0) {
    Error(7505);
    // The window is its creator's until set-up is over: it closes from the queue.
    PostMessage(WM_CLOSE);
    return;
  }
  const bool damaged = database_->Damaged();
  for (int i = 0; i < kButtons; ++i) {
    TCFunRow row;
    // Records are numbered from 1, the arrays from 0. The row is a local, so a failed Get leaves
    // the record prepared by the constructor alone.
    if (database_->Get(category_, i + 1, row)) {
      stored_[i] = row;
      ShowButton(i, stored_[i]);
    }
    // A missing record stays the empty grey button under its own number, so
    // that saving writes it as that button.
  }
  database_->Close();
  // The default of 1 keeps the Flash button when the ini file has no such entry; a value of 0
  // hides it.
  if (!GetPrivateProfileInt("USES", "Flash", 1, "Fantel.Ini"))
    if (HWND flash = GetDlgItem(HWindow, kFlash)) ShowWindow(flash, SW_HIDE);
  if (damaged) Error(7506);
}

// --- Modes and showing -----------------------------------------------------------------------------

void TCZestra::SetEditMode(int flag) {
  // The divider's screen position, turned into client units, gives the run-mode width: with the
  // divider at 213 the client area becomes 211 wide. Edit mode uses fullClient_ as it is.
  RECT divider{};
  if (HWND line = GetDlgItem(HWindow, kDivider)) {
    GetWindowRect(line, &divider);
    POINT leftTop{divider.left, divider.top};
    ScreenToClient(HWindow, &leftTop);
    divider.left = leftTop.x;
  }
  RECT client = fullClient_;
  editMode_ = flag ? 1 : 0;
  if (!editMode_) client.right = divider.left - 2;
  // The Edit button is enabled in the opposite mode to the pane's controls. Pressed during edit
  // mode, it would run CmEdit again and overwrite the changes in edit_ with stored_.
  if (HWND edit = GetDlgItem(HWindow, kEdit)) EnableWindow(edit, editMode_ ? FALSE : TRUE);
  EnableEditControls(editMode_);
  // A top-level window's rectangle is its client area.
  SetWindowPos(HWindow, 0, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!editMode_) Repaint();
  if (HWND button = Button(current_)) SetFocus(button);
}

void TCZestra::EnableEditControls(int enable) {
  for (int id : {7703, 7116, 7109, 7107, 7108, 2, 1, 7115})
    if (HWND control = GetDlgItem(HWindow, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

// Fills the pane without changing edit_, so the row passed has to be the one current_ names;
// otherwise the next keystroke would go into a different record from the one on show.
void TCZestra::ShowEntry(const TCFunRow& row) {
  // The edits' notices would copy what they are given back into the row.
  showing_ = true;
  name_->SetText(TextOf(row, TCFunRow::kText).c_str());
  country_->SetText(TextOf(row, TCFunRow::kCountryCode).c_str());
  area_->SetText(TextOf(row, TCFunRow::kAreaCode).c_str());
  number_->SetText(TextOf(row, TCFunRow::kNumber).c_str());
  internal_->SetCheck(row.Internal() ? BF_CHECKED : BF_UNCHECKED);
  showing_ = false;
  SetFocus(name_->HWindow);
  Repaint();
}

// Draws from stored_, so it also removes from the buttons whatever the edit handlers had shown
// there; CmCancel relies on this.
void TCZestra::DrawButtonFace() {
  for (int i = 0; i < kButtons; ++i) ShowButton(i, stored_[i]);
}

HWND TCZestra::Button(int index) const {
  return HWindow && index >= 0 && index < kButtons ? GetDlgItem(HWindow, kFirstButton + index) : 0;
}

void TCZestra::ShowButton(int index, const TCFunRow& row) {
  HWND button = Button(index);
  if (!button) return;
  SetWindowText(button, TextOf(row, TCFunRow::kText).c_str());
  ::SendMessage(button, CLBM_SETCOLOR, 0, static_cast<LPARAM>(row.Color()));
  InvalidateRect(button, nullptr, TRUE);
}

void TCZestra::Repaint() {
  if (HWindow) InvalidateRect(HWindow, nullptr, TRUE);
}

// Run mode and the minimised window are left to the base class. In edit mode BeginPaint and
// EndPaint are needed even when no outline is drawn: they validate the area, and without them
// WM_PAINT would keep coming.
LRESULT TCZestra::EvPaint(WPARAM wParam, LPARAM lParam) {
  if (IsIconic(HWindow) || !editMode_) return TCBaseDialog::EvPaint(wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  PaintOutline(dc);
  EndPaint(HWindow, &ps);
  return 0;
}

// Frames the current button one unit outside its edges: a button from (10,10) to (70,30) gets a
// rectangle from (9,9) to (71,31). The hollow brush leaves the inside untouched.
void TCZestra::PaintOutline(HDC dc) {
  HWND button = Button(current_);
  if (!button) return;
  RECT r;
  GetWindowRect(button, &r);
  POINT leftTop{r.left, r.top};
  POINT rightBottom{r.right, r.bottom};
  ScreenToClient(HWindow, &leftTop);
  ScreenToClient(HWindow, &rightBottom);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, leftTop.x - 1, leftTop.y - 1, rightBottom.x + 1, rightBottom.y + 1);
  // A pen must not be deleted while it is selected, so the old objects go back into the device
  // context first.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// --- The buttons -----------------------------------------------------------------------------------

LRESULT TCZestra::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Every notice of the twelve buttons, not only their clicks.
  if (msg == WM_COMMAND && LOWORD(lParam) != 0) {
    // The message is packed the 16-bit way: the id in wParam, the control in the low word of
    // lParam and the notice in its high word. Id 7403 with CLBN_CLICKED becomes FunBtnClicked(3).
    int id = LOWORD(wParam);
    if (id >= kFirstButton && id < kFirstButton + kButtons) {
      int code = HIWORD(lParam);
      if (code == CLBN_CLICKED) FunBtnClicked(id - kFirstButton + 1);
      else FunBtnNotify(id - kFirstButton + 1, code);
      return 0;
    }
  }
  return TCBaseDialog::WindowProc(msg, wParam, lParam);
}

TCUserProfile* TCZestra::Profile() const {
  TCUserProfile* profile = nullptr;
  // The controller answers by storing through the address it is sent, before SendMessage returns.
  // Without a controller window, or without an answer, the result stays null, so callers have to
  // test it.
  if (TWindow* controller = NotifyWindow(); controller && controller->HWindow)
    ::SendMessage(controller->HWindow, UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
  return profile;
}

void TCZestra::FunBtnClicked(int n) {
  current_ = n - 1;
  if (!editMode_) {
    const TCFunRow& row = stored_[current_];
    // A button without a number has nothing to dial, so the click opens the edit pane on it
    // instead. current_ is set before this, which makes CmEdit start with the clicked button.
    if (Blank(TextOf(row, TCFunRow::kNumber))) {
      CmEdit();
      ShowEntry(edit_[current_]);
      return;
    }
    // This object lives on the stack and only its address is sent. That works because SendMessage
    // waits for the controller; a posted message would arrive with a dangling pointer.
    TCPhoneNumber number(TextOf(row, TCFunRow::kCountryCode), TextOf(row, TCFunRow::kAreaCode),
                         TextOf(row, TCFunRow::kNumber), row.Internal(), 0);
    number.Name = TextOf(row, TCFunRow::kText);
    UINT message = RegisterWindowMessage("DialMessageString");
    TWindow* controller = NotifyWindow();
    if (message && controller && controller->HWindow)
      ::SendMessage(controller->HWindow, message, 1, reinterpret_cast<LPARAM>(&number));
    return;
  }
  ShowEntry(edit_[current_]);
}

void TCZestra::FunBtnNotify(int n, int code) {
  const int index = n - 1;
  switch (code) {
    case CLBN_BUTTONDOWN: {
      const TCFunRow& row = editMode_ ? edit_[index] : stored_[index];
      // The record goes into a member, not a local, because the drag lasts until CLBN_BUTTONUP,
      // after this call has returned.
      std::memcpy(dragBuffer_, row.Get(), TCFunRow::kRecordBytes);
      dragSource_ = Button(index);
      // No owner window: the panel has no parent, so no area is closed to the drop.
      HAULIXBEGINOLD(0, HWindow, dragBuffer_, TCFunRow::kRecordBytes, 1);
      return;
    }
    case CLBN_BUTTONUP: {
      if (!dragSource_) return;
      POINT point;
      GetCursorPos(&point);
      ScreenToClient(HWindow, &point);
      TEHaulixMode mode = haulixNothing;
      // dragSource_ may be cleared only after this call, since EvDropFunBuffer compares it with
      // the target to refuse a button dropped on itself.
      HAULIXEND(point, kDropFunBuffer, &mode);
      dragSource_ = 0;
      if (mode != haulixMoved || !HWindow) return;
      if (editMode_) {
        // In edit mode only the working copy is emptied: OK writes that to the file, while Cancel
        // brings the old button back.
        Empty(edit_[index]);
        ShowButton(index, edit_[index]);
        if (index == current_) ShowEntry(edit_[index]);
      } else {
        TCFunRow before = stored_[index];
        Empty(stored_[index]);
        // Not written: the button keeps what it had, as the target has it too.
        if (!UpdateDb(index)) stored_[index] = before;
        DrawButtonFace();
      }
      Repaint();
      return;
    }
    case CLBN_MOUSEMOVE:
      if (dragSource_) HAULIXMOVE();
      return;
    case CLBN_KEY:
      if (dragSource_) HAULIXCTRLKEY();
      return;
    default: return;
  }
}

// The category and button number are left alone, so the row can still be written to its own place.
// Without a profile the codes become empty.
void TCZestra::Empty(TCFunRow& row) const {
  TCUserProfile* profile = Profile();
  row.InString(TCFunRow::kText, "");
  row.InString(TCFunRow::kNumber, "");
  row.InString(TCFunRow::kCountryCode, profile ? profile->Country : "");
  row.InString(TCFunRow::kAreaCode, profile ? profile->Area : "");
  row.InString(TCFunRow::kInternal, "0");
  row.SetColor(kGrey);
}

// --- Edit mode -------------------------------------------------------------------------------------

void TCZestra::CmEdit() {
  SetEditMode(1);
  TCUserProfile* profile = Profile();
  for (int i = 0; i < kButtons; ++i) {
    // Starting from stored_ discards what an earlier Cancel left in edit_. Only a record whose
    // four texts are all blank gets the profile's codes, and only in the working copy, so Cancel
    // leaves the stored record without them.
    edit_[i] = stored_[i];
    TCFunRow& row = edit_[i];
    if (profile && Blank(TextOf(row, TCFunRow::kText)) && Blank(TextOf(row, TCFunRow::kCountryCode)) &&
        Blank(TextOf(row, TCFunRow::kAreaCode)) && Blank(TextOf(row, TCFunRow::kNumber))) {
      row.InString(TCFunRow::kCountryCode, profile->Country);
      row.InString(TCFunRow::kAreaCode, profile->Area);
    }
  }
  ShowEntry(edit_[current_]);
  categoryEdit_->SetText(category_.c_str());
}

void TCZestra::CmHookOff() { MessageBeep(0); }
void TCZestra::CmHookOn() { MessageBeep(0); }

void TCZestra::CmFlash() {
  SetFocus(number_->HWindow);
  // The code replaces the selection, or goes in at the caret if there is none. The edit's change
  // notice then makes EnChangeNumber store the new text.
  number_->SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\\F"));
}

void TCZestra::CmEditColor() {
  static COLORREF custom[16];
  custom[0] = 0x010101;
  // The custom colours are rebuilt on each call as a grey ramp: entry 1 is 0x101010, entry 15 is
  // 0xF0F0F0.
  for (int i = 1; i < 16; ++i) custom[i] = 0x101010 * static_cast<COLORREF>(i);
  TChooseColorDialog::TData data;
  data.Flags = CC_RGBINIT;
  data.Color = edit_[current_].Color();
  data.CustColors = custom;
  if (TChooseColorDialog(this, data).Execute() != IDOK) return;
  edit_[current_].SetColor(data.Color);
  ShowButton(current_, edit_[current_]);
  Repaint();
}

void TCZestra::CmEditFont() {
  if (TChooseFontDialog(this, fontData_).Execute() != IDOK) return;
  if (font_.handle) DeleteObject(font_.handle);
  font_.handle = CreateFontIndirect(&fontData_.LogFont);
  if (HWND button = Button(current_)) ::SendMessage(button, CLBM_SETFONT, 0, reinterpret_cast<LPARAM>(&font_));
  Repaint();
}

// No test of showing_ is needed, because setting the check from code sends no click. The box is an
// automatic one, so its mark has already changed when this runs.
void TCZestra::CmInternal() {
  edit_[current_].InString(TCFunRow::kInternal, internal_->GetCheck() == BF_CHECKED ? "1" : "0");
}

void TCZestra::CmDelete() {
  TCUserProfile* profile = Profile();
  // These SetText calls run with showing_ false, so the change notices carry the texts into edit_.
  // The internal flag and the colour have no such notice and are set directly below. Nothing
  // reaches the file before OK.
  country_->SetText(profile ? profile->Country.c_str() : "");
  area_->SetText(profile ? profile->Area.c_str() : "");
  name_->SetText("");
  number_->SetText("");
  internal_->Uncheck();
  edit_[current_].InString(TCFunRow::kInternal, "0");
  edit_[current_].SetColor(kGrey);
  ShowButton(current_, edit_[current_]);
  SetFocus(name_->HWindow);
  Repaint();
}

void TCZestra::EnChangeName() {
  if (showing_) return;
  std::string text = name_->GetText();
  edit_[current_].InString(TCFunRow::kText, AsName(text));
  ShowButton(current_, edit_[current_]);
}

void TCZestra::EnChangeCountry() {
  if (!showing_) edit_[current_].InString(TCFunRow::kCountryCode, country_->GetText());
}

void TCZestra::EnChangeArea() {
  if (!showing_) edit_[current_].InString(TCFunRow::kAreaCode, area_->GetText());
}

void TCZestra::EnChangeNumber() {
  if (!showing_) edit_[current_].InString(TCFunRow::kNumber, number_->GetText());
}

void TCZestra::CmHelp() { WinHelp(HWindow, kHelpFile, HELP_CONTEXT, kHelpContext); }

// Stops at the first button that fails. A number with a name of three spaces fails, while a button
// with neither passes; a failure at index 4 is reported as button 5.
int TCZestra::AllNamesVisible(const TCFunRow* buttons) {
  for (int i = 0; i < kButtons; ++i) {
    if (Blank(TextOf(buttons[i], TCFunRow::kNumber)) || !Blank(TextOf(buttons[i], TCFunRow::kText))) continue;
    std::string format = ZestraText(8006);
    char text[160];
    // The language text itself is the format, so each translation of 8006 has to hold exactly one
    // %i. A result longer than 159 characters is cut.
    std::snprintf(text, sizeof text, format.c_str(), i + 1);
    ::MessageBox(HWindow, text, ZestraText(8003).c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  return 1;
}

void TCZestra::CmOk() {
  // edit_ may still hold changes abandoned by Cancel. Without this test an IDOK in run mode would
  // write them over stored_ and into the file.
  if (!editMode_) return;
  for (TEdit* edit : {country_, area_, number_}) {
    if (!edit->IsValid(false)) {
      edit->ValidatorError();
      return;
    }
  }
  if (!AllNamesVisible(edit_.data())) return;
  // Not written: the edits stay, for another try.
  if (!UpdateDb()) return;
  SetEditMode(0);
  DrawButtonFace();
}

void TCZestra::CmCancel() {
  SetEditMode(0);
  DrawButtonFace();
}

LRESULT TCZestra::EvClose(WPARAM, LPARAM) {
  // The system menu's Close closes the panel; Cancel only leaves edit mode.
  Destroy(IDCANCEL);
  return 0;
}

// --- Saving ----------------------------------------------------------------------------------------

void TCZestra::Error(unsigned textId) {
  ::MessageBox(HWindow, ZestraText(textId).c_str(), ZestraText(7503).c_str(), MB_OK | MB_ICONSTOP);
}

// On 1 the database is left open and the caller has to close it; on 0 there is nothing to close. A
// damaged file is refused here, although SetupWindow still reads its buttons.
int TCZestra::OpenForWrite() {
  if (!database_ || database_->Open("", "fun.db") == 0) {
    Error(7505);
    return 0;
  }
  if (database_->Damaged()) {
    database_->Close();
    Error(7506);
    return 0;
  }
  return 1;
}

int TCZestra::UpdateDb() {
  std::string newName = editMode_ ? categoryEdit_->GetText() : category_;
  if (!OpenForWrite()) return 0;
  // The buttons first, all twelve under the category they belong to, so that
  // a rename below finds every one of them.
  for (int i = 0; i < kButtons; ++i) {
    edit_[i].InString(TCFunRow::kCategory, category_);
    edit_[i].SetButton(static_cast<INT16>(i + 1));
    stored_[i] = edit_[i];
    if (!database_->Set(stored_[i])) MessageBeep(0);
  }
  // A blank name would make a panel without a caption: the category stays.
  if (!Blank(newName) && newName != category_) {
    // A name already in use is reported and only the rename is skipped. The result is still 1, so
    // CmOk leaves edit mode with the old category in place.
    if (database_->SearchAndSetRow(newName, -1)) {
      Error(7501);
    } else if (database_->ChangeKey(category_, newName)) {
      // names points into category_ and newName, so the message has to go out before category_ is
      // assigned; the assignment could invalidate the old pointer.
      TSOldNewKey names{category_.c_str(), newName.c_str()};
      if (TWindow* controller = NotifyWindow(); controller && controller->HWindow)
        ::SendMessage(controller->HWindow, UM_UPDATEFUNKEYS, 0, reinterpret_cast<LPARAM>(&names));
      category_ = newName;
      for (int i = 0; i < kButtons; ++i) {
        stored_[i].InString(TCFunRow::kCategory, category_);
        edit_[i] = stored_[i];
      }
      SetCaption(category_.c_str());
    } else {
      Error(508);
      database_->ChangeKey(newName, category_);
    }
  }
  database_->Close();
  return 1;
}

// Writes one record straight from stored_ and ignores edit_. Callers change stored_ first and keep
// a copy to put back when this returns 0.
int TCZestra::UpdateDb(int index) {
  if (!OpenForWrite()) return 0;
  stored_[index].InString(TCFunRow::kCategory, category_);
  stored_[index].SetButton(static_cast<INT16>(index + 1));
  int written = database_->Set(stored_[index]);
  if (!written) MessageBeep(0);
  database_->Close();
  return written;
}

// --- Drops -----------------------------------------------------------------------------------------

LRESULT TCZestra::EvDropFunBuffer(WPARAM x, LPARAM y) {
  // The first DROPOLD call only asks for the size, so a record of another length is refused before
  // anything is copied into the fixed buffer.
  if (!DROPISOLDFORMAT() || DROPOLD(nullptr, 0) != TCFunRow::kRecordBytes) return 0;
  char buffer[TCFunRow::kRecordBytes];
  if (DROPOLD(buffer, sizeof buffer) != TCFunRow::kRecordBytes) return 0;
  TCFunRow dropped;
  std::memcpy(dropped.Get(), buffer, sizeof buffer);

  POINT point{static_cast<LONG>(static_cast<std::intptr_t>(x)), static_cast<LONG>(y)};
  ScreenToClient(HWindow, &point);
  HWND child = ChildWindowFromPoint(HWindow, point);
  bool onButton = false;
  for (int i = 0; i < kButtons; ++i) {
    if (child && child == Button(i)) {
      current_ = i;
      onButton = true;
    }
  }
  // In edit mode a drop beside the buttons goes to the current one; in run mode it is refused. A
  // button dropped on itself is refused too, since a move would then empty the record just
  // written.
  if ((!onButton && !editMode_) || Button(current_) == dragSource_) return 0;

  // The category and button number aren't copied, so the target keeps its own place whichever
  // panel the record came from.
  auto take = [&dropped](TCFunRow& target) {
    for (int entry : {TCFunRow::kCountryCode, TCFunRow::kAreaCode, TCFunRow::kText, TCFunRow::kNumber})
      target.InString(entry, dropped.AsString(entry));
    target.InString(TCFunRow::kInternal, dropped.Internal() ? "1" : "0");
    target.SetColor(dropped.Color());
  };
  // The button is written at once in either mode: a moving source empties
  // its own, so a dropped button kept only in the working copy would be lost
  // with Cancel. Not written: not taken, so the source keeps it.
  TCFunRow before = stored_[current_];
  take(stored_[current_]);
  if (!UpdateDb(current_)) {
    stored_[current_] = before;
    return 0;
  }
  // The working copy has to take the record as well, or a later OK would write the old button back
  // over it.
  if (editMode_) {
    take(edit_[current_]);
    ShowButton(current_, edit_[current_]);
    ShowEntry(edit_[current_]);
  } else {
    DrawButtonFace();
  }
  Repaint();
  return 1;
}

LRESULT TCZestra::EvDrop(WPARAM, LPARAM) {
  // Only the button being edited takes a number; elsewhere nothing is taken,
  // so that a moving source keeps its number.
  if (!editMode_ || DROPISOLDFORMAT()) return 0;
  TCPhoneNumber* number = DROP();
  if (!number) return 0;
  Show(SW_SHOWNORMAL);
  BringWindowToTop(HWindow);
  // Only the working copy changes, so the number is saved with OK and dropped with Cancel. The
  // button keeps its colour.
  TCFunRow& row = edit_[current_];
  row.InString(TCFunRow::kText, AsName(number->Name));
  row.InString(TCFunRow::kCountryCode, number->CountryCode);
  row.InString(TCFunRow::kAreaCode, number->AreaCode);
  row.InString(TCFunRow::kNumber, number->Number);
  row.InString(TCFunRow::kInternal, number->Internal ? "1" : "0");
  ShowButton(current_, row);
  ShowEntry(row);
  return 1;
}

// --- Desktop ---------------------------------------------------------------------------------------

void TCZestra::SaveParams(opstream& os) {
  TCBaseDialog::SaveParams(os);
  os.writeWord(static_cast<DWORD>(editMode_));
}

int TCZestra::RestoreParams(ipstream& is) {
  int result = TCBaseDialog::RestoreParams(is);
  if (result != 1) return result;
  DWORD flag = is.readWord();
  if (!is.good()) return 0;
  // CmEdit is used instead of SetEditMode because the pane also needs edit_ filled from stored_
  // and the fields shown.
  if (flag) CmEdit();
  return 1;
}
