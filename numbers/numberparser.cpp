// Number parsing: free text split into country, area and local number with the dialling-code tables.
//
//   text --TrimNum--> O (from the first digit, "+" as the international prefix)
//        --CleanNum-> W (digits only)
//   W starts with the international prefix: country code from Country.db
//   W starts with the long-distance prefix: the home country
//   then the area code from Area.db (home country), or the first digit run of O
//   anything else: a local number in the home area
//   the extension behind the last separator of O comes back as "-nn"
#include "numbers/phonenumber.h"

#include "lang/languagemanager.h"
#include "numbers/codetables.h"
#include "numbers/digitra_module.h"
#include "numbers/userprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"

#include <cstring>
#include <memory>

namespace {

// Every text is worked on in a buffer of 50 bytes, every code and profile
// text in one of 10: longer input is cut, as those buffers would hold it.
constexpr std::size_t kTextBuffer = 50;  // 49 characters and the zero byte
constexpr std::size_t kCodeBuffer = 10;  // 9 characters and the zero byte
constexpr long kRecordBytes = 9;         // one code of a table
constexpr int kLineBuffer = 50;          // a record is read as a line of at most 49 characters
constexpr std::size_t kCodeScanEnd = 15;  // the digit scan behind the country code stops here

constexpr const char* kIniFile = "Telva.ini";

std::string Fit(std::string_view text, std::size_t buffer) {
  char buf[kTextBuffer];
  CopyText(buf, std::min(buffer, sizeof buf), text);
  return buf;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The character at i, or the zero byte at and past the end.
char At(const std::string& s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

// The text from position i on; empty when it is shorter.
std::string From(const std::string& s, std::size_t i) { return i < s.size() ? s.substr(i) : std::string(); }

void Beep() { MessageBeep(static_cast<UINT>(-1)); }

std::string LibraryString(unsigned id) {
  TC_LanguageManager* language = DigitraLanguage();
  return language ? (*language)[id] : std::string();
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string TCPhoneNumber::ParseNum(std::string_view text) {
  // 1.
  TCUserProfile profile;
  profile.ReadFromIni(kIniFile);
  const std::string I = Fit(profile.International, kCodeBuffer);
  const std::string L = Fit(profile.LongDistance, kCodeBuffer);
  const std::string HC = Fit(profile.Country, kCodeBuffer);
  const std::string HA = Fit(profile.Area, kCodeBuffer);
  std::string C, A;
  bool codesConsumed = false;  // F1
  bool countryKnown = false;   // F2

  // 2. A "(0)" right behind the international prefix and the country code goes.
  std::string W = TrimNum(Fit(text, kTextBuffer), I);
  if (!I.empty() && W.compare(0, I.size(), I) == 0) {
    std::size_t code = I.size();
    while (code < W.size() && IsDigit(W[code])) ++code;
    const std::string rest = From(W, code);
    const std::string dropped = DropTrunkPrefix(rest);
    if (dropped.size() != rest.size()) W = W.substr(0, code) + " " + dropped;
  }
  const std::string O = W;
  W = CleanNum(W);

  // 3. International number. A text without digits has no prefix to match,
  // also when the profile gives no prefixes.
  if (!W.empty() && std::strncmp(W.c_str(), I.c_str(), 2) == 0) {
    codesConsumed = countryKnown = true;
    W = From(W, I.size());
    C = ExtractCode(W, kCountryTable);
    if (C.empty()) {
      OutputDebugString("Landeskennzahl nicht gefunden\n");
      Beep();
      return O;
    }
    W = From(W, C.size());
  }

  // 4. Long-distance number.
  if (!codesConsumed && !W.empty() && At(W, 0) == At(L, 0)) {
    C = HC;
    W = From(W, L.size());
    countryKnown = true;
  }

  // 5.
  if (countryKnown) {
    codesConsumed = true;
    if (C == "1") {
      A = W.substr(0, 3);
      W = From(W, 3);
    }
    // The table is asked only while no area is known: a lookup of the digits
    // behind a three-digit area would replace the area by a wrong one.
    if (C == HC && A.empty()) {
      A = ExtractCode(W, kAreaTable);
      if (!A.empty()) {
        W = From(W, A.size());
      } else {
        OutputDebugString("Ortskennzahl nicht gefunden\n");
        Beep();
        W = O;
        codesConsumed = false;
      }
    }
    if (A.empty()) {
      if (!codesConsumed && C.empty()) {
        W = From(O, L.size());
      } else {
        // Past the prefix and country code as written in the trimmed text,
        // and past any digits still joined to them.
        std::size_t i = C.size() + I.size();
        while (i < kCodeScanEnd && IsDigit(At(O, i))) ++i;
        W = From(O, i);
      }
      A = ExtractSpecial(W);
      // The area is the first digit run: drop the text up to its end.
      if (!A.empty()) W = From(W, W.find_first_of("0123456789") + A.size());
      W = CleanNum(W);
    }
  }

  // 6. Local number.
  if (!countryKnown) {
    C = HC;
    A = HA;
  }

  // 7.
  W = RecoverExtension(W, O);

  // 8. The joined result is not cut: its parts are already within their buffers.
  if (W.empty()) return std::string();
  CountryCode = C;
  AreaCode = A;
  Number = W;
  return C + ";" + A + ";" + W;
}

std::string TCPhoneNumber::TrimNum(std::string_view text, std::string_view international) {
  const std::string t = Fit(text, kTextBuffer);
  std::size_t start = 0;
  while (start < t.size() && !IsDigit(t[start]) && t[start] != '+') ++start;
  std::string trimmed = At(t, start) == '+' ? Fit(international, kCodeBuffer) + t.substr(start + 1) : From(t, start);
  trimmed = Fit(trimmed, kTextBuffer);
  while (!trimmed.empty() && !IsDigit(trimmed.back())) trimmed.pop_back();
  return trimmed;
}

std::string TCPhoneNumber::CleanNum(std::string_view text) {
  std::string digits;
  for (char c : Fit(text, kTextBuffer))
    if (IsDigit(c)) digits += c;
  return digits;
}

std::string TCPhoneNumber::DropTrunkPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (text.substr(i, 3) != "(0)") return std::string(text);
  return std::string(text.substr(i + 3));
}

std::string TCPhoneNumber::ExtractCode(std::string_view digits, const char* tableFile) {
  const std::string d = Fit(digits, kTextBuffer);
  const char* name = tableFile ? tableFile : "";
  // 1.
  File f(std::fopen(MapDosPath(name).c_str(), "r"));
  if (!f) {
    std::string text = LibraryString(406) + " '" + name + "' " + LibraryString(407);
    MessageBox(0, text.c_str(), LibraryString(408).c_str(), MB_OK);
    return std::string();
  }
  // 2.
  long size = std::fseek(f.get(), 0, SEEK_END) == 0 ? std::ftell(f.get()) : -1;
  if (size < 0 || size % kRecordBytes != 0) {
    Beep();
    OutputDebugString("RecLen-Bug\n");
    return std::string();
  }
  // 3.
  const long n = size / kRecordBytes;
  OutputDebugString("Start Binary search\n");
  // 4.
  long lo = 0, hi = n - 1;
  while (lo <= hi) {
    long mid = (lo + hi) / 2;
    char line[kLineBuffer];
    if (std::fseek(f.get(), mid * kRecordBytes, SEEK_SET) != 0 || !std::fgets(line, sizeof line, f.get())) {
      OutputDebugString("fgets failed\n");
      f.reset();
      Beep();
      return std::string();
    }
    std::string key;
    for (std::size_t i = 0; i < kCodeBuffer - 1 && IsDigit(line[i]); ++i) key += line[i];
    int order = std::strncmp(d.c_str(), key.c_str(), key.size());
    if (order == 0) return key;
    if (order < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // 5.
  return std::string();
}

std::string TCPhoneNumber::ExtractSpecial(std::string_view text) {
  constexpr std::size_t kScan = 7;  // the run must end within the first 7 characters
  const std::string t = Fit(text, kTextBuffer);
  std::size_t i = 0;
  while (i < kScan && i < t.size() && !IsDigit(t[i])) ++i;
  const std::size_t start = i;
  while (i < kScan && IsDigit(At(t, i))) ++i;
  if (i == start || i >= kScan) return std::string();
  return t.substr(start, i - start);
}

std::string TCPhoneNumber::RecoverExtension(std::string_view number, std::string_view text) {
  constexpr std::size_t kScan = 6;  // an extension has at most 5 digits behind its separator
  const std::string n = Fit(number, kTextBuffer);
  const std::string t = Fit(text, kTextBuffer);
  for (std::size_t k = 0; k < kScan && k < t.size(); ++k) {
    if (IsDigit(t[t.size() - 1 - k])) continue;
    // k digits follow the separator; a text that ends in a separator has none.
    if (k == 0 || n.size() <= k) return n;
    return Fit(n.substr(0, n.size() - k) + "-" + n.substr(n.size() - k), kTextBuffer);
  }
  return n;
}
