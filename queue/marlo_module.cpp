// The dial queue library's module: its strings, and the load hooks that create its module object, language manager and ini values.
#include "queue/marlo_module.h"

#include "lang/modulelanguage.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"

#include <algorithm>

namespace {

const TStringResource kStrings[] = {
    // Dial job.
    {100, "Line is not available ___ Leitung ist nicht verfügbar"},
    {101, "Sorry ___ Sorry"},
    {103, "DialJob Output ___ WahlAuftrag Ausgabe"},
    {104, "DialJob created ___ WahlAuftrag  kreiert"},
    {105, "Posting UmStateChanged ___ poste UmStateChanged"},
    {106, "Redial &now ___ &Nochmal"},
    {107, "&Postpone... ___ &Vertagen"},
    {108, "&Forget it ___ Ver&werfen"},
    {109, "&Remind later ___ &AutoVertagen"},
    {110, "Busy detected! ___ Besetzt erkannt!"},
    {111, "Too many rings detected ! ___ Teilnehmer meldet sich nicht !"},
    {115, "Process() called ___ Process() gerufen"},
    {116, "&Dial now ___ S&ofort"},
    {117, "Do you want to Dial ? ___ Wollen Sie wählen ?"},
    {118, "%s:Transition(%i->%i) forced ___ %s:Transition(%i->%i) erzwungen"},
    {119, "%s:Transition(%i->%i) succesful ___ %s:Transition(%i->%i) erfolgreich"},
    {120, "%s:Transition(%i->%i) unsuccesful ___ %s:Transition(%i->%i) fehlgeschlagen"},
    {121, "Transtion(%i->%i) Done ___ Transtion(%i->%i) erledigt"},
    {122, "NotifyOpenFailed() ___ NotifyOpenFailed()"},
    {123, "OpenFailed ___ OpenFailed"},
    {124, "NotifyJobPosted() ___ NotifyJobPosted()"},
    {125, "NotifyFailed ___ NotifyFailed"},
    {126, "NotifyDialing() ___ NotifyDialing()"},
    {127, "NotifyDialingFinished() ___ NotifyDialingFinished()"},
    {128, "NotifyBusy() ___ NotifyBusy()"},
    {129, "NotifyRinging() (ignored) ___ NotifyRinging() (ignoriert)"},
    {130, "NotifyEos() (ignored) ___ NotifyEos() (ignoriert)"},
    {131, "NotifyTooManyRings ___ NotifyTooManyRings"},
    {132, "NotifySpeakerDetected ___ NotifySpeakerDetected"},
    {133, "NotifySpeakerDetected(fallback) ___ NotifySpeakerDetected(fallback)"},
    {134, "NotifyHookOn ___ NotifyHookOn"},
    {135, "You hung up! ___ Sie haben aufgelegt!"},
    {136, "NotifyCall (ignored) ___ NotifyCall (ignoriert)"},
    {137, "NotifyOtherDialJobActive (ignoriert) ___  NotifyOtherDialJobActive (ignoriert)"},
    {147, "Other side hung up ___ Teilnehmer hat aufgelegt"},
    {155, "No connection possible! ___ Keine Verbindung möglich!"},
    {156, "No line connected! ___ Keine physikalische Verbindung!"},
    {157, "No answer! ___ Keine Antwort der Gegenstelle!"},
    // Dial notification and power-dial end dialogs.
    {102, "Postpone Settings ___ Vertagen Wahlauftrag"},
    {150, "Powerdial Notification ___ Powerdial Benachrichtigung"},
    {300, "Powerdial finished ___ Powerdial beendet"},
    {301, "&Immediately ___ &Sofort"},
    {302, "&Yes ___ &Ja"},
    {303, "PowerDial Again ___ Nochmal Powerdial"},
    {304, "Powerdial has finished. ___ Alle Powerdial Aufträge abgeschlossen"},
    {305, "Make Dialjobs ___ Mache Wahlaufträge"},
    {306, "&Later ___ S&päter"},
    {307, "&No ___ &Nein"},
    {5100, "Comment ___ Bemerkung"},
    {5104, "Name ___ Name"},
    {5107, "At ___ Nummer"},
    {5113, "Dial Notification ___ Wahlbenachrichtigung"},
};

// Dialog 2351: the dial notification. The caller's texts replace the
// buttons' and the message's; the labels are set in the current language.
constexpr DLGITEMTEMPLATE kDialNotifyItems[] = {
    CText("", 2353, 8, 8, 212, 10),
    LText("Name", 5104, 8, 26, 44, 8),
    LText("", 2352, 56, 26, 164, 8, SS_NOPREFIX),
    LText("At", 5107, 8, 38, 44, 8),
    LText("", 2354, 56, 38, 164, 8, SS_NOPREFIX),
    LText("Comment", 5100, 8, 50, 44, 8),
    LText("", 2361, 56, 50, 164, 26, SS_NOPREFIX),
    PushButton("Redial &now", 2355, 8, 84, 50, 14),
    PushButton("&Postpone...", 2356, 62, 84, 50, 14),
    PushButton("&Forget it", 2358, 116, 84, 50, 14),
    DefPushButton("&Remind later", 2359, 170, 84, 50, 14),
};
constexpr DLGTEMPLATE kDialNotify{.caption = "Dial Notification",
                                  .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                  .cx = 228,
                                  .cy = 106,
                                  .fontName = "MS Sans Serif",
                                  .pointSize = 8,
                                  .items = kDialNotifyItems};

// Dialog 300: "PowerDial finished", two groups of two buttons. The language
// texts of the same ids label them when it opens.
constexpr DLGITEMTEMPLATE kPowerDialEndItems[] = {
    CText("Powerdial has finished.", 304, 8, 8, 168, 10),
    GroupBox("PowerDial Again", 303, 8, 24, 80, 58),
    PushButton("&Later", 306, 18, 38, 60, 14),
    PushButton("&Immediately", 301, 18, 58, 60, 14),
    GroupBox("Make Dialjobs", 305, 96, 24, 80, 58),
    PushButton("&No", 307, 106, 38, 60, 14),
    DefPushButton("&Yes", 302, 106, 58, 60, 14),
};
constexpr DLGTEMPLATE kPowerDialEnd{.caption = "Powerdial finished",
                                    .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    .cx = 184,
                                    .cy = 90,
                                    .fontName = "MS Sans Serif",
                                    .pointSize = 8,
                                    .items = kPowerDialEndItems};

const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(2351), kDialNotify),
    DialogResource(MAKEINTRESOURCE(300), kPowerDialEnd),
};

