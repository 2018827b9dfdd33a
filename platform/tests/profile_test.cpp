// Tests of the private profile calls: reading, listing, writing and keeping ini files.
#include "platform/kernel/profile.h"

#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test runs in a fresh user data folder.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "telva-profile-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    SetTelvaHome(home_);
  }
  void TearDown() override {
    SetTelvaHome("");
    fs::remove_all(home_);
  }

  // An ini file of the Windows directory, written as the test gives it.
  std::string WriteIni(const std::string& name, const std::string& content) {
    // Asking for the Windows directory also creates it, so the file can be opened at once. Binary
    // mode leaves the line ends as the test gives them.
    std::string path = WindowsDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Gives the raw bytes of the file, with line ends and zero bytes kept, so tests can compare the
  // whole file and not just single values.
  std::string ReadIni(const std::string& name) {
    std::ifstream in(WindowsDirectory() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Besides fetching the value, checks that the answered count is the length of the text in the
  // buffer. So the tests that go through here also test the return value, cut results included.
  std::string Get(LPCSTR section, LPCSTR key, LPCSTR def, LPCSTR file, int size = 256) {
    std::vector<char> buf(static_cast<std::size_t>(size) + 1, '#');
    UINT n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
    EXPECT_EQ(n, std::strlen(buf.data()));
    return buf.data();
  }
  // The list as its bytes, up to the answered length and the zero after it.
  std::string GetList(LPCSTR section, int size, UINT* answered = nullptr) {
    // The spare bytes and the '#' filling make missing zeros show up in the comparison. The string
    // is built with its length, since a list holds zeros between its names.
    std::vector<char> buf(static_cast<std::size_t>(size) + 8, '#');
    UINT n = GetPrivateProfileString(section, nullptr, "unused", buf.data(), size, "lists.ini");
    if (answered) *answered = n;
    return std::string(buf.data(), n + 1);
  }

  std::string home_;
};

// One entry or line for each reading rule; the two tables below look them up. The last two
// sections carry names beyond ASCII.
constexpr const char* kDialing =
    "; settings of the dialler\n"
    "[Dialing]\n"
    "NumberOfRings=6\n"
    "  Pulse  =  1  \n"
    "Quoted=\"  spaced  \"\n"
    "HalfQuoted=\"open\n"
    "Empty=\n"
    "Blanks=   \n"
    "broken line without an equals sign\n"
    "=no key\n"
    ";R=commented out\n"
    "R=F\n"
    "Equation=a=b\n"
    "Digits=12abc\n"
    "Minus=-1\n"
    "Plus=+7\n"
    "Word=abc\n"
    "Huge=99999999999999999999\n"
    "HugeMinus=-99999999999999999999\n"
    "SignOnly=-\n"
    "QuotedNumber=\"42\"\n"
    "Inner=  2 3\n"
    "[Profile]\n"
    "Description=B\xC3\xBCro K\xC3\xB6ln\n"
    "[B\xC3\xBCro]\n"
    "K\xC3\xB6ln=1\n";

TEST_F(ProfileTest, ValuesReadAsWindowsReadsThem) {
  WriteIni("telva.ini", kDialing);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"Dialing", "NumberOfRings", "x", "6"},
      {"dialing", "numberofrings", "x", "6"},         // names ignore case
      {"DIALING", "PULSE", "x", "1"},                 // blanks around key and value
      {" Dialing ", " Pulse ", "x", "1"},             // and around the names asked for
      {"Dialing", "Quoted", "x", "  spaced  "},       // quotes go, what they hold stays
      {"Dialing", "HalfQuoted", "x", "\"open"},       // one quote is text
      {"Dialing", "Empty", "x", ""},                  // present and empty
      {"Dialing", "Blanks", "x", ""},
      {"Dialing", "broken line without an equals sign", "x", "x"},
      {"Dialing", "", "x", "x"},
      {"Dialing", ";R", "x", "x"},                    // a comment is no entry
      {"Dialing", "R", "x", "F"},
      {"Dialing", "Equation", "x", "a=b"},            // split at the first '='
      {"Dialing", "Missing", "default", "default"},
      {"Dialing", "Missing", nullptr, ""},            // a null default is ""
      {"Nowhere", "R", "default", "default"},
      {"Profile", "R", "default", "default"},         // keys belong to their section
      {"Profile", "Description", "x", "B\xC3\xBCro K\xC3\xB6ln"},
      {"B\xC3\x9C" "RO", "K\xC3\x96ln", "x", "1"},           // "BÜRO"/"Köln": Unicode-aware
      {"b\xC3\xBCro", "k\xC3\xB6LN", "x", "1"},
      {"Buro", "Koln", "x", "x"},
  };
  // The default "x" differs from the values in the file, so an entry that is there but empty can
  // be told from one that is missing.
  for (const Case& c : cases)
    EXPECT_EQ(Get(c.section, c.key, c.def, "telva.ini"), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, IntegersReadAsWindowsReadsThem) {
  WriteIni("telva.ini", kDialing);
  struct Case {
    const char* key;
    int def;
    UINT expected;
  } cases[] = {
      {"NumberOfRings", 99, 6},
      {"Pulse", 99, 1},
      {"Minus", 99, static_cast<UINT>(-1)},
      {"Plus", 99, 7},
      {"Digits", 99, 12},                            // leading digits
      {"Inner", 99, 2},
      {"Word", 99, 0},                               // no number: 0
      {"SignOnly", 99, 0},
      {"R", 99, 0},
      {"QuotedNumber", 99, 42},
      {"Huge", 99, static_cast<UINT>(INT_MAX)},      // held to the range of an int
      {"HugeMinus", 99, static_cast<UINT>(INT_MIN)},
      {"Empty", 99, 99},                             // nothing there: the default
      {"Blanks", 99, 99},
      {"Missing", 99, 99},
      {"Missing", -1, static_cast<UINT>(-1)},
  };
  // Reads the number at the start of the value once blanks and quotes are gone: "12abc" gives 12
  // and "2 3" gives 2. A value without a number gives 0, but an empty or missing one gives the
  // default. Numbers too large stop at the limits of an int, and negative ones come back as their
  // unsigned pattern.
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileInt("Dialing", c.key, c.def, "telva.ini"), c.expected) << c.key;
  EXPECT_EQ(GetPrivateProfileInt("Nowhere", "Pulse", 3, "telva.ini"), 3u);
  EXPECT_EQ(GetPrivateProfileInt("Dialing", "Pulse", 3, "missing.ini"), 3u);
  // A null section or key is no request for a list here, unlike in the string call. It answers the
  // default.
  EXPECT_EQ(GetPrivateProfileInt(nullptr, "Pulse", 3, "telva.ini"), 3u);
  EXPECT_EQ(GetPrivateProfileInt("Dialing", nullptr, 3, "telva.ini"), 3u);
}

