// The phone-book library's module declaration.
#include "platform/kernel/module.h"

namespace {

TModuleDeclaration g_module("Adrel", {});

}  // namespace
