// The drag-and-drop library's module: its three drag cursors, and the load hooks that make and free the one drag state.
#include "ui/haulix_module.h"

#include "Haulix_embedded.h"
#include "platform/user/cursor.h"
#include "platform/kernel/module.h"

namespace {

const TResource kResources[] = {
    // Dragging when the data may only be copied.
    CursorResource("IDC_HAULIXCURSOR", embedded::Haulix::drag_nomove_png.data(),
                   embedded::Haulix::drag_nomove_png.size()),
    // Copy (Ctrl held) and move.
    CursorResource("IDC_ADD", embedded::Haulix::drag_copy_png.data(), embedded::Haulix::drag_copy_png.size()),
    CursorResource("IDC_MOVE", embedded::Haulix::drag_move_png.data(), embedded::Haulix::drag_move_png.size()),
};

TModuleHooks HaulixHooks() {
  TModuleHooks hooks;
  hooks.libMain = [](HINSTANCE) {
    HaulixOpen();
    return 1;
  };
  hooks.wep = [](int) {
    HaulixClose();
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_declaration("Haulix", {}, kResources, HaulixHooks());

}  // namespace

HINSTANCE HaulixInstance() { return g_declaration.Instance(); }
