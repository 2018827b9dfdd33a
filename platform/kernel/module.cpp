// Modules: declared libraries and programs, LoadLibrary on real shared objects, resources.
#include "platform/kernel/module.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/private/sessionstate.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace telva {
namespace {

// A declared module gets its record from the TModuleDeclaration constructor, and LoadLibrary fills
// in dl and the count afterwards. A shared object that declares nothing gets its record from
// LoadLibrary itself, without strings, resources or hooks.
struct Module {
  HINSTANCE handle = 0;
  std::string name;
  std::string path;  // the shared object's file, "" for the main program
  // Views, not copies: the declared tables must outlive this record.
  std::span<const TStringResource> strings;
  std::span<const TResource> resources;
  TModuleHooks hooks;
  void* dl = nullptr;  // from LoadLibrary; declared modules linked in have none
  // Counts LoadLibrary calls only, so a module linked in and not loaded by name stays at 0.
  int loadCount = 0;
  bool started = false;
  // Decides who drops the record in FreeLibrary: the declaration's destructor when true,
  // FreeLibrary itself when false.
  bool declared = false;
  std::map<std::string, std::string> exportsNoCase;  // upper-cased name -> name
  bool exportsRead = false;
};

struct ModuleTable {
  std::vector<std::unique_ptr<Module>> modules;  // in load order
  // The last handle given out: NewHandle steps before use, so the first module gets 0x0201.
  HINSTANCE next = 0x0200;
  std::map<std::string, ProgramEntry> programs;  // upper-cased name
  // Entries are not removed when a module goes, so the numbers already handed out keep their
  // places.
  std::vector<std::pair<HINSTANCE, const TResource*>> resources;  // HRSRC - 1
};

// Built at first use, so a declaration constructed before this file's own statics still finds a
// table.
ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable();  // lives past static destruction
  return *table;
}

Module* ByHandle(HINSTANCE h) {
  for (auto& m : Table().modules)
    if (m->handle == h) return m.get();
  return nullptr;
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Passes over values below 0x0200, which a wrapped counter would reach, and handles still in the
// table.
HINSTANCE NewHandle() {
  ModuleTable& t = Table();
  do {
    t.next = static_cast<HINSTANCE>(t.next + 1);
  } while (t.next < 0x0200 || ByHandle(t.next));
  return t.next;
}

// "C:\\TELVA\\Simtek.DLL" -> "Simtek"
std::string BaseName(std::string_view file) {
  std::size_t slash = file.find_last_of("/\\:");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::size_t dot = file.rfind('.');
  // Only the last extension goes: "a.b.so" gives "a.b". A name that starts with its only dot is
  // kept whole.
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  if (file.size() > 3 && file.substr(0, 3) == "lib") {
    // "libSimtek.so" names the module "Simtek"
    std::string s(file);
    return s.substr(3);
  }
  return std::string(file);
}

// The shared object lib<base>.so in a folder, found without regard to case.
std::string FindSharedObject(const std::string& dir, const std::string& base) {
  std::string wanted = "lib" + base + ".so";
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (EqualNoCase(e->d_name, wanted)) {
      found = dir + "/" + e->d_name;
      // An exact spelling ends the scan; a match in another case is kept while a better one may
      // still follow.
      if (wanted == e->d_name) break;
    }
  }
  closedir(d);
  return found;
}

// The exported names of a shared object, from the dynamic symbol table of its file.
void ReadExports(Module* m) {
  // Set before any check, so a file that cannot be read is not tried again at every failed lookup.
  m->exportsRead = true;
  if (m->path.empty()) return;
  std::ifstream f(m->path, std::ios::binary);
  if (!f) return;
  std::vector<char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (data.size() < sizeof(Elf64_Ehdr)) return;
  Elf64_Ehdr eh;
  std::memcpy(&eh, data.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return;
  auto section = [&](std::size_t i, Elf64_Shdr* out) {
    std::size_t off = eh.e_shoff + i * sizeof(Elf64_Shdr);
    if (i >= eh.e_shnum || off + sizeof(Elf64_Shdr) > data.size()) return false;
    std::memcpy(out, data.data() + off, sizeof *out);
    return true;
  };
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh, strsh;
    // The sh_link of a dynamic symbol section is the index of the string table that holds its
    // names.
    if (!section(i, &sh) || sh.sh_type != SHT_DYNSYM || !section(sh.sh_link, &strsh)) continue;
    if (sh.sh_offset + sh.sh_size > data.size() || strsh.sh_offset + strsh.sh_size > data.size()) return;
    std::size_t count = sh.sh_entsize ? sh.sh_size / sh.sh_entsize : 0;
    for (std::size_t k = 0; k < count; ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, data.data() + sh.sh_offset + k * sizeof sym, sizeof sym);
      int bind = ELF64_ST_BIND(sym.st_info), type = ELF64_ST_TYPE(sym.st_info);
      // Undefined symbols are imports from other objects, and local ones cannot be looked up by
      // dlsym.
      if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
      if (type != STT_FUNC && type != STT_OBJECT) continue;
      if (sym.st_name >= strsh.sh_size) continue;
      const char* name = data.data() + strsh.sh_offset + sym.st_name;
      // Bounded by the string table's end, in case the last name has no terminating zero.
      std::size_t len = strnlen(name, strsh.sh_size - sym.st_name);
      std::string n(name, len);
      // Of names that differ only in case, emplace keeps the first in the symbol table.
      m->exportsNoCase.emplace(UpperCase(n), n);
    }
  }
}

