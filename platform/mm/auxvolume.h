// Auxiliary audio devices: the mixer's inputs and outputs and their volumes, over a driver chosen by a setting.
#pragma once

#include "platform/kernel/wintypes.h"

using MMRESULT = UINT;

#define AUXCAPS_CDAUDIO 1
#define AUXCAPS_AUXIN 2
// dwSupport
#define AUXCAPS_VOLUME 0x0001
#define AUXCAPS_LRVOLUME 0x0002

#define MAXPNAMELEN 32

struct AUXCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  UINT vDriverVersion = 0;
  char szPname[MAXPNAMELEN] = "";
  WORD wTechnology = 0;
  DWORD dwSupport = 0;
};
using LPAUXCAPS = AUXCAPS*;

/*
 * Drivers, chosen by system.ini [drivers] aux=alsa|fake, else env
 * TELVA_AUX_DRIVER, else alsa on the real clock and fake (with no devices
 * unless its section names some) on the virtual one:
 *   alsa  the sound card's simple mixer controls that have a volume, one device each
 *   fake  devices described in system.ini [aux.fake]: Devices=n, and per device
 *         Name<i>, Volume<i> (its volume, kept there), NoVolume<i>=1,
 *         RefuseGet<i>=1, RefuseSet<i>=1
 * A volume is a DWORD: low word the left channel, high word the right, 0 .. 0xFFFF.
 */
UINT auxGetNumDevs();
MMRESULT auxGetDevCaps(UINT device, LPAUXCAPS caps, UINT size);
MMRESULT auxGetVolume(UINT device, DWORD* volume);
MMRESULT auxSetVolume(UINT device, DWORD volume);
