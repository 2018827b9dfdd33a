// Private profiles: the Win16 ini file calls, with win.ini as the profile.
#pragma once

#include "platform/kernel/wintypes.h"

#include <string>

// File names follow IniPath: a bare name lives in the Windows directory.
// File, section and key names are compared without regard to letter case
// (Unicode-aware, as EqualNoCase).

// Copies the value of `key` (or `def`, "" when null), cut to size - 1 bytes
// at a character boundary, and answers its length. A null key lists the
// section's keys, a null section the file's sections: each name ends with a
// zero and the list with one more; a list that does not fit is cut and
// answers size - 2. A null buffer or a size below 1 answers 0.
UINT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size,
                             LPCSTR file);
// The leading number of the value (blanks, a sign, digits; "-1" answers
// (UINT)-1); text that is no number answers 0; a missing or empty value
// answers `def`.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);
// Sets the key, creating the file, the section and the key as needed; a null
// value deletes the key, a null key the whole section. The rest of the file
// stays as it stood. FALSE when the file cannot be read or written or a name
// or value would break the file (a line end, a '=' in a key, a ']' in a
// section name).
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// The same on win.ini.
UINT GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int def);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// For C++ callers of the platform: the whole value (or `def`), never cut.
std::string ProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPCSTR file);
