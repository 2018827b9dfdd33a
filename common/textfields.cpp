// Text fields: the first word and the rest of a line, fields split at tabs, a tab appended.
#include "common/textfields.h"

#include "platform/kernel/kernel.h"

#include <cstring>
#include <string_view>

namespace {

constexpr const char* kBlanks = " \t\r\n";

void Put(char* to, std::size_t size, const char* from, std::size_t length) {
  if (to && size) CopyText(to, size, std::string_view(from, length));
}

void Clear(char* to, std::size_t size) {
  if (to && size) to[0] = '\0';
}

}  // namespace

int GetWordAndRest(const char** text, char* word, std::size_t wordSize, char* rest, std::size_t restSize) {
  Clear(word, wordSize);
  Clear(rest, restSize);
  if (!text || !*text || !**text) return 0;
  const char* p = *text;
  p += std::strspn(p, kBlanks);
  std::size_t wordLength = std::strcspn(p, kBlanks);
  Put(word, wordSize, p, wordLength);
  p += wordLength;
  p += std::strspn(p, kBlanks);
  *text = p;
  if (!*p) return 0;
  // A line feed alone does not end the rest: only the carriage return does.
  std::size_t restLength = std::strcspn(p, "\r");
  Put(rest, restSize, p, restLength);
  *text = p + restLength;
  return 1;
}

void SplitAtTab(const char* text, char* head, std::size_t headSize, char* rest, std::size_t restSize) {
  Clear(head, headSize);
  Clear(rest, restSize);
  if (!text) return;
  const char* tab = std::strchr(text, '\t');
  if (!tab) {
    Put(head, headSize, text, std::strlen(text));
    return;
  }
  Put(head, headSize, text, static_cast<std::size_t>(tab - text));
  while (*tab == '\t') ++tab;
  Put(rest, restSize, tab, std::strlen(tab));
}

int AppendTab(char* text, std::size_t size) {
  if (!text || size == 0) return 0;
  std::size_t length = strnlen(text, size);
  if (length + 2 <= size) {
    text[length] = '\t';
    text[length + 1] = '\0';
  }
  return static_cast<int>(length);
}
