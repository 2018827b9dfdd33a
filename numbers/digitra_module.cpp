// The phone-number library's module: its strings, its dialog, and the load hook that creates its module object and language manager and installs the dialling-code tables.
#include "numbers/digitra_module.h"

#include "numbers/codetables.h"

#include "lang/modulelanguage.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"

namespace {

const TStringResource kStrings[] = {
    // The number edit dialog.
    {1, "&OK ___ &OK"},
    {2, "&Cancel ___ &Abbruch"},
    {105, "Internal Call ___ Interner Anruf"},
    {201, "Edit Phone Number ___ Telefonnummer bearbeiten"},
    {401, "&Help ___ &Hilfe"},
    {402, "Name: ___ Name:"},
    {403, "Country Code: ___ Landeskennung: "},
    {404, "Area Code: ___ Vorwahl:"},
    {405, "Number: ___ Nummer:"},
    // A dialling-code table that cannot be opened.
    {406, "File ___ Datei"},
    {407, "not found. ___ nicht gefunden."},
    {408, "Error ___ Fehler"},
};

// Dialog 100: the phone-number edit dialog. Its texts are set in the current
// language when it opens; these are the English ones.
constexpr DWORD kNumberEdit = ES_AUTOHSCROLL;
constexpr DLGITEMTEMPLATE kEditPhoneNumberItems[] = {
    LText("Name:", 402, 10, 12, 58, 8),
    EditText(101, 72, 10, 123, 12, ES_AUTOHSCROLL),
    LText("Country Code:", 403, 10, 30, 58, 8),
    EditText(102, 72, 28, 40, 12, kNumberEdit),
    LText("Area Code:", 404, 10, 48, 58, 8),
    EditText(103, 72, 46, 40, 12, kNumberEdit),
    LText("Number:", 405, 10, 66, 58, 8),
    EditText(104, 72, 64, 123, 12, kNumberEdit),
    AutoCheckBox("Internal Call", 105, 72, 84, 123, 10),
    DefPushButton("&OK", IDOK, 13, 109, 50, 14),
    PushButton("&Cancel", IDCANCEL, 77, 109, 50, 14),
    PushButton("&Help", 401, 141, 109, 50, 14),
};
constexpr DLGTEMPLATE kEditPhoneNumber{.caption = "Edit Phone Number",
                                       .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       .cx = 205,
                                       .cy = 133,
                                       .fontName = "MS Sans Serif",
                                       .pointSize = 8,
                                       .items = kEditPhoneNumberItems};

const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(100), kEditPhoneNumber),
};

TCModuleLanguage g_language("Digitra");

// The parser finds its tables in the suite folder; a fresh user data folder
// gets them from the program folder the first time the library is loaded.
TModuleDeclaration g_declaration("Digitra", kStrings, kResources, g_language.Hooks(InstallCodeTables));

}  // namespace

TModule* DigitraModule() { return g_language.Module(); }
TC_LanguageManager* DigitraLanguage() { return g_language.Language(); }
