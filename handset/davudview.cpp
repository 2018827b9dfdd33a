// TCDavudView: the handset's set-up, its commands to the controller, the system menu, help, the drop of a number and the display operations.
#include "handset/davudview.h"

#include "handset/davud_module.h"

#include "lang/languagemanager.h"
#include "line/kabloer.h"
#include "main/messages.h"
#include "numbers/phonenumber.h"
#include "numbers/userprofile.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/owl/edit.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/icon.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "setup/setupkyo.h"
#include "ui/bitbutton.h"
#include "ui/haulix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The three display ids come from the header's class constants, so the display code here and
// callers that reach the controls by id use the same numbers.
constexpr UINT kNumberEdit = TCDavudView::IDC_NUMBER;
constexpr UINT kLine1 = TCDavudView::IDC_LINE1;
constexpr UINT kLine2 = TCDavudView::IDC_LINE2;
// The edit is built with this limit plus one and GetDisplay reads with the same 201, the extra
// byte being the terminating zero.
constexpr UINT kNumberLimit = 200;  // characters of the number edit
// The set mixes single characters and ranges: "0-9" is one range and ")-/" is another, so "*",
// "+", ",", "-" and "." pass as well as the two ends.
constexpr const char* kAllowed = "0-9 ()-/";
constexpr const char* kHelpFile = "kyo.hlp";
// Fallback help context for a focused control that kHelpContexts does not list, and the one used
// by the help button and the system menu.
constexpr DWORD kAnyContext = 5377;

// The system menu's own entries.
constexpr UINT SC_HANDYABOUT = 101;
// The entries 101 to 104 (103 is SC_HANDYSETUP in the header) differ only in their low four bits,
// so EvSysCommand has to compare them unmasked.
constexpr UINT SC_HANDYHELP = 102;
constexpr UINT SC_HANDYMIXER = 104;

// The help context of the control that has the focus when F1 is pressed.
struct THelpContext {
  int control;
  DWORD context;
};
// Searched from front to back by CmContextHelp. No control id appears twice, so the order of the
// pairs does not matter; button 139 has no entry and gets kAnyContext.
constexpr THelpContext kHelpContexts[] = {
    {136, 5408}, {135, 5415}, {126, 5409}, {123, 5381}, {124, 5424}, {131, 5413}, {129, 5427},
    {128, 5416}, {130, 5431}, {122, 5430}, {134, 5401}, {132, 5432}, {133, 5411}, {137, 5433},
};

// The tone/pulse button's last show command, for the whole library.
int g_dtmfPulseShown = 0;

// The buttons' library, when the handsets had to load it themselves: held
// while any handset lives.
HINSTANCE g_knopi = 0;
// Raised in the constructor and lowered in the destructor; the handset that brings it back to 0
// releases g_knopi.
int g_handsets = 0;

std::string Text(unsigned id) { return DavudText(id); }

// The library's copy of a dialog resource name: an unknown one is the default.
TResId Layout(TResId resource) {
  // A null module gives instance 0, so a handset built before the load hook has run does not
  // dereference a null pointer here.
  HINSTANCE instance = DavudModule() ? DavudModule()->GetInstance() : 0;
  // A numeric resource goes to the default too, because only names are looked up. "IDD_NOSUCH",
  // for example, has no template and becomes IDD_DAVUD1.
  if (resource.IsString() && telva::FindDialogTemplate(instance, resource)) return resource;
  return TResId(IDD_DAVUD1);
}

// The about box of the suite: a plain modal dialog with the handset as parent.
class TCAboutBox : public TDialog {
 public:
  explicit TCAboutBox(TWindow* parent) : TDialog(parent, "IDD_ABOUT", DavudModule()) {}
};

}  // namespace

// --- TCVal -----------------------------------------------------------------------------------------

TCVal::TCVal(const char* allowed, TEdit* edit) : TFilterValidator(TCharSet(allowed)), allowed_(allowed), edit_(edit) {}

void TCVal::Error() {
  std::string text = Text(2005);
  std::string caption = Text(2006);
  // The allowed set takes the text's one "%s".
  std::size_t at = text.find("%s");
  // Replaces the two characters of the first "%s" in the local copy. A text without the
  // placeholder is shown as it is, and a further "%s" would stay visible since the text is never
  // used as a format.
  if (at != std::string::npos) text.replace(at, 2, allowed_);
  ::MessageBox(0, text.c_str(), caption.c_str(), MB_TASKMODAL | MB_ICONWARNING);
}

