// Text fields: the first word and the rest of a line, fields split at tabs, a tab appended.
#pragma once

#include <cstddef>

// Reads one word and the rest of its line from *text and moves *text on to
// the line's carriage return. Word and rest are cut to their buffers' sizes
// (size - 1 bytes, at a character boundary); the part of an over-long word
// that does not fit is skipped, not taken into the rest. Answers 0 when the
// text ended before the rest (a word alone answers 0 too), else 1.
int GetWordAndRest(const char** text, char* word, std::size_t wordSize, char* rest, std::size_t restSize);

// head := the text up to its first tab, rest := what follows the tabs there;
// both cut to their buffers' sizes.
void SplitAtTab(const char* text, char* head, std::size_t headSize, char* rest, std::size_t restSize);

// Appends one tab when the buffer of `size` bytes has room for it and the
// terminator (else it leaves the text as it is); answers the text's length
// before the append.
int AppendTab(char* text, std::size_t size);
