// Tests of the user data folder, the suite's folders and DOS path mapping.
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. The old value is copied into a string before
  // setenv runs, because the pointer from getenv may no longer hold once the environment changes.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  // Empty when the variable was not set at all, so the destructor can tell that from a variable
  // set to an empty text and unset it again.
  std::optional<std::string> old_;
};

// Every test runs in a fresh user data folder and leaves the current
// directory as it found it.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "telva-paths-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it gets the string's own writable buffer and tmpl
    // afterwards holds the real folder name.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    home_ = tmpl;
    SetTelvaHome(home_);
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Tests may have entered a folder below home_, so the old current directory comes back before
    // the tree is removed.
    fs::current_path(cwd_);
    SetTelvaHome("");
    fs::remove_all(home_);
  }

  void Touch(const std::string& relative) {
    // Creates the missing parent folders first, since an ofstream makes a file but no folders.
    fs::path p = fs::path(home_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }

  std::string home_;
  fs::path cwd_;
};

TEST_F(PathsTest, HomeComesFromSetTelvaHomeThenEnvThenDefault) {
  EXPECT_EQ(TelvaHome(), home_);
  SetTelvaHome("");
  {
    // The slash at the end is dropped from the answer, so callers can append "/name" without
    // doubling it.
    ScopedEnv env("TELVA_HOME", "/srv/telva-home/");
    EXPECT_EQ(TelvaHome(), "/srv/telva-home");
  }
  {
    ScopedEnv env("TELVA_HOME", nullptr);
    ScopedEnv user("HOME", "/home/someone");
    EXPECT_EQ(TelvaHome(), "/home/someone/.local/share/telvarion");
  }
}

TEST_F(PathsTest, RelativeHomeIsTakenFromTheCurrentDirectory) {
  // The relative name is joined to the folder that is current now. Once answered, the home is
  // absolute, and the later change to "/" must not move it.
  fs::current_path(home_);
  SetTelvaHome("inner/");
  EXPECT_EQ(TelvaHome(), home_ + "/inner");
  fs::current_path("/");
  EXPECT_EQ(TelvaHome(), home_ + "/inner");
}

TEST_F(PathsTest, FoldersAreCreatedOnDemand) {
  // SetUp makes just home_ itself. These checks stand before the calls to show that asking for a
  // folder is what creates it.
  EXPECT_FALSE(fs::exists(home_ + "/windows"));
  EXPECT_FALSE(fs::exists(home_ + "/telva"));
  EXPECT_EQ(WindowsDirectory(), home_ + "/windows");
  EXPECT_EQ(SuiteDirectory(), home_ + "/telva");
  EXPECT_TRUE(fs::is_directory(home_ + "/windows"));
  EXPECT_TRUE(fs::is_directory(home_ + "/telva"));
}

TEST_F(PathsTest, FoldersAreCreatedBelowAHomeThatDoesNotExistYet) {
  SetTelvaHome(home_ + "/not/yet");
  EXPECT_TRUE(fs::is_directory(WindowsDirectory()));
  EXPECT_EQ(WindowsDirectory(), home_ + "/not/yet/windows");
}

TEST_F(PathsTest, GetWindowsDirectoryAnswersLengthOrNeededSize) {
  const std::string dir = home_ + "/windows";
  // Length without the closing zero. A dir of 30 bytes needs a buffer of 31, so 31 answers 30,
  // while 30 holds 29 bytes and answers 31.
  const UINT len = static_cast<UINT>(dir.size());
  char buf[4096];

  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), len);
  EXPECT_EQ(std::string(buf), dir);

  EXPECT_EQ(GetWindowsDirectory(buf, len + 1), len);  // exactly fits
  EXPECT_EQ(std::string(buf), dir);

  EXPECT_EQ(GetWindowsDirectory(buf, len), len + 1);  // one short: cut, needed size
  EXPECT_EQ(std::string(buf), dir.substr(0, len - 1));

  EXPECT_EQ(GetWindowsDirectory(buf, 1), len + 1);
  EXPECT_EQ(std::string(buf), "");

  // With size 0 there is no room even for the closing zero, so the marker must survive. A null
  // buffer also answers the needed size, whatever size is passed.
  buf[0] = 'z';
  EXPECT_EQ(GetWindowsDirectory(buf, 0), len + 1);
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(GetWindowsDirectory(nullptr, 100), len + 1);
}

