// Accelerator tables: keys that stand for commands, from a module's resources, turned into WM_COMMAND.
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"

#include <span>

using HACCEL = HANDLE;

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// One key: with FVIRTKEY a virtual key and the modifiers that must be down
// (and no others); without it a character, as typed (Ctrl+V is 0x16), with
// FALT when Alt is held.
struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};

// An accelerator table among a module's resources (type RT_ACCELERATOR).
inline TResource AcceleratorResource(LPCSTR name, std::span<const ACCEL> table) {
  return TResource{RT_ACCELERATOR, name, table.data(), table.size_bytes()};
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// For a key of the table: sends WM_COMMAND(cmd, MAKELPARAM(0, 1)) to hwnd
// (unless it is disabled) and answers 1; the character that the key typed is
// then not delivered. Answers 0 for any other message.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
