// The volume settings program's module: its strings, the dialog DIALOG_1 and its picture.
#include "Blendo_module_embedded.h"
#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "ui/bitbutton.h"
#include "volume/blendo.h"

namespace {

// Each text is English, then " ___ ", then German. One space on each side belongs to the
// separator, so the doubled spaces keep " Load Mixer Settings " with a blank at both ends. Numbers
// 1 and 2 are IDOK and IDCANCEL, because SetupWindow uses a control's id as its string number.
const TStringResource kStrings[] = {
    {1, "Ok ___ Ok"},
    {2, "Cancel ___ Abbrechen"},
    {IDS_TITLE, "Telvarion - Mixer Settings ___ Telvarion - Mixer-Einstellungen"},
    {IDC_APPLY, "&Apply ___ Ü&bernehmen"},
    {IDC_SAVE, " Save Mixer Settings  ___  Mixer-Einstellungen sichern "},
    {IDC_RESTORE, " Load Mixer Settings  ___  Mixer-Einstellungen laden "},
    {IDS_ERROR, "Error ___ Fehler"},
    {IDS_INFORMATION, "Information ___ Information"},
    {IDS_NOMIXER, "No mixer device found. ___ Keine Mixerschnittstelle gefunden."},
    {IDS_NOTSAVED, "No mixer settings saved. ___ Keine Einstellungen gespeichert."},
    {IDS_LOADFAILED,
     "Loading mixer settings failed. ___ Das Laden der Mixer-Einstellungen\nkonnte nicht durchgeführt werden."},
    {IDS_SAVEFAILED, "Error while saving mixer settings. ___ Fehler beim Abspeichern."},
};

// WS_GROUP on Save and again on OK bounds the radio pair. CheckRadioButton clears every id from
// 301 to 402 except the chosen one, so no other check control may be numbered in that range.
constexpr DLGITEMTEMPLATE kItems[] = {
    Control("", IDC_PICTURE, KN_BITBUTTONCLASS, BBS_BITMAP, 8, 8, 20, 20),
    AutoRadioButton(" Save Mixer-Settings", IDC_SAVE, 36, 6, 116, 12, WS_GROUP | WS_TABSTOP),
    AutoRadioButton(" Restore Mixer-Settings", IDC_RESTORE, 36, 20, 116, 12),
    DefPushButton("OK", IDOK, 8, 40, 44, 14, WS_GROUP | WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 58, 40, 44, 14, WS_TABSTOP),
    PushButton("&Apply", IDC_APPLY, 108, 40, 44, 14, WS_TABSTOP),
};
// WS_CHILD because the dialog is the frame's client; the frame then takes its size.
constexpr DLGTEMPLATE kDialog{.caption = "Mixer Settings",
                              .style = WS_CHILD | WS_VISIBLE,
                              .cx = 160, .cy = 60, .fontName = "MS Sans Serif", .pointSize = 8,
                              .items = kItems};

const TResource kResources[] = {
    DialogResource("DIALOG_1", kDialog),
    {RT_BITMAP, MAKEINTRESOURCE(IDC_PICTURE), embedded::Blendo_module::mixer_203_png.data(),
     embedded::Blendo_module::mixer_203_png.size()},
};

// Must stand before g_module, whose initialiser calls Hooks() on it: objects in one source file
// are built in declaration order.
TCModuleLanguage g_language("Blendo");

TModuleDeclaration g_module("Blendo", kStrings, kResources, g_language.Hooks());

}  // namespace

TModule* BlendoModule() { return g_language.Module(); }
TC_LanguageManager* BlendoLanguage() { return g_language.Language(); }