TEST_F(PathsTest, GetWindowsDirectoryCutsAtACharacterBoundary) {
  SetTelvaHome(home_ + "/B\xC3\xBCro");  // "Büro"
  const std::string dir = WindowsDirectory();
  // Byte offset of the two-byte character. A buffer of umlaut + 2 has room for umlaut + 1 bytes
  // and the zero, which would split the character, so the cut moves back to umlaut.
  const std::size_t umlaut = dir.find("\xC3\xBC");
  char buf[4096];
  // Room for everything up to the middle of the two-byte character.
  GetWindowsDirectory(buf, static_cast<UINT>(umlaut + 2));
  EXPECT_EQ(std::string(buf), dir.substr(0, umlaut));
}

TEST_F(PathsTest, EnterSuiteDirectoryMakesItCurrent) {
  ASSERT_TRUE(EnterSuiteDirectory());
  EXPECT_EQ(fs::current_path(), fs::path(SuiteDirectory()));
}

TEST_F(PathsTest, ProgramDirectoryComesFromEnvElseFromTheExecutable) {
  {
    ScopedEnv env("TELVA_BIN_DIR", "/opt/telva/bin/");
    EXPECT_EQ(ProgramDirectory(), "/opt/telva/bin");
  }
  ScopedEnv env("TELVA_BIN_DIR", nullptr);
  // On Linux this link names the running test program, which gives the folder to compare with.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(ProgramDirectory(), self.parent_path().string());
  EXPECT_TRUE(fs::exists(fs::path(ProgramDirectory()) / self.filename()));
}

TEST_F(PathsTest, DosPathsMapOntoTheDrivesAndFindFilesInAnyCase) {
  Touch("c/telva/data/pbook.db");
  Touch("c/telva/Telva.ini");
  // Sends drive E: to a folder of its own, outside the usual letter folder under home_. setenv
  // copies the text, so the temporary string may end with this statement.
  ScopedEnv drive("TELVA_DRIVE_E", (home_ + "/elsewhere/").c_str());
  struct Case {
    const char* dos;
    std::string expected;  // below the user data folder
  } cases[] = {
      {"C:\\TELVA\\DATA\\PBOOK.DB", "c/telva/data/pbook.db"},
      {"c:\\telva\\data\\pbook.db", "c/telva/data/pbook.db"},
      {"C:\\Telva\\TELVA.INI", "c/telva/Telva.ini"},
      {"C:/TELVA\\\\DATA//PBook.db", "c/telva/data/pbook.db"},
      {"\\TELVA\\DATA\\PBOOK.DB", "c/telva/data/pbook.db"},  // rooted: drive C:
      {"C:TELVA\\TELVA.INI", "c/telva/Telva.ini"},           // from the drive's root
      {"C:\\TELVA\\NEW.INI", "c/telva/NEW.INI"},             // not there: as given
      {"C:\\TELVA\\NEW\\SUB\\X.TXT", "c/telva/NEW/SUB/X.TXT"},
      {"C:\\TELVA\\TELVA.INI\\SUB", "c/telva/Telva.ini/SUB"},  // a file is no folder
      {"C:\\TELVA\\DATA\\", "c/telva/data"},
      {"C:\\", "c"},
      {"C:", "c"},
      {"D:\\SETUP.EXE", "d/SETUP.EXE"},
      {"e:\\Notes.TXT", "elsewhere/Notes.TXT"},
  };
  // Parts of the path that exist take the spelling on disk, and from the first one not found the
  // rest stays as given, with backslashes turned to slashes. So TELVA\NEW\SUB becomes
  // telva/NEW/SUB.
  for (const Case& c : cases)
    EXPECT_EQ(MapDosPath(c.dos), home_ + "/" + c.expected) << c.dos;
}

TEST_F(PathsTest, DriveCIsThereBeforeAnythingIsWrittenOnIt) {
  // The mapping itself makes the drive's folder, so a program can create a file in the root of C:
  // without a step before it.
  EXPECT_EQ(MapDosPath("C:\\DIAL2.JOB"), home_ + "/c/DIAL2.JOB");
  EXPECT_TRUE(fs::is_directory(home_ + "/c"));
}

