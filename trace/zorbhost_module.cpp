// The trace server's module: menu 200, the options dialog 300 and the about dialog 22000.
#include "platform/kernel/module.h"
#include "platform/owl/mdi.h"
#include "platform/owl/module.h"
#include "platform/user/dialog.h"
#include "platform/user/menu.h"
#include "platform/user/controls/controls.h"
#include "trace/zorbhost.h"

#include <memory>

namespace {

// Each & marks the access key, and the letters differ within the popup: Check takes E because
// Close has C. The text after \t is only shown; the template binds no key to it.
constexpr MENUITEMTEMPLATE kFile[] = {
    MenuItem("Ch&eck", CM_ZORBCHECK),
    MenuItem("&Open...", CM_FILEOPEN),
    MenuItem("&Close", CM_FILECLOSE, MF_GRAYED),  // nothing handles it
    MenuSeparator(),
    MenuItem("&Save", CM_FILESAVE, MF_GRAYED),
    MenuItem("Save &As...", CM_FILESAVEAS),
    MenuSeparator(),
    MenuItem("Print Pre&view...", CM_FILEPRINTPREVIEW, MF_GRAYED),
    MenuItem("&Print...", CM_FILEPRINT, MF_GRAYED),
    MenuItem("P&rint Setup...", CM_FILEPRINTERSETUP, MF_GRAYED),
    MenuSeparator(),
    MenuItem("E&xit\tAlt+F4", CM_EXIT),
};
// The whole popup starts greyed, its ids written as plain numbers, so a handler for one must use
// the same value.
constexpr MENUITEMTEMPLATE kEdit[] = {
    MenuItem("&Undo", 24321, MF_GRAYED),   MenuSeparator(),
    MenuItem("Cu&t", 24322, MF_GRAYED),    MenuItem("&Copy", 24323, MF_GRAYED),
    MenuItem("&Paste", 24324, MF_GRAYED),  MenuItem("&Delete", 24325, MF_GRAYED),
    MenuItem("Clear &All", 24326, MF_GRAYED),
};
constexpr MENUITEMTEMPLATE kSearch[] = {
    MenuItem("&Find...", 24351, MF_GRAYED),
    MenuItem("&Replace...", 24352, MF_GRAYED),
    MenuItem("&Next", 24353, MF_GRAYED),
};
constexpr MENUITEMTEMPLATE kOptions[] = {
    MenuItem("&Zorb...", CM_ZORBOPTIONS),
    MenuItem("&Make use of Server", CM_MAKEUSEOFSERVER),
};
// Close All takes L, since C already belongs to Cascade.
constexpr MENUITEMTEMPLATE kWindow[] = {
    MenuItem("&Cascade", CM_CASCADECHILDREN),
    MenuItem("&Tile", CM_TILECHILDREN),
    MenuItem("Arrange &Icons", CM_ARRANGEICONS),
    MenuItem("C&lose All", CM_CLOSECHILDREN),
};
constexpr MENUITEMTEMPLATE kHelp[] = {MenuItem("&About...", CM_HELPABOUT)};
// Popups appear from left to right in this order, and each refers to an array that must be defined
// above.
constexpr MENUITEMTEMPLATE kBar[] = {
    Popup("&File", kFile),       Popup("&Edit", kEdit),     Popup("&Search", kSearch),
    Popup("&Options", kOptions), Popup("&Window", kWindow), Popup("&Help", kHelp),
};

// Array order is also the tab order. The label has id -1 because it needs no lookup. The log file
// field starts disabled, so it takes no input until code enables it. The right column ends at 130
// + 50 = 180, leaving 10 of the 190 units as margin.
constexpr DLGITEMTEMPLATE kOptionsItems[] = {
    AutoCheckBox("&Output", IDC_OUTPUT, 8, 8, 80, 12, WS_TABSTOP),
    LText("Log file:", -1, 8, 24, 40, 10),
    EditText(IDC_LOGFILE, 50, 22, 130, 12, WS_DISABLED | ES_AUTOHSCROLL),
    AutoCheckBox("&Keep Box", IDC_KEEPBOX, 8, 40, 80, 12, WS_TABSTOP),
    AutoCheckBox("Auto&Tracking", IDC_AUTOTRACKING, 8, 54, 80, 12, WS_TABSTOP),
    PushButton("&Clear Now", IDC_CLEARNOW, 130, 40, 50, 14, WS_TABSTOP),
    DefPushButton("OK", IDOK, 70, 74, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 130, 74, 50, 14, WS_TABSTOP),
};
// Sizes are dialog units scaled by the font, so another font or point size resizes the whole box.
constexpr DLGTEMPLATE kOptionsDialog{.caption = "Options",
                                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                     .cx = 190, .cy = 96, .fontName = "MS Sans Serif", .pointSize = 8,
                                     .items = kOptionsItems};

// The four texts are empty here and can be set only through their ids. SS_NOPREFIX shows an & in
// them literally instead of underlining the next letter.
constexpr DLGITEMTEMPLATE kAboutItems[] = {
    LText("", IDC_ABOUTNAME, 10, 8, 180, 10, SS_NOPREFIX),
    LText("", IDC_ABOUTVERSION, 10, 20, 180, 10, SS_NOPREFIX),
    LText("", IDC_ABOUTCOPYRIGHT, 10, 32, 180, 10, SS_NOPREFIX),
    LText("", IDC_ABOUTDESCRIPTION, 10, 48, 180, 20, SS_NOPREFIX),
    DefPushButton("OK", IDOK, 75, 74, 50, 14, WS_TABSTOP),
};
constexpr DLGTEMPLATE kAboutDialog{.caption = "About Zorbhost",
                                   .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                   .cx = 200, .cy = 96, .fontName = "MS Sans Serif", .pointSize = 8,
                                   .items = kAboutItems};

// Must stay above g_module: objects in one file are initialised in order of definition, and the
// declaration is handed this table.
const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(IDD_ZORBHOSTABOUT), kAboutDialog),
    MenuResource(MAKEINTRESOURCE(200), kBar),
    DialogResource(MAKEINTRESOURCE(300), kOptionsDialog),
};

// Sole owner of the module object: null before libMain has run and again after wep.
std::unique_ptr<TModule> g_moduleObject;

TModuleHooks Hooks() {
  TModuleHooks hooks;
  hooks.libMain = [](HINSTANCE instance) {
    // A repeated call would replace the object and destroy the earlier one, leaving pointers to it
    // dangling.
    g_moduleObject = std::make_unique<TModule>("Zorbhost", instance);
    return 1;
  };
  hooks.wep = [](int) {
    g_moduleObject.reset();
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_module("Zorbhost", {}, kResources, Hooks());

}  // namespace

// The caller borrows the pointer: it must not delete it or keep it past wep, and must expect null
// outside the module's lifetime.
TModule* ZorbhostModule() { return g_moduleObject.get(); }
