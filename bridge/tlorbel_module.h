// The automation bridge's module object, made when the library is loaded.
#pragma once

#include "platform/owl/module.h"

TModule* TlOrbelModule();
// The library leaves the session: a bridge window still there goes with it.
void TlOrbelUnload();