// Does nothing before the session runs; StartModules catches up then. The flag is set ahead of
// libMain, so a nested call does not run the hook twice.
void Start(Module* m) {
  if (m->started || !State().running) return;
  m->started = true;
  if (m->hooks.libMain) m->hooks.libMain(m->handle);
}

// Clearing the flag first lets FreeLibrary and the declaration's destructor both call this while
// wep runs once. A later Start may run libMain again.
void Stop(Module* m) {
  if (!m->started) return;
  m->started = false;
  if (m->hooks.wep) m->hooks.wep(0);
}

}  // namespace

// Goes by index and asks for the size each time, because a libMain that loads a library makes the
// vector grow; the newcomer is then reached too.
void StartModules() {
  // Load order: a library's dependencies were loaded, and declared, first.
  for (std::size_t i = 0; i < Table().modules.size(); ++i) Start(Table().modules[i].get());
}

// Backwards, so a library's wep runs before those of the modules it depends on.
void StopModules() {
  auto& mods = Table().modules;
  for (std::size_t i = mods.size(); i-- > 0;) Stop(mods[i].get());
}

// Takes the command up to its first space. A registered program wins over a shared object of the
// same name; on success the latter stays loaded, with the count LoadLibrary gave it.
bool FindProgramModule(std::string_view command, ProgramModule* out) {
  std::string_view first = command.substr(0, command.find(' '));
  std::string base = BaseName(first);
  if (base.empty()) return false;
  ModuleTable& t = Table();
  auto it = t.programs.find(UpperCase(base));
  if (it != t.programs.end()) {
    out->name = base;
    out->entry = it->second;
    // 0 when the program is registered but no module carries its name; the call still succeeds.
    HMODULE h = GetModuleHandle(base.c_str());
    out->instance = h;
    return true;
  }
  std::string file = FindSharedObject(ProgramDirectory(), base);
  if (file.empty()) return false;
  HINSTANCE h = LoadLibrary(file.c_str());
  if (!h) return false;
  auto entry = reinterpret_cast<ProgramEntry>(GetProcAddress(h, "WinMain"));
  if (!entry) {
    FreeLibrary(h);
    return false;
  }
  out->name = ModuleName(h);
  out->instance = h;
  out->entry = entry;
  return true;
}

}  // namespace telva

using namespace telva;

TModuleDeclaration::TModuleDeclaration(const char* name, std::span<const TStringResource> strings,
                                       std::span<const TResource> resources, TModuleHooks hooks) {
  auto m = std::make_unique<Module>();
  m->handle = NewHandle();
  m->name = name ? name : "";
  m->strings = strings;
  m->resources = resources;
  m->hooks = hooks;
  m->declared = true;
  Dl_info info;
  // The declaration is a static object, so its own address tells which file it was loaded from.
  // For a main program the path stays empty.
  if (dladdr(this, &info) && info.dli_fname) {
    std::string file = RealPath(info.dli_fname);
    if (file.size() > 3 && file.compare(file.size() - 3, 3, ".so") == 0) m->path = file;
  }
  // Set before Start, so that libMain can already use Instance().
  instance_ = m->handle;
  Module* raw = m.get();
  Table().modules.push_back(std::move(m));
  Start(raw);
}

// Runs at dlclose or at process exit. Stop comes before the erase, since the hooks live in the
// record.
TModuleDeclaration::~TModuleDeclaration() {
  auto& mods = Table().modules;
  for (auto it = mods.begin(); it != mods.end(); ++it) {
    if ((*it)->handle == instance_) {
      Stop(it->get());
      mods.erase(it);
      break;
    }
  }
}

