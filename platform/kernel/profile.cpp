// Private profiles: ini files parsed once, kept while unchanged on disk, written through safely.
#include "platform/kernel/profile.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/private/inipath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum class LineKind { Other, Section, Entry };

// One line of the file as it stands, and what it means.
struct Line {
  std::string text;  // without the line end
  bool cr = false;   // ended by "\r\n"
  LineKind kind = LineKind::Other;
  std::string name;   // section name or key, blanks trimmed
  std::string value;  // entry value, blanks trimmed, quotes removed
};

// Where each entry of a file whose names are all plain ASCII is, by its
// section and key in lower case; built at the second lookup in a kept file.
// A copied or moved text starts without one: its lines are other lines.
struct EntryIndex {
  EntryIndex() = default;
  EntryIndex(const EntryIndex&) {}
  EntryIndex(EntryIndex&&) noexcept {}
  EntryIndex& operator=(const EntryIndex&) {
    Reset();
    return *this;
  }
  EntryIndex& operator=(EntryIndex&&) noexcept {
    Reset();
    return *this;
  }
  void Reset() {
    entries.clear();
    lookups = 0;
    state = State::None;
  }
  enum class State { None, Built, Unusable } state = State::None;
  int lookups = 0;
  std::unordered_map<std::string, const Line*> entries;
};

struct IniText {
  std::vector<Line> lines;
  mutable EntryIndex index;  // guarded by g_mutex, as the cache
  bool bom = false;         // the file opened with a UTF-8 byte order mark
  bool finalEol = true;     // the last line had a line end
  bool crlf = false;        // line end for new lines: that of the first line
};

// What tells a changed file: a rename gives a new inode, a rewrite a new
// change time.
struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  explicit Stamp(const struct stat& st)
      : dev(st.st_dev), ino(st.st_ino), size(st.st_size), mtime(st.st_mtim), ctime(st.st_ctim) {}
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct CachedFile {
  Stamp stamp;
  bool trusted = false;  // the stamp proves the text (Trust)
  IniText text;
};

// The clock file times are taken from, at its coarse steps.
timespec CoarseNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return t;
}

std::int64_t Nanos(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// Local file systems that keep nanosecond file times from the kernel's clock.
bool KernelClockTimes(long type) {
  switch (static_cast<unsigned long>(type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // f2fs
      return true;
  }
  return false;
}

// File times move in steps: a change soon after the stamp was taken may
// leave size and times as they were, and such a stamp proves nothing, so the
// file is read again until its stamp is one no later change can keep. On the
// file systems above a change takes a time no earlier than the coarse clock
// at that moment, so a last change before the clock read at the stamp
// (readAt) is enough; a time without digits below the millisecond may come
// from steps of a second, and elsewhere steps may be as long as 2 s.
constexpr time_t kStampTrustSeconds = 2;
constexpr std::int64_t kFineMarginNanos = 1000000;

bool Trust(const Stamp& s, const timespec& readAt, long fsType) {
  const timespec& last = Nanos(s.ctime) > Nanos(s.mtime) ? s.ctime : s.mtime;
  if (KernelClockTimes(fsType) && last.tv_nsec % 1000000 != 0)
    return Nanos(readAt) - Nanos(last) > kFineMarginNanos;
  return readAt.tv_sec - last.tv_sec > kStampTrustSeconds;
}

long FileSystemType(int fd) {
  struct statfs fs{};
  return fstatfs(fd, &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
}

std::mutex g_mutex;  // guards the cache; every call holds it throughout
std::unordered_map<std::string, CachedFile> g_cache;

constexpr const char* kWinIni = "win.ini";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are compared many times per lookup: plain ASCII is compared here,
// the rest by the platform's Unicode-aware compare. Up to the first byte
// that is not ASCII the names are alike or not by ASCII alone: a plain
// character that differs, or one more at the end, makes another name.
bool SameName(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x | y) & 0x80) return EqualNoCase(a, b);
    if (AsciiLower(static_cast<char>(x)) != AsciiLower(static_cast<char>(y))) return false;
  }
  if (a.size() == b.size()) return true;
  std::string_view rest = a.size() > b.size() ? a.substr(n) : b.substr(n);
  if (!(static_cast<unsigned char>(rest.front()) & 0x80)) return false;
  return EqualNoCase(a, b);
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

void Classify(Line& line) {
  // Callers take names and values as zero-terminated texts: what follows a
  // zero byte of the line (a damaged file) is no part of either.
  std::string_view t = std::string_view(line.text);
  t = Trim(t.substr(0, t.find('\0')));
  line.kind = LineKind::Other;
  line.name.clear();
  line.value.clear();
  if (t.empty() || t.front() == ';') return;
  if (t.front() == '[') {
    std::size_t close = t.find(']');
    // A header without its ']' still opens the section it names.
    std::string_view name = t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    line.kind = LineKind::Section;
    line.name = Trim(name);
    return;
  }
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return;
  line.kind = LineKind::Entry;
  line.name = key;
  line.value = Unquote(Trim(t.substr(eq + 1)));
}

IniText Parse(std::string_view content) {
  IniText t;
  if (content.size() >= 3 && content.substr(0, 3) == "\xEF\xBB\xBF") {
    t.bom = true;
    content.remove_prefix(3);
  }
  t.finalEol = content.empty() || content.back() == '\n';
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    bool hasEol = end != std::string_view::npos;
    if (!hasEol) end = content.size();
    Line line;
    std::string_view text = content.substr(pos, end - pos);
    if (hasEol && !text.empty() && text.back() == '\r') {
      line.cr = true;
      text.remove_suffix(1);
    }
    line.text = text;
    Classify(line);
    t.lines.push_back(std::move(line));
    pos = hasEol ? end + 1 : end;
  }
  t.crlf = !t.lines.empty() && t.lines.front().cr;
  // Should lines follow the last one, it ends as the file's lines do.
  if (!t.finalEol && !t.lines.empty()) t.lines.back().cr = t.crlf;
  return t;
}

