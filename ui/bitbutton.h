// The bitmap button window class of Knopi: its class name, styles and messages.
#pragma once

#include "platform/user/user.h"

// The class that dialog templates name; registered while Knopi is loaded.
#define KN_BITBUTTONCLASS "knBitButtonClass"

// Styles, in the low word of the control's style.
#define BBS_PUSHBUTTON 0x0000L
#define BBS_DEFPUSHBUTTON 0x0001L
#define BBS_SPRITE 0x4000L  // the bitmap with white transparent, no frame
#define BBS_BITMAP 0x8000L  // the bitmap alone, no frame

// Answers 1 while the button is held down by key (or by BBM_SETSTATE).
#define BBM_GETSTATE 0x0402
// wParam non-zero holds the button down, zero lets it go.
#define BBM_SETSTATE 0x0403
// wParam 1 makes the button the default push button, anything else an ordinary one.
#define BBM_SETSTYLE 0x0404