HINSTANCE LoadLibrary(LPCSTR fileName) {
  if (!fileName || !*fileName) return 0;
  std::string given = fileName;
  std::string file;
  if (given.front() == '/' || (given.size() > 2 && given[1] == ':')) {
    // An absolute name is taken as given; a DOS name is mapped first.
    std::string mapped = given.front() == '/' ? given : MapDosPath(given);
    if (access(mapped.c_str(), R_OK) == 0 && mapped.size() > 3 &&
        mapped.compare(mapped.size() - 3, 3, ".so") == 0) {
      file = mapped;
    } else {
      std::size_t slash = mapped.find_last_of('/');
      // "/opt/Simtek.dll" ends up here and is looked for as libSimtek.so in /opt.
      file = FindSharedObject(slash == std::string::npos ? "." : mapped.substr(0, slash), BaseName(mapped));
    }
  } else {
    // A bare name is looked for in the program folder only, never in the current one.
    file = FindSharedObject(ProgramDirectory(), BaseName(given));
  }
  if (file.empty()) return 0;
  // Declarations store the resolved path too, so a library reached through a symbolic link still
  // matches its record.
  file = RealPath(file);
  for (auto& m : Table().modules) {
    if (m->path == file && m->dl) {
      ++m->loadCount;
      return m->handle;
    }
  }
  // RTLD_NOW makes an unresolved function fail here, not at its first call. A declaration's
  // constructor runs inside this call, so the table has to be searched again afterwards.
  void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    std::fprintf(stderr, "telva: LoadLibrary %s: %s\n", fileName, dlerror());
    return 0;
  }
  for (auto& m : Table().modules) {
    if (m->path == file) {
      // Code run during dlopen may have loaded this same file. The extra reference is given back,
      // so the single dlclose in FreeLibrary balances.
      if (m->dl) dlclose(dl);  // already ours
      else m->dl = dl;
      ++m->loadCount;
      Start(m.get());
      return m->handle;
    }
  }
  // A plain shared object that declares no module.
  auto m = std::make_unique<Module>();
  m->handle = NewHandle();
  m->name = BaseName(file);
  m->path = file;
  m->dl = dl;
  m->loadCount = 1;
  HINSTANCE h = m->handle;
  Table().modules.push_back(std::move(m));
  return h;
}

void FreeLibrary(HINSTANCE handle) {
  Module* m = ByHandle(handle);
  // A module that is only linked in has no dl and is left alone. With two loads, the first call
  // takes the count to 1 and returns.
  if (!m || !m->dl || --m->loadCount > 0) return;
  void* dl = m->dl;
  // A window left of the library's classes would call into code no longer there.
  DestroyLibraryWindows(dl);
  if (m->declared) {
    // The wep hook is code of the library, so it must run before dlclose.
    Stop(m);
    // Cleared before dlclose, which may destroy the record. If something else keeps the object in
    // memory, the record stays, and the next LoadLibrary fills dl again.
    m->dl = nullptr;
    dlclose(dl);  // the declaration's destructor removes it from the table
  } else {
    auto& mods = Table().modules;
    mods.erase(std::remove_if(mods.begin(), mods.end(), [m](auto& x) { return x.get() == m; }), mods.end());
    dlclose(dl);
  }
}

FARPROC GetProcAddress(HINSTANCE handle, LPCSTR procName) {
  Module* m = ByHandle(handle);
  // Ordinals are not supported: a number in place of a name finds nothing.
  if (!m || !procName || IS_INTRESOURCE(procName)) return nullptr;
  void* dl = m->dl;
  bool ownHandle = false;
  if (!dl && !m->path.empty()) {
    // RTLD_NOLOAD only takes a reference to an object already in memory, for modules linked in; it
    // is dropped again below.
    dl = dlopen(m->path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ownHandle = dl != nullptr;
  }
  if (!dl) return nullptr;
  void* sym = dlsym(dl, procName);
  if (!sym) {
    if (!m->exportsRead) ReadExports(m);
    // The exact name failed, so "SIMOPEN" may still find "SimOpen"; dlsym then needs the real
    // spelling.
    auto it = m->exportsNoCase.find(UpperCase(procName));
    if (it != m->exportsNoCase.end()) sym = dlsym(dl, it->second.c_str());
  }
  // dlsym also finds names of the object's dependencies; only its own count.
  if (sym && !m->path.empty()) {
    Dl_info info;
    if (!dladdr(sym, &info) || !info.dli_fname || RealPath(info.dli_fname) != m->path) sym = nullptr;
  }
  if (ownHandle) dlclose(dl);
  return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName) return 0;
  std::string base = BaseName(moduleName);
  for (auto& m : Table().modules)
    if (EqualNoCase(m->name, base)) return m->handle;
  return 0;
}

