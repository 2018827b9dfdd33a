// The simulated telephone interface's module: its strings, its texts and the load hooks that set up the device table.
#include "backend/simtek.h"

#include "lang/modulelanguage.h"
#include "platform/module.h"

namespace {

const TStringResource kStrings[] = {
    {102, "Hardware Simulation ___ Hardware-Simulation"},
    {104, "Hardware Simulation ___ Hardware Simulation"},
    {502, "Finish incoming call ___ Anruf beenden"},
    {503, "Simulate incoming call ___ Simuliere Anruf"},
    {601, "Phonenumber: ___ Rufnummer des Teilnehmers:"},
    {801, "Call &answered ___ &Angerufener hebt ab"},
    {802, "&Line busy ___ &Leitung besetzt"},
    {804, "Call &not answered ___ Angerufener antwortet &nicht"},
    {2001, "Information ___ Information"},
    {2002, "There is no connection! ___ Es besteht keine Verbindung!"},
    {2003, "You are using the line. Please hang up! ___ Die Leitung ist belegt. Bitte legen Sie auf!"},
    {2004, "This simulation does not need a setup. ___ Diese Simulation braucht keine Einrichtung."},
};

const TResource kResources[] = {
    TextResource(MAKEINTRESOURCE(806),
                 "You have dialled. Decide how the call goes on: the line is busy, the called party "
                 "answers the call, or nobody answers and the telephone keeps ringing.\\"
                 "Sie haben gewählt. Entscheiden Sie, wie der Anruf weitergeht: die Leitung ist besetzt, "
                 "der Angerufene hebt ab, oder niemand antwortet und es klingelt weiter.\\"),
};

TCModuleLanguage g_language("Simtek");

TModuleHooks SimtekHooks() {
  TModuleHooks hooks = g_language.Hooks();
  hooks.libMain = [languageMain = hooks.libMain](HINSTANCE instance) {
    int result = languageMain(instance);
    SimtekLoad();
    return result;
  };
  hooks.wep = [languageWep = hooks.wep](int exitType) {
    SimtekUnload();
    return languageWep(exitType);
  };
  return hooks;
}

TModuleDeclaration g_declaration("Simtek", kStrings, kResources, SimtekHooks());

}  // namespace

TModule* SimtekModule() { return g_language.Module(); }
TC_LanguageManager* SimtekLanguage() { return g_language.Language(); }
