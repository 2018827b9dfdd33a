// The main program's module: its name and strings.
#include "platform/module.h"

namespace {

TModuleDeclaration g_module("Kyo", {});

}  // namespace
