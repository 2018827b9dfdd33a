// The library modules: their names, and their strings in both languages.
#include "numbers/tests/numberstest.h"

#include "lang/languagemanager.h"
#include "numbers/digitra_module.h"
#include "numbers/persoly_module.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/module.h"

using namespace numbers_test;

namespace {

// Looks up the two library modules by handle and compares their string tables with expected texts.
// Both string tests hand a module's language manager and an id/English/German list to one shared
// helper, which switches the manager's language while it reads. The manager is not owned here, so
// the helper puts it back to language 0 when it is done.
class ModulesTest : public NumbersTest {};

struct StringCase {
  unsigned id;
  const char* english;
  const char* german;
};

// ASSERT_NE leaves only this helper when the manager is null; the caller's check for message boxes
// still runs.
void ExpectStrings(TC_LanguageManager* language, const StringCase* begin, const StringCase* end) {
  ASSERT_NE(language, nullptr);
  for (int lang : {0, 1}) {
    language->SetLanguage(lang);
    for (const StringCase* c = begin; c != end; ++c)
      EXPECT_EQ((*language)[c->id], lang == 0 ? c->english : c->german) << c->id;
  }
  // EXPECT_EQ does not stop the loop, so the language returns to 0 even after a mismatch.
  language->SetLanguage(0);
}

TEST_F(ModulesTest, TheLibrariesAreLoadedUnderTheirNames) {
  EXPECT_NE(GetModuleHandle("Persoly"), 0);
  EXPECT_NE(GetModuleHandle("Digitra"), 0);
  ASSERT_NE(PersolyModule(), nullptr);
  // The module's own name differs from the library name used for the handle: "Profile" here,
  // "Persoly" there.
  EXPECT_STREQ(PersolyModule()->GetName(), "Profile");
  EXPECT_EQ(PersolyModule()->GetInstance(), GetModuleHandle("Persoly"));
  ASSERT_NE(DigitraModule(), nullptr);
  EXPECT_EQ(DigitraModule()->GetInstance(), GetModuleHandle("Digitra"));
}

TEST_F(ModulesTest, ProfileStringsInBothLanguages) {
  const StringCase cases[] = {
      {1, "&OK", "&OK"},
      {2, "&Cancel", "&Abbruch"},
      {109, "Incoming Signal:", "Klingelzeichen:"},
      {501, "User Profile", "Benutzer Profil"},
      {502, "Location:", "Beschreibung:"},
      {503, "Id:", "Id:"},
      {504, "Access Number:", "Amtsanwahl:"},
      {505, "Long Distance Prefix:", "Ferngespräch:"},
      {506, "International Prefix:", "Internationale Vorwahl:"},
      {507, "Country Code:", "Länderkennung:"},
      {508, "Area Code:", "Vorwahl:"},
      {509, "Incoming Signal:", "Klingelzeichen:"},
      {998, "&Help", "&Hilfe"},
  };
  ExpectStrings(PersolyLanguage(), std::begin(cases), std::end(cases));
  EXPECT_TRUE(desk.Boxes().empty());
}

TEST_F(ModulesTest, NumberStringsInBothLanguages) {
  // Ids belong to one module: "&Help" is 401 here but 998 in the profile strings. The German text
  // of 403 ends in a blank that must match too.
  const StringCase cases[] = {
      {1, "&OK", "&OK"},
      {2, "&Cancel", "&Abbruch"},
      {105, "Internal Call", "Interner Anruf"},
      {201, "Edit Phone Number", "Telefonnummer bearbeiten"},
      {401, "&Help", "&Hilfe"},
      {402, "Name:", "Name:"},
      {403, "Country Code:", "Landeskennung: "},
      {404, "Area Code:", "Vorwahl:"},
      {405, "Number:", "Nummer:"},
      {406, "File", "Datei"},
      {407, "not found.", "nicht gefunden."},
      {408, "Error", "Fehler"},
  };
  ExpectStrings(DigitraLanguage(), std::begin(cases), std::end(cases));
  EXPECT_TRUE(desk.Boxes().empty());
}

}  // namespace
