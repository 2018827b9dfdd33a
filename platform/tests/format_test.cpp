// Formatted text: bounded buffers cut at a character boundary, the string form and wsprintf's limit.
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "ü" is 2 bytes, "€" 3 and "😀" 4 in UTF-8.
constexpr const char* kU2 = "a\xC3\xBC";
constexpr const char* kU3 = "a\xE2\x82\xAC";
constexpr const char* kU4 = "a\xF0\x9F\x98\x80";

TEST(FormatTest, TheTextIsCutAtACharacterBoundaryAndTerminated) {
  struct Case {
    const char* text;
    std::size_t size;
    const char* expected;
  } cases[] = {
      {"abc", 10, "abc"},                  // fits
      {"abc", 4, "abc"},                   // exact fit
      {"abcd", 4, "abc"},                  // one byte too long
      {"abc", 1, ""},                      // room for the terminator only
      {kU2, 3, "a"},                       // 2-byte character cut after its lead byte
      {kU2, 4, kU2},                       // 2-byte character, exact fit
      {"\xC3\xBC\xC3\xBC", 4, "\xC3\xBC"}, // a whole character before the cut one stays
      {kU3, 3, "a"},                       // 3-byte character cut after 1 byte
      {kU3, 4, "a"},                       // ... after 2 bytes
      {kU3, 5, kU3},                       // 3-byte character, exact fit
      {kU4, 3, "a"},                       // 4-byte character cut after 1 byte
      {kU4, 4, "a"},                       // ... after 2 bytes
      {kU4, 5, "a"},                       // ... after 3 bytes
      {kU4, 6, kU4},                       // 4-byte character, exact fit
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    std::size_t n = FormatText(buf, c.size, "%s", c.text);
    EXPECT_STREQ(buf, c.expected) << "case " << i;
    EXPECT_EQ(n, std::strlen(c.expected)) << "case " << i;
  }
}

TEST(FormatTest, NoBufferOrNoRoomWritesNothing) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(FormatText(buf, 0, "%s", "abc"), 0u);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(FormatText(nullptr, 10, "%s", "abc"), 0u);
  EXPECT_EQ(FormatText(buf, sizeof buf, nullptr), 0u);
  EXPECT_STREQ(buf, "");
}

TEST(FormatTest, ConversionsAreThoseOfPrintf) {
  char buf[32];
  EXPECT_EQ(FormatText(buf, sizeof buf, "%02i:%s %lu%c", 7, "x", 11025ul, '!'), 11u);
  EXPECT_STREQ(buf, "07:x 11025!");
}

TEST(FormatTest, TheStringFormKeepsAtMostItsBytes) {
  struct Case {
    const char* text;
    std::size_t maxBytes;
    const char* expected;
  } cases[] = {
      {"abc", 99, "abc"}, {"abc", 3, "abc"}, {"abc", 2, "ab"}, {"abc", 0, ""},
      {kU2, 2, "a"},      {kU3, 3, "a"},     {kU4, 4, "a"},    {kU4, 5, kU4},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(FormatString(c.maxBytes, "%s", c.text), c.expected) << "case " << i;
  }
  EXPECT_EQ(FormatString(99, "%s", ""), "");
  EXPECT_EQ(FormatString(99, nullptr), "");
}

TEST(FormatTest, WsprintfStopsAt1023BytesOnACharacterBoundary) {
  std::string buf(2048, 'x');
  EXPECT_EQ(wsprintf(buf.data(), "%s", std::string(2000, 'a').c_str()), 1023);
  EXPECT_EQ(std::strlen(buf.c_str()), 1023u);
  std::string umlauts;
  for (int i = 0; i < 600; ++i) umlauts += "\xC3\xBC";
  EXPECT_EQ(wsprintf(buf.data(), "%s", umlauts.c_str()), 1022);  // 1023 would split one
  EXPECT_EQ(std::strlen(buf.c_str()), 1022u);
  EXPECT_EQ(wsprintf(buf.data(), "%i", 42), 2);
  EXPECT_STREQ(buf.c_str(), "42");
}

}  // namespace
