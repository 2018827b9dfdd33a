// The user's dialing profile and its ini section; WriteToIni also hands the ring switch to the telephone driver's ini; Edit runs its dialog.
#include "numbers/userprofile.h"

#include "numbers/editprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"

#include <cstdlib>

namespace {

constexpr const char* kSection = "Profile";
constexpr int kValueBuffer = 99;  // a value is read with at most 98 characters

std::string ReadText(const char* key, const char* def, const char* iniFile) {
  char buf[kValueBuffer];
  GetPrivateProfileString(kSection, key, def, buf, kValueBuffer, iniFile);
  return buf;
}

// Leading blanks, a sign and digits, as the C library reads a number; text
// that is no number gives 0. The field is 16 bits wide: higher bits are lost.
INT16 TextToInt16(const std::string& text) {
  return static_cast<INT16>(std::strtol(text.c_str(), nullptr, 10));
}

std::string IntText(int value) {
  char buf[16];
  wsprintf(buf, "%i", value);
  return buf;
}

}  // namespace

TCUserProfile::TCUserProfile() = default;
TCUserProfile::TCUserProfile(const TCUserProfile& other) = default;
TCUserProfile& TCUserProfile::operator=(const TCUserProfile& other) = default;
TCUserProfile::~TCUserProfile() = default;

int TCUserProfile::ReadFromIni(const char* iniFile) {
  Id = ReadText("Id", "", iniFile);
  Description = ReadText("Description", "", iniFile);
  Prefix = ReadText("Prefix", "", iniFile);
  LongDistance = ReadText("LongDistance", "", iniFile);
  International = ReadText("International", "", iniFile);
  Area = ReadText("Area", "", iniFile);
  Country = ReadText("Country", "", iniFile);
  RingingWave = TextToInt16(ReadText("RingingWave", "1", iniFile));
  ExternCount = static_cast<INT16>(GetPrivateProfileInt(kSection, "ExternCount", 3, iniFile));
  return 0;
}

int TCUserProfile::WriteToIni(const char* iniFile) {
  const std::string ringing = IntText(RingingWave);
  bool ok = true;
  ok &= WritePrivateProfileString(kSection, "Id", Id.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "Description", Description.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "Prefix", Prefix.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "LongDistance", LongDistance.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "International", International.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "Area", Area.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "Country", Country.c_str(), iniFile) != FALSE;
  ok &= WritePrivateProfileString(kSection, "RingingWave", ringing.c_str(), iniFile) != FALSE;
  // The telephone driver reads its ring line from its own ini.
  ok &= WritePrivateProfileString("DorvexSettings", "RingLine1", ringing.c_str(), "KRV.INI") != FALSE;
  ok &= WritePrivateProfileString(kSection, "ExternCount", IntText(ExternCount).c_str(), iniFile) != FALSE;
  return ok ? 0 : 1;
}

int TCUserProfile::Edit(TWindow* parent) {
  TCEditProfile dialog(parent, this);
  return dialog.Execute();
}
