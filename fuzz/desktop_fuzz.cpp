// The desktop file's kept view records (`telva.dsk`: a class name and the 11 words of a placement) from any
// bytes: a record is taken only whole and of the class asked for, and a taken one writes back into a
// record that reads back the same.
//
// Input: a byte choosing the class asked for, then the record's bytes.
#include "fuzz/fuzzing.h"
#include "main/kui.h"
#include "platform/owl/objstrm.h"

#include <sstream>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const char* const kClasses[] = {"LOGFILE", "PBOOK", "Marlo", "FUN"};
  const char* expected = kClasses[data[0] % 4];
  const std::string bytes = Text(data + 1, size - 1);
  std::istringstream in(bytes);
  ipstream is(in);
  TCKeptPlacement kept;
  const int taken = kept.Read(is, expected);
  FUZZ_CHECK(taken == 0 || taken == 1, "an answer a record read does not have");
  FUZZ_CHECK(taken == 1 || !kept.present, "a refused record counts as present");
  if (!taken) return 0;
  FUZZ_CHECK(kept.className == expected, "a record of another class was taken: " + Shown(kept.className));
  std::ostringstream out;
  opstream os(out);
  kept.Write(os);
  const std::string written = out.str();
  std::istringstream again(written);
  ipstream is2(again);
  TCKeptPlacement back;
  FUZZ_CHECK(back.Read(is2, expected) == 1, "a written record does not read back: " + Shown(written));
  FUZZ_CHECK(back.words == kept.words, "a written record reads back other words: " + Shown(written));
  return 0;
}
