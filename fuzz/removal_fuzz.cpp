// The removal program's two readers on any bytes: the removal list and the installation log.
// Every name they take is a line's text: no control byte, no line end, within the line limit;
// and a file the exclude list names never reaches a deletion list from the log.
//
// Input: a mode byte (bit 0: read as an installation log after the same bytes as a list), then the text.
#include "fuzz/fuzzing.h"
#include "install/removal.h"

using namespace fuzzing;

namespace {

void CheckNames(const std::vector<std::string>& names, const std::string& text) {
  for (const std::string& name : names) {
    FUZZ_CHECK(name.size() <= purgal::kMaxLineBytes, "a name longer than a line may be: " + Shown(name));
    for (unsigned char c : name) FUZZ_CHECK(c >= 0x20 || c == '\t', "a name holds a control byte: " + Shown(name));
    FUZZ_CHECK(text.find(name) != std::string::npos, "a name that is not in the file: " + Shown(name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool alsoLog = data[0] & 1;
  const std::string text = Text(data + 1, size - 1);
  purgal::Lists lists;
  purgal::ReadResult read = purgal::ParseListText(text, lists);
  FUZZ_CHECK(read.skippedLines >= 0, "a negative count of skipped lines");
  for (const auto* names : {&lists.telva, &lists.windows, &lists.system, &lists.exclude, &lists.absolute})
    CheckNames(*names, text);
  if (alsoLog) {
    purgal::Lists logged = lists;
    logged.absolute.clear();
    purgal::ParseInstallLogText(text, logged);
    CheckNames(logged.absolute, text);
    // The log's entries are full paths; the exclude list names files.
    for (const std::string& path : logged.absolute) {
      const std::size_t slash = path.rfind('\\');
      const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      FUZZ_CHECK(!purgal::IsExcluded(logged, name), "an excluded name is to be deleted: " + Shown(path));
    }
  }
  return 0;
}
