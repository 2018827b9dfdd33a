// A context's word list: what is taken and what is refused, the words of an ini section, and the grammar.
#include "speech/asrapi.h"
#include "speech/wordlist.h"

#include "platform/kernel/profile.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

namespace {

using vocry::TWord;

// Gives the list as one line, so that a failed comparison shows all of it: yes without phones and
// stop with S T come out as "yes,stop=S T".
std::string Texts(const std::vector<TWord>& words) {
  std::string out;
  for (const TWord& w : words) out += (out.empty() ? "" : ",") + w.text + (w.phones.empty() ? "" : "=" + w.phones);
  return out;
}

TEST(WordListTest, ListsAreTakenOrRefusedWithTheirFault) {
  struct Case {
    // Built with an explicit length where zeros are inside, since a literal taken as a C string
    // would end at its first zero.
    std::string bytes;
    int rc;
    // Compared only when the list is taken; for a refused list it merely labels the failure, as
    // the vector may be partly filled by then.
    const char* words;
  };
  const Case cases[] = {
      {std::string("yes\0no\0\0", 8), ASRERR_OK, "yes,no"},
      {std::string("Yes\0YES\0no", 10), ASRERR_OK, "yes,no"},  // one word each, the end of the bytes ends the list
      {std::string("stop= S  T AA P \0\0", 18), ASRERR_OK, "stop=S T AA P"},
      {std::string("yes\0\0ignored\0", 13), ASRERR_OK, "yes"},
      {std::string("\0", 1), ASRERR_NOWORDS, ""},
      {"", ASRERR_NOWORDS, ""},
      {std::string("two words\0", 10), ASRERR_UNKNOWNWORD, ""},
      {std::string("g_the\0", 6), ASRERR_UNKNOWNWORD, ""},  // the garbage words' names are never a word
      {std::string(50, 'a') + '\0', ASRERR_UNKNOWNWORD, ""},
      {std::string("x=QQ\0", 5), ASRERR_BADPHONES, ""},
      {std::string("x=s t\0", 6), ASRERR_BADPHONES, ""},
  };
  for (const Case& c : cases) {
    std::vector<TWord> words;
    EXPECT_EQ(vocry::ParseWordList(c.bytes, &words), c.rc) << c.words;
    if (c.rc == ASRERR_OK) EXPECT_EQ(Texts(words), c.words);
  }
  std::string many;
  // One word too many: the loop includes kAsrMaxWords itself. The numbers keep the words
  // different, because repeats would not count towards the limit.
  for (int i = 0; i <= kAsrMaxWords; ++i) many += "w" + std::to_string(i) + '\0';
  std::vector<TWord> words;
  EXPECT_EQ(vocry::ParseWordList(many, &words), ASRERR_TOOMANYWORDS);
  // Cuts just before the last entry's "w", which leaves exactly kAsrMaxWords words, the last still
  // with its zero.
  many.resize(many.rfind('w'));
  EXPECT_EQ(vocry::ParseWordList(many, &words), ASRERR_OK);
  EXPECT_EQ(words.size(), static_cast<std::size_t>(kAsrMaxWords));
}

TEST(WordListTest, ASectionsKeysAreItsWordsAndTheirValuesThePhones) {
  telva::TestDesktop desk;
  WritePrivateProfileString("English", "yes", "", "RHX.INI");
  WritePrivateProfileString("English", "stop", "S T AA P", "RHX.INI");
  std::string list = vocry::ReadSectionWords("English", "RHX.INI", kAsrMaxWords);
  // 19 bytes: 4 for yes with its zero, 14 for the stop entry with its zero, and 1 that closes the
  // list.
  EXPECT_EQ(list, std::string("yes\0stop=S T AA P\0\0", 19));
  // A section without keys still gives the closing zero, so the result can be parsed like any
  // other list.
  EXPECT_EQ(vocry::ReadSectionWords("None", "RHX.INI", kAsrMaxWords), std::string(1, '\0'));
}

TEST(WordListTest, TheGrammarIsOneWordOfTheContextOrOneGarbageWord) {
  std::vector<TWord> words{{"yes", "Y EH S"}, {"no", "N OW"}};
  EXPECT_EQ(vocry::BuildGrammar(words, {"g_the"}), "#JSGF V1.0;\ngrammar context;\npublic <word> = yes | no | g_the;\n");
  // None of the context's own words, and none that begins as one of them does.
  std::vector<std::string> garbage = vocry::GarbageWords({{"the", ""}}, 100);
  // A share of 100 considers the whole table, so only the context's own word can be the reason for
  // "the" being absent.
  EXPECT_EQ(std::count(garbage.begin(), garbage.end(), "the"), 0);
  EXPECT_TRUE(vocry::GarbageWords(words, 0).empty());
  std::vector<std::pair<std::string, std::string>> phones;
  std::string unknown;
  const std::string dictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
  // yes and no bring their phones, so only the garbage words are looked up. "now" begins with N as
  // no does and "you" with Y as yes does; only "the" is left. The dictionary must be installed at
  // this path.
  ASSERT_TRUE(vocry::LookUpPhones(dictionary, &words, {"now", "you", "the"}, &phones, &unknown));
  EXPECT_EQ(phones, (std::vector<std::pair<std::string, std::string>>{{"g_the", "DH AH"}}));
  std::vector<TWord> odd{{"zzxqv", ""}};
  EXPECT_FALSE(vocry::LookUpPhones(dictionary, &odd, {}, &phones, &unknown));
  EXPECT_EQ(unknown, "zzxqv");
}

}  // namespace
