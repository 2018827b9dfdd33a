// The profile edit dialog: the dialing location's description, prefixes and home codes.
#pragma once

#include "numbers/userprofile.h"
#include "platform/owl/dialog.h"

class TCheckBox;
class TEdit;

class TCEditProfile : public TDialog {
 public:
  // The caller's profile must outlive the dialog; OK writes into it.
  TCEditProfile(TWindow* parent, TCUserProfile* profile);
  ~TCEditProfile() override;

 protected:
  void SetupWindow() override;
  void UpdateDialog();
  void CmOk() override;
  void CmHelp();

 private:
  // Child objects of the dialog, which deletes them.
  TEdit* Description;
  TEdit* Prefix;
  TEdit* LongDistance;
  TEdit* International;
  TEdit* Area;
  TEdit* Country;
  TEdit* Id;
  TCheckBox* RingingWave;
  TCUserProfile* Profile;  // the caller's profile

  DECLARE_RESPONSE_TABLE(TCEditProfile);
};
