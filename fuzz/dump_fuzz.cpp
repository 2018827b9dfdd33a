// The trace server's dump reader on any bytes: every line it takes is UTF-8 within the line limit,
// holds no zero byte or line end, and the lines come from the dump in order.
#include "fuzz/fuzzing.h"
#include "platform/kernel/kernel.h"
#include "trace/zorbhost.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = Text(data, size);
  std::vector<std::string> lines;
  const TDumpRead read = ParseDump(bytes, &lines);
  FUZZ_CHECK(read != TDumpRead::NoFile, "bytes in memory read as no file");
  std::string joined;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.size() <= kDumpLineBytes, "a line longer than a list line: " + Shown(line));
    FUZZ_CHECK(line.find('\0') == std::string::npos, "a line holds a zero byte");
    FUZZ_CHECK(line.find('\n') == std::string::npos, "a line holds a line end: " + Shown(line));
    FUZZ_CHECK(IsUtf8(line), "a line is not UTF-8: " + Shown(line));
    joined += line;
  }
  // Long lines are split and a CR before a line end goes: what was taken is the dump's text in order.
  std::string text;
  for (std::size_t at = 0, end; at < bytes.size() && (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
  }
  FUZZ_CHECK(text.compare(0, joined.size(), joined) == 0, "the lines are not the dump's text in order");
  return 0;
}
