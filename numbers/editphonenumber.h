// The phone-number edit dialog: name, country code, area code, number and internal-call flag of one number.
#pragma once

#include "numbers/phonenumber.h"
#include "platform/owl/dialog.h"

class TCheckBox;
class TEdit;

class TCEditPhoneNumber : public TDialog {
 public:
  // The caller's number must outlive the dialog; OK writes into it.
  TCEditPhoneNumber(TWindow* parent, TCPhoneNumber* number);
  ~TCEditPhoneNumber() override;

 protected:
  void SetupWindow() override;
  void UpdateDialog();
  void CmOk() override;
  void CmHelp();

 private:
  // Child objects of the dialog, which deletes them.
  TEdit* Name;
  TEdit* AreaCode;
  TEdit* CountryCode;
  TEdit* Number;
  TCheckBox* Internal;
  TCPhoneNumber Shown;     // the number as it was given
  TCPhoneNumber* Target;   // the caller's number

  DECLARE_RESPONSE_TABLE(TCEditPhoneNumber);
};
