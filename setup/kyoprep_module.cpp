// The phone setup library's module: its strings, the setup dialog's template, and the load hooks.
#include "setup/kyoprep_module.h"

#include "setup/setupkyo.h"

#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"

namespace {

// Holds the setup library's resources as constant tables and hands them, with the language hooks,
// to a module declaration named Kyoprep. Each string pairs the English text with the German one
// around "___". Apart from 119, the caption, and 1200 and 1201, the language question, a string's
// id is also the id of the control it labels, so such an id must change in the table and the
// template together.
const TStringResource kStrings[] = {
    {1, "&Ok ___ &Ok"},
    {2, "&Cancel ___ &Abbruch"},
    {110, "Number of rings before canceling call ___ Anzahl Ruftöne bis auflegen"},
    {115, "&UserProfile>> ___ &Benutzer>>"},
    {116, "Hard&ware>> ___ Hard&ware>>"},
    {118, " Language  ___  Sprache "},
    {119, "Setup ___ Setup"},
    {998, "&Help ___ &Hilfe"},
    {1116, "English ___ Englisch"},
    {1117, "German ___ Deutsch"},
    {1200, "Language changed. Close Telvarion? ___ Sprache geändert. Telvarion schließen ?"},
    {1201, "Attention! ___ Achtung"},
};

// IDD_SETUP: the rings, the two setup buttons and the dialog's own three.
// The language group and the user id lie right of the visible area.
constexpr DLGITEMTEMPLATE kSetupItems[] = {
    LText("Number of rings before canceling call", 110, 8, 11, 150, 8),
    EditText(101, 162, 9, 28, 12, ES_AUTOHSCROLL),
    PushButton("&UserProfile>>", 115, 8, 30, 88, 14),
    PushButton("Hard&ware>>", 116, 102, 30, 88, 14),
    DefPushButton("&Ok", IDOK, 8, 56, 56, 14),
    PushButton("&Cancel", IDCANCEL, 71, 56, 56, 14),
    PushButton("&Help", 998, 134, 56, 56, 14),
    GroupBox(" Language ", 118, 212, 4, 80, 44),
    AutoRadioButton("English", 1116, 218, 16, 68, 10, WS_GROUP | WS_TABSTOP),
    AutoRadioButton("German", 1117, 218, 30, 68, 10),
    EditText(109, 212, 54, 40, 12, ES_AUTOHSCROLL),
};
// The visible controls end at 190 (162 + 28, 102 + 88, 134 + 56), which leaves the same margin of
// 8 as on the left. A cx above 212 would bring the language group into view.
constexpr DLGTEMPLATE kSetup{.caption = "Setup",
                             .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             .cx = 198,
                             .cy = 78,
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kSetupItems};

const TResource kResources[] = {
    DialogResource(IDD_SETUP, kSetup),
};

// Must stand before g_declaration: objects of one source file are initialised in the order of
// their definitions, and the declaration takes g_language's hooks in its constructor call.
TCModuleLanguage g_language("Kyoprep");
TModuleDeclaration g_declaration("Kyoprep", kStrings, kResources, g_language.Hooks());

}  // namespace

TModule* KyoprepModule() { return g_language.Module(); }
TC_LanguageManager* KyoprepLanguage() { return g_language.Language(); }
