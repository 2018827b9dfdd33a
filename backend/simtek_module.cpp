// The simulated telephone interface's module, in either build: its strings, its dialogs and texts, and the load hooks that set up the device table.
#include "backend/simbuild.h"
#include "backend/simtek.h"

#include "backend/simulation.h"
#include "lang/modulelanguage.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"

#include <array>
#include <cstddef>

namespace {

// Holds the library's resources as constant tables and ties them to the module object. The dialog
// layouts are computed at compile time, and each string entry carries its English text, then
// "___", then the German. A build switch picks the module name and the set of behaviour flags that
// the simulation window reads through SimBuild. The language object supplies the load and unload
// hooks, so declaring the module also arranges for the device table to be set up and torn down.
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

// A window's controls and then the keypad 301-312: two rows of six keys of
// width cx, the first at x, y, the next dx further right, the second row dy lower.
template <std::size_t N>
constexpr std::array<DLGITEMTEMPLATE, N + 12> WithKeypad(const DLGITEMTEMPLATE (&controls)[N], int x, int y, int cx,
                                                         int dx, int dy) {
  // The order must match kKeys in backend/simulation.cpp: CmKey takes the digit to post from id -
  // CM_KEY1, so a text moved here alone would label a button with a digit it does not post.
  constexpr const char* kKeyTexts[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "*", "#"};
  std::array<DLGITEMTEMPLATE, N + 12> items{};
  // N is deduced from the array passed in, so a control added to a dialog needs no count changed,
  // and the keys follow right behind it.
  for (std::size_t i = 0; i < N; ++i) items[i] = controls[i];
  // The remainder picks the column and the quotient the row. In the simulation window k = 9, the
  // key "0", gets id CM_KEY1 + 9, x = 14 + 3 * 30 = 104 and y = 53 + 1 * 19 = 72.
  for (int k = 0; k < 12; ++k)
    items[N + k] = PushButton(kKeyTexts[k], CM_KEY1 + k, x + (k % 6) * dx, y + (k / 6) * dy, cx, 14);
  return items;
}

// Dialog 102, the simulation window: the caller's number, the simulated call, the keypad.
constexpr DLGITEMTEMPLATE kSimulationControls[] = {
    LText("Phonenumber:", IDC_PHONENUMBERLABEL, 7, 5, 88, 16),
    EditText(IDC_CALLERNUMBER, 98, 6, 98, 12, ES_AUTOHSCROLL),
    PushButton("Simulate incoming call", CM_SIMULATECALL, 7, 23, 92, 14),
    PushButton("Finish incoming call", CM_FINISHCALL, 104, 23, 92, 14),
    GroupBox(" DTMF ", 401, 7, 41, 189, 52),
};
// The keys must stay inside the " DTMF " box: the last column ends at 14 + 5 * 30 + 26 = 190, the
// box at 7 + 189 = 196; the lower row ends at 53 + 19 + 14 = 86, the box at 41 + 52 = 93.
constexpr auto kSimulationItems = WithKeypad(kSimulationControls, 14, 53, 26, 30, 19);
// The caption and the English texts are only a start where translatedWindow is set: SetupWindow
// then overwrites them from the string table. It uses one number both as string id and as control
// id, so the two must stay equal.
constexpr DLGTEMPLATE kSimulation{.caption = "Hardware Simulation",
                                  .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                  .cx = 203, .cy = 99, .fontName = "MS Sans Serif", .pointSize = 8,
                                  .items = kSimulationItems};

// A count edit with its initial count.
constexpr DLGITEMTEMPLATE CountEdit(LPCSTR count, int id, int x, int y) {
  // There is no ES_NUMBER style, so letters can be typed; CmCount then gets no number and shows
  // "Wrong input." A count of 4 posts the event four times, with 1, 2, 3 and 4 as its lParam.
  return Control(count, id, WC_EDIT, ES_LEFT | WS_BORDER | WS_TABSTOP, x, y, 24, 12);
}

// Dialog 100, the older build's message poster: a button for nearly every line event.
constexpr DLGITEMTEMPLATE kMessagePosterControls[] = {
    GroupBox(" Handset Messages ", -1, 7, 5, 114, 78),
    PushButton("Handset HookOn", CM_HANDSETHOOKON, 13, 16, 102, 14),
    PushButton("Handset HookOff", CM_HANDSETHOOKOFF, 13, 32, 102, 14),
    PushButton("Hook On", CM_HOOKON, 13, 48, 102, 14),
    PushButton("Hook Off", CM_HOOKOFF, 13, 64, 102, 14),
    GroupBox(" Dial Messages ", -1, 7, 87, 114, 94),
    PushButton("Dial Start", CM_DIALSTART, 13, 98, 102, 14),
    PushButton("Dial Finish", CM_DIALFINISH, 13, 114, 102, 14),
    PushButton("Busy", CM_BUSY, 13, 130, 102, 14),
    PushButton("Ringback", CM_RINGBACK, 13, 146, 74, 14),
    CountEdit("4", IDC_RINGBACKCOUNT, 91, 147),
    PushButton("Speaker detected", CM_SPEAKERDETECTED, 13, 162, 102, 14),
    GroupBox(" Other Stuff (may confuse App) ", -1, 128, 5, 115, 110),
    PushButton("Reset Done", CM_RESETDONE, 134, 16, 103, 14),
    PushButton("Icc Ring", CM_ICCRING, 134, 32, 75, 14),
    CountEdit("1", IDC_ICCRINGCOUNT, 213, 33),
    PushButton("Icc Ring Stopped", CM_ICCRINGSTOPPED, 134, 48, 103, 14),
    PushButton("CallerId", CM_CALLERID, 134, 64, 103, 14),
    PushButton("Show State", CM_SHOWSTATE, 134, 80, 103, 14),
    AutoCheckBox("Open will fail", IDC_OPENWILLFAIL, 134, 97, 103, 12),
    GroupBox(" Detected ", -1, 128, 119, 115, 62),
    PushButton("Eos for 1 second", CM_EOS, 134, 130, 75, 14),
    CountEdit("3", IDC_EOSCOUNT, 213, 131),
    PushButton("DTMF String", CM_DTMFSTRING, 134, 146, 103, 14),
    PushButton("FaxTone", CM_FAXTONE, 134, 162, 103, 14),
    GroupBox(" DTMF ", 401, 7, 185, 236, 48),
};
// The keys are wider here but have the same ids, so CmKey serves both windows. The last column
// ends at 13 + 5 * 38 + 34 = 237, within the box's 7 + 236 = 243.
constexpr auto kMessagePosterItems = WithKeypad(kMessagePosterControls, 13, 197, 34, 38, 17);
constexpr DLGTEMPLATE kMessagePoster{.caption = "TifSim MessagePoster",
                                     .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                     .cx = 250, .cy = 240, .fontName = "MS Sans Serif", .pointSize = 8,
                                     .items = kMessagePosterItems};

// Dialog 101, "Current State": the switches of the device's record.
constexpr DLGITEMTEMPLATE kStateItems[] = {
    LText("Speaker:", -1, 8, 6, 50, 8),     LText("", IDC_STATESPEAKER, 62, 6, 32, 8),
    LText("Mic:", -1, 8, 16, 50, 8),         LText("", IDC_STATEMIC, 62, 16, 32, 8),
    LText("Blaster In:", -1, 8, 26, 50, 8),  LText("", IDC_STATEBLASTERIN, 62, 26, 32, 8),
    LText("Blaster Out:", -1, 8, 36, 50, 8), LText("", IDC_STATEBLASTEROUT, 62, 36, 32, 8),
    LText("Hook State:", -1, 8, 46, 50, 8),  LText("", IDC_STATEHOOK, 62, 46, 32, 8),
    DefPushButton("&Close", IDOK, 26, 59, 50, 14),
};
// This dialog carries WS_VISIBLE because CmShowState makes it with Create and has no Show call of
// its own.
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
// Without WS_SYSMENU the caption has no close box, which leaves the three buttons as the answers
// on offer. "Line busy" is the default button.
constexpr DLGTEMPLATE kSelBusy{.caption = "Hardware Simulation",
                               .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER,
                               .cx = 181, .cy = 150, .fontName = "MS Sans Serif", .pointSize = 8,
                               .items = kSelBusyItems};

// Both builds carry all four dialogs; windowDialog in kBuild decides which of the two simulation
// windows is opened. The text resource ends each language's part with a backslash, unlike the
// "___" between the languages in kStrings.
const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(IDD_MESSAGEPOSTER), kMessagePoster),
    DialogResource(MAKEINTRESOURCE(IDD_STATE), kState),
    DialogResource(MAKEINTRESOURCE(IDD_SIMULATION), kSimulation),
    DialogResource(MAKEINTRESOURCE(IDD_SELBUSY), kSelBusy),
    TextResource(MAKEINTRESOURCE(IDT_SELBUSYTEXT),
                 "You have dialled. Decide how the call goes on: the line is busy, the called party "
                 "answers the call, or nobody answers and the telephone keeps ringing.\\"
                 "Sie haben gewählt. Entscheiden Sie, wie der Anruf weitergeht: die Leitung ist besetzt, "
                 "der Angerufene hebt ab, oder niemand antwortet und es klingelt weiter.\\"),
};

