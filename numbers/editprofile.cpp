// The profile edit dialog (dialog 100 of Persoly): shows the caller's profile and writes it at OK.
#include "numbers/editprofile.h"

#include "lang/languagemanager.h"
#include "numbers/filtervalidator.h"
#include "numbers/persoly_module.h"
#include "platform/user/help.h"
#include "platform/owl/edit.h"

namespace {

constexpr int kDialog = 100;
constexpr int kHelpButton = 998;
constexpr UINT kCaption = 501;

// Each field is read with at most 99 bytes, so the edits take no more.
constexpr UINT kFieldBuffer = 100;

constexpr const char* kDigits = "0-9";

TEdit* DigitEdit(TWindow* dialog, int id) {
  auto* edit = new TEdit(dialog, id, kFieldBuffer);
  edit->SetValidator(new TCFilterValidator(kDigits));
  return edit;
}

std::string TextOf(TEdit* edit) {
  char buf[kFieldBuffer];
  edit->GetText(buf, sizeof buf);
  return buf;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TCEditProfile, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(kHelpButton, CmHelp),
END_RESPONSE_TABLE;

TCEditProfile::TCEditProfile(TWindow* parent, TCUserProfile* profile)
    : TDialog(parent, kDialog, PersolyModule()),
      Description(new TEdit(this, 101, kFieldBuffer)),
      Prefix(DigitEdit(this, 102)),
      LongDistance(DigitEdit(this, 103)),
      International(DigitEdit(this, 104)),
      Area(DigitEdit(this, 105)),
      Country(DigitEdit(this, 106)),
      // Hidden: its filter holds nothing against a stored id the person cannot see.
      Id(DigitEdit(this, 107)),
      RingingWave(new TCheckBox(this, 109)),
      Profile(profile) {}

TCEditProfile::~TCEditProfile() = default;

void TCEditProfile::SetupWindow() {
  TDialog::SetupWindow();
  if (TC_LanguageManager* language = PersolyLanguage()) {
    language->TranslateCaption(this, kCaption);
    for (UINT id : {1u, 2u, 998u, 502u, 503u, 504u, 505u, 506u, 507u, 508u, 109u})
      language->TranslateStatic(this, id, id);
  }
  UpdateDialog();
}

void TCEditProfile::UpdateDialog() {
  if (!Profile) return;
  Description->SetText(Profile->Description.c_str());
  Prefix->SetText(Profile->Prefix.c_str());
  LongDistance->SetText(Profile->LongDistance.c_str());
  International->SetText(Profile->International.c_str());
  Area->SetText(Profile->Area.c_str());
  Country->SetText(Profile->Country.c_str());
  Id->SetText(Profile->Id.c_str());
  RingingWave->SetCheck(Profile->RingingWave ? BF_CHECKED : BF_UNCHECKED);
}

// The caller's profile changes only once every edit has accepted its text:
// a refused OK followed by Cancel leaves it as it was.
void TCEditProfile::CmOk() {
  if (!CanClose()) return;
  if (Profile) {
    Profile->Description = TextOf(Description);
    Profile->Prefix = TextOf(Prefix);
    Profile->LongDistance = TextOf(LongDistance);
    Profile->International = TextOf(International);
    Profile->Area = TextOf(Area);
    Profile->Country = TextOf(Country);
    Profile->Id = TextOf(Id);
    Profile->RingingWave = RingingWave->GetCheck() == BF_CHECKED ? 1 : 0;
  }
  TDialog::CmOk();
}

void TCEditProfile::CmHelp() { WinHelp(HWindow, "tlsetup.hlp", HELP_CONTEXT, 5443); }
