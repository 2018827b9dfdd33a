// TCKUI: the hidden telephony controller of the main program, owner of the line and of every object the program's task holds.
#pragma once

#include "calllog/logfilerow.h"
#include "line/kabloer.h"
#include "main/desktop.h"
#include "numbers/phonenumber.h"
#include "platform/owl/objstrm.h"
#include "quickdial/zestralist.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TC_LanguageManager;
class TC_Line;
class TC_Rotamager;
class TC_Zorbal;
class TCDavudView;
class TCDbLogFile;
class TCFunDb;
class TCMemloManager;
class TCWaveIntBase;
class TCPBookDb;
class TCTlOrbelModule;
class TCUserProfile;

// The desktop record of a view the program cannot open yet: read from the
// desktop file and written back unchanged, so that nothing of it is lost.
struct TCKeptPlacement {
  bool present = false;
  std::string className;
  std::array<DWORD, 11> words{};

  // 1 when a record of the expected class was read whole.
  int Read(ipstream& is, const char* expectedClass);
  void Write(opstream& os) const;
  static TCKeptPlacement Of(HWND window, const char* className);
  void ApplyTo(HWND window) const;
};

/*
 * The controller's life, from the hidden frame's point of view:
 *
 *   TCKUI(module)          line proxy, profile, last number (telva.lpn)
 *   SetupWindow            handset, trace, line probe, panel list (fun.db), databases,
 *                          scheduler (dial2.job), desktop (telva.dsk), splash off,
 *                          handset shown, [UM_RUNSETUP], bridge, other/KuiHandle
 *   ... service messages ...
 *   CanClose               false while a call rings or the line or the handset is off hook
 *   CleanupWindow          KuiHandle, telva.lpn, hook on, dial2.job, windows, line, objects, bridge
 *
 * Each clean-up step writes one line "cleanup: <step>" to the trace channel
 * "Kui Test Output", so the order can be followed in the trace server.
 */
class TCKUI : public TC_Kabloer {
 public:
  explicit TCKUI(TModule* module);
  ~TCKUI() override;

  bool CanClose() override;

  // The desktop file: 0 saved (or restored); see the source for the answers.
  void SaveDesktop();
  int RestoreDesktop();

  TCDavudView* Handset() const { return handset_; }
  TC_Line* Line() const { return line_.get(); }
  TC_Rotamager* Scheduler() const { return scheduler_; }
  TCUserProfile* Profile() const { return profile_.get(); }
  TCTlOrbelModule* Bridge() const { return bridge_.get(); }
  const std::vector<TSZestra>& Panels() const { return panels_; }
  const TCPhoneNumber& LastNumber() const { return lastNumber_; }
  void SetLastNumber(const TCPhoneNumber& number) { lastNumber_ = number; }
  LONG DialModeFlags() const { return dialModeFlags_; }
  // The dial translation of section CHARACTERTABLE of translat.ini, by character code.
  const char* CharTable() const { return charTable_; }

  // The files the controller owns, in the suite's folder.
  static constexpr const char* kDesktopFile = "telva.dsk";
  static constexpr const char* kLastNumberFile = "telva.lpn";
  static constexpr const char* kJobFile = "dial2.job";

  DECLARE_RESPONSE_TABLE(TCKUI);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;

  // Service messages.
  LRESULT UmCloseApp(WPARAM, LPARAM);
  LRESULT UmChildDestroyed(WPARAM, LPARAM);
  LRESULT UmUpdateFunKeys(WPARAM, LPARAM);
  LRESULT UmHandyCommand(WPARAM, LPARAM);
  LRESULT UmGetLineStatus(WPARAM, LPARAM);
  LRESULT UmPutLineStatus(WPARAM, LPARAM);
  LRESULT UmLineAlloc(WPARAM, LPARAM);
  LRESULT UmJobDial(WPARAM, LPARAM);
  LRESULT UmGetQueueDialog(WPARAM, LPARAM);
  LRESULT UmLogCall(WPARAM, LPARAM);
  LRESULT UmAppendLogRow(WPARAM, LPARAM);
  LRESULT UmGetDialString(WPARAM, LPARAM);
  LRESULT UmSettingsChanged(WPARAM, LPARAM);
  LRESULT UmGetUserProfile(WPARAM, LPARAM);
  LRESULT UmGetRhxState(WPARAM, LPARAM);
  LRESULT UmDisplayStatus(WPARAM, LPARAM);
  LRESULT UmHandyNotify(WPARAM, LPARAM);
  LRESULT UmAddToPhoneBook(WPARAM, LPARAM);
  LRESULT UmStopPowerDial(WPARAM, LPARAM);
  LRESULT UmOrbelShowRecord(WPARAM, LPARAM);
  LRESULT UmRunSetup(WPARAM, LPARAM);
  LRESULT RmDialMessageString(WPARAM, LPARAM);
  LRESULT RmOrbelDial(WPARAM, LPARAM);
  LRESULT RmExternalDialRequest(WPARAM, LPARAM);
  LRESULT RmRhxDeActivated(WPARAM, LPARAM);
  LRESULT RmRhxActivated(WPARAM, LPARAM);
  LRESULT RmRhxClosed(WPARAM, LPARAM);

