// Tests of unique file names: the counter, the templates it takes, names taken in any letter case, and the reservation.
#include "common/uniquefilename.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using telva::TestDesktop;

namespace {

// Calls MakeUniqueFileName on a writable copy of a template, because the function writes the name
// into its argument. Each test begins with its own desktop folder, and files put there by Touch or
// by an earlier call decide which name is free next.
class UniqueFileNameTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name) { TestDesktop::WriteFile(desk.SuiteDir() + "/" + name, "x"); }
  std::string Next(const char* nameTemplate = "XXXXXXX!.WAV") {
    char name[32];
    std::strcpy(name, nameTemplate);
    const char* answer = MakeUniqueFileName(name);
    return answer ? answer : "(null)";
  }

  TestDesktop desk;  // the suite folder is the current directory
};

TEST_F(UniqueFileNameTest, AnEmptyFolderGivesTheFirstName) {
  EXPECT_EQ(Next(), "AAAAAAA!.WAV");
}

TEST_F(UniqueFileNameTest, TheChosenNameIsReservedSoTheNextCallGetsTheNextName) {
  EXPECT_EQ(Next(), "AAAAAAA!.WAV");
  EXPECT_TRUE(TestDesktop::FileExists(desk.SuiteDir() + "/AAAAAAA!.WAV"));
  EXPECT_EQ(TestDesktop::ReadFile(desk.SuiteDir() + "/AAAAAAA!.WAV"), "");  // empty: the caller writes it
  EXPECT_EQ(Next(), "AAAAAAB!.WAV");
}

TEST_F(UniqueFileNameTest, ANameIsTakenWhateverItsLetterCase) {
  Touch("aaaaaaa!.wav");
  EXPECT_EQ(Next(), "AAAAAAB!.WAV");
}

TEST_F(UniqueFileNameTest, TheLastLetterRunsFastestAndCarriesIntoTheOneBefore) {
  for (char c = 'A'; c <= 'Z'; ++c) Touch(std::string("AAAAAA") + c + "!.WAV");
  // With all 26 endings taken, the count reaches 26: 26 % 26 gives A in the seventh place and 26 /
  // 26 carries B into the sixth.
  EXPECT_EQ(Next(), "AAAAABA!.WAV");
}

TEST_F(UniqueFileNameTest, ATemplateGetsItsDotAndKeepsItsEighthCharacter) {
  // Index 7, the Y, is kept; index 8, the Z, is overwritten by the dot.
  EXPECT_EQ(Next("XXXXXXXYZWAV"), "AAAAAAAY.WAV");
  // Nine characters are the shortest template accepted: the ninth becomes the dot and the
  // extension stays empty.
  EXPECT_EQ(Next("XXXXXXXXX"), "AAAAAAAX.");
}

TEST_F(UniqueFileNameTest, BadTemplatesAnswerNull) {
  // In order: six X's only, eight characters, empty, a lower-case x, and two with a path
  // separator.
  const char* bad[] = {"XXXXXX!.WAV", "XXXXXXX!", "", "xxxxxxx!.WAV", "XXXXXXX!.WAV/x", "XXXXXXX\\.WAV"};
  for (const char* t : bad) EXPECT_EQ(Next(t), "(null)") << t;
  EXPECT_EQ(MakeUniqueFileName(nullptr), nullptr);
}

}  // namespace
