// The dial queue library's module: its strings, and the load hooks that create its module object, language manager and ini values.
#include "queue/marlo_module.h"

#include "Marlo_embedded.h"
#include "lang/modulelanguage.h"
#include "platform/user/icon.h"
#include "platform/user/dialog.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"

#include <algorithm>

namespace {

// Supplies the dial queue's texts, dialogs, icon and arrow bitmaps, and keeps the few values its
// dial jobs share. The tables are constant and are handed to the module declaration at static
// initialisation; the load hook then reads the ini values and resets the shared state. After that
// the accessors at the end serve the jobs and the calling-queue window, which has to register
// itself before a first-row job can be asked for. Each text holds English, then "___", then
// German; both halves of a format such as 118 need the same conversions in the same order, since
// one argument list serves both.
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
    // Calling-queue window.
    {140, "Add Dial-Job ___ Hinzufügen Wahlauftrag"},
    {141, "You must select an entry! ___ Sie müssen einen Eintrag selektieren!"},
    {142, "Do you really want to delete this entry? ___ Wollen Sie wirklich diesen Eintrag löschen?"},
    {143, "Delete ___ Löschen"},
    {144, "Couldn't delete DialJob  ___ Konnte Wahlauftrag nicht löschen"},
    {145, "Delete Dial Job  ___ Löschen Wahlauftrag "},
    {146, "Edit Dial-Job ___ Wahlauftrag bearbeiten"},
    {148, "Powerdial Selection Mode ___ Powerdial Auswahl Modus"},
    {149, "Powerdial At Work ___ Powerdial bei der Arbeit"},
    {153, "You should select some entries (right mouse button). ___ Sie sollten einige Einträge markieren (mit der rechten Maustaste)."},
    {154, "No Powerdialjobs selected ___ Keine Powerdial Aufträge selektiert"},
    {5108, "No. of Dial jobs ___ Anz. der Wahlaufträge"},
    {5109, "Date,Time,PhoneNo,Name,Remark ___ Datum, Zeit, Nummer, Name, Bemerkung"},
    {5112, "&Help ___ &Hilfe"},
    {5115, "Calling Queue ___ Wahl-Warteschlange"},
    {5116, "&Add ___ H&inzufügen"},
    {5117, "&Edit ___ B&earbeiten"},
    {5118, "&Delete ___  Lö&schen"},
    {5119, "Cl&ose ___ Sch&ließen"},
    {5120, "Pause All ___ Pause"},
    // Dial-job edit dialog.
    {138, "The date is not valid. ___ Das Datum ist nicht korrekt eingegben"},
    {160, "The date must lie between the years 1901 and 2036. ___ Das Datum muss zwischen den Jahren 1901 und 2036 liegen."},
    {161, "The comment can hold at most 299 characters. ___ Die Bemerkung darf höchstens 299 Zeichen lang sein."},
    {162, "Please enter the number to dial. ___ Bitte geben Sie die zu wählende Nummer ein."},
    {163, "The time is not valid. ___ Die Uhrzeit ist nicht korrekt eingegeben."},
    {5101, "PhoneNo ___ Nummer"},
    {5102, "Area Code ___ Vorwahl"},
    {5103, "Country Code ___ Landeskennung"},
    {5105, "Time ___ Zeit"},
    {5106, "Date ___ Datum"},
    {5110, "&Ok ___ &Ok"},
    {5111, "&Cancel ___ &Abbruch"},
    {5114, "Internal Call ___ Interner Anruf"},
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
// The four buttons are 50 units wide and start 54 apart, at 8, 62, 116 and 170, so the last ends
// at 220 and leaves the same margin of 8 inside the width of 228. A longer label or a fifth button
// means widening the dialog. SS_NOPREFIX on the value fields shows an "&" in a name or remark as
// it is, instead of underlining the next letter. Enter presses "Remind later", the default button.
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
// The two groups are 80 units wide, from 8 to 88 and from 96 to 176, which leaves 8 to the right
// edge at 184. The dialog shares number 300 with a string; the two do not clash because dialogs
// and strings are separate kinds of resource. Enter presses "Yes", the default button.
constexpr DLGTEMPLATE kPowerDialEnd{.caption = "Powerdial finished",
                                    .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    .cx = 184,
                                    .cy = 90,
                                    .fontName = "MS Sans Serif",
                                    .pointSize = 8,
                                    .items = kPowerDialEndItems};

// A control of a template that starts hidden.
constexpr DLGITEMTEMPLATE Hidden(DLGITEMTEMPLATE item) {
  // The item came in by value, so only this copy loses the bit and the result can still stand in a
  // constant table. Complementing a DWORD keeps all the other style bits of the 32-bit style as
  // they were.
  item.style &= ~static_cast<DWORD>(WS_VISIBLE);
  return item;
}

// Dialog 2251: the calling queue. "&Start", "&Pause" and "&PowerDial" share
// one place; only one of them shows at a time.
constexpr DLGITEMTEMPLATE kCallingQueueItems[] = {
    LText("Date,Time,PhoneNo,Name,Remark", 5109, 8, 6, 300, 8, SS_NOPREFIX),
    ListBox(2252, 8, 16, 320, 124, LBS_SORT | WS_HSCROLL | WS_TABSTOP),
    PushButton("&Add", 2255, 8, 146, 50, 14),
    PushButton("&Edit", 2256, 62, 146, 50, 14),
    PushButton("&Delete", 2254, 116, 146, 50, 14),
    PushButton("&Start", 2234, 178, 146, 50, 14),
    Hidden(PushButton("&PowerDial", 2235, 178, 146, 50, 14)),
    Hidden(PushButton("&Pause", 2236, 178, 146, 50, 14)),
    DefPushButton("Cl&ose", IDOK, 278, 146, 50, 14),
    CheckBox("Pause All", 2233, 8, 166, 70, 10),
    Hidden(CheckBox("&Powerdial", 2237, 82, 166, 70, 10)),
    RText("No. of Dial jobs", 5108, 150, 167, 90, 8),
    LText("", 2257, 244, 167, 24, 8),
    PushButton("&Help", 2300, 278, 164, 50, 14),
};
// Unlike the other three dialogs this one has a minimize box and no modal frame, and WS_VISIBLE
// shows it as soon as it is created. Of the three buttons at 178, 146 only "&Start" is visible at
// first; code that switches them has to hide the others as it shows one, as the "Later" branch of
// StopPdOutOfPdJobs does, or they lie on top of each other. LBS_SORT orders the rows by their
// text, so the text of a row decides which job comes first.
constexpr DLGTEMPLATE kCallingQueue{.caption = "Calling Queue",
                                    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                                    .cx = 336,
                                    .cy = 186,
                                    .fontName = "MS Sans Serif",
                                    .pointSize = 8,
                                    .items = kCallingQueueItems};

// Dialog 2201: one dial job. The date fields start with the placeholders
// whose width the spin fields keep; 2208 and 2209 are day and month in the
// order of the user's date format.
constexpr DLGITEMTEMPLATE kEditDialJobItems[] = {
    LText("Date", 5106, 8, 9, 50, 8),
    Control("88", 2208, WC_EDIT, ES_CENTER | WS_BORDER | WS_TABSTOP, 62, 7, 16, 12),
    CText(".", 2211, 78, 9, 5, 8),
    Control("88", 2209, WC_EDIT, ES_CENTER | WS_BORDER | WS_TABSTOP, 83, 7, 16, 12),
    CText(".", 2212, 99, 9, 5, 8),
    Control("8888", 2210, WC_EDIT, ES_CENTER | WS_BORDER | WS_TABSTOP, 104, 7, 24, 12),
    Control("", 2220, WC_BUTTON, BS_OWNERDRAW, 130, 7, 10, 6),
    Control("", 2221, WC_BUTTON, BS_OWNERDRAW, 130, 13, 10, 6),
    LText("Time", 5105, 8, 27, 50, 8),
    Control("88", 2213, WC_EDIT, ES_CENTER | WS_BORDER | WS_TABSTOP, 62, 25, 16, 12),
    CText(":", 2215, 78, 27, 5, 8),
    Control("88", 2214, WC_EDIT, ES_CENTER | WS_BORDER | WS_TABSTOP, 83, 25, 16, 12),
    Control("", 2230, WC_BUTTON, BS_OWNERDRAW, 101, 25, 10, 6),
    Control("", 2231, WC_BUTTON, BS_OWNERDRAW, 101, 31, 10, 6),
    LText("Name", 5104, 8, 47, 50, 8),
    EditText(2204, 62, 45, 150, 12, ES_AUTOHSCROLL),
    LText("Country Code", 5103, 8, 63, 50, 8),
    EditText(2507, 62, 61, 30, 12, ES_AUTOHSCROLL),
    LText("Area Code", 5102, 8, 79, 50, 8),
    EditText(2508, 62, 77, 50, 12, ES_AUTOHSCROLL),
    LText("PhoneNo", 5101, 8, 95, 50, 8),
    EditText(2203, 62, 93, 100, 12, ES_AUTOHSCROLL),
    AutoCheckBox("Internal Call", 2506, 62, 110, 100, 10),
    LText("Comment", 5100, 8, 127, 50, 8),
    EditText(2205, 62, 125, 150, 36, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL),
    DefPushButton("&Ok", IDOK, 222, 7, 50, 14),
    PushButton("&Cancel", IDCANCEL, 222, 25, 50, 14),
    PushButton("&Help", 2300, 222, 43, 50, 14),
};
// The numbers of the name, number, remark, area, country and internal controls have to match the
// IDC_ values of TC_EditDialJobDialog. Each pair of owner-drawn buttons is stacked beside its
// fields: two heights of 6 make up the field height of 12. ES_WANTRETURN lets Enter start a new
// line in the remark; without it Enter there would press the default button "&Ok" and close the
// dialog.
constexpr DLGTEMPLATE kEditDialJob{.caption = "Add/Edit CallingQ Entry",
                                   .style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   .cx = 280,
                                   .cy = 170,
                                   .fontName = "MS Sans Serif",
                                   .pointSize = 8,
                                   .items = kEditDialJobItems};

namespace art = embedded::Marlo;

// The dialog numbers here are the ones the dialog classes ask for, such as IDD_EDITDIALJOB = 2201.
// The bitmaps must stay in consecutive threes, because TC_OwnerDrawButton is given the first
// number only and adds 1 and 2 for the other two pictures.
const TResource kResources[] = {
    DialogResource(MAKEINTRESOURCE(2351), kDialNotify),
    DialogResource(MAKEINTRESOURCE(300), kPowerDialEnd),
    DialogResource(MAKEINTRESOURCE(2251), kCallingQueue),
    DialogResource(MAKEINTRESOURCE(2201), kEditDialJob),
    IconResource(MAKEINTRESOURCE(2499), art::queue_icon_svg.data(), art::queue_icon_svg.size()),
    // The spin buttons' arrows: normal, pressed and focused, up from 18, down from 21.
    {RT_BITMAP, MAKEINTRESOURCE(18), art::up_normal_png.data(), art::up_normal_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(19), art::up_pressed_png.data(), art::up_pressed_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(20), art::up_focus_png.data(), art::up_focus_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(21), art::down_normal_png.data(), art::down_normal_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(22), art::down_pressed_png.data(), art::down_pressed_png.size()},
    {RT_BITMAP, MAKEINTRESOURCE(23), art::down_focus_png.data(), art::down_focus_png.size()},
};

// Has to stand before g_declaration, whose initialiser calls Hooks on it: objects of one source
// file are constructed in the order they are written, and destroyed in reverse.
TCModuleLanguage g_language("Marlo");
// Holds the limit after 1 has been taken off, not the number written in the ini file; 0 until
// LoadSettings has run.
INT16 g_attemptLimit = 0;
INT16 g_orbelEnabled = 0;
TWindow* g_queueWindow = nullptr;
// Asked anew for each query rather than storing a job, so no pointer to a job that may since have
// been deleted is kept here.
std::function<TC_DialJob*()> g_firstRowJob;
INT16 g_pauseFlag = 0;

// An ini number as the 16-bit value the original reads.
INT16 IniInt(const char* section, const char* key, int def, const char* file) {
  // The cast keeps the low 16 bits only: an entry of 40000 becomes -25536, and one of 70000
  // becomes 4464.
  return static_cast<INT16>(GetPrivateProfileInt(section, key, def, file));
}

// Read again each time the library joins a session.
void LoadSettings() {
  // Jobs are out of attempts once their count is greater than this limit. The default of 3 gives
  // 2, so counts 1 and 2 go on and the third attempt is the last. Entries of 0 and 1 both give 0,
  // and so does a negative one, which leaves a single attempt.
  g_attemptLimit = static_cast<INT16>(std::max(0, IniInt("PowerDial Settings", "Number of Attempts", 3, "Marlo.ini") - 1));
  g_orbelEnabled = IniInt("Orbel", "Enabled", 0, "telva.ini");
  // These variables outlive a session, so a window, callback or pause left over from the previous
  // one is cleared here before any job can ask for it.
  g_queueWindow = nullptr;
  g_firstRowJob = nullptr;
  g_pauseFlag = 0;
}

// Releases whatever the callback has captured when the hook runs, instead of at static
// destruction. From then on CallingQueueFirstRowJob answers null, even if the window pointer is
// still set.
void ForgetFirstRowJob() { g_firstRowJob = nullptr; }

// Constructing this object is what hands over the name, the tables and the two hooks; nothing else
// in this file refers to it.
TModuleDeclaration g_declaration("Marlo", kStrings, kResources, g_language.Hooks(LoadSettings, ForgetFirstRowJob));

}  // namespace

