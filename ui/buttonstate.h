// The state word that the bitmap and colour buttons keep in their window extra bytes, and their shared input rules.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace buttonstate {

// Offset of the state word in the window's extra bytes.
constexpr int kStateOffset = 2;

enum : WORD {
  kDisabled = 0x01,
  kFocus = 0x02,
  kKeyPressed = 0x04,    // space held, or set by message 0x403
  kMousePressed = 0x08,  // the mouse is captured
  kOutside = 0x10,       // pressed by mouse, the pointer outside
  kDefault = 0x20,
  kBitmapStyle = 0x40,
  kSpriteStyle = 0x80,
};

inline WORD State(HWND hwnd) { return GetWindowWord(hwnd, kStateOffset); }

// Pressed in, as the face is drawn: by key or mouse, the pointer not outside.
inline bool PressedIn(WORD state) {
  return (state & (kKeyPressed | kMousePressed)) && !(state & kOutside);
}

// A mouse point of lParam within the client rectangle shrunk by 1 pixel on each side.
inline bool InsideShrunk(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  InflateRect(&r, -1, -1);
  POINT p{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
  return PtInRect(&r, p);
}

// The default push button style: the low 5 bits of the style equal to 1.
inline bool DefaultStyle(DWORD style) { return (style & 0x1F) == 1; }

// WM_COMMAND to the parent: the control id, the handle and the code.
inline void Notify(HWND hwnd, WORD code) {
  SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
              MAKELPARAM(hwnd, code));
}

}  // namespace buttonstate
