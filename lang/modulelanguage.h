// The module object and language manager a library keeps while it is loaded.
#pragma once

#include "lang/languagemanager.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <functional>
#include <memory>
#include <string>

// A library's module file holds one of these beside its declaration:
//
//   TCModuleLanguage g_language("Digitra");
//   TModuleDeclaration g_declaration("Digitra", kStrings, {}, g_language.Hooks());
//
// When the library joins the session it gets its module object (named as
// given) and a language manager on that module and "telva.ini". A library
// with more to set up passes it to Hooks: onLoad runs once the manager is
// there, onUnload while it still is.
class TCModuleLanguage {
 public:
  explicit TCModuleLanguage(const char* moduleObjectName) : name_(moduleObjectName) {}

  TModuleHooks Hooks(std::function<void()> onLoad = {}, std::function<void()> onUnload = {}) {
    TModuleHooks hooks;
    hooks.libMain = [this, onLoad](HINSTANCE instance) {
      module_ = std::make_unique<TModule>(name_.c_str(), instance);
      language_ = std::make_unique<TC_LanguageManager>(module_.get(), "telva.ini");
      if (onLoad) onLoad();
      return 1;
    };
    hooks.wep = [this, onUnload](int) {
      if (onUnload) onUnload();
      language_.reset();
      module_.reset();
      return 1;
    };
    return hooks;
  }

  TModule* Module() const { return module_.get(); }
  TC_LanguageManager* Language() const { return language_.get(); }

 private:
  std::string name_;
  std::unique_ptr<TModule> module_;
  std::unique_ptr<TC_LanguageManager> language_;
};
