// The automation bridge library's module: its module object, and the unload hook that takes a left-over bridge window along.
#include "bridge/tlorbel_module.h"

#include "platform/kernel/module.h"

#include <memory>

namespace {

std::unique_ptr<TModule> g_module;

TModuleHooks Hooks() {
  TModuleHooks hooks;
  hooks.libMain = [](HINSTANCE instance) {
    if (!g_module) g_module = std::make_unique<TModule>("TLORBEL", instance);
    return 1;
  };
  hooks.wep = [](int) {
    TlOrbelUnload();
    g_module.reset();
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_declaration("TLORBEL", {}, {}, Hooks());

}  // namespace

TModule* TlOrbelModule() { return g_module.get(); }
