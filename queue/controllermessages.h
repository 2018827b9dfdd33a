// The controller's numbered messages that the dial queue sends, and the values they carry.
#pragma once

#include "platform/user.h"

// Numbered messages of the controller window (WM_USER + 205 ...).
constexpr UINT UM_HANDYCOMMAND = 1229;     // wParam a handset command, lParam its data
constexpr UINT UM_PUTLINESTATUS = 1231;    // wParam a line state, lParam the busy detail
constexpr UINT UM_LINEALLOC = 1232;        // wParam 1 acquire, 2 release; lParam the line proxy
constexpr UINT UM_JOBDIAL = 1233;          // lParam the dial job
constexpr UINT UM_GETQUEUEDIALOG = 1234;   // wParam 1: 16-bit message; 2: window pointer; lParam where
constexpr UINT UM_LOGCALL = 1235;          // wParam 1, lParam the answered dial job
constexpr UINT UM_GETUSERPROFILE = 1239;   // lParam the address of a profile pointer
constexpr UINT UM_GETRHXSTATE = 1240;      // answer 1 while the voice-mail program uses the line
constexpr UINT UM_DISPLAYSTATUS = 1241;    // wParam the number of queued jobs
constexpr UINT UM_HANDYNOTIFY = 1242;      // wParam 0 disable, 1 enable the handset
constexpr UINT UM_STOPPOWERDIAL = 1244;    // wParam the flag for the queue window
constexpr UINT UM_ORBELSHOWRECORD = 1246;  // lParam a text, valid during the call only

// The calling-queue window's refresh message (below WM_USER, kept free by the platform).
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

// Answers of UM_GETRHXSTATE.
constexpr LRESULT RHX_USESLINE = 1;
