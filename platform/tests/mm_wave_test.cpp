// Wave input and output: notifications in Windows' order, pacing by the session clock, reset, pause, drivers.
#include "platform/kernel/kernel.h"
#include "platform/mm/mmsystem.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/session.h"
#include "platform/testdesktop/testdesktop.h"
#include "platform/tests/wavebytes.h"
#include "platform/user/user.h"
#include "platform/mm/wavedriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using telva::TestDesktop;
using namespace wavebytes;

namespace {

// One wave notification as the log window got it. The time and the task are those at the moment of
// dispatch, so tests can check both the pacing and who was told.
struct Event {
  UINT message;
  WPARAM device;
  WAVEHDR* header;
  std::uint64_t at;
  HTASK task;
};

// A global, because the window procedure has no other way to reach the running test. The fixture
// empties it before each test.
std::vector<Event> g_events;

// The six wave messages have consecutive numbers, from MM_WOM_OPEN to MM_WIM_DATA, so one range
// check catches output and input alike. wParam carries the device handle and lParam the header.
LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg >= MM_WOM_OPEN && msg <= MM_WIM_DATA)
    g_events.push_back(Event{msg, w, reinterpret_cast<WAVEHDR*>(l), telva::NowMs(), GetCurrentTask()});
  return DefWindowProc(hwnd, msg, w, l);
}

HWND MakeLogWindow() {
  // The class is registered once per process, and a failed attempt is repeated at the next call.
  // CS_GLOBALCLASS lets a task other than the registering one create the window.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc;
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = "MmLogWindow";
    wc.style = CS_GLOBALCLASS;
    registered = RegisterClass(&wc) != 0;
  }
  return CreateWindow("MmLogWindow", "mm", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
}

// Serves the task's messages until cond holds.
void PumpUntil(const std::function<bool()>& cond) {
  // The condition is checked before each wait, so one that already holds returns at once. It is
  // looked at again only after a message, so something must arrive to make it count; a quit
  // message ends the wait with the condition unmet.
  MSG m;
  while (!cond() && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
}

void PumpFor(std::uint64_t ms) {
  std::uint64_t end = telva::NowMs() + ms;
  // The timer guarantees a message at the end of the time, without which PumpUntil would not look
  // at the clock again.
  UINT timer = SetTimer(0, 0, static_cast<UINT>(ms), nullptr);
  PumpUntil([end] { return telva::NowMs() >= end; });
  KillTimer(0, timer);
}

std::vector<UINT> Messages() {
  std::vector<UINT> m;
  for (const Event& e : g_events) m.push_back(e.message);
  return m;
}

void UseDriver(const std::string& name, std::vector<std::pair<const char*, std::string>> settings = {}) {
  // The driver is named under [drivers] and its settings go into a section of its own, such as
  // [wave.file]. Settings left out keep their earlier values. Once the session has chosen a
  // driver, a new name counts only after ForgetWaveDriver.
  WritePrivateProfileString("drivers", "wave", name.c_str(), "system.ini");
  for (auto& [key, value] : settings)
    WritePrivateProfileString(("wave." + name).c_str(), key, value.c_str(), "system.ini");
}

// A header over a block of the test's own.
struct Buffer {
  // The header points into the vector of the same object, so a copied Buffer would have a header
  // over the other one's block. It must also stay in place while a device has the header queued.
  explicit Buffer(std::size_t n, char fill = 0) : data(n, fill) {
    header.lpData = data.data();
    header.dwBufferLength = static_cast<DWORD>(n);
  }
  // Uses the recorded count, not the buffer length, so a partly filled input buffer yields just
  // its filled part.
  std::string Bytes() const { return std::string(data.data(), header.dwBytesRecorded); }
  std::vector<char> data;
  WAVEHDR header;
};

const PCMWAVEFORMAT k8k8 = Pcm(8, 8000, 1);  // 8 bytes a millisecond

class MmWaveTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  TestDesktop desk;
};

