// The call-log library's module: the column names of the log record, the window's and dialogs' texts and layouts, its pictures, and the module object and language manager its load hook creates.
#include "calllog/chronel_module.h"

#include "Chronel_embedded.h"
#include "lang/modulelanguage.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"

namespace {

namespace bm = embedded::Chronel;

// Each text holds the English and the German wording with ___ between them. Many numbers are also
// control ids, because the dialogs pass one number both to the text lookup and to the control: 1
// is the OK text and the OK button. The column names have a second use as the keys of LOGCAPTION
// and LOGLENGTH in telva.ini, so rewording one, say 1005 "Date", makes the settings stored under
// the old name unreachable. Entries 11 to 13 keep their Unused names here, although the record
// stores the area code, country code and internal-call flag in them.
const TStringResource kStrings[] = {
    // Column names of the record's entries 0 to 14 (1001 + entry).
    {1001, "ID ___ ID"},
    {1002, "User ID ___ Benutzer-ID"},
    {1003, "Phone ___ Telefon"},
    {1004, "Name ___ Name"},
    {1005, "Date ___ Datum"},
    {1006, "From ___ Von"},
    {1007, "To ___ Bis"},
    {1008, "Units ___ Einheiten"},
    {1009, "Comments ___ Bemerkungen"},
    {1010, "Msg File ___ Nachricht"},
    {1011, "Duration ___ Dauer"},
    {1012, "Unused3 ___ Unused3"},
    {1013, "Unused2 ___ Unused2"},
    {1014, "Unused1 ___ Unused1"},
    {1015, "Charge ___ Gebühren"},
    // The call-log window.
    {1, "OK ___ OK"},
    {2, "Cancel ___ Abbrechen"},
    {998, "&Help ___ &Hilfe"},
    {117, "&Delete Msg ___ Nachricht &löschen"},
    {118, "Edit &Format ___ &Format ändern"},
    {119, "Edit &Comment ___ &Kommentar ändern"},
    {127, "&Close ___ &Schließen"},
    {4002, "Call Log Book ___ Anrufliste"},
    {2001, "You must select an entry. ___ Bitte wählen Sie zuerst einen Eintrag."},
    {2002, "Sound-file not found. ___ Sound-Datei nicht gefunden."},
    {2003, "Error playing Sound-file. ___ Fehler beim Abspielen der Sound-Datei."},
    {2004, "There is no Sound-file. ___ Es gibt keine Sound-Datei."},
    {2005, "Do you really want to delete the file\n%s ? ___ Wollen Sie die Datei\n%s wirklich löschen?"},
    {2006, "QUESTION ___ FRAGE"},
    {2007, "&Play Msg ___ &Abspielen"},
    {2008, "&Stop Msg ___ &Stoppen"},
    {2009, "None ___ Keine"},
    {2010, "Exists ___ Vorhanden"},
    {2011, "The call log %s cannot be read. It is left as it is. ___ Die Anrufliste %s kann nicht gelesen werden. "
           "Sie bleibt unverändert."},
    {2012, "The call log %s is damaged. Its calls are shown, but nothing in it can be changed. ___ Die Anrufliste %s "
           "ist beschädigt. Die Anrufe werden angezeigt, aber nichts darin kann geändert werden."},
    {2013, "The call could not be written to the call log. ___ Der Anruf konnte nicht in die Anrufliste geschrieben "
           "werden."},
    {2014, "The call could not be read from the call log. ___ Der Anruf konnte nicht aus der Anrufliste gelesen "
           "werden."},
    {2015, "Database not available ___ Datenbank nicht verfügbar"},
    // The column editors.
    {3001, "Entries ___ Einträge"},
    {3002, "Order ___ Reihenfolge"},
    {3003, "Length ___ Länge"},
    {4001, "Edit Call Log Book ___ Anrufliste einrichten"},
    {6001, "New length: ___ Neue Länge:"},
    {6002, "Edit Field Size ___ Feldlänge ändern"},
    // The comment dialog.
    {113, "Msg file does not exist ___ Keine Nachricht vorhanden"},
    {126, "&Internal call ___ &Interner Anruf"},
    {5001, "Edit Call Log Comment ___ Kommentar zum Anruf"},
    {5003, "Msg-File: ___ Nachricht:"},
    {5004, "ID: ___ ID:"},
    {5005, "User: ___ Benutzer:"},
    {5006, "Number: ___ Nummer:"},
    {5007, "Name: ___ Name:"},
    {5008, "Date & Time: ___ Datum & Zeit:"},
    {5009, "Comment: ___ Kommentar:"},
    {5010, "Duration: ___ Dauer:"},
    {5011, "Country Code: ___ Landeskennzahl:"},
    {5012, "Area Code: ___ Vorwahl:"},
};

// LBS_HASSTRINGS makes the list box store the item texts even though its owner paints them, so an
// item can still be read back as text. LBS_OWNERDRAWFIXED gives all lines one height.
constexpr DWORD kOwnerDrawn = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_BORDER;
// The log window can be minimized and has no modal frame, unlike the dialogs that use kModal.
constexpr DWORD kView = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Works on a copy of the item and clears its visible bit alone. The control is still created with
// its id, so code that looks it up or sets its text finds it. Taking the item out of the template
// instead would make such a lookup fail.
constexpr DLGITEMTEMPLATE Hidden(DLGITEMTEMPLATE item) {
  item.style &= ~WS_VISIBLE;
  return item;
}

// LOGFILEDIALOG: the caption line over the call lines, the commands below.
constexpr DLGITEMTEMPLATE kLogItems[] = {
    Control("", 116, WC_LISTBOX, kOwnerDrawn, 6, 6, 402, 11),
    Control("", 115, WC_LISTBOX, kOwnerDrawn | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 6, 17, 402, 150),
    PushButton("Edit &Comment", 119, 6, 172, 54, 14),
    PushButton("Edit &Format", 118, 64, 172, 54, 14),
    PushButton("&Play Msg", 114, 122, 172, 54, 14),
    PushButton("&Delete Msg", 117, 180, 172, 54, 14),
    PushButton("&Export", 128, 238, 172, 54, 14),
    PushButton("&Close", 2, 296, 172, 54, 14),
    PushButton("&Help", 998, 354, 172, 54, 14),
};
// The measures are dialog units and depend on each other. The seven buttons are 54 wide at a step
// of 58, so the last one runs from 354 to 408 and leaves the margin of 6 within 414. The caption
// list spans 6 to 17, exactly where the call list begins, and both start at x 6 with width 402,
// which keeps the captions over their columns.
constexpr DLGTEMPLATE kLog{.caption = "Call Log Book",
                           .style = kView,
                           .cx = 414,
                           .cy = 192,
                           .fontName = "MS Sans Serif",
                           .pointSize = 8,
                           .items = kLogItems};

// VIEWORDERDIALOG: the columns not shown on the left, the shown ones in order on the right.
constexpr DLGITEMTEMPLATE kOrderItems[] = {
    LText("Entries", 3001, 6, 6, 100, 9),
    LText("Order", 3002, 152, 6, 70, 9),
    LText("Length", 3003, 224, 6, 40, 9),
    ListBox(122, 6, 17, 100, 112, WS_TABSTOP),
    PushButton("-->", 123, 114, 52, 30, 14),
    PushButton("<--", 120, 114, 72, 30, 14),
    ListBox(121, 152, 17, 112, 112, LBS_USETABSTOPS | WS_TABSTOP),
    DefPushButton("OK", 1, 6, 136, 50, 14),
    PushButton("Cancel", 2, 62, 136, 50, 14),
    PushButton("&Help", 998, 214, 136, 50, 14),
};
// The right list needs LBS_USETABSTOPS because its items are caption, tab, length; without it the
// tab stop set in TCViewOrderDialog::SetupWindow would have no effect. Buttons 123 and 120 do the
// same as a drop on the right and on the left list. The array order of the items is also the order
// in which the Tab key visits them, so moving a line changes the keyboard path.
constexpr DLGTEMPLATE kOrder{.caption = "Edit Call Log Book",
                             .style = kModal,
                             .x = 30,
                             .y = 30,
                             .cx = 270,
                             .cy = 156,
                             .fontName = "MS Sans Serif",
                             .pointSize = 8,
                             .items = kOrderItems};

// EDITLENGTHDIALOG: one number below the shown maximum.
constexpr DLGITEMTEMPLATE kLengthItems[] = {
    LText("New length:", 6001, 6, 9, 56, 9),
    EditText(101, 64, 7, 30, 12),
    LText("Max:", 6003, 100, 9, 60, 9),
    DefPushButton("OK", 1, 6, 30, 46, 14),
    PushButton("Cancel", 2, 58, 30, 46, 14),
    PushButton("&Help", 998, 114, 30, 46, 14),
};
// The texts here are placeholders that TCEditLengthDialog::SetupWindow replaces. Label 6003 has no
// entry in kStrings, because that method builds it from the column's maximum. Field 101 is filled
// through the transfer buffer, so its id must match the one given to TEdit in the dialog's
// constructor.
constexpr DLGTEMPLATE kLength{.caption = "Edit Field Size",
                              .style = kModal,
                              .x = 60,
                              .y = 60,
                              .cx = 166,
                              .cy = 50,
                              .fontName = "MS Sans Serif",
                              .pointSize = 8,
                              .items = kLengthItems};

// EDITREMARKSDIALOG: the call's number and times shown, name and comment edited.
constexpr int kLabelX = 6, kLabelW = 62, kFieldX = 70;
// The disabled fields show the number's parts and the internal flag without letting them be
// edited. ES_WANTRETURN makes Enter start a new line in the comment instead of pressing the
// default OK button. SS_NOPREFIX shows an ampersand as itself, which "Date & Time:" needs, and
// keeps one in a file name from turning into an underline. The texts of the date row are 42 wide
// at a step of 46: 70, 116, 162 and the hidden one at 208. Fields end at 70 + 214 = 284, a margin
// of 6 inside the dialog's 290.
constexpr DLGITEMTEMPLATE kRemarksItems[] = {
    LText("Country Code:", 5011, kLabelX, 8, kLabelW, 9),
    EditText(124, kFieldX, 6, 130, 12, ES_AUTOHSCROLL | WS_DISABLED),
    LText("Area Code:", 5012, kLabelX, 24, kLabelW, 9),
    EditText(125, kFieldX, 22, 130, 12, ES_AUTOHSCROLL | WS_DISABLED),
    LText("Number:", 5006, kLabelX, 40, kLabelW, 9),
    EditText(107, kFieldX, 38, 130, 12, ES_AUTOHSCROLL | WS_DISABLED),
    CheckBox("&Internal call", 126, 208, 39, 76, 10, WS_DISABLED),
    LText("Name:", 5007, kLabelX, 56, kLabelW, 9),
    EditText(108, kFieldX, 54, 214, 12, ES_AUTOHSCROLL),
    LText("Date & Time:", 5008, kLabelX, 72, kLabelW, 9, SS_NOPREFIX),
    LText("", 109, kFieldX, 72, 42, 9, SS_NOPREFIX),
    LText("", 110, kFieldX + 46, 72, 42, 9, SS_NOPREFIX),
    LText("", 111, kFieldX + 92, 72, 42, 9, SS_NOPREFIX),
    Hidden(LText("", 112, kFieldX + 138, 72, 30, 9, SS_NOPREFIX)),
    LText("Duration:", 5010, kLabelX, 86, kLabelW, 9),
    LText("", 103, kFieldX, 86, 60, 9, SS_NOPREFIX),
    LText("Comment:", 5009, kLabelX, 102, kLabelW, 9),
    EditText(104, kFieldX, 100, 214, 58, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN),
    LText("Msg-File:", 5003, kLabelX, 164, kLabelW, 9),
    LText("Msg file does not exist", 113, kFieldX, 164, 214, 9, SS_NOPREFIX),
    Hidden(LText("ID:", 5004, kLabelX, 178, 30, 9)),
    Hidden(LText("", 105, 40, 178, 40, 9)),
    Hidden(LText("User:", 5005, 90, 178, 30, 9)),
    Hidden(LText("", 106, 124, 178, 40, 9)),
    DefPushButton("OK", 1, 6, 194, 50, 14),
    PushButton("Cancel", 2, 62, 194, 50, 14),
    Hidden(PushButton("&Organiser", 5013, 118, 194, 60, 14)),
    PushButton("&Help", 998, 234, 194, 50, 14),
};
// Two resource names refer to this one template, so a change of layout here changes both. The
// height follows from the last row: 194 + 14 for the buttons and a margin of 6 make 214.
constexpr DLGTEMPLATE kRemarks{.caption = "Edit Call Log Comment",
                               .style = kModal,
                               .x = 40,
                               .y = 20,
                               .cx = 290,
                               .cy = 214,
                               .fontName = "MS Sans Serif",
                               .pointSize = 8,
                               .items = kRemarksItems};

// The names are the link to the code: a dialog class passes its name as a string, as
// TCViewOrderDialog does with VIEWORDERDIALOG, so renaming one here without the class goes
// unnoticed until the dialog is opened. The pictures are given by address and size into the
// embedded arrays.
const TResource kResources[] = {
    DialogResource("LOGFILEDIALOG", kLog),
    DialogResource("VIEWORDERDIALOG", kOrder),
    DialogResource("EDITLENGTHDIALOG", kLength),
    DialogResource("EDITREMARKSDIALOG", kRemarks),
    // Kept in the library as it always was; no code opens it.
    DialogResource("NEWEDITREMARKSDIALOG", kRemarks),
    {RT_BITMAP, "BMP_WAVEPRESENT", bm::BMP_WAVEPRESENT_png.data(), bm::BMP_WAVEPRESENT_png.size()},
    IconResource("ICO_LOG", bm::ICO_LOG_png.data(), bm::ICO_LOG_png.size()),
};

// The returned numbers can be dropped, because Windows gives the same number for the same string
// whenever it is registered again. The order editor registers three of these by name when it sends
// or receives a drop, so the spelling must match its constants and response tables.
void Registered() {
  RegisterWindowMessage("HaulixNumberMessage");
  RegisterWindowMessage("HaulixInListboxMessage");
  RegisterWindowMessage("DropLeftMessageString");
  RegisterWindowMessage("DropRightMessageString");
}

// Must stand before g_declaration, whose initializer calls Hooks on it: objects in one source file
// are constructed in the order they are written.
TCModuleLanguage g_language("Chronel");
TModuleDeclaration g_declaration("Chronel", kStrings, kResources, g_language.Hooks(Registered));

}  // namespace

// Ask for the module when a window is constructed and do not keep the pointer, since it changes
// with loading and unloading.
TModule* ChronelModule() { return g_language.Module(); }
// Callers have to expect null: LogColumnName then falls back to the column's letter, and the
// dialogs' Text to an empty string.
TC_LanguageManager* ChronelLanguage() { return g_language.Language(); }
