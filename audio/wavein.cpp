// Wave input device: open, the ring of headers circulating through the driver, stop with its safety timer, close.
#include "audio/wavein.h"

#include "platform/owl/module.h"

// The device is opened with CALLBACK_WINDOW, so the driver's notices arrive as window messages:
// start and stop are finished in these handlers, not in the calls that ask for them.
DEFINE_RESPONSE_TABLE1(TC_WaveIn, TWindow)
  EV_MESSAGE(MM_WIM_OPEN, WimOpen),
  EV_MESSAGE(MM_WIM_DATA, WimData),
  EV_MESSAGE(MM_WIM_CLOSE, WimClose),
  EV_MESSAGE(WM_TIMER, EvTimerMessage),
END_RESPONSE_TABLE;

TC_WaveIn::TC_WaveIn(TWindow* parent, int bits, long rate, int channelCount, long bufferMs, UINT16 formatTag)
    : TC_Sonadepo(bits, rate, channelCount, bufferMs, formatTag),
      TWindow(parent, SonadepoWaveInTitle(), SonadepoModule()) {
  if (SonadepoDebug()) {
    // Seen on the screen, with a trace box named like the window.
    Attr.Style = (parent ? WS_CHILD : WS_POPUP) | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  } else {
    Attr.Style = parent ? WS_CHILD : WS_POPUP;
  }
  OpenTrace(Title.c_str(), "WaveIn Created");
}

TC_WaveIn::~TC_WaveIn() {
  if (IsBusy()) {
    // The driver lets go of every header before the blocks are freed.
    waveInReset(hWaveIn);
    // GetHeader is checked for null here because the device may be destroyed without its ring
    // complete.
    for (int i = 0; i < GetMaxWaveHdrs(); ++i)
      if (WAVEHDR* h = GetHeader(i)) UnprepareHeader(h);
    Close();
  }
  // The filter may belong to another device by now, so its link is cut only if it still points
  // here.
  if (recordFilter && recordFilter->waveIn == this) recordFilter->waveIn = nullptr;
}

int TC_WaveIn::PrepareHeader(WAVEHDR* header) {
  return waveInPrepareHeader(hWaveIn, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR ? 0 : 1;
}

int TC_WaveIn::UnprepareHeader(WAVEHDR* header) {
  // Passes on the driver's code, where PrepareHeader folds it to 0 or 1; in both 0 means success.
  return static_cast<int>(waveInUnprepareHeader(hWaveIn, header, sizeof(WAVEHDR)));
}

int TC_WaveIn::PutBuffer(WAVEHDR* header) {
  MMRESULT rc = waveInAddBuffer(hWaveIn, header, sizeof(WAVEHDR));
  if (rc == MMSYSERR_NOERROR) return 0;
  tracef("PutBuffer failed (%i)", static_cast<int>(rc));
  return 1;
}

int TC_WaveIn::Close() {
  MMRESULT rc = waveInClose(hWaveIn);
  tracef("waveInClose! (returns %i)", static_cast<int>(rc));
  // The handle is dropped and closing is set even when the driver refused. IsBusy is false from
  // here on, but Start still answers 1 until WimClose has run.
  hWaveIn = 0;
  closing = true;
  return static_cast<int>(rc);
}

int TC_WaveIn::Start(UINT device) {
  // A start between the close and its notice would lose its file and its handle to the clean-up of
  // the earlier recording in WimClose.
  if (IsBusy() || closing) {
    puts("Cant start wavein, already in use");
    return 1;
  }
  if (!HasMemory()) return 2;
  safetyTimer = 0;
  // Success only means that the driver took the request; the headers are prepared and queued in
  // WimOpen.
  MMRESULT rc = waveInOpen(&hWaveIn, device, &Format()->wf, HWindow, 0, CALLBACK_WINDOW);
  if (rc == MMSYSERR_NOERROR) {
    puts("WaveInOpen ok (now it should go to WimOpen)");
    return 0;
  }
  hWaveIn = 0;
  tracef("WaveInOpen Failed (rc==%i)", static_cast<int>(rc));
  return 2;
}

LRESULT TC_WaveIn::WimOpen(WPARAM wParam, LPARAM) {
  // A notice of an earlier open that was closed meanwhile.
  if (!hWaveIn || wParam != hWaveIn) return 0;
  stopping = 0;
  // The count starts at the full ring and stays there while recording, since returned headers are
  // queued again. WimData counts down after a stop: with 4 headers 4, 3, 2, 1, 0.
  headersInDriver = static_cast<INT16>(GetMaxWaveHdrs());
  puts("WimOpen");
  bool prepared = true;
  for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
    if (PrepareHeader(GetHeader(i))) {
      SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      prepared = false;
      break;
    }
  }
  // If one header could not be prepared, none is queued.
  if (prepared) {
    for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
      if (PutBuffer(GetHeader(i))) {
        SonadepoAssert(__LINE__, kSonadepoDeviceModule);
        break;
      }
    }
  }
  if (recordFilter) recordFilter->PriorStart(this);
  if (waveCB) waveCB->WimStarted();
  // The file header has to be written before waveInStart, so that the "data" chunk is open when
  // the first buffer arrives.
  if (waveIO) {
    SONADEPO_ASSERT(waveIO->IsOpen(), kSonadepoDeviceModule);
    waveIO->PreProcessFile(Format());
  }
  if (waveInStart(hWaveIn) != MMSYSERR_NOERROR) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
  puts("Started, WimData should follow");
  return 0;
}

