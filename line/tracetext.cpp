// Formatted trace text of the line layer: at most 99 bytes, cut at a character boundary.
#include "line/tracetext.h"

#include "platform/kernel/kernel.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string TraceText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> whole(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(whole.data(), whole.size(), format, again);
  va_end(again);
  char cut[kTraceTextBytes];
  CopyText(cut, sizeof cut, whole.data());
  return cut;
}