TEST_F(MmWaveTest, PlaybackNotifiesOpenEveryBufferInOrderAsTheClockMovesThenClose) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    // The start is taken before the first write, and the pumping begins only when all three are
    // queued, so the times below count from the start of playback.
    std::uint64_t start = telva::NowMs();
    Buffer a(800), b(400), c(1600);
    for (Buffer* x : {&a, &b, &c}) {
      ASSERT_EQ(waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
      // The flags are compared whole: prepared, then also in the queue, and at the end done in
      // place of in the queue. A leftover bit would fail the test.
      EXPECT_EQ(x->header.dwFlags, static_cast<DWORD>(WHDR_PREPARED));
      ASSERT_EQ(waveOutWrite(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
      EXPECT_EQ(x->header.dwFlags, static_cast<DWORD>(WHDR_PREPARED | WHDR_INQUEUE));
    }
    // Four events are the open and one for each buffer. The close message comes later and needs
    // another round of pumping after waveOutClose.
    PumpUntil([] { return g_events.size() >= 4; });
    for (Buffer* x : {&a, &b, &c}) {
      EXPECT_EQ(x->header.dwFlags, static_cast<DWORD>(WHDR_PREPARED | WHDR_DONE));
      EXPECT_EQ(waveOutUnprepareHeader(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    PumpUntil([] { return g_events.size() >= 5; });
    ASSERT_EQ(Messages(), (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_CLOSE}));
    EXPECT_EQ(g_events[1].header, &a.header);
    EXPECT_EQ(g_events[2].header, &b.header);
    EXPECT_EQ(g_events[3].header, &c.header);
    // 100, 50 and 200 ms of sound, one after the other.
    EXPECT_EQ(g_events[1].at - start, 100u);
    EXPECT_EQ(g_events[2].at - start, 150u);
    EXPECT_EQ(g_events[3].at - start, 350u);
    // Open, done and close all carry the device handle and are dispatched in the task that owns
    // the window, here the same one that opened the device.
    for (const Event& e : g_events) {
      EXPECT_EQ(e.device, h);
      EXPECT_EQ(e.task, GetCurrentTask());
    }
  });
}

TEST_F(MmWaveTest, NotificationsArriveInTheTaskThatOwnsTheWindow) {
  HWND w = 0;
  // The opening task below uses w, so this one must have made its window before that. It then
  // waits in its message loop for the notifications.
  HTASK owner = telva::StartTask("Owner", [&] {
    w = MakeLogWindow();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  Buffer a(80);
  desk.RunInTask([&] {
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    waveOutPrepareHeader(h, &a.header, sizeof(WAVEHDR));
    waveOutWrite(h, &a.header, sizeof(WAVEHDR));
    // The 80 bytes last 10 ms, so the buffer is done well before it is unprepared and the device
    // closed.
    PumpFor(50);
    waveOutUnprepareHeader(h, &a.header, sizeof(WAVEHDR));
    waveOutClose(h);
  });
  // The close message still lies in the owner's queue when the opening task ends; this lets the
  // owner handle it.
  desk.RunUntilIdle();
  ASSERT_EQ(Messages(), (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_CLOSE}));
  for (const Event& e : g_events) EXPECT_EQ(e.task, owner);
}

TEST_F(MmWaveTest, PauseHoldsThePlaybackAndRestartGoesOnWhereItStopped) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    std::uint64_t start = telva::NowMs();
    Buffer a(800);
    waveOutPrepareHeader(h, &a.header, sizeof(WAVEHDR));
    // Pausing works before anything has been written. The buffer written next is queued but
    // doesn't advance during the 300 ms.
    ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
    waveOutWrite(h, &a.header, sizeof(WAVEHDR));
    PumpFor(300);
    EXPECT_EQ(Messages(), (std::vector<UINT>{MM_WOM_OPEN}));
    ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
    PumpFor(40);
    waveOutPause(h);
    PumpFor(500);
    // Still the open alone: 40 of the buffer's 100 ms have been played, and the time spent paused
    // doesn't count toward the rest.
    EXPECT_EQ(g_events.size(), 1u);
    waveOutRestart(h);
    PumpUntil([] { return g_events.size() >= 2; });
    // 40 ms played before the second pause, 60 ms after it.
    EXPECT_EQ(g_events[1].at - start, 300u + 40u + 500u + 60u);
    EXPECT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);  // not paused: nothing happens
    waveOutUnprepareHeader(h, &a.header, sizeof(WAVEHDR));
    waveOutClose(h);
  });
}

