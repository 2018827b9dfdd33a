// The call-log library's module: its name, and the column names in both languages.
#include "calllog/chronel_module.h"
#include "lang/languagemanager.h"
#include "platform/kernel/kernel.h"
#include "platform/owl/module.h"
#include "platform/testdesktop/testdesktop.h"

#include <gtest/gtest.h>

namespace {

// Checks that the call-log library's module object carries the handle Windows knows under its
// name, then reads the strings 1001 to 1015 in English (0) and German (1).
TEST(ChronelModuleTest, TheLibraryHasItsModuleObjectAndColumnNames) {
  telva::TestDesktop desk;
  ASSERT_NE(ChronelModule(), nullptr);
  EXPECT_STREQ(ChronelModule()->GetName(), "Chronel");
  EXPECT_EQ(ChronelModule()->GetInstance(), GetModuleHandle("Chronel"));
  struct Case {
    unsigned id;
    const char* english;
    const char* german;
  };
  const Case cases[] = {
      {1001, "ID", "ID"},           {1002, "User ID", "Benutzer-ID"},  {1003, "Phone", "Telefon"},
      {1004, "Name", "Name"},       {1005, "Date", "Datum"},           {1006, "From", "Von"},
      {1007, "To", "Bis"},          {1008, "Units", "Einheiten"},      {1009, "Comments", "Bemerkungen"},
      {1010, "Msg File", "Nachricht"}, {1011, "Duration", "Dauer"},    {1012, "Unused3", "Unused3"},
      {1013, "Unused2", "Unused2"}, {1014, "Unused1", "Unused1"},      {1015, "Charge", "Gebühren"},
  };
  TC_LanguageManager* language = ChronelLanguage();
  ASSERT_NE(language, nullptr);
  for (int lang : {0, 1}) {
    // The same number gives a different text after this call, so the language is set before the
    // whole table is read.
    language->SetLanguage(lang);
    for (const Case& c : cases) EXPECT_EQ((*language)[c.id], lang == 0 ? c.english : c.german) << c.id;
  }
  // The manager is not this test's own, so English is set again and German does not stay on for
  // whatever uses it next.
  language->SetLanguage(0);
}

}  // namespace
