// A context's words: the list the client or its ini gives, checked, and the grammar and pronunciations the decoder is given.
#include "speech/wordlist.h"

#include "speech/asrapi.h"

#include "platform/kernel/profile.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <unordered_map>

namespace vocry {
namespace {

// The longest word taken. ReadSectionWords also sizes its buffer by it, with one byte more for
// each key's zero.
constexpr std::size_t kMaxWordBytes = 49;

// The model's 39 phones.
constexpr std::string_view kPhones[] = {
    "AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
    "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
    "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH",
};

// Everyday words a caller says instead of one of the context's.
constexpr std::string_view kGarbage[] = {
    "the",   "and",   "to",    "of",    "in",    "is",    "it",     "you",   "that",  "he",    "was",   "for",
    "on",    "are",   "with",  "as",    "his",   "they",  "be",     "at",    "have",  "this",  "from",  "or",
    "had",   "by",    "word",  "but",   "what",  "some",  "we",     "can",   "out",   "other", "were",  "all",
    "there", "when",  "up",    "use",   "your",  "how",   "said",   "each",  "she",   "which", "do",    "their",
    "time",  "if",    "will",  "way",   "about", "many",  "then",   "them",  "write", "would", "like",  "so",
    "these", "her",   "long",  "make",  "thing", "see",   "him",    "has",   "look",  "more",  "day",   "could",
    "go",    "come",  "did",   "sound", "most",  "people", "my",    "over",  "know",  "water", "than",  "call",
    "first", "who",   "may",   "down",  "side",  "been",  "now",    "find",
};

// Expects text already in lower case. Without '_' no word can look like a "g_" garbage name, and
// without '|', ';' or blanks none can upset the grammar, into which BuildGrammar writes words
// unquoted.
bool WordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'' || c == '-';
}

// Changes A to Z only, whatever the locale; other bytes stay and are then refused by WordChar.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Upper-case phones separated by blanks, each one of the model's; normalised to single blanks.
bool CheckPhones(std::string_view s, std::string* out) {
  out->clear();
  std::size_t i = 0;
  int count = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) {
      // At most 64 phones; the 65th refuses the whole text. On a refusal `out` may hold the phones
      // before the bad one, so callers use it only after true.
      if (!IsPhone(s.substr(i, j - i)) || ++count > 64) return false;
      if (!out->empty()) *out += ' ';
      out->append(s.substr(i, j - i));
    }
    i = j;
  }
  // Blanks alone are no pronunciation. ParseWordList tests for them first and treats them as "no
  // phones given".
  return count > 0;
}

}  // namespace

bool IsPhone(std::string_view phone) {
  // The match is exact, case included: "AA" is a phone, "aa" and "AA1" are not.
  return std::find(std::begin(kPhones), std::end(kPhones), phone) != std::end(kPhones);
}

// Stops at the first fault and returns its code; `words` then holds the entries before it and
// should not be used. Phones may be left empty here, for LookUpPhones to fill in.
int ParseWordList(std::string_view bytes, std::vector<TWord>* words) {
  words->clear();
  std::set<std::string> seen;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\0', at);
    // The last entry may lack its zero; `at` then moves past the end and the loop finishes.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view entry = bytes.substr(at, end - at);
    at = end + 1;
    if (entry.empty()) break;
    std::size_t eq = entry.find('=');
    // Without a '=' `eq` is npos, and substr takes the whole entry as the word.
    std::string text = Lower(Trim(entry.substr(0, eq)));
    if (text.empty() || text.size() > kMaxWordBytes || !std::all_of(text.begin(), text.end(), WordChar))
      return ASRERR_UNKNOWNWORD;
    TWord w{text, {}};
    if (eq != std::string_view::npos && !Trim(entry.substr(eq + 1)).empty() &&
        !CheckPhones(entry.substr(eq + 1), &w.phones))
      return ASRERR_BADPHONES;
    // Comes after the checks, so a repeat with bad phones still refuses the list. The first entry
    // stands: after "yes", a later "yes=Y EH S" adds no phones.
    if (!seen.insert(text).second) continue;  // a word said twice is one word
    // Tested after the repeats are skipped, so a full list may still name one of its words again.
    if (static_cast<int>(words->size()) == kAsrMaxWords) return ASRERR_TOOMANYWORDS;
    words->push_back(std::move(w));
  }
  return words->empty() ? ASRERR_NOWORDS : ASRERR_OK;
}

std::string SectionKeys(const char* section, const char* iniFile, std::size_t maxBytes) {
  // A null key lists the section's keys, each zero-ended, the list cut to the buffer.
  std::vector<char> buffer(maxBytes + 2);
  // When the keys don't fit, the call ends its cut list with two zeros and returns the buffer size
  // less 2. The 2 extra bytes above are for those, which leaves maxBytes for the keys.
  UINT n = GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), iniFile);
  return std::string(buffer.data(), std::min<std::size_t>(n, maxBytes));
}

