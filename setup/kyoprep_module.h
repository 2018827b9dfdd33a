// The phone setup library's module: its module object, language manager and strings.
#pragma once

#include <string>

class TC_LanguageManager;
class TModule;

// Null until the library's load hook has run, and again after its unload hook.
TModule* KyoprepModule();
TC_LanguageManager* KyoprepLanguage();