// The character filter decides first. Without an edit, or before its window exists, there is no
// caret to ask about and the filter's answer stands.
bool TCVal::IsValid(const char* input) {
  if (!TFilterValidator::IsValid(input)) return false;
  if (!edit_ || !edit_->HWindow) return true;
  // Position -1 asks the edit for the line that holds the caret, or the start of the selection if
  // there is one. Lines count from 0, so a caret on the third line gives 2 and the input is
  // refused.
  int line = static_cast<int>(edit_->SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
  return line == 0 || line == 1;
}

// --- TCDavudView -----------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TCDavudView, TCBaseDialog)
  EV_COMMAND(135, CmHookOff),
  EV_COMMAND(137, CmInternalCall),
  EV_COMMAND(11311, CmEnter),
  EV_COMMAND(11313, CmCtrlEnter),
  EV_COMMAND(136, CmHookOn),
  EV_COMMAND(130, CmRedial),
  EV_COMMAND(132, CmSpeaker),
  EV_COMMAND(133, CmMute),
  EV_COMMAND(122, CmRecord),
  EV_COMMAND(126, CmLog),
  EV_COMMAND(123, CmQueue),
  EV_COMMAND(124, CmVoiceMail),
  EV_COMMAND(139, CmVoiceMail),
  EV_COMMAND(131, CmPhoneBook),
  EV_COMMAND(129, CmFunKeys),
  EV_COMMAND(128, CmDtmfPulse),
  EV_COMMAND(111, CmKey1),
  EV_COMMAND(112, CmKey2),
  EV_COMMAND(113, CmKey3),
  EV_COMMAND(114, CmKey4),
  EV_COMMAND(115, CmKey5),
  EV_COMMAND(116, CmKey6),
  EV_COMMAND(117, CmKey7),
  EV_COMMAND(118, CmKey8),
  EV_COMMAND(119, CmKey9),
  EV_COMMAND(110, CmKey0),
  EV_COMMAND(120, CmKeyStar),
  EV_COMMAND(121, CmKeyHash),
  EV_COMMAND(202, CmKeyComma),
  EV_COMMAND(134, CmFlash),
  EV_COMMAND(9998, CmPaste),
  EV_COMMAND(11316, CmEscape),
  EV_COMMAND(11315, CmContextHelp),
  EV_COMMAND(4321, CmHelpButton),
  EV_COMMAND(501, CmAbout),
  EV_COMMAND(127, CmNotImplemented),
  EV_COMMAND(11314, CmReset),
  EV_COMMAND(11312, CmTraceServer),
  EV_COMMAND(201, CmBackspace),
  EV_MESSAGE(WM_SYSCOMMAND, EvSysCommand),
  EV_REGISTERED("HaulixNumberMessage", RmDropNumber),
END_RESPONSE_TABLE;

// Only the C++ objects are set up here; the window and its controls come with Create(). Layout()
// has already replaced an unusable resource name by the time the base class receives it.
TCDavudView::TCDavudView(TWindow* controller, TResId resource)
    : TCBaseDialog(controller, nullptr, Layout(resource), DavudModule()), controller_(controller) {
  // The edit is attached to the dialog's control 102. As an OWL child it belongs to its parent
  // window, and the validator belongs to the edit, so the destructor deletes neither.
  number_ = new TEdit(this, kNumberEdit, kNumberLimit + 1, DavudModule());
  number_->SetValidator(new TCVal(kAllowed, number_));
  Attr.AccelTable = MAKEINTRESOURCE(11212);
  // The buttons are Knopi's; the controller normally has it loaded already.
  ++g_handsets;
  // Just a place for GetClassInfo to write to; what counts is whether the button class is found.
  WNDCLASS wc;
  // The library is loaded here only if no handset holds it yet and the class is not registered. If
  // the class is there already, g_knopi stays 0 and the destructor leaves the library alone.
  if (!g_knopi && !GetClassInfo(0, KN_BITBUTTONCLASS, &wc)) {
    g_knopi = LoadLibrary("Knopi.dll");
    // Values below 32 are LoadLibrary error codes, not handles. Storing 0 keeps the destructor
    // from freeing one and lets the next handset try again.
    if (g_knopi < 32) g_knopi = 0;
  }
}

// While this destructor runs, virtual calls still reach this class, so destroying the window here
// lets its own CleanupWindow tell the controller. Left to the base destructor, that override would
// no longer be called.
TCDavudView::~TCDavudView() {
  // The window (and its buttons) go before the button library may.
  if (HWindow && ::IsWindow(HWindow)) ::DestroyWindow(HWindow);
  // The count drops for each handset, whether or not the library was loaded here, to match the
  // unconditional increment in the constructor.
  if (--g_handsets == 0 && g_knopi) {
    FreeLibrary(g_knopi);
    g_knopi = 0;
  }
}

// The base class goes first because everything below needs the dialog's controls to exist.
void TCDavudView::SetupWindow() {
  TCBaseDialog::SetupWindow();
  // A missing key reads as 1 and leaves the flash button visible; only an explicit 0 hides it.
  // Section names ignore case, so "USES" here and "Uses" below are the same section.
  if (!GetPrivateProfileInt("USES", "Flash", 1, "Fantel.Ini")) ShowControl(134, SW_HIDE);

  TC_LanguageManager* language = LanguageManager();
  // Uses the window's language manager if it has one, else the library's string table. The result
  // is a string by value, so the c_str() in each AppendMenu call stays valid until that call
  // returns.
  auto text = [language](unsigned id) { return language ? (*language)[id] : Text(id); };
  // FALSE returns this window's own copy of the system menu, so the added entries do not show up
  // in other windows.
  HMENU menu = GetSystemMenu(HWindow, FALSE);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_HANDYSETUP, text(2002).c_str());
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_HANDYMIXER, text(2001).c_str());
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_HANDYHELP, text(2003).c_str());
  AppendMenu(menu, MF_STRING, SC_HANDYABOUT, text(2004).c_str());

  internalCall_ = 0;
  // Starts with the idle voice-mail button 124 visible and its active form 139 hidden.
  DisplayRhxActiveButton(0);

  if (!GetPrivateProfileInt("Uses", "SoundCard", 1, "Fantel.Ini")) {
    // Both forms of the voice-mail button are disabled, because DisplayRhxActiveButton may bring
    // up 139 later. A control the layout lacks is skipped.
    for (int id : {124, 139, 122})
      if (HWND control = GetDlgItem(HWindow, id)) EnableWindow(control, FALSE);
    // The wide layout's menu stands for those buttons: its entries go grey with them.
    if (HMENU bar = GetMenu(HWindow)) {
      // MF_BYCOMMAND finds the entry by its id in the submenus as well, so the menu's arrangement
      // does not matter.
      EnableMenuItem(bar, 124, MF_BYCOMMAND | MF_GRAYED);
      EnableMenuItem(bar, 122, MF_BYCOMMAND | MF_GRAYED);
      DrawMenuBar(HWindow);
    }
  }
}

