// The phone-book library's module declaration.
#include "platform/module.h"

namespace {

TModuleDeclaration g_module("Adrel", {});

}  // namespace