TEST_F(ProfileTest, FileNamesIgnoreCase) {
  WriteIni("telva.ini", "[Language]\nCurrentLanguage=01\n");
  EXPECT_EQ(Get("Language", "CurrentLanguage", "", "Telva.ini"), "01");
  EXPECT_EQ(Get("Language", "CurrentLanguage", "", "TELVA.INI"), "01");
  // The write has to find telva.ini under its other spelling and change that file. A second file
  // beside it would leave two versions of the settings.
  ASSERT_TRUE(WritePrivateProfileString("Language", "CurrentLanguage", "02", "TELVA.INI"));
  EXPECT_EQ(ReadIni("telva.ini"), "[Language]\nCurrentLanguage=02\n");
  EXPECT_FALSE(fs::exists(WindowsDirectory() + "/TELVA.INI"));
}

TEST_F(ProfileTest, IniWithAFolderIsFoundThere) {
  fs::create_directories(home_ + "/c/telva");
  std::ofstream(home_ + "/c/telva/fantel.ini") << "[DLLs]\nDllName=Other.DLL\n";
  EXPECT_EQ(Get("DLLs", "DllName", "Simtek.DLL", "C:\\TELVA\\FANTEL.INI"), "Other.DLL");
  // The same name without its folder is looked for in the Windows directory, where there is none,
  // so the default comes back.
  EXPECT_EQ(Get("DLLs", "DllName", "Simtek.DLL", "Fantel.Ini"), "Simtek.DLL");
}

