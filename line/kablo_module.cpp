// The line layer library's module: its name, and the load hooks that reset the system-wide values and register the event messages.
#include "line/fantel.h"
#include "platform/kernel/module.h"

namespace {

int LibMain(HINSTANCE instance) {
  KabloLoad(instance);
  return 1;
}

int Wep(int) {
  KabloUnload();
  return 1;
}

TModuleDeclaration g_module("Kablo", {}, {}, TModuleHooks{LibMain, Wep});

}  // namespace
