// Where a profile call's ini file lives, found with the least system calls (platform-internal).
#pragma once

#include "platform/kernel/wintypes.h"

#include <sys/stat.h>

#include <string>

namespace telva {

// When file is a bare name and a file is there under exactly that name: the
// path IniPath(file) answers and the file's stat, by that one stat (IniPath
// itself looks at the folder and the file first). False otherwise.
bool StatBareIniName(LPCSTR file, std::string* path, struct stat* st);

}  // namespace telva