std::string Serialize(const IniText& t) {
  std::string out;
  if (t.bom) out = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    out += t.lines[i].text;
    if (i + 1 < t.lines.size() || t.finalEol) out += t.lines[i].cr ? "\r\n" : "\n";
  }
  return out;
}

enum class LoadResult { Ok, Missing, Failed };

// An ini file named by a profile call: its path, and its stat when finding
// the path took one.
struct IniFile {
  std::string path;
  bool statted = false;
  struct stat st{};
};

IniFile Locate(LPCSTR file) {
  IniFile f;
  f.statted = telva::StatBareIniName(file, &f.path, &f.st);
  if (!f.statted) f.path = IniPath(file);
  return f;
}

// The parsed file, from the cache while the file is unchanged.
LoadResult Load(const IniFile& file, const IniText*& text) {
  const std::string& path = file.path;
  struct stat st = file.st;
  if (!file.statted && stat(path.c_str(), &st) != 0) {
    g_cache.erase(path);
    return (errno == ENOENT || errno == ENOTDIR) ? LoadResult::Missing : LoadResult::Failed;
  }
  if (auto it = g_cache.find(path); it != g_cache.end() && it->second.trusted && it->second.stamp == Stamp(st)) {
    text = &it->second.text;
    return LoadResult::Ok;
  }
  g_cache.erase(path);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
  // The stamp of what is read, not of what was looked at before.
  timespec readAt = CoarseNow();
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return LoadResult::Failed;
  }
  std::string content;
  char chunk[16384];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return LoadResult::Failed;
    }
    if (n == 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  long fsType = FileSystemType(fd);
  close(fd);
  auto [it, inserted] =
      g_cache.insert_or_assign(path, CachedFile{Stamp(st), Trust(Stamp(st), readAt, fsType), Parse(content)});
  text = &it->second.text;
  return LoadResult::Ok;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes a temporary file beside the target and renames it over the target,
// so a reader sees the old file or the new one, never half of one.
bool SaveAndCache(const std::string& path, IniText text) {
  std::string target = path;
  struct stat old{};
  bool existed = lstat(path.c_str(), &old) == 0;
  if (existed && S_ISLNK(old.st_mode)) {
    // Keep the link: replace the file it points to.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return false;
    target = real;
    std::free(real);
    existed = stat(target.c_str(), &old) == 0;
  }
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + "/." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = (!existed || fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, Serialize(text)) &&
            fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    g_cache.erase(path);
    return false;
  }
  timespec readAt = CoarseNow();
  struct stat now{};
  struct statfs fs{};
  if (stat(path.c_str(), &now) == 0) {
    long fsType = statfs(path.c_str(), &fs) == 0 ? static_cast<long>(fs.f_type) : 0;
    g_cache.insert_or_assign(path, CachedFile{Stamp(now), Trust(Stamp(now), readAt, fsType), std::move(text)});
  } else
    g_cache.erase(path);
  return true;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) & 0x80) return false;
  return true;
}

// The index's key: no line holds a '\n'.
void IndexKey(std::string& out, std::string_view section, std::string_view key) {
  out.clear();
  for (char c : section) out += AsciiLower(c);
  out += '\n';
  for (char c : key) out += AsciiLower(c);
}

