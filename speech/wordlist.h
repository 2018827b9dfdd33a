// A context's words: the list the client or its ini gives, checked, and the grammar and pronunciations the decoder is given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vocry {

struct TWord {
  std::string text;    // lower case
  std::string phones;  // given with the word, else empty (from the dictionary)
};

// Entries each ended by a zero byte, the list by an empty entry (or the end of
// the bytes); an entry is a word, optionally "=" and its phones. A word is
// 1 to 49 letters, digits, apostrophes or hyphens; phones are upper-case
// letters separated by blanks. Answers an engine error number (0 when the
// list is good): no words, too many, a bad word or bad phones.
int ParseWordList(std::string_view bytes, std::vector<TWord>* words);

// The key names of an ini section, each zero-ended, at most maxBytes of them.
std::string SectionKeys(const char* section, const char* iniFile, std::size_t maxBytes);

// The words of a section of an ini file, one key a word (its value, when
// given, its phones), as a list ParseWordList takes. Up to limit + 1 keys
// are taken, so that a longer list is seen to be too long.
std::string ReadSectionWords(const char* section, const char* iniFile, int limit);

// Names of the decoder's garbage words: "g_" then the word.
bool IsGarbage(std::string_view word);

// "#JSGF V1.0; ... public <word> = yes | no | g_the ...;": one word of the
// context or one garbage word (named as LookUpPhones names them).
std::string BuildGrammar(const std::vector<TWord>& words, const std::vector<std::string>& garbage);

// The common English words that stand against a context's words (those in
// the context left out), the first `share` percent of them.
std::vector<std::string> GarbageWords(const std::vector<TWord>& words, int share);

// Fills the phones of every word that has none from the dictionary file (its
// first pronunciation) and adds the garbage words' pronunciations to
// `garbagePhones` in the order given (leaving out those that begin with the
// first phone of a context word); answers false with the first word the
// dictionary does not know.
bool LookUpPhones(const std::string& dictionary, std::vector<TWord>* words, const std::vector<std::string>& garbage,
                  std::vector<std::pair<std::string, std::string>>* garbagePhones, std::string* unknown);

// The phones of the acoustic model.
bool IsPhone(std::string_view phone);

}  // namespace vocry
