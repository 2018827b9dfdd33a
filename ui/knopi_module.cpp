// The bitmap button library's module: its bitmaps, and the load hook that registers knBitButtonClass for every program.
#include "ui/knopi_module.h"

#include "ui/bitbutton.h"

#include "Knopi_embedded.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"

namespace {

const TResource kResources[] = {
    // Shown by a button whose control id has no bitmap anywhere.
    {RT_BITMAP, MAKEINTRESOURCE(1000), embedded::Knopi::bitbutton_missing_png.data(),
     embedded::Knopi::bitbutton_missing_png.size()},
    // The stipple through which a disabled button greys its bitmap.
    {RT_BITMAP, "BT_DISABLEBITS", embedded::Knopi::disablebits_png.data(), embedded::Knopi::disablebits_png.size()},
};

HINSTANCE g_instance = 0;

TModuleHooks KnopiHooks() {
  TModuleHooks hooks;
  hooks.libMain = [](HINSTANCE instance) {
    g_instance = instance;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BitButtonProc;
    wc.cbWndExtra = 6;  // unused word, state word, bitmap handle
    wc.hInstance = instance;
    wc.lpszClassName = KN_BITBUTTONCLASS;
    return RegisterClass(&wc) ? 1 : 0;
  };
  hooks.wep = [](int) {
    UnregisterClass(KN_BITBUTTONCLASS, g_instance);
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_declaration("Knopi", {}, kResources, KnopiHooks());

}  // namespace

HINSTANCE KnopiInstance() { return g_declaration.Instance(); }
