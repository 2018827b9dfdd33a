// The comment dialog: a call's fields shown, its other party's name and comment edited, its number handed to the organiser.
#include "calllog/logremarks.h"

#include "calllog/chronel_module.h"
#include "calllog/logwindow.h"
#include "lang/languagemanager.h"
#include "main/messages.h"
#include "numbers/userprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/owl/edit.h"
#include "platform/user/help.h"
#include "platform/user/user.h"

#include <string>

namespace {

// Fills a dialog from one log record, lets the user change name and comment, and copies those two
// back on OK. SetupWindow carries the record into the controls; CopyBack, reached through CmOk, is
// the way back, so a cancelled dialog leaves the record as it was. The record is the caller's and
// must outlive the dialog, and writing it to the log file is left to the caller too. g_open holds
// the dialog constructed last, so that code elsewhere can end it through KillOpenDialog.
constexpr int kBridgeButton = 5013;
// One below the 29 given to the name edit in the constructor, as the comment's 198 is one below
// its 199; each pair has to change together.
constexpr int kNameCharacters = 28;
constexpr int kCommentCharacters = 198;
constexpr std::size_t kShowRecordBytes = 100;  // 99 characters

TCEditRemarksDialog* g_open = nullptr;

std::string Text(unsigned id) {
  TC_LanguageManager* language = ChronelLanguage();
  return language ? (*language)[id] : std::string();
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TCEditRemarksDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(kBridgeButton, CmBridge),
  EV_COMMAND(998, CmHelp),
END_RESPONSE_TABLE;

TCEditRemarksDialog::TCEditRemarksDialog(TWindow* parent, TC_LogFileRow* record)
    : TDialog(parent, "EDITREMARKSDIALOG", ChronelModule()), record_(record) {
  country_ = new TEdit(this, 124, 29, ChronelModule());
  area_ = new TEdit(this, 125, 29, ChronelModule());
  number_ = new TEdit(this, 107, 29, ChronelModule());
  internal_ = new TCheckBox(this, 126, nullptr, ChronelModule());
  name_ = new TEdit(this, 108, 29, ChronelModule());
  comment_ = new TEdit(this, 104, 199, ChronelModule());
  waveFile_ = new TStatic(this, 113, 13 + 40, ChronelModule());
  // No transfer buffer: the record is put in and copied back by hand.
  for (TControl* c : {static_cast<TControl*>(country_), static_cast<TControl*>(area_),
                      static_cast<TControl*>(number_), static_cast<TControl*>(internal_),
                      static_cast<TControl*>(name_), static_cast<TControl*>(comment_),
                      static_cast<TControl*>(waveFile_)})
    c->DisableTransfer();
  // Read once per dialog, so a change in the ini file shows when the next dialog is built.
  bridge_ = static_cast<int>(GetPrivateProfileInt("Orbel", "Enabled", 0, "telva.ini"));
  g_open = this;
}

TCEditRemarksDialog::~TCEditRemarksDialog() {
  // A dialog built later has taken over g_open; the older one must not clear that entry when it
  // goes.
  if (g_open == this) g_open = nullptr;
}

TCEditRemarksDialog* TCEditRemarksDialog::OpenDialog() { return g_open; }

void TCEditRemarksDialog::KillOpenDialog() {
  // A dialog that is constructed but not yet executed has no window and is left alone. Going
  // through CmOk keeps what the user has typed so far, and the caller sees IDOK as after a press
  // of the button.
  if (g_open && g_open->HWindow) g_open->CmOk();
}

void TCEditRemarksDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(Text(5001).c_str());
  // Each control here has the same number as its text, so one list serves for both.
  for (unsigned id : {126u, 1u, 2u, 998u, 113u, 5003u, 5004u, 5005u, 5006u, 5007u, 5008u, 5009u, 5010u, 5011u,
                      5012u})
    SetDlgItemText(HWindow, static_cast<int>(id), Text(id).c_str());
  if (HWND bridge = GetDlgItem(HWindow, kBridgeButton)) ShowWindow(bridge, bridge_ ? SW_SHOW : SW_HIDE);
  // Without a record the dialog still has its captions, but its fields stay as the template made
  // them.
  if (!record_) return;

  // Filled by control id because some of these, such as the date 109 and the units 112, have no
  // control object in this class.
  const struct {
    int control;
    int entry;
  } kFields[] = {{124, TC_LogFileRow::kCountryCode}, {125, TC_LogFileRow::kAreaCode},
                 {107, TC_LogFileRow::kPhone},       {108, TC_LogFileRow::kName},
                 {109, TC_LogFileRow::kDate},        {110, TC_LogFileRow::kFrom},
                 {111, TC_LogFileRow::kTo},          {103, TC_LogFileRow::kDuration},
                 {112, TC_LogFileRow::kUnits},       {104, TC_LogFileRow::kComments},
                 {105, TC_LogFileRow::kId},          {106, TC_LogFileRow::kUserId}};
  for (const auto& f : kFields) SetDlgItemText(HWindow, f.control, record_->AsString(f.entry).c_str());
  internal_->SetCheck(record_->InternalFlag() ? BF_CHECKED : BF_UNCHECKED);

  std::string file = record_->AsString(TC_LogFileRow::kMsgFile);
  // A file "msg1.wav" shows text 2010 followed by " (msg1.wav)"; an empty name or the placeholder
  // shows text 2009 alone.
  std::string shown = HasRecording(*record_) && file.size() > 1 ? Text(2010) + " (" + file + ")" : Text(2009);
  waveFile_->SetText(shown.c_str());
}

void TCEditRemarksDialog::CopyBack() {
  if (!record_) return;
  // Number, area and country code and the internal flag are shown, not
  // edited: they stay as the record holds them.
  record_->SetText(TC_LogFileRow::kName, FirstCharacters(name_->GetText(), kNameCharacters));
  record_->SetText(TC_LogFileRow::kComments, FirstCharacters(comment_->GetText(), kCommentCharacters));
}

void TCEditRemarksDialog::CmOk() {
  CopyBack();
  CloseWindow(IDOK);
}

TWindow* TCEditRemarksDialog::Controller() const {
  // Opened from any other window, the dialog takes its parent itself for the controller.
  if (auto* log = dynamic_cast<TCChronel*>(Parent)) return log->Controller();
  return Parent;
}

void TCEditRemarksDialog::CmBridge() {
  TWindow* controller = Controller();
  if (!controller || !controller->HWindow || !record_) return;
  // Stays null when the controller does not fill it in; the number then goes out without the
  // long-distance prefix.
  TCUserProfile* profile = nullptr;
  ::SendMessage(controller->HWindow, UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
  // With prefix "0", area code "30" and phone "1234567" the text is "0301234567"; the country code
  // is not part of it.
  std::string text = (profile ? profile->LongDistance : std::string()) + record_->AsString(TC_LogFileRow::kAreaCode) +
                     record_->AsString(TC_LogFileRow::kPhone);
  // Longer texts are cut: the organiser looks the number up by its start.
  text = FirstCharacters(text, kShowRecordBytes - 1);
  ::SendMessage(controller->HWindow, UM_ORBELSHOWRECORD, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCEditRemarksDialog::CmHelp() { WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, 5398); }
