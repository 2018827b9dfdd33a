// The phone-book library's module: its strings, the phone-book window, entry and add-or-merge dialogs, the copy and paste keys and the icon.
#include "phonebook/adrel_module.h"

#include "Adrel_embedded.h"
#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"
#include "platform/user/accelerator.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"

namespace {

// Declares what the phone-book library brings along: its bilingual texts, three dialogs, the
// shortcut keys and the icon. The tables are gathered into kResources and handed with kStrings and
// the language hooks to the module declaration. The language object then gives access to the
// module and its texts through the three functions at the end. A text holds the English version,
// the mark "___" and the German one, and dialogs look it up by number. The templates carry English
// texts of their own, which stay visible when no language manager is there to replace them.
const TStringResource kStrings[] = {
    // The add-or-merge dialog.
    {1, "&Yes ___ &Ja"},
    {2, "&No ___ &Nein"},
    {300, "Pass entry to phonebook? ___ Eintrag in's Telefonbuch übernehmen?"},
    {301, "New Entry ___ Neuer Eintrag"},
    {302, "Existing Entry ___ Existierender Eintrag"},
    {311, "Number already exists in phonebook! ___ Nummer existiert bereits"},
    {312, "Do you want to add the new entry to the phonebook ? ___ Wollen Sie den neuen Eintrag zum Telefonbuch hinzufügen?"},
    {313, "Name already exists in phonebook! ___ Name existiert bereits"},
    // The phone-book window and its entry dialog.
    {120, "Name\tNumber ___ Name\tNummer"},
    {121, "Do you really want to delete this ? ___ Wollen Sie wirklich diesen Eintrag löschen ?"},
    {122, "Delete ___ Löschen"},
    {123, "You must select an entry! ___ Sie müssen einen Eintrag selektieren!"},
    {124, "This line was pasted and is not in the phone book. Use Edit to add it. ___ "
          "Diese Zeile wurde eingefügt und steht nicht im Telefonbuch. Mit Bearbeiten wird sie aufgenommen."},
    {125, "The phone book pbook.db cannot be read or is damaged. It is left as it is; nothing is written to it. ___ "
          "Das Telefonbuch pbook.db ist nicht lesbar oder beschädigt. Es bleibt unverändert; nichts wird hineingeschrieben."},
    {126, "The entry could not be written to the phone book. ___ Der Eintrag konnte nicht ins Telefonbuch geschrieben werden."},
    {10101, "Area Code ___ Vorwahl"},
    {10102, "Country  Code ___ Landeskennung"},
    {10103, "Name ___ Name"},
    {10104, "Number ___ Nummer"},
    {10105, "Edit Phonebook Entry ___ Telefonbuch Eintrag bearbeiten"},
    {10108, "Phonebook ___ Telefonbuch"},
    {10109, "Add Phonebook Entry ___ Telefonbuch Eintrag hinzufügen"},
    {10110, "&Ok ___ &Ok"},
    {10111, "&Cancel ___ &Abbruch"},
    {10112, "&Help ___ &Hilfe"},
    {10116, "&Add ___ &Neu"},
    {10117, "&Edit ___ B&earbeiten"},
    {10118, "De&lete ___  Lö&schen"},
    {10119, "Cl&ose ___ Sch&ließen"},
    {10120, "Internal Call ___ Interner Anruf"},
    {10121, "&Dial ___ &Wahl"},
    {10122, "&Import ___ &Import"},
    {10123, "E&xport ___ E&xport"},
};

// Dialog 201: the phone-book window. The list 104 under its caption line
// 106, the buttons at the right; texts come from the string table at set-up.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
// The caption list 106 starts at 6 and is 11 high, so the main list 104 begins exactly below it at
// 17. Both are 206 wide and start at the same left edge, which keeps the caption over its columns;
// move or resize them together. The main list ends at 17 + 150 = 167, level with the bottom of the
// Help button at 153 + 14.
constexpr DLGITEMTEMPLATE kPBookItems[] = {
    Control("", 106, WC_LISTBOX, kOwnerDrawn | WS_BORDER, 6, 6, 206, 11),
    Control("", 104, WC_LISTBOX,
            kOwnerDrawn | LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 17, 206,
            150),
    DefPushButton("&Dial", 101, 220, 6, 56, 14),
    PushButton("&Add", 102, 220, 26, 56, 14),
    PushButton("&Edit", 105, 220, 44, 56, 14),
    PushButton("De&lete", 103, 220, 62, 56, 14),
    PushButton("E&xport", 114, 220, 86, 56, 14),
    PushButton("&Import", 115, 220, 104, 56, 14),
    PushButton("Cl&ose", IDCANCEL, 220, 135, 56, 14),
    PushButton("&Help", 998, 220, 153, 56, 14),
};
// The size follows from the controls: the buttons end at 220 + 56 = 276, leaving 8 at the right,
// and the lowest edge 167 leaves 6 below. These are dialog units, which scale with the font, so
// another font or point size changes the window's size on the screen.
constexpr DLGTEMPLATE kPBook{.caption = "Phonebook",
                             .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             .cx = 284,
                             .cy = 173,
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kPBookItems};

// Dialog 202: one entry, to add or edit.
constexpr DWORD kNumberEdit = ES_AUTOHSCROLL | WS_TABSTOP;
// The labels have the numbers of their texts in the string table, 10101 to 10104, while the edit
// fields have numbers of their own. Rows are 18 apart, and a label starts 2 lower than its 12-high
// field so that the 8-high text sits in the middle: 12 + 4 and 10 + 6 both give 16.
constexpr DLGITEMTEMPLATE kEntryItems[] = {
    LText("Name", 10103, 10, 12, 64, 8),
    EditText(108, 78, 10, 130, 12, kNumberEdit),
    LText("Country  Code", 10102, 10, 30, 64, 8),
    EditText(110, 78, 28, 50, 12, kNumberEdit),
    LText("Area Code", 10101, 10, 48, 64, 8),
    EditText(109, 78, 46, 50, 12, kNumberEdit),
    LText("Number", 10104, 10, 66, 64, 8),
    EditText(106, 78, 64, 130, 12, kNumberEdit),
    AutoCheckBox("Internal Call", 113, 78, 84, 130, 10, WS_TABSTOP),
    DefPushButton("&Ok", IDOK, 10, 106, 60, 14),
    PushButton("&Cancel", IDCANCEL, 79, 106, 60, 14),
    PushButton("&Help", 998, 148, 106, 60, 14),
};
// The width leaves 10 to the right of the widest fields, which end at 78 + 130 = 208. The string
// table has a caption for adding, 10109, and another for editing, 10105; the template starts with
// the one for adding.
constexpr DLGTEMPLATE kEntry{.caption = "Add Phonebook Entry",
                             .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             .cx = 218,
                             .cy = 128,
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kEntryItems};

// Dialog 300: add or merge. The new entry beside the one found, each in its
// group; the labels of the rows are the entry dialog's texts.
constexpr DWORD kShown = ES_READONLY | ES_AUTOHSCROLL;
// The existing entry repeats the new one 130 further right: fields at 72 and 202, groups at 66 and
// 196. The fields are read-only, as the dialog compares and does not edit. Notices 311 and 313
// share one place, so at most one may show text; SetupWindow sees to that. The new area field is
// 315, out of sequence, and must agree with IDC_NEWAREA.
constexpr DLGITEMTEMPLATE kAddItems[] = {
    GroupBox("New Entry", 301, 66, 6, 124, 78),
    GroupBox("Existing Entry", 302, 196, 6, 124, 78),
    RText("Name", 320, 6, 22, 56, 8),
    RText("Country  Code", 321, 6, 38, 56, 8),
    RText("Area Code", 322, 6, 54, 56, 8),
    RText("Number", 323, 6, 70, 56, 8),
    EditText(303, 72, 20, 112, 12, kShown),
    EditText(304, 72, 36, 112, 12, kShown),
    EditText(315, 72, 52, 112, 12, kShown),
    EditText(306, 72, 68, 112, 12, kShown),
    EditText(307, 202, 20, 112, 12, kShown),
    EditText(308, 202, 36, 112, 12, kShown),
    EditText(309, 202, 52, 112, 12, kShown),
    EditText(310, 202, 68, 112, 12, kShown),
    CText("Number already exists in phonebook!", 311, 6, 92, 314, 10),
    CText("Name already exists in phonebook!", 313, 6, 92, 314, 10),
    CText("Do you want to add the new entry to the phonebook ?", 312, 6, 108, 314, 10),
    DefPushButton("&Yes", IDOK, 104, 126, 56, 14),
    PushButton("&No", IDCANCEL, 166, 126, 56, 14),
};
// The second group ends at 196 + 124 = 320, which leaves the same margin of 6 as on the left. The
// caption is replaced at set-up by text 300, which happens to have the dialog's own number.
constexpr DLGTEMPLATE kAdd{.caption = "Pass entry to phonebook?",
                           .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                           .cx = 326,
                           .cy = 148,
                           .fontName = "MS Sans Serif",
                           .pointSize = 8,
                           .items = kAddItems};

// Ctrl+C, Ctrl+V, Ctrl+A and Ctrl+X of the phone-book window.
constexpr ACCEL kCutPaste[] = {
    {FVIRTKEY | FCONTROL, 'C', 9996},
    {FVIRTKEY | FCONTROL, 'X', 9997},
    {FVIRTKEY | FCONTROL, 'V', 9998},
    {FVIRTKEY | FCONTROL, 'A', 9999},
};

// Resources are found by the number or name given here. 300 must stay equal to IDD_ADDTOPB, which
// the add-or-merge dialog passes to its base class.
const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(201), kPBook),
    DialogResource(MAKEINTRESOURCE(202), kEntry),
    DialogResource(MAKEINTRESOURCE(300), kAdd),
    AcceleratorResource("CUTPASTE", kCutPaste),
    IconResource("ICO_PBOOK", embedded::Adrel::pbook_icon_png.data(), embedded::Adrel::pbook_icon_png.size()),
};

// Must stand before g_declaration: objects of one source file are constructed from top to bottom,
// and the declaration calls Hooks() on this one while it is being constructed.
TCModuleLanguage g_language("Adrel");
// Ties the string and resource tables to the hooks through which g_language learns of the
// library's loading and unloading.
TModuleDeclaration g_declaration("Adrel", kStrings, kResources, g_language.Hooks());

}  // namespace

// Asks g_language anew at each call, so the answer follows the load and unload hooks. A caller
// that keeps the pointer would miss the unloading.
TModule* AdrelModule() { return g_language.Module(); }
TC_LanguageManager* AdrelLanguage() { return g_language.Language(); }
std::string AdrelText(unsigned id) {
  // Fetched once, so the null check and the lookup below use the same pointer.
  TC_LanguageManager* language = g_language.Language();
  return language ? (*language)[id] : std::string();
}