  // Line events.
  void cbDialingStarted() override;
  void cbDialingFinished() override;
  void cbHookOn() override;
  void cbHookOff() override;
  void cbHandSetHookOn() override;
  void cbHandSetHookOff() override;
  void cbResetDone() override;
  void cbBusy(TEConFail detail) override;
  void cbSpeakerDetected() override;
  void cbRingback(int count) override;
  void cbIccRing(int count) override;
  void cbIccRingStopped(int offHook) override;
  void cbTouchTone(char key, long) override;
  void cbCallerId(const char* text) override;
  void cbSpeakerEnabled(int) override;
  void cbBlasterInEnabled(int on) override;
  void cbBlasterOutEnabled(int on) override;
  void cbIccFaxToneDetected() override;
  void cbAddiInfo(short service, std::string& text) override;

 public:
  // What the views that open through the service messages plug in: the
  // maker of the view of a command (HC_LOG, HC_PBOOK, HC_QUEUE; null when
  // the view cannot be created), the call-log window's append of a new
  // record, and its closing of the comment dialog before an answer.
  using TCViewMaker = std::function<TWindow*(TCKUI& controller)>;
  static void SetViewMaker(int command, TCViewMaker maker);
  static bool HasViewMaker(int command);
  // The phone book's add-or-merge dialog for a logged number that matched an
  // entry by number (TF_NUMBER) or by name (TF_NAME), run modally.
  using TCAddOrMerge = std::function<void(TCKUI& controller, const TCPhoneNumber& found, const TCPhoneNumber& number,
                                          int result)>;
  static TCAddOrMerge& AddOrMerge();
  // The quick-dial category dialog (TCFunSelect), run modally: it opens and
  // closes panels in the controller's list and keeps the list sorted.
  using TCFunSelect = std::function<void(TCKUI& controller, std::vector<TSZestra>& panels, TCFunDb* funDb)>;
  static TCFunSelect& FunSelect();
  // The calling-queue window's StopPdOutOfPdJobs(flag).
  using TCStopPowerDial = std::function<void(TWindow& queueWindow, WPARAM flag)>;
  static TCStopPowerDial& StopPowerDial();
  // The phone-book window's view of a number the controller added.
  void OnBookAppended(std::function<void(const TCPhoneNumber&)> appended) { bookAppended_ = std::move(appended); }
  void OnLogAppended(std::function<void(const TC_LogFileRow&)> append) { logAppended_ = std::move(append); }
  void OnKillEditRemarks(std::function<void()> kill) { killEditRemarks_ = std::move(kill); }
  TWindow* View(int command) const;
  TCPBookDb* BookDb() const { return bookDb_.get(); }
  TCDbLogFile* LogDb() const { return logDb_.get(); }
  TCMemloManager* Notes() const { return notes_.get(); }
  TCWaveIntBase* Monitor() const { return monitor_.get(); }
  INT16 IncomingCall() const { return incomingCall_; }
  INT16 Recording() const { return recording_; }
  INT16 Connected() const { return connected_; }
  HWND RhxWindow() const { return rhxWindow_; }
  INT16 RhxPassive() const { return rhxPassive_; }
  const std::string& CallerText() const { return callerText_; }

 private:
  // 0 acquired, 1 held already, 2 refused (its box shown).
  int Acquire();
  int Release();
  // The box of a failed set-up step; the set-up goes on.
  void ErrorStep(UINT textId);
  void ProbeLine();
  void LoadLastNumber();
  void SaveLastNumber();
  void ReadCharTable();
  std::string Text(UINT id) const;
  void Step(const char* text);
  // A message whose handler is not in this program yet: traced, answered as a refusal.
  LRESULT NotServed(const char* name, LRESULT answer);

  // Call flow.
  LRESULT PutLineStatus(int status, int detail);
  void ThirdLine(UINT textId);
  void Lamp(int lamp, int on);
  void DeactivateRhx();
  // One device call with the line opened around it when it is not open.
  template <typename Call>
  int OpenedAround(Call call) {
    bool opened = false;
    if (!IsOpen()) opened = Open() == 0;
    int result = call();
    if (opened) Close();
    return result;
  }
  TCPhoneNumber ParsedNumber(const char* text) const;
  void CmHangUp();
  void CmHookOffCommand();
  void HookOffRoutine();
  void CmRedial();
  void CmSpeaker();
  void CmMute();
  void CmDigits(const char* text);
  void CmDtmfPulse();
  void CmRecord();
  LRESULT CmPlay(LPARAM l);
  LRESULT CmStop();
  LRESULT CmFunKeys();
  void CmVoiceMail();
  void OpenView(int command);
  void PlaceView(int command, TWindow* view);
  void PlacePanel(TWindow* panel);
  int RestorePanels(const std::vector<TCPanelRecord>& records);
  void AnswerIncomingCall(int origin);
  void FillCaller(TC_LogFileRow& record) const;
  void CallEnd();
  void AppendLogRow(TC_LogFileRow* record);

