// Icons: system icons from the display's style, module icons from their pictures, drawn blended.
#include "platform/user/icon.h"

#include "platform/display/private/display.h"

#include <map>

namespace telva {
namespace {

// Gives out icon handles from two ranges: fixed ones from 0x3000 for the display style's pictures,
// and ones above 0x3100 for pictures loaded from a module. Loaded pictures stay in one shared
// table until DestroyIcon frees them. Sizing and drawing both turn the handle into a picture
// through PictureOf, so they treat the two kinds alike.
constexpr HICON kFirstSystemIcon = 0x3000;  // system icons: kFirstSystemIcon + index
constexpr int kSystemIcons = 5;

struct IconTable {
  std::map<HICON, Picture> icons;
  HICON next = 0x3100;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

// Maps ids 32512 to 32516 to 0 to 4, so 32514 gives 2; string names and other ids give -1.
int SystemIndex(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return -1;
  unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
  if (id < 32512 || id >= 32512 + kSystemIcons) return -1;
  return static_cast<int>(id - 32512);
}

// The picture of an icon (0 for none); a system icon's comes from the display's style.
Picture PictureOf(HICON icon) {
  if (icon >= kFirstSystemIcon && icon < kFirstSystemIcon + kSystemIcons) return StylePicture(icon - kFirstSystemIcon);
  auto it = Icons().icons.find(icon);
  return it == Icons().icons.end() ? 0 : it->second;
}

}  // namespace

int IconSize(HICON icon) { return PictureSize(PictureOf(icon)).cx; }

}  // namespace telva

using namespace telva;

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  if (!instance) {
    int index = SystemIndex(name);
    return index < 0 ? 0 : static_cast<HICON>(kFirstSystemIcon + index);
  }
  HRSRC res = FindResource(instance, name, RT_ICON);
  const void* data = res ? LockResource(LoadResource(instance, res)) : nullptr;
  DWORD size = res ? SizeofResource(instance, res) : 0;
  Picture picture = LoadPicture(data, size, nullptr);
  if (!picture) return 0;
  IconTable& t = Icons();
  // Steps before testing, so the first handle is 0x3101. Values below 0x3100 are skipped to keep
  // clear of the system range, and handles still in the table are never reused.
  do {
    t.next = static_cast<HICON>(t.next + 1);
  } while (t.next < 0x3100 || t.icons.count(t.next));
  t.icons[t.next] = picture;
  return t.next;
}

BOOL DestroyIcon(HICON icon) {
  auto it = Icons().icons.find(icon);
  if (it == Icons().icons.end()) return FALSE;
  FreePicture(it->second);
  Icons().icons.erase(it);
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawPicture(hdc, x, y, PictureOf(icon)) ? TRUE : FALSE; }
