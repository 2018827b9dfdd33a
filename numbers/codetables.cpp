// Installing the dialling-code tables: from the program folder into the suite folder, never over the user's.
#include "numbers/codetables.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

bool ExistsNoCase(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(FindExistingPathNoCase(path), ec));
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Say(const std::string& what) { OutputDebugString(("Digitra: " + what + "\n").c_str()); }

// The copy is written beside the target under a temporary name and then
// linked to the target's name, which fails rather than replace a table that
// appeared meanwhile: a cut copy never becomes a table, and the user's
// table is never overwritten.
bool InstallCodeTable(const std::string& programDir, const std::string& suiteDir, const char* name) {
  const std::string target = suiteDir + "/" + name;
  if (ExistsNoCase(target)) return true;
  std::string bytes;
  if (!ReadWhole(programDir + "/" + name, bytes)) {
    Say(std::string("no ") + name + " in " + programDir);
    return false;
  }
  std::string temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Say(std::string("cannot write ") + name + " in " + suiteDir);
    return false;
  }
  bool written = WriteAll(fd, bytes);
  written &= ::close(fd) == 0;
  bool installed = false;
  if (written) {
    if (::link(temp.c_str(), target.c_str()) == 0 || errno == EEXIST) {
      installed = true;
    } else if (!ExistsNoCase(target)) {
      // A file system without hard links: a rename does it, as nothing is there.
      installed = ::rename(temp.c_str(), target.c_str()) == 0;
    }
  }
  ::unlink(temp.c_str());
  if (!installed) Say(std::string("cannot write ") + name + " in " + suiteDir);
  return installed;
}

}  // namespace

bool InstallCodeTables() {
  const std::string programDir = ProgramDirectory();
  const std::string suiteDir = SuiteDirectory();
  bool ok = InstallCodeTable(programDir, suiteDir, kCountryTable);
  ok &= InstallCodeTable(programDir, suiteDir, kAreaTable);
  return ok;
}
