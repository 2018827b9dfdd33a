// The handset library's module: its module object, language manager and strings.
#pragma once

#include <string>

class TC_LanguageManager;
class TModule;

// Null until the library's load hook has run, and again after its unload hook.
TModule* DavudModule();
TC_LanguageManager* DavudLanguage();
// A language text of the library's string table ("" before the library started).
std::string DavudText(unsigned id);
