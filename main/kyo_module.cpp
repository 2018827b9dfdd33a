// The main program's module: its strings, the splash and end-session dialogs, and their pictures.
#include "main/kyo_module.h"

#include "Kyo_module_embedded.h"
#include "lang/modulelanguage.h"
#include "main/intro.h"
#include "main/kui.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "ui/bitbutton.h"

namespace {

// Builds the main program's module from constant tables and hands it to the rest of the program.
// During static initialisation the strings and resources go into the module declaration, together
// with the hooks of the language object. Later the frame and the dialogs reach module and language
// manager through the two functions at the end, which ask the language object and not the
// declaration. Each string holds its English text first, then " ___ ", then the German one, and a
// new entry has to keep that order.
const TStringResource kStrings[] = {
    {IDS_NOBWCC, "No BWCC.DLL available. ___ BWCC.DLL ist nicht verfügbar."},
    {IDS_INITIALIZING, "initializing... ___ wird gestartet..."},
    {IDS_SUBTITLE, "The telephone on your desktop ___ Das Telefon auf Ihrem Schreibtisch"},
    {IDS_NOPHONE, "Unable to initialize phone interface. ___ Die Telefonschnittstelle kann nicht gestartet werden."},
    {IDS_NODESKTOPFILE, "Unable to open desktop file. ___ Die Desktop-Datei kann nicht geöffnet werden."},
    {IDS_DISKERROR, "Disk error ___ Dateifehler"},
    {IDS_DESKTOPNOTWRITTEN, "Unable to write desktop file. ___ Die Desktop-Datei kann nicht geschrieben werden."},
    {IDS_NOMEMORY, "Not enough Memory ___ Nicht genügend Speicher"},
    {IDS_NOSOUND, "Unable to initialize sound aquisition ___ Die Tonaufnahme kann nicht gestartet werden"},
    {IDS_NODATABASE, "Cant open databasefile ___ Die Datenbankdatei kann nicht geöffnet werden"},
    {IDS_NODESKTOP, "Unable to restore desktop. ___ Der Desktop kann nicht wiederhergestellt werden."},
    {IDS_ERROR, "Error ___ Fehler"},
    {IDS_NOTONEPULSE, "Tone/Pulse-dialing not supported by hardware. ___ Ton- und Pulswahl werden von der Hardware nicht unterstützt."},
    {IDS_ERRORCAPTION, "Error ___ Fehler"},
    {IDS_VOICEMAILNOTSTARTED, "Unable to start the voice mail program. ___ Das Voice-Mail-Programm kann nicht gestartet werden."},
    {IDS_NOLANGUAGE, "Not supported Language in ini-file ___ Nicht unterstützte Sprache in der ini-Datei"},
    {IDS_HOOKON, "Hook On ___ Aufgelegt"},
    {IDS_HOOKOFF, "Hook Off ___ Abgehoben"},
    {IDS_DIALING, "Dialing ___ Wählen"},
    {IDS_DIALINGFINISHED, "Dialing finished ___ Wählen beendet"},
    {IDS_RING, "Ring ___ Ruf"},
    {IDS_HANGUPQUESTION, "Do you want to Hangup ? ___ Wollen Sie auflegen ?"},
    {IDS_AREYOUSURE, "Are you sure ? ___ Sind Sie sicher ?"},
    {IDS_NOTONE, "Tone-dialing not supported by hardware. ___ Tonwahl wird von der Hardware nicht unterstützt."},
    {IDS_NOPULSE, "Pulse-dialing not supported by hardware. ___ Pulswahl wird von der Hardware nicht unterstützt."},
    {IDS_HANDSETUP, "Handset picked up ___ Hörer abgenommen"},
    {IDS_INCOMINGCALL, "Incoming Call ___ Ankommender Anruf"},
    {IDS_UNKNOWN, "Unknown ___ Unbekannt"},
    {IDS_UNHANDLED, "Unhandled call ___ Nicht angenommener Anruf"},
    {IDS_VOICEMAIL, "Voice Mail ___ Voice Mail"},
    {IDS_PARTICIPANT, "Participant ___ Teilnehmer"},
    {IDS_NUMBERTOOLONG, "The number is too long to dial: at most 29 characters. ___ Die Nummer ist zu lang: höchstens 29 Zeichen."},
    {IDS_INFORMATION, "Telvarion - Information ___ Telvarion - Information"},
    {IDS_CLOSEFIRST, "Please close Telvarion before leaving Windows ___ Bitte schließen Sie Telvarion, bevor Sie Windows beenden"},
    // The input filter of every number edit shows these.
    {11701, "Invalid characters found in input. ___ Ungültige Zeichen in der Eingabe gefunden."},
    {11702, "Telvarion - Invalid characters ___ Telvarion - Ungültige Zeichen"},
};

// A picture that the window's set-up shows when it is wanted.
constexpr DLGITEMTEMPLATE HiddenPicture(int id, int x, int y, int cx, int cy) {
  // WS_VISIBLE is left out, so the control starts hidden. Both splash pictures take the same
  // rectangle, 200 by 60 at the origin, so the one shown last would cover the other.
  return DLGITEMTEMPLATE{KN_BITBUTTONCLASS, "", id, x, y, cx, cy, BBS_BITMAP | WS_CHILD, 0};
}

// The splash: a picture over the whole width, the subtitle and the state under it.
constexpr DLGITEMTEMPLATE kIntroItems[] = {
    HiddenPicture(IDC_INTROPICTURE, 0, 0, 200, 60),
    HiddenPicture(IDC_INTROPICTURE2, 0, 0, 200, 60),
    CText("", IDC_INTROSUBTITLE, 4, 64, 192, 10),
    CText("", IDC_INTROSTATUS, 4, 76, 192, 10),
};
// Sizes are dialog units, which scale with the font. The pictures end at 60, the subtitle runs
// from 64 to 74 and the state from 76 to 86, which leaves 4 units of the 90 below. Without
// WS_CAPTION no title bar shows the caption.
constexpr DLGTEMPLATE kIntro{.caption = "Telvarion",
                             .style = WS_POPUP | WS_BORDER | WS_VISIBLE,
                             .cx = 200, .cy = 90, .fontName = "MS Sans Serif", .pointSize = 8,
                             .items = kIntroItems};

// The text control uses its string's number as its own id, because TCEndSessionDlg::SetupWindow
// passes IDS_CLOSEFIRST for both. The English words here stay on screen when there is no language
// manager.
constexpr DLGITEMTEMPLATE kEndSessionItems[] = {
    Control("", 101, KN_BITBUTTONCLASS, BBS_BITMAP, 8, 10, 20, 20),
    LText("Please close Telvarion before leaving Windows", IDS_CLOSEFIRST, 36, 12, 150, 20),
    DefPushButton("OK", IDOK, 72, 38, 50, 14),
};
// The caption is likewise only the fallback for IDS_INFORMATION. DS_CENTER places the window, so
// no position is given.
constexpr DLGTEMPLATE kEndSession{.caption = "Telvarion - Information",
                                  .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                  .cx = 194, .cy = 60, .fontName = "MS Sans Serif", .pointSize = 8,
                                  .items = kEndSessionItems};

// Dialogs are keyed by name, and "IDD_ENDSESSION" must match what TCEndSessionDlg passes to
// TDialog. Each picture is keyed by the id of the button control that shows it, such as 101 in the
// end-session notice, so the two numbers must change together. The entries refer to the embedded
// bytes by address and size.
const TResource kResources[] = {
    DialogResource("IDD_INTRO", kIntro),
    DialogResource("IDD_ENDSESSION", kEndSession),
    {RT_BITMAP, MAKEINTRESOURCE(IDC_INTROPICTURE), embedded::Kyo_module::splash_600_png.data(),
     embedded::Kyo_module::splash_600_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(IDC_INTROPICTURE2), embedded::Kyo_module::splash_700_png.data(),
     embedded::Kyo_module::splash_700_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(101), embedded::Kyo_module::info_101_png.data(),
     embedded::Kyo_module::info_101_png.size()},
};

// Must stay above g_module: objects in one source file are constructed from top to bottom, and the
// declaration below calls Hooks() on this one.
TCModuleLanguage g_language("Kyo");

TModuleDeclaration g_module("Kyo", kStrings, kResources, g_language.Hooks());

}  // namespace

// Callers borrow the pointer; the end-session notice and the main frame pass it on as their
// module.
TModule* KyoModule() { return g_language.Module(); }
// Callers test the result for null, as TCEndSessionDlg::SetupWindow does before it translates.
TC_LanguageManager* KyoLanguage() { return g_language.Language(); }
