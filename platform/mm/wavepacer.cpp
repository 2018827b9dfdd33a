// A wave stream paced by the session clock: blocks finish when their duration has passed, one after another.
#include "platform/mm/private/wavepacer.h"

#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/user/user.h"

#include <algorithm>

namespace telva {
namespace {

// Gives a wave stream a device's timing without a device: a block finishes when the session clock
// has passed its duration. Position turns the time since an anchor, a pair of clock time and byte
// position, into bytes. Advance finishes the blocks whose end is reached, and Schedule sets a
// timer on a hidden window that calls Advance at the next end. Whatever breaks the even flow of
// time, such as a pause or an empty queue, must set a new anchor. The derived stream moves the
// samples.
constexpr const char* kClockClass = "TelvaWaveClock";
constexpr UINT kClockTimer = 1;

bool ReadFlag(const std::string& section, const char* key) {
  return GetPrivateProfileInt(section.c_str(), key, 0, "system.ini") != 0;
}

}  // namespace

WaveFaults WaveFaults::Read(const WaveDriver* driver) {
  std::string section = WaveDriverSection(driver);
  WaveFaults f;
  f.refuseOpen = ReadFlag(section, "RefuseOpen");
  f.keepHeaders = ReadFlag(section, "KeepHeaders");
  f.noCloseNotice = ReadFlag(section, "NoCloseNotice");
  return f;
}

PacedStream::PacedStream(const WaveOpenRequest& request, const WaveFaults& faults)
    : direction_(request.direction),
      handle_(request.handle),
      format_(request.format),
      faults_(faults),
      running_(request.direction == WaveDirection::Out) {
  static bool registered = false;
  // The class is registered once for all streams; after a failure the next stream tries again.
  if (!registered) {
    WNDCLASS wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ClockProc;
    wc.cbWndExtra = sizeof(std::intptr_t);
    wc.lpszClassName = kClockClass;
    registered = RegisterClass(&wc) != 0;
  }
  // A window of the opening task, as a driver runs on whatever becomes of
  // the callback window; outside any task, a child of the callback window
  // lends that window's task.
  HWND parent = !InTask() && IsWindow(request.window) ? request.window : 0;
  clock_ = CreateWindow(kClockClass, "", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, parent, 0, 0, nullptr);
  // Messages sent during the creation find no stream yet and get default handling. Without a
  // window no timer runs, and no block finishes by time.
  if (clock_) SetWindowLongPtr(clock_, 0, reinterpret_cast<std::intptr_t>(this));
  anchorMs_ = NowMs();
}

PacedStream::~PacedStream() {
  if (clock_ && IsWindow(clock_)) {
    HWND clock = clock_;
    // Cleared first, so that messages sent by the destruction no longer reach this object.
    SetWindowLongPtr(clock, 0, 0);
    clock_ = 0;
    DestroyWindow(clock);
  }
}

LRESULT CALLBACK PacedStream::ClockProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PacedStream*>(GetWindowLongPtr(hwnd, 0));
  if (self && message == WM_TIMER && wParam == kClockTimer) {
    self->Advance();
    return 0;
  }
  if (self && message == WM_NCDESTROY) self->clock_ = 0;  // no clock any more: nothing finishes
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// At 44100 bytes a second, 500 ms past the anchor add 22050 bytes. The result stops at the end of
// the queued data, and counting from the anchor keeps rounding from adding up over blocks.
std::uint64_t PacedStream::Position(std::uint64_t now) const {
  std::uint64_t pos = anchorPos_;
  if (running_ && now > anchorMs_) pos += (now - anchorMs_) * format_.wf.nAvgBytesPerSec / 1000;
  return std::min(pos, donePos_ + queuedBytes_);
}

// Needs a non-empty queue. An input with 3000 bytes left gives a 4000-byte block the target 3000,
// and once it has ended, 0.
DWORD PacedStream::HeadTarget() const {
  DWORD length = queue_.front().length;
  if (direction_ == WaveDirection::In) length = static_cast<DWORD>(std::min<std::uint64_t>(length, InputLeft()));
  return length;
}

void PacedStream::Submit(const WaveBlock& block) {
  if (queue_.empty()) {
    // Nothing was waiting: the stream goes on from here.
    anchorPos_ = donePos_;
    anchorMs_ = NowMs();
  }
  queue_.push_back(block);
  queuedBytes_ += block.length;
  Schedule();
}

void PacedStream::Run(bool run) {
  if (run == running_) return;
  std::uint64_t now = NowMs();
  // Taken before running_ changes: a pause keeps the bytes passed so far, and a restart does not
  // count the time spent paused.
  anchorPos_ = Position(now);
  anchorMs_ = now;
  running_ = run;
  Schedule();
}

std::vector<WaveBlockReturn> PacedStream::Reset() {
  std::vector<WaveBlockReturn> back;
  if (faults_.keepHeaders) {
    stuck_ = true;
    Schedule();
    return back;
  }
  std::uint64_t now = NowMs();
  if (!queue_.empty()) {
    // The head block keeps what had been filled or played of it.
    const WaveBlock& head = queue_.front();
    DWORD align = std::max<DWORD>(format_.wf.nBlockAlign, 1);
    std::uint64_t part = std::min<std::uint64_t>(Position(now) - donePos_, HeadTarget());
    // Only whole sample frames count: 1003 bytes at a block align of 4 give 1000.
    DWORD bytes = static_cast<DWORD>(part - part % align);
    if (direction_ == WaveDirection::In) bytes = Produce(head.data, bytes);
    else Consume(head.data, bytes);
    back.push_back(WaveBlockReturn{head.tag, bytes});
    for (std::size_t i = 1; i < queue_.size(); ++i) back.push_back(WaveBlockReturn{queue_[i].tag, 0});
  }
  queue_.clear();
  queuedBytes_ = 0;
  anchorPos_ = donePos_ = 0;
  anchorMs_ = now;
  Schedule();
  return back;
}

void PacedStream::Advance() {
  // A timer repeats until killed; Schedule sets it again if a block is still waiting.
  if (clock_) KillTimer(clock_, kClockTimer);
  if (stuck_) return;
  std::uint64_t now = NowMs();
  // A late tick can finish several blocks at once.
  while (!queue_.empty() && running_) {
    DWORD target = HeadTarget();
    // An input that has ended fills nothing more.
    if (target == 0 && queue_.front().length > 0) break;
    if (donePos_ + target > Position(now)) break;
    // The block leaves the queue and the counts are updated before WaveBlockDone, so a call back
    // into the stream from there would find them consistent.
    WaveBlock head = queue_.front();
    queue_.pop_front();
    queuedBytes_ -= head.length;
    DWORD bytes = target;
    if (direction_ == WaveDirection::In) bytes = Produce(head.data, target);
    else Consume(head.data, head.length);
    donePos_ += target;
    if (target < head.length) {
      // A partly filled last block: the stream stands at its end.
      anchorPos_ = donePos_;
      anchorMs_ = now;
    }
    WaveBlockDone(handle_, head.tag, bytes);
  }
  Schedule();
}

void PacedStream::Schedule() {
  if (!clock_) return;
  bool waiting = running_ && !queue_.empty() && !stuck_;
  DWORD target = waiting ? HeadTarget() : 0;
  if (waiting && target == 0 && queue_.front().length > 0) waiting = false;  // the input has ended
  if (!waiting) {
    KillTimer(clock_, kClockTimer);
    return;
  }
  std::uint64_t end = donePos_ + target;
  std::uint64_t rate = format_.wf.nAvgBytesPerSec;
  std::uint64_t due = anchorMs_;
  // Rounded up, as a tick too early finishes nothing: 1000 bytes at 44100 a second take 22.7 ms,
  // and at 22 ms the position is only 970, so the timer is set for 23.
  if (end > anchorPos_) due += ((end - anchorPos_) * 1000 + rate - 1) / rate;
  std::uint64_t now = NowMs();
  std::uint64_t delay = due > now ? due - now : 0;
  // If the cap shortens a wait, the early tick finds nothing finished and sets the timer again.
  SetTimer(clock_, kClockTimer, static_cast<UINT>(std::min<std::uint64_t>(delay, 0x7FFFFFFF)), nullptr);
}

}  // namespace telva