// The controller is told before the base class cleans up. Its window is checked first, since the
// controller may have lost it before the handset goes.
void TCDavudView::CleanupWindow() {
  if (controller_ && controller_->HWindow) ::SendMessage(controller_->HWindow, UM_CLOSEAPP, 0, 0);
  TCBaseDialog::CleanupWindow();
}

// Without a controller nothing can object, so the handset may close.
bool TCDavudView::CanClose() { return !controller_ || controller_->CanClose(); }

HICON TCDavudView::LoadIcon() { return ::LoadIcon(DavudModule() ? DavudModule()->GetInstance() : 0, "ICO_DAVUD"); }

void TCDavudView::SaveParams(opstream& os) { TCBaseDialog::SaveParams(os); }

int TCDavudView::RestoreParams(ipstream& is) {
  // Measured before the base class applies the record, which may carry another size.
  RECT before;
  GetWindowRect(HWindow, &before);
  int result = TCBaseDialog::RestoreParams(is);
  if (result != 1) return result;
  // The handset keeps its own size: only where it stands comes from the record.
  WINDOWPLACEMENT wp;
  GetWindowPlacement(HWindow, &wp);
  // Right and bottom are rebuilt from the restored corner and the present size: with left restored
  // to 100 and a present width of 400, right becomes 500.
  wp.rcNormalPosition.right = wp.rcNormalPosition.left + (before.right - before.left);
  wp.rcNormalPosition.bottom = wp.rcNormalPosition.top + (before.bottom - before.top);
  SetWindowPlacement(HWindow, &wp);
  return result;
}