TEST_F(MmWaveTest, ResetHandsBackEveryQueuedHeaderAtOnceMarkedDone) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    Buffer a(800), b(800), c(800);
    for (Buffer* x : {&a, &b, &c}) {
      waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR));
      waveOutWrite(h, &x->header, sizeof(WAVEHDR));
    }
    // Each buffer lasts 100 ms, so at 150 ms a is done, b is half played and c hasn't begun.
    PumpFor(150);
    // A device with queued headers can't be closed, nor can a queued header be unprepared. Both
    // calls refuse and change nothing, so the reset can follow.
    EXPECT_EQ(waveOutClose(h), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutUnprepareHeader(h, &b.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // The flags are set when waveOutReset returns, before any message is dispatched, so the
    // headers can be unprepared and the device closed at once. The done messages follow in queue
    // order when the task pumps.
    for (Buffer* x : {&a, &b, &c}) EXPECT_TRUE(x->header.dwFlags & WHDR_DONE);
    EXPECT_FALSE(b.header.dwFlags & WHDR_INQUEUE);
    for (Buffer* x : {&a, &b, &c}) EXPECT_EQ(waveOutUnprepareHeader(h, &x->header, sizeof(WAVEHDR)), 0u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    PumpUntil([] { return g_events.size() >= 5; });
    ASSERT_EQ(Messages(), (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_DONE, MM_WOM_CLOSE}));
    EXPECT_EQ(g_events[1].header, &a.header);
    EXPECT_EQ(g_events[2].header, &b.header);
    EXPECT_EQ(g_events[3].header, &c.header);
  });
}

