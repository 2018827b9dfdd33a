// The user data folder and DOS path mapping: where the suite's files live on this system.
#include "platform/kernel/paths.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/private/inipath.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_homeMutex;
std::string g_homeOverride;           // set by SetTelvaHome
std::string g_envHomeRaw, g_envHome;  // TELVA_HOME as given and made absolute

std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

// A relative folder is taken from the current directory at the time it is
// first seen: the session later moves the current directory.
std::string MakeAbsolute(std::string_view p) {
  std::string s(p);
  if (s.empty() || s[0] != '/') s = CurrentDirectory() + "/" + s;
  return StripTrailingSlashes(std::move(s));
}

std::string UserHome() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/tmp";
}

// mkdir -p; true when the folder exists afterwards.
bool MakeDirectories(const std::string& dir) {
  struct stat st{};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeSubdirectory(const char* name) {
  std::string dir = TelvaHome() + "/" + name;
  MakeDirectories(dir);
  return dir;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A folder is scanned name by name: plain ASCII names are compared here,
// the rest by the platform's Unicode-aware compare.
bool SameName(std::string_view a, std::string_view b) {
  bool ascii = true;
  for (char c : a) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  for (char c : b) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) return EqualNoCase(a, b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool Exists(const std::string& p) {
  struct stat st{};
  return lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` named `name` in any letter case; the smallest such name
// when several differ only in case, so the answer does not depend on the
// order of the directory.
bool FindEntryNoCase(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    std::string_view entry(e->d_name);
    if (!SameName(entry, name)) continue;
    if (!any || entry < found) found = std::string(entry);
    any = true;
  }
  closedir(d);
  return any;
}

// The drive's folder; C: is the system drive and so always exists.
std::string DriveRoot(char letter) {
  char upper = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  std::string var = std::string("TELVA_DRIVE_") + upper;
  if (const char* v = std::getenv(var.c_str()); v && *v) return StripTrailingSlashes(v);
  std::string root = TelvaHome() + "/" + AsciiLower(upper);
  if (upper == 'C') MakeDirectories(root);
  return root;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string TelvaHome() {
  std::lock_guard lock(g_homeMutex);
  if (!g_homeOverride.empty()) return g_homeOverride;
  const char* env = std::getenv("TELVA_HOME");
  std::string raw = (env && *env) ? env : UserHome() + "/.local/share/telvarion";
  if (raw != g_envHomeRaw || g_envHome.empty()) {
    g_envHomeRaw = raw;
    g_envHome = MakeAbsolute(raw);
  }
  return g_envHome;
}

void SetTelvaHome(std::string_view path) {
  std::string abs = path.empty() ? std::string() : MakeAbsolute(path);
  std::lock_guard lock(g_homeMutex);
  g_homeOverride = std::move(abs);
}

constexpr const char* kWindowsFolder = "windows";

std::string WindowsDirectory() { return HomeSubdirectory(kWindowsFolder); }

UINT GetWindowsDirectory(LPSTR buf, UINT size) {
  std::string dir = WindowsDirectory();
  // Cut, as every fixed-width text, at a character boundary.
  CopyText(buf, size, dir);
  return static_cast<UINT>(buf && dir.size() < size ? dir.size() : dir.size() + 1);
}

std::string SuiteDirectory() { return HomeSubdirectory("telva"); }

bool EnterSuiteDirectory() {
  std::string dir = SuiteDirectory();
  return chdir(dir.c_str()) == 0;
}

std::string ProgramDirectory() {
  if (const char* v = std::getenv("TELVA_BIN_DIR"); v && *v) return StripTrailingSlashes(v);
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return CurrentDirectory();
  std::string exe(buf.data(), static_cast<std::size_t>(n));
  std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return CurrentDirectory();
  return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string FindExistingPathNoCase(std::string_view path) {
  bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  for (std::size_t pos = 0; pos <= path.size();) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    if (end > pos) parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }

  std::string given = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) given += '/';
    given += parts[i];
  }
  if (given.empty() || Exists(given)) return given;

  std::string out = absolute ? "/" : "";
  std::size_t i = 0;
  for (; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    std::string candidate = out;
    if (!candidate.empty() && candidate.back() != '/') candidate += '/';
    std::string dir = candidate;
    candidate += part;
    if (Exists(candidate)) {
      out = std::move(candidate);
      continue;
    }
    std::string found;
    if (part == "." || part == ".." || !FindEntryNoCase(dir, part, found)) break;
    out = dir + found;
  }
  // From the first component that is not there, the rest as given.
  for (; i < parts.size(); ++i) {
    if (!out.empty() && out.back() != '/') out += '/';
    out += parts[i];
  }
  return out;
}

std::string MapDosPath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::string mapped;
  if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == ':') {
    // No current directory per drive: "C:x" is taken from the drive's root.
    mapped = DriveRoot(p[0]) + "/" + p.substr(2);
  } else if (!path.empty() && path[0] == '\\') {
    // Rooted DOS path: the session's current drive is C:. A path rooted with
    // '/' is one of this system and stays as it is.
    mapped = DriveRoot('C') + p;
  } else {
    mapped = std::move(p);
  }
  return FindExistingPathNoCase(mapped);
}

bool telva::StatBareIniName(LPCSTR file, std::string* path, struct stat* st) {
  if (!file || !*file || std::strpbrk(file, "/\\:")) return false;
  // The Windows directory's path, not made: a file in it shows it is there.
  std::string p = TelvaHome();
  p.reserve(p.size() + 10 + std::strlen(file));
  p.append("/").append(kWindowsFolder).append("/").append(file);
  // FindExistingPathNoCase would join the components with single slashes.
  if (p.find("//") != std::string::npos) return false;
  if (stat(p.c_str(), st) != 0) return false;
  *path = std::move(p);
  return true;
}

std::string IniPath(LPCSTR file) {
  if (!file || !*file) return "";
  std::string_view name(file);
  if (name.find_first_of("/\\:") == std::string_view::npos)
    return FindExistingPathNoCase(WindowsDirectory() + "/" + std::string(name));
  return MapDosPath(name);
}
