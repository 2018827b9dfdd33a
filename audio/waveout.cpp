// Wave output device: fill the ring while paused, play, refill on every returned header, drain and close with two safety timers.
#include "audio/waveout.h"

#include "platform/owl/module.h"

// As the device is opened with CALLBACK_WINDOW, these messages drive the playback: open fills the
// ring, done refills it, close cleans up.
DEFINE_RESPONSE_TABLE1(TC_WaveOut, TWindow)
  EV_MESSAGE(MM_WOM_OPEN, WomOpen),
  EV_MESSAGE(MM_WOM_DONE, WomDone),
  EV_MESSAGE(MM_WOM_CLOSE, WomClose),
  EV_MESSAGE(WM_TIMER, EvTimerMessage),
END_RESPONSE_TABLE;

TC_WaveOut::TC_WaveOut(TWindow* parent, int bits, long rate, int channelCount, long bufferMs, UINT16 formatTag)
    : TC_Sonadepo(bits, rate, channelCount, bufferMs, formatTag),
      TWindow(parent, SonadepoWaveOutTitle(), SonadepoModule()) {
  if (SonadepoDebug()) {
    Attr.Style = (parent ? WS_CHILD : WS_POPUP) | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  } else {
    Attr.Style = parent ? WS_CHILD : WS_POPUP;
  }
  OpenTrace(Title.c_str(), "WaveOut Created");
}

TC_WaveOut::~TC_WaveOut() {
  if (IsBusy()) {
    // The driver lets go of every header before the blocks are freed.
    waveOutReset(hWaveOut);
    // Unpreparing needs the valid handle, so it comes before Close, which clears it.
    for (int i = 0; i < GetMaxWaveHdrs(); ++i)
      if (WAVEHDR* h = GetHeader(i)) UnprepareHeader(h);
    Close();
  }
  // A provider that has moved on to another device keeps its link.
  if (bufferProvider && bufferProvider->waveOut == this) bufferProvider->waveOut = nullptr;
}

