// The dial-job edit dialog: fills its fields from the job, checks what was entered at OK, writes the job, and saves the job file when it goes.
#include "queue/editdialjob.h"

#include "jobs/rotamager.h"
#include "lang/languagemanager.h"
#include "numbers/filtervalidator.h"
#include "platform/kernel/kernel.h"
#include "platform/user/help.h"
#include "platform/owl/edit.h"
#include "queue/dialjob.h"
#include "queue/marlo_module.h"
#include "queue/spinedit.h"

namespace {

// Works on copies of the job's fields, so nothing reaches the job until CmOk has accepted every
// entry. The constructor takes the copies, SetupWindow puts them into the controls, and CmOk reads
// the controls back, checks them in a fixed order and writes the job in one go. Date and time are
// handled by two helper objects, to which the dialog passes its arrow-button commands and focus
// messages. The job is held by a link that is asked again at OK, since it may have been deleted
// meanwhile. In postpone mode only the remark, date and time can be changed.
constexpr const char* kNumberCharacters = "0-9 ()-/";

// Texts of the dialog's boxes.
constexpr unsigned kDateNotValid = 138;
constexpr unsigned kDateOutOfRange = 160;
constexpr unsigned kRemarkTooLong = 161;
constexpr unsigned kNoNumber = 162;
constexpr unsigned kTimeNotValid = 163;

// The years a job's time can hold: its seconds since 1901 end in February 2037.
constexpr int kFirstYear = 1901;
// The last year that fits completely; 2037 is refused as a whole because only its first weeks
// could be stored.
constexpr int kLastYear = 2036;

// Limits a text to the given number of bytes. The buffer is one byte longer to leave room for the
// ending zero, and is then shrunk to the length CopyText reports: a limit of 49 uses a buffer of
// 50.
std::string Cut(const std::string& text, std::size_t bytes) {
  std::string out(bytes + 1, '\0');
  out.resize(CopyText(out.data(), out.size(), text));
  return out;
}

// An edit without a window reads as empty instead of being asked for its text.
std::string TextOf(const TEdit* edit) { return edit->HWindow ? edit->GetText() : std::string(); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TC_EditDialJobDialog, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(IDC_HELP, CmHelp),
  EV_COMMAND(TC_DateEdit::IDC_UP, CmDateUp),
  EV_COMMAND(TC_DateEdit::IDC_DOWN, CmDateDown),
  EV_COMMAND(TC_TimeEdit::IDC_UP, CmTimeUp),
  EV_COMMAND(TC_TimeEdit::IDC_DOWN, CmTimeDown),
  EV_MESSAGE(UM_GAINEDFOCUS, UmGainedFocus),
  EV_MESSAGE(UM_LBTNUP, UmLButtonUp),
END_RESPONSE_TABLE;

// Number and name fields are cut to what their edits can hold, while the remark is taken whole
// because its length is checked only at OK. Without a job the fields stay empty and the date and
// time start from the current moment.
TC_EditDialJobDialog::TC_EditDialJobDialog(TC_DialJob* job, TWindow* parent, int postponeMode)
    : TDialog(parent, IDD_EDITDIALJOB, MarloModule()),
      job_(job ? job->GetLifeLink() : TLifeLink<TC_Job>()),
      postponeMode_(postponeMode ? 1 : 0),
      areaEdit_(new TEdit(this, IDC_AREA, kFieldLength)),
      countryEdit_(new TEdit(this, IDC_COUNTRY, kFieldLength)),
      numberEdit_(new TEdit(this, IDC_NUMBER, kFieldLength)),
      nameEdit_(new TEdit(this, IDC_NAME, kFieldLength)),
      // No limit of its own: a longer remark is refused with a box at OK
      // rather than cut without a word.
      remarkEdit_(new TEdit(this, IDC_REMARK, 0)),
      internalBox_(new TCheckBox(this, IDC_INTERNAL)) {
  if (job) {
    areaCode_ = Cut(job->Number.AreaCode, kFieldLength - 1);
    countryCode_ = Cut(job->Number.CountryCode, kFieldLength - 1);
    number_ = Cut(job->Number.Number, kFieldLength - 1);
    name_ = Cut(job->Number.Name, kFieldLength - 1);
    remark_ = job->Remark;
    internal_ = job->Number.Internal;
  }
  for (TEdit* e : {countryEdit_, areaEdit_, numberEdit_}) e->SetValidator(new TCFilterValidator(kNumberCharacters));
  const TTime due = job ? job->GetNextTime() : TTime();
  date_ = std::make_unique<TC_DateEdit>(this, MarloModule(), due.Date());
  time_ = std::make_unique<TC_TimeEdit>(this, MarloModule(), due);
}

TC_DialJob* TC_EditDialJobDialog::Job() const { return static_cast<TC_DialJob*>(job_.get()); }

// The date and time parts go first, while the dialog they were given as parent still exists. The
// save happens on every way out, Cancel included.
TC_EditDialJobDialog::~TC_EditDialJobDialog() {
  date_.reset();
  time_.reset();
  if (TC_Rotamager* rota = GetRotamager()) rota->Save("dial2.job");
}

void TC_EditDialJobDialog::SetupWindow() {
  if (TC_LanguageManager* language = MarloLanguage()) {
    for (UINT id : {5100u, 5101u, 5102u, 5103u, 5104u, 5105u, 5106u}) language->TranslateStatic(this, id, id);
    language->TranslateStatic(this, IDC_INTERNAL, 5114);
    language->TranslateStatic(this, IDOK, 5110);
    language->TranslateStatic(this, IDCANCEL, 5111);
    language->TranslateStatic(this, IDC_HELP, 5112);
  }
  TDialog::SetupWindow();
  // A caption set by the caller replaces the one from the template. CmHelp later reads it back
  // from the window, so the caption also decides which help page opens.
  if (!Title.empty()) SetWindowText(HWindow, Title.c_str());
  areaEdit_->SetText(areaCode_.c_str());
  countryEdit_->SetText(countryCode_.c_str());
  numberEdit_->SetText(number_.c_str());
  nameEdit_->SetText(name_.c_str());
  remarkEdit_->SetText(remark_.c_str());
  internalBox_->SetCheck(internal_ ? BF_CHECKED : BF_UNCHECKED);
  // Who is called stays fixed while postponing, so those controls are disabled. They keep their
  // text, which CmOk reads and writes back as usual.
  if (postponeMode_) {
    for (TWindow* w : std::initializer_list<TWindow*>{areaEdit_, countryEdit_, numberEdit_, nameEdit_, internalBox_})
      EnableWindow(w->HWindow, FALSE);
  }
  // Must follow TDialog::SetupWindow, which sets up the controls that these two work with.
  date_->SetupWindow();
  time_->SetupWindow();
}

// Only reports and moves the focus to the field concerned, if there is one. The caller has to
// return afterwards so that the dialog stays open.
void TC_EditDialJobDialog::Refuse(unsigned textId, HWND field) {
  const std::string text = MarloText(textId);
  ::MessageBox(HWindow, text.c_str(), nullptr, 0);
  if (field) {
    ::SetFocus(field);
    ::SendMessage(field, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  }
}

// Each failed check returns before the job is touched, so a refused entry never leaves it half
// changed. The first failure found is the only one reported.
void TC_EditDialJobDialog::CmOk() {
  // A wrong character pasted into a number field: the validator says so.
  if (!CanClose()) return;
  const std::string area = TextOf(areaEdit_);
  const std::string country = TextOf(countryEdit_);
  const std::string number = TextOf(numberEdit_);
  const std::string name = TextOf(nameEdit_);
  const std::string remark = TextOf(remarkEdit_);
  const INT16 internal = internalBox_->GetCheck() == BF_CHECKED ? 1 : 0;

  // What is typed counts, also when the focus never left the field.
  date_->ReadFields();
  time_->ReadFields();
  // Checked before the year and the calendar date, which mean nothing until the fields hold
  // numbers.
  if (!date_->FieldsHoldNumbers()) {
    Refuse(kDateNotValid, date_->CurrentField()->HWindow);
    return;
  }
  // Comes before DateIsValid so that the user gets the more exact text: 30 February 2040 is
  // reported as out of range, 30 February 2030 as not valid.
  if (date_->Year() < kFirstYear || date_->Year() > kLastYear) {
    Refuse(kDateOutOfRange, date_->YearField()->HWindow);
    return;
  }
  if (!date_->DateIsValid()) {
    Refuse(kDateNotValid, date_->CurrentField()->HWindow);
    return;
  }
  if (!time_->FieldsHoldNumbers() || !time_->TimeIsValid()) {
    Refuse(kTimeNotValid, time_->CurrentField()->HWindow);
    return;
  }
  // A number made of blanks alone counts as missing. Postpone mode skips this because the field is
  // disabled and the user could not correct it.
  if (!postponeMode_ && number.find_first_not_of(' ') == std::string::npos) {
    Refuse(kNoNumber, numberEdit_->HWindow);
    return;
  }
  // The edit itself sets no limit, so this is where a remark too long is stopped. The size is
  // counted in bytes.
  if (remark.size() > kRemarkBytes) {
    Refuse(kRemarkTooLong, remarkEdit_->HWindow);
    return;
  }

  if (TC_DialJob* job = Job()) {
    job->Number.AreaCode = area;
    job->Number.CountryCode = country;
    job->Number.Number = number;
    job->Number.Name = name;
    job->Number.Internal = internal;
    job->Remark = remark;
    // Seconds are set to 0, so a job due at 14:05:37 becomes due at 14:05:00 even if nothing was
    // edited. A time already past is accepted.
    job->SetNextTime(TTime(date_->GetDate(), static_cast<unsigned>(time_->Hour()),
                            static_cast<unsigned>(time_->Minute()), 0));
  }
  Destroy(IDOK);
}

void TC_EditDialJobDialog::CmCancel() { Destroy(IDCANCEL); }

void TC_EditDialJobDialog::CmHelp() {
  char caption[100] = "";
  GetWindowText(HWindow, caption, sizeof caption);
  // Compares the text of the window caption, read into 100 bytes with its zero byte, with text
  // 140. Changing either the caption or that text changes the help page.
  WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, MarloText(140) == caption ? 5380 : 5400);
}

void TC_EditDialJobDialog::CmDateUp() { date_->CmDateUp(); }
void TC_EditDialJobDialog::CmDateDown() { date_->CmDateDown(); }
void TC_EditDialJobDialog::CmTimeUp() { time_->CmTimeUp(); }
void TC_EditDialJobDialog::CmTimeDown() { time_->CmTimeDown(); }

// Both parts get the message; nothing here decides which of them the field belongs to.
LRESULT TC_EditDialJobDialog::UmGainedFocus(WPARAM w, LPARAM l) {
  date_->UmGainedFocus(w, l);
  time_->UmGainedFocus(w, l);
  return 0;
}

// The first parameter carries the id of the arrow button, which tells whether the date or the time
// part sets its selection again.
LRESULT TC_EditDialJobDialog::UmLButtonUp(WPARAM w, LPARAM) {
  if (w == TC_DateEdit::IDC_UP || w == TC_DateEdit::IDC_DOWN) date_->SetSel();
  else if (w == TC_TimeEdit::IDC_UP || w == TC_TimeEdit::IDC_DOWN) time_->SetSel();
  return 0;
}
