// The profile library's module: its strings, its dialog, and the module object and language manager its load hook creates.
#include "numbers/persoly_module.h"

#include "lang/modulelanguage.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/owl/module.h"

namespace {

const TStringResource kStrings[] = {
    {1, "&OK ___ &OK"},
    {2, "&Cancel ___ &Abbruch"},
    {109, "Incoming Signal: ___ Klingelzeichen:"},
    {501, "User Profile ___ Benutzer Profil"},
    {502, "Location: ___ Beschreibung:"},
    {503, "Id: ___ Id:"},
    {504, "Access Number: ___ Amtsanwahl:"},
    {505, "Long Distance Prefix: ___ Ferngespräch:"},
    {506, "International Prefix: ___ Internationale Vorwahl:"},
    {507, "Country Code: ___ Länderkennung:"},
    {508, "Area Code: ___ Vorwahl:"},
    {509, "Incoming Signal: ___ Klingelzeichen:"},
    {998, "&Help ___ &Hilfe"},
};

// A control of the template that starts hidden.
constexpr DLGITEMTEMPLATE Hidden(DLGITEMTEMPLATE item) {
  item.style &= ~static_cast<DWORD>(WS_VISIBLE);
  return item;
}

// Dialog 100: the profile edit dialog. Its texts are set in the current
// language when it opens; these are the English ones. The location's id and
// the ring switch are kept but not shown.
constexpr DLGITEMTEMPLATE kEditProfileItems[] = {
    LText("Location:", 502, 10, 12, 96, 8),
    EditText(101, 110, 10, 96, 12, ES_AUTOHSCROLL),
    LText("Access Number:", 504, 10, 30, 96, 8),
    EditText(102, 110, 28, 40, 12, ES_AUTOHSCROLL),
    LText("Long Distance Prefix:", 505, 10, 48, 96, 8),
    EditText(103, 110, 46, 40, 12, ES_AUTOHSCROLL),
    LText("International Prefix:", 506, 10, 66, 96, 8),
    EditText(104, 110, 64, 40, 12, ES_AUTOHSCROLL),
    LText("Country Code:", 507, 10, 84, 96, 8),
    EditText(106, 110, 82, 40, 12, ES_AUTOHSCROLL),
    LText("Area Code:", 508, 10, 102, 96, 8),
    EditText(105, 110, 100, 40, 12, ES_AUTOHSCROLL),
    Hidden(LText("Id:", 503, 156, 30, 16, 8)),
    Hidden(EditText(107, 174, 28, 32, 12, ES_AUTOHSCROLL)),
    Hidden(AutoCheckBox("Incoming Signal:", 109, 156, 48, 50, 10)),
    DefPushButton("&OK", IDOK, 15, 124, 50, 14),
    PushButton("&Cancel", IDCANCEL, 83, 124, 50, 14),
    PushButton("&Help", 998, 151, 124, 50, 14),
};
constexpr DLGTEMPLATE kEditProfile{.caption = "User Profile",
                                   .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   .cx = 216,
                                   .cy = 146,
                                   .fontName = "MS Sans Serif",
                                   .pointSize = 8,
                                   .items = kEditProfileItems};

const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(100), kEditProfile),
};

TCModuleLanguage g_language("Profile");
TModuleDeclaration g_declaration("Persoly", kStrings, kResources, g_language.Hooks());

}  // namespace

TModule* PersolyModule() { return g_language.Module(); }
TC_LanguageManager* PersolyLanguage() { return g_language.Language(); }
