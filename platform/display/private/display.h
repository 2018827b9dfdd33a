// The display: every window is a Qt widget; input becomes messages, painting goes through backing images (platform-internal).
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/private/sessionstate.h"

#include <QFont>
#include <QImage>

class QWidget;

/*
 * Qt never calls suite code. Its input events become queued input messages
 * for the window's task; window procedures paint into the window's backing
 * image, and Qt only shows that image:
 *
 *   Qt input --> PostInput --> task queue --> window proc --> GetDC/BeginPaint
 *                                                                  |
 *   Qt paint event <-- widget->update() <-- ReleaseDC <-- backing image
 */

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

// Brings up Qt when the session starts (offscreen when there is no screen).
void StartDisplay();
void StopDisplay();
bool DisplayRunning();
// Handles Qt's events: waits up to timeoutMs for one when there is none.
void ProcessDisplayEvents(int timeoutMs);
void WakeDisplay();

// Window life and state, kept in step with the window table.
void DisplayCreated(Window* w);
void DisplayDestroyed(Window* w);
void DisplayShown(Window* w);
void DisplayGeometry(Window* w);
void DisplayTitle(Window* w);
void DisplayEnabled(Window* w);
void DisplayFocus(HWND hwnd);
void DisplayZOrder(Window* w);
// The window's backing image at its client size, or null without a display.
QImage* WindowImage(HWND hwnd);
// Shows what was painted into the image.
void DisplayPainted(HWND hwnd);
QWidget* WidgetOf(HWND hwnd);
HWND WindowOfWidget(const QWidget* widget);
// The screen's rectangle.
RECT DesktopRect();
// Input state the display keeps: keys down and the capture window.
void SetKeyDown(int virtualKey, bool down);
// The Qt font of a GDI font (the application's font for an unknown handle).
QFont QtFontOf(HFONT font);
// Draws an image, its alpha blended, through a device context (at logical x, y).
bool DrawImageOnDc(HDC hdc, int x, int y, const QImage& image);

}  // namespace telva
