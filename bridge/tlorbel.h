// The automation bridge's exports: the organiser dials through DIAL, the main program starts and ends the bridge window and asks it to show a caller's record.
#pragma once

#include "platform/kernel/wintypes.h"

extern "C" {

// 0 sent, 1 null number, 2 no bridge window (a box asks to start the program).
int DIAL(const char* number);
// 0 created, 2 a bridge window exists.
int TLORBELINIT(HWND mainWindow);
// 0 destroyed, 1 there was none.
int TLORBELDONE();
// 0 posted, 1 no bridge window, -1 refused (line off hook, or no file).
int ORBELSHOWRECORD(const char* file, long value1, long value2, const char* key);
// The line's hook, as the main program sees it: dialling is allowed on hook only.
void TLORBELCBHOOKON();
void TLORBELCBHOOKOFF();

}  // extern "C"

// The registered messages the bridge speaks.
inline constexpr const char kRmOrbelDialInternal[] = "RmOrbelDialInternal";
inline constexpr const char kRmOrbelDial[] = "RmOrbelDial";
inline constexpr const char kRmOrbelShowRecord[] = "RmOrbelShowRecord";
inline constexpr const char kQuorvTelefonCallNotify[] = "Quorv_TelefonCallNotify";
