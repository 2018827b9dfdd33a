// The speech front-end's module: its module object, and the end of a recogniser still running when the library leaves.
#include "speech/vocry_module.h"

#include "speech/vocry.h"

#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

std::unique_ptr<TModule> g_module;

int LibMain(HINSTANCE instance) {
  g_module = std::make_unique<TModule>("Vocry", instance);
  return 1;
}

int Wep(int) {
  DONEASR();
  g_module.reset();
  return 1;
}

TModuleDeclaration g_declaration("Vocry", {}, {}, TModuleHooks{LibMain, Wep});

}  // namespace

TModule* VocryModule() { return g_module.get(); }
