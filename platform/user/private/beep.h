// How a beep is heard: the sound code fills the hook in, MessageBeep calls it (platform-internal).
#pragma once

#include "platform/kernel/wintypes.h"

namespace telva {

using BeepSound = void (*)(UINT type);
void SetBeepSound(BeepSound sound);

}  // namespace telva
