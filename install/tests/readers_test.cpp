// The removal list and install log readers: the line rules, and files that are cut, garbled or hostile.
#include "install/removal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using purgal::Lists;
using V = std::vector<std::string>;

// One text and the four lists it must produce. `skipped` counts lines dropped as unreadable;
// comments, blank lines and lines before a header do not count, so most cases leave it at 0.
struct ListCase {
  const char* name;
  std::string text;
  V telva, windows, system, exclude;
  int skipped = 0;
};

class ListLines : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLines, FillTheLists) {
  const ListCase& c = GetParam();
  Lists lists;
  purgal::ReadResult result = purgal::ParseListText(c.text, lists);
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(lists.telva, c.telva);
  EXPECT_EQ(lists.windows, c.windows);
  EXPECT_EQ(lists.system, c.system);
  EXPECT_EQ(lists.exclude, c.exclude);
  EXPECT_EQ(result.skippedLines, c.skipped);
}

// A semicolon anywhere drops the whole line, as with "Files ; comment". A line with two headers
// goes to EXCLUDE, which is tested before SYSTEM. The control byte case needs an explicit length
// because of its zero byte; 16 leaves off the final line end, and D still counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListLines,
    ::testing::Values(
        ListCase{"LowerCaseHeaderAndComment", "[telva]\nFiles ; comment\nKyo.exe\n", {"Kyo.exe"}, {}, {}, {}},
        ListCase{"BeforeAnyHeaderIgnored", "loose.txt\n[WINDOWS]\ntelva.ini\n", {}, {"telva.ini"}, {}, {}},
        ListCase{"FirstHeaderInTestOrderWins", "[SYSTEM][EXCLUDE]\nx.dll\n", {}, {}, {}, {"x.dll"}},
        ListCase{"EntriesKeepTheirCase", "[Telva]\nData\\PBook.DB\n[system]\nTl.Drv\n", {"Data\\PBook.DB"}, {},
                 {"Tl.Drv"}, {}},
        ListCase{"EmptyLinesAndCrLf", "[TELVA]\r\n\r\nA.TXT\r\n", {"A.TXT"}, {}, {}, {}},
        ListCase{"CutLastLine", "[TELVA]\nKYO.EXE\nDA", {"KYO.EXE", "DA"}, {}, {}, {}},
        ListCase{"ControlBytesSkipped", std::string("[TELVA]\nA\0B\nC\x07\nD\n", 16), {"D"}, {}, {}, {}, 2},
        ListCase{"LongLineSkipped", "[TELVA]\n" + std::string(2000, 'x') + "\nE\n", {"E"}, {}, {}, {}, 1}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// `exclude` is input, set before the parsing; `absolute` is the expected result.
struct LogCase {
  const char* name;
  std::string text;
  V exclude;
  V absolute;
};

class LogLines : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLines, NameTheFiles) {
  const LogCase& c = GetParam();
  Lists lists;
  // The log reader drops excluded names while it reads, so the exclusions must be in place before
  // it is called.
  lists.exclude = c.exclude;
  purgal::ParseInstallLogText(c.text, lists);
  EXPECT_EQ(lists.absolute, c.absolute);
}

// The last "to:" of a line counts, in either case and with or without a space after it. Without
// quotes the text is kept from "to:" on. In GarbageLines the 34 bytes include a zero between "to"
// and the colon; that line and the next are dropped for their control bytes, and the third still
// gives its path.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLines,
    ::testing::Values(
        LogCase{"Quoted", "copy 'A:\\X.EX_' to: 'C:\\TELVA\\X.EXE'\n", {}, {"C:\\TELVA\\X.EXE"}},
        LogCase{"ExcludedIgnoringCase", "copy 'A:\\X.EX_' to: 'C:\\TELVA\\X.EXE'\n", {"x.exe"}, {}},
        LogCase{"LastToWins", "a TO: 'C:\\A' then to: 'C:\\B'\n", {}, {"C:\\B"}},
        LogCase{"NoQuotes", "copied to: C:\\TELVA\\Y.DLL\n", {}, {"to: C:\\TELVA\\Y.DLL"}},
        LogCase{"SemicolonAndNoToSkipped", "; to: 'C:\\A'\nnothing here\n\n", {}, {}},
        LogCase{"GarbageLines", std::string("\xff\xfe to\0: 'C:\\A'\n\x01\x02\nto:'C:\\T\\Z.EXE'\n", 34), {},
                {"C:\\T\\Z.EXE"}}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST(Readers, MissingFileOrFolderIsNotOpened) {
  Lists lists;
  EXPECT_FALSE(purgal::ReadListFile("/nonexistent/Purgal.lst", lists).opened);
  // A folder can exist and still not be read as a list, so it has to be reported as not opened
  // too.
  EXPECT_FALSE(purgal::ReadListFile(std::filesystem::temp_directory_path(), lists).opened);
  EXPECT_FALSE(purgal::ReadInstallLog("/nonexistent/Logfile.txt", lists).opened);
  EXPECT_TRUE(lists.telva.empty() && lists.absolute.empty());
}

// Random bytes never crash the readers and never give an entry with a control byte.
TEST(Readers, RandomBytesAreHarmless) {
  // The fixed seed gives the same 300 texts in each run, so a failure can be repeated.
  std::mt19937 random(26);
  for (int round = 0; round < 300; ++round) {
    std::string text(random() % 3000, '\0');
    for (char& c : text) {
      unsigned r = random() % 10;
      // Three characters in ten come from the seven that mean something to the readers. Purely
      // random bytes would seldom form a header or a quoted path.
      c = r < 3 ? "[]\n;'\\:"[random() % 7] : static_cast<char>(random() % 256);
    }
    // Every third round, 100 in all, gets a valid header in front and a "to:" line at the end, so
    // that both readers have something to accept.
    if (round % 3 == 0) text = "[TELVA]\n" + text + "\nto: '" + text.substr(0, text.size() / 2);
    Lists lists;
    purgal::ParseListText(text, lists);
    purgal::ParseInstallLogText(text, lists);
    for (const V* list : {&lists.telva, &lists.windows, &lists.system, &lists.exclude, &lists.absolute})
      for (const std::string& entry : *list) {
        EXPECT_LE(entry.size(), purgal::kMaxLineBytes);
        // The cast matters where char is signed: a byte such as 0xff would be negative there and
        // pass for a control byte. Tabs are allowed in an entry.
        for (char c : entry) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t');
      }
  }
}

}  // namespace
