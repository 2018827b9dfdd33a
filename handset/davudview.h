// TCDavudView: the on-screen handset of the main program, its commands to the controller and the display operations the controller drives.
#pragma once

#include "platform/owl/validate.h"
#include "ui/basedialog.h"

#include <cstddef>

class TEdit;

/*
 * The handset turns every button, key and drop into a command for its
 * controller and shows what the controller tells it:
 *
 *   button / accelerator --WM_COMMAND--> TCDavudView --SendMessage--> controller
 *   (135 hook off, 11311 Enter, ...)                  UM_HANDYCOMMAND (code, data)
 *   drop of a number ----HaulixNumberMessage-------->   "DialMessageString" (1, number)
 *   system menu 101-104 --WM_SYSCOMMAND--> about, help, setup, mixer tool
 *
 *   controller --DisplayText / DisplayStatus / ...--> edit 102, lines 103 and 104,
 *                                                      lamps 1503-1510, buttons 124/139, 128, 137
 */

// The lamp selector of DisplayStatus.
enum TEKyoStatus : int {
  KS_LAMP0 = 0,      // lamp 1505
  KS_LAMP1 = 1,      // lamp 1506
  KS_JOBSWAITING = 2,  // lamp 1507: the calling queue holds jobs
  KS_RECORDING = 3,  // lamp 1508
  KS_PULSE = 4,      // lamp 1504 against 1503, while the tone/pulse button shows
  KS_TONE = 5,       // lamp 1503 against 1504, while the tone/pulse button shows
  KS_ONHOOK = 6,     // lamp 1509 against 1510
  KS_OFFHOOK = 7,    // lamp 1510 against 1509
};

// The system menu's setup entry; the controller posts it after a failed start.
constexpr UINT SC_HANDYSETUP = 103;

// The dialog resources of the handset library, for key DavudRes of section SETTINGS.
#define IDD_DAVUD1 "IDD_DAVUD1"  // the default
#define IDD_DAVUD "IDD_DAVUD"
#define IDD_DAVUD2 "IDD_DAVUD2"  // wide and low, with the menu IDM_KYO2
#define IDD_DIALER "IDD_DIALER"  // keypad and combo box only

// The number edit's filter: the digits, the blank, "(" and ")" to "/".
class TCVal : public TFilterValidator {
 public:
  TCVal(const char* allowed, TEdit* edit);
  // Box without owner: string 2005 with the allowed set, caption string 2006.
  void Error() override;
  // The filter accepts the text and the caret stands on line 0 or 1.
  bool IsValid(const char* input) override;

 private:
  const char* allowed_;
  TEdit* edit_;
};

class TCDavudView : public TCBaseDialog {
 public:
  // Controls the controller's display calls and the tests reach by id.
  static constexpr int IDC_NUMBER = 102, IDC_LINE1 = 103, IDC_LINE2 = 104, IDC_RECORD = 122, IDC_HOOKOFF = 135,
                       IDC_HOOKON = 136, IDC_TONELAMP = 1503, IDC_PULSELAMP = 1504, IDC_RECORDLAMP = 1508;

  // The controller hears the commands and UM_CHILDDESTROYED; resource is
  // one of the IDD_ names above (an unknown name falls back to IDD_DAVUD1).
  // Create() makes the modeless window hidden; Show(SW_SHOW) or a restored
  // placement (RestoreParams) shows it.
  TCDavudView(TWindow* controller, TResId resource);
  ~TCDavudView() override;

  // Display interface for the controller.
  // The number edit's text (at most numberSize - 1 bytes) and line 103's
  // (at most lineSize - 1 bytes); a null buffer or size 0 is skipped.
  void GetDisplay(char* line, std::size_t lineSize, char* number, std::size_t numberSize);
  // Both buffers of at least 201 bytes.
  void GetDisplay(char* line, char* number);
  // 1 after Ctrl+Enter or the internal-call button, 0 after Enter or hook off.
  int IsInternalCall() const;
  // Each text that is not null replaces the number edit, line 103, line 104.
  void DisplayText(const char* number, const char* line1, const char* line2);
  void DisplayClear();
  void DisplayStatus(TEKyoStatus status, int on);
  // Active: the voice-mail button's active form 139, else its idle form 124.
  void DisplayRhxActiveButton(int active);
  // Shows or hides 128 with the ShowWindow command and hides lamps 1503 and 1504.
  void ShowDtmfPulseButton(int showCommand);
  void ShowInternalCall(int showCommand);

  // The controller's CanClose.
  bool CanClose() override;
  int RestoreParams(ipstream& is) override;
  void SaveParams(opstream& os) override;
  HICON LoadIcon() override;
  const char* StreamableName() const override { return "DAVUD"; }

  TEdit* NumberEdit() const { return number_; }
  TWindow* Controller() const { return controller_; }

  DECLARE_RESPONSE_TABLE(TCDavudView);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

  void CmHookOff();
  void CmInternalCall();
  void CmEnter();
  void CmCtrlEnter();
  void CmHookOn();
  void CmRedial();
  void CmSpeaker();
  void CmMute();
  void CmRecord();
  void CmLog();
  void CmQueue();
  void CmVoiceMail();
  void CmPhoneBook();
  void CmFunKeys();
  void CmDtmfPulse();
  void CmKey1();
  void CmKey2();
  void CmKey3();
  void CmKey4();
  void CmKey5();
  void CmKey6();
  void CmKey7();
  void CmKey8();
  void CmKey9();
  void CmKey0();
  void CmKeyStar();
  void CmKeyHash();
  void CmKeyComma();
  void CmFlash();
  void CmPaste();
  void CmEscape();
  void CmContextHelp();
  void CmHelpButton();
  void CmAbout();
  void CmNotImplemented();
  void CmReset();
  void CmTraceServer();
  void CmBackspace();

  LRESULT EvSysCommand(WPARAM, LPARAM);
  LRESULT RmDropNumber(WPARAM, LPARAM);

 private:
  LRESULT Command(int code, LPARAM data = 0) const;
  void Key(const char* text);
  void ShowControl(int id, int showCommand) const;
  void SetupSequence();
  void MixerTool();

  TWindow* controller_;
  TEdit* number_ = nullptr;
  INT16 internalCall_ = 0;
};