TEST_F(ProfileTest, ResultsAreCutAtACharacterBoundary) {
  WriteIni("telva.ini", "[Profile]\nDescription=abcdef\nCity=K\xC3\xB6ln\n");
  struct Case {
    const char* key;
    int size;
    const char* expected;
  } cases[] = {
      {"Description", 7, "abcdef"},
      {"Description", 6, "abcde"},
      {"Description", 2, "a"},
      {"Description", 1, ""},
      {"City", 6, "K\xC3\xB6ln"},
      {"City", 3, "K"},          // not half of the two-byte character
      {"City", 4, "K\xC3\xB6"},
      {"Missing", 4, "def"},     // a default is cut the same way
      {"Missing", 3, "de"},
  };
  // One byte goes to the closing zero. K\xC3\xB6ln has 5 bytes: size 4 leaves 3, which is K and
  // the whole two-byte character, while size 3 leaves 2, which would split it, so just K remains.
  for (const Case& c : cases)
    EXPECT_EQ(Get("Profile", c.key, "default", "telva.ini", c.size), c.expected)
        << c.key << " in " << c.size;
}

TEST_F(ProfileTest, NoBufferAnswersZeroAndTouchesNothing) {
  WriteIni("telva.ini", "[Profile]\nDescription=abc\n");
  // The marks show whether a call with no room wrote something. A zero or negative size and a null
  // buffer are answered with 0, for a value as well as for a list.
  char buf[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(GetPrivateProfileString("Profile", "Description", "", buf, 0, "telva.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileString("Profile", "Description", "", buf, -5, "telva.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, 0, "telva.ini"), 0u);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(GetPrivateProfileString("Profile", "Description", "", nullptr, 10, "telva.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileString("Profile", nullptr, "", nullptr, 10, "telva.ini"), 0u);
}

TEST_F(ProfileTest, NullKeyListsTheSectionsKeysCutLikeWindows) {
  // The section comes twice in different case and is listed as one. Its second BB is left out as a
  // repeat of bb, and the commented line is no key.
  WriteIni("lists.ini",
           "[Keys]\na=1\nbb=2\n; cc=commented\nccc=3\n[Other]\nzz=9\n[keys]\nBB=dup\nd=4\n[Empty]\n");
  // The names with their zeros take 2 + 3 + 4 + 2 = 11 bytes and the end of the list one more. The
  // length is given because the literal would otherwise stop at its first zero.
  const std::string all("a\0bb\0ccc\0d\0\0", 12);
  struct Case {
    int size;
    UINT answer;
    std::string bytes;  // the first answer + 1 bytes
  } cases[] = {
      {100, 11, all},
      {12, 11, all},                                // exactly fits
      {11, 9, std::string("a\0bb\0ccc\0\0", 10)},  // one short: size - 2
      {6, 4, std::string("a\0bb\0", 5)},
      {5, 3, std::string("a\0b\0", 4)},
      {2, 0, std::string("\0", 1)},
      {1, 0, std::string("\0", 1)},
  };
  // A list that fits answers its length without the last zero. One that does not answers size - 2,
  // as two zeros must close it: size 6 keeps 4 bytes, a, zero, b, b. Sizes 1 and 2 leave no room
  // for a name.
  for (const Case& c : cases) {
    UINT answered = 0;
    EXPECT_EQ(GetList("Keys", c.size, &answered), c.bytes) << c.size;
    EXPECT_EQ(answered, c.answer) << c.size;
  }
  // Starts at a value no empty list gives, so the zeros below must have come from the calls.
  UINT answered = 99;
  EXPECT_EQ(GetList("Empty", 10, &answered), std::string("\0", 1));
  EXPECT_EQ(answered, 0u);
  EXPECT_EQ(GetList("Nowhere", 10, &answered), std::string("\0", 1));
  EXPECT_EQ(answered, 0u);
}

TEST_F(ProfileTest, CutListEndsWithTwoZeros) {
  WriteIni("lists.ini", "[Keys]\nabcdef=1\n");
  char buf[6];
  std::memset(buf, '#', sizeof buf);
  // The full list takes 8 bytes. In 6, four bytes of the name stay and two zeros close it, so a
  // caller that walks the list still finds its end.
  EXPECT_EQ(GetPrivateProfileString("Keys", nullptr, "", buf, 6, "lists.ini"), 4u);
  EXPECT_EQ(std::string(buf, 6), std::string("abcd\0\0", 6));
}

TEST_F(ProfileTest, CutListKeepsWholeCharacters) {
  WriteIni("lists.ini", "[Keys]\nK\xC3\xB6ln=1\n");
  char buf[5];
  std::memset(buf, '#', sizeof buf);
  // Size 4 leaves 2 bytes, K and the first half of the next character. The half is overwritten
  // with a zero, yet the answer stays size - 2 = 2, so it counts a byte that is no text.
  EXPECT_EQ(GetPrivateProfileString("Keys", nullptr, "", buf, 4, "lists.ini"), 2u);
  EXPECT_EQ(std::string(buf, 4), std::string("K\0\0\0", 4));
}

TEST_F(ProfileTest, NullSectionListsTheSections) {
  // The entry before the first header belongs to no section, [KEYS] repeats [Keys], and blanks
  // inside and around the brackets are dropped. Three names remain, 5 + 6 + 7 = 18 bytes with
  // their zeros.
  WriteIni("lists.ini", "top=ignored\n[Keys]\na=1\n[Other]\n[KEYS]\nb=2\n  [ Spaced ]  \n");
  UINT answered = 0;
  EXPECT_EQ(GetList(nullptr, 100, &answered), std::string("Keys\0Other\0Spaced\0\0", 19));
  EXPECT_EQ(answered, 18u);
  // Size 9 keeps 7 bytes: Keys, its zero and the first two letters of Other.
  EXPECT_EQ(GetList(nullptr, 9, &answered), std::string("Keys\0Ot\0", 8));
  EXPECT_EQ(answered, 7u);
  EXPECT_EQ(Get(nullptr, nullptr, "", "missing.ini"), "");
}

TEST_F(ProfileTest, DuplicateSectionsReadAsOne) {
  WriteIni("telva.ini", "[A]\nx=1\n[B]\nx=2\n[a]\ny=3\nx=4\n");
  // Sections whose names differ just in case are searched in file order as if joined, so x=1 hides
  // the x=4 further down.
  EXPECT_EQ(Get("A", "x", "", "telva.ini"), "1");  // the first entry wins
  EXPECT_EQ(Get("A", "y", "", "telva.ini"), "3");
  // Deletes both x entries, from [A] and from [a]. Removing just the first would bring the hidden
  // x=4 to light. The x of [B] stays.
  ASSERT_TRUE(WritePrivateProfileString("A", "x", nullptr, "telva.ini"));
  EXPECT_EQ(Get("A", "x", "gone", "telva.ini"), "gone");
  EXPECT_EQ(ReadIni("telva.ini"), "[A]\n[B]\nx=2\n[a]\ny=3\n");
  // A null key removes the section in both places where it stands.
  ASSERT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, "telva.ini"));
  EXPECT_EQ(ReadIni("telva.ini"), "[B]\nx=2\n");
}

TEST_F(ProfileTest, WritingCreatesFileSectionAndKey) {
  EXPECT_FALSE(fs::exists(WindowsDirectory() + "/KRV.INI"));
  ASSERT_TRUE(WritePrivateProfileString("KRV", "RingLine1", "3", "KRV.INI"));
  EXPECT_EQ(ReadIni("KRV.INI"), "[KRV]\nRingLine1=3\n");
  // The file is named in lower case now, but the entries go to the KRV.INI that exists. A new
  // section is set off by a blank line.
  ASSERT_TRUE(WritePrivateProfileString("KRV", "RingLine2", "5", "krv.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Other", "Key", "value", "krv.ini"));
  EXPECT_EQ(ReadIni("KRV.INI"), "[KRV]\nRingLine1=3\nRingLine2=5\n\n[Other]\nKey=value\n");
}

TEST_F(ProfileTest, WritesAreVisibleAtOnce) {
  for (int i = 0; i < 20; ++i) {
    std::string v = std::to_string(i * 37);
    // Spelling of file, section and key changes between the write and the reads, and the value
    // grows from one digit to three (0 to 703). An answer kept from an earlier round would be
    // noticed at once.
    ASSERT_TRUE(WritePrivateProfileString("Test", "OpenWillFail", v.c_str(), "Fantel.Ini"));
    EXPECT_EQ(Get("Test", "OpenWillFail", "", "fantel.ini"), v);
    EXPECT_EQ(GetPrivateProfileInt("test", "openwillfail", -1, "FANTEL.INI"), static_cast<UINT>(i * 37));
  }
}

TEST_F(ProfileTest, AWriteKeepsTheRestOfTheFileAsItStood) {
  // Holds what a careless rewrite would lose: comments, blank lines, an indented entry, blanks
  // around '=' and a line that is no entry.
  const std::string before =
      "; shipped settings\n"
      "\n"
      "[Dialing]\n"
      "NumberOfRings = 6   ; rings\n"
      "  Pulse=0\n"
      "odd line\n"
      "\n"
      "; about the language\n"
      "[Language]\n"
      "CurrentLanguage=01\n";
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"change", "dialing", "pulse", "1",
       "; shipped settings\n\n[Dialing]\nNumberOfRings = 6   ; rings\nPulse=1\nodd line\n\n"
       "; about the language\n[Language]\nCurrentLanguage=01\n"},
      {"add key after the last entry", "Dialing", "R", "F",
       "; shipped settings\n\n[Dialing]\nNumberOfRings = 6   ; rings\n  Pulse=0\nR=F\nodd line\n\n"
       "; about the language\n[Language]\nCurrentLanguage=01\n"},
      {"add section at the end", "Orbel", "Enabled", "1", before + "\n[Orbel]\nEnabled=1\n"},
      {"delete key", "Dialing", "NumberOfRings", nullptr,
       "; shipped settings\n\n[Dialing]\n  Pulse=0\nodd line\n\n"
       "; about the language\n[Language]\nCurrentLanguage=01\n"},
      {"delete section", "Dialing", nullptr, nullptr,
       "; shipped settings\n\n[Language]\nCurrentLanguage=01\n"},
      {"delete last section", "Language", nullptr, nullptr,
       "; shipped settings\n\n[Dialing]\nNumberOfRings = 6   ; rings\n  Pulse=0\nodd line\n\n"
       "; about the language\n"},
      {"delete missing key", "Dialing", "Missing", nullptr, before},
      {"delete missing section", "Missing", nullptr, nullptr, before},
      {"same value", "Language", "CurrentLanguage", "01", before},
  };
  // A changed entry is written anew with the key as the file spells it, so "pulse" gives "Pulse=1"
  // without its indent. A new key follows the last entry, ahead of the odd line. Deleting a
  // section takes the lines down to the next header, also the comment just above that header.
  // Deleting what is not there succeeds and changes nothing.
  for (const Case& c : cases) {
    // Each case starts from the same file, so the order of the table has no effect.
    WriteIni("telva.ini", before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "telva.ini")) << c.name;
    EXPECT_EQ(ReadIni("telva.ini"), c.after) << c.name;
  }
}

