// Shared set-up of the numbers tests: a fresh desktop, fixture tables in the suite folder, a profile in telva.ini.
#pragma once

#include "numbers/phonenumber.h"
#include "numbers/userprofile.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace numbers_test {

inline std::string Fixture(const std::string& name) { return std::string(TELVA_TEST_DATA) + "/" + name; }

inline std::string FixtureBytes(const std::string& name) {
  return telva::TestDesktop::ReadFile(Fixture(name));
}

struct ProfileTexts {
  const char* prefix;
  const char* longDistance;
  const char* international;
  const char* country;
  const char* area;
};

// The dialing location of the examples: Munich, Germany, outside line with 0.
constexpr ProfileTexts kMunich{"0", "0", "00", "49", "89"};
// New York, outside line with 9.
constexpr ProfileTexts kNewYork{"9", "1", "011", "1", "212"};

inline TCUserProfile MakeProfile(const ProfileTexts& t) {
  TCUserProfile p;
  p.Prefix = t.prefix;
  p.LongDistance = t.longDistance;
  p.International = t.international;
  p.Country = t.country;
  p.Area = t.area;
  p.RingingWave = 1;
  p.ExternCount = 3;
  return p;
}

// Field by field, so that a failure names the field.
inline void ExpectSameNumber(const TCPhoneNumber& got, const TCPhoneNumber& want) {
  EXPECT_EQ(got.Name, want.Name);
  EXPECT_EQ(got.CountryCode, want.CountryCode);
  EXPECT_EQ(got.AreaCode, want.AreaCode);
  EXPECT_EQ(got.Number, want.Number);
  EXPECT_EQ(got.Internal, want.Internal);
  EXPECT_EQ(got.OutsideLineOnly, want.OutsideLineOnly);
}

inline void ExpectSameProfile(const TCUserProfile& got, const TCUserProfile& want) {
  EXPECT_EQ(got.Id, want.Id);
  EXPECT_EQ(got.Description, want.Description);
  EXPECT_EQ(got.Prefix, want.Prefix);
  EXPECT_EQ(got.LongDistance, want.LongDistance);
  EXPECT_EQ(got.International, want.International);
  EXPECT_EQ(got.Area, want.Area);
  EXPECT_EQ(got.Country, want.Country);
  EXPECT_EQ(got.RingingWave, want.RingingWave);
  EXPECT_EQ(got.ExternCount, want.ExternCount);
}

// Every test starts as a fresh user data folder does: Digitra's load hook has
// put the shipped tables of the program folder into the suite folder.
class NumbersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("TELVA_BIN_DIR", TELVA_BIN_DIR, 1); }

  // Copies a fixture table into the suite folder (the current directory) under the name the parser opens.
  void InstallTable(const std::string& fixture, const std::string& as) {
    telva::TestDesktop::WriteFile(desk.SuiteDir() + "/" + as, FixtureBytes(fixture));
  }
  void InstallTables(const std::string& country, const std::string& area) {
    InstallTable(country, "Country.db");
    InstallTable(area, "Area.db");
  }
  void RemoveTables() {
    std::filesystem::remove(desk.SuiteDir() + "/Country.db");
    std::filesystem::remove(desk.SuiteDir() + "/Area.db");
  }
  void WriteProfile(const ProfileTexts& t) {
    TCUserProfile p = MakeProfile(t);
    ASSERT_EQ(p.WriteToIni("telva.ini"), 0);
  }
  bool DebugLineSeen(const std::string& line) const {
    const auto& lines = desk.DebugLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  telva::TestDesktop desk;
};

}  // namespace numbers_test
