// The user's dialing location: outside-line, long-distance and international prefixes, home codes, ring switch.
#pragma once

#include "platform/kernel/wintypes.h"

#include <string>

class TWindow;

class TCUserProfile {
 public:
  TCUserProfile();
  TCUserProfile(const TCUserProfile& other);
  TCUserProfile& operator=(const TCUserProfile& other);
  ~TCUserProfile();

  // Section "Profile" of the ini the caller names (always the product ini).
  // Both answer 0; WriteToIni answers non-zero when the ini refused a value.
  int ReadFromIni(const char* iniFile);
  int WriteToIni(const char* iniFile);
  // Runs the edit dialog on this profile: OK writes the dialog's fields into
  // it, Cancel leaves it unchanged; the ini is the caller's business.
  // Answers IDOK or IDCANCEL (-1: no dialog).
  int Edit(TWindow* parent);

  std::string Id;
  std::string Description;
  std::string Prefix;
  std::string LongDistance;
  std::string International;
  std::string Area;
  std::string Country;
  INT16 RingingWave = 0;
  INT16 ExternCount = 0;
};
