// The quick-dial library's module: its module object, language manager and strings.
#pragma once

#include <string>

class TC_LanguageManager;
class TModule;

// Null until the library's load hook has run, and again after its unload hook.
TModule* ZestraModule();
TC_LanguageManager* ZestraLanguage();
// A language text of the library's string table ("" before the library started).
std::string ZestraText(unsigned id);

// The dialog resources of the library.
#define IDD_FUN2 "IDD_FUN2"
#define IDD_FUNSELECT "IDD_FUNSELECT"
#define IDD_ADDCAPTION "IDD_ADDCAPTION"