  INT16 rhxPassive_ = 1;
  INT16 rhxReactivate_ = 0;
  INT16 incomingCall_ = 0;
  INT16 speakerWanted_ = 0;
  INT16 recording_ = 0;
  INT16 screenRight_ = 0;
  INT16 screenBottom_ = 0;
  INT16 ready_ = 1;
  LONG dialModeFlags_ = 0;
  char flashChar_[2] = "F";
  char charTable_[256] = {};
  INT16 lineHeld_ = 0;
  HWND rhxWindow_ = 0;
  INT16 connected_ = 0;
  TC_LogFileRow logTemplate_;
  std::string callerText_;
  TCPhoneNumber caller_;
  INT16 callerKnown_ = 0;
  INT16 callerInBook_ = 0;
  int davudAutoPop_ = -1;  // read at the first ring
  std::unique_ptr<TCWaveIntBase> monitor_;
  std::unique_ptr<TCMemloManager> notes_;
  TWindow* logWindow_ = nullptr;
  TWindow* bookWindow_ = nullptr;
  TWindow* queueWindow_ = nullptr;
  std::function<void(const TC_LogFileRow&)> logAppended_;
  std::function<void()> killEditRemarks_;
  std::function<void(const TCPhoneNumber&)> bookAppended_;
  bool setupError_ = false;
  bool cleaningUp_ = false;
  bool desktopSaved_ = false;  // by UM_CLOSEAPP, since the last refused close

  TCPhoneNumber lastNumber_;
  std::unique_ptr<TC_LanguageManager> language_;
  std::unique_ptr<TC_Zorbal> trace_;
  std::unique_ptr<TC_Line> line_;
  std::unique_ptr<TCUserProfile> profile_;
  TCDavudView* handset_ = nullptr;
  TC_Rotamager* scheduler_ = nullptr;
  std::unique_ptr<TCFunDb> funDb_;
  std::unique_ptr<TCPBookDb> bookDb_;
  std::unique_ptr<TCDbLogFile> logDb_;
  std::unique_ptr<TCTlOrbelModule> bridge_;
  std::vector<TSZestra> panels_;
  bool panelsMade_ = false;
  bool panelListRead_ = false;  // fun.db was read at set-up
  // The desktop's panel records while fun.db cannot be read, written back unchanged.
  std::vector<TCPanelRecord> unreadPanelRecords_;

  // The views' records, kept until their views are part of the program.
  TCKeptPlacement logRecord_;
  TCKeptPlacement bookRecord_;
  TCKeptPlacement queueRecord_;
};

// The controller's string numbers.
enum : UINT {
  IDS_NOBWCC = 1000,
  IDS_INITIALIZING = 1002,
  IDS_SUBTITLE = 1003,
  IDS_NOPHONE = 1006,
  IDS_NODESKTOPFILE = 1008,
  IDS_DISKERROR = 1009,
  IDS_DESKTOPNOTWRITTEN = 1010,
  IDS_NOMEMORY = 1011,
  IDS_NOSOUND = 1012,
  IDS_NODATABASE = 1013,
  IDS_NODESKTOP = 1014,
  IDS_ERROR = 1026,
  IDS_NOTONEPULSE = 1027,
  IDS_ERRORCAPTION = 1005,
  IDS_VOICEMAILNOTSTARTED = 1015,
  IDS_NOLANGUAGE = 1018,
  IDS_HOOKON = 1019,
  IDS_HOOKOFF = 1020,
  IDS_DIALING = 1022,
  IDS_DIALINGFINISHED = 1023,
  IDS_RING = 1025,
  IDS_HANGUPQUESTION = 1030,
  IDS_AREYOUSURE = 1031,
  IDS_NOTONE = 1032,
  IDS_NOPULSE = 1033,
  IDS_HANDSETUP = 1034,
  IDS_INCOMINGCALL = 1107,
  IDS_UNKNOWN = 1108,
  IDS_UNHANDLED = 1109,
  IDS_VOICEMAIL = 1110,
  IDS_PARTICIPANT = 1111,
  IDS_INFORMATION = 1112,
  IDS_NUMBERTOOLONG = 1114,
  IDS_CLOSEFIRST = 1113,
};

// The hook action waiting for the voice-mail program to hand the line back:
// 0 none, 1 go off hook, 2 answer the incoming call.
INT16 PendingHookAction();
void SetPendingHookAction(INT16 action);

// NumberOfRings of section Dialing: the ring-back limit that the call flow reads.
extern int NumberOfRings;
// The controller's trace channel while it lives, for the program's other objects.
extern TC_Zorbal* KuiTrace;