TEST_F(PathsTest, PathsOfThisSystemStayAsTheyAre) {
  Touch("telva/pbook.db");
  EXPECT_EQ(MapDosPath(home_ + "/telva/pbook.db"), home_ + "/telva/pbook.db");
  // The search in any case also works on a path that already starts at this system's root, and the
  // next check shows that a backslash in it still separates folders.
  EXPECT_EQ(MapDosPath(home_ + "/TELVA/PBOOK.DB"), home_ + "/telva/pbook.db");
  EXPECT_EQ(MapDosPath(home_ + "/telva\\new.db"), home_ + "/telva/new.db");
  EXPECT_EQ(MapDosPath(""), "");
}

TEST_F(PathsTest, RelativePathsStayRelativeToTheCurrentDirectory) {
  Touch("telva/Data/pbook.db");
  Touch("telva/dial2.job");
  // The lookup of relative names starts at the current directory, so the suite folder has to be
  // entered before the table runs.
  ASSERT_TRUE(EnterSuiteDirectory());
  struct Case {
    const char* dos;
    const char* expected;
  } cases[] = {
      {"DIAL2.JOB", "dial2.job"},
      {"DATA\\PBOOK.DB", "Data/pbook.db"},
      {".\\data\\Pbook.Db", "./Data/pbook.db"},
      {"..\\TELVA\\DIAL2.JOB", "../telva/dial2.job"},
      {"TELVA.LPN", "TELVA.LPN"},
      {"DATA\\NEW\\X.DB", "Data/NEW/X.DB"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapDosPath(c.dos), c.expected) << c.dos;
}

TEST_F(PathsTest, NamesBeyondAsciiAreFoundInAnyCase) {
  // The literal is split because a hex escape takes in the hex digits that follow, and the b and e
  // of the name are such digits.
  Touch("c/telva/\xC3\xBC" "bersicht.txt");  // "übersicht.txt"
  EXPECT_EQ(MapDosPath("C:\\TELVA\\\xC3\x9C" "BERSICHT.TXT"),
            home_ + "/c/telva/\xC3\xBC" "bersicht.txt");
}

TEST_F(PathsTest, OfNamesDifferingOnlyInCaseTheSmallestIsFound) {
  // Needs a file system that tells case apart. Byte order puts 'D' (0x44) before 'd' (0x64), so
  // DIAL2.JOB wins for Dial2.Job, but an exact match such as dial2.job comes before that rule.
  Touch("telva/dial2.job");
  Touch("telva/DIAL2.JOB");
  EXPECT_EQ(FindExistingPathNoCase(home_ + "/telva/Dial2.Job"), home_ + "/telva/DIAL2.JOB");
  EXPECT_EQ(FindExistingPathNoCase(home_ + "/telva/dial2.job"), home_ + "/telva/dial2.job");
}

TEST_F(PathsTest, IniNamesWithoutAFolderLiveInTheWindowsDirectory) {
  Touch("windows/telva.ini");
  Touch("c/telva/setup.ini");
  const std::string win = home_ + "/windows/";
  EXPECT_EQ(IniPath("Telva.ini"), win + "telva.ini");
  EXPECT_EQ(IniPath("TELVA.INI"), win + "telva.ini");
  // No such file is there yet, so the name keeps the caller's spelling.
  EXPECT_EQ(IniPath("KRV.INI"), win + "KRV.INI");
  EXPECT_EQ(IniPath("C:\\TELVA\\SETUP.INI"), home_ + "/c/telva/setup.ini");
  EXPECT_EQ(IniPath(nullptr), "");
  EXPECT_EQ(IniPath(""), "");
}

TEST_F(PathsTest, IniNameWithARelativeFolderIsFromTheCurrentDirectory) {
  Touch("telva/cfg/filter.ini");
  // A name with a folder part is not looked for in the Windows directory, so the answer stays
  // relative to the folder entered here.
  ASSERT_TRUE(EnterSuiteDirectory());
  EXPECT_EQ(IniPath("CFG\\FILTER.INI"), "cfg/filter.ini");
}

}  // namespace
