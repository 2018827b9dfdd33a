// The main program's module object and language manager.
#pragma once

class TC_LanguageManager;
class TModule;

TModule* KyoModule();
TC_LanguageManager* KyoLanguage();
