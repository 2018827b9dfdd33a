// The line proxy: acquires and releases the line and dials through the controller, and hands line states to the job that holds it.
#include "queue/line.h"

#include "platform/owl/window.h"
#include "main/messages.h"
#include "queue/dialjob.h"
#include "trace/zorb.h"

namespace {

// Passes one telephone line between dial jobs. Dial makes a job current, asks the controller for
// the line and then hands the job over; the states that come back enter through PutState and go to
// whichever job is current at that moment. The current job and the caller flag are shared by these
// steps, and either can turn a new dial away. RequestLine gives other code the proxy constructed
// last.
TC_Line* g_line = nullptr;

}  // namespace

TC_Line* RequestLine() { return g_line; }

TC_Line::TC_Line(TWindow* mainWindow) : trace_(std::make_unique<TC_Zorbal>("Line-Output")), mainWindow_(mainWindow) {
  g_line = this;
}

TC_Line::~TC_Line() {
  trace_.reset();
  // A proxy constructed later has already taken over the pointer, so an older one going away must
  // leave it alone.
  if (g_line == this) g_line = nullptr;
}

void TC_Line::Trace(const char* text) const {
  if (trace_) trace_->Write(text);
}

INT16 TC_Line::IsAllocated(const TC_DialJob* job) const {
  return (caller_ || (dialJob_ && dialJob_ != job)) ? 1 : 0;
}

INT16 TC_Line::Open() {
  if (suspended_ || caller_) return 1;
  if (!mainWindow_) return 2;
  // With wParam 1 the message asks for the line; Close sends 2 to give it back. Any reply but 1 or
  // 2 counts as an error.
  switch (mainWindow_->SendMessage(UM_LINEALLOC, 1, reinterpret_cast<LPARAM>(this))) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
  }
}

INT16 TC_Line::Close(TC_DialJob* job) {
  Trace("closing line");
  if (!dialJob_) {
    Trace("didnt close, Line isnt allocated");
    return 0;
  }
  if (!mainWindow_) {
    Trace("close failed  (Kui doesnt exist)");
    return 3;
  }
  if (job != dialJob_) {
    Trace("close failed (ADialJob!=DialJob)");
    return 2;
  }
  INT16 result = 0;
  switch (mainWindow_->SendMessage(UM_LINEALLOC, 2, reinterpret_cast<LPARAM>(this))) {
    case 1: result = 0; break;
    case 2: result = 1; break;
    default:
      Trace("close failed (comm. with kui, UM_LINEALLOC failed)");
      return 2;
  }
  // Reached on a refused release too, so the job is forgotten although 1 is returned; after a
  // failed message it stays current.
  Free(job);
  return result;
}

TC_DialJob* TC_Line::Free(TC_DialJob* job) {
  TC_DialJob* previous = dialJob_;
  if (job && job == dialJob_) {
    dialJob_ = nullptr;
    caller_ = 0;
  }
  return previous;
}

void TC_Line::Dial(TC_DialJob* job) {
  if (!job || suspended_ || caller_) return;
  if (dialJob_ && dialJob_ != job) {
    job->NotifyOtherDialJobActive(dialJob_);
    return;
  }
  // Set before the line is requested, so that states arriving while SendMessage is still running
  // already find their job.
  dialJob_ = job;
  if (Open() != 0) {
    // The line was never acquired, so the job does not hold it.
    Free(job);
    job->NotifyOpenFailed();
    return;
  }
  Trace("Calling Kui->JobDial");
  LRESULT reply = mainWindow_->SendMessage(UM_JOBDIAL, 0, reinterpret_cast<LPARAM>(job));
  Trace("Kui->JobDial returned");
  if (reply == 1) {
    if (dialJob_) dialJob_->NotifyJobPosted();
    return;
  }
  // The dial did not start: the line goes back at once, so that it is not
  // held for good, and the job tries again later.
  Close(job);
  // Close returns early on a failed release and leaves the job current; this makes sure it is gone
  // before the job is notified. After a successful Close it changes nothing.
  Free(job);
  if (reply == 2 || reply == 3) job->NotifyDialNotStarted();
  else job->NotifyOpenFailed();
}

void TC_Line::PutState(TE_LineStates state, TEBusyExt detail) {
  if (trace_) trace_->Printf("PutState(%i, %i) called", static_cast<int>(state), static_cast<int>(detail));
  if (suspended_) return;
  // The caller flag is kept up to date even with no current job, because Open and Dial must refuse
  // while a call is there.
  if (state == LS_HOOKON) caller_ = 0;
  if (state == LS_CALL) caller_ = 1;
  if (!dialJob_) {
    Trace("No DialJob Online");
    return;
  }
  TC_DialJob* job = dialJob_;
  switch (state) {
    case LS_FAILED: job->NotifyFailed(); break;
    case LS_DIALING: job->NotifyDialing(); break;
    case LS_DIALINGFINISHED: job->NotifyDialingFinished(); break;
    case LS_BUSY: job->NotifyBusy(detail); break;
    case LS_RINGING: job->NotifyRinging(); break;
    case LS_TOOMANYRINGS: job->NotifyTooManyRings(); break;
    case LS_SPEAKERDETECTED: job->NotifySpeakerDetected(); break;
    case LS_HOOKON: job->NotifyHookOn(); break;
    case LS_CALL: job->NotifyCall(); break;
    default: break;
  }
}

void TC_Line::View() {
  if (!trace_) return;
  trace_->Write("----Begin Line State ");
  trace_->Write(mainWindow_ ? "KuiWindow exists" : "KuiWindow doesnt exist");
  if (dialJob_) trace_->Write(("DialJob  exists :" + dialJob_->AsString()).c_str());
  else trace_->Write("DialJob doesnt exist");
  trace_->Write(caller_ ? "Caller There" : "No Caller There");
  trace_->Printf("Suspended level %i", static_cast<int>(suspended_));
  trace_->Write("----End Line State ");
}
