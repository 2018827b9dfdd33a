// The language library's module: its name, and the load hooks that set up its own module object and the shared language.
#include "lang/languagemanager.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

// The library's own module object; the managers do not use it.
std::unique_ptr<TModule> g_polyglo;

int LibMain(HINSTANCE instance) {
  g_polyglo = std::make_unique<TModule>("Polyglo", instance);
  TC_LanguageManager::CurrentLanguage = 0;
  return 1;
}

int Wep(int) {
  g_polyglo.reset();
  return 1;
}

TModuleDeclaration g_module("Polyglo", {}, {}, TModuleHooks{LibMain, Wep});

}  // namespace
