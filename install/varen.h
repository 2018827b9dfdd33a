// The installation finisher: the setup toolkit's leftovers taken away after an installation.
#pragma once

#include "install/removal.h"

#include <string_view>

namespace purgal {

// Deletes the toolkit's files in its temporary folder `dosDir` (a full DOS
// path), that folder when it is then empty, the toolkit's folder
// "~mssetup.t" in the root of drive C: when it is empty, and its closing
// batch "_mssetup.bat" there. Only inside `fence`; every step logged.
// Answers the exit code: always 0.
int FinishInstallation(std::string_view dosDir, const Fence& fence, Log& log);

}  // namespace purgal
