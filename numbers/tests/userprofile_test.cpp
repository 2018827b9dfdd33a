// The dialing profile: its ini section, the driver's ring line, defaults and values that are no values.
#include "numbers/tests/numberstest.h"

#include "platform/kernel/profile.h"

#include <string>

using namespace numbers_test;

namespace {

// Checks how a dialing profile travels between the object and telva.ini, including missing, empty,
// malformed and over-long values. SetValue plants a single raw key and Read loads the whole
// profile into a new object, so a test can set text that WriteToIni would not produce. Office
// supplies a filled profile for the round trip, the copies and the refused value. The ring setting
// is also followed into the driver's KRV.INI.
class UserProfileTest : public NumbersTest {
 protected:
  void SetValue(const char* key, const char* value) {
    ASSERT_TRUE(WritePrivateProfileString("Profile", key, value, "telva.ini"));
  }
  TCUserProfile Read() {
    TCUserProfile p;
    EXPECT_EQ(p.ReadFromIni("telva.ini"), 0);
    return p;
  }
};

// RingingWave 0 and ExternCount 4 differ from the read defaults 1 and 3, so a round trip that lost
// either key would be noticed.
TCUserProfile Office() {
  TCUserProfile p;
  p.Id = "2";
  p.Description = "Büro München";
  p.Prefix = "0";
  p.LongDistance = "0";
  p.International = "00";
  p.Area = "89";
  p.Country = "49";
  p.RingingWave = 0;
  p.ExternCount = 4;
  return p;
}

TEST_F(UserProfileTest, AMissingSectionGivesEmptyTextsRingOnAndThreeDigitInternals) {
  TCUserProfile p = Read();
  // The constructor leaves both numbers at 0. The 1 and the 3 set below are the defaults
  // ReadFromIni applies to missing keys.
  TCUserProfile want;
  want.RingingWave = 1;
  want.ExternCount = 3;
  ExpectSameProfile(p, want);
}

TEST_F(UserProfileTest, WriteThenReadGivesTheSameProfile) {
  TCUserProfile office = Office();
  ASSERT_EQ(office.WriteToIni("telva.ini"), 0);
  ExpectSameProfile(Read(), office);
}

TEST_F(UserProfileTest, WriteToIniWritesTheKeysInOrderAndTheRingLineToTheDriversIni) {
  TCUserProfile office = Office();
  // A value that is neither the default 1 nor Office's 0, so finding it in both ini files shows it
  // came from this profile.
  office.RingingWave = 5;
  ASSERT_EQ(office.WriteToIni("telva.ini"), 0);
  EXPECT_EQ(ProfileString("DorvexSettings", "RingLine1", "", "KRV.INI"), "5");
  EXPECT_TRUE(telva::TestDesktop::FileExists(desk.WindowsDir() + "/KRV.INI"));

  std::string ini = telva::TestDesktop::ReadFile(desk.WindowsDir() + "/telva.ini");
  // Each search begins where the key before was found, so a key written too early is missed and
  // the order is checked along with the presence.
  std::size_t at = 0;
  for (const char* key : {"Id=", "Description=", "Prefix=", "LongDistance=", "International=", "Area=",
                          "Country=", "RingingWave=5", "ExternCount=4"}) {
    std::size_t found = ini.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " in\n" << ini;
    at = found;
  }
}

// The default "1" stands in for a missing key alone. A key that is there but empty is converted
// like other text and gives 0, and "12abc" gives 12 because conversion stops at the first
// character that is no digit.
TEST_F(UserProfileTest, RingingWaveIsReadAsTextAndConverted) {
  struct Case {
    const char* value;
    INT16 ringingWave;
  } cases[] = {
      {"1", 1}, {"0", 0}, {"5", 5}, {"-1", -1}, {"abc", 0}, {"12abc", 12}, {"", 0},
  };
  for (const Case& c : cases) {
    SetValue("RingingWave", c.value);
    EXPECT_EQ(Read().RingingWave, c.ringingWave) << c.value;
  }
}

TEST_F(UserProfileTest, ExternCountIsAnIntegerWithDefault3) {
  struct Case {
    const char* value;  // null: the key is missing
    INT16 externCount;
  } cases[] = {
      {nullptr, 3}, {"5", 5}, {"0", 0}, {"abc", 0},
  };
  // The null row deletes the key, which makes the default 3 apply; the later rows set it again.
  // "abc" gives 0 and not 3, since the key exists.
  for (const Case& c : cases) {
    SetValue("ExternCount", c.value);
    EXPECT_EQ(Read().ExternCount, c.externCount) << (c.value ? c.value : "(missing)");
  }
}

TEST_F(UserProfileTest, OverLongValuesAreReadWith98Characters) {
  // Longer than the 99-byte read buffer, which holds 98 characters and the closing zero.
  const std::string longText(120, 'd');
  for (const char* key : {"Id", "Description", "Prefix", "LongDistance", "International", "Area", "Country"})
    SetValue(key, longText.c_str());
  TCUserProfile p = Read();
  for (const std::string* field : {&p.Id, &p.Description, &p.Prefix, &p.LongDistance, &p.International,
                                   &p.Area, &p.Country})
    EXPECT_EQ(*field, std::string(98, 'd'));
  // Cut at a character boundary, never inside one.
  SetValue("Description", (std::string(97, 'x') + "ü").c_str());
  // The ü takes two bytes, so the text is 99 bytes long and just its first half would fit into the
  // 98. The whole letter is dropped and the 97 x remain.
  EXPECT_EQ(Read().Description, std::string(97, 'x'));
}

TEST_F(UserProfileTest, CopiesTakeAllNineFields) {
  TCUserProfile office = Office();
  TCUserProfile copy(office);
  ExpectSameProfile(copy, office);
  TCUserProfile assigned;
  assigned = office;
  ExpectSameProfile(assigned, office);
}

TEST_F(UserProfileTest, AValueTheIniCannotHoldIsReported) {
  TCUserProfile p = Office();
  // A line break cannot be stored in a one-line ini value, so this key is refused.
  p.Description = "two\nlines";
  EXPECT_NE(p.WriteToIni("telva.ini"), 0);
  // The other keys are written all the same.
  TCUserProfile back = Read();
  // Country and ExternCount are written after Description, so reading them back shows that
  // WriteToIni goes on after a refusal. The 4 cannot be the default, which is 3.
  EXPECT_EQ(back.Country, "49");
  EXPECT_EQ(back.ExternCount, 4);
}

}  // namespace