TEST_F(MmWaveTest, HeaderCallsAnswerWindowsCodes) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    Buffer a(100);
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_UNPREPARED));
    // A size smaller than WAVEHDR is refused, so the header is still unprepared and the right call
    // below can succeed.
    EXPECT_EQ(waveOutPrepareHeader(h, &a.header, 16), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(waveOutPrepareHeader(h, nullptr, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(waveOutPrepareHeader(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // Never more than the prepared block.
    a.header.dwBufferLength = 101;
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    // Back to the prepared length. The refused write left the header prepared and out of the
    // queue, so this one is accepted.
    a.header.dwBufferLength = 100;
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // The header is still in the queue from the line above, and the same header can't be queued
    // twice.
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    EXPECT_EQ(waveOutWrite(h + 100, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    // The handle is open, but as an output; the input calls don't accept it.
    EXPECT_EQ(waveInAddBuffer(h, &a.header, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    waveOutReset(h);
    waveOutUnprepareHeader(h, &a.header, sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
  });
}

TEST_F(MmWaveTest, OpenChecksTheFormatTheDeviceAndTheCallback) {
  struct Case {
    PCMWAVEFORMAT format;
    MMRESULT expected;
  };
  // Each of these breaks one field of a valid format. 16-bit mono needs 2 bytes a sample, so an
  // alignment of 1 is wrong, and 8000 * 2 = 16000 bytes a second, so 8000 is wrong as well. Tag 2
  // is not PCM.
  PCMWAVEFORMAT adpcm = k8k8;
  adpcm.wf.wFormatTag = 2;
  PCMWAVEFORMAT badAlign = Pcm(16, 8000, 1);
  badAlign.wf.nBlockAlign = 1;
  PCMWAVEFORMAT badRate = Pcm(16, 8000, 1);
  badRate.wf.nAvgBytesPerSec = 8000;
  PCMWAVEFORMAT zeroRate = Pcm(8, 0, 1);
  const Case cases[] = {
      {Pcm(8, 8000, 1), MMSYSERR_NOERROR},   {Pcm(16, 44100, 2), MMSYSERR_NOERROR},
      {Pcm(8, 11025, 1), MMSYSERR_NOERROR},  {adpcm, WAVERR_BADFORMAT},
      {Pcm(24, 8000, 1), WAVERR_BADFORMAT},  {Pcm(8, 8000, 3), WAVERR_BADFORMAT},
      {badAlign, WAVERR_BADFORMAT},          {badRate, WAVERR_BADFORMAT},
      {zeroRate, WAVERR_BADFORMAT},
  };
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.format.wf.nSamplesPerSec);
      // A format query opens nothing, so it needs neither a place for the handle nor a window. It
      // must give the same answer as the real open below.
      EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &c.format.wf, 0, 0, WAVE_FORMAT_QUERY), c.expected);
      HWAVEIN h = 0;
      MMRESULT rc = waveInOpen(&h, 0, &c.format.wf, w, 0, CALLBACK_WINDOW);
      EXPECT_EQ(rc, c.expected);
      if (rc == MMSYSERR_NOERROR) {
        EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
      }
    }
    HWAVEOUT h = 0;
    // There is one device, number 0, so 1 is out of range. The calls after it each have one wrong
    // argument: a window that doesn't exist, a callback kind that isn't supported, and no format.
    EXPECT_EQ(waveOutOpen(&h, 1, &k8k8.wf, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
    EXPECT_EQ(waveOutOpen(&h, 0, &k8k8.wf, 0x7777, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(waveOutOpen(&h, 0, &k8k8.wf, 0, 0, CALLBACK_FUNCTION), static_cast<MMRESULT>(MMSYSERR_INVALFLAG));
    EXPECT_EQ(waveOutOpen(&h, 0, nullptr, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    EXPECT_EQ(waveInGetNumDevs(), 1u);
    // Lets the window get the messages still waiting. The three accepted formats were opened and
    // closed as inputs, which makes three pairs.
    PumpFor(1);
  });
  // Queries and refusals send nothing; each open and close does.
  EXPECT_EQ(Messages(), (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_CLOSE, MM_WIM_OPEN, MM_WIM_CLOSE, MM_WIM_OPEN,
                                           MM_WIM_CLOSE}));
}

TEST_F(MmWaveTest, NullInputRecordsSilenceOnceStartedOneBufferAfterTheOther) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    PCMWAVEFORMAT f16 = Pcm(16, 8000, 1);
    HWAVEIN h8 = 0, h16 = 0;
    ASSERT_EQ(waveInOpen(&h8, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInOpen(&h16, 0, &f16.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    // Filled with 'x' so that silence in them must have come from the driver. At 8 bytes a
    // millisecond a and b last 50 ms each; c, at 16 bytes a millisecond, lasts 50 ms too.
    Buffer a(400, 'x'), b(400, 'x'), c(800, 'x');
    for (Buffer* x : {&a, &b}) {
      waveInPrepareHeader(h8, &x->header, sizeof(WAVEHDR));
      waveInAddBuffer(h8, &x->header, sizeof(WAVEHDR));
    }
    waveInPrepareHeader(h16, &c.header, sizeof(WAVEHDR));
    waveInAddBuffer(h16, &c.header, sizeof(WAVEHDR));
    PumpFor(200);  // not started: nothing is recorded
    EXPECT_EQ(Messages(), (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_OPEN}));
    std::uint64_t start = telva::NowMs();
    // Both devices start at the same clock time, so a and c come due together at 50 ms and b
    // follows at 100.
    waveInStart(h8);
    waveInStart(h16);
    PumpUntil([] { return g_events.size() >= 5; });
    // Silence depends on the sample size: 8-bit samples are unsigned with their middle at 0x80,
    // 16-bit ones are signed with their middle at 0.
    EXPECT_EQ(a.Bytes(), std::string(400, '\x80'));
    EXPECT_EQ(b.Bytes(), std::string(400, '\x80'));
    EXPECT_EQ(c.Bytes(), std::string(800, '\0'));
    ASSERT_EQ(g_events.size(), 5u);
    EXPECT_EQ(g_events[2].header, &a.header);
    EXPECT_EQ(g_events[2].at - start, 50u);
    EXPECT_EQ(g_events[3].at - start, 50u);  // 400 bytes of 16-bit samples: 50 ms too
    EXPECT_EQ(g_events[4].header, &b.header);
    EXPECT_EQ(g_events[4].at - start, 100u);
    for (Buffer* x : {&a, &b}) waveInUnprepareHeader(h8, &x->header, sizeof(WAVEHDR));
    waveInUnprepareHeader(h16, &c.header, sizeof(WAVEHDR));
    waveInClose(h8);
    waveInClose(h16);
  });
}

TEST_F(MmWaveTest, InputResetHandsBackThePartlyFilledHeaderWithItsCountAndTheRestEmpty) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEIN h = 0;
    ASSERT_EQ(waveInOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    Buffer a(800), b(800);
    for (Buffer* x : {&a, &b}) {
      waveInPrepareHeader(h, &x->header, sizeof(WAVEHDR));
      waveInAddBuffer(h, &x->header, sizeof(WAVEHDR));
    }
    waveInStart(h);
    // 30 ms at 8 bytes a millisecond put 240 bytes into a and none into b. The reset hands both
    // back with these counts.
    PumpFor(30);
    ASSERT_EQ(waveInReset(h), MMSYSERR_NOERROR);
    EXPECT_EQ(a.header.dwBytesRecorded, 240u);
    EXPECT_EQ(b.header.dwBytesRecorded, 0u);
    EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
    EXPECT_TRUE(b.header.dwFlags & WHDR_DONE);
    // Stopped: a buffer added now stays empty.
    waveInAddBuffer(h, &a.header, sizeof(WAVEHDR));
    // The reset has stopped the recording as well, so this time brings the two messages of the
    // reset but none for the buffer added after it.
    PumpFor(500);
    EXPECT_EQ(Messages(), (std::vector<UINT>{MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_DATA}));
    // Takes a back from the queue a second time; until then it couldn't be unprepared nor the
    // device closed.
    waveInReset(h);
    for (Buffer* x : {&a, &b}) EXPECT_EQ(waveInUnprepareHeader(h, &x->header, sizeof(WAVEHDR)), 0u);
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
  });
}

TEST_F(MmWaveTest, FileDriverRecordsTheInputFileAndEndsWithIt) {
  // 1000 bytes are 125 ms of input: two full buffers of 400 and 200 bytes for the third.
  std::string samples = Ramp(1000);
  TestDesktop::WriteFile(desk.SuiteDir() + "/line.wav", Wave(k8k8, samples));
  UseDriver("file", {{"Input", "line.wav"}});
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEIN h = 0;
    ASSERT_EQ(waveInOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    Buffer a(400), b(400), c(400);
    for (Buffer* x : {&a, &b, &c}) {
      waveInPrepareHeader(h, &x->header, sizeof(WAVEHDR));
      waveInAddBuffer(h, &x->header, sizeof(WAVEHDR));
    }
    std::uint64_t start = telva::NowMs();
    waveInStart(h);
    // The open and three buffers. The third comes back although it isn't full, because the file
    // has ended.
    PumpUntil([] { return g_events.size() >= 4; });
    EXPECT_EQ(a.Bytes() + b.Bytes() + c.Bytes(), samples);
    EXPECT_EQ(c.header.dwBytesRecorded, 200u);
    EXPECT_EQ(g_events[3].at - start, 125u);  // the last 200 bytes came at 125 ms
    // The line has ended: a further buffer stays until the reset.
    waveInAddBuffer(h, &a.header, sizeof(WAVEHDR));
    PumpFor(1000);
    EXPECT_EQ(g_events.size(), 4u);
    // The end of the file doesn't stop the device or release its queue; only the reset gives back
    // the waiting header, with a count of 0.
    waveInReset(h);
    EXPECT_EQ(a.header.dwBytesRecorded, 0u);
    for (Buffer* x : {&a, &b, &c}) waveInUnprepareHeader(h, &x->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
  });
}

TEST_F(MmWaveTest, FileDriverRefusesAnInputOfAnotherFormatOrNoWaveFile) {
  TestDesktop::WriteFile(desk.SuiteDir() + "/cd.wav", Wave(Pcm(16, 44100, 2), Ramp(400)));
  TestDesktop::WriteFile(desk.SuiteDir() + "/text.wav", "this is no wave file");
  UseDriver("file", {{"Input", "cd.wav"}});
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEIN h = 0;
    // The driver doesn't convert: a 44100 Hz stereo file can't feed an 8000 Hz mono input. The
    // query looks at the file too and gives the same answer.
    EXPECT_EQ(waveInOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(WAVERR_BADFORMAT));
    EXPECT_EQ(waveInOpen(nullptr, 0, &k8k8.wf, 0, 0, WAVE_FORMAT_QUERY), static_cast<MMRESULT>(WAVERR_BADFORMAT));
    PCMWAVEFORMAT cd = Pcm(16, 44100, 2);
    // The same file opens when it is asked for in its own format, so the refusals above came from
    // the mismatch.
    ASSERT_EQ(waveInOpen(&h, 0, &cd.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    waveInClose(h);
    // The setting is read at each open, so a change counts without choosing the driver again. A
    // file that is no wave file, or is missing, gives MMSYSERR_NOTENABLED rather than a format
    // error.
    WritePrivateProfileString("wave.file", "Input", "text.wav", "system.ini");
    EXPECT_EQ(waveInOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_NOTENABLED));
    WritePrivateProfileString("wave.file", "Input", "missing.wav", "system.ini");
    EXPECT_EQ(waveInOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_NOTENABLED));
    // A "fmt " chunk claiming 4 GB, with what looks like a "data" chunk inside it.
    TestDesktop::WriteFile(desk.SuiteDir() + "/long-fmt.wav",
                           Riff("WAVE", std::string("fmt ") + std::string("\xF0\xFF\xFF\xFF", 4) + Fmt(k8k8) +
                                            Chunk("data", Ramp(100))));
    // The claimed fmt size of 0xFFFFFFF0 swallows the rest of the file. The format bytes
    // themselves would match, so the open is refused because of the size alone.
    WritePrivateProfileString("wave.file", "Input", "long-fmt.wav", "system.ini");
    EXPECT_EQ(waveInOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_NOTENABLED));
  });
}

