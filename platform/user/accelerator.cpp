// Accelerator tables: loaded from a module's resources, matched against keys and characters, sent as commands.
#include "platform/user/accelerator.h"

#include "platform/kernel/private/sessionstate.h"
#include "platform/user/user.h"

#include <map>
#include <vector>

namespace {

// Gives handles to tables of ACCEL records and turns matching key messages into WM_COMMAND.
// LoadAccelerators copies a resource's records under a new handle the first time, and
// TranslateAccelerator sends the command of the first record that Matches accepts. Both share two
// static maps whose entries are not removed, so a handle stays good while the program runs.
std::map<HACCEL, std::vector<ACCEL>>& Tables() {
  static std::map<HACCEL, std::vector<ACCEL>> tables;
  return tables;
}

// One handle per module table: loading it again gives the same one.
std::map<std::pair<HINSTANCE, HRSRC>, HACCEL>& Loaded() {
  static std::map<std::pair<HINSTANCE, HRSRC>, HACCEL> loaded;
  return loaded;
}

HACCEL g_next = 0x4000;

bool Down(int vk) { return GetKeyState(vk) < 0; }

bool Matches(const ACCEL& a, const MSG& m) {
  // The WM_SYS messages count as Alt held, whatever GetKeyState answers.
  bool alt = Down(VK_MENU) || m.message == WM_SYSKEYDOWN || m.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    // Modifiers are compared both ways: a record without FSHIFT does not match while Shift is
    // down.
    return m.wParam == a.key && Down(VK_SHIFT) == bool(a.fVirt & FSHIFT) &&
           Down(VK_CONTROL) == bool(a.fVirt & FCONTROL) && alt == bool(a.fVirt & FALT);
  }
  if (m.message != WM_CHAR && m.message != WM_SYSCHAR) return false;
  return m.wParam == a.key && alt == bool(a.fVirt & FALT);
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  HRSRC res = FindResource(instance, name, RT_ACCELERATOR);
  if (!res) return 0;
  auto key = std::make_pair(instance, res);
  auto it = Loaded().find(key);
  if (it != Loaded().end()) return it->second;
  const auto* data = static_cast<const ACCEL*>(LockResource(LoadResource(instance, res)));
  DWORD size = SizeofResource(instance, res);
  // A size that is no whole number of records is refused.
  if (!data || size == 0 || size % sizeof(ACCEL) != 0) return 0;
  // The first handle is 0x4001; values below 0x4000, as after a wrap, and those in use are passed
  // over.
  do {
    g_next = static_cast<HACCEL>(g_next + 1);
  } while (g_next < 0x4000 || Tables().count(g_next));
  Tables()[g_next].assign(data, data + size / sizeof(ACCEL));
  Loaded()[key] = g_next;
  return g_next;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  if (!msg || !IsWindow(hwnd)) return 0;
  auto it = Tables().find(table);
  if (it == Tables().end()) return 0;
  for (const ACCEL& a : it->second) {
    if (!Matches(a, *msg)) continue;
    // A match for a disabled window ends the search, and later records are not tried.
    if (!IsWindowEnabled(hwnd)) return 0;
    // The character typed by the same key press goes with it.
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
      telva::Task* task = telva::CurrentTask();
      if (task && !task->input.empty()) {
        const MSG& next = task->input.front();
        if ((next.message == WM_CHAR || next.message == WM_SYSCHAR) && next.hwnd == msg->hwnd) task->input.pop_front();
      }
    }
    SendMessage(hwnd, WM_COMMAND, a.cmd, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