void BuildIndex(const IniText& t) {
  EntryIndex& ix = t.index;
  for (const Line& l : t.lines) {
    if (l.kind != LineKind::Other && !IsAscii(l.name)) {
      ix.state = EntryIndex::State::Unusable;
      ix.entries.clear();
      return;
    }
  }
  const Line* section = nullptr;
  std::string k;
  for (const Line& l : t.lines) {
    if (l.kind == LineKind::Section) {
      section = &l;
    } else if (section && l.kind == LineKind::Entry) {
      IndexKey(k, section->name, l.name);
      ix.entries.emplace(k, &l);  // the first entry of a key wins
    }
  }
  ix.state = EntryIndex::State::Built;
}

const Line* FindEntry(const IniText& t, std::string_view section, std::string_view key) {
  EntryIndex& ix = t.index;
  if (ix.state == EntryIndex::State::None && ++ix.lookups >= 2) BuildIndex(t);
  if (ix.state == EntryIndex::State::Built && IsAscii(section) && IsAscii(key)) {
    static std::string k;  // g_mutex is held
    IndexKey(k, section, key);
    auto it = ix.entries.find(k);
    return it == ix.entries.end() ? nullptr : it->second;
  }
  bool inSection = false;
  for (const Line& l : t.lines) {
    if (l.kind == LineKind::Section) inSection = SameName(l.name, section);
    else if (inSection && l.kind == LineKind::Entry && SameName(l.name, key)) return &l;
  }
  return nullptr;
}

void AddUnique(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (SameName(n, name)) return;
  names.push_back(name);
}

// Sections of the same name read as one, in the order of the file.
std::vector<std::string> SectionNames(const IniText& t) {
  std::vector<std::string> names;
  for (const Line& l : t.lines)
    if (l.kind == LineKind::Section) AddUnique(names, l.name);
  return names;
}

std::vector<std::string> KeyNames(const IniText& t, std::string_view section) {
  std::vector<std::string> names;
  bool inSection = false;
  for (const Line& l : t.lines) {
    if (l.kind == LineKind::Section) inSection = SameName(l.name, section);
    else if (inSection && l.kind == LineKind::Entry) AddUnique(names, l.name);
  }
  return names;
}

UINT CopyValue(std::string_view value, LPSTR buf, int size) {
  return static_cast<UINT>(CopyText(buf, static_cast<std::size_t>(size), value));
}

// Each name ends with a zero and the list with one more. A list that does
// not fit keeps what fits of it, ends with two zeros and answers size - 2.
UINT CopyList(const std::vector<std::string>& names, LPSTR buf, int size) {
  std::string list;
  for (const std::string& n : names) {
    list += n;
    list += '\0';
  }
  std::size_t cap = static_cast<std::size_t>(size);
  if (list.size() + 1 <= cap) {
    std::memcpy(buf, list.data(), list.size());
    buf[list.size()] = '\0';
    if (list.empty() && cap >= 2) buf[1] = '\0';
    return static_cast<UINT>(list.size());
  }
  if (cap < 2) {
    buf[0] = '\0';
    return 0;
  }
  std::size_t n = CopyText(buf, cap - 1, list);
  std::memset(buf + n, 0, cap - n);
  return static_cast<UINT>(cap - 2);
}

// Leading blanks, an optional sign, the leading digits; held to the range
// of an int so that a long run of digits cannot overflow.
UINT ParseLeadingInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<UINT>(static_cast<int>(v));
}

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Names and values that would read back as something else are refused.
bool SectionNameFits(std::string_view s) { return !HasLineEnd(s) && s.find(']') == std::string_view::npos; }
bool KeyFits(std::string_view k) {
  std::string_view t = Trim(k);
  return !t.empty() && !HasLineEnd(k) && k.find('=') == std::string_view::npos && t.front() != ';' &&
         t.front() != '[';
}

Line MakeLine(std::string text, bool cr) {
  Line l;
  l.text = std::move(text);
  l.cr = cr;
  Classify(l);
  return l;
}

bool SetKey(IniText& t, std::string_view section, std::string_view key, std::string_view value) {
  // The first entry of the key wins when reading, so that one is changed.
  bool inSection = false;
  std::size_t header = SIZE_MAX;  // the line after the section's first header
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    Line& l = t.lines[i];
    if (l.kind == LineKind::Section) {
      inSection = SameName(l.name, section);
      if (inSection && header == SIZE_MAX) header = i + 1;
    } else if (inSection && l.kind == LineKind::Entry) {
      if (SameName(l.name, key)) {
        std::string text = l.name + "=" + std::string(value);
        if (text == l.text) return false;
        l = MakeLine(std::move(text), l.cr);
        return true;
      }
    }
  }
  std::string line = std::string(Trim(key)) + "=" + std::string(value);
  if (header != SIZE_MAX) {
    // After the last entry of the section's first run.
    std::size_t at = header;
    for (std::size_t i = header; i < t.lines.size() && t.lines[i].kind != LineKind::Section; ++i)
      if (t.lines[i].kind == LineKind::Entry) at = i + 1;
    if (at == t.lines.size()) t.finalEol = true;
    t.lines.insert(t.lines.begin() + static_cast<std::ptrdiff_t>(at), MakeLine(std::move(line), t.crlf));
    return true;
  }
  if (!t.lines.empty() && !Trim(t.lines.back().text).empty()) t.lines.push_back(MakeLine("", t.crlf));
  t.lines.push_back(MakeLine("[" + std::string(Trim(section)) + "]", t.crlf));
  t.lines.push_back(MakeLine(std::move(line), t.crlf));
  t.finalEol = true;
  return true;
}