int TC_WaveOut::PrepareHeader(WAVEHDR* header) {
  if (waveOutPrepareHeader(hWaveOut, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) {
    puts("PrepareHeader ok");
    return 0;
  }
  puts("PrepareHeader failed");
  return 1;
}

int TC_WaveOut::UnprepareHeader(WAVEHDR* header) {
  MMRESULT rc = waveOutUnprepareHeader(hWaveOut, header, sizeof(WAVEHDR));
  puts(rc == MMSYSERR_NOERROR ? "UnPrepareHeader ok" : "UnPrepareHeader failed");
  return static_cast<int>(rc);
}

int TC_WaveOut::PutBuffer(WAVEHDR* header) {
  if (!header) return 1;
  // The driver plays dwBufferLength bytes. A last block with 44 bytes in a buffer of 128 must be
  // cut to 44, or old sound would follow it; whoever refills a header has to set the full length
  // again first.
  header->dwBufferLength = header->dwBytesRecorded;
  if (waveOutWrite(hWaveOut, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR) return 0;
  puts("PutBuffer failed");
  return 1;
}

void TC_WaveOut::KillDrainTimer() {
  puts(KillTimer(drainTimer) ? "KillTimer(TID_WAVEOUTCLOSE)" : "KillTimer(TID_WAVEOUTCLOSE) failed");
  // Zero stands for "not running"; Close, Stop, WomDone and EvTimer test for it.
  drainTimer = 0;
}

void TC_WaveOut::KillCloseTimer() {
  puts(KillTimer(closeTimer) ? "KillTimer(TID_WOMCLOSE)" : "KillTimer(TID_WOMCLOSE) failed");
  closeTimer = 0;
}

int TC_WaveOut::Close() {
  MMRESULT rc = waveOutClose(hWaveOut);
  // Cleared even when the driver refused, so IsBusy is false at once, while closing keeps Start
  // out until WomClose has run.
  hWaveOut = 0;
  closing = true;
  tracef("waveOutClose! (returns %i)", static_cast<int>(rc));
  // The two timers relieve each other: the drain timer waited for headers, the close timer now
  // waits for the close notice, in case the driver does not send one.
  if (drainTimer) KillDrainTimer();
  if (!closeTimer) closeTimer = SetTimer(kCloseTimer, kSafetyMs);
  return static_cast<int>(rc);
}

int TC_WaveOut::ShutDown() {
  int failed = 0;
  for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
    if (UnprepareHeader(GetHeader(i))) {
      failed = 1;
      break;
    }
  }
  // The close is tried even if a header could not be unprepared; the answer is 1 if either step
  // failed.
  int rc = Close();
  puts("WaveOutClose ok, WomClose should follow");
  return failed || rc ? 1 : 0;
}

int TC_WaveOut::Start(UINT device) {
  // While closing is set, the clean-up of the last playback is still to come, and it would close
  // the file and clear the handle of a new one.
  if (IsBusy() || closing) {
    puts("Cant start waveout, already in use");
    return 1;
  }
  if (!HasMemory()) return 2;
  drainTimer = closeTimer = 0;
  // The format must be known before the open, because waveOutOpen takes it from the same record.
  if (waveIO) {
    SONADEPO_ASSERT(waveIO->IsOpen(), kSonadepoDeviceModule);
    // The reader puts the file's format into the device's record.
    if (waveIO->PreProcessFile(Format())) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  }
  // Asked after the file and given the same record, so what the provider puts there is what the
  // device is opened with.
  if (bufferProvider && bufferProvider->GetWaveFormat(Format()))
    SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  MMRESULT rc = waveOutOpen(&hWaveOut, device, &Format()->wf, HWindow, 0, CALLBACK_WINDOW);
  if (rc != MMSYSERR_NOERROR) {
    hWaveOut = 0;
    tracef("WaveOutOpen Failed, rc = %i", static_cast<int>(rc));
    return 2;
  }
  puts("WaveOutOpen ok (now it should go to WomOpen)");
  return 0;
}

LRESULT TC_WaveOut::WomOpen(WPARAM wParam, LPARAM) {
  if (!hWaveOut || wParam != hWaveOut) return 0;  // a notice of an earlier open
  stopping = 0;
  // Stays 1 until the reader answers 2 or more; from then on returned headers are counted instead
  // of refilled.
  moreWaveIO = 1;
  puts("WomOpen");
  for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
    // A header shortened for the last block of an earlier playback is whole again.
    if (WAVEHDR* h = GetHeader(i)) h->dwBufferLength = static_cast<DWORD>(GetBufferLength());
    if (PrepareHeader(GetHeader(i))) {
      tracef("Error:Prepare Header Failed (%i)", i);
      SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      break;
    }
  }
  headersInDriver = 0;
  // Nothing plays until the ring is filled.
  if (MMRESULT rc = waveOutPause(hWaveOut); rc != MMSYSERR_NOERROR) {
    tracef("Error:WaveOut Pause Failed (%i)", static_cast<int>(rc));
    SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  }
  if (waveIO) {
    SONADEPO_ASSERT(waveIO->IsOpen(), kSonadepoDeviceModule);
    // Assumes a full ring for now; a short file corrects the count below.
    headersInDriver = static_cast<INT16>(GetMaxWaveHdrs());
    bool failed = false;
    for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
      WAVEHDR* h = GetHeader(i);
      h->dwBufferLength = static_cast<DWORD>(GetBufferLength());
      int rc = waveIO->ProcessOneBuffer(h);
      // Both 0 and 1 bring sound: a 1 is the shorter last block, which is queued too, and the next
      // read reports the end.
      if (rc <= 1) {
        if (PutBuffer(h)) {
          failed = true;
          break;
        }
        continue;
      }
      // Nothing left to play.
      h->dwBytesRecorded = 0;
      moreWaveIO = 0;
      // Here i is the number of headers already queued. With a file of two blocks the third read
      // (i = 2) finds the end, so the driver holds 2 headers and WomDone counts from there.
      if (i > 0) headersInDriver = static_cast<INT16>(i);
      else failed = true;
      break;
    }
    if (failed) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  }
  // The provider and the callback run while the device is still paused; the restart comes after
  // them, so what they queue is ready when the sound begins.
  if (bufferProvider) bufferProvider->PriorStart(this);
  if (waveCB) waveCB->WomStarted();
  if (waveOutRestart(hWaveOut) != MMSYSERR_NOERROR) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  puts("Started, WomDone should follow");
  return 0;
}

LRESULT TC_WaveOut::WomDone(WPARAM, LPARAM lParam) {
  auto* header = reinterpret_cast<WAVEHDR*>(lParam);
  if (!header) return 0;
  // Checked first, so that after a stop nothing is refilled, whether the sound comes from a file
  // or a provider.
  if (stopping) {
    --headersInDriver;
    tracef("WomDone, Stopping: Now %i Buffers in Q", static_cast<int>(headersInDriver));
    if (headersInDriver == 0 && IsBusy()) ShutDown();
    return 0;
  }
  // With a provider the returned header is its business: it is not read from the file, not queued
  // and not counted here.
  if (bufferProvider) {
    if (bufferProvider->Done(header)) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
    return 0;
  }
  if (waveIO) {
    if (moreWaveIO) {
      // PutBuffer may have cut the length for a shorter block, and the reader fills as much as
      // this field says.
      header->dwBufferLength = static_cast<DWORD>(GetBufferLength());
      if (waveIO->ProcessOneBuffer(header) >= 2) moreWaveIO = 0;
    }
    // Tested again because the read above may just have found the end; the header that met it is
    // then counted as returned, not queued.
    if (moreWaveIO) {
      if (PutBuffer(header)) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      return 0;
    }
    // The end of the data: wait for the headers still playing.
    --headersInDriver;
    tracef("WomDone, !MoreWaveIO: now %i BuffersInDriverQ", static_cast<int>(headersInDriver));
    SONADEPO_ASSERT(headersInDriver >= 0, kSonadepoDeviceModule);
    // Started by the first header that finds no more data and not restarted by the next ones, so
    // the rest of the ring has 2500 ms in all to come back before EvTimer takes it.
    if (!drainTimer) {
      drainTimer = SetTimer(kDrainTimer, kSafetyMs);
      puts(drainTimer ? "WomDone: SetTimer" : "WomDone: SetTimer failed");
    } else {
      puts("WomDone: SetTimer runs");
    }
    // With 3 headers out, the notices count 2, 1, 0, and the last one closes the device.
    if (headersInDriver == 0 && IsBusy()) {
      waveOutReset(hWaveOut);
      if (ShutDown()) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
    }
  }
  return 0;
}