TEST_F(ProfileTest, WrittenValuesReadBack) {
  struct Case {
    const char* value;
    const char* readBack;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"  padded  ", "padded"},
      {"\"  quoted  \"", "  quoted  "},
      {"a=b;c", "a=b;c"},
      {"B\xC3\xBCro", "B\xC3\xBCro"},
  };
  // Values are stored as given and the reading rules apply afterwards: outer blanks are lost
  // unless quotes protect them, and the quotes themselves go. A '=' or ';' inside a value is plain
  // text.
  for (const Case& c : cases) {
    ASSERT_TRUE(WritePrivateProfileString("S", "K", c.value, "telva.ini")) << c.value;
    EXPECT_EQ(Get("S", "K", "default", "telva.ini"), c.readBack) << c.value;
  }
}

TEST_F(ProfileTest, DeletingFromAMissingFileCreatesNothing) {
  // The wanted state, no such entry, is already reached, so the calls succeed without making an
  // empty file.
  EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, "ghost.ini"));
  EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, "ghost.ini"));
  EXPECT_FALSE(fs::exists(WindowsDirectory() + "/ghost.ini"));
}

TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused) {
  const std::string before = "[S]\nK=1\n";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "K", "1\n[Injected]\nX=2"},
      {"S", "K", "1\r"},
      {"S", "A=B", "1"},
      {"S", "", "1"},
      {"S", "   ", "1"},
      {"S", ";K", "1"},
      {"S", "[K]", "1"},
      {"S", "K\nL", "1"},
      {"S]x", "K", "1"},
      {"S\n", "K", "1"},
      {nullptr, "K", "1"},
      {nullptr, nullptr, "1"},
  };
  // These texts would read back as something else. A line break in a value starts a new line, here
  // even a new section; '=' in a key moves the split; a leading ';' or '[' makes a comment or a
  // header; ']' ends the section name early. The file has to stay as it was after each refusal.
  for (const Case& c : cases) {
    WriteIni("telva.ini", before);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "telva.ini"))
        << (c.key ? c.key : "(null)");
    EXPECT_EQ(ReadIni("telva.ini"), before);
  }
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", nullptr));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", ""));
  // Nulls for section, key and value together are no entry to write and succeed, while a null
  // section with a value is refused above.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "telva.ini"));  // flush
}

