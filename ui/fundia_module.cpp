// The dialog base library's module: the load hook that creates its module object.
#include "ui/fundia_module.h"

#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

std::unique_ptr<TModule> g_module;

TModuleHooks FundiaHooks() {
  TModuleHooks hooks;
  hooks.libMain = [](HINSTANCE instance) {
    g_module = std::make_unique<TModule>("Fundia", instance);
    return 1;
  };
  hooks.wep = [](int) {
    g_module.reset();
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_declaration("Fundia", {}, {}, FundiaHooks());

}  // namespace

TModule* FundiaModule() { return g_module.get(); }
