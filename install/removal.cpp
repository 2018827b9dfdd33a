// The removal's engine: readers of the two untrusted text files, the fence, and deletions that never leave the suite's folders.
#include "install/removal.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace purgal {

namespace {

// Turns two text files into lists of names and deletes what they name, as far as the fence allows.
// The parsers fill Lists, Fence turns an entry into a real path or a reason for refusal, and
// Remover deletes the path or logs the reason, counting deleted, skipped and failed items apart.
// The exclude list must be filled before the install log is parsed, because names are filtered
// while they are read. Paths are judged without following links below a root. The last part writes
// and removes the program group, the removal going through the same Remover.
std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The cast to unsigned matters: with a signed char, bytes from 0x80 up, such as umlauts, would
// compare as negative and count as control bytes. Tab is allowed.
bool HasControlByte(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t';
  });
}

// Calls fn for each line that may be looked at; answers the lines skipped.
template <typename Fn>
int ForEachLine(std::string_view text, Fn fn) {
  int skipped = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A text ending in a line feed leaves nothing here, so the loop stops without reporting an
    // extra empty line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Done before the two checks: the carriage return is itself a control byte, so otherwise each
    // line of a DOS text would be skipped. It does not count towards the length either.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineBytes || HasControlByte(line)) {
      ++skipped;
      continue;
    }
    fn(line);
  }
  return skipped;
}

// A directory is ruled out first, since opening one as a stream can succeed on Linux. A file over
// 4 MiB is cut at the limit, not refused, and gcount trims the buffer to what was really read.
std::optional<std::string> ReadCapped(const fs::path& file) {
  std::error_code error;
  if (fs::is_directory(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxFileBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// symlink_status looks at the entry itself, so a link whose target is gone is still reported as a
// link and not as missing.
bool IsLinkOrMissing(const fs::path& path, bool* missing) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(path, error);
  *missing = error || status.type() == fs::file_type::not_found;
  return !*missing && status.type() == fs::file_type::symlink;
}

// Whether `path` lies strictly below `root`, component by component.
bool StrictlyBelow(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    // Whole components are compared, so /home/ab does not count as below /home/a, as it would in a
    // plain text prefix test.
    if (p == path.end() || *p != *r) return false;
  }
  for (; p != path.end(); ++p)
    if (!p->empty()) return true;
  return false;
}

bool AtOrAbove(const fs::path& dir, const fs::path& other) {
  fs::path d = dir.lexically_normal(), o = other.lexically_normal();
  return d == o || StrictlyBelow(o, d);
}

}  // namespace

// --- The readers -----------------------------------------------------------------

ReadResult ParseListText(std::string_view text, Lists& lists) {
  // The list that entries go to; null until the first header, so names before it are dropped. A
  // header is recognised anywhere in its line and in any letter case, while entries keep their own
  // case. Results are appended to what the lists already hold.
  std::vector<std::string>* current = nullptr;
  ReadResult result{.opened = true};
  result.skippedLines = ForEachLine(text, [&](std::string_view line) {
    if (line.empty() || line.find(';') != std::string_view::npos) return;
    std::string upper = AsciiUpper(line);
    if (upper.find("[EXCLUDE]") != std::string::npos) current = &lists.exclude;
    else if (upper.find("[TELVA]") != std::string::npos) current = &lists.telva;
    else if (upper.find("[WINDOWS]") != std::string::npos) current = &lists.windows;
    else if (upper.find("[SYSTEM]") != std::string::npos) current = &lists.system;
    else if (current) current->emplace_back(line);
  });
  return result;
}

ReadResult ReadListFile(const fs::path& file, Lists& lists) {
  std::optional<std::string> text = ReadCapped(file);
  // The default result has opened false, which tells an unreadable file from an empty one; the
  // lists stay as they were.
  if (!text) return {};
  return ParseListText(*text, lists);
}

// Whole names are compared without regard to letter case; wildcards have no meaning here.
bool IsExcluded(const Lists& lists, std::string_view name) {
  return std::any_of(lists.exclude.begin(), lists.exclude.end(),
                     [&](const std::string& entry) { return EqualNoCase(entry, name); });
}

