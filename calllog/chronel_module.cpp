// The call-log library's module: the column names of the log record, and the module object and language manager its load hook creates.
#include "calllog/chronel_module.h"

#include "lang/languagemanager.h"
#include "platform/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

const TStringResource kStrings[] = {
    // Column names of the record's entries 0 to 14 (1001 + entry).
    {1001, "ID ___ ID"},
    {1002, "User ID ___ Benutzer-ID"},
    {1003, "Phone ___ Telefon"},
    {1004, "Name ___ Name"},
    {1005, "Date ___ Datum"},
    {1006, "From ___ Von"},
    {1007, "To ___ Bis"},
    {1008, "Units ___ Einheiten"},
    {1009, "Comments ___ Bemerkungen"},
    {1010, "Msg File ___ Nachricht"},
    {1011, "Duration ___ Dauer"},
    {1012, "Unused3 ___ Unused3"},
    {1013, "Unused2 ___ Unused2"},
    {1014, "Unused1 ___ Unused1"},
    {1015, "Charge ___ Gebühren"},
};

std::unique_ptr<TModule> g_module;
std::unique_ptr<TC_LanguageManager> g_language;

int LibMain(HINSTANCE instance) {
  g_module = std::make_unique<TModule>("Chronel", instance);
  g_language = std::make_unique<TC_LanguageManager>(g_module.get(), "telva.ini");
  return 1;
}

int Wep(int) {
  g_language.reset();
  g_module.reset();
  return 1;
}

TModuleDeclaration g_declaration("Chronel", kStrings, {}, TModuleHooks{LibMain, Wep});

}  // namespace

TModule* ChronelModule() { return g_module.get(); }
TC_LanguageManager* ChronelLanguage() { return g_language.get(); }
