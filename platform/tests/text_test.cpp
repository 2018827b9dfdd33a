// The kernel's Unicode text calls: decoding, encoding, case mappings and compares without regard to case.
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

TEST(UnicodeTest, DecodesEachCharacterAndEachBadByteAlone) {
  struct Case {
    const char* text;
    std::size_t pos;
    char32_t expected;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", 0, U'a', 1},
      {"\xC3\xA4", 0, U'\u00E4', 2},              // ä
      {"\xC3\x9F", 0, U'\u00DF', 2},              // ß
      {"\xCE\xA3", 0, U'\u03A3', 2},              // Σ
      {"\xE2\x82\xAC", 0, U'\u20AC', 3},          // €
      {"\xF0\x9F\x93\x9E", 0, U'\U0001F4DE', 4},  // telephone receiver
      {"\xC3\xA4", 1, 0xFFFD, 1},                 // inside a character
      {"\x80", 0, 0xFFFD, 1},                     // stray continuation
      {"\xFF", 0, 0xFFFD, 1},                     // never a lead byte
      {"\xC3", 0, 0xFFFD, 1},                     // cut at the end
      {"\xE2\x82", 0, 0xFFFD, 1},                 // cut at the end
      {"\xE2\x82x", 0, 0xFFFD, 1},                // cut by a plain character
      {"\xF0\x9F\x93", 0, 0xFFFD, 1},             // cut at the end
      {"\xC0\xAF", 0, 0xFFFD, 1},                 // overlong '/'
      {"\xE0\x80\xAF", 0, 0xFFFD, 1},             // overlong '/'
      {"\xED\xA0\x80", 0, 0xFFFD, 1},             // a surrogate
      {"\xF4\x90\x80\x80", 0, 0xFFFD, 1},         // past U+10FFFF
  };
  for (const Case& c : cases) {
    std::size_t length = 99;
    EXPECT_EQ(DecodeUtf8(c.text, c.pos, &length), c.expected) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  std::size_t length = 99;
  EXPECT_EQ(DecodeUtf8("ab", 2, &length), 0u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(CodePointsOf("G\xC3\xBC\xFFn"), (std::u32string{U'G', U'\u00FC', 0xFFFD, U'n'}));
}

TEST(UnicodeTest, EncodesCodePoints) {
  struct Case {
    char32_t c;
    const char* expected;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00DC', "\xC3\x9C"},
      {U'\u03C9', "\xCF\x89"},
      {U'\u20AC', "\xE2\x82\xAC"},
      {U'\U0001F4DE', "\xF0\x9F\x93\x9E"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate is no character
      {0x110000, "\xEF\xBF\xBD"},  // past the last code point
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeUtf8(c.c), c.expected) << static_cast<unsigned>(c.c);
}

TEST(UnicodeTest, MapsCaseWhateverTheProcessLocale) {
  // The process's own locale stays "C": the mappings must not depend on it.
  std::setlocale(LC_ALL, "C");
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  const Case cases[] = {
      {"telva.ini", "TELVA.INI", "telva.ini"},
      {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},  // äöü
      {"Stra\xC3\x9F" "e", "STRASSE", "stra\xC3\x9F" "e"},                                     // Straße
      {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93", "\xCE\xB1\xCE\xB2\xCE\xB3"},  // αβγ
      {"\xCE\xA3\xCF\x82", "\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x82"},                           // Σς
      {"a\xFF" "b", "A\xFF" "B", "a\xFF" "b"},                                                 // a bad byte stays
      {"x\xC3", "X\xC3", "x\xC3"},                                                             // a cut character stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(LowerCase(c.text), c.lower) << c.text;
  }
  EXPECT_EQ(UpperChar(U'\u00E4'), U'\u00C4');
  EXPECT_EQ(UpperChar(U'\u00DF'), U'\u00DF');  // no single capital
  EXPECT_EQ(LowerChar(U'\u03A9'), U'\u03C9');
  EXPECT_EQ(UpperChar(0xFFFD), 0xFFFDu);
}

TEST(UnicodeTest, ComparesWithoutRegardToCase) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"telva.INI", "Telva.ini", 0},
      {"GR\xC3\x9C\xC3\x9F", "gr\xC3\xBC\xC3\x9F", 0},  // GRÜß / grüß
      {"\xC3\x84rger", "\xC3\xA4RGER", 0},              // Ärger
      {"\xCE\xA3\xCE\xA9", "\xCF\x83\xCF\x89", 0},      // ΣΩ / σω
      {"\xCF\x82", "\xCE\xA3", 0},                      // final sigma / capital sigma
      {"a", "B", -1},
      {"B", "a", 1},
      {"ab", "AB\xC3\xA4", -1},
      {"", "", 0},
      {"\xFF", "\xFE", 1},             // bad bytes by their value
      {"\xFF", "\xEF\xBF\xBD", 1},     // a bad byte is not the replacement character
      {"\xC3", "\xC3\xA4", 1},         // a cut character after every character
      {"Stra\xC3\x9F" "e", "STRASSE", 1},  // ß is one character, not two
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareTextNoCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(CompareTextNoCase(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    EXPECT_EQ(lstrcmpi(c.a, c.b) < 0 ? -1 : (lstrcmpi(c.a, c.b) > 0 ? 1 : 0), c.expected) << c.a;
    EXPECT_EQ(EqualNoCase(c.a, c.b), c.expected == 0) << c.a << " / " << c.b;
  }
  EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

}  // namespace

TEST(FirstCharactersTest, CountsCharactersNotBytes) {
  struct Case {
    const char* text;
    std::size_t count;
    const char* expected;
  } cases[] = {
      {"Jörg", 2, "Jö"}, {"Jörg", 4, "Jörg"}, {"Jörg", 9, "Jörg"}, {"Jörg", 0, ""},
      {"", 3, ""},       {"€uro", 1, "€"},    {"\x80\x80x", 1, "\x80\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstCharacters(c.text, c.count), c.expected) << c.text << " " << c.count;
}
