// Wave device base: format record, header ring and buffer memory, plug-in slots, the debug switch, trace and the "Assert" box.
#include "audio/sonadepo.h"

#include "platform/kernel/globalmem.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "trace/zorb.h"

#include <cstdarg>

namespace {

// A moveable block is known by its handle, so TC_AuralonMemory has to lock it before there is an
// address to use.
constexpr UINT16 kBlockFlags = GMEM_SHARE | GMEM_MOVEABLE;
constexpr int kTraceBytes = 1024;

// One copy for the whole library, as in its single data segment.
INT16 g_debug = 0;

}  // namespace

void SonadepoAssert(int line, const char* module) {
  char text[128];
  FormatText(text, sizeof text, "Line:%i,Module%s", line, module);
  MessageBox(0, text, "Assert", MB_OK);
}

INT16 SonadepoDebug() { return g_debug; }

// --- TC_AuralonMemory -----------------------------------------------------------

TC_AuralonMemory::TC_AuralonMemory(UINT16 flags, DWORD size) : requestedSize(size) {
  handle = GlobalAlloc(flags, size);
  if (!handle) return;
  // If the lock fails, the handle stays set while pointer is null: IsOk answers false, and the
  // destructor frees the block without unlocking it.
  pointer = GlobalLock(handle);
  // The system may round an allocation up, so this can be larger than requestedSize.
  reportedSize = GlobalSize(handle);
}

TC_AuralonMemory::~TC_AuralonMemory() {
  if (!handle) return;
  if (pointer) GlobalUnlock(handle);
  GlobalFree(handle);
}

// --- TC_Sonadepo ------------------------------------------------------------------

TC_Sonadepo::TC_Sonadepo(int bits, long rate, int channelCount, long bufferMs, UINT16 formatTag)
    : bitsPerSample(static_cast<INT16>(bits)),
      samplesPerSecond(static_cast<LONG>(rate)),
      channels(static_cast<INT16>(channelCount)),
      bufferMilliseconds(static_cast<LONG>(bufferMs)) {
  // Read at each construction into the one shared switch, so the newest device decides for the
  // older ones too. A missing key gives 0.
  g_debug = static_cast<INT16>(GetPrivateProfileInt("Debug", "sonadepo", 0, "tldebug.ini"));

  // About two seconds of headers; no buffer duration at all gives none.
  maxWaveHdrs = static_cast<UINT16>(bufferMilliseconds > 0 ? kRingMs / bufferMilliseconds : 0);
  // The division rounds down: 250 ms gives 8 headers, 1000 ms gives 2, 1500 ms gives 1 and
  // anything above 2000 ms gives 0. Too few headers only beep and leave a debug line; construction
  // goes on.
  if (maxWaveHdrs < 2) {
    MessageBeep(static_cast<UINT>(-1));
    OutputDebugString("Sonadepo: MAX_WAVEHEADERS<2\n");
  }
  // Sized with null entries before any block is made, because construction can stop halfway;
  // GetHeader then answers null for the slots not reached.
  headerBlocks.resize(maxWaveHdrs);
  dataBlocks.resize(maxWaveHdrs);

  formatBlock = std::make_unique<TC_AuralonMemory>(kBlockFlags, static_cast<DWORD>(sizeof(PCMWAVEFORMAT)));
  if (!formatBlock->IsOk()) {
    SonadepoAssert(__LINE__, kSonadepoDeviceModule);
    // Dropped so that Format() answers null, which the install methods test before they pass the
    // format on.
    formatBlock.reset();
    hasMemory = false;
    return;
  }
  PCMWAVEFORMAT* f = formatBlock->GetFormat();
  int bytesPerSample = bits / 8;
  f->wf.wFormatTag = formatTag;
  f->wf.nChannels = static_cast<WORD>(channels);
  f->wf.nSamplesPerSec = static_cast<DWORD>(samplesPerSecond);
  // For 16-bit mono at 8000 Hz this is 1 * 8000 * 2 = 16000 bytes a second, with a block of 2
  // bytes below.
  f->wf.nAvgBytesPerSec = static_cast<DWORD>(channels * samplesPerSecond * bytesPerSample);
  f->wf.nBlockAlign = static_cast<WORD>(channels * bytesPerSample);
  f->wBitsPerSample = static_cast<WORD>(bits);

  // Multiplied in this order, divided last; wide enough that no argument overflows.
  long long length = static_cast<long long>(bufferMilliseconds) * samplesPerSecond * channels * bytesPerSample / 1000;
  // 1000 ms of 8-bit mono at 8000 Hz is 8000 bytes and passes; 1000 ms of 16-bit stereo at 44100
  // Hz is 176400, above kMaxBufferLength (65534), and is refused.
  if (length > static_cast<long long>(kMaxBufferLength) || (maxWaveHdrs > 0 && length <= 0)) {
    // The data blocks must hold what the headers say: no ring at all then.
    SonadepoAssert(__LINE__, kSonadepoDeviceModule);
    hasMemory = false;
    return;
  }
  // A length of zero or less gets this far only when there are no headers, and is then kept as 0.
  bufferLength = static_cast<LONG>(length > 0 ? length : 0);

  for (UINT16 i = 0; i < maxWaveHdrs; ++i) {
    auto header = std::make_unique<TC_AuralonMemory>(kBlockFlags, static_cast<DWORD>(sizeof(WAVEHDR)));
    if (!header->IsOk()) {
      SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      hasMemory = false;
      return;
    }
    auto data = std::make_unique<TC_AuralonMemory>(kBlockFlags, static_cast<DWORD>(bufferLength));
    if (!data->IsOk()) {
      SonadepoAssert(__LINE__, kSonadepoDeviceModule);
      hasMemory = false;
      return;
    }
    // The allocation flags do not ask for zeroed memory, so the whole header is cleared before its
    // fields are set.
    WAVEHDR* h = header->GetWaveHdr();
    *h = WAVEHDR{};
    h->lpData = data->GetData();
    h->dwBufferLength = static_cast<DWORD>(bufferLength);
    // The ring index travels with the header, so whoever gets it back from the driver can tell
    // which one it is.
    h->dwUser = i;
    // A slot is filled only once both blocks exist, so GetHeader does not hand out a header
    // without its data.
    headerBlocks[i] = std::move(header);
    dataBlocks[i] = std::move(data);
  }
}

