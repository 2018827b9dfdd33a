// A context's word list, from an ini section or a client's block, into the decoder's words and grammar: a
// refused list names its fault, a taken one holds only words and phones the decoder takes, within the limit.
//
// Input: an ini file whose section [W] holds the words as keys (values their phones); after "\n--\n", the
// bytes of a client's word list.
#include "fuzz/fuzzing.h"
#include "speech/asrapi.h"
#include "speech/wordlist.h"

#include <set>

using namespace fuzzing;

namespace {

void CheckTaken(int rc, const std::vector<vocry::TWord>& words) {
  if (rc != ASRERR_OK) {
    FUZZ_CHECK(words.size() <= static_cast<std::size_t>(kAsrMaxWords), "a refused list is no longer than the limit");
    FUZZ_CHECK(rc == ASRERR_NOWORDS || rc == ASRERR_TOOMANYWORDS || rc == ASRERR_UNKNOWNWORD ||
                   rc == ASRERR_BADPHONES,
               "a refusal names its fault");
    return;
  }
  FUZZ_CHECK(!words.empty() && words.size() <= static_cast<std::size_t>(kAsrMaxWords), "a taken list is in range");
  std::set<std::string> seen;
  for (const vocry::TWord& w : words) {
    FUZZ_CHECK(!w.text.empty() && w.text.size() <= 49, "a word has 1 to 49 bytes");
    for (char c : w.text)
      FUZZ_CHECK((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'' || c == '-',
                 "a word holds only what the grammar takes");
    FUZZ_CHECK(seen.insert(w.text).second, "each word once");
    std::size_t at = 0;
    while (at < w.phones.size()) {
      std::size_t end = w.phones.find(' ', at);
      if (end == std::string::npos) end = w.phones.size();
      FUZZ_CHECK(vocry::IsPhone(std::string_view(w.phones).substr(at, end - at)), "only the model's phones");
      at = end + 1;
    }
  }
  std::string grammar = vocry::BuildGrammar(words, vocry::GarbageWords(words, 100));
  FUZZ_CHECK(grammar.find(';', grammar.find("public")) == grammar.size() - 2, "the grammar ends with its rule");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NewInput();
  const std::string input = Text(data, size);
  std::size_t cut = input.find("\n--\n");
  Put(Desk().WindowsDir() + "/fuzzwords.ini", input.substr(0, cut));
  std::vector<vocry::TWord> words;
  std::string list = vocry::ReadSectionWords("W", "fuzzwords.ini", kAsrMaxWords);
  FUZZ_CHECK(list.size() >= 1 && list.back() == '\0', "the list read is ended");
  CheckTaken(vocry::ParseWordList(list, &words), words);
  if (cut != std::string::npos) CheckTaken(vocry::ParseWordList(input.substr(cut + 4), &words), words);
  return 0;
}
