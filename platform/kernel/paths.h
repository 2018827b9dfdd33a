// The user data folder, the suite's folders and the mapping of DOS paths onto them.
#pragma once

#include "platform/kernel/wintypes.h"

#include <string>
#include <string_view>

// The user data folder: SetTelvaHome's path when set, else env TELVA_HOME,
// else ~/.local/share/telvarion. Always absolute, without a trailing '/'.
std::string TelvaHome();
// Makes `path` the user data folder (tests use a fresh temporary one); an
// empty path goes back to TELVA_HOME or the default.
void SetTelvaHome(std::string_view path);

// TELVA_HOME/windows: win.ini, system.ini and every ini named without a
// path. Created on demand.
std::string WindowsDirectory();
// Win16 call: copies the Windows directory, cut to size - 1 bytes, and
// answers its length; when it does not fit (or buf is null), answers the
// size the buffer needs, terminating zero included.
UINT GetWindowsDirectory(LPSTR buf, UINT size);

// TELVA_HOME/telva: the suite's own folder and the session's current
// directory. Created on demand.
std::string SuiteDirectory();
// Makes the suite's folder the current directory; false when that fails.
// Only the session calls this.
bool EnterSuiteDirectory();

// The folder that holds the suite's binaries: env TELVA_BIN_DIR, else the
// folder of this process's executable.
std::string ProgramDirectory();

// A DOS path as a path of this system: '\' separates, a drive "X:" is the
// folder env TELVA_DRIVE_X names (C: defaults to TELVA_HOME/c, any other
// drive to TELVA_HOME/<x>), a path rooted with '\' and no drive is on C:, a
// relative path stays relative to the current directory. Each component of
// what exists is then found without regard to letter case.
std::string MapDosPath(std::string_view path);
// Finds each existing component of `path` without regard to letter case
// ("Telva.ini" finds "telva.ini"; Unicode-aware, as EqualNoCase); from the
// first component that is not there, the rest stays as given.
std::string FindExistingPathNoCase(std::string_view path);

// Where an ini file lives: a bare name in the Windows directory, a name with
// a directory (or a drive) mapped by MapDosPath. "" for a null or empty name.
std::string IniPath(LPCSTR file);
