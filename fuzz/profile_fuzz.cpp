// Ini files of any content: every answer stays inside the caller's buffer and ends with its zero, reading never
// changes the file, and a key written reads back while every section stays listed.
#include "fuzz/fuzzing.h"
#include "platform/kernel/profile.h"

#include <cstring>
#include <memory>

using namespace fuzzing;

namespace {

constexpr const char* kFile = "fuzz.ini";

// An answer into a heap buffer of exactly size bytes, so that a write past it is caught.
std::string Answer(LPCSTR section, LPCSTR key, int size, bool list) {
  auto buf = std::make_unique<char[]>(static_cast<std::size_t>(size));
  std::memset(buf.get(), '\x7F', static_cast<std::size_t>(size));
  const UINT n = GetPrivateProfileString(section, key, "dflt", buf.get(), size, kFile);
  FUZZ_CHECK(n < static_cast<UINT>(size), "answer " + std::to_string(n) + " for a buffer of " + std::to_string(size));
  FUZZ_CHECK(buf[n] == '\0', "no zero behind the answer");
  if (!list) {
    FUZZ_CHECK(std::strlen(buf.get()) == n, "the length answered is not the text's");
    return std::string(buf.get(), n);
  }
  // A list: names each with its zero (counted), and one more zero; a cut
  // list ends with two zeros, the second not counted.
  if (size >= 2)
    FUZZ_CHECK(n == 0 || buf[n - 1] == '\0' || (n + 1 < static_cast<UINT>(size) && buf[n + 1] == '\0'),
               "a list without its end");
  return std::string(buf.get(), n);
}

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string path = Desk().WindowsDir() + "/" + kFile;
  const std::string input = Text(data, size);
  Put(path, input);

  const std::string sectionList = Answer(nullptr, nullptr, 4096, true);
  const std::vector<std::string> sections = Names(sectionList);
  for (int cut : {1, 2, 3, 8}) Answer(nullptr, nullptr, cut, true);
  int asked = 0;
  for (const std::string& section : sections) {
    if (++asked > 16) break;
    const std::vector<std::string> keys = Names(Answer(section.c_str(), nullptr, 4096, true));
    for (int cut : {1, 2, 5}) Answer(section.c_str(), nullptr, cut, true);
    int keyed = 0;
    for (const std::string& key : keys) {
      if (++keyed > 16) break;
      const std::string whole = ProfileString(section.c_str(), key.c_str(), "dflt", kFile);
      const std::string value = Answer(section.c_str(), key.c_str(), 4096, false);
      if (whole.size() < (4096) - 1) FUZZ_CHECK(value == whole, "the buffer and the whole value differ");
      for (int cut : {1, 2, 4, 9}) {
        const std::string part = Answer(section.c_str(), key.c_str(), cut, false);
        FUZZ_CHECK(whole.compare(0, part.size(), part) == 0, "a cut value is not the start of the value");
      }
      GetPrivateProfileInt(section.c_str(), key.c_str(), -5, kFile);
    }
  }
  FUZZ_CHECK(Get(path) == input, "reading changed the ini file");

  // A write: it reads back, and no section goes.
  const std::string section = sections.empty() || sections[0].empty() ? "Fuzz" : sections[0];
  if (WritePrivateProfileString(section.c_str(), "FuzzKey", "fuzz value", kFile)) {
    FUZZ_CHECK(ProfileString(section.c_str(), "FuzzKey", "", kFile) == "fuzz value", "a written key reads otherwise");
    const std::vector<std::string> after = Names(Answer(nullptr, nullptr, 4096, true));
    for (const std::string& s : sections) {
      bool listed = false;
      for (const std::string& a : after) listed = listed || a == s;
      FUZZ_CHECK(listed, "the write lost section [" + Shown(s) + "]");
    }
  }
  return 0;
}