TEST_F(MmWaveTest, FileDriverWritesWhatWasPlayedIntoTheOutputFile) {
  UseDriver("file", {{"Output", "C:\\OUT\\PLAYED.WAV"}});
  // The DOS path maps to this folder under the home directory. It is made before the open, so the
  // driver only has to create the file.
  std::filesystem::create_directories(desk.Home() + "/c/OUT");
  // The two ramps differ, so buffers written in the wrong order or twice would show in the file.
  std::string first = Ramp(800), second = Ramp(800, 3);
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    // The third buffer holds zeros, which are not 8-bit silence (0x80), so its part of the file
    // can't be mistaken for padding with silence.
    Buffer a(800), b(800), c(801);
    std::copy(first.begin(), first.end(), a.data.begin());
    std::copy(second.begin(), second.end(), b.data.begin());
    for (Buffer* x : {&a, &b, &c}) {
      waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR));
      waveOutWrite(h, &x->header, sizeof(WAVEHDR));
    }
    // The open, a and b: c starts at this moment, so the 25 ms that follow are 200 of its 801
    // bytes. The file then has 800 + 800 + 200 samples.
    PumpUntil([] { return g_events.size() >= 3; });
    // The third is cut off after 25 ms: only what was heard is in the file.
    PumpFor(25);
    waveOutReset(h);
    for (Buffer* x : {&a, &b, &c}) waveOutUnprepareHeader(h, &x->header, sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  });
  // Read after waveOutClose, when the sizes in the file's head have to be right for the comparison
  // with a complete wave file.
  std::string file = TestDesktop::ReadFile(desk.Home() + "/c/OUT/PLAYED.WAV");
  EXPECT_EQ(file, Wave(k8k8, first + second + std::string(200, '\0')));
}