TEST_F(ProfileTest, WritesGoThroughATemporaryFileThatDoesNotStay) {
  std::string path = WriteIni("telva.ini", "[S]\nK=1\n");
  // Rights unlike the usual ones for a new file, so the check below shows that the replacing file
  // takes them over from the old one.
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", "telva.ini"));
  std::vector<std::string> names;
  // The listing must hold the ini file alone. A temporary file left behind would show up as a
  // second name.
  for (const auto& e : fs::directory_iterator(WindowsDirectory())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"telva.ini"});
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ProfileTest, ALinkedIniStaysALink) {
  fs::create_directories(home_ + "/shared");
  std::ofstream(home_ + "/shared/filter.ini") << "[CalcEOS]\nVariation=3\n";
  // Renaming a new file over this name would replace the link and leave the shared file with its
  // old value. The write therefore has to reach the file the link points to.
  fs::create_symlink(home_ + "/shared/filter.ini", WindowsDirectory() + "/filter.ini");
  ASSERT_TRUE(WritePrivateProfileString("CalcEOS", "Variation", "4", "filter.ini"));
  EXPECT_TRUE(fs::is_symlink(WindowsDirectory() + "/filter.ini"));
  EXPECT_EQ(GetPrivateProfileInt("CalcEOS", "Variation", 0, "filter.ini"), 4u);
  std::ifstream in(home_ + "/shared/filter.ini");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "[CalcEOS]\nVariation=4\n");
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
  // A folder under the ini name exists but cannot be read as a file. Reading answers the default.
  // Writing must fail, since taking it for an empty file would mean replacing it.
  fs::create_directories(WindowsDirectory() + "/folder.ini");
  EXPECT_EQ(Get("S", "K", "default", "folder.ini"), "default");
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", "folder.ini"));
  EXPECT_TRUE(fs::is_directory(WindowsDirectory() + "/folder.ini"));
}

