// Help: WinHelp requests, answered with a box saying that the help is not available.
#pragma once

#include "platform/kernel/wintypes.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_SETCONTENTS 0x0005
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_FORCEFILE 0x0009
#define HELP_KEY 0x0101
#define HELP_COMMAND 0x0102
#define HELP_PARTIALKEY 0x0105
#define HELP_MULTIKEY 0x0201
#define HELP_SETWINPOS 0x0203

// The suite ships no help files: a request that would show help shows a box
// saying so (owned by `owner`); HELP_QUIT and the settings do nothing. Every
// request is told to the session observer. `data` is the topic number, or
// for HELP_KEY and HELP_PARTIALKEY a pointer to the keyword.
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, std::uintptr_t data);
