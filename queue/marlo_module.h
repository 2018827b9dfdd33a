// The dial queue library's module: its module object and language manager, and the values every dial job shares.
#pragma once

#include "platform/kernel/wintypes.h"

#include <functional>
#include <string>

class TC_DialJob;
class TC_LanguageManager;
class TModule;
class TWindow;

// Null until the library's load hook has run, and again after its unload hook.
TModule* MarloModule();
TC_LanguageManager* MarloLanguage();
// A language text of the library's string table ("" before the library started).
std::string MarloText(unsigned id);

// Read once at library start: the power-dial attempt limit L (key "Number of
// Attempts" of section "PowerDial Settings" of Marlo.ini, default 3, minus 1,
// at least 0) and the switch "Enabled" of section "Orbel" of telva.ini.
INT16 PowerDialAttemptLimit();
INT16 OrbelEnabled();

// The calling-queue window while it exists (null otherwise), and how dial jobs
// learn which job its list shows in the first row.
TWindow* CallingQueueWindow();
TC_DialJob* CallingQueueFirstRowJob();
void SetCallingQueueWindow(TWindow* window, std::function<TC_DialJob*()> firstRowJob);

// The power-dial pause flag: 1 after the calling-queue window's "&Pause", 0 after "&Start".
INT16 PowerDialPauseFlag();
void SetPowerDialPauseFlag(INT16 paused);

// Registered message that a deleted power-dial job posts to the calling-queue window.
UINT RmCheckForValidPdJobs();
