// The scheduler library's module: its name, and the load hooks that create its module object and clear the single scheduler.
#include "jobs/rotam_module.h"

#include "platform/kernel/module.h"
#include "platform/owl/module.h"

#include <memory>

namespace {

std::unique_ptr<TModule> g_module;

int LibMain(HINSTANCE instance) {
  g_module = std::make_unique<TModule>("Rotam", instance);
  rotam::ResetLibraryState();
  return 1;
}

int Wep(int) {
  g_module.reset();
  return 1;
}

TModuleDeclaration g_declaration("Rotam", {}, {}, TModuleHooks{LibMain, Wep});

}  // namespace

TModule* RotamModule() { return g_module.get(); }
