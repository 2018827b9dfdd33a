// The display: every window is shown on the screen; input becomes messages, painting goes through backing images (platform-internal).
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/kernel/private/sessionstate.h"

#include <cstddef>

/*
 * The display never calls suite code. Its input events become queued input
 * messages for the window's task; window procedures paint into the window's
 * backing image, and the display only shows that image:
 *
 *   input --> PostInput --> task queue --> window proc --> GetDC/BeginPaint
 *                                                              |
 *   screen <-- DisplayPainted <-- ReleaseDC <------------ backing image
 *
 * These calls speak in windows and handles; how the display draws (Qt) is
 * its own business and that of the drawing and control layers
 * (display/private/widgets.h).
 */

namespace telva {

// Brings up the display when the session starts (offscreen when there is no screen).
void StartDisplay();
void StopDisplay();
bool DisplayRunning();
// Handles the display's events: waits up to timeoutMs for one when there is none.
void ProcessDisplayEvents(int timeoutMs);
void WakeDisplay();
// One look for every window: the style, in the system colours of the GDI.
void DisplayUseSystemLook();

// Window life and state, kept in step with the window table.
void DisplayCreated(Window* w);
void DisplayDestroyed(Window* w);
void DisplayShown(Window* w);
void DisplayGeometry(Window* w);
void DisplayTitle(Window* w);
void DisplayEnabled(Window* w);
void DisplayFocus(HWND hwnd);
void DisplayZOrder(Window* w);
// A window shown without taking the keys from the window that has them (pop-up menus).
void DisplayWithoutActivating(HWND hwnd);
// Shows what was painted into the window's image.
void DisplayPainted(HWND hwnd);
// What the screen shows of a window: whether it can be seen, whether it is
// drawn enabled (not greyed), the size of its backing image (0 x 0 before
// its first paint).
bool DisplayShows(HWND hwnd);
bool DisplayShowsEnabled(HWND hwnd);
SIZE DisplayImageSize(HWND hwnd);
// The screen's rectangle.
RECT DesktopRect();
// Input state the display keeps: keys down and the capture window.
void SetKeyDown(int virtualKey, bool down);
// Where the mouse is, in screen coordinates: what GetCursorPos answers.
void SetCursorPosition(POINT screen);

// Pictures the display keeps for cursors and icons; 0 is none.
using Picture = unsigned;
// A picture from an image file's bytes (0 when they are none); its hot spot,
// when it names one ("HotSpot" text "x,y"), kept inside the picture.
Picture LoadPicture(const void* data, std::size_t size, POINT* hotSpot);
// The style's picture of a system icon at 32 pixels: 0 the desktop, then
// the critical, question, warning and information signs (0 without a display).
Picture StylePicture(int index);
void FreePicture(Picture picture);
SIZE PictureSize(Picture picture);
// Draws a picture, its alpha blended, through a device context (at logical x, y).
bool DrawPicture(HDC hdc, int x, int y, Picture picture);

// The mouse cursor the screen shows over every window.
enum class CursorShape { Arrow, IBeam, Wait, Cross, UpArrow, Blank };
void DisplayCursorShape(CursorShape shape);
void DisplayCursorPicture(Picture picture, POINT hotSpot);

}  // namespace telva
