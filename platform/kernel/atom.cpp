// Global atoms and registered window messages: one number per name, whatever its letter case.
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

#include <map>
#include <string>

namespace {

// Keeps names and their numbers in two maps that must change together: byName finds the atom by
// upper-cased name, byAtom holds the spelling first added and a use count. Adding a known name
// raises its count, and deleting lowers it until both entries go. Registered messages draw their
// numbers from the same atoms and remember them in two maps of their own, so registering a name
// again gives the same number without another count.
struct AtomEntry {
  std::string name;
  int count = 0;
};

struct AtomTable {
  std::map<std::string, ATOM> byName;  // upper-cased name
  std::map<ATOM, AtomEntry> byAtom;
  ATOM next = 0xC000;
};

AtomTable& Atoms() {
  static AtomTable table;
  return table;
}

// Registered messages live in the same range and are never deleted.
std::map<std::string, UINT>& Messages() {
  static std::map<std::string, UINT> messages;
  return messages;
}

std::map<UINT, std::string>& MessageNames() {
  static std::map<UINT, std::string> names;
  return names;
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name) {
  if (!name) return 0;
  // An integer atom is a small number passed in place of a pointer; it is answered as it is and
  // never enters the table.
  if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  if (!*name) return 0;
  AtomTable& t = Atoms();
  std::string key = UpperCase(name);
  auto it = t.byName.find(key);
  if (it != t.byName.end()) {
    ++t.byAtom[it->second].count;
    return it->second;
  }
  // The range 0xC000 to 0xFFFF has 0x4000 numbers; stopping at 0x3FFF entries leaves one free, so
  // the search below ends.
  if (t.byAtom.size() >= 0x3FFF) return 0;
  while (t.byAtom.count(t.next)) t.next = t.next == 0xFFFF ? 0xC000 : t.next + 1;
  ATOM atom = t.next;
  t.next = t.next == 0xFFFF ? 0xC000 : t.next + 1;
  t.byName[key] = atom;
  t.byAtom[atom] = AtomEntry{name, 1};
  return atom;
}

ATOM GlobalFindAtom(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return 0;
  auto& t = Atoms();
  auto it = t.byName.find(UpperCase(name));
  return it == t.byName.end() ? 0 : it->second;
}

ATOM GlobalDeleteAtom(ATOM atom) {
  auto& t = Atoms();
  auto it = t.byAtom.find(atom);
  // An unknown number below 0xC000 counts as an integer atom and succeeds; one in the table's
  // range is handed back as a failure.
  if (it == t.byAtom.end()) return atom < 0xC000 ? 0 : atom;
  if (--it->second.count <= 0) {
    // The name must be used before the entry that owns it is erased.
    t.byName.erase(UpperCase(it->second.name));
    t.byAtom.erase(it);
  }
  return 0;
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  auto& t = Atoms();
  auto it = t.byAtom.find(atom);
  if (it == t.byAtom.end()) return 0;
  return static_cast<UINT>(CopyText(buf, size, it->second.name));
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  std::string key = UpperCase(name);
  auto& m = Messages();
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  ATOM atom = GlobalAddAtom(name);
  if (!atom) return 0;
  m[key] = atom;
  MessageNames()[atom] = name;
  return atom;
}

LPCSTR RegisteredMessageName(UINT message) {
  auto& n = MessageNames();
  auto it = n.find(message);
  return it == n.end() ? nullptr : it->second.c_str();
}