TEST_F(ProfileTest, WriteToAFolderThatIsNotThereFails) {
  // A write creates a missing file but not a missing folder.
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "1", "C:\\NOWHERE\\X.INI"));
}

TEST_F(ProfileTest, AChangeOnDiskIsSeen) {
  std::string path = WriteIni("telva.ini", "[S]\nK=1\n");
  EXPECT_EQ(Get("S", "K", "", "telva.ini"), "1");
  // The file has been read once, so a kept copy may exist. The steps below change it in ways such
  // a copy could miss: a new size, the same size, another file renamed over it, and removal.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "[S]\nK=22\n";  // rewritten in place
  EXPECT_EQ(Get("S", "K", "", "telva.ini"), "22");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "[S]\nK=33\n";  // same size
  EXPECT_EQ(Get("S", "K", "", "telva.ini"), "33");
  std::string other = WindowsDirectory() + "/next.tmp";
  std::ofstream(other, std::ios::binary) << "[S]\nK=44\n";
  fs::rename(other, path);  // replaced
  EXPECT_EQ(Get("S", "K", "", "telva.ini"), "44");
  fs::remove(path);
  EXPECT_EQ(Get("S", "K", "gone", "telva.ini"), "gone");
}

TEST_F(ProfileTest, EveryRewriteInPlaceIsSeenAtOnce) {
  // Rewrites of the same size, each read back at once: whatever the kept
  // file's stamp, no change may go unseen.
  std::string path = WriteIni("telva.ini", "[S]\nK=00000\n");
  for (int i = 1; i <= 200; ++i) {
    char value[8];
    // Five digits with leading zeros keep the file's size the same in the 200 rounds, so the size
    // cannot give a change away. The loop stops at the first stale answer.
    std::snprintf(value, sizeof value, "%05d", i);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "[S]\nK=" << value << "\n";
    ASSERT_EQ(Get("S", "K", "", "telva.ini"), value);
  }
}