// --- Commands ----------------------------------------------------------------------------------------

LRESULT TCDavudView::Command(int code, LPARAM data) const {
  if (!controller_ || !controller_->HWindow) return 0;
  return ::SendMessage(controller_->HWindow, UM_HANDYCOMMAND, static_cast<WPARAM>(code), data);
}

void TCDavudView::Key(const char* text) {
  // EM_REPLACESEL overwrites the selection or inserts at the caret: "7" over the "12" of "0891234"
  // gives "089734". It goes to the edit as a message, not as a keystroke.
  if (number_ && number_->HWindow) number_->SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
  Command(HC_DIGITS, reinterpret_cast<LPARAM>(text));
}

void TCDavudView::CmHookOff() {
  // The flag is set before the command goes out, because the controller may call IsInternalCall
  // while it handles the hook-off.
  internalCall_ = 0;
  Command(HC_HOOKOFF);
}

void TCDavudView::CmInternalCall() {
  internalCall_ = 1;
  Command(HC_HOOKOFF);
}

// Looks at the Ctrl key itself, so a Ctrl+Enter that arrives as the plain Enter command still
// starts an internal call. The high bit of GetKeyState means the key is down.
void TCDavudView::CmEnter() {
  if (GetKeyState(VK_CONTROL) & 0x8000) {
    CmCtrlEnter();
    return;
  }
  internalCall_ = 0;
  Command(HC_HOOKOFF);
}

void TCDavudView::CmCtrlEnter() {
  internalCall_ = 1;
  Command(HC_HOOKOFF);
}

void TCDavudView::CmHookOn() { Command(HC_HOOKON); }
void TCDavudView::CmRedial() { Command(HC_DIALAGAIN); }
void TCDavudView::CmSpeaker() { Command(HC_SPEAKER); }
void TCDavudView::CmMute() { Command(HC_MICMUTE); }
void TCDavudView::CmRecord() { Command(HC_REC); }
void TCDavudView::CmLog() { Command(HC_LOG); }
void TCDavudView::CmQueue() { Command(HC_QUEUE); }
// Reached from both forms of the button, 124 and 139.
void TCDavudView::CmVoiceMail() { Command(HC_VOICEMAIL); }
void TCDavudView::CmPhoneBook() { Command(HC_PBOOK); }
void TCDavudView::CmFunKeys() { Command(HC_FUNKEYS); }
// Changes no lamp itself; the lamps follow when the controller calls DisplayStatus.
void TCDavudView::CmDtmfPulse() { Command(HC_DTMFPULSE); }

void TCDavudView::CmKey1() { Key("1"); }
void TCDavudView::CmKey2() { Key("2"); }
void TCDavudView::CmKey3() { Key("3"); }
void TCDavudView::CmKey4() { Key("4"); }
void TCDavudView::CmKey5() { Key("5"); }
void TCDavudView::CmKey6() { Key("6"); }
void TCDavudView::CmKey7() { Key("7"); }
void TCDavudView::CmKey8() { Key("8"); }
void TCDavudView::CmKey9() { Key("9"); }
void TCDavudView::CmKey0() { Key("0"); }
void TCDavudView::CmKeyStar() { Key("*"); }
void TCDavudView::CmKeyHash() { Key("#"); }
void TCDavudView::CmKeyComma() { Key(","); }
// Two characters, a backslash and an F, which appear in the edit and reach the controller as one
// HC_DIGITS text.
void TCDavudView::CmFlash() { Key("\\F"); }

void TCDavudView::CmPaste() {
  if (number_ && number_->HWindow) number_->Paste();
}

// Escape is taken here as a command of its own, so it beeps where a dialog would normally cancel
// and close.
void TCDavudView::CmEscape() { MessageBeep(static_cast<UINT>(-1)); }

void TCDavudView::CmContextHelp() {
  DWORD context = kAnyContext;
  HWND focus = GetFocus();
  // Only direct children are looked up. Focus deeper down, as in the inner edit of a combo box,
  // gets the general context.
  if (focus && GetParent(focus) == HWindow) {
    int id = GetDlgCtrlID(focus);
    for (const THelpContext& c : kHelpContexts)
      if (c.control == id) context = c.context;
  }
  WinHelp(HWindow, kHelpFile, HELP_CONTEXT, context);
}