bool DeleteKey(IniText& t, std::string_view section, std::string_view key) {
  bool inSection = false, changed = false;
  for (std::size_t i = 0; i < t.lines.size();) {
    const Line& l = t.lines[i];
    if (l.kind == LineKind::Section) inSection = SameName(l.name, section);
    if (inSection && l.kind == LineKind::Entry && SameName(l.name, key)) {
      t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    } else {
      ++i;
    }
  }
  return changed;
}

// The header and everything up to the next header, for every run of the name.
bool DeleteSection(IniText& t, std::string_view section) {
  bool inSection = false, changed = false;
  std::vector<Line> kept;
  kept.reserve(t.lines.size());
  for (Line& l : t.lines) {
    if (l.kind == LineKind::Section) inSection = SameName(l.name, section);
    if (inSection) changed = true;
    else kept.push_back(std::move(l));
  }
  t.lines = std::move(kept);
  return changed;
}

}  // namespace

UINT GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size,
                             LPCSTR file) {
  if (!buf || size <= 0) return 0;
  std::lock_guard lock(g_mutex);
  const IniText* text = nullptr;
  IniFile ini = Locate(file);
  bool loaded = !ini.path.empty() && Load(ini, text) == LoadResult::Ok;
  if (!section) return CopyList(loaded ? SectionNames(*text) : std::vector<std::string>{}, buf, size);
  if (!key) return CopyList(loaded ? KeyNames(*text, Trim(section)) : std::vector<std::string>{}, buf, size);
  const Line* entry = loaded ? FindEntry(*text, Trim(section), Trim(key)) : nullptr;
  return CopyValue(entry ? std::string_view(entry->value) : std::string_view(def ? def : ""), buf, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(def);
  std::lock_guard lock(g_mutex);
  const IniText* text = nullptr;
  IniFile ini = Locate(file);
  if (ini.path.empty() || Load(ini, text) != LoadResult::Ok) return static_cast<UINT>(def);
  const Line* entry = FindEntry(*text, Trim(section), Trim(key));
  if (!entry || entry->value.empty()) return static_cast<UINT>(def);
  return ParseLeadingInt(entry->value);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // All null asks to flush: every write already went through.
  if (!section) return (!key && !value) ? TRUE : FALSE;
  if (!SectionNameFits(section)) return FALSE;
  if (key && !KeyFits(key)) return FALSE;
  if (key && value && HasLineEnd(value)) return FALSE;

  std::lock_guard lock(g_mutex);
  IniFile ini = Locate(file);
  const std::string& path = ini.path;
  if (path.empty()) return FALSE;
  const IniText* loaded = nullptr;
  LoadResult r = Load(ini, loaded);
  // A file that cannot be read is never replaced: it would lose its entries.
  if (r == LoadResult::Failed) return FALSE;
  bool deleting = !key || !value;
  if (r == LoadResult::Missing && deleting) return TRUE;

  IniText text = r == LoadResult::Ok ? *loaded : IniText{};
  bool changed = !key ? DeleteSection(text, Trim(section))
                 : !value ? DeleteKey(text, Trim(section), Trim(key))
                          : SetKey(text, Trim(section), Trim(key), value);
  if (!changed && r == LoadResult::Ok) return TRUE;
  return SaveAndCache(path, std::move(text)) ? TRUE : FALSE;
}

UINT GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size) {
  return GetPrivateProfileString(section, key, def, buf, size, kWinIni);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int def) {
  return GetPrivateProfileInt(section, key, def, kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, kWinIni);
}

std::string ProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPCSTR file) {
  std::string fallback = def ? def : "";
  if (!section || !key) return fallback;
  std::lock_guard lock(g_mutex);
  const IniText* text = nullptr;
  IniFile ini = Locate(file);
  if (ini.path.empty() || Load(ini, text) != LoadResult::Ok) return fallback;
  const Line* entry = FindEntry(*text, Trim(section), Trim(key));
  return entry ? entry->value : fallback;
}
