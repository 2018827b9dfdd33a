// The call-note library's module: its texts, the note's dialog, and its module object and language manager.
#include "calllog/callnote.h"

#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"

namespace {

// Each text holds English and German around ___, and its id is that of the control it belongs to
// in kMemloItems, so the two tables change together. 201 is no control's id; its English half
// matches the caption.
const TStringResource kStrings[] = {
    {1, "&OK ___ &OK"},
    {101, "&Internal call ___ &Interner Anruf"},
    {102, "&Write to phone book ___ Ins &Telefonbuch"},
    {108, "Edit logfile notes ___ Notizen zum Anruf"},
    {109, "&Always on &top ___ &Immer im Vordergrund"},
    {201, "Logfile entry ___ Logbucheintrag"},
    {202, "Name ___ Name"},
    {203, "Country ___ Land"},
    {204, "Area ___ Vorwahl"},
    {205, "Number ___ Nummer"},
    {206, "Remark ___ Bemerkung"},
};

// Ids 101 to 109 repeat TCMemloView's enum and must change with it; 1 is IDOK. The order is also
// the tab order. The right edge lies at 188, as 52 + 136 and 138 + 50, which leaves the 8 units of
// the left margin in a width of 196.
constexpr DLGITEMTEMPLATE kMemloItems[] = {
    LText("Edit logfile notes", 108, 8, 6, 180, 10),
    LText("Name", 202, 8, 22, 40, 8),
    EditText(107, 52, 20, 136, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    LText("Country", 203, 8, 38, 40, 8),
    EditText(104, 52, 36, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    LText("Area", 204, 88, 38, 24, 8),
    EditText(103, 114, 36, 74, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    LText("Number", 205, 8, 54, 40, 8),
    EditText(106, 52, 52, 136, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    LText("Remark", 206, 8, 70, 40, 8),
    EditText(105, 52, 68, 136, 36, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP),
    AutoCheckBox("&Internal call", 101, 8, 110, 90, 10, WS_TABSTOP),
    AutoCheckBox("&Write to phone book", 102, 8, 122, 90, 10, WS_TABSTOP),
    AutoCheckBox("&Always on &top", 109, 8, 134, 90, 10, WS_TABSTOP),
    DefPushButton("&OK", 1, 138, 128, 50, 14, WS_TABSTOP),
};
// Sizes count in dialog units, so they scale with the font.
constexpr DLGTEMPLATE kMemlo{.caption = "Logfile entry",
                             .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                             .cx = 196,
                             .cy = 150,
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kMemloItems};

const TResource kResources[] = {DialogResource("IDD_MEMLO", kMemlo)};

// Must stand before g_declaration, whose initialiser calls Hooks() on it: objects in one file are
// built from top to bottom.
TCModuleLanguage g_language("Memlo");
TModuleDeclaration g_declaration("Memlo", kStrings, kResources, g_language.Hooks());

}  // namespace

TModule* MemloModule() { return g_language.Module(); }
TC_LanguageManager* MemloLanguage() { return g_language.Language(); }
