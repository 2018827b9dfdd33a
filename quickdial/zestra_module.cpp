// The quick-dial library's module declaration.
#include "platform/kernel/module.h"

namespace {

TModuleDeclaration g_module("Zestra", {});

}  // namespace
