// The colour button library's module: its focus pattern, and the load hook that registers knColorButtonClass for every program.
#include "ui/knopik_module.h"

#include "ui/colorbutton.h"

#include "Knopik_embedded.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/module.h"

#include <cstdint>

namespace {

const TResource kResources[] = {
    // The dotted frame around the caption of the focused button.
    {RT_BITMAP, "BMP_FOCUSPAT", embedded::Knopik::focuspat_png.data(), embedded::Knopik::focuspat_png.size()},
};

HINSTANCE g_instance = 0;

TModuleHooks KnopikHooks() {
  TModuleHooks hooks;
  hooks.libMain = [](HINSTANCE instance) {
    g_instance = instance;
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ColorButtonProc;
    // Unused word, state word, face colour, and the caption font's address
    // (a pointer is 8 bytes here).
    wc.cbWndExtra = 8 + static_cast<int>(sizeof(std::intptr_t));
    wc.hInstance = instance;
    wc.lpszClassName = KN_COLORBUTTONCLASS;
    return RegisterClass(&wc) ? 1 : 0;
  };
  hooks.wep = [](int) {
    UnregisterClass(KN_COLORBUTTONCLASS, g_instance);
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_declaration("Knopik", {}, kResources, KnopikHooks());

}  // namespace

HINSTANCE KnopikInstance() { return g_declaration.Instance(); }
