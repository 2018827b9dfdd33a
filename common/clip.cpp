// Clipboard text reader: the clipboard's text, word and rest of one line at a time.
#include "common/clip.h"

#include "common/textfields.h"
#include "platform/user/clipboard.h"

#include <cstring>

TCClip::TCClip(HWND window) {
  open_ = OpenClipboard(window) != FALSE;
  if (!open_) return;  // another window holds it: no text
  data_ = GetClipboardData(CF_TEXT);
  if (data_) {
    text_ = static_cast<const char*>(GlobalLock(data_));
    // Lines are read up to the text's zero: a block without one is no text.
    if (text_ && !std::memchr(text_, '\0', GlobalSize(data_))) {
      GlobalUnlock(data_);
      text_ = nullptr;
    }
  }
  if (!text_) {
    data_ = 0;
    CloseClipboard();
    open_ = false;
  }
}

TCClip::~TCClip() {
  if (text_) GlobalUnlock(data_);
  if (open_) CloseClipboard();
}

int TCClip::GetNextLine(char* rest, std::size_t restSize, char* word, std::size_t wordSize) {
  if (rest && restSize) rest[0] = '\0';
  if (word && wordSize) word[0] = '\0';
  if (!text_) return 0;
  GetWordAndRest(&text_, word, wordSize, rest, restSize);
  return word && wordSize && word[0] ? 1 : 0;
}
