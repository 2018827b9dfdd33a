// The call-log library's module object and language manager, alive while the library is loaded.
#pragma once

class TModule;
class TC_LanguageManager;

// Null until the library's load hook has run, and again after its unload hook.
TModule* ChronelModule();
TC_LanguageManager* ChronelLanguage();
