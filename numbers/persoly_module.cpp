// The profile library's module: its strings, and the module object and language manager its load hook creates.
#include "numbers/persoly_module.h"

#include "lang/languagemanager.h"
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

std::unique_ptr<TModule> g_module;
std::unique_ptr<TC_LanguageManager> g_language;

int LibMain(HINSTANCE instance) {
  g_module = std::make_unique<TModule>("Profile", instance);
  g_language = std::make_unique<TC_LanguageManager>(g_module.get(), "telva.ini");
  return 1;
}

int Wep(int) {
  g_language.reset();
  g_module.reset();
  return 1;
}

TModuleDeclaration g_declaration("Persoly", kStrings, {}, TModuleHooks{LibMain, Wep});

}  // namespace

TModule* PersolyModule() { return g_module.get(); }
TC_LanguageManager* PersolyLanguage() { return g_language.get(); }
