// The call-note window: the edits of one call's record, the wish to write its number to the phone book, and the dial job it corrects.
#include "calllog/callnote.h"

#include "common/centerwindow.h"
#include "lang/languagemanager.h"
#include "main/messages.h"
#include "numbers/filtervalidator.h"
#include "numbers/phonenumber.h"
#include "platform/kernel/profile.h"
#include "platform/owl/control.h"
#include "platform/owl/edit.h"
#include "queue/dialjob.h"
#include "queue/line.h"

namespace {

// WriteToPBook, TopMost and the call log's own sections share this ini file. The name carries no
// path, so Windows looks for it in the Windows directory.
constexpr const char* kIni = "telva.ini";
constexpr const char* kNumberChars = "0-9 ()-/";
// The entry widths of the record, each with its zero byte.
constexpr UINT kCodeBytes = 29;
constexpr UINT kRemarkBytes = 199;

// Yields an empty text while there is no language manager, so a caller can use the result without
// a null test.
std::string Text(unsigned id) { return MemloLanguage() ? (*MemloLanguage())[id] : std::string(); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TCMemloView, TDialog)
  EV_BN_CLICKED(IDC_ONTOP, CmOnTop),
  EV_MESSAGE(WM_NCDESTROY, EvNCDestroy),
END_RESPONSE_TABLE;

// Keeps the pointer to the note and not a copy, so the note and its record must outlive the
// window. The line's current job is remembered here because CmOk compares it with the job on the
// line at that later time. Without a line dialJob_ is null, and CmOk then corrects no job.
TCMemloView::TCMemloView(TWindow* parent, TSMemloDlgRow* note)
    : TDialog(parent, "IDD_MEMLO", MemloModule()), note_(note), parent_(parent) {
  TC_Line* line = RequestLine();
  dialJob_ = line ? line->GetCurrentDialJob() : nullptr;
  name_ = new TEdit(this, IDC_NAME, kCodeBytes, MemloModule());
  number_ = new TEdit(this, IDC_NUMBER, kCodeBytes, MemloModule());
  number_->SetValidator(new TCFilterValidator(kNumberChars));
  remark_ = new TEdit(this, IDC_REMARK, kRemarkBytes, MemloModule());
  area_ = new TEdit(this, IDC_AREA, kCodeBytes, MemloModule());
  area_->SetValidator(new TCFilterValidator(kNumberChars));
  country_ = new TEdit(this, IDC_COUNTRY, kCodeBytes, MemloModule());
  country_->SetValidator(new TCFilterValidator(kNumberChars));
  internal_ = new TCheckBox(this, IDC_INTERNAL, nullptr, MemloModule());
  toPhoneBook_ = new TCheckBox(this, IDC_TOPHONEBOOK, nullptr, MemloModule());
  onTop_ = new TCheckBox(this, IDC_ONTOP, nullptr, MemloModule());
}

TCMemloView::~TCMemloView() = default;

// The base call comes first because the control windows that the following lines fill exist only
// after it. The texts use one number as both control id and text id, and an id without a control
// is skipped.
void TCMemloView::SetupWindow() {
  TDialog::SetupWindow();
  CenterWindow(HWindow);
  SetCaption(Text(201).c_str());
  for (int id : {101, 102, 109, 1, 202, 203, 204, 205, 206, 108})
    if (HWND control = GetDlgItem(HWindow, id)) SetWindowText(control, Text(id).c_str());
  TC_LogFileRow& record = *note_->record;
  name_->SetText(record.GetEntry(TC_LogFileRow::kName));
  country_->SetText(record.GetEntry(TC_LogFileRow::kCountryCode));
  area_->SetText(record.GetEntry(TC_LogFileRow::kAreaCode));
  number_->SetText(record.GetEntry(TC_LogFileRow::kPhone));
  remark_->SetText(record.GetEntry(TC_LogFileRow::kComments));
  // The flag has 32 bits but its low byte alone decides: 1 checks the box, 0x100 does not. CmOk
  // writes back plain 0 or 1.
  if (record.InternalFlag() & 0xFF) internal_->Check();
  if (GetPrivateProfileInt("Memlo", "TopMost", 1, kIni) != 0) {
    onTop_->Check();
    SetWindowPos(HWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else {
    onTop_->Uncheck();
  }
  int toBook = GetPrivateProfileInt("Memlo", "WriteToPBook", 0, kIni) != 0 ? 1 : 0;
  toPhoneBook_->SetCheck(toBook ? BF_CHECKED : BF_UNCHECKED);
  // The note takes the saved choice at once, so it holds a defined wish even if the window closes
  // without CmOk.
  note_->writeToPhoneBook = static_cast<INT16>(toBook);
}

// Takes effect immediately but is not saved here. CmOk writes TopMost, so closing the window
// another way keeps the old setting.
void TCMemloView::CmOnTop() {
  SetWindowPos(HWindow, onTop_->GetCheck() == BF_CHECKED ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE);
}

// The record is filled first because the phone-book message and the dial job both read from it,
// and so get the texts as SetText cut them.
void TCMemloView::CmOk() {
  WritePrivateProfileString("Memlo", "TopMost", onTop_->GetCheck() == BF_CHECKED ? "1" : "0", kIni);
  TC_LogFileRow& record = *note_->record;
  record.SetText(TC_LogFileRow::kName, name_->GetText());
  record.SetText(TC_LogFileRow::kCountryCode, country_->GetText());
  record.SetText(TC_LogFileRow::kAreaCode, area_->GetText());
  record.SetText(TC_LogFileRow::kPhone, number_->GetText());
  record.SetText(TC_LogFileRow::kComments, remark_->GetText());
  record.SetInternalFlag(internal_->GetCheck() == BF_CHECKED ? 1 : 0);
  note_->writeToPhoneBook = toPhoneBook_->GetCheck() == BF_CHECKED ? 1 : 0;
  // SendMessage returns only when the parent has handled the message, so the window is hidden
  // first and does not stay on screen meanwhile.
  ShowWindow(HWindow, SW_HIDE);
  if (note_->writeToPhoneBook == 1 && parent_)
    parent_->SendMessage(UM_ADDTOPHONEBOOK, 0, reinterpret_cast<LPARAM>(&record));
  // Only the job that was on the line when the call was answered: a later
  // call's job keeps its own number.
  TC_Line* line = RequestLine();
  if (dialJob_ && line && line->GetCurrentDialJob() == dialJob_) {
    TCPhoneNumber number(record.GetEntry(TC_LogFileRow::kCountryCode), record.GetEntry(TC_LogFileRow::kAreaCode),
                         record.GetEntry(TC_LogFileRow::kPhone), static_cast<int>(record.InternalFlag()), 0);
    number.Name = record.GetEntry(TC_LogFileRow::kName);
    dialJob_->Number = number;
    dialJob_->Remark = record.GetEntry(TC_LogFileRow::kComments);
  }
  CloseWindow(IDOK);
}

// Saved here and not in CmOk, so the choice is kept without OK too. It must precede the base
// cleanup, while the check box can still be asked.
void TCMemloView::CleanupWindow() {
  WritePrivateProfileString("Memlo", "WriteToPBook", toPhoneBook_->GetCheck() == BF_CHECKED ? "1" : "0", kIni);
  TDialog::CleanupWindow();
}

LRESULT TCMemloView::EvNCDestroy(WPARAM w, LPARAM l) {
  // Posted, not sent: the parent takes it from its queue after this handler has returned. A parent
  // without a window gets nothing.
  if (parent_ && parent_->HWindow) ::PostMessage(parent_->HWindow, UM_CHILDDESTROYED, 0, reinterpret_cast<LPARAM>(this));
  return DefaultProcessing(WM_NCDESTROY, w, l);
}
