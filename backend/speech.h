// The speech front-end as the backend calls it: its start, its end and the recorded buffers it is fed.
#pragma once

#include "platform/kernel/wintypes.h"

// The front-end library, "Vocry.DLL", is bound by name the first time the
// backend needs it; while it is not there every call answers as a front-end
// without an engine does: no recogniser, nothing to end, no buffer taken.

// The recogniser window, or 0 when recognition did not start.
HWND SpeechInitAsr(HWND client, INT16 language, LPCSTR iniFile);
// 0 when recognition ended, non-zero when the recogniser refused to end.
INT16 SpeechDoneAsr();
// 0 when the recogniser took the buffer, -1 otherwise.
INT16 SpeechAddWaveBuffer(char* data, DWORD length);
// Lets go of the front-end library (the backend's end).
void SpeechRelease();
