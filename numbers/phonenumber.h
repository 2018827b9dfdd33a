// A telephone number of the suite: its parts, its display and dial forms, parsing of free text, and its save record.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstdio>
#include <string>
#include <string_view>

class TCUserProfile;
class TWindow;

// Nothing derives from a number, and its destructor is not virtual: final
// keeps it that way.
class TCPhoneNumber final {
 public:
  TCPhoneNumber();
  TCPhoneNumber(std::string countryCode, std::string areaCode, std::string number, int internal,
                int outsideLineOnly);
  // The whole text stays in Number unless it parses into a number.
  TCPhoneNumber(const char* wholeNumber, int internal);
  TCPhoneNumber(const TCPhoneNumber& other);
  TCPhoneNumber& operator=(const TCPhoneNumber& other);
  ~TCPhoneNumber();

  // "49-89-777": country, area and number joined by "-".
  virtual std::string GetWholeNumber() const;
  // The text dialled from the profile's location; "1234" without a profile.
  std::string GetDialString(const TCUserProfile* profile) const;
  // Asks the window for its profile with one SendMessage(window, message, 0,
  // address of a profile pointer), then dials for it.
  std::string GetDialString(TWindow* window, UINT message) const;
  void Build(const char* text);
  TCPhoneNumber Build() const;
  // Runs the edit dialog on this number: OK writes the dialog's fields into
  // it, Cancel leaves it unchanged. Answers IDOK or IDCANCEL (-1: no dialog).
  int Edit(TWindow* parent);

  // The save record: name, country, area and number as 16-bit length (text
  // length + 1) and text with its zero byte, then the 16-bit internal flag.
  // Save answers 0, or non-zero when the file refused a write; a text longer
  // than 299 bytes is cut. Load answers non-zero when it reached the end of
  // the file (or a read failed) and the number then stays as it was. A text
  // whose length says more than 300 bytes is read in full and cut to 299, a
  // length of 0 is an empty text, so the file stays in step with its records.
  int Save(std::FILE* file) const;
  int Load(std::FILE* file);

  // Parsing against the dialling-code tables Country.db and Area.db of the
  // current directory and the profile in telva.ini. Texts are worked on
  // with at most 49 characters, codes and profile texts with at most 9.
  std::string ParseNum(std::string_view text);
  static std::string TrimNum(std::string_view text, std::string_view international);
  static std::string CleanNum(std::string_view text);
  // The text without a leading "(0)" (blanks before it too): the trunk prefix
  // people write behind a country code, "+49 (0)30 ...", which is not dialled.
  static std::string DropTrunkPrefix(std::string_view text);
  static std::string ExtractCode(std::string_view digits, const char* tableFile);
  static std::string ExtractSpecial(std::string_view text);
  static std::string RecoverExtension(std::string_view number, std::string_view text);

  std::string Name;
  INT16 Internal = 0;
  std::string CountryCode;
  std::string AreaCode;
  std::string Number;
  INT16 OutsideLineOnly = 0;  // not saved
};
