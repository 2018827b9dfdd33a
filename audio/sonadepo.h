// Wave device base: the PCM format, the ring of headers with their buffer memory, the plug-in slots, trace and assertions.
#pragma once

#include "audio/plugins.h"

#include <memory>
#include <string>
#include <vector>

/*
 * The audio path of a recording and of a playback:
 *
 *   driver --MM_WIM_DATA--> TC_WaveIn --> TCDataSink::SinkData
 *     ^                        |      --> TC_RecordFilter::PriorCalculate
 *     |                        |      --> TC_WaveIOBase::ProcessOneBuffer (TC_WaveSave: into the file)
 *     +---- waveInAddBuffer ---+
 *
 *   file (TC_WaveLoad) or TC_BufferProvider --> headers --waveOutWrite--> driver
 *     ^                                                                     |
 *     +------------------------ TC_WaveOut <------- MM_WOM_DONE ------------+
 *
 * Every header and data block comes from TC_AuralonMemory at construction
 * and lives until the device is destroyed; the driver holds a header only
 * between its add (write) and its MM_WIM_DATA (MM_WOM_DONE).
 */

class TC_Zorbal;
struct TC_AdditionalInfo;

// The module names of the assertion box.
constexpr const char* kSonadepoDeviceModule = "..\\SONADEPO\\SONADEP2";
constexpr const char* kSonadepoPluginModule = "..\\SONADEPO\\RECFIL02";

// The "Assert" box: "Line:%i,Module%s"; the code goes on after it.
void SonadepoAssert(int line, const char* module);
#define SONADEPO_ASSERT(condition, module) \
  do {                                     \
    if (!(condition)) SonadepoAssert(__LINE__, module); \
  } while (0)

// The library-wide debug switch: key "sonadepo" of section "Debug" in tldebug.ini.
INT16 SonadepoDebug();
// The window titles of the devices, "TC_WaveIn(<module>,<build date>,<build time>)".
const char* SonadepoWaveInTitle();
const char* SonadepoWaveOutTitle();
// The library's module object, made when the library joins the session.
class TModule;
TModule* SonadepoModule();

// One locked block of global memory, locked for its whole life.
class TC_AuralonMemory {
 public:
  TC_AuralonMemory(UINT16 flags, DWORD size);
  ~TC_AuralonMemory();
  TC_AuralonMemory(const TC_AuralonMemory&) = delete;
  TC_AuralonMemory& operator=(const TC_AuralonMemory&) = delete;

  int IsOk() const { return pointer != nullptr; }
  WAVEHDR* GetWaveHdr() const { return static_cast<WAVEHDR*>(pointer); }
  PCMWAVEFORMAT* GetFormat() const { return static_cast<PCMWAVEFORMAT*>(pointer); }
  char* GetData() const { return static_cast<char*>(pointer); }
  TC_AdditionalInfo* GetInfo() const { return static_cast<TC_AdditionalInfo*>(pointer); }
  DWORD GetSize() const { return reportedSize; }

 private:
  HGLOBAL handle = 0;
  void* pointer = nullptr;
  DWORD requestedSize = 0;
  DWORD reportedSize = 0;
};

class TC_Sonadepo {
 public:
  static constexpr DWORD kMaxBufferLength = 0xFFFE;
  static constexpr long kRingMs = 2000;  // the headers hold about this much sound

  TC_Sonadepo(int bits, long samplesPerSecond, int channels, long bufferMilliseconds, UINT16 formatTag);
  TC_Sonadepo(const TC_Sonadepo&) = delete;
  TC_Sonadepo& operator=(const TC_Sonadepo&) = delete;

  virtual int PrepareHeader(WAVEHDR* header) = 0;
  virtual int UnprepareHeader(WAVEHDR* header) = 0;
  virtual int PutBuffer(WAVEHDR* header) = 0;
  virtual int Close() = 0;
  virtual ~TC_Sonadepo();
  virtual int Start(UINT device) = 0;
  virtual int Stop() = 0;
  virtual int IsBusy() = 0;

  // 1 (refused) while the device is busy, else 0; null removes the plug-in.
  int InstallIOObject(TC_WaveIOBase* object);
  int InstallWaveCB(TC_AuralonCallBackObj* object);
  int InstallFilter(TC_RecordFilter* filter);
  int InstallProvider(TC_BufferProvider* provider);
  // Swaps the file object, also while the device runs; answers the old one.
  TC_WaveIOBase* ChangeWaveIo(TC_WaveIOBase* newObject);

  UINT16 GetMaxWaveHdrs() const { return maxWaveHdrs; }
  // Header index of the ring, or null (index out of range, block missing).
  WAVEHDR* GetHeader(int index) const;
  const PCMWAVEFORMAT* GetFormat() const { return formatBlock ? formatBlock->GetFormat() : nullptr; }
  LONG GetBufferLength() const { return bufferLength; }
  // Whether every block could be had: a device without them refuses to start.
  bool HasMemory() const { return hasMemory; }

  // One line to the device's trace box (debug mode only).
  void puts(const char* line, const char* extra = nullptr);
  // One formatted line, as wsprintf formats it.
  void tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));

 protected:
  PCMWAVEFORMAT* Format() const { return formatBlock ? formatBlock->GetFormat() : nullptr; }
  // Opens the device's trace box in debug mode and writes the creation lines.
  void OpenTrace(const char* name, const char* created);

  std::unique_ptr<TC_Zorbal> traceChannel;
  INT16 bitsPerSample;
  LONG samplesPerSecond;
  INT16 channels;
  LONG bufferMilliseconds;
  LONG bufferLength = 0;
  UINT16 maxWaveHdrs = 0;
  std::unique_ptr<TC_AuralonMemory> formatBlock;
  std::vector<std::unique_ptr<TC_AuralonMemory>> headerBlocks;
  std::vector<std::unique_ptr<TC_AuralonMemory>> dataBlocks;
  TC_AuralonCallBackObj* waveCB = nullptr;
  TC_WaveIOBase* waveIO = nullptr;
  TC_RecordFilter* recordFilter = nullptr;
  TC_BufferProvider* bufferProvider = nullptr;
  INT16 stopping = 0;
  INT16 headersInDriver = 0;
  bool hasMemory = true;
};
