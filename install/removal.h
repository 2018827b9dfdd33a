// The removal's engine: the removal list and install log readers, the fence around the suite's folders, and the deletions.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace purgal {

namespace fs = std::filesystem;

// The five name lists of a removal.
struct Lists {
  std::vector<std::string> telva, windows, system, exclude, absolute;
};

// Both readers take untrusted files: at most kMaxFileBytes are read, a line
// longer than kMaxLineBytes or holding a control byte is skipped (and
// counted), CR before LF is dropped, a cut last line is an ordinary line.
constexpr std::size_t kMaxFileBytes = 4 << 20;
constexpr std::size_t kMaxLineBytes = 1024;

struct ReadResult {
  bool opened = false;
  int skippedLines = 0;  // too long or garbage
};

// The removal list: "[EXCLUDE]", "[TELVA]", "[WINDOWS]", "[SYSTEM]" headers
// choose the list, lines with ';' and empty lines are skipped.
ReadResult ParseListText(std::string_view text, Lists& lists);
ReadResult ReadListFile(const fs::path& file, Lists& lists);
// The install log: each line with "to:" names a file between single quotes
// after its last "to:"; names on the exclude list are left out.
ReadResult ParseInstallLogText(std::string_view text, Lists& lists);
ReadResult ReadInstallLog(const fs::path& file, Lists& lists);
bool IsExcluded(const Lists& lists, std::string_view name);

// The removal's log: always written (the deletions and every entry skipped),
// appended, never through a symbolic link. Lines are also kept in memory.
class Log {
 public:
  explicit Log(fs::path file = {}) : file_(std::move(file)) {}
  void Line(const std::string& text);
  const fs::path& File() const { return file_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  fs::path file_;
  std::vector<std::string> lines_;
};

// The folders the removal may delete in. A path is inside when it lies below
// one of them (never a root itself), reached through no symbolic link, with
// its letter case exactly as on disk.
class Fence {
 public:
  explicit Fence(const std::vector<std::string>& roots);
  // Empty when `path` (absolute) is not inside; `why` then says why.
  bool Inside(const fs::path& path, std::string* why) const;
  // An entry of a list, relative to base: no drive, no root, no "..".
  // Letter case is matched to what exists below base.
  std::optional<fs::path> Below(const fs::path& base, std::string_view entry, std::string* why) const;
  // A full DOS path of the install log ("C:\TELVA\X.EXE"), mapped.
  std::optional<fs::path> FullDosPath(std::string_view dosPath, std::string* why) const;
  // Whether `dir` may be a base whose whole tree goes: inside, and neither a
  // root nor holding one of `protect`.
  bool MayClear(const fs::path& dir, const std::vector<fs::path>& protect, std::string* why) const;
  const std::vector<fs::path>& Roots() const { return roots_; }

 private:
  std::vector<fs::path> roots_;  // lexically normal, and canonical when different
};

// Letter case matched component by component below `base` (which is taken as it is).
fs::path MatchCaseBelow(const fs::path& base, const std::vector<std::string>& parts);
std::vector<std::string> SplitDosPath(std::string_view path);

// The deletions: every one logged, every refusal logged and counted.
class Remover {
 public:
  Remover(const Fence& fence, Log& log, std::function<void(const std::string&)> status = {})
      : fence_(fence), log_(log), status_(std::move(status)) {}
  // Paths never deleted (the log file).
  void Keep(const fs::path& path) { keep_.insert(path.lexically_normal()); }

  // Entries relative to base; a directory goes with its tree.
  void DeleteList(const std::vector<std::string>& entries, const fs::path& base);
  // Full DOS paths of files; a directory there is skipped.
  void DeleteFiles(const std::vector<std::string>& dosPaths);
  // The entries of dir whose names begin with prefix (all with ""), searched
  // down with the same prefix, then dir itself when it is empty.
  int DeleteTree(const fs::path& dir, std::string_view prefix);
  // One file (not a directory, not a link).
  bool DeleteFile(const fs::path& file);

  int Deleted() const { return deleted_; }
  int Skipped() const { return skipped_; }
  int Failed() const { return failed_; }
  void Skip(const std::string& what, const std::string& why);

 private:
  void Status(const std::string& text) {
    if (status_) status_(text);
  }
  const Fence& fence_;
  Log& log_;
  std::function<void(const std::string&)> status_;
  std::set<fs::path> keep_;
  int deleted_ = 0, skipped_ = 0, failed_ = 0;
};

// The suite's program group on the desktop: a menu folder in the user data
// folder holding one XDG desktop entry per program.
fs::path ProgramGroupDirectory(std::string_view group);
// The install step: writes "<group>.directory", "telvarion-kyo.desktop" and
// "telvarion-purgal.desktop" (Exec: the programs in `programDir`). False when
// the group name is not a plain name or a file cannot be written.
bool WriteProgramGroup(std::string_view group, const fs::path& programDir);
// Removes the group's folder with what is in it; false when it was not there.
bool RemoveProgramGroup(std::string_view group, Remover& remover, Log& log);

}  // namespace purgal
