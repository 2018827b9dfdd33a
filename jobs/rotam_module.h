// The scheduler library's module object, alive while the library is loaded.
#pragma once

class TModule;

// Null until the library's load hook has run, and again after its unload hook.
TModule* RotamModule();

namespace rotam {
// Library start: no scheduler yet, the tick counter at 0.
void ResetLibraryState();
}  // namespace rotam
