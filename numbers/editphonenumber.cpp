// The phone-number edit dialog (dialog 100 of Digitra): shows a copy of the number, writes the caller's number at OK.
#include "numbers/editphonenumber.h"

#include "lang/languagemanager.h"
#include "numbers/digitra_module.h"
#include "numbers/filtervalidator.h"
#include "platform/user/help.h"
#include "platform/owl/edit.h"

namespace {

constexpr int kDialog = 100;
constexpr int kNameEdit = 101;
constexpr int kCountryEdit = 102;
constexpr int kAreaEdit = 103;
constexpr int kNumberEdit = 104;
constexpr int kInternalBox = 105;
constexpr int kHelpButton = 401;
constexpr UINT kCaption = 201;

// Each field is read with at most 99 bytes, so the edits take no more.
constexpr UINT kFieldBuffer = 100;

constexpr const char* kNumberCharacters = "0-9 ()-/";

std::string TextOf(TEdit* edit) {
  char buf[kFieldBuffer];
  edit->GetText(buf, sizeof buf);
  return buf;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TCEditPhoneNumber, TDialog)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(kHelpButton, CmHelp),
END_RESPONSE_TABLE;

TCEditPhoneNumber::TCEditPhoneNumber(TWindow* parent, TCPhoneNumber* number)
    : TDialog(parent, kDialog, DigitraModule()),
      Name(new TEdit(this, kNameEdit, kFieldBuffer)),
      AreaCode(new TEdit(this, kAreaEdit, kFieldBuffer)),
      CountryCode(new TEdit(this, kCountryEdit, kFieldBuffer)),
      Number(new TEdit(this, kNumberEdit, kFieldBuffer)),
      Internal(new TCheckBox(this, kInternalBox)),
      Shown(number ? *number : TCPhoneNumber()),
      Target(number) {
  CountryCode->SetValidator(new TCFilterValidator(kNumberCharacters));
  AreaCode->SetValidator(new TCFilterValidator(kNumberCharacters));
  Number->SetValidator(new TCFilterValidator(kNumberCharacters));
}

TCEditPhoneNumber::~TCEditPhoneNumber() = default;

void TCEditPhoneNumber::SetupWindow() {
  TDialog::SetupWindow();
  if (TC_LanguageManager* language = DigitraLanguage()) {
    language->TranslateCaption(this, kCaption);
    for (UINT id : {105u, 1u, 2u, 401u, 402u, 403u, 404u, 405u}) language->TranslateStatic(this, id, id);
  }
  UpdateDialog();
}

void TCEditPhoneNumber::UpdateDialog() {
  Name->SetText(Shown.Name.c_str());
  CountryCode->SetText(Shown.CountryCode.c_str());
  AreaCode->SetText(Shown.AreaCode.c_str());
  Number->SetText(Shown.Number.c_str());
  Internal->SetCheck(Shown.Internal ? BF_CHECKED : BF_UNCHECKED);
}

// The caller's number changes only once every edit has accepted its text:
// a refused OK followed by Cancel leaves it as it was.
void TCEditPhoneNumber::CmOk() {
  if (!CanClose()) return;
  if (Target) {
    Target->Name = TextOf(Name);
    Target->AreaCode = TextOf(AreaCode);
    Target->CountryCode = TextOf(CountryCode);
    Target->Number = TextOf(Number);
    Target->Internal = Internal->GetCheck() == BF_CHECKED ? 1 : 0;
  }
  TDialog::CmOk();
}

void TCEditPhoneNumber::CmHelp() { WinHelp(HWindow, "kyo.hlp", HELP_CONTEXT, 5445); }