LRESULT TC_WaveIn::WimData(WPARAM, LPARAM lParam) {
  auto* header = reinterpret_cast<WAVEHDR*>(lParam);
  if (!header) return 0;
  // A reset also hands back headers without sound; they skip the consumers but must still be
  // counted below.
  if (header->dwBytesRecorded != 0) {
    if (dataSink) dataSink->SinkData(header->lpData, header->dwBytesRecorded);
    // The filter comes before the file, so the file gets the block as the filter leaves it.
    if (recordFilter) recordFilter->PriorCalculate(header);
    if (waveIO) waveIO->ProcessOneBuffer(header);
  }
  if (!stopping) {
    // Back into the ring, unless the device was closed meanwhile.
    if (IsBusy()) PutBuffer(header);
    return 0;
  }
  --headersInDriver;
  tracef("Now %i Buffers in Q", static_cast<int>(headersInDriver));
  // After a forced close the late headers are only counted.
  if (headersInDriver == 0 && IsBusy()) {
    for (int i = 0; i < GetMaxWaveHdrs(); ++i) {
      if (UnprepareHeader(GetHeader(i))) {
        SonadepoAssert(__LINE__, kSonadepoDeviceModule);
        break;
      }
    }
    if (Close()) SonadepoAssert(__LINE__, kSonadepoDeviceModule);
    puts("WaveInClose ok, WimClose should follow");
  }
  return 0;
}

int TC_WaveIn::Stop() {
  if (!IsBusy()) return 0;
  puts("Stop !");
  // Set before the reset, because WimData would otherwise queue the returned headers again and the
  // count would never reach zero.
  stopping = 1;
  // A net for a driver that does not return its headers: after 2500 ms EvTimer closes the device
  // by force.
  safetyTimer = SetTimer(kSafetyTimer, kSafetyMs);
  puts(safetyTimer ? "SetTimer" : "SetTimer failed");
  return waveInReset(hWaveIn) == MMSYSERR_NOERROR ? 0 : 1;
}

LRESULT TC_WaveIn::EvTimerMessage(WPARAM wParam, LPARAM) {
  EvTimer(static_cast<UINT>(wParam));
  return 0;
}

void TC_WaveIn::EvTimer(UINT id) {
  // A timer message may still be in the queue after the timer was killed; with safetyTimer at 0 it
  // is ignored.
  if (!safetyTimer || id != safetyTimer) return;
  puts("EvTimer called");
  puts(KillTimer(safetyTimer) ? "KillTimer" : "KillTimer failed");
  safetyTimer = 0;
  // The driver kept headers past the stop: a reset hands back what it will
  // (their data still reaches the file), then the device is closed.
  if (IsBusy()) {
    stopping = 1;
    waveInReset(hWaveIn);
  }
  for (int i = 0; i < GetMaxWaveHdrs(); ++i)
    if (UnprepareHeader(GetHeader(i))) break;
  if (IsBusy()) {
    if (Close()) {
      SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      // A driver that refuses the close sends no close notice either: the
      // clean-up runs all the same, so that the file is finished.
      PostMessage(MM_WIM_CLOSE, 0, 0);
    }
    puts("WaveInClose ok, WimClose should follow");
  }
}

LRESULT TC_WaveIn::WimClose(WPARAM, LPARAM) {
  if (!closing) return 0;  // served once for each close
  closing = false;
  puts("WimClose");
  // The close came in time, so the timer must not fire into a later recording.
  if (safetyTimer) {
    puts(KillTimer(safetyTimer) ? "KillTimer" : "KillTimer failed");
    safetyTimer = 0;
  }
  stopping = 0;
  hWaveIn = 0;
  if (recordFilter) recordFilter->Cleanup();
  if (waveIO) {
    puts("WimClose: PostProcess & Closing File");
    // The sizes have to be written while the file is open; CloseFile then deletes it if no buffer
    // had arrived.
    waveIO->PostProcessFile();
    waveIO->CloseFile();
  }
  // Called last: the file is finished, and with the handle and closing cleared Start no longer
  // answers 1.
  if (waveCB) waveCB->WimClosed(nullptr);
  puts("Cleanup ok");
  return 0;
}

int TC_WaveIn::InstallDataSink(TCDataSink* sink) {
  if (!sink) {
    dataSink = nullptr;
    return 0;
  }
  // The sink learns the format and the block length before it gets data. If it refuses, a sink
  // installed earlier is dropped as well.
  if (sink->SetFormat(static_cast<UINT16>(bitsPerSample), static_cast<DWORD>(samplesPerSecond),
                      static_cast<UINT16>(channels), static_cast<DWORD>(GetBufferLength())) != 0) {
    dataSink = nullptr;
    return -1;
  }
  dataSink = sink;
  return 0;
}