TEST_F(ProfileTest, RepeatedLookupsAnswerAsTheFirst) {
  // The first lookup in a kept file goes over its lines, later ones may not:
  // every answer stays the same.
  WriteIni("many.ini",
           "Orphan=0\n[Alpha]\nKey=1\nkey=2\n[Beta]\nKey=3\n[alpha]\nOther=4\nKEY=5\n[]\nBare=6\n");
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Covers the ways an index of names could go wrong: entries of a section split in two, a first
  // entry that must win, names that are just the start of another (Ke, Alph) or longer (Keys), and
  // the section with an empty name. The orphan above the first header belongs to none.
  const Case cases[] = {
      {"Alpha", "Key", "1"},   {"ALPHA", "kEY", "1"}, {"alpha", "Other", "4"}, {"Beta", "key", "3"},
      {"Beta", "Other", "-"},  {"Gamma", "Key", "-"}, {"", "Bare", "6"},       {"Alpha", "Orphan", "-"},
      {"Alpha", "Ke", "-"},    {"Alph", "Key", "-"},  {"Alpha", "Keys", "-"},  {"Alpha", "K\xC3\xA9y", "-"},
  };
  // The rounds run over the whole table, so later ones meet names both found and missed before.
  for (int round = 0; round < 3; ++round)
    for (const Case& c : cases)
      EXPECT_EQ(Get(c.section, c.key, "-", "many.ini"), c.expected) << c.section << "/" << c.key << " round " << round;
  // Names beyond ASCII: found by the Unicode-aware compare, first and later.
  WriteIni("wide.ini", "[\xC3\x84rger]\n\xC3\x9C" "ber=1\nKey=2\n");
  // The two lookups spell the section differently and must reach the same one, in the first round
  // as in the later ones.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Get("\xC3\xA4RGER", "\xC3\xBC" "BER", "-", "wide.ini"), "1");
    EXPECT_EQ(Get("\xC3\x84rger", "key", "-", "wide.ini"), "2");
  }
}

TEST_F(ProfileTest, LineEndsAndByteOrderMarkAreKept) {
  // The byte order mark stands right before the first header, which must still be recognised. The
  // last line has no line end.
  WriteIni("telva.ini", "\xEF\xBB\xBF[Dialing]\r\nPulse=0\r\n\r\n[Language]\r\nCurrentLanguage=01");
  EXPECT_EQ(Get("Dialing", "Pulse", "", "telva.ini"), "0");
  EXPECT_EQ(Get("Language", "CurrentLanguage", "", "telva.ini"), "01");
  // The new line takes the \r\n of the file and goes before the blank line that separates the
  // sections.
  ASSERT_TRUE(WritePrivateProfileString("Dialing", "R", "F", "telva.ini"));
  EXPECT_EQ(ReadIni("telva.ini"),
            "\xEF\xBB\xBF[Dialing]\r\nPulse=0\r\nR=F\r\n\r\n[Language]\r\nCurrentLanguage=01");
  // Here the entry follows a line without an end, so that line gets its \r\n first. Otherwise the
  // two entries would run together.
  ASSERT_TRUE(WritePrivateProfileString("Language", "Other", "x", "telva.ini"));
  EXPECT_EQ(ReadIni("telva.ini"),
            "\xEF\xBB\xBF[Dialing]\r\nPulse=0\r\nR=F\r\n\r\n[Language]\r\nCurrentLanguage=01\r\n"
            "Other=x\r\n");
}

TEST_F(ProfileTest, ABrokenFileLosesNoOtherEntries) {
  const std::string junk(100000, 'x');
  // The length of 5 is given because the value contains a zero byte, at which the literal would
  // end.
  const std::string head = "[S]\nA=1\n" + junk + "\n" + std::string("B=\0\x01\xFF", 5) + "\n";
  // The header has no closing bracket and still opens a section named Unclosed. The long value
  // follows in it, and a second [S] comes after.
  const std::string tail = "[Unclosed\nC=3\nLongValue=" + junk + "\n[S]\nD=4\n";
  const std::string content = head + tail;
  WriteIni("broken.ini", content);
  EXPECT_EQ(Get("S", "A", "", "broken.ini"), "1");
  EXPECT_EQ(Get("S", "D", "", "broken.ini"), "4");
  EXPECT_EQ(Get("Unclosed", "C", "", "broken.ini"), "3");
  // A buffer of 99 holds 98 characters and the zero, while ProfileString below returns the 100000
  // characters whole.
  EXPECT_EQ(Get("Unclosed", "LongValue", "", "broken.ini", 99), junk.substr(0, 98));
  EXPECT_EQ(ProfileString("Unclosed", "LongValue", "", "broken.ini"), junk);
  ASSERT_TRUE(WritePrivateProfileString("S", "E", "5", "broken.ini"));
  // E goes behind B, the last entry of the first [S], not into the second one. The damaged lines
  // come back byte for byte.
  EXPECT_EQ(ReadIni("broken.ini"), head + "E=5\n" + tail);
}

