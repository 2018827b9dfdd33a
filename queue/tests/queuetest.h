// Shared parts of the dial queue tests: a controller window that answers as the controller does, the dialogs as a person sees them, a session with both.
#pragma once

#include "jobs/rotamager.h"
#include "numbers/userprofile.h"
#include "platform/owl/window.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/user/user.h"
#include "main/messages.h"
#include "queue/callingqueue.h"
#include "queue/dialjob.h"
#include "queue/dialnotifydlg.h"
#include "queue/line.h"
#include "queue/marlo_module.h"
#include "trace/zorb.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace queue_test {

inline std::string Fixture(const std::string& name) { return std::string(TELVA_TEST_DATA) + "/" + name; }

// The controller's part: answers the service messages that the dial job, the
// line proxy and the dialogs send, with answers the test sets, and writes
// down what it was asked. It owns the line proxy and the scheduler.
class TCKuiStandIn : public TWindow {
 public:
  TCKuiStandIn();
  ~TCKuiStandIn() override;

  LRESULT allocReply = 1;    // UM_LINEALLOC 1
  LRESULT releaseReply = 1;  // UM_LINEALLOC 2
  LRESULT dialReply = 1;     // UM_JOBDIAL
  LRESULT logCallReply = 1;  // UM_LOGCALL
  LRESULT rhxReply = 2;      // UM_GETRHXSTATE: 1 voice mail holds the line
  // The release puts the line on hook, which the line layer reports at once.
  bool hookOnAtRelease = false;
  TWindow* queueWindow = nullptr;  // what UM_GETQUEUEDIALOG hands out
  TCUserProfile profile;
  // As the main program does: the handset's queue command and the end of
  // power dialling open the calling-queue window; its destruction notice deletes it.
  bool opensQueueWindow = false;
  TC_CallingQDialog* queue = nullptr;
  int displayedCount = -1;  // the last UM_DISPLAYSTATUS
  std::vector<std::string> log;
  std::unique_ptr<TC_Line> line;
  TC_Rotamager* rota = nullptr;

  LRESULT UmLineAlloc(WPARAM, LPARAM);
  LRESULT UmJobDial(WPARAM, LPARAM);
  LRESULT UmGetQueueDialog(WPARAM, LPARAM);
  LRESULT UmLogCall(WPARAM, LPARAM);
  LRESULT UmGetUserProfile(WPARAM, LPARAM);
  LRESULT UmGetRhxState(WPARAM, LPARAM);
  LRESULT UmHandyNotify(WPARAM, LPARAM);
  LRESULT UmHandyCommand(WPARAM, LPARAM);
  LRESULT UmStopPowerDial(WPARAM, LPARAM);
  LRESULT UmOrbelShowRecord(WPARAM, LPARAM);
  LRESULT UmPutLineStatus(WPARAM, LPARAM);
  LRESULT UmChildDestroyed(WPARAM, LPARAM);
  LRESULT UmDisplayStatus(WPARAM, LPARAM);
  void OpenQueueWindow();
  LRESULT UmRun(WPARAM, LPARAM);
  LRESULT UmQuit(WPARAM, LPARAM);

  static UINT RunMessage() { return RegisterWindowMessage("QueueTestRun"); }
  static UINT QuitMessage() { return RegisterWindowMessage("QueueTestQuit"); }

 protected:
  void SetupWindow() override;

  DECLARE_RESPONSE_TABLE(TCKuiStandIn);
};

// The notification dialog as the user sees it.
struct TShownDialog {
  std::string caption;
  std::string message;
  std::vector<std::string> buttons;  // Dial now, Postpone, Forget it, Remind later
  std::vector<std::string> labels;   // Name, At, Comment
  std::string name;
  std::string dialString;
  std::string remark;
};

class QueueTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Runs fn in the main program's task, as a message handler of the controller.
  void InKui(std::function<void()> fn);
  // A new dial job on the controller for a German number.
  TC_DialJob* NewJob(const std::string& name, const std::string& area, const std::string& number,
                     const std::string& remark = "");
  // The controller puts a line state, as its UM_PUTLINESTATUS handler does.
  void PutState(TE_LineStates state, int detail = 0);
  // The dial notification dialog that waits for the user, or 0; how many are open.
  static HWND Notification();
  static int OpenNotifications();
  TShownDialog Shown();
  // Presses a button of the open notification dialog, or Esc in it.
  void Press(int id);
  void PressEscape();
  // Dial jobs alive (each has its trace box while it lives).
  static int LiveDialJobs();
  // Seconds from now to the job's next time.
  static long DueIn(const TC_Job* job);

  telva::TestDesktop desk;
  TCKuiStandIn* kui = nullptr;
  HWND kuiWindow = 0;

 private:
  HTASK task_ = 0;
};

}  // namespace queue_test
