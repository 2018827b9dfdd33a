// The dialling-code tables reach the suite folder from the program folder when the library loads, never over the user's.
#include "numbers/tests/numberstest.h"

#include "numbers/codetables.h"
#include "platform/kernel/session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace numbers_test;
namespace fs = std::filesystem;

namespace {

std::string Shipped(const char* name) { return Fixture(std::string("../../tables/") + name); }

std::vector<std::string> SuiteFiles(const std::string& suiteDir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(suiteDir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CodeTablesTest : public NumbersTest {
 protected:
  std::string SuiteFile(const char* name) const { return desk.SuiteDir() + "/" + name; }

  // The next session on the same user data folder: the load hooks run again.
  void RestartSession() {
    telva::EndSession();
    telva::StartSession(telva::TestDesktop::VirtualOptions());
  }
};

// Points the program folder elsewhere for one test.
class ScopedProgramDir {
 public:
  explicit ScopedProgramDir(const std::string& dir) { setenv("TELVA_BIN_DIR", dir.c_str(), 1); }
  ~ScopedProgramDir() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 1); }
};

TEST_F(CodeTablesTest, TheBuildPutsTheShippedTablesIntoTheProgramFolder) {
  for (const char* name : {kCountryTable, kAreaTable}) {
    std::string shipped = telva::TestDesktop::ReadFile(Shipped(name));
    ASSERT_FALSE(shipped.empty()) << name;
    EXPECT_EQ(telva::TestDesktop::ReadFile(std::string(TELVA_BIN_DIR) + "/" + name), shipped) << name;
  }
}

TEST_F(CodeTablesTest, AFreshSuiteFolderGetsTheShippedTablesWhenTheLibraryLoads) {
  for (const char* name : {kCountryTable, kAreaTable})
    EXPECT_EQ(telva::TestDesktop::ReadFile(SuiteFile(name)), telva::TestDesktop::ReadFile(Shipped(name))) << name;
  // Nothing else is left behind, and nothing was said.
  EXPECT_EQ(SuiteFiles(desk.SuiteDir()), (std::vector<std::string>{"Area.db", "Country.db"}));
  EXPECT_TRUE(desk.DebugLines().empty());
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(CodeTablesTest, TheUsersTablesStayAsTheyAreAtTheNextStart) {
  const std::string own = FixtureBytes("country-few-codes.db");
  telva::TestDesktop::WriteFile(SuiteFile("Country.db"), own);
  // Even a table the parser cannot use is the user's to mend.
  telva::TestDesktop::WriteFile(SuiteFile("Area.db"), "30\n");
  RestartSession();
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuiteFile("Country.db")), own);
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuiteFile("Area.db")), "30\n");
}

TEST_F(CodeTablesTest, AMissingTableIsPutBackAtTheNextStartAndTheOtherStays) {
  const std::string own = FixtureBytes("area-few-german-codes.db");
  telva::TestDesktop::WriteFile(SuiteFile("Area.db"), own);
  fs::remove(SuiteFile("Country.db"));
  RestartSession();
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuiteFile("Country.db")), telva::TestDesktop::ReadFile(Shipped("Country.db")));
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuiteFile("Area.db")), own);
}

TEST_F(CodeTablesTest, ATableInAnotherLetterCaseIsTheUsers) {
  RemoveTables();
  const std::string own = FixtureBytes("country-one-code.db");
  telva::TestDesktop::WriteFile(SuiteFile("COUNTRY.DB"), own);
  EXPECT_TRUE(InstallCodeTables());
  EXPECT_EQ(SuiteFiles(desk.SuiteDir()), (std::vector<std::string>{"Area.db", "COUNTRY.DB"}));
  EXPECT_EQ(telva::TestDesktop::ReadFile(SuiteFile("COUNTRY.DB")), own);
}

TEST_F(CodeTablesTest, AProgramFolderWithoutTablesIsToldAndLeavesNothingBehind) {
  RemoveTables();
  const std::string empty = desk.Home() + "/emptybin";
  fs::create_directories(empty);
  ScopedProgramDir bin(empty);
  desk.ClearObservations();
  EXPECT_FALSE(InstallCodeTables());
  EXPECT_EQ(desk.DebugLines(), (std::vector<std::string>{"Digitra: no Country.db in " + empty,
                                                          "Digitra: no Area.db in " + empty}));
  EXPECT_TRUE(SuiteFiles(desk.SuiteDir()).empty());
  // The parser then says so at its first lookup.
  WriteProfile(kMunich);
  std::string result;
  desk.RunInTask([&] { result = TCPhoneNumber().ParseNum("+44 20 7946 0000"); });
  EXPECT_EQ(result, "0044 20 7946 0000");
  ASSERT_EQ(desk.Boxes().size(), 1u);
  EXPECT_EQ(desk.Boxes()[0].text, "File 'Country.db' not found.");
}

TEST_F(CodeTablesTest, AFolderNamedLikeATableIsAnErrorNotACrash) {
  RemoveTables();
  fs::create_directories(SuiteFile("Country.db"));
  EXPECT_TRUE(InstallCodeTables());
  EXPECT_TRUE(fs::is_directory(SuiteFile("Country.db")));
  desk.ClearObservations();
  std::string code = "x";
  desk.RunInTask([&] { code = TCPhoneNumber::ExtractCode("4989", "Country.db"); });
  EXPECT_EQ(code, "");
  // Its size is no table's, or it cannot be read: either way a beep and no code.
  EXPECT_TRUE(DebugLineSeen("RecLen-Bug") || DebugLineSeen("fgets failed"));
  EXPECT_EQ(desk.Beeps(), 1);
}

}  // namespace
