// Clipboard text reader: the clipboard's text, word and rest of one line at a time.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>

class TCClip {
 public:
  // Opens the clipboard for the window and locks its text, if there is any;
  // without text the clipboard is closed at once.
  explicit TCClip(HWND window);
  ~TCClip();
  TCClip(const TCClip&) = delete;
  TCClip& operator=(const TCClip&) = delete;

  // The next line's first word and rest, each cut to its buffer's size;
  // answers 1 when a word was read, else 0.
  int GetNextLine(char* rest, std::size_t restSize, char* word, std::size_t wordSize);

 private:
  bool open_ = false;          // the clipboard, opened for the window
  HANDLE data_ = 0;            // the text's block, 0 when there is no text
  const char* text_ = nullptr; // into the locked text; moves on line by line
};