std::string ReadSectionWords(const char* section, const char* iniFile, int limit) {
  // Room for one key more than the limit, so that a longer list shows.
  std::string keys = SectionKeys(section, iniFile, static_cast<std::size_t>(limit + 1) * (kMaxWordBytes + 1));
  std::string list;
  int taken = 0;
  std::size_t at = 0;
  // Takes up to limit + 1 keys on purpose. With kAsrMaxWords as the limit, ParseWordList can then
  // answer ASRERR_TOOMANYWORDS for too many different words, where a list cut at the limit would
  // lose them unnoticed.
  while (at < keys.size() && taken <= limit) {
    std::size_t end = keys.find('\0', at);
    if (end == std::string::npos) end = keys.size();
    std::string key = keys.substr(at, end - at);
    at = end + 1;
    if (key.empty()) break;
    std::string phones = ProfileString(section, key.c_str(), "", iniFile);
    list += key;
    if (!phones.empty()) list += "=" + phones;
    list += '\0';
    ++taken;
  }
  // Closes the list with an empty entry. For a section without keys this is the only byte, and
  // ParseWordList answers ASRERR_NOWORDS.
  list += '\0';
  return list;
}

// With a start position of 0, rfind looks only at the beginning, so this is a prefix test. The
// prefix must match the one LookUpPhones puts in front of garbage words.
bool IsGarbage(std::string_view word) { return word.rfind("g_", 0) == 0; }

std::vector<std::string> GarbageWords(const std::vector<TWord>& words, int share) {
  std::vector<std::string> out;
  // `share` is a percentage held between 0 and 100, and the words come from the front of the
  // table: of 92 words, 50 gives 46, and 150 gives all 92.
  std::size_t n = std::size(kGarbage) * static_cast<std::size_t>(std::clamp(share, 0, 100)) / 100;
  for (std::size_t i = 0; i < n; ++i) {
    // A context word is left out and not replaced, so the result can be shorter than the share.
    bool inContext = std::any_of(words.begin(), words.end(), [&](const TWord& w) { return w.text == kGarbage[i]; });
    if (!inContext) out.emplace_back(kGarbage[i]);
  }
  return out;
}

// Joins all names as equal alternatives. Garbage names are written as given, so the caller passes
// them with the "g_" they carry in garbagePhones.
std::string BuildGrammar(const std::vector<TWord>& words, const std::vector<std::string>& garbage) {
  std::string g = "#JSGF V1.0;\ngrammar context;\npublic <word> = ";
  bool first = true;
  auto add = [&](const std::string& w) {
    if (!first) g += " | ";
    g += w;
    first = false;
  };
  for (const TWord& w : words) add(w.text);
  for (const std::string& w : garbage) add(w);
  g += ";\n";
  return g;
}

bool LookUpPhones(const std::string& dictionary, std::vector<TWord>* words, const std::vector<std::string>& garbage,
                  std::vector<std::pair<std::string, std::string>>* garbagePhones, std::string* unknown) {
  // Collects all words still without phones, so that the dictionary is read once, and not at all
  // when every phone is known and there is no garbage.
  std::unordered_map<std::string, std::string> wanted;
  for (const TWord& w : *words)
    if (w.phones.empty()) wanted.emplace(w.text, "");
  for (const std::string& g : garbage) wanted.emplace(g, "");
  if (!wanted.empty()) {
    std::ifstream in(dictionary);
    std::string line;
    // A dictionary that can't be opened skips the loop. The first context word without phones is
    // then reported as unknown, while garbage words simply drop out.
    while (in && std::getline(in, line)) {
      std::size_t blank = line.find(' ');
      if (blank == std::string::npos) continue;
      auto it = wanted.find(line.substr(0, blank));  // "word(2)" lines are other pronunciations
      // The first usable line for a word wins. One whose phones fail the check leaves the entry
      // empty, so a later line can still fill it.
      if (it == wanted.end() || !it->second.empty()) continue;
      std::string phones;
      if (CheckPhones(std::string_view(line).substr(blank + 1), &phones)) it->second = phones;
    }
  }
  for (TWord& w : *words) {
    if (!w.phones.empty()) continue;
    // Words are filled in place, so on a false return those before the unknown one already have
    // their phones, and garbagePhones is as the caller left it.
    w.phones = wanted[w.text];
    if (w.phones.empty()) {
      *unknown = w.text;
      return false;
    }
  }
  // A garbage word that begins with the sound a context word begins with would
  // take that word's place too often; it is left out.
  auto first = [](const std::string& phones) { return phones.substr(0, phones.find(' ')); };
  std::set<std::string> starts;
  // All context words have phones by now, which is why this follows the loop above. "Y EH S" adds
  // Y; a single phone is taken whole.
  for (const TWord& w : *words) starts.insert(first(w.phones));
  garbagePhones->clear();
  for (const std::string& g : garbage)
    if (!wanted[g].empty() && !starts.count(first(wanted[g]))) garbagePhones->emplace_back("g_" + g, wanted[g]);
  return true;
}

}  // namespace vocry
