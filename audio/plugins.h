// Audio plug-in interfaces: file objects, record filters, buffer providers, notification objects and data sinks.
#pragma once

#include "platform/mm/mmsystem.h"

#include <string>

class TC_WaveIn;
class TC_WaveOut;
struct TC_WaveFileInfo;

// The file object of a device: stores recorded buffers or fills playback buffers.
class TC_WaveIOBase {
 public:
  TC_WaveIOBase() = default;
  TC_WaveIOBase(const TC_WaveIOBase&) = delete;
  TC_WaveIOBase& operator=(const TC_WaveIOBase&) = delete;

  virtual ~TC_WaveIOBase();
  virtual int IsOpen() = 0;
  virtual int OpenFile(const std::string& name) = 0;
  // While set a writer skips buffers and a reader delivers silence.
  virtual int Pause(int flag);
  virtual int PreProcessFile(PCMWAVEFORMAT* format);
  // Playback: 0 filled, 1 filled partly (the last data), 2 or more nothing left.
  virtual int ProcessOneBuffer(WAVEHDR* header) = 0;
  virtual int PostProcessFile();
  virtual int CloseFile() = 0;
  virtual int Abort();

 protected:
  INT16 pauseFlag = 0;
};

// A file object on a file of the multimedia file services.
class TC_WaveMMIOBase : public TC_WaveIOBase {
 public:
  int IsOpen() override;
  int CloseFile() override;
  // 0 when the file is open, 1 otherwise.
  virtual int Open(const std::string& name, DWORD flags);

 protected:
  HMMIO hmmio = 0;
  MMCKINFO riffChunk;
  MMCKINFO subChunk;
};

// A filter that sees every recorded buffer.
class TC_RecordFilter {
 public:
  TC_RecordFilter() = default;
  TC_RecordFilter(const TC_RecordFilter&) = delete;
  TC_RecordFilter& operator=(const TC_RecordFilter&) = delete;

  virtual int PriorStart(TC_WaveIn* device);
  virtual int PriorCalculate(WAVEHDR* header);
  // Non-zero refuses the format; the filter then stays idle.
  virtual int SetRecordParms(const PCMWAVEFORMAT* format);
  virtual ~TC_RecordFilter();
  virtual int Start() = 0;
  virtual int Calculate(WAVEHDR* header) = 0;
  virtual int Cleanup() = 0;
  virtual int GetFilterId() = 0;

  TC_WaveIn* GetWaveIn() const { return waveIn; }

 protected:
  TC_WaveIn* waveIn = nullptr;

 private:
  friend class TC_WaveIn;
};

// A source of playback buffers that is not a file.
class TC_BufferProvider {
 public:
  TC_BufferProvider() = default;
  TC_BufferProvider(const TC_BufferProvider&) = delete;
  TC_BufferProvider& operator=(const TC_BufferProvider&) = delete;

  virtual int PriorStart(TC_WaveOut* device);
  virtual int GetWaveFormat(PCMWAVEFORMAT* format);
  virtual ~TC_BufferProvider();
  virtual int Start() = 0;
  // A header came back from the driver.
  virtual int Done(WAVEHDR* header) = 0;
  virtual int Closed() = 0;

  // Between PriorStart and Closed only; without a device each shows the
  // assertion box and answers an error (1), 0 headers or null.
  int Close();
  int PutBuffer(WAVEHDR* header);
  UINT16 GetMaxWaveHdrs();
  WAVEHDR* GetHeader(int index);

 protected:
  TC_WaveOut* waveOut = nullptr;

 private:
  friend class TC_WaveOut;
};

// The notification object of a device; every notification does nothing here.
class TC_AuralonCallBackObj {
 public:
  virtual void WimStarted() {}
  virtual void WomStarted() {}
  virtual void WimData() {}
  virtual void WomData() {}
  virtual void WimClosed(TC_WaveFileInfo* info) { (void)info; }
  virtual void WomClosed(TC_WaveFileInfo* info) { (void)info; }
  virtual void WimError() {}
  virtual void WomError() {}
  // Virtual, so that an object deleted through this base goes whole.
  virtual ~TC_AuralonCallBackObj() = default;
};

// A raw consumer of every recorded buffer.
class TCDataSink {
 public:
  virtual ~TCDataSink() = default;
  // Stores the four values; non-zero refuses the format (the device drops the sink).
  virtual int SetFormat(UINT16 bitsPerSample, DWORD samplesPerSecond, UINT16 channels, DWORD bufferBytes);
  virtual int SinkData(char* data, DWORD bytes) = 0;

 protected:
  UINT16 bitsPerSample = 0;
  DWORD samplesPerSecond = 0;
  UINT16 channels = 0;
  DWORD bufferBytes = 0;
};
