// The number parser on any text, profile and dialling-code tables: the parts it answers stay within their buffers,
// the answer is the parts joined or the text left as it was, and a failed parse leaves the number as it was.
//
// The input is up to four parts split at "\n--\n": the text, the [Profile] section of Telva.ini, Country.db,
// Area.db; a part not given is the profile of Munich or the shipped table.
#include "fuzz/fuzzing.h"
#include "numbers/phonenumber.h"

using namespace fuzzing;

namespace {

std::vector<std::string> Parts(const std::string& input) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (parts.size() < 3) {
    const std::size_t end = input.find("\n--\n", at);
    if (end == std::string::npos) break;
    parts.push_back(input.substr(at, end - at));
    at = end + 4;
  }
  parts.push_back(input.substr(at));
  return parts;
}

bool Digits(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  static const std::string shippedCountry = Get(std::string(TELVA_BIN_DIR) + "/Country.db");
  static const std::string shippedArea = Get(std::string(TELVA_BIN_DIR) + "/Area.db");
  const std::vector<std::string> parts = Parts(Text(data, size));
  const std::string profile = parts.size() > 1 ? parts[1]
                                               : "Prefix=0\r\nLongDistance=0\r\nInternational=00\r\n"
                                                 "Country=49\r\nArea=89\r\n";
  // A file is written only when it changes: most inputs share the shipped tables.
  static std::string written[3];
  const std::string files[3] = {"[Profile]\r\n" + profile + "\r\n", parts.size() > 2 ? parts[2] : shippedCountry,
                                parts.size() > 3 ? parts[3] : shippedArea};
  const char* names[3] = {"Telva.ini", "Country.db", "Area.db"};
  for (int i = 0; i < 3; ++i)
    if (written[i] != files[i] || !telva::TestDesktop::FileExists(SuitePath(names[i]))) {
      Put(SuitePath(names[i]), files[i]);
      written[i] = files[i];
    }

  TCPhoneNumber n("old", "old", "old", 0, 0);
  n.Name = "name";
  const std::string answer = n.ParseNum(parts[0]);
  FUZZ_CHECK(n.Name == "name", "the parser changed the name");
  const bool parsed = !answer.empty() && answer == n.CountryCode + ";" + n.AreaCode + ";" + n.Number;
  if (parsed) {
    FUZZ_CHECK(n.CountryCode.size() <= 9 && n.AreaCode.size() <= 9 && n.Number.size() <= 49,
               "parts beyond their buffers: " + Shown(answer));
    FUZZ_CHECK(!n.Number.empty(), "a parse without a number");
  } else {
    FUZZ_CHECK(n.GetWholeNumber() == "old-old-old", "a failed parse changed the number to " + Shown(n.GetWholeNumber()));
    FUZZ_CHECK(answer.size() <= 49, "the answer is longer than the parser's text: " + Shown(answer));
  }
  // Each table lookup answers digits the table holds, at most 9.
  for (const char* table : {"Country.db", "Area.db"}) {
    const std::string code = TCPhoneNumber::ExtractCode(TCPhoneNumber::CleanNum(parts[0]), table);
    FUZZ_CHECK(code.size() <= 9 && Digits(code), "code " + Shown(code) + " from " + table);
  }
  // The tables and the profile are read, never written.
  for (int i = 0; i < 3; ++i) FUZZ_CHECK(Get(SuitePath(names[i])) == files[i], std::string(names[i]) + " was changed");
  TCPhoneNumber::ExtractSpecial(parts[0]);
  TCPhoneNumber::RecoverExtension(n.Number, parts[0]);
  return 0;
}