ReadResult ParseInstallLogText(std::string_view text, Lists& lists) {
  ReadResult result{.opened = true};
  result.skippedLines = ForEachLine(text, [&](std::string_view line) {
    if (line.empty() || line.find(';') != std::string_view::npos) return;
    std::string upper = AsciiUpper(line);
    // Upper-casing works byte by byte and keeps the length, so a position found in the copy is
    // valid in the line itself. For a line such as "Copy to: 'C:\TELVA\X.EXE'" the steps below cut
    // to the quoted part, giving path C:\TELVA\X.EXE and name X.EXE. Without quotes the path still
    // begins with "to:", and Fence::FullDosPath refuses it later.
    std::size_t to = upper.rfind("TO:");
    if (to == std::string::npos) return;
    std::string_view path = line.substr(to);
    if (std::size_t quote = path.find('\''); quote != std::string_view::npos) path = path.substr(quote + 1);
    if (std::size_t quote = path.rfind('\''); quote != std::string_view::npos) path = path.substr(0, quote);
    std::size_t slash = path.rfind('\\');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!IsExcluded(lists, name)) lists.absolute.emplace_back(path);
  });
  return result;
}

ReadResult ReadInstallLog(const fs::path& file, Lists& lists) {
  std::optional<std::string> text = ReadCapped(file);
  if (!text) return {};
  return ParseInstallLogText(*text, lists);
}

// --- The log ---------------------------------------------------------------------

void Log::Line(const std::string& text) {
  lines_.push_back(text);
  if (file_.empty()) return;
  std::error_code error;
  fs::create_directories(file_.parent_path(), error);
  // Opened anew for each line, so earlier lines are already handed to the system if the run breaks
  // off. O_NOFOLLOW makes the open fail when the log's own name is a link; 0600 keeps a new log
  // private to the user.
  int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string line = text + "\n";
  // write may take fewer bytes than asked, so the rest is offered again.
  for (std::size_t done = 0; done < line.size();) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// --- The fence -------------------------------------------------------------------

Fence::Fence(const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    // Relative and empty roots are dropped. If no root is left, Inside refuses every path.
    if (root.empty() || root.front() != '/') continue;
    fs::path normal = fs::path(root).lexically_normal();
    if (normal == normal.root_path()) continue;  // never the whole file system
    roots_.push_back(normal);
    std::error_code error;
    // When a root is reached through a link, paths may arrive in either spelling, so both are kept
    // as roots.
    fs::path canonical = fs::canonical(normal, error);
    if (!error && canonical != normal) roots_.push_back(canonical);
  }
}

bool Fence::Inside(const fs::path& path, std::string* why) const {
  auto say = [&](const char* text) {
    if (why) *why = text;
    return false;
  };
  if (!path.is_absolute()) return say("not a full path");
  // Checked on the path as given: normalising would fold "link/.." away as text, though on disk it
  // leads to the parent of the link's target.
  for (const fs::path& part : path)
    if (part == ".." || part == ".") return say("not a plain path");
  fs::path normal = path.lexically_normal();
  for (const fs::path& root : roots_) {
    if (!StrictlyBelow(normal, root)) continue;
    // Every component from the root down must be a real directory or file.
    fs::path walk = root;
    auto part = normal.begin();
    // Skips the root's own components, which are not tested for links. With root /h and path
    // /h/c/x, part moves past "/" and "h" and the walk starts at "c".
    for (auto r = root.begin(); r != root.end(); ++r) ++part;
    for (; part != normal.end(); ++part) {
      if (part->empty()) continue;
      walk /= *part;
      bool missing = false;
      if (IsLinkOrMissing(walk, &missing)) return say("a symbolic link on the way");
      // Below a missing component nothing can exist, so there are no further links to look for. A
      // missing path counts as inside, and the deletion reports it as failed.
      if (missing) break;
    }
    return true;
  }
  return say("outside the suite's folders");
}

// Leading, trailing and doubled separators leave no empty parts: "\a\\b" gives a and b. Callers
// that must refuse a leading separator have to test for it before splitting.
std::vector<std::string> SplitDosPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

fs::path MatchCaseBelow(const fs::path& base, const std::vector<std::string>& parts) {
  fs::path path = base;
  bool exists = true;
  for (const std::string& part : parts) {
    std::error_code error;
    // An exact name wins over one that differs in case. Otherwise the folder is searched and the
    // first match taken; once a part is not found, the remaining parts are added as written. Links
    // are matched by their own name and left for Inside to refuse.
    if (exists && !fs::exists(fs::symlink_status(path / part, error))) {
      std::string found;
      for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (EqualNoCase(name, part)) {
          found = name;
          break;
        }
      }
      if (found.empty()) exists = false;
      path /= found.empty() ? part : found;
    } else {
      path /= part;
    }
  }
  return path;
}