// The two builds differ in these points only.
#ifdef SIMTEK_OLDER_BUILD
constexpr const char* kModuleName = "Fantel";
// With translatedWindow off, SetupWindow returns before it touches any text, and with
// busyNeedsConnection off the "Busy" button posts its event even while the line is on hook.
constexpr TSimBuild kBuild{.deviceName = "Fantel",
                           .windowDialog = IDD_MESSAGEPOSTER,
                           .translatedWindow = false,
                           .fixedFormat = true,
                           .dialResult = false,
                           .busyNeedsConnection = false,
                           .touchToneDebugLine = false};
#else
constexpr const char* kModuleName = "Simtek";
// The same fields as in the other branch, with every switch turned the other way; a field added to
// TSimBuild needs a value in both.
constexpr TSimBuild kBuild{.deviceName = "Simtek",
                           .windowDialog = IDD_SIMULATION,
                           .translatedWindow = true,
                           .fixedFormat = false,
                           .dialResult = true,
                           .busyNeedsConnection = true,
                           .touchToneDebugLine = true};
#endif

// Must stay above g_declaration, which calls Hooks on it: objects in one source file are
// constructed in the order they are defined.
TCModuleLanguage g_language(kModuleName);

// Takes the same kModuleName as g_language, so the resources and the language object belong to one
// module.
TModuleDeclaration g_declaration(kModuleName, kStrings, kResources, g_language.Hooks(SimtekLoad, SimtekUnload));

}  // namespace

// kBuild is a compile-time constant, so the reference is good at any moment, even while other
// global objects are still being constructed.
const TSimBuild& SimBuild() { return kBuild; }

TModule* SimtekModule() { return g_language.Module(); }
// Callers must allow for null here, as SimtekString does by answering with an empty string.
TC_LanguageManager* SimtekLanguage() { return g_language.Language(); }