void TCDavudView::CmHelpButton() { WinHelp(HWindow, kHelpFile, HELP_CONTEXT, kAnyContext); }

void TCDavudView::CmAbout() {
  // Execute() returns once the box is closed, so an object on the stack lives long enough.
  TCAboutBox about(this);
  about.Execute();
}

void TCDavudView::CmNotImplemented() { MessageBox("not implemented", "Davud", MB_OK); }

void TCDavudView::CmReset() { MessageBox("Reset n.y.i.", "Davud", MB_OK); }

void TCDavudView::CmTraceServer() { WinExec("Zorbhost.exe", SW_SHOWMAXIMIZED); }

void TCDavudView::CmBackspace() {}

// --- System menu ---------------------------------------------------------------------------------------

LRESULT TCDavudView::EvSysCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case SC_HANDYABOUT: CmAbout(); return 0;
    case SC_HANDYHELP: WinHelp(HWindow, kHelpFile, HELP_CONTEXT, kAnyContext); return 0;
    case SC_HANDYSETUP: SetupSequence(); return 0;
    case SC_HANDYMIXER: MixerTool(); return 0;
  }
  // Windows uses the low four bits of the system commands for itself, so they are masked off
  // before the comparison with SC_CLOSE. A refused close ends here; a permitted one goes on to
  // default processing.
  if ((wParam & 0xFFF0) == SC_CLOSE && !CanClose()) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  return DefaultProcessing(WM_SYSCOMMAND, wParam, lParam);
}

// Runs the modal setup, tells the controller, then deals with the ReRun mark. How the dialog ended
// is not looked at, so Cancel takes the same path as OK.
void TCDavudView::SetupSequence() {
  {
    // The cast gives null if the controller is not a TC_Kabloer; the dialog receives that null
    // together with the plain window pointer.
    TCSetupKyo setup(dynamic_cast<TC_Kabloer*>(controller_), controller_, this, IDD_SETUP);
    setup.Execute();
  }
  // The dialog ran its own message loop, in which the handset's window may have been destroyed.
  if (!IsWindow()) return;
  if (controller_ && controller_->HWindow) ::SendMessage(controller_->HWindow, UM_SETTINGSCHANGED, 0, 0);
  int reRun = GetPrivateProfileInt("TelvaCheck", "ReRun", 0, "TELVA.INI");
  // Cleared right after reading, so one mark leads to one closing request and not to another at
  // the next setup.
  WritePrivateProfileString("TelvaCheck", "ReRun", "0", "TELVA.INI");
  if (reRun != 1) return;
  if (CanClose()) {
    MessageBox(Text(1206).c_str(), Text(1202).c_str(), MB_ICONINFORMATION);
    // Posted, so that this method has returned before the window starts to close.
    PostMessage(WM_CLOSE);
  } else {
    MessageBeep(static_cast<UINT>(-1));
    MessageBox(Text(1208).c_str(), Text(1202).c_str(), MB_ICONINFORMATION);
  }
}

void TCDavudView::MixerTool() {
  if (WinExec("blendo.exe", SW_SHOW) <= 32)
    MessageBox(Text(1207).c_str(), Text(1203).c_str(), MB_ICONINFORMATION);
}

// --- Drop ------------------------------------------------------------------------------------------------

LRESULT TCDavudView::RmDropNumber(WPARAM, LPARAM) {
  Show(SW_SHOWNORMAL);
  BringWindowToTop(HWindow);
  // Null if the drop carries no number; the handset has come to the front by then, but nothing is
  // shown or dialled.
  TCPhoneNumber* number = DROP();
  // The number shows at once; the controller's dialling shows its dial string over it.
  if (number && number_ && number_->HWindow) {
    // The controller fills this in while the message is being sent. It stays null if there is no
    // controller window or no answer, and then the bare Number is shown.
    TCUserProfile* profile = nullptr;
    if (controller_ && controller_->HWindow)
      ::SendMessage(controller_->HWindow, UM_GETUSERPROFILE, 0, reinterpret_cast<LPARAM>(&profile));
    std::string shown = profile ? number->GetDialString(profile) : number->Number;
    // Strips leading blanks, so "  555" becomes "555". A text of blanks alone gives npos and is
    // erased completely.
    shown.erase(0, shown.find_first_not_of(' '));
    number_->SetText(shown.c_str());
  }
  if (number && controller_ && controller_->HWindow)
    ::SendMessage(controller_->HWindow, RegisterWindowMessage("DialMessageString"), 1,
                  reinterpret_cast<LPARAM>(number));
  return 1;
}