std::optional<fs::path> Fence::Below(const fs::path& base, std::string_view entry, std::string* why) const {
  auto refuse = [&](const char* text) -> std::optional<fs::path> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (base.empty()) return refuse("no folder to work in");
  if (HasControlByte(entry)) return refuse("a control character");
  // Refusing any colon also covers drive-relative forms such as "D:victim.txt", which has no
  // backslash to give it away.
  if (entry.find(':') != std::string_view::npos) return refuse("a drive letter");
  if (!entry.empty() && (entry.front() == '\\' || entry.front() == '/')) return refuse("a full path");
  std::vector<std::string> parts = SplitDosPath(entry);
  if (parts.empty()) return refuse("an empty name");
  for (const std::string& part : parts)
    if (part == ".." || part == ".") return refuse("a \"..\" or \".\" component");
  fs::path path = MatchCaseBelow(base, parts);
  // The fence is asked last, about the path with its case matched, because "LINK\x" may turn out
  // to be the link named "link".
  if (!Inside(path, why)) return std::nullopt;
  return path;
}

std::optional<fs::path> Fence::FullDosPath(std::string_view dosPath, std::string* why) const {
  auto refuse = [&](const char* text) -> std::optional<fs::path> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (HasControlByte(dosPath)) return refuse("a control character");
  bool drive = dosPath.size() >= 3 && std::isalpha(static_cast<unsigned char>(dosPath[0])) && dosPath[1] == ':' &&
               dosPath[2] == '\\';
  if (!drive) return refuse("not a full DOS path");
  // The search starts at index 2, just past the drive's own colon, so "C:\TELVA:stream" is refused
  // while "C:\TELVA" passes.
  if (dosPath.find(':', 2) != std::string_view::npos) return refuse("a second drive or stream");
  std::vector<std::string> parts = SplitDosPath(dosPath.substr(2));
  if (parts.empty()) return refuse("a drive's root");
  for (const std::string& part : parts)
    if (part == ".." || part == ".") return refuse("a \"..\" or \".\" component");
  // The drive's folder comes from the mapping; below it letter case is matched here.
  fs::path driveDir = fs::path(MapDosPath(std::string(dosPath.substr(0, 2)) + "\\")).lexically_normal();
  fs::path path = MatchCaseBelow(driveDir, parts).lexically_normal();
  // A drive may be mapped to any folder, so a well-formed DOS path still has to prove itself
  // against the roots.
  if (!Inside(path, why)) return std::nullopt;
  return path;
}

// Being inside is not enough for a whole tree: a folder that is, or holds, a protected path is
// refused even if that path does not exist yet. Empty entries in protect are ignored.
bool Fence::MayClear(const fs::path& dir, const std::vector<fs::path>& protect, std::string* why) const {
  if (!Inside(dir, why)) return false;
  for (const fs::path& p : protect)
    if (!p.empty() && AtOrAbove(dir, p)) {
      if (why) *why = "it holds a folder that must stay";
      return false;
    }
  return true;
}

// --- The deletions ---------------------------------------------------------------

void Remover::Skip(const std::string& what, const std::string& why) {
  ++skipped_;
  log_.Line("Skipped : " + what + " (" + why + ")");
}

// Does not ask the fence itself; DeleteList and DeleteFiles do so beforehand, and a new caller
// must too. Links, folders and kept paths count as skipped, while a missing file or a refused
// unlink counts as failed.
bool Remover::DeleteFile(const fs::path& file) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(file, error);
  if (status.type() == fs::file_type::symlink) {
    Skip(file.string(), "a symbolic link");
    return false;
  }
  if (status.type() == fs::file_type::directory) {
    Skip(file.string(), "a folder where a file was expected");
    return false;
  }
  if (keep_.count(file.lexically_normal())) {
    Skip(file.string(), "the removal's own log");
    return false;
  }
  if (error || status.type() == fs::file_type::not_found || ::unlink(file.c_str()) != 0) {
    ++failed_;
    log_.Line("Could not delete FILE : " + file.string());
    return false;
  }
  ++deleted_;
  log_.Line("Deleted FILE : " + file.string());
  Status(file.string());
  return true;
}

void Remover::DeleteList(const std::vector<std::string>& entries, const fs::path& base) {
  for (const std::string& entry : entries) {
    std::string why;
    std::optional<fs::path> full = fence_.Below(base, entry, &why);
    if (!full) {
      Skip(entry, why);
      continue;
    }
    std::error_code error;
    if (fs::symlink_status(*full, error).type() == fs::file_type::directory) {
      // The kept paths serve as protect, so a listed folder that holds the log is skipped whole
      // instead of being emptied around it.
      if (fence_.MayClear(*full, {keep_.begin(), keep_.end()}, &why)) DeleteTree(*full, "");
      else Skip(full->string(), why);
      continue;
    }
    DeleteFile(*full);
  }
}

