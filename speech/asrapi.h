// The speech recognition engine the front-end drives: databases, users, contexts and a recogniser that posts its results to a window, over PocketSphinx.
#pragma once

#include "platform/kernel/wintypes.h"
#include "platform/mm/mmsystem.h"
#include "speech/asrresult.h"

#include <cstdint>

/*
 * The engine's own settings, ASRAPI.INI (Windows directory):
 *   [ASRAPI]   DatabaseDirectory=<folder of the acoustic models; default
 *                /usr/share/pocketsphinx/model; empty: no database at all>
 *              User=<the one user; default Telva>
 *   [Contexts] <context name>=<language of its model, a folder of the database
 *                directory>; without the section: English=en-us, German=de-de
 * A context's model is DIR/<language>/<language> with its pronunciation
 * dictionary DIR/<language>/cmudict-<language>.dict.
 *
 * The recogniser posts to its window: WM_USER + 0 (error code, detail),
 * WM_USER + 1 (0, new state), WM_USER + 2 (0, result record) and
 * WM_USER + 3 (count, text). Sound is decoded in slices on posted messages in
 * the task that created the recogniser, so no call blocks for long.
 */

// Recogniser states.
enum : UINT16 {
  ASRSTATE_BOOT = 0, ASRSTATE_EMPTYIDLE = 1, ASRSTATE_EMPTY = 2, ASRSTATE_MUTE = 3, ASRSTATE_IDLE = 4,
  ASRSTATE_SLEEP = 5, ASRSTATE_RUN = 6, ASRSTATE_RECOVER = 7, ASRSTATE_PROMPT = 8, ASRSTATE_PROCESSING = 9,
};

// Error numbers, in WM_USER + 0's wParam and the word calls' answers.
enum : INT16 {
  ASRERR_OK = 0, ASRERR_FAILED = 1, ASRERR_NOWORDS = 2, ASRERR_TOOMANYWORDS = 3, ASRERR_UNKNOWNWORD = 4,
  ASRERR_BADPHONES = 5, ASRERR_BUFFERSMALL = 6, ASRERR_STATE = 7, ASRERR_TIMEOUT = 8, ASRERR_DECODER = 9,
  ASRERR_FORMAT = 10,
};

// Recogniser parameter ids.
enum : UINT16 {
  ASRPARAM_ACCURACY = 0, ASRPARAM_ACCEPTANCE = 1, ASRPARAM_REJECTION = 2, ASRPARAM_GARBAGE = 3,
  ASRPARAM_TSCOUNT = 4, ASRPARAM_TIMEOUT = 5,
};

// At most this many words are active in a context.
constexpr int kAsrMaxWords = 1000;

int asrDbList(char* buffer, int size);
DWORD asrDbOpen(const char* name);
void asrDbClose(DWORD db);
// 0 on failure (93 and up otherwise, as every handle).
UINT16 asrRecCreate(DWORD db, const char* system, HWND window);
void asrRecDestroy(UINT16 rec);
// kind 2: the users; with no buffer *size receives the size needed.
int asrUserList(DWORD db, int kind, char* buffer, int* size);
int asrContextList(DWORD db, const char* user, char* buffer, int* size);
int asrContextCount(DWORD db, const char* user, int* count);
DWORD asrContextOpen(DWORD db, const char* user, const char* name, int mode);
void asrContextClose(DWORD context);
// list: count context handles; none and 0 deactivate all.
int asrRecActivate(UINT16 rec, const DWORD* list, int count);
void asrRecSetMode(UINT16 rec, int mode);
void asrRecSetParam(UINT16 rec, UINT16 id, INT16 value, int bytes);
int asrRecAgc(UINT16 rec, BOOL on);
int asrRecAcqOpen(UINT16 rec, const PCMWAVEFORMAT* format);
int asrRecAcqClose(UINT16 rec);
int asrRecAddWaveBuffer(UINT16 rec, const char* data, DWORD length);
int asrRecGetLevel(UINT16 rec, UINT16* level);
int asrRecStart(UINT16 rec, HWND window);
void asrRecStop(UINT16 rec);
void asrRecAbort(UINT16 rec);
int asrRecGetState(UINT16 rec, UINT16* state);
// The active words, each zero-ended, the list ended by an empty one.
int asrRecGetActiveWords(UINT16 rec, DWORD context, char* buffer, int size);
// Words as the list above; a word may carry its phones: "stop=S T AA P".
int asrRecSetActiveWords(UINT16 rec, DWORD context, const char* words);
// The text of an error message; with no buffer *size receives the size needed.
int asrErrorText(WPARAM code, LPARAM detail, char* buffer, int* size);
