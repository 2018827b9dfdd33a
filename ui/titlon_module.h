// The caption list box library's module object, alive while the library is loaded.
#pragma once

class TModule;

// Null until the library's load hook has run, and again after its unload hook.
TModule* TitlonModule();