void Remover::DeleteFiles(const std::vector<std::string>& dosPaths) {
  for (const std::string& dos : dosPaths) {
    std::string why;
    std::optional<fs::path> full = fence_.FullDosPath(dos, &why);
    if (!full) {
      Skip(dos, why);
      continue;
    }
    DeleteFile(*full);
  }
}

// Asks the fence again at each level, so a root itself is refused. The answer counts the files and
// folders removed, and a subfolder is entered only if its name has the prefix as well.
int Remover::DeleteTree(const fs::path& dir, std::string_view prefix) {
  std::string why;
  if (!fence_.Inside(dir, &why)) {
    Skip(dir.string(), why);
    return 0;
  }
  int count = 0;
  std::error_code error;
  // Collected before anything is deleted, so the iterator does not run over a changing folder, and
  // sorted to give the log a steady order.
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (!prefix.empty() && (name.size() < prefix.size() || !EqualNoCase(name.substr(0, prefix.size()), prefix)))
      continue;
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  for (const fs::path& full : entries) {
    fs::file_status status = fs::symlink_status(full, error);
    if (status.type() == fs::file_type::symlink) {
      Skip(full.string(), "a symbolic link");
    } else if (status.type() == fs::file_type::directory) {
      count += DeleteTree(full, prefix);
    } else if (keep_.count(full.lexically_normal())) {
      Skip(full.string(), "the removal's own log");
    } else if (::unlink(full.c_str()) == 0) {
      ++deleted_;
      ++count;
      log_.Line("FILE deleted : " + full.string());
      Status(full.string());
    } else {
      ++failed_;
      log_.Line("Could not delete FILE : " + full.string());
    }
  }
  // rmdir succeeds only on an empty folder. A skipped link, a kept log or a name without the
  // prefix keeps dir in place, and this then counts as failed.
  if (::rmdir(dir.c_str()) == 0) {
    ++deleted_;
    ++count;
    log_.Line("DIR deleted : " + dir.string());
    Status(dir.string());
  } else {
    ++failed_;
    log_.Line("Could not delete DIR: " + dir.string());
  }
  return count;
}

// --- The program group -----------------------------------------------------------

namespace {

// The name becomes one folder below "menu" that is later deleted with its tree, so a separator or
// ".." would point to some other folder.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && !HasControlByte(name);
}

// An argument of a desktop entry's Exec key, quoted as the desktop entry rules ask.
std::string ExecQuoted(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    // Two backslashes are needed because a desktop entry is unescaped twice, first as a string and
    // then as a quoted argument: a quote sign in the path is written as \\" in the file. A percent
    // sign is doubled, as it would otherwise start a field code.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

bool WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

fs::path ProgramGroupDirectory(std::string_view group) {
  return fs::path(TelvaHome()) / "menu" / std::string(group);
}

bool WriteProgramGroup(std::string_view group, const fs::path& programDir) {
  // A line break in either value would start a new line, and so a new key, in the desktop entries.
  if (!PlainName(group) || HasControlByte(programDir.string())) return false;
  fs::path dir = ProgramGroupDirectory(group);
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) return false;
  std::string name(group);
  bool ok = WriteText(dir / (name + ".directory"),
                      "[Desktop Entry]\nType=Directory\nName=" + name + "\nIcon=telephone\n");
  // ok stands after the call, so && does not skip the later files when an earlier one fails.
  ok = WriteText(dir / "telvarion-kyo.desktop",
                 "[Desktop Entry]\nType=Application\nName=" + name + "\nComment=The telephone on your desktop\n"
                 "Exec=" + ExecQuoted((programDir / "Kyo").string()) + "\nCategories=Telephony;\n") && ok;
  ok = WriteText(dir / "telvarion-purgal.desktop",
                 "[Desktop Entry]\nType=Application\nName=" + name + " - Uninstall\n"
                 "Exec=" + ExecQuoted((programDir / "Purgal").string()) + "\nCategories=Settings;\n") && ok;
  return ok;
}

bool RemoveProgramGroup(std::string_view group, Remover& remover, Log& log) {
  if (!PlainName(group)) {
    remover.Skip(std::string(group), "not a plain group name");
    return false;
  }
  // The remover's fence needs a root above this folder, or DeleteTree skips it. A link in the
  // folder's place counts as not found.
  fs::path dir = ProgramGroupDirectory(group);
  std::error_code error;
  if (fs::symlink_status(dir, error).type() != fs::file_type::directory) {
    log.Line("Program group not found: " + dir.string());
    return false;
  }
  remover.DeleteTree(dir, "");
  // Asks the disk, not the count: the answer is false as long as anything, such as a skipped link,
  // keeps the folder in place.
  return !fs::exists(fs::symlink_status(dir, error));
}

}  // namespace purgal