// --- Display interface --------------------------------------------------------------------------------------

void TCDavudView::ShowControl(int id, int showCommand) const {
  // A missing window or control is skipped silently, so the same display calls work with layouts
  // that lack some of the lamps or buttons.
  if (HWND control = HWindow ? GetDlgItem(HWindow, id) : 0) ShowWindow(control, showCommand);
}

void TCDavudView::GetDisplay(char* line, std::size_t lineSize, char* number, std::size_t numberSize) {
  if (number && numberSize) {
    // Ended first, so the caller gets a valid empty string even while the handset has no window.
    number[0] = '\0';
    // The size passed counts the terminating zero: a 5-byte buffer receives "0891" from "0891234".
    // The minimum also keeps a huge size from overflowing the int.
    if (HWindow) GetDlgItemText(HWindow, kNumberEdit, number, static_cast<int>(std::min<std::size_t>(numberSize, kNumberLimit + 1)));
  }
  if (line && lineSize) {
    line[0] = '\0';
    // Capped at 200 bytes with the zero, so at most 199 characters of the line come back even in a
    // 201-byte buffer.
    if (HWindow) GetDlgItemText(HWindow, kLine1, line, static_cast<int>(std::min<std::size_t>(lineSize, 200)));
  }
}

void TCDavudView::GetDisplay(char* line, char* number) { GetDisplay(line, 201, number, 201); }

int TCDavudView::IsInternalCall() const { return internalCall_; }

// Null leaves a field as it is, while an empty string clears it.
void TCDavudView::DisplayText(const char* number, const char* line1, const char* line2) {
  if (!HWindow) return;
  if (number) SetDlgItemText(HWindow, kNumberEdit, number);
  if (line1) SetDlgItemText(HWindow, kLine1, line1);
  if (line2) SetDlgItemText(HWindow, kLine2, line2);
}

void TCDavudView::DisplayClear() {
  if (!HWindow) return;
  SetDlgItemText(HWindow, kNumberEdit, "");
  SetDlgItemText(HWindow, kLine1, "");
  SetDlgItemText(HWindow, kLine2, "");
}

void TCDavudView::DisplayStatus(TEKyoStatus status, int on) {
  // The lamp a value switches, and the one it switches the other way (0: none).
  struct TLamps {
    int lamp;
    int other;
  };
  // Indexed by the TEKyoStatus value, so the rows must stay in the order of the enum. The last
  // four form two pairs: pulse on shows 1504 and hides 1503, exactly as tone off does.
  static constexpr TLamps kLamps[] = {
      {1505, 0}, {1506, 0}, {1507, 0}, {1508, 0}, {1504, 1503}, {1503, 1504}, {1509, 1510}, {1510, 1509},
  };
  int value = static_cast<int>(status);
  // Must come before the table access, since a controller may pass a number outside the enum's
  // names.
  if (value < 0 || value > 7) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  // While the tone/pulse button is hidden these two lamps stay as they are, and the request is
  // dropped, not remembered.
  if ((status == KS_PULSE || status == KS_TONE) && !g_dtmfPulseShown) return;
  const TLamps& l = kLamps[value];
  ShowControl(l.lamp, on ? SW_SHOW : SW_HIDE);
  if (l.other) ShowControl(l.other, on ? SW_HIDE : SW_SHOW);
}

void TCDavudView::DisplayRhxActiveButton(int active) {
  ShowControl(139, active ? SW_SHOW : SW_HIDE);
  ShowControl(124, active ? SW_HIDE : SW_SHOW);
}

void TCDavudView::ShowDtmfPulseButton(int showCommand) {
  ShowControl(128, showCommand);
  // SW_HIDE is 0, so the stored show command doubles as a yes/no flag for DisplayStatus. It is
  // shared by all handsets.
  g_dtmfPulseShown = showCommand;
  // Both lamps go dark even when the button is being shown; the next DisplayStatus with tone or
  // pulse lights the right one.
  ShowControl(1503, SW_HIDE);
  ShowControl(1504, SW_HIDE);
}

void TCDavudView::ShowInternalCall(int showCommand) { ShowControl(137, showCommand); }
