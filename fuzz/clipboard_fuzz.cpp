// Clipboard text of any content, as the desktop or another program leaves it (a block need not hold its zero):
// the line reader's word and rest stay inside their buffers and come from the text, and the reading ends.
//
// Input: a mode byte (bit 0: a program's raw block), the rest's and the word's buffer sizes, then the text.
#include "common/clip.h"
#include "fuzz/fuzzing.h"
#include "platform/user/clipboard.h"

#include <cstring>
#include <memory>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  NewInput();
  const bool raw = data[0] & 1;
  const std::size_t restSize = data[1];
  const std::size_t wordSize = data[2];
  const std::string text = Text(data + 3, size - 3);

  if (raw) {
    // Another program's block: exactly the bytes, no zero added.
    if (!OpenClipboard(0)) return 0;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text.size()));
    if (char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
      std::memcpy(p, text.data(), text.size());
      GlobalUnlock(block);
      if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    }
    CloseClipboard();
  } else {
    FUZZ_CHECK(telva::SetClipboardText(text), "the desktop could not set its text");
  }
  const std::string seen = telva::ClipboardText();
  FUZZ_CHECK(seen.size() <= text.size(), "the desktop sees more text than there is");

  {
    TCClip clip(0);
    auto rest = std::make_unique<char[]>(restSize ? restSize : 1);
    auto word = std::make_unique<char[]>(wordSize ? wordSize : 1);
    int lines = 0;
    while (clip.GetNextLine(restSize ? rest.get() : nullptr, restSize, wordSize ? word.get() : nullptr, wordSize)) {
      FUZZ_CHECK(++lines <= static_cast<int>(text.size()) + 1, "the line reader does not come to an end");
      FUZZ_CHECK(wordSize && strnlen(word.get(), wordSize) < wordSize, "the word is not ended inside its buffer");
      FUZZ_CHECK(text.find(word.get()) != std::string::npos, "a word that is not in the text: " + Shown(word.get()));
      if (restSize) FUZZ_CHECK(strnlen(rest.get(), restSize) < restSize, "the rest is not ended inside its buffer");
    }
    if (restSize) FUZZ_CHECK(strnlen(rest.get(), restSize) < restSize, "the rest is not ended at the end");
  }
  // The clipboard is free again for the next reader.
  FUZZ_CHECK(OpenClipboard(0), "the reader left the clipboard open");
  CloseClipboard();
  return 0;
}
