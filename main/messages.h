// The controller's numbered service messages, shared by every library that talks to the main program.
#pragma once

#include "platform/user/user.h"

enum : UINT {
  UM_CLOSEAPP = WM_USER + 201,        // 1225
  UM_CHILDDESTROYED = WM_USER + 202,  // 1226
  UM_UPDATEFUNKEYS = WM_USER + 203,   // 1227
  UM_HANDYCOMMAND = WM_USER + 205,    // 1229
  UM_GETLINESTATUS = WM_USER + 206,   // 1230
  UM_PUTLINESTATUS = WM_USER + 207,   // 1231
  UM_LINEALLOC = WM_USER + 208,       // 1232
  UM_JOBDIAL = WM_USER + 209,         // 1233
  UM_GETQUEUEDIALOG = WM_USER + 210,  // 1234
  UM_LOGCALL = WM_USER + 211,         // 1235
  UM_APPENDLOGROW = WM_USER + 212,    // 1236
  UM_GETDIALSTRING = WM_USER + 213,   // 1237
  UM_SETTINGSCHANGED = WM_USER + 214, // 1238
  UM_GETUSERPROFILE = WM_USER + 215,  // 1239
  UM_GETRHXSTATE = WM_USER + 216,     // 1240
  UM_DISPLAYSTATUS = WM_USER + 217,   // 1241
  UM_HANDYNOTIFY = WM_USER + 218,     // 1242
  UM_ADDTOPHONEBOOK = WM_USER + 219,  // 1243
  UM_STOPPOWERDIAL = WM_USER + 220,   // 1244
  UM_ORBELSHOWRECORD = WM_USER + 222, // 1246
  UM_RUNSETUP = WM_USER + 223,        // 1247
};

// Posted to the calling-queue window, not the controller's.
constexpr UINT UM_UPDATELISTBOX = 601;

// Handset commands (wParam of UM_HANDYCOMMAND).
enum TEDavudCommand : int {
  HC_STOPWAVE = 0,
  HC_PLAYWAVE = 1,
  HC_FUNKEYS = 2,
  HC_LOG = 3,
  HC_PBOOK = 4,
  HC_QUEUE = 5,
  HC_VOICEMAIL = 6,
  HC_DTMFPULSE = 7,
  HC_HOOKON = 8,
  HC_HOOKOFF = 10,
  HC_DIALAGAIN = 11,
  HC_SPEAKER = 12,
  HC_MICMUTE = 13,
  HC_REC = 14,
  HC_NOP = 15,
  HC_DIGITS = 16,
};

// Answers of UM_GETRHXSTATE: 1 while the voice-mail program uses the line, 2 not.
constexpr LRESULT RHX_USESLINE = 1;
