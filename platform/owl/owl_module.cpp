// The class library's own module: the templates of its built-in dialogs.
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/owl/inputdialog.h"
#include "platform/owl/module.h"

namespace {

constexpr DLGITEMTEMPLATE kInputItems[] = {
    LText("", ID_INPUTPROMPT, 8, 8, 184, 20, SS_NOPREFIX),
    EditText(ID_INPUT, 8, 30, 184, 12, ES_AUTOHSCROLL),
    DefPushButton("OK", IDOK, 88, 52, 50, 14, WS_GROUP),
    PushButton("Cancel", IDCANCEL, 142, 52, 50, 14),
};

constexpr DLGTEMPLATE kInputDialog{.caption = "",
                                   .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   .cx = 200,
                                   .cy = 74,
                                   .fontName = "MS Sans Serif",
                                   .pointSize = 8,
                                   .items = kInputItems};

const TResource kResources[] = {
    DialogResource("TINPUTDIALOG", kInputDialog),
};

const TModuleDeclaration kClassLibrary("OWL", {}, kResources);

}  // namespace

TModule* ClassLibraryModule() {
  static TModule module("OWL", kClassLibrary.Instance());
  return &module;
}
