// Class library menus: TMenu over a menu handle, TPopupMenu that owns its menu, TSystemMenu of a window.
#pragma once

#include "platform/user/menu.h"

// Wraps a menu handle so that the menu functions can be called as methods, each passing Handle on
// and answering what the function answers. The base class never destroys the menu, so whoever made
// the handle stays responsible for it. TPopupMenu differs: it creates its menu and destroys it
// with the object. TSystemMenu only borrows the handle of a window's menu.
class TMenu {
 public:
  // The handle is stored unchecked; IsOK tells whether it names a menu.
  explicit TMenu(HMENU handle = 0) : Handle(handle) {}
  virtual ~TMenu() = default;
  operator HMENU() const { return Handle; }
  bool IsOK() const { return IsMenu(Handle); }

  // With MF_POPUP in flags, idOrPopup is the handle of a pop-up, otherwise a command number.
  bool AppendMenu(UINT flags, UINT idOrPopup = 0, const char* text = nullptr) {
    return ::AppendMenu(Handle, flags, idOrPopup, text);
  }
  // The new item goes in front of the one named by position, which is a command number unless
  // flags holds MF_BYPOSITION.
  bool InsertMenu(UINT position, UINT flags, UINT idOrPopup = 0, const char* text = nullptr) {
    return ::InsertMenu(Handle, position, flags, idOrPopup, text);
  }
  bool ModifyMenu(UINT position, UINT flags, UINT idOrPopup = 0, const char* text = nullptr) {
    return ::ModifyMenu(Handle, position, flags, idOrPopup, text);
  }
  bool DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(Handle, position, flags); }
  bool RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(Handle, position, flags); }
  UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(Handle, item, check); }
  UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(Handle, item, enable); }
  // An item that doesn't exist gives -1, which reads as the largest UINT here.
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(Handle, item, flags); }
  int GetMenuString(UINT item, char* str, int count, UINT flags) const {
    return ::GetMenuString(Handle, item, str, count, flags);
  }
  int GetMenuItemCount() const { return ::GetMenuItemCount(Handle); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(Handle, position); }
  HMENU GetSubMenu(int position) const { return ::GetSubMenu(Handle, position); }

 protected:
  HMENU Handle;
};

class TPopupMenu : public TMenu {
 public:
  TPopupMenu() : TMenu(CreatePopupMenu()) {}
  ~TPopupMenu() override { DestroyMenu(Handle); }
  // Not copyable, since two objects with one handle would destroy the same menu twice.
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;
  bool TrackPopupMenu(UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect = nullptr) {
    return ::TrackPopupMenu(Handle, flags, x, y, reserved, owner, rect);
  }
};

// The window's copy of the system menu, which stays the window's.
class TSystemMenu : public TMenu {
 public:
  explicit TSystemMenu(HWND window, bool revert = false) : TMenu(::GetSystemMenu(window, revert)) {}
};
