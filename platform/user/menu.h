// Menus: menu bars, pop-up menus and the system menu, from a module's templates or built by calls, and the commands they send.
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

#include <span>
#include <vector>

using HMENU = HANDLE;

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HELP 0x4000

// System commands (WM_SYSCOMMAND's wParam; the low four bits are the
// system's own, a program's ids arrive as they were given).
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002

// One entry of a menu template: an item (text and command), a separator, or a
// pop-up with its own entries.
struct MENUITEMTEMPLATE {
  UINT flags = 0;
  UINT id = 0;
  LPCSTR text = "";
  std::span<const MENUITEMTEMPLATE> popup;
};

constexpr MENUITEMTEMPLATE MenuItem(LPCSTR text, UINT id, UINT flags = 0) {
  return MENUITEMTEMPLATE{flags, id, text, {}};
}
constexpr MENUITEMTEMPLATE MenuSeparator() { return MENUITEMTEMPLATE{MF_SEPARATOR, 0, "", {}}; }
constexpr MENUITEMTEMPLATE Popup(LPCSTR text, std::span<const MENUITEMTEMPLATE> items, UINT flags = 0) {
  return MENUITEMTEMPLATE{flags | MF_POPUP, 0, text, items};
}

// A menu template among a module's resources (type RT_MENU): the bar's entries.
inline TResource MenuResource(LPCSTR name, std::span<const MENUITEMTEMPLATE> bar) {
  return TResource{RT_MENU, name, bar.data(), bar.size_bytes()};
}

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups in it.
BOOL DestroyMenu(HMENU menu);
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
BOOL IsMenu(HMENU menu);

// `item` is a command id, or an HMENU with MF_POPUP; `position` a command
// id, or with MF_BYPOSITION a place (-1: the end).
BOOL AppendMenu(HMENU menu, UINT flags, UINT item, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT item, LPCSTR text);
// Delete destroys a pop-up it takes out; Remove leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Each answers the item's previous state (MF_CHECKED or MF_UNCHECKED, MF_ENABLED,
// MF_GRAYED or MF_DISABLED), or -1 when the menu has no such item; commands
// are looked for in the pop-ups too.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's flags; for a pop-up also its number of items in the high byte. -1 when there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int size, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command at a place; -1 for a pop-up or a place that is not there.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);

// A window's menu bar: WM_COMMAND(id, 0) for what is chosen in it, by a
// click on the bar, F10 or Alt and an item's letter. The window's menu goes
// with the window.
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
void DrawMenuBar(HWND hwnd);
// The window's own copy of the system menu (restore, minimise, maximise,
// close) for a program to add to; its commands come as WM_SYSCOMMAND.
// With revert, the copy goes back to the standard one (and 0 is answered).
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Shows the pop-up at the screen point and lets the person choose from it,
// serving the task's messages meanwhile; what is chosen is posted to the
// owner as WM_COMMAND. FALSE when nothing was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace telva {

// What DefWindowProc does with menu keys and system commands: Alt+Space opens
// the system menu, F10 and Alt+letter the menu bar; SC_CLOSE closes, SC_MINIMIZE,
// SC_MAXIMIZE and SC_RESTORE show the window so.
LRESULT DefMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The rectangle of an item of a pop-up menu that is open (its window's client
// coordinates); false when there is no such item.
bool MenuItemRect(HWND popup, int position, RECT* rect);
// The pop-up menu windows open now, the deepest last.
std::vector<HWND> OpenMenus();
// A window's menu bar is drawn by a child window along the top of its client
// area: that window (0 without a bar), its height, and the rectangle of a bar
// item in the bar window's client coordinates.
HWND MenuBarWindow(HWND hwnd);
int MenuBarHeight(HWND hwnd);
bool MenuBarItemRect(HWND hwnd, int position, RECT* rect);

}  // namespace telva