TModule* MarloModule() { return g_language.Module(); }
TC_LanguageManager* MarloLanguage() { return g_language.Language(); }
std::string MarloText(unsigned id) {
  TC_LanguageManager* language = g_language.Language();
  // Returns a string of its own, so the caller may keep it after the language manager is gone.
  return language ? (*language)[id] : std::string();
}

// Compare with "<=": a job has attempts left while GetAttempts() is not greater than this value,
// as nVersucheInc does it.
INT16 PowerDialAttemptLimit() { return g_attemptLimit; }
INT16 OrbelEnabled() { return g_orbelEnabled; }

TWindow* CallingQueueWindow() { return g_queueWindow; }
// Both are tested because a window may have been registered with an empty function, and calling an
// empty std::function throws.
TC_DialJob* CallingQueueFirstRowJob() { return g_queueWindow && g_firstRowJob ? g_firstRowJob() : nullptr; }
void SetCallingQueueWindow(TWindow* window, std::function<TC_DialJob*()> firstRowJob) {
  g_queueWindow = window;
  // A null window drops the callback whatever was passed along with it, so a closing window needs
  // to give only null and no function that refers to it stays behind.
  g_firstRowJob = window ? std::move(firstRowJob) : nullptr;
}

INT16 PowerDialPauseFlag() { return g_pauseFlag; }
// Only stores the flag; no job is suspended or resumed here. The "Immediately" branch of
// StopPdOutOfPdJobs reads it and leaves suspended jobs suspended while it is set.
void SetPowerDialPauseFlag(INT16 paused) { g_pauseFlag = paused; }

// The system gives the same number for the same text each time, so sender and receiver agree
// without sharing a constant, and the number need not be stored. It is known only at run time and
// so cannot be a case label.
UINT RmCheckForValidPdJobs() { return RegisterWindowMessage("RmCheckForValidPdJobs"); }
