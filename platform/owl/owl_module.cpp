// The class library's own module: the templates of its built-in dialogs.
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/owl/inputdialog.h"
#include "platform/owl/module.h"
#include "platform/owl/printer.h"
#include "platform/user/controls/controls.h"

namespace {

// Positions are in dialog units. Cancel ends at 142 + 50 = 192, the same right edge as the edit
// field at 8 + 184, which leaves a margin of 8 in a dialog 200 wide.
constexpr DLGITEMTEMPLATE kInputItems[] = {
    LText("", ID_INPUTPROMPT, 8, 8, 184, 20, SS_NOPREFIX),
    EditText(ID_INPUT, 8, 30, 184, 12, ES_AUTOHSCROLL),
    DefPushButton("OK", IDOK, 88, 52, 50, 14, WS_GROUP),
    PushButton("Cancel", IDCANCEL, 142, 52, 50, 14),
};

// The height follows from the items: the buttons end at 52 + 14 = 66, and 8 more units of margin
// make 74. Moving a row means changing cy too.
constexpr DLGTEMPLATE kInputDialog{.caption = "",
                                   .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   .cx = 200,
                                   .cy = 74,
                                   .fontName = "MS Sans Serif",
                                   .pointSize = 8,
                                   .items = kInputItems};

// Shown while a document goes to the printer; its texts are filled in by the print run.
constexpr DLGITEMTEMPLATE kPrintingItems[] = {
    CText("Printing", -1, 8, 8, 144, 10, SS_NOPREFIX),
    CText("", ID_PRINTTITLE, 8, 20, 144, 10, SS_NOPREFIX),
    CText("", ID_PRINTDEVICE, 8, 32, 144, 10, SS_NOPREFIX),
    CText("", ID_PRINTPORT, 8, 44, 144, 10, SS_NOPREFIX),
    CText("", ID_PRINTPAGE, 8, 56, 144, 10, SS_NOPREFIX),
    DefPushButton("Cancel", IDCANCEL, 55, 72, 50, 14, WS_TABSTOP),
};
// WS_VISIBLE is needed because TPrinter::Print creates this dialog modeless and makes no call to
// show it. There is no WS_SYSMENU, so the caption offers no close box and Cancel is the button
// that stops the run.
constexpr DLGTEMPLATE kPrintingDialog{.caption = "Printing",
                                      .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                      .cx = 160,
                                      .cy = 94,
                                      .fontName = "MS Sans Serif",
                                      .pointSize = 8,
                                      .items = kPrintingItems};

// The list must stay without CBS_SORT, because TPrintSetupDialog uses a list index directly as an
// index into its printers_. Each label stands just before its control, so that its Alt letter
// moves the focus there. The combo box height of 80 includes the dropped list.
constexpr DLGITEMTEMPLATE kPrintSetupItems[] = {
    LText("&Printer:", -1, 8, 8, 60, 10),
    ComboBox(ID_SETUPPRINTERS, 8, 20, 184, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    LText("Output &file:", -1, 8, 40, 60, 10),
    EditText(ID_SETUPOUTPUT, 8, 52, 184, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    DefPushButton("OK", IDOK, 88, 74, 50, 14, WS_GROUP | WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 142, 74, 50, 14, WS_TABSTOP),
};
constexpr DLGTEMPLATE kPrintSetupDialog{.caption = "Print Setup",
                                        .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                        .cx = 200,
                                        .cy = 96,
                                        .fontName = "MS Sans Serif",
                                        .pointSize = 8,
                                        .items = kPrintSetupItems};

// The keys must match what the dialogs pass to TDialog: TPrintingDialog asks by the number
// IDD_PRINTING, TPrintSetupDialog by the name "PRINTSETUP".
const TResource kResources[] = {
    DialogResource("TINPUTDIALOG", kInputDialog),
    DialogResource(MAKEINTRESOURCE(IDD_PRINTING), kPrintingDialog),
    DialogResource("PRINTSETUP", kPrintSetupDialog),
};

const TModuleDeclaration kClassLibrary("OWL", {}, kResources);

}  // namespace

TModule* ClassLibraryModule() {
  // Built on the first call and shared by all later ones; callers get a pointer to a static object
  // and must not delete it.
  static TModule module("OWL", kClassLibrary.Instance());
  return &module;
}
