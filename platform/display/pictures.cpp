// Pictures for cursors and icons kept as Qt images, the style's icons, and the mouse cursor the screen shows.
#include "platform/display/private/widgets.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <map>

namespace telva {
namespace {

// Keeps cursor and icon images in one table under non-zero numbers; callers hold the number, and
// one that is freed or unknown finds no image. LoadPicture and StylePicture store images through
// Keep, while sizing, drawing and cursor setting look them up through ImageOf. The cursor
// functions hold at most one Qt override cursor of their own, recorded by a flag in the same
// table.
constexpr int kIconPixels = 32;
constexpr int kStylePictures = 5;

struct PictureTable {
  std::map<Picture, QImage> images;
  Picture next = 0;
  Picture style[kStylePictures] = {};
  bool overridden = false;  // Qt shows our override cursor
};

PictureTable& Pictures() {
  static PictureTable table;
  return table;
}

Picture Keep(QImage image) {
  PictureTable& t = Pictures();
  // Skips 0, which means no picture, and numbers still in use, so a counter that wraps around
  // cannot replace a live image.
  do {
    ++t.next;
  } while (t.next == 0 || t.images.count(t.next));
  t.images[t.next] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return t.next;
}

// The pointer stays good while other pictures are added, but not after this one is freed.
const QImage* ImageOf(Picture picture) {
  auto it = Pictures().images.find(picture);
  return it == Pictures().images.end() ? nullptr : &it->second;
}

POINT ParseHotSpot(const QImage& image) {
  QStringList parts = image.text("HotSpot").split(',');
  POINT p;
  if (parts.size() == 2) {
    // Clamped to the image: "40,5" in a 32 by 32 picture gives (31, 5). Text that is not a number
    // counts as 0.
    p.x = std::clamp(parts[0].trimmed().toInt(), 0, std::max(image.width() - 1, 0));
    p.y = std::clamp(parts[1].trimmed().toInt(), 0, std::max(image.height() - 1, 0));
  }
  return p;
}

void Override(const QCursor& shape) {
  PictureTable& t = Pictures();
  // Qt stacks override cursors. Changing the top one instead of pushing another means a single
  // restore brings the arrow back.
  if (t.overridden) {
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    t.overridden = true;
  }
}

}  // namespace

Picture LoadPicture(const void* data, std::size_t size, POINT* hotSpot) {
  if (!data || !size) return 0;
  QImage image;
  if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size))) return 0;
  if (hotSpot) *hotSpot = ParseHotSpot(image);
  return Keep(image);
}

Picture StylePicture(int index) {
  static const QStyle::StandardPixmap kPixmaps[kStylePictures] = {
      QStyle::SP_DesktopIcon, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
      QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation};
  if (!qApp || index < 0 || index >= kStylePictures) return 0;
  PictureTable& t = Pictures();
  Picture& kept = t.style[index];
  // Made at the first request and kept; made again if someone has freed the kept number since.
  if (!kept || !ImageOf(kept) || ImageOf(kept)->isNull()) {
    QIcon icon = QApplication::style()->standardIcon(kPixmaps[index]);
    QImage image = icon.pixmap(kIconPixels, kIconPixels).toImage();
    if (image.isNull()) return 0;
    if (kept) FreePicture(kept);
    kept = Keep(image);
  }
  return kept;
}

void FreePicture(Picture picture) { Pictures().images.erase(picture); }

SIZE PictureSize(Picture picture) {
  const QImage* image = ImageOf(picture);
  if (!image || image->isNull()) return SIZE{0, 0};
  return SIZE{image->width(), image->height()};
}

bool DrawPicture(HDC hdc, int x, int y, Picture picture) {
  const QImage* image = ImageOf(picture);
  if (!image || image->isNull()) return false;
  return DrawImageOnDc(hdc, x, y, *image);
}

void DisplayCursorShape(CursorShape shape) {
  if (!qApp) return;
  PictureTable& t = Pictures();
  // The arrow is Qt's own cursor, anything else an override.
  switch (shape) {
    case CursorShape::Arrow:
      if (t.overridden) QApplication::restoreOverrideCursor();
      t.overridden = false;
      return;
    case CursorShape::IBeam: Override(QCursor(Qt::IBeamCursor)); return;
    case CursorShape::Wait: Override(QCursor(Qt::WaitCursor)); return;
    case CursorShape::Cross: Override(QCursor(Qt::CrossCursor)); return;
    case CursorShape::UpArrow: Override(QCursor(Qt::UpArrowCursor)); return;
    case CursorShape::Blank: Override(QCursor(Qt::BlankCursor)); return;
  }
}

void DisplayCursorPicture(Picture picture, POINT hotSpot) {
  if (!qApp) return;
  const QImage* image = ImageOf(picture);
  if (!image || image->isNull()) {
    // Without an image the cursor is hidden, not left at its former shape.
    DisplayCursorShape(CursorShape::Blank);
    return;
  }
  Override(QCursor(QPixmap::fromImage(*image), hotSpot.x, hotSpot.y));
}

}  // namespace telva
