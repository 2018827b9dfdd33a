// The phone number: constructors, display and dial strings, and the binary save record.
#include "numbers/phonenumber.h"

#include "numbers/editphonenumber.h"
#include "numbers/userprofile.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/window.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// --- Save record fields --------------------------------------------------------

// A stored text holds at most 300 bytes with its zero byte.
constexpr std::size_t kTextField = 300;

// Length (text + 1), the text and its zero byte. A longer text is cut to 299
// bytes at a character boundary, so that every record written can be read.
bool writeText(std::FILE* f, const std::string& text) {
  char buf[kTextField];
  std::size_t n = CopyText(buf, sizeof buf, text.c_str());
  return writeU16(f, static_cast<std::uint16_t>(n + 1)) && std::fwrite(buf, 1, n + 1, f) == n + 1;
}

// Reads the whole field, so the file stays in step with the record whatever
// its length says; keeps the text up to its zero byte, at most 299 bytes.
// A length of 0 is an empty text with no bytes.
bool readText(std::FILE* f, std::string& text) {
  std::uint16_t length;
  if (!readU16(f, length)) return false;
  char buf[kTextField];
  std::size_t kept = std::min<std::size_t>(length, sizeof buf);
  if (std::fread(buf, 1, kept, f) != kept) return false;
  for (std::size_t rest = length - kept; rest > 0;) {
    char skip[256];
    std::size_t step = std::min(rest, sizeof skip);
    if (std::fread(skip, 1, step, f) != step) return false;
    rest -= step;
  }
  std::string_view stored(buf, kept);
  stored = stored.substr(0, stored.find('\0'));
  char out[kTextField];
  CopyText(out, sizeof out, stored);
  text = out;
  return true;
}

// --- Dial strings ----------------------------------------------------------------

bool IsDialable(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ',' ||
         c == '\\' || c == '*' || c == '#';
}

std::string Dialable(const std::string& text) {
  std::string out;
  for (char c : text)
    if (IsDialable(c)) out += c;
  return out;
}

}  // namespace

TCPhoneNumber::TCPhoneNumber() = default;

TCPhoneNumber::TCPhoneNumber(std::string countryCode, std::string areaCode, std::string number,
                             int internal, int outsideLineOnly)
    : Internal(static_cast<INT16>(internal)),
      CountryCode(std::move(countryCode)),
      AreaCode(std::move(areaCode)),
      Number(std::move(number)),
      OutsideLineOnly(static_cast<INT16>(outsideLineOnly)) {}

TCPhoneNumber::TCPhoneNumber(const char* wholeNumber, int internal)
    : Internal(static_cast<INT16>(internal)), Number(wholeNumber ? wholeNumber : "") {
  Build(wholeNumber);
}

TCPhoneNumber::TCPhoneNumber(const TCPhoneNumber& other) = default;
TCPhoneNumber& TCPhoneNumber::operator=(const TCPhoneNumber& other) = default;
TCPhoneNumber::~TCPhoneNumber() = default;

std::string TCPhoneNumber::GetWholeNumber() const {
  std::string s = CountryCode;
  if (!s.empty()) s += "-";
  s += AreaCode;
  if (!s.empty()) s += "-";
  s += Number;
  return s;
}

std::string TCPhoneNumber::GetDialString(const TCUserProfile* profile) const {
  // 1. Callers rely on getting a text; say on the debugger output why it is this one.
  if (!profile) {
    OutputDebugString("TCPhoneNumber::GetDialString: no dialing profile, dial string 1234\n");
    return "1234";
  }
  // 2.
  const std::string country = Dialable(CountryCode);
  // With a country, an area written "(0)30" is area 30: the trunk prefix is not dialled after it.
  const std::string area = Dialable(country.empty() ? AreaCode : DropTrunkPrefix(AreaCode));
  const std::string number = Dialable(Number);
  // 3.
  if (country.empty() && area.empty() && number.empty())
    return OutsideLineOnly ? profile->Prefix : std::string();
  // 4.
  if (Internal) return number;
  // 5.
  std::string dial = profile->Prefix + " ";
  if (country != profile->Country && !country.empty()) dial += profile->International + country + "-";
  if (area != profile->Area && country == profile->Country && !area.empty()) dial += profile->LongDistance;
  if (!area.empty() && (area != profile->Area || country != profile->Country)) dial += area + "-";
  dial += number;
  return dial;
}

std::string TCPhoneNumber::GetDialString(TWindow* window, UINT message) const {
  TCUserProfile* profile = nullptr;
  ::SendMessage(window ? window->GetHandle() : 0, message, 0, reinterpret_cast<LPARAM>(&profile));
  return GetDialString(profile);
}

void TCPhoneNumber::Build(const char* text) { ParseNum(text ? text : ""); }

TCPhoneNumber TCPhoneNumber::Build() const { return *this; }

int TCPhoneNumber::Edit(TWindow* parent) {
  TCEditPhoneNumber dialog(parent, this);
  return dialog.Execute();
}

int TCPhoneNumber::Save(std::FILE* file) const {
  if (!file) return 1;
  bool ok = writeText(file, Name) && writeText(file, CountryCode) && writeText(file, AreaCode) &&
            writeText(file, Number) && writeI16(file, Internal);
  return ok ? 0 : 1;
}

int TCPhoneNumber::Load(std::FILE* file) {
  if (!file) return 1;
  // Read into a copy: a record cut short leaves this number as it was.
  TCPhoneNumber loaded(*this);
  bool ok = readText(file, loaded.Name) && readText(file, loaded.CountryCode) &&
            readText(file, loaded.AreaCode) && readText(file, loaded.Number) &&
            readI16(file, loaded.Internal);
  if (ok) *this = loaded;
  return (!ok || std::feof(file)) ? 1 : 0;
}
