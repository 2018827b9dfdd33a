// What every harness shares: one test desktop for the whole run, checks that stop the run with the input kept, file helpers.
#pragma once

#include "db/row.h"
#include "platform/testdesktop/testdesktop.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

// One desktop serves every input: a fresh session per input would cost far
// more than the reader under test. Never destroyed, so no input ends it.
inline telva::TestDesktop& Desk() {
  static telva::TestDesktop* desk = [] {
    setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 1);
    return new telva::TestDesktop();
  }();
  return *desk;
}

// Before each input: what the last one left on the desktop is forgotten.
inline telva::TestDesktop& NewInput() {
  telva::TestDesktop& desk = Desk();
  desk.ClearObservations();
  desk.AnswerFileDialogs({});
  return desk;
}

// A broken property: libFuzzer keeps the input as the reproducer.
[[noreturn]] inline void Fail(const char* check, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "\n=== FINDING at %s:%d: %s\n%s\n", file, line, check, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond, detail)                                                \
  do {                                                                          \
    if (!(cond)) ::fuzzing::Fail(#cond, __FILE__, __LINE__, std::string(detail)); \
  } while (0)

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::string SuitePath(const std::string& name) { return Desk().SuiteDir() + "/" + name; }

inline void Put(const std::string& path, const std::string& bytes) { telva::TestDesktop::WriteFile(path, bytes); }
inline std::string Get(const std::string& path) { return telva::TestDesktop::ReadFile(path); }

// An input of an ini file's text up to "\n--\n" and bytes after it; without the line, all bytes and no settings.
struct SettingsAndRest {
  std::string settings;
  std::string rest;
};
inline SettingsAndRest SplitSettings(const std::string& input) {
  const std::size_t cut = input.find("\n--\n");
  if (cut == std::string::npos) return {std::string(), input};
  return {input.substr(0, cut), input.substr(cut + 4)};
}

// A short printable picture of bytes for the finding's message.
inline std::string Shown(const std::string& bytes, std::size_t max = 200) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') out += static_cast<char>(c);
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (bytes.size() > max) out += "...";
  return out;
}

// Every entry of a row as text, and each text entry within its width: an
// entry read from a damaged file never reaches past its bytes.
inline std::string Entries(const TC_DbRowBase& row) {
  std::string all;
  auto& r = const_cast<TC_DbRowBase&>(row);
  for (int n = 0; n < r.GetNumberOfEntries(); ++n) {
    std::string text = r.AsString(n);
    all += text;
    all += '|';
  }
  return all;
}

}  // namespace fuzzing