// A zero byte in a line ends its text as the callers see it: the answer is
// the length of the value they get, a name never splits into two in a list,
// and a line whose zero comes before its '=' is no entry.
TEST_F(ProfileTest, AZeroByteEndsTheNameOrValueOfItsLine) {
  // The length of 38 counts the zero bytes inside the text. It must change with the literal.
  const std::string content = std::string("[Pro\0file]\nKey=1\0\0\0\0\nK\0ey=2\n[S]\nA=x\0y\n", 38);
  WriteIni("zeros.ini", content);
  EXPECT_EQ(Get("Pro", "Key", "", "zeros.ini"), "1");  // Get checks the answer is the text's length
  EXPECT_EQ(Get("Pro", "K", "none", "zeros.ini"), "none");
  EXPECT_EQ(Get("S", "A", "", "zeros.ini"), "x");
  EXPECT_EQ(ProfileString("S", "A", "", "zeros.ini"), "x");
  UINT answered = 0;
  std::vector<char> buf(64, '#');
  answered = GetPrivateProfileString(nullptr, nullptr, "", buf.data(), 64, "zeros.ini");
  // The section appears as Pro. Copied with the bytes after its zero, it would look like two
  // names, Pro and file].
  EXPECT_EQ(std::string(buf.data(), answered + 1), std::string("Pro\0S\0\0", 7));
  answered = GetPrivateProfileString("Pro", nullptr, "", buf.data(), 64, "zeros.ini");
  // The line with the zero inside its key has its '=' behind the zero, so it is no entry and Key
  // stands alone in the list.
  EXPECT_EQ(std::string(buf.data(), answered + 1), std::string("Key\0\0", 5));
  // The file itself stays as it was, also when another key is written.
  ASSERT_TRUE(WritePrivateProfileString("S", "B", "2", "zeros.ini"));
  EXPECT_EQ(ReadIni("zeros.ini"), content + "B=2\n");
}

TEST_F(ProfileTest, WinIniCallsUseTheWindowsDirectory) {
  // No win.ini has been written yet, so the default is the answer.
  EXPECT_EQ(ProfileString("intl", "sList", ";", "win.ini"), ";");
  ASSERT_TRUE(WriteProfileString("intl", "sList", ","));
  ASSERT_TRUE(WriteProfileString("intl", "iCountry", "49"));
  // The calls without a file name write to win.ini in the Windows directory, where the test finds
  // both entries under one header.
  EXPECT_EQ(ReadIni("win.ini"), "[intl]\nsList=,\niCountry=49\n");
  char buf[6];
  EXPECT_EQ(GetProfileString("intl", "sList", ";", buf, sizeof buf), 1u);
  EXPECT_STREQ(buf, ",");
  EXPECT_EQ(GetProfileInt("intl", "iCountry", 1), 49u);
  ASSERT_TRUE(WriteProfileString("TelvaCheck", "x", "1"));
  ASSERT_TRUE(WriteProfileString("TelvaCheck", nullptr, nullptr));
  // Creating the section put a blank line before its header. Deleting starts at the header, so
  // that blank line stays.
  EXPECT_EQ(ReadIni("win.ini"), "[intl]\nsList=,\niCountry=49\n\n");
}

TEST_F(ProfileTest, ProfileStringGivesTheWholeValueOrTheDefault) {
  WriteIni("telva.ini", "[S]\nK=\" value \"\n");
  // The quotes go and the blanks they hold stay. The answer is a string, so no buffer size can cut
  // it.
  EXPECT_EQ(ProfileString("S", "K", "d", "telva.ini"), " value ");
  EXPECT_EQ(ProfileString("S", "Missing", "d", "telva.ini"), "d");
  EXPECT_EQ(ProfileString("S", "Missing", nullptr, "telva.ini"), "");
  // A null section or file name gives the default, and a null default counts as an empty text.
  EXPECT_EQ(ProfileString(nullptr, "K", "d", "telva.ini"), "d");
  EXPECT_EQ(ProfileString("S", "K", "d", nullptr), "d");
}

}  // namespace