TCModuleLanguage g_language("Marlo");
INT16 g_attemptLimit = 0;
INT16 g_orbelEnabled = 0;
TWindow* g_queueWindow = nullptr;
std::function<TC_DialJob*()> g_firstRowJob;
INT16 g_pauseFlag = 0;

// An ini number as the 16-bit value the original reads.
INT16 IniInt(const char* section, const char* key, int def, const char* file) {
  return static_cast<INT16>(GetPrivateProfileInt(section, key, def, file));
}

// Read again each time the library joins a session.
void LoadSettings() {
  g_attemptLimit = static_cast<INT16>(std::max(0, IniInt("PowerDial Settings", "Number of Attempts", 3, "Marlo.ini") - 1));
  g_orbelEnabled = IniInt("Orbel", "Enabled", 0, "telva.ini");
  g_queueWindow = nullptr;
  g_firstRowJob = nullptr;
  g_pauseFlag = 0;
}

void ForgetFirstRowJob() { g_firstRowJob = nullptr; }

TModuleDeclaration g_declaration("Marlo", kStrings, kResources, g_language.Hooks(LoadSettings, ForgetFirstRowJob));

}  // namespace

TModule* MarloModule() { return g_language.Module(); }
TC_LanguageManager* MarloLanguage() { return g_language.Language(); }
std::string MarloText(unsigned id) {
  TC_LanguageManager* language = g_language.Language();
  return language ? (*language)[id] : std::string();
}

INT16 PowerDialAttemptLimit() { return g_attemptLimit; }
INT16 OrbelEnabled() { return g_orbelEnabled; }

TWindow* CallingQueueWindow() { return g_queueWindow; }
TC_DialJob* CallingQueueFirstRowJob() { return g_queueWindow && g_firstRowJob ? g_firstRowJob() : nullptr; }
void SetCallingQueueWindow(TWindow* window, std::function<TC_DialJob*()> firstRowJob) {
  g_queueWindow = window;
  g_firstRowJob = window ? std::move(firstRowJob) : nullptr;
}

INT16 PowerDialPauseFlag() { return g_pauseFlag; }
void SetPowerDialPauseFlag(INT16 paused) { g_pauseFlag = paused; }

UINT RmCheckForValidPdJobs() { return RegisterWindowMessage("RmCheckForValidPdJobs"); }
