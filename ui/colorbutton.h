// The colour button window class of Knopik: its class name, styles, messages and notifications.
#pragma once

#include "platform/user/user.h"

// The class that dialog templates name; registered while Knopik is loaded.
#define KN_COLORBUTTONCLASS "knColorButtonClass"

#define CLBS_PUSHBUTTON 0x0000L
#define CLBS_DEFPUSHBUTTON 0x0001L

// As the bitmap button's state messages (0x402 to 0x404).
#define CLBM_GETSTATE 0x0402
#define CLBM_SETSTATE 0x0403
#define CLBM_SETSTYLE 0x0404
// lParam = the face colour (0 shows light grey).
#define CLBM_SETCOLOR (WM_USER + 24)
// lParam = address of the caption font: an object whose first word is the
// HFONT (null: the device context's font). The button keeps the address.
#define CLBM_SETFONT (WM_USER + 25)

// Notification codes, the high word of lParam of the WM_COMMAND to the parent.
#define CLBN_CLICKED 0x00
#define CLBN_BUTTONUP 0x0F
#define CLBN_BUTTONDOWN 0x10
#define CLBN_MOUSEMOVE 0x11
#define CLBN_KEY 0x12