TEST_F(MmWaveTest, DriverIsChosenBySystemIniAndAnUnknownNameFallsBackToNull) {
  std::vector<std::string> names = telva::WaveDriverNames();
  for (const char* n : {"null", "file", "portaudio"})
    EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
  // Under the virtual clock the default is null, without a word.
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "null");
  EXPECT_TRUE(desk.DebugLines().empty());
  // The session keeps its driver once it has been asked for. Each new setting in this test needs
  // the old choice forgotten before the next SessionWaveDriver call.
  telva::ForgetWaveDriver();
  // Upper case on purpose: driver names are matched without regard to case.
  UseDriver("FILE");
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "file");
  telva::ForgetWaveDriver();
  UseDriver("sndblst.drv");
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "null");
  // Asked twice to show that the fallback is remembered too, and that the complaint isn't
  // repeated.
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "null");
  ASSERT_EQ(desk.DebugLines().size(), 2u);  // said once
  EXPECT_EQ(desk.DebugLines()[0], "mmsystem: there is no wave driver \"sndblst.drv\"");
  // Without the ini key the environment names the driver.
  WritePrivateProfileString("drivers", "wave", nullptr, "system.ini");
  setenv("TELVA_WAVE_DRIVER", "file", 1);
  telva::ForgetWaveDriver();
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "file");
  // The environment variable still says "file" here, so getting null shows that the ini key comes
  // before it.
  UseDriver("null");
  telva::ForgetWaveDriver();
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "null");
  // The environment belongs to the whole process and would otherwise choose the driver for later
  // tests as well.
  unsetenv("TELVA_WAVE_DRIVER");
}

