// The installation finisher: the leftovers are named, found and deleted here, without a batch file or a shell.
#include "install/varen.h"

#include "platform/kernel/paths.h"

#include <unistd.h>

#include <string>
#include <system_error>

namespace purgal {

namespace {

constexpr const char* kToolkitFiles[] = {"_msrstrt.exe", "_varen.exe", "_mssetup.bat"};

// A missing folder or a link in its place is passed over without a log line, because
// symlink_status does not follow links.
void RemoveEmptyFolder(const fs::path& dir, const Fence& fence, Log& log, Remover& remover) {
  std::error_code error;
  if (fs::symlink_status(dir, error).type() != fs::file_type::directory) return;
  std::string why;
  if (!fence.Inside(dir, &why)) {
    remover.Skip(dir.string(), why);
    return;
  }
  // rmdir refuses a folder that still holds anything, so a user's file in it keeps the folder.
  if (::rmdir(dir.c_str()) == 0) log.Line("DIR deleted : " + dir.string());
  else log.Line("Could not delete DIR: " + dir.string());
}

}  // namespace

int FinishInstallation(std::string_view dosDir, const Fence& fence, Log& log) {
  Remover remover(fence, log);
  std::string why;
  std::optional<fs::path> dir = fence.FullDosPath(dosDir, &why);
  std::error_code error;
  if (!dir || fs::symlink_status(*dir, error).type() != fs::file_type::directory) {
    // The reason in brackets appears when the fence gave no path; a path that is merely no folder
    // has none. Clearing `dir` skips the folder's own part, while the root of C: is still cleaned
    // below.
    log.Line("Kann nicht in Verzeichnis " + std::string(dosDir) + " wechseln!" + (dir ? "" : " (" + why + ")"));
    dir.reset();
  }
  if (dir) {
    for (const char* name : kToolkitFiles) {
      fs::path file = MatchCaseBelow(*dir, {name});
      // Asks about the entry itself, so a link whose target is gone still counts as present.
      if (fs::exists(fs::symlink_status(file, error))) remover.DeleteFile(file);
    }
    // Must follow the loop, as the folder can go only once the toolkit's files are out of it.
    RemoveEmptyFolder(*dir, fence, log, remover);
  }
  fs::path root = fs::path(MapDosPath("C:\\")).lexically_normal();
  RemoveEmptyFolder(MatchCaseBelow(root, {"~mssetup.t"}), fence, log, remover);
  fs::path closing = MatchCaseBelow(root, {"_mssetup.bat"});
  if (fs::exists(fs::symlink_status(closing, error))) {
    if (fence.Inside(closing, &why)) remover.DeleteFile(closing);
    else remover.Skip(closing.string(), why);
  }
  return 0;
}

}  // namespace purgal