int TC_WaveOut::Stop() {
  if (!IsBusy()) return 0;
  // Playback is held first, so that the ring does not move on while the headers are looked
  // through.
  waveOutPause(hWaveOut);
  puts("Stop !");
  stopping = 1;
  // Counted afresh from the flags: starting from the full ring, one is taken off for each header
  // that is done and could be unprepared. With 4 headers and 1 done, 3 remain.
  headersInDriver = static_cast<INT16>(GetMaxWaveHdrs());
  for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
    WAVEHDR* h = GetHeader(i);
    if (h && (h->dwFlags & WHDR_DONE) && UnprepareHeader(h) == 0) {
      --headersInDriver;
      tracef("Now %i Buffers in Q", static_cast<int>(headersInDriver));
    }
  }
  SONADEPO_ASSERT(headersInDriver >= 0, kSonadepoDeviceModule);
  // Nothing to wait for: the device is closed here, and the result of Close is the answer.
  if (headersInDriver == 0) {
    waveOutReset(hWaveOut);
    return Close();
  }
  // The timer may already run from the end of the data in WomDone; it is then kept, not started
  // twice.
  if (!drainTimer) {
    drainTimer = SetTimer(kDrainTimer, kSafetyMs);
    puts(drainTimer ? "TC_WaveOut::Stop: SetTimer" : "TC_WaveOut::Stop: SetTimer failed");
  } else {
    puts("TC_WaveOut::Stop: SetTimer runs");
  }
  // The driver hands back the rest through MM_WOM_DONE, counted down there.
  return waveOutReset(hWaveOut) == MMSYSERR_NOERROR ? 0 : 1;
}

LRESULT TC_WaveOut::EvTimerMessage(WPARAM wParam, LPARAM) {
  EvTimer(static_cast<UINT>(wParam));
  return 0;
}

void TC_WaveOut::EvTimer(UINT id) {
  puts("EvTimer called");
  if (drainTimer && id == drainTimer) {
    // Window timers repeat, so it is killed on its first tick.
    KillDrainTimer();
    // Headers the driver still plays are taken back before the close.
    if (IsBusy()) waveOutReset(hWaveOut);
    for (int i = 0; i < GetMaxWaveHdrs(); ++i)
      if (UnprepareHeader(GetHeader(i))) break;
    // Close starts the close timer, so even this forced path ends in WomClose, by the driver's
    // notice or by the message posted below.
    if (IsBusy()) {
      if (Close()) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      puts("WaveOutClose ok, WomClose should follow");
    }
  } else if (closeTimer && id == closeTimer) {
    KillCloseTimer();
    // The driver never reported the close: the clean-up runs all the same.
    PostMessage(MM_WOM_CLOSE, 0, 0);
  }
}

LRESULT TC_WaveOut::WomClose(WPARAM, LPARAM) {
  if (!closing) return 0;  // the driver's notice and timer 103's: served once
  closing = false;
  stopping = 0;
  hWaveOut = 0;
  puts("WomClose");
  // The notice came before the close timer fired, so the timer has no more to do.
  if (closeTimer) KillCloseTimer();
  if (waveIO) {
    puts("WomClose: PostProcess & Closing File");
    // The reader's post-processing needs the file open, so the close follows it.
    if (waveIO->PostProcessFile()) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
    if (waveIO->CloseFile()) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  }
  if (bufferProvider) {
    // The provider is told while its waveOut link is still set; the link is cut right after.
    bufferProvider->Closed();
    bufferProvider->waveOut = nullptr;  // its calls through the device end here
  }
  // Last of the steps: the file is closed, and as the handle and closing are cleared, Start no
  // longer answers 1 when called from here.
  if (waveCB) waveCB->WomClosed(nullptr);
  puts("Cleanup ok");
  return 0;
}