TEST(MmDriverChoiceTest, OnTheRealClockTheSoundCardIsTakenWhenThereIsOneElseNullSaysSo) {
  // The fixture's desktop runs on the virtual clock, where the default is null. This test needs a
  // real clock, so it starts its own session.
  telva::SessionOptions real;
  real.clock = telva::ClockKind::Real;
  TestDesktop desk(real);
  telva::WaveDriver* card = telva::FindWaveDriver("portaudio");
  ASSERT_NE(card, nullptr);
  const char* chosen = telva::SessionWaveDriver()->Name();
  // A second request, so that the count of 1 below also shows that the message isn't repeated.
  telva::SessionWaveDriver();
  // The result depends on the machine. With a card the test ends here; without one, the fallback
  // and its message are checked.
  if (card->Present()) {
    EXPECT_STREQ(chosen, "portaudio");
    return;
  }
  EXPECT_STREQ(chosen, "null");
  EXPECT_EQ(std::count(desk.DebugLines().begin(), desk.DebugLines().end(),
                       "mmsystem: no sound device, the wave driver is null (silence in, nothing out)"),
            1);
}

TEST(MmDriverChoiceTest, TheSoundCardDriverWithoutACardHasNoDevicesToOpen) {
  TestDesktop desk;
  // The driver is registered with or without a card, so the lookup gives a driver in both cases,
  // and Present tells them apart.
  if (telva::FindWaveDriver("portaudio")->Present()) GTEST_SKIP() << "this machine has a sound card";
  UseDriver("portaudio");
  // A driver named in the ini file is kept even when it has no devices; the fallback to null is
  // for unknown names and for the default choice. Every open then fails on the device number,
  // WAVE_MAPPER included.
  EXPECT_STREQ(telva::SessionWaveDriver()->Name(), "portaudio");
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  EXPECT_EQ(waveInGetNumDevs(), 0u);
  HWAVEOUT h = 0;
  EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &k8k8.wf, 0, 0, CALLBACK_NULL), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
  EXPECT_EQ(waveInOpen(nullptr, 0, &k8k8.wf, 0, 0, WAVE_FORMAT_QUERY), static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
}

