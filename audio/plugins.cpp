// Audio plug-in interfaces: the default bodies, and the provider's calls through its device.
#include "audio/plugins.h"

#include "audio/sonadepo.h"
#include "audio/waveout.h"

#include <vector>

// --- TC_WaveIOBase ----------------------------------------------------------------

TC_WaveIOBase::~TC_WaveIOBase() = default;

// Only the flag is stored here, narrowed to 16 bits; nothing is held back by this call itself. A
// derived reader or writer has to look at pauseFlag in its own ProcessOneBuffer.
int TC_WaveIOBase::Pause(int flag) {
  pauseFlag = static_cast<INT16>(flag);
  return flag;
}

int TC_WaveIOBase::PreProcessFile(PCMWAVEFORMAT*) { return 0; }
int TC_WaveIOBase::PostProcessFile() { return 0; }
// The default abort is a plain close through the virtual CloseFile. PostProcessFile is not run, so
// a class that completes its file there must override this if an aborted file needs the same step.
int TC_WaveIOBase::Abort() { return CloseFile(); }

// --- TC_WaveMMIOBase --------------------------------------------------------------

int TC_WaveMMIOBase::IsOpen() { return hmmio != 0; }

int TC_WaveMMIOBase::CloseFile() {
  if (!hmmio) return 1;
  UINT rc = mmioClose(hmmio, 0);
  // The handle is cleared whatever mmioClose answered, so IsOpen turns false and a second
  // CloseFile takes the early return with 1.
  hmmio = 0;
  return static_cast<int>(rc);
}

int TC_WaveMMIOBase::Open(const std::string& name, DWORD flags) {
  // mmioOpen takes a writable text.
  std::vector<char> text(name.begin(), name.end());
  // The copy holds the characters only; mmioOpen finds the end of the name by this terminator.
  text.push_back('\0');
  hmmio = mmioOpen(text.data(), nullptr, flags);
  return hmmio ? 0 : 1;
}

// --- TC_RecordFilter --------------------------------------------------------------

TC_RecordFilter::~TC_RecordFilter() = default;

int TC_RecordFilter::PriorStart(TC_WaveIn* device) {
  // Stored before Start runs, so a derived Start can already use GetWaveIn().
  waveIn = device;
  return Start();
}

int TC_RecordFilter::PriorCalculate(WAVEHDR* header) { return Calculate(header); }
int TC_RecordFilter::SetRecordParms(const PCMWAVEFORMAT*) { return 0; }

// --- TC_BufferProvider ------------------------------------------------------------

TC_BufferProvider::~TC_BufferProvider() = default;

int TC_BufferProvider::PriorStart(TC_WaveOut* device) {
  // The order matters: a provider may queue its first headers from within Start, and PutBuffer,
  // GetHeader and GetMaxWaveHdrs need waveOut for that.
  waveOut = device;
  return Start();
}

int TC_BufferProvider::GetWaveFormat(PCMWAVEFORMAT*) { return 0; }

int TC_BufferProvider::Close() {
  if (!waveOut) {
    SonadepoAssert(__LINE__, kSonadepoPluginModule);
    return 1;
  }
  return waveOut->Close();
}

int TC_BufferProvider::PutBuffer(WAVEHDR* header) {
  if (!waveOut) {
    SonadepoAssert(__LINE__, kSonadepoPluginModule);
    return 1;
  }
  return waveOut->PutBuffer(header);
}

UINT16 TC_BufferProvider::GetMaxWaveHdrs() {
  if (!waveOut) {
    SonadepoAssert(__LINE__, kSonadepoPluginModule);
    // With 0 a loop over the headers simply does not run.
    return 0;
  }
  return waveOut->GetMaxWaveHdrs();
}

WAVEHDR* TC_BufferProvider::GetHeader(int index) {
  if (!waveOut) {
    SonadepoAssert(__LINE__, kSonadepoPluginModule);
    return nullptr;
  }
  WAVEHDR* header = waveOut->GetHeader(index);
  // The null is still handed on after the box, so the caller has to check for it.
  if (!header) SonadepoAssert(__LINE__, kSonadepoPluginModule);
  return header;
}

// --- TCDataSink -------------------------------------------------------------------

int TCDataSink::SetFormat(UINT16 bits, DWORD rate, UINT16 channelCount, DWORD bytes) {
  // An override that wants these fields filled must call this body, as LoggedSink does; its own
  // return value then decides whether the format is accepted.
  bitsPerSample = bits;
  samplesPerSecond = rate;
  channels = channelCount;
  bufferBytes = bytes;
  return 0;
}
