// The clipboard: text held in global memory with CR LF line ends, opened by one window at a time.
#include "platform/user/clipboard.h"

#include "platform/kernel/kernel.h"

#include <cstring>

namespace {

struct Clipboard {
  bool open = false;
  HTASK openerTask = 0;  // 0 when opened from outside every task
  HWND openerWindow = 0;
  HWND owner = 0;
  HGLOBAL text = 0;  // the CF_TEXT block, owned by the clipboard
  bool changed = false;  // by the program that has it open
};

void (*g_listener)(bool changed) = nullptr;

Clipboard& Board() {
  static Clipboard board;
  return board;
}

// A task that ended with the clipboard open does not keep it.
bool HeldOpen(const Clipboard& c) { return c.open && (c.openerTask == 0 || IsTask(c.openerTask)); }

}  // namespace

BOOL OpenClipboard(HWND window) {
  Clipboard& c = Board();
  if (HeldOpen(c)) return FALSE;
  c.open = true;
  c.openerTask = GetCurrentTask();
  c.openerWindow = window;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  c.open = false;
  c.openerTask = 0;
  c.openerWindow = 0;
  bool changed = c.changed;
  c.changed = false;
  if (g_listener) g_listener(changed);
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  if (c.text) GlobalFree(c.text);
  c.text = 0;
  c.owner = c.openerWindow;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  if (!c.open || format != CF_TEXT || !data || GlobalSize(data) == 0) return 0;
  if (c.text && c.text != data) GlobalFree(c.text);
  c.text = data;
  c.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  if (!c.open || format != CF_TEXT) return 0;
  return c.text;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return format == CF_TEXT && Board().text != 0 ? TRUE : FALSE;
}

namespace telva {

void SetClipboardListener(void (*closed)(bool changed)) { g_listener = closed; }

bool SetClipboardText(std::string_view text) {
  Clipboard& c = Board();
  if (HeldOpen(c)) return false;
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16 + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
    crlf += text[i];
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(crlf.size() + 1));
  if (!block) return false;
  char* p = static_cast<char*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(p, crlf.data(), crlf.size());
  p[crlf.size()] = '\0';
  GlobalUnlock(block);
  if (c.text) GlobalFree(c.text);
  c.text = block;
  c.owner = 0;
  return true;
}

std::string ClipboardText() {
  HGLOBAL block = Board().text;
  const char* p = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (!p) return {};
  // A program's block need not hold its terminating zero.
  std::size_t n = strnlen(p, GlobalSize(block));
  std::string text;
  text.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') continue;
    text += p[i];
  }
  GlobalUnlock(block);
  return text;
}

}  // namespace telva
