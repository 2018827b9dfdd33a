// The profile library's module: its strings, and the module object and language manager its load hook creates.
#include "numbers/persoly_module.h"

#include "lang/modulelanguage.h"
#include "platform/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

const TStringResource kStrings[] = {
    {1, "&OK ___ &OK"},
    {2, "&Cancel ___ &Abbruch"},
    {109, "Incoming Signal: ___ Klingelzeichen:"},
    {501, "User Profile ___ Benutzer Profil"},
    {502, "Location: ___ Beschreibung:"},
    {503, "Id: ___ Id:"},
    {504, "Access Number: ___ Amtsanwahl:"},
    {505, "Long Distance Prefix: ___ Ferngespräch:"},
    {506, "International Prefix: ___ Internationale Vorwahl:"},
    {507, "Country Code: ___ Länderkennung:"},
    {508, "Area Code: ___ Vorwahl:"},
    {509, "Incoming Signal: ___ Klingelzeichen:"},
    {998, "&Help ___ &Hilfe"},
};

TCModuleLanguage g_language("Profile");
TModuleDeclaration g_declaration("Persoly", kStrings, {}, g_language.Hooks());

}  // namespace

TModule* PersolyModule() { return g_language.Module(); }
TC_LanguageManager* PersolyLanguage() { return g_language.Language(); }
