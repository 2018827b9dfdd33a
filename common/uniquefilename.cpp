// Unique file names: the first free name of the sequence AAAAAAA to ZZZZZZZ, reserved on disk.
#include "common/uniquefilename.h"

#include "platform/kernel/kernel.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

constexpr int kLetters = 7;
constexpr std::uint64_t kNames = 8031810176ull;  // 26 to the power 7

// The names of the current directory, upper-cased: a name is taken whatever its case.
std::unordered_set<std::string> TakenNames() {
  std::unordered_set<std::string> taken;
  if (DIR* dir = opendir(".")) {
    while (dirent* e = readdir(dir)) taken.insert(UpperCase(e->d_name));
    closedir(dir);
  }
  return taken;
}

}  // namespace

char* MakeUniqueFileName(char* nameTemplate) {
  if (!nameTemplate) return nullptr;
  if (std::strlen(nameTemplate) < 9 || std::strncmp(nameTemplate, "XXXXXXX", kLetters) != 0) return nullptr;
  // The name is looked for in the current directory only.
  if (std::strpbrk(nameTemplate, "/\\:")) return nullptr;
  nameTemplate[8] = '.';
  std::unordered_set<std::string> taken = TakenNames();
  for (std::uint64_t n = 0; n < kNames; ++n) {
    std::uint64_t count = n;
    for (int i = kLetters - 1; i >= 0; --i) {
      nameTemplate[i] = static_cast<char>('A' + count % 26);
      count /= 26;
    }
    if (taken.count(UpperCase(nameTemplate))) continue;
    int fd = open(nameTemplate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return nameTemplate;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}
