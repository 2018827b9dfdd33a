// Icons: system icons from the display's style, module icons from their pictures, drawn blended.
#include "platform/user/icon.h"

#include "platform/display/private/display.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyle>

#include <map>

namespace telva {
namespace {

constexpr int kIconPixels = 32;
constexpr HICON kFirstSystemIcon = 0x3000;  // system icons: kFirstSystemIcon + index
constexpr int kSystemIcons = 5;

struct IconTable {
  std::map<HICON, QImage> icons;
  HICON next = 0x3100;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

int SystemIndex(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return -1;
  unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
  if (id < 32512 || id >= 32512 + kSystemIcons) return -1;
  return static_cast<int>(id - 32512);
}

QImage SystemImage(int index) {
  static const QStyle::StandardPixmap kPixmaps[kSystemIcons] = {
      QStyle::SP_DesktopIcon, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
      QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation};
  if (!qApp || index < 0 || index >= kSystemIcons) return {};
  QIcon icon = QApplication::style()->standardIcon(kPixmaps[index]);
  return icon.pixmap(kIconPixels, kIconPixels).toImage();
}

const QImage* ImageOf(HICON icon) {
  if (icon >= kFirstSystemIcon && icon < kFirstSystemIcon + kSystemIcons) {
    static std::map<int, QImage> cache;
    int index = icon - kFirstSystemIcon;
    auto it = cache.find(index);
    if (it == cache.end() || it->second.isNull()) it = cache.insert_or_assign(index, SystemImage(index)).first;
    return &it->second;
  }
  auto it = Icons().icons.find(icon);
  return it == Icons().icons.end() ? nullptr : &it->second;
}

}  // namespace

int IconSize(HICON icon) {
  const QImage* image = ImageOf(icon);
  return image && !image->isNull() ? image->width() : 0;
}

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
  if (!data || !size) return 0;
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return 0;
  IconTable& t = Icons();
  do {
    t.next = static_cast<HICON>(t.next + 1);
  } while (t.next < 0x3100 || t.icons.count(t.next));
  t.icons[t.next] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return t.next;
}

BOOL DestroyIcon(HICON icon) { return Icons().icons.erase(icon) ? TRUE : FALSE; }

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  const QImage* image = ImageOf(icon);
  if (!image || image->isNull()) return FALSE;
  return DrawImageOnDc(hdc, x, y, *image) ? TRUE : FALSE;
}
