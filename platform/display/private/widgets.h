// The display's Qt side: a widget and an image per window, for the display, the drawing and the control widgets (platform-internal).
#pragma once

#include "platform/display/private/display.h"

#include <QFont>
#include <QImage>

class QWidget;

namespace telva {

struct WindowDisplay {
  QWidget* widget = nullptr;
  QImage image;          // what the window procedure painted
  bool native = false;   // a Qt control that paints itself
};

// Controls that are Qt widgets of their own (buttons, edits, lists) register
// a factory for their class; every other class gets a painted widget.
using WidgetFactory = QWidget* (*)(Window* window, QWidget* parent);
void RegisterWidgetFactory(const char* className, WidgetFactory factory);

// The window's backing image at its client size, or null without a display.
QImage* WindowImage(HWND hwnd);
QWidget* WidgetOf(HWND hwnd);
HWND WindowOfWidget(const QWidget* widget);
// The Qt font of a GDI font (the application's font for an unknown handle).
QFont QtFontOf(HFONT font);
// Draws an image, its alpha blended, through a device context (at logical x, y).
bool DrawImageOnDc(HDC hdc, int x, int y, const QImage& image);

}  // namespace telva
