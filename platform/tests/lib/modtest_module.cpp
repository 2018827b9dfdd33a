// A small library for the module tests: strings, a TEXT resource, load hooks, a capital export and a window procedure.
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

namespace {

const TStringResource kStrings[] = {
    {1, "Phonebook ___ Telefonbuch"},
    {2, ""},
};

const TResource kResources[] = {
    TextResource("HELPTEXT", "English text\\Deutscher Text\\"),
    TextResource(MAKEINTRESOURCE(7), "seven\\sieben\\"),
};

int LibMain(HINSTANCE) {
  OutputDebugString("ModTest LibMain");
  return 1;
}

int Wep(int) {
  OutputDebugString("ModTest WEP");
  return 1;
}

TModuleDeclaration g_module("ModTest", kStrings, kResources, TModuleHooks{LibMain, Wep});

}  // namespace

extern "C" int DV_OPEN(int device) { return device + 0x1000; }
extern "C" int dv_Mixed(int v) { return -v; }

extern "C" LRESULT CALLBACK ModTestWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) OutputDebugString("ModTest window destroyed");
  return DefWindowProc(hwnd, message, wParam, lParam);
}