TC_Sonadepo::~TC_Sonadepo() = default;

WAVEHDR* TC_Sonadepo::GetHeader(int index) const {
  if (index < 0 || index >= maxWaveHdrs || !headerBlocks[index]) return nullptr;
  return headerBlocks[index]->GetWaveHdr();
}

int TC_Sonadepo::InstallIOObject(TC_WaveIOBase* object) {
  if (IsBusy()) return 1;
  // Only the pointer is kept, as for the other plug-ins: the destructor deletes none of them, and
  // the caller must keep the object alive until it is replaced or removed.
  waveIO = object;
  puts("New WaveIO installed");
  return 0;
}

int TC_Sonadepo::InstallWaveCB(TC_AuralonCallBackObj* object) {
  if (IsBusy()) return 1;
  waveCB = object;
  return 0;
}

int TC_Sonadepo::InstallFilter(TC_RecordFilter* filter) {
  if (IsBusy()) return 1;
  recordFilter = filter;
  // A filter that refuses the format stays installed and keeps itself idle.
  if (filter && Format()) filter->SetRecordParms(Format());
  return 0;
}

int TC_Sonadepo::InstallProvider(TC_BufferProvider* provider) {
  if (IsBusy()) return 1;
  bufferProvider = provider;
  // The provider gets the device's own record and may rewrite it. The buffers keep the byte length
  // worked out at construction, so a new format changes how long each one plays.
  if (provider && Format()) provider->GetWaveFormat(Format());
  return 0;
}

TC_WaveIOBase* TC_Sonadepo::ChangeWaveIo(TC_WaveIOBase* newObject) {
  TC_WaveIOBase* old = waveIO;
  // The slot stays empty during the swap, so it offers neither the object being closed nor the one
  // still being prepared.
  waveIO = nullptr;
  if (old) {
    puts("ChangeWaveIo: PostProcess & Closing File");
    old->PostProcessFile();
    old->CloseFile();
  }
  if (newObject) {
    // The caller opens the new file beforehand. A closed one shows the box but is installed all
    // the same.
    SONADEPO_ASSERT(newObject->IsOpen(), kSonadepoDeviceModule);
    if (Format()) newObject->PreProcessFile(Format());
  }
  waveIO = newObject;
  // The old object is closed but not deleted; it belongs to the caller again.
  return old;
}

void TC_Sonadepo::OpenTrace(const char* name, const char* created) {
  // The channel is made only if the switch is on at this moment. A device created without one
  // stays silent even when a later device turns the switch on.
  if (!g_debug) return;
  traceChannel = std::make_unique<TC_Zorbal>(name);
  puts(created);
  tracef("%i Bits, %liHz, %i Channel(s), Buf %lims", static_cast<int>(bitsPerSample),
         static_cast<long>(samplesPerSecond), static_cast<int>(channels), static_cast<long>(bufferMilliseconds));
}

void TC_Sonadepo::puts(const char* line, const char* extra) {
  if (g_debug && traceChannel) traceChannel->Write(line, extra);
}

void TC_Sonadepo::tracef(const char* format, ...) {
  // Tested before the formatting, so a silent trace costs next to nothing.
  if (!g_debug || !traceChannel) return;
  char line[kTraceBytes];
  va_list args;
  va_start(args, format);
  FormatTextV(line, sizeof line, format, args);
  va_end(args);
  traceChannel->Write(line);
}