int GetModuleFileName(HINSTANCE handle, LPSTR buf, int size) {
  Module* m = ByHandle(handle);
  if (!m || !buf || size <= 0) return 0;
  // The main program has no path, so its bare name is answered.
  return static_cast<int>(CopyText(buf, size, m->path.empty() ? m->name : m->path));
}

std::string ModuleName(HINSTANCE handle) {
  Module* m = ByHandle(handle);
  return m ? m->name : std::string();
}

// A second entry under the same name, in any case, replaces the first. Give the name without
// extension: the command "Simtek.exe" is looked up as "SIMTEK".
void RegisterProgram(std::string_view name, ProgramEntry entry) {
  Table().programs[UpperCase(name)] = entry;
}

void UnregisterProgram(std::string_view name) { Table().programs.erase(UpperCase(name)); }

// --- Resources ---------------------------------------------------------------

namespace {

// A number, or a text "#100" that names resource 100.
bool ResNumber(LPCSTR name, unsigned* out) {
  // Must come first: a number made with MAKEINTRESOURCE is no address, and reading name[0] would
  // crash.
  if (IS_INTRESOURCE(name)) {
    *out = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    return true;
  }
  if (name[0] != '#') return false;
  *out = static_cast<unsigned>(std::strtoul(name + 1, nullptr, 10));
  return true;
}

bool SameResName(LPCSTR a, LPCSTR b) {
  unsigned x = 0, y = 0;
  bool nx = ResNumber(a, &x), ny = ResNumber(b, &y);
  // 100 equals "#100", but a number never equals a plain text.
  if (nx || ny) return nx && ny && x == y;
  return EqualNoCase(a, b);
}

}  // namespace

int LoadString(HINSTANCE handle, UINT id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // Emptied first, so the caller has a valid text even when the id is not found.
  buf[0] = '\0';
  Module* m = ByHandle(handle);
  if (!m) return 0;
  for (const TStringResource& s : m->strings)
    if (s.id == id && s.text) return static_cast<int>(CopyText(buf, size, s.text));
  return 0;
}

// The answer is a place in the shared table plus one, leaving 0 for "not found". Asking again for
// the same resource gives the same number.
HRSRC FindResource(HINSTANCE handle, LPCSTR name, LPCSTR type) {
  Module* m = ByHandle(handle);
  if (!m || !name || !type) return 0;
  for (const TResource& r : m->resources) {
    if (!SameResName(r.type, type) || !SameResName(r.name, name)) continue;
    auto& table = Table().resources;
    for (std::size_t i = 0; i < table.size(); ++i)
      // A library loaded again may put its resources at the same addresses
      // under a new handle: an entry counts only for its own module.
      if (table[i].second == &r && table[i].first == handle) return static_cast<HRSRC>(i + 1);
    // Keeps the largest number handed out at 0xFFFE.
    if (table.size() >= 0xFFFE) return 0;
    table.emplace_back(handle, &r);
    return static_cast<HRSRC>(table.size());
  }
  return 0;
}

// Nothing is copied: the HGLOBAL is the same number as the HRSRC, which is why LockResource can
// index the table with it.
HGLOBAL LoadResource(HINSTANCE handle, HRSRC res) {
  auto& table = Table().resources;
  if (res == 0 || res > table.size() || table[res - 1].first != handle) return 0;
  return res;
}

// The entry outlasts its module, so the handle is checked before the resource is read. The pointer
// leads to the module's own bytes and ends with them.
const void* LockResource(HGLOBAL res) {
  auto& table = Table().resources;
  if (res == 0 || res > table.size() || !ByHandle(table[res - 1].first)) return nullptr;
  return table[res - 1].second->data;
}

// LockResource keeps no count and LoadResource allocates nothing, so there is nothing to undo here
// or in FreeResource.
BOOL UnlockResource(HGLOBAL) { return FALSE; }
BOOL FreeResource(HGLOBAL) { return FALSE; }

// Answers 0 when the resource was found under another module's handle.
DWORD SizeofResource(HINSTANCE handle, HRSRC res) {
  auto& table = Table().resources;
  if (res == 0 || res > table.size() || table[res - 1].first != handle) return 0;
  return static_cast<DWORD>(table[res - 1].second->size);
}
