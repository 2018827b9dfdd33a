// The bilingual string provider: picks the current language's part of a string entry or a TEXT resource.
#pragma once

#include "platform/owl/module.h"

#include <memory>
#include <string>

class TDialog;
class TWindow;

class TC_LanguageManager {
 public:
  TC_LanguageManager();
  TC_LanguageManager(TModule* module, int numberOfLanguages, int currentLanguage);
  TC_LanguageManager(TModule* module, const char* iniFile);
  ~TC_LanguageManager();
  TC_LanguageManager(const TC_LanguageManager&) = delete;
  TC_LanguageManager& operator=(const TC_LanguageManager&) = delete;

  void Init(TModule* module, const char* iniFile);
  void UpdateIni(const char* iniFile);
  void SetLanguage(int language);
  int GetLanguage() const;
  char* GetStringPtr() const;
  std::string operator[](unsigned int id) const;
  int CopyText(TResId resource, char* destination);
  // Dialogs are windows of the class library, so any window can be translated.
  void TranslateCaption(TWindow* dialog, unsigned int id);
  void TranslateStatic(TWindow* dialog, unsigned int controlId, unsigned int stringId);
  TModule* ChangeModule(TModule* module);

  // The one current language of the whole suite.
  static short CurrentLanguage;

 private:
  // The language whose part a lookup yields: the current one, or language 0
  // when the current one lies beyond this manager's languages.
  int LanguageIndex(int languages) const;

  TModule* module_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // 500 bytes: the last loaded entry, cut into its parts
  short NumberOfLanguages = 0;
};
