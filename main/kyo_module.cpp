// The main program's module: its name and strings.
#include "platform/kernel/module.h"

namespace {

const TStringResource kStrings[] = {
    // The input filter of every number edit shows these.
    {11701, "Invalid characters found in input. ___ Ungültige Zeichen in der Eingabe gefunden."},
    {11702, "Telvarion - Invalid characters ___ Telvarion - Ungültige Zeichen"},
};

TModuleDeclaration g_module("Kyo", kStrings);

}  // namespace
