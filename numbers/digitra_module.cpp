// The phone-number library's module: its strings, and the load hook that creates its module object and language manager and installs the dialling-code tables.
#include "numbers/digitra_module.h"

#include "numbers/codetables.h"

#include "lang/modulelanguage.h"
#include "platform/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

const TStringResource kStrings[] = {
    // The number edit dialog.
    {1, "&OK ___ &OK"},
    {2, "&Cancel ___ &Abbruch"},
    {105, "Internal Call ___ Interner Anruf"},
    {201, "Edit Phone Number ___ Telefonnummer bearbeiten"},
    {401, "&Help ___ &Hilfe"},
    {402, "Name: ___ Name:"},
    {403, "Country Code: ___ Landeskennung: "},
    {404, "Area Code: ___ Vorwahl:"},
    {405, "Number: ___ Nummer:"},
    // A dialling-code table that cannot be opened.
    {406, "File ___ Datei"},
    {407, "not found. ___ nicht gefunden."},
    {408, "Error ___ Fehler"},
};

TCModuleLanguage g_language("Digitra");

// The parser finds its tables in the suite folder; a fresh user data folder
// gets them from the program folder the first time the library is loaded.
TModuleHooks DigitraHooks() {
  TModuleHooks hooks = g_language.Hooks();
  hooks.libMain = [languageMain = hooks.libMain](HINSTANCE instance) {
    InstallCodeTables();
    return languageMain(instance);
  };
  return hooks;
}

TModuleDeclaration g_declaration("Digitra", kStrings, {}, DigitraHooks());

}  // namespace

TModule* DigitraModule() { return g_language.Module(); }
TC_LanguageManager* DigitraLanguage() { return g_language.Language(); }
