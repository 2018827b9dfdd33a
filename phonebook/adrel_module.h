// The phone-book library's module object, language manager and texts.
#pragma once

#include <string>

class TC_LanguageManager;
class TModule;

// Null until the library's load hook has run, and again after its unload hook.
TModule* AdrelModule();
TC_LanguageManager* AdrelLanguage();
// A text of the library's string table in the current language ("" before the library started).
std::string AdrelText(unsigned id);
