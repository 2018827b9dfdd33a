// The quick-dial library's module: its strings, the panel, category and add dialogs, the button pictures and the icon.
#include "quickdial/zestra_module.h"

#include "Zestra_embedded.h"
#include "lang/modulelanguage.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "ui/bitbutton.h"
#include "ui/colorbutton.h"

namespace {

namespace bm = embedded::Zestra;

// Holds the strings, dialog layouts, icon and pictures of the quick-dial windows as constant
// tables and declares them as one module named "Zestra". Each string pairs an English with a
// German text, ___ between them, and ZestraText looks one up by number through the language
// manager. The layouts use the same control ids as the panel's code, so an id changed here has to
// change there too. The functions at the end give other code the module and language manager that
// g_language keeps.
const TStringResource kStrings[] = {
    {1, "&OK ___ &OK"},
    {2, "&Cancel ___ &Abbruch"},
    {505, "Insufficient memory ___ Ungenügend Speicher"},
    {508, "Editing database failed ___ Fehler beim Bearbeiten der Daten"},
    {7103, "&Edit >> ___ B&earbeiten >>"},
    {7104, "A&dd ___ Ne&u"},
    {7106, "&Delete ___ Lö&schen"},
    {7107, "C&olor ___ F&arbe"},
    {7108, "Fo&nt ___ Fo&nt"},
    {7109, "&Internal Call ___ &Interner Anruf"},
    {7115, "&Help ___ &Hilfe"},
    {7116, "&Delete ___ Lö&schen"},
    {7501, "This category still exists ___ Diese Kategorie existiert bereits"},
    {7502, "Do you really want to delete the selected entries? ___ Wollen Sie die selektierten Einträge löschen?"},
    {7503, "ERROR ___ FEHLER"},
    {7504, "QUESTION ___ FRAGE"},
    {7505, "The quick-dial file fun.db cannot be opened or is not a quick-dial file. It is left as it is. ___ "
           "Die Kurzwahldatei fun.db kann nicht geöffnet werden oder ist keine Kurzwahldatei. Sie bleibt "
           "unverändert."},
    {7506, "The quick-dial file fun.db is damaged. The buttons can be used, but no change is saved; the file is "
           "left as it is. ___ Die Kurzwahldatei fun.db ist beschädigt. Die Tasten können benutzt werden, "
           "Änderungen werden aber nicht gespeichert; die Datei bleibt unverändert."},
    {7602, "Window caption: ___ Fenstertitel:"},
    {7603, "Name: ___ Name:"},
    {7604, "Country: ___ Landeskennung:"},
    {7605, "Area: ___ Vorwahl:"},
    {7606, "Number: ___ Nummer:"},
    {7701, "Add Quick Dial Group  ___ Kurzwahltastenblock hinzufügen"},
    {7702, "Quick Dial Groups  ___ Kurzwahltastenblöcke"},
    {8003, "Attention! ___ Achtung"},
    {8006, "Button Number %i has no visible Name! ___ Schalter Nummer %i hat keinen sichtbaren Namen!"},
};


// Clears only the visible bit: the control is still created and GetDlgItem still finds it, so
// EnableEditControls goes on switching the hidden 7108.
constexpr DLGITEMTEMPLATE Hide(DLGITEMTEMPLATE item) {
  item.style &= ~WS_VISIBLE;
  return item;
}

// IDD_FUN2: the twelve buttons in two columns left of the divider 7102, the
// edit pane right of it. The run-mode window is this layout cut at the divider.
constexpr int kKeyW = 62, kKeyH = 18, kKeyStep = 22;
// n runs from 1 to 12, odd numbers in the left column and even ones in the right. Key(3) gets id
// 7403 at x 6, y 28; Key(12) gets 7412 at x 74, y 116 and ends at 134, above the Edit button at
// 142.
constexpr DLGITEMTEMPLATE Key(int n) {
  return Control("", 7400 + n, KN_COLORBUTTONCLASS, CLBS_PUSHBUTTON | WS_TABSTOP, (n - 1) % 2 ? 74 : 6,
                 6 + ((n - 1) / 2) * kKeyStep, kKeyW, kKeyH);
}
constexpr int kPane = 148;  // the edit pane's left edge
constexpr int kField = 214;  // its edits' left edge, right of labels as long as "Window caption:"
// 214 - 148 - 4 makes the labels 62 units wide, with a gap of 4 before the edits.
constexpr int kLabel = kField - kPane - 4;

// The order of the items is also the tab order. The divider 7102 is a group box 2 units wide, and
// SetEditMode measures its position, so whatever run mode needs has to lie left of 142; the Edit
// button ends at 136. The number edit is 58 units wide instead of 102, which leaves room for the
// Flash button at 276.
constexpr DLGITEMTEMPLATE kFunItems[] = {
    Key(1), Key(2), Key(3), Key(4), Key(5), Key(6), Key(7), Key(8), Key(9), Key(10), Key(11), Key(12),
    PushButton("&Edit >>", 7103, 6, 142, 130, 14),
    GroupBox("", 7102, 142, 0, 2, 162),
    LText("Window caption:", 7602, kPane, 8, kLabel, 8),
    EditText(7101, kField, 6, 102, 12, ES_AUTOHSCROLL),
    LText("Name:", 7603, kPane, 26, kLabel, 8),
    EditText(7113, kField, 24, 102, 12, ES_AUTOHSCROLL),
    LText("Country:", 7604, kPane, 42, kLabel, 8),
    EditText(7112, kField, 40, 102, 12, ES_AUTOHSCROLL),
    LText("Area:", 7605, kPane, 58, kLabel, 8),
    EditText(7111, kField, 56, 102, 12, ES_AUTOHSCROLL),
    LText("Number:", 7606, kPane, 74, kLabel, 8),
    EditText(7110, kField, 72, 58, 12, ES_AUTOHSCROLL),
    Control("", 7703, KN_BITBUTTONCLASS, BBS_PUSHBUTTON | WS_TABSTOP, 276, 71, 41, 14),
    AutoCheckBox("&Internal Call", 7109, kField, 90, 102, 10),
    PushButton("C&olor", 7107, kPane, 112, 54, 14),
    PushButton("&Delete", 7116, kPane + 58, 112, 54, 14),
    Hide(PushButton("Fo&nt", 7108, kPane + 116, 112, 52, 14, WS_DISABLED)),
    DefPushButton("&OK", IDOK, kPane, 142, 54, 14),
    PushButton("&Cancel", IDCANCEL, kPane + 58, 142, 54, 14),
    PushButton("&Help", 7115, kPane + 116, 142, 52, 14),
    Hide(Control("", 7701, KN_BITBUTTONCLASS, BBS_PUSHBUTTON, kPane, 128, 41, 14)),
    Hide(Control("", 7702, KN_BITBUTTONCLASS, BBS_PUSHBUTTON, kPane + 44, 128, 41, 14)),
};
// 0x10CA0000: visible, caption, system menu, minimise box.
constexpr DLGTEMPLATE kFun2{.caption = "FUN",
                            .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            .x = 40,
                            .y = 40,
                            .cx = 322,
                            .cy = 162,
                            .fontName = "MS Sans Serif",
                            .pointSize = 8,
                            .items = kFunItems};

// LBS_EXTENDEDSEL lets several groups be selected at once, and LBS_SORT orders the list by text,
// so a position in it says nothing about when an entry was added.
constexpr DLGITEMTEMPLATE kFunSelectItems[] = {
    ListBox(7105, 6, 6, 124, 112, LBS_SORT | LBS_EXTENDEDSEL | WS_TABSTOP),
    PushButton("A&dd", 7104, 136, 6, 54, 14),
    PushButton("&Delete", 7106, 136, 24, 54, 14),
    Hide(PushButton("&Edit >>", 7103, 136, 42, 54, 14, WS_DISABLED)),
    DefPushButton("&OK", IDOK, 136, 68, 54, 14),
    PushButton("&Cancel", IDCANCEL, 136, 86, 54, 14),
    PushButton("&Help", 7115, 136, 104, 54, 14),
};
constexpr DLGTEMPLATE kFunSelect{.caption = "Quick Dial Groups",
                                 .style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 .cx = 196,
                                 .cy = 124,
                                 .fontName = "MS Sans Serif",
                                 .pointSize = 8,
                                 .items = kFunSelectItems};

// 7101 is also the id of the panel's caption edit. The two belong to different dialogs, so looking
// one up by id can't find the other.
constexpr DLGITEMTEMPLATE kAddCaptionItems[] = {
    LText("Window caption:", 7602, 6, 8, 150, 8),
    EditText(7101, 6, 20, 150, 12, ES_AUTOHSCROLL),
    DefPushButton("&OK", IDOK, 20, 40, 54, 14),
    PushButton("&Cancel", IDCANCEL, 86, 40, 54, 14),
};
// DS_CENTER centres the box, so no position is given here.
constexpr DLGTEMPLATE kAddCaption{.caption = "Add Quick Dial Group",
                                  .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                  .cx = 162,
                                  .cy = 62,
                                  .fontName = "MS Sans Serif",
                                  .pointSize = 8,
                                  .items = kAddCaptionItems};

// The id has to be written as a plain number, because ## pastes it unexpanded: PICTURE(7703)
// refers to bm::_7703_png.
#define PICTURE(id) {RT_BITMAP, MAKEINTRESOURCE(id), bm::_##id##_png.data(), bm::_##id##_png.size()}

const TResource kResources[] = {
    DialogResource(IDD_FUN2, kFun2),
    DialogResource(IDD_FUNSELECT, kFunSelect),
    DialogResource(IDD_ADDCAPTION, kAddCaption),
    IconResource("ICO_FUN", bm::fun_icon_png.data(), bm::fun_icon_png.size()),
    PICTURE(7701),
    PICTURE(7702),
    PICTURE(7703),
};

// Objects in one source file are constructed in the order of their definitions, so this one has to
// stay above g_declaration, whose initialiser calls Hooks on it.
TCModuleLanguage g_language("Zestra");

// Windows gives the same message number for the same name throughout a session, so these spellings
// have to match the ones in the panel's code exactly.
void Registered() {
  RegisterWindowMessage("DialMessageString");
  RegisterWindowMessage("HaulixNumberMessage");
  RegisterWindowMessage("DropFunBuffer");
}

TModuleDeclaration g_declaration("Zestra", kStrings, kResources, g_language.Hooks(Registered));

}  // namespace

TModule* ZestraModule() { return g_language.Module(); }
TC_LanguageManager* ZestraLanguage() { return g_language.Language(); }
// Without a language manager the result is an empty string, so a message box would come up without
// words.
std::string ZestraText(unsigned id) {
  TC_LanguageManager* language = g_language.Language();
  return language ? (*language)[id] : std::string();
}
