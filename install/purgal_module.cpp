// The removal program's module: its dialogs, the progress picture and the icon.
#include "install/purgal.h"

#include "Purgal_module_embedded.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"

#include <memory>

namespace {

// Supplies the removal program's resources and its module object. The confirmation and the
// list-file warning in two languages, the progress window, its picture and an icon are gathered in
// kResources, and g_declaration takes that table and two hooks when the globals are constructed.
// The libMain hook creates the module object, PurgalModule hands it out and the wep hook destroys
// it, so the pointer is null outside that span.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Cancel is the default button, so Enter on the fresh dialog removes nothing. The box ids are the
// same in the German items, which lets one dialog class serve both languages.
constexpr DLGITEMTEMPLATE kConfirmEnItems[] = {
    Icon("ICO_DAVUD", -1, 16, 6),
    LText("This will uninstall Telvarion.", -1, 44, 12, 120, 9),
    LText("Also delete:", -1, 15, 32, 140, 9),
    AutoCheckBox("delete own outgoing messages ", IDC_OWNMESSAGES, 15, 44, 140, 10),
    AutoCheckBox("delete incoming messages ", IDC_INCOMING, 15, 56, 140, 10),
    AutoCheckBox("delete conversation recordings", IDC_RECORDINGS, 15, 68, 140, 10),
    LText("If you really want to uninstall Telvarion, choose OK. Choose Cancel to exit Uninstall.", -1, 15, 83,
          145, 24),
    PushButton("OK", IDOK, 25, 110, 50, 14),
    DefPushButton("Cancel", IDCANCEL, 95, 110, 50, 14),
};
constexpr DLGTEMPLATE kConfirmEn{.caption = "Security request", .style = kDialogStyle, .x = 149, .y = 115,
                                 .cx = 170, .cy = 130, .fontName = "MS Sans Serif", .pointSize = 8,
                                 .items = kConfirmEnItems};

constexpr DLGITEMTEMPLATE kConfirmDeItems[] = {
    Icon("ICO_DAVUD", -1, 12, 7),
    LText("Hiermit deinstallieren Sie Telvarion.", -1, 40, 13, 130, 9),
    LText("Ebenfalls löschen:", -1, 12, 33, 140, 9),
    AutoCheckBox("Eigene Ansagen löschen", IDC_OWNMESSAGES, 12, 45, 150, 10),
    AutoCheckBox("Aufzeichnungen löschen", IDC_INCOMING, 12, 57, 150, 10),
    AutoCheckBox("Mitschnitte löschen", IDC_RECORDINGS, 12, 69, 150, 10),
    LText("Wenn Sie Telvarion wirklich deinstallieren wollen, wählen Sie OK.", -1, 12, 84, 150, 24),
    PushButton("OK", IDOK, 27, 111, 50, 14),
    DefPushButton("Abbrechen", IDCANCEL, 97, 111, 50, 14),
};
constexpr DLGTEMPLATE kConfirmDe{.caption = "Sicherheitsabfrage", .style = kDialogStyle, .x = 150, .y = 112,
                                 .cx = 174, .cy = 131, .fontName = "MS Sans Serif", .pointSize = 8,
                                 .items = kConfirmDeItems};

// The file name is part of the text. RemovalOptions::listName defaults to the same name, so a new
// default needs new wording here and in the German warning.
constexpr DLGITEMTEMPLATE kWarningEnItems[] = {
    CText("Unable to find \"Purgal.lst\". Perhaps the Telvarion directory won't be uninstalled poperly, but the "
          "INI-Entries will. Please remove the Telvarion directory yourself after the uninstall.",
          -1, 10, 8, 180, 48),
    DefPushButton("OK", IDOK, 75, 62, 50, 14),
};
constexpr DLGTEMPLATE kWarningEn{.caption = "Warning", .style = kDialogStyle, .cx = 200, .cy = 84,
                                 .fontName = "MS Sans Serif", .pointSize = 8, .items = kWarningEnItems};

constexpr DLGITEMTEMPLATE kWarningDeItems[] = {
    CText("Fehler beim Öffnen von \"Purgal.lst\". Das Telvarion-Verzeichnis kann nicht vollständig deinstalliert "
          "werden, die INI-Einträge jedoch schon. Bitte entfernen sie das Telvarion-Verzeichnis nach dem "
          "Deinstallieren selbst.",
          -1, 10, 8, 180, 48),
    DefPushButton("OK", IDOK, 75, 62, 50, 14),
};
constexpr DLGTEMPLATE kWarningDe{.caption = "Hinweis", .style = kDialogStyle, .cx = 200, .cy = 84,
                                 .fontName = "MS Sans Serif", .pointSize = 8, .items = kWarningDeItems};

constexpr DLGITEMTEMPLATE kProgressItems[] = {
    CText("Telvarion uninstalling...", IDC_PROGRESSTEXT, 35, 105, 129, 9),
    CText("", IDC_STATUS, 3, 119, 195, 9),
};
// Without WS_CAPTION and WS_SYSMENU there is no title bar or close box. The status line ends at
// 119 + 9 = 128 of the 133 units of height.
constexpr DLGTEMPLATE kProgress{.caption = "", .style = WS_POPUP | WS_BORDER, .x = 134, .y = 88, .cx = 200,
                                .cy = 133, .fontName = "MS Sans Serif", .pointSize = 8, .items = kProgressItems};

// The icon is filed under the name the Icon items use, so both must change together. Dialogs 2001
// and 2002 do not clash with the check boxes of the same numbers: resource ids and control ids are
// separate.
const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(IDD_CONFIRM_EN), kConfirmEn),
    DialogResource(MAKEINTRESOURCE(IDD_CONFIRM_DE), kConfirmDe),
    DialogResource(MAKEINTRESOURCE(IDD_LISTWARNING_EN), kWarningEn),
    DialogResource(MAKEINTRESOURCE(IDD_LISTWARNING_DE), kWarningDe),
    DialogResource(MAKEINTRESOURCE(IDD_PROGRESS), kProgress),
    {RT_BITMAP, MAKEINTRESOURCE(IDB_PROGRESS), embedded::Purgal_module::progress_600_png.data(),
     embedded::Purgal_module::progress_600_png.size()},
    IconResource("ICO_DAVUD", embedded::Purgal_module::davud_icon_png.data(),
                 embedded::Purgal_module::davud_icon_png.size()),
};

// The program uses no library of the suite: its module object is its own.
std::unique_ptr<TModule> g_module;

TModuleHooks Hooks() {
  TModuleHooks hooks;
  // The module object needs the instance handle, so it cannot be built as a plain global.
  // Returning 1 reports success.
  hooks.libMain = [](HINSTANCE instance) {
    g_module = std::make_unique<TModule>("Purgal", instance);
    return 1;
  };
  hooks.wep = [](int) {
    g_module.reset();
    return 1;
  };
  return hooks;
}

TModuleDeclaration g_declaration("Purgal", {}, kResources, Hooks());

}  // namespace

// Ownership stays with g_module: callers must not delete the pointer or use it after the wep hook.
TModule* PurgalModule() { return g_module.get(); }
