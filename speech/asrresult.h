// The recognition result record that ID_ASRNOTIFY carries to the speech client.
#pragma once

#include "platform/kernel/wintypes.h"

// Laid out without gaps: the kind, four bytes the engine keeps, then the two
// pointers (the text from byte 6 on, the confidence after it).
#pragma pack(push, 1)
struct TSAsrResult {
  UINT16 kind;               // 1
  DWORD reserved;            // the engine's; 0 in a record made for a returned word
  const char* text;          // the recognised text, zero-ended
  const UINT16* confidence;  // hundredths of a percent (5000 = 50.00 %); null for a returned word
};
#pragma pack(pop)
static_assert(sizeof(TSAsrResult) == 6 + 2 * sizeof(void*));
