// Formatted text: printf-style into a bounded buffer, cut at a character boundary.
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstdio>

namespace {

// The length of text[0, length) without a last character that lost its tail
// bytes to the cut; the bytes past the cut are gone, so the lead byte says
// how long the character should have been.
std::size_t WholeCharacters(const char* text, std::size_t length) {
  std::size_t start = length;
  while (start > 0 && length - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return length;
  unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return start - 1 + need > length ? start - 1 : length;
}

}  // namespace

std::size_t FormatTextV(char* dst, std::size_t size, const char* format, std::va_list args) {
  if (!dst || size == 0) return 0;
  dst[0] = '\0';
  if (!format) return 0;
  std::va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(dst, size, format, copy);
  va_end(copy);
  if (n < 0) {
    dst[0] = '\0';
    return 0;
  }
  std::size_t length = static_cast<std::size_t>(n);
  if (length < size) return length;
  length = WholeCharacters(dst, size - 1);
  dst[length] = '\0';
  return length;
}

std::size_t FormatText(char* dst, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::size_t n = FormatTextV(dst, size, format, args);
  va_end(args);
  return n;
}

std::string FormatStringV(std::size_t maxBytes, const char* format, std::va_list args) {
  if (!format) return {};
  std::va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string text(std::min(static_cast<std::size_t>(n), maxBytes) + 1, '\0');
  text.resize(FormatTextV(text.data(), text.size(), format, args));
  return text;
}

std::string FormatString(std::size_t maxBytes, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = FormatStringV(maxBytes, format, args);
  va_end(args);
  return text;
}
