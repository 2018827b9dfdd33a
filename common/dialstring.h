// Dial-string translation: kept for its callers, it changes nothing.
#pragma once

// The table (256 characters, from "translat.ini") and the flash character
// are accepted and not applied: dial strings are dialled as they stand.
void TranslateDialString(const char* dialString, char* scratch, const char* table, char flash);
