// Tests of the text fields: word and rest of clipboard lines, tab fields, the appended tab.
#include "common/textfields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Line {
  int answer;
  std::string word;
  std::string rest;
};

// Every call on the text until the first that answers 0 (that one included).
std::vector<Line> ReadAll(const char* text, std::size_t wordSize = 32, std::size_t restSize = 32) {
  std::vector<Line> lines;
  const char* p = text;
  std::vector<char> word(wordSize), rest(restSize);
  for (int guard = 0; guard < 10; ++guard) {
    int answer = GetWordAndRest(&p, word.data(), wordSize, rest.data(), restSize);
    lines.push_back({answer ? 1 : 0, word.data(), rest.data()});
    if (!answer) break;
  }
  return lines;
}

bool operator==(const Line& a, const Line& b) {
  return a.answer == b.answer && a.word == b.word && a.rest == b.rest;
}

void PrintTo(const Line& l, std::ostream* os) { *os << "{" << l.answer << ", \"" << l.word << "\", \"" << l.rest << "\"}"; }

TEST(GetWordAndRest, ReadsNumberAndNameOfEachCrLfLine) {
  EXPECT_EQ(ReadAll("0711 123456 Anna Berg\r\n089 9876 Carl Dorn\r\n"),
            (std::vector<Line>{{1, "0711", "123456 Anna Berg"}, {1, "089", "9876 Carl Dorn"}, {0, "", ""}}));
}

TEST(GetWordAndRest, CasesAtTheEdges) {
  const struct {
    const char* text;
    std::vector<Line> lines;
  } cases[] = {
      {"", {{0, "", ""}}},
      {"   \r\n\t ", {{0, "", ""}}},
      {"0711", {{0, "0711", ""}}},                              // a word alone: the text ended before the rest
      {"0711   \r\n", {{0, "0711", ""}}},
      {"\t 0711\tAnna\r\n", {{1, "0711", "Anna"}, {0, "", ""}}},  // blanks and tabs before and between
      {"1 A\n2 B\n", {{1, "1", "A\n2 B\n"}, {0, "", ""}}},                  // LF-only lines: the rest runs on
      {"1 A\r2 B", {{1, "1", "A"}, {1, "2", "B"}, {0, "", ""}}},
      {"1 Anna\tBerg\r\n", {{1, "1", "Anna\tBerg"}, {0, "", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadAll(c.text), c.lines) << '"' << c.text << '"';
}

TEST(GetWordAndRest, CutsToTheBuffersAndSkipsWhatDoesNotFit) {
  EXPECT_EQ(ReadAll("0123456789 Annabella\r\n1 B", 5, 6),
            (std::vector<Line>{{1, "0123", "Annab"}, {1, "1", "B"}, {0, "", ""}}));
  // "Müller" has a two-byte ü: a cut never splits it.
  EXPECT_EQ(ReadAll("1 M\xC3\xBCller", 4, 3), (std::vector<Line>{{1, "1", "M"}, {0, "", ""}}));
}

TEST(GetWordAndRest, NullTextOrBuffersAnswerZeroOrAreLeftAlone) {
  EXPECT_EQ(GetWordAndRest(nullptr, nullptr, 0, nullptr, 0), 0);
  const char* none = nullptr;
  EXPECT_EQ(GetWordAndRest(&none, nullptr, 0, nullptr, 0), 0);
  const char* text = "1 Anna\r\n";
  EXPECT_EQ(GetWordAndRest(&text, nullptr, 0, nullptr, 0), 1);  // read, nowhere to put it
  EXPECT_STREQ(text, "\r\n");
}

TEST(SplitAtTab, HeadAndRestAtTheFirstTabs) {
  const struct {
    const char* text;
    const char* head;
    const char* rest;
  } cases[] = {
      {"Anna\t\tBerg", "Anna", "Berg"},
      {"Anna\tBerg\tCarl", "Anna", "Berg\tCarl"},
      {"Anna", "Anna", ""},
      {"\tBerg", "", "Berg"},
      {"Anna\t", "Anna", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    char head[32] = "x", rest[32] = "x";
    SplitAtTab(c.text, head, sizeof head, rest, sizeof rest);
    EXPECT_STREQ(head, c.head) << c.text;
    EXPECT_STREQ(rest, c.rest) << c.text;
  }
}

TEST(SplitAtTab, CutsToTheBuffers) {
  char head[4], rest[3];
  SplitAtTab("Annabella\tBerg", head, sizeof head, rest, sizeof rest);
  EXPECT_STREQ(head, "Ann");
  EXPECT_STREQ(rest, "Be");
  SplitAtTab(nullptr, head, sizeof head, rest, sizeof rest);
  EXPECT_STREQ(head, "");
  EXPECT_STREQ(rest, "");
}

TEST(AppendTab, AppendsOneTabAndAnswersTheLengthBefore) {
  char text[8] = "Anna";
  EXPECT_EQ(AppendTab(text, sizeof text), 4);
  EXPECT_STREQ(text, "Anna\t");
  EXPECT_EQ(AppendTab(text, sizeof text), 5);
  EXPECT_STREQ(text, "Anna\t\t");
  EXPECT_EQ(AppendTab(text, sizeof text), 6);  // room for the tab and the terminator
  EXPECT_STREQ(text, "Anna\t\t\t");
  EXPECT_EQ(AppendTab(text, sizeof text), 7);  // full: nothing appended
  EXPECT_STREQ(text, "Anna\t\t\t");
}

}  // namespace
