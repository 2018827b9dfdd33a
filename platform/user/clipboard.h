// The clipboard: text held in global memory with CR LF line ends, opened by one window at a time.
#pragma once

#include "platform/kernel/globalmem.h"
#include "platform/kernel/wintypes.h"

#include <string>
#include <string_view>

#define CF_TEXT 1

// FALSE while another window (of a task still alive) has it open.
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
// Only while open: drops the data; the opening window becomes the owner.
BOOL EmptyClipboard();
// Only while open, and only CF_TEXT: the clipboard takes the block (and
// frees the one it held); answers the block, or 0 when refused (the block
// then stays the caller's).
HANDLE SetClipboardData(UINT format, HANDLE data);
// Only while open: the block of that format, or 0. It stays the clipboard's.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace telva {

// The display's side: text of this system (LF line ends) in and out. Setting
// is refused while a program has the clipboard open, as its data may be
// locked; an empty text is a text.
bool SetClipboardText(std::string_view text);
std::string ClipboardText();
// The display's listener, told whenever a program closes the clipboard:
// `changed` when it emptied or set the data while it had it open.
void SetClipboardListener(void (*closed)(bool changed));

}  // namespace telva