TEST_F(MmWaveTest, BrokenDriverSettingsRefuseTheOpenKeepHeadersOrSendNoClose) {
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    // With RefuseOpen the open fails as if the device were in use by someone else. No handle comes
    // back and no message is sent.
    UseDriver("null", {{"RefuseOpen", "1"}});
    HWAVEOUT h = 0;
    EXPECT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), static_cast<MMRESULT>(MMSYSERR_ALLOCATED));
    // RefuseOpen has to be switched off by name, since the value written before stays in the ini
    // file.
    UseDriver("null", {{"RefuseOpen", "0"}, {"KeepHeaders", "1"}, {"NoCloseNotice", "1"}});
    ASSERT_EQ(waveOutOpen(&h, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    Buffer a(80), b(80), c(80);
    for (Buffer* x : {&a, &b, &c}) waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR));
    waveOutWrite(h, &a.header, sizeof(WAVEHDR));
    waveOutWrite(h, &b.header, sizeof(WAVEHDR));
    // Each buffer lasts 10 ms, so after 15 ms a is done and b is half played. KeepHeaders doesn't
    // disturb normal playback before the reset.
    PumpFor(15);  // a is played as usual
    EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
    // From the reset on the driver keeps every header.
    EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // A buffer written after the reset is kept as well. Even 1000 ms later neither b nor c is
    // marked done, and they can't be unprepared.
    waveOutWrite(h, &c.header, sizeof(WAVEHDR));
    PumpFor(1000);
    for (Buffer* x : {&b, &c}) {
      EXPECT_EQ(x->header.dwFlags & WHDR_DONE, 0u);
      EXPECT_EQ(waveOutUnprepareHeader(h, &x->header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    }
    // The reset reports success each time though it gives nothing back, so the close still finds
    // headers in the queue and is refused.
    EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    // A second device can be opened while the first one can't be closed. It has no headers, so its
    // close succeeds, but NoCloseNotice suppresses the message.
    HWAVEOUT h2 = 0;
    ASSERT_EQ(waveOutOpen(&h2, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h2), MMSYSERR_NOERROR);
    PumpFor(10);
  });
  // The refused open left no trace, a gave the single done message, and the second open is the
  // last event.
  EXPECT_EQ(Messages(), (std::vector<UINT>{MM_WOM_OPEN, MM_WOM_DONE, MM_WOM_OPEN}));
}

TEST_F(MmWaveTest, DevicesEndWithTheSession) {
  // Declared outside the task because the handle is tried again after the session in which it was
  // opened has ended.
  HWAVEOUT left = 0;
  desk.RunInTask([&] {
    HWND w = MakeLogWindow();
    ASSERT_EQ(waveOutOpen(&left, 0, &k8k8.wf, w, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  });
  telva::EndSession();
  // The handle is tried in a fresh session, which must not know it: a device left open doesn't
  // carry over from the session before.
  telva::StartSession(TestDesktop::VirtualOptions());
  EXPECT_EQ(waveOutClose(left), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

}  // namespace
