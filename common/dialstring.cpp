// Dial-string translation: kept for its callers, it changes nothing.
#include "common/dialstring.h"

void TranslateDialString(const char*, char*, const char*, char) {}
