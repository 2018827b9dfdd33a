// The simulated telephone interface's module: its strings, its texts and the load hooks that set up the device table.
#include "backend/simtek.h"

#include "backend/simulation.h"
#include "lang/modulelanguage.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"

namespace {

const TStringResource kStrings[] = {
    {102, "Hardware Simulation ___ Hardware-Simulation"},
    {104, "Hardware Simulation ___ Hardware Simulation"},
    {502, "Finish incoming call ___ Anruf beenden"},
    {503, "Simulate incoming call ___ Simuliere Anruf"},
    {601, "Phonenumber: ___ Rufnummer des Teilnehmers:"},
    {801, "Call &answered ___ &Angerufener hebt ab"},
    {802, "&Line busy ___ &Leitung besetzt"},
    {804, "Call &not answered ___ Angerufener antwortet &nicht"},
    {2001, "Information ___ Information"},
    {2002, "There is no connection! ___ Es besteht keine Verbindung!"},
    {2003, "You are using the line. Please hang up! ___ Die Leitung ist belegt. Bitte legen Sie auf!"},
    {2004, "This simulation does not need a setup. ___ Diese Simulation braucht keine Einrichtung."},
};

// Dialog 102, the simulation window: the caller's number, the simulated call, the keypad.
constexpr DLGITEMTEMPLATE kSimulationItems[] = {
    LText("Phonenumber:", IDC_PHONENUMBERLABEL, 7, 5, 88, 16),
    EditText(IDC_CALLERNUMBER, 98, 6, 98, 12, ES_AUTOHSCROLL),
    PushButton("Simulate incoming call", CM_SIMULATECALL, 7, 23, 92, 14),
    PushButton("Finish incoming call", CM_FINISHCALL, 104, 23, 92, 14),
    GroupBox(" DTMF ", 401, 7, 41, 189, 52),
    PushButton("1", 301, 14, 53, 26, 14),  PushButton("2", 302, 44, 53, 26, 14),
    PushButton("3", 303, 74, 53, 26, 14),  PushButton("4", 304, 104, 53, 26, 14),
    PushButton("5", 305, 134, 53, 26, 14), PushButton("6", 306, 164, 53, 26, 14),
    PushButton("7", 307, 14, 72, 26, 14),  PushButton("8", 308, 44, 72, 26, 14),
    PushButton("9", 309, 74, 72, 26, 14),  PushButton("0", 310, 104, 72, 26, 14),
    PushButton("*", 311, 134, 72, 26, 14), PushButton("#", 312, 164, 72, 26, 14),
};
constexpr DLGTEMPLATE kSimulation{.caption = "Hardware Simulation",
                                  .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  .cx = 203, .cy = 99, .fontName = "MS Sans Serif", .pointSize = 8,
                                  .items = kSimulationItems};

// Dialog 101, "Current State": the switches of the device's record.
constexpr DLGITEMTEMPLATE kStateItems[] = {
    LText("Speaker:", -1, 8, 6, 50, 8),     LText("", IDC_STATESPEAKER, 62, 6, 32, 8),
    LText("Mic:", -1, 8, 16, 50, 8),         LText("", IDC_STATEMIC, 62, 16, 32, 8),
    LText("Blaster In:", -1, 8, 26, 50, 8),  LText("", IDC_STATEBLASTERIN, 62, 26, 32, 8),
    LText("Blaster Out:", -1, 8, 36, 50, 8), LText("", IDC_STATEBLASTEROUT, 62, 36, 32, 8),
    LText("Hook State:", -1, 8, 46, 50, 8),  LText("", IDC_STATEHOOK, 62, 46, 32, 8),
    DefPushButton("&Close", IDOK, 26, 59, 50, 14),
};
constexpr DLGTEMPLATE kState{.caption = "Current State",
                             .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                             .x = 20, .y = 20, .cx = 101, .cy = 78, .fontName = "MS Sans Serif", .pointSize = 8,
                             .items = kStateItems};

// Dialog 104, TCSelBusy: how the dialled call goes on.
constexpr DLGITEMTEMPLATE kSelBusyItems[] = {
    LText("", IDC_SELBUSYTEXT, 10, 8, 161, 80),
    DefPushButton("&Line busy", CM_SELBUSYBUSY, 10, 94, 161, 14),
    PushButton("Call &answered", CM_SELBUSYANSWERED, 10, 113, 161, 14),
    PushButton("Call &not answered", CM_SELBUSYNOTANSWERED, 10, 132, 161, 14),
};
constexpr DLGTEMPLATE kSelBusy{.caption = "Hardware Simulation",
                               .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER,
                               .cx = 181, .cy = 150, .fontName = "MS Sans Serif", .pointSize = 8,
                               .items = kSelBusyItems};

const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(IDD_STATE), kState),
    DialogResource(MAKEINTRESOURCE(IDD_SIMULATION), kSimulation),
    DialogResource(MAKEINTRESOURCE(IDD_SELBUSY), kSelBusy),
    TextResource(MAKEINTRESOURCE(IDT_SELBUSYTEXT),
                 "You have dialled. Decide how the call goes on: the line is busy, the called party "
                 "answers the call, or nobody answers and the telephone keeps ringing.\\"
                 "Sie haben gewählt. Entscheiden Sie, wie der Anruf weitergeht: die Leitung ist besetzt, "
                 "der Angerufene hebt ab, oder niemand antwortet und es klingelt weiter.\\"),
};

TCModuleLanguage g_language("Simtek");


TModuleDeclaration g_declaration("Simtek", kStrings, kResources, g_language.Hooks(SimtekLoad, SimtekUnload));

}  // namespace

TModule* SimtekModule() { return g_language.Module(); }
TC_LanguageManager* SimtekLanguage() { return g_language.Language(); }
