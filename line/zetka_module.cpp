// The stand-by program's module: its name; it has no strings or resources of its own.
#include "platform/kernel/module.h"

namespace {

TModuleDeclaration g_module("Zetka", {});

}  // namespace
