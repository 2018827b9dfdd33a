// Wave devices: handles, the queue of headers in the driver, WHDR_* flags and the notifications of Windows' order.
#include "platform/mm/private/wavedevice.h"

#include "platform/kernel/module.h"
#include "platform/user/user.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

namespace telva {
namespace {

// Turns calls on wave handles into calls on a driver's stream, and keeps the header flags and
// notifications in step with it. WaveOpen enters a device in one shared table; a header must then
// be prepared before WaveQueue gives it a tag and submits it. The block comes back under that tag,
// through WaveBlockDone or out of WaveReset, and both paths end in Finish. WaveClose refuses while
// headers are queued, so a caller that wants to close early resets first.
struct Queued {
  WAVEHDR* header;
  std::uint64_t tag;
};

// WaveOpen enters a device only with a stream, so the calls below use stream without a null check.
// The headers are the caller's own, not copies, and must stay in place while they are queued.
struct Device {
  WORD handle = 0;
  WaveDirection direction = WaveDirection::Out;
  DWORD callbackType = CALLBACK_NULL;
  DWORD callback = 0;
  std::unique_ptr<WaveStream> stream;
  std::deque<Queued> queue;             // headers the driver holds, in order
  std::map<WAVEHDR*, DWORD> prepared;   // header -> buffer length when prepared
};

// Both directions share the table, so an input and an output device never have the same handle.
// Clearing the devices leaves both counters running.
struct DeviceTable {
  std::map<WORD, std::unique_ptr<Device>> devices;
  WORD next = 0;
  std::uint64_t nextTag = 0;
};

DeviceTable& Table() {
  static DeviceTable table;
  return table;
}

// A handle of the other direction counts as unknown: waveOut calls cannot reach an input device.
Device* Find(WaveDirection direction, WORD handle) {
  auto& d = Table().devices;
  auto it = d.find(handle);
  if (it == d.end() || it->second->direction != direction) return nullptr;
  return it->second.get();
}

// Handles are 16 bits and wrap: after 65535 comes 0, which is skipped because it means no handle,
// then 1 unless that is still open.
WORD NewHandle() {
  DeviceTable& t = Table();
  do {
    t.next = static_cast<WORD>(t.next + 1);
  } while (t.next == 0 || t.devices.count(t.next));
  return t.next;
}

UINT OpenMessage(WaveDirection d) { return d == WaveDirection::In ? MM_WIM_OPEN : MM_WOM_OPEN; }
UINT CloseMessage(WaveDirection d) { return d == WaveDirection::In ? MM_WIM_CLOSE : MM_WOM_CLOSE; }
UINT DoneMessage(WaveDirection d) { return d == WaveDirection::In ? MM_WIM_DATA : MM_WOM_DONE; }

// Posted, not sent: the window's handler runs later from its message queue, not inside the wave
// call.
void Notify(const Device& d, UINT message, LPARAM lParam) {
  if (d.callbackType == CALLBACK_WINDOW) PostMessage(static_cast<HWND>(d.callback), message, d.handle, lParam);
}

// A header comes back from the driver: done, out of the queue, and told.
void Finish(Device& d, std::deque<Queued>::iterator it, DWORD bytes) {
  // Taken before the erase, which makes the iterator invalid.
  WAVEHDR* h = it->header;
  d.queue.erase(it);
  // A driver's count is capped: 5000 reported for a buffer of 4096 is recorded as 4096. Output
  // ignores the count.
  if (d.direction == WaveDirection::In) h->dwBytesRecorded = std::min(bytes, h->dwBufferLength);
  h->dwFlags = (h->dwFlags & ~static_cast<DWORD>(WHDR_INQUEUE)) | WHDR_DONE;
  Notify(d, DoneMessage(d.direction), reinterpret_cast<LPARAM>(h));
}

bool HeaderArgsOk(WAVEHDR* header, UINT size) { return header && size >= sizeof(WAVEHDR); }

// The multimedia system as a module: its devices end with the session.
int MmLibMain(HINSTANCE) {
  ForgetWaveDriver();
  return 1;
}

int MmExit(int) {
  CloseAllWaveDevices();
  ForgetWaveDriver();
  return 1;
}

const TModuleDeclaration g_mmsystem("MMSYSTEM", {}, {}, TModuleHooks{MmLibMain, MmExit});

}  // namespace

UINT WaveDeviceCount(WaveDirection direction) {
  WaveDriver* driver = SessionWaveDriver();
  return driver ? driver->DeviceCount(direction) : 0;
}

MMRESULT WaveOpen(WaveDirection direction, WORD* handle, UINT deviceId, LPCWAVEFORMAT format,
                  DWORD callback, DWORD, DWORD flags) {
  if (!format) return MMSYSERR_INVALPARAM;
  WaveDriver* driver = SessionWaveDriver();
  if (!driver) return MMSYSERR_NODRIVER;
  UINT count = driver->DeviceCount(direction);
  // The mapper still passes the count check below, so with no devices it answers
  // MMSYSERR_BADDEVICEID.
  if (deviceId == WAVE_MAPPER) deviceId = 0;
  if (deviceId >= count) return MMSYSERR_BADDEVICEID;
  // Only PCM has the bits field after the common part.
  if (format->wFormatTag != WAVE_FORMAT_PCM) return WAVERR_BADFORMAT;
  PCMWAVEFORMAT pcm = *reinterpret_cast<const PCMWAVEFORMAT*>(format);
  if (!IsPlayablePcm(pcm)) return WAVERR_BADFORMAT;
  // A query ends here, before the callback and the handle pointer are checked, so both may be
  // empty.
  if (flags & WAVE_FORMAT_QUERY) return driver->Query(direction, deviceId, pcm);

  DWORD type = flags & CALLBACK_TYPEMASK;
  if (type == CALLBACK_WINDOW && !IsWindow(static_cast<HWND>(callback))) return MMSYSERR_INVALPARAM;
  if (type != CALLBACK_NULL && type != CALLBACK_WINDOW) return MMSYSERR_INVALFLAG;
  if (!handle) return MMSYSERR_INVALPARAM;

  auto d = std::make_unique<Device>();
  d->handle = NewHandle();
  d->direction = direction;
  d->callbackType = type;
  d->callback = callback;
  WaveOpenRequest request;
  request.direction = direction;
  request.device = deviceId;
  request.format = pcm;
  request.handle = d->handle;
  request.window = type == CALLBACK_WINDOW ? static_cast<HWND>(callback) : 0;
  MMRESULT rc = driver->Open(request, &d->stream);
  if (rc != MMSYSERR_NOERROR) return rc;
  if (!d->stream) return MMSYSERR_ERROR;
  WORD opened = d->handle;
  // Moving the unique_ptr into the table does not move the Device, so this reference stays valid.
  Device& dev = *d;
  Table().devices[opened] = std::move(d);
  *handle = opened;
  Notify(dev, OpenMessage(direction), 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WaveClose(WaveDirection direction, WORD handle) {
  Device* d = Find(direction, handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!d->queue.empty()) return WAVERR_STILLPLAYING;
  // Asked now because the stream is gone after the next line.
  bool reports = d->stream->ReportsClose();
  d->stream.reset();
  // The notice goes out after the device is gone: a handler may open again.
  Device closed = std::move(*d);
  Table().devices.erase(handle);
  if (reports) Notify(closed, CloseMessage(direction), 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WavePrepare(WaveDirection direction, WORD handle, WAVEHDR* header, UINT size) {
  Device* d = Find(direction, handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  // A null buffer is accepted only with length 0.
  if (!HeaderArgsOk(header, size) || (!header->lpData && header->dwBufferLength > 0))
    return MMSYSERR_INVALPARAM;
  // Preparing again keeps the first length: a header prepared with 4096 bytes, then raised to 8192
  // and prepared again, is still refused by WaveQueue.
  if (d->prepared.count(header)) return MMSYSERR_NOERROR;
  d->prepared[header] = header->dwBufferLength;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveUnprepare(WaveDirection direction, WORD handle, WAVEHDR* header, UINT size) {
  Device* d = Find(direction, handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!HeaderArgsOk(header, size)) return MMSYSERR_INVALPARAM;
  // The driver may still be using the buffer, so a queued header stays prepared.
  if (std::any_of(d->queue.begin(), d->queue.end(), [header](const Queued& q) { return q.header == header; }))
    return WAVERR_STILLPLAYING;
  // A header that was never prepared passes too; there is just nothing to erase.
  d->prepared.erase(header);
  header->dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT WaveQueue(WaveDirection direction, WORD handle, WAVEHDR* header, UINT size) {
  Device* d = Find(direction, handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!HeaderArgsOk(header, size)) return MMSYSERR_INVALPARAM;
  auto prepared = d->prepared.find(header);
  if (prepared == d->prepared.end()) return WAVERR_UNPREPARED;
  if (std::any_of(d->queue.begin(), d->queue.end(), [header](const Queued& q) { return q.header == header; }))
    return WAVERR_STILLPLAYING;
  // Never beyond the memory that was prepared: the driver reads or fills exactly this much.
  if (header->dwBufferLength > prepared->second) return MMSYSERR_INVALPARAM;
  if (direction == WaveDirection::In) header->dwBytesRecorded = 0;
  header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(WHDR_DONE)) | WHDR_INQUEUE;
  std::uint64_t tag = ++Table().nextTag;
  // Queued before it is submitted, so that a report made from within Submit already finds the tag.
  d->queue.push_back(Queued{header, tag});
  d->stream->Submit(WaveBlock{tag, header->lpData, header->dwBufferLength});
  return MMSYSERR_NOERROR;
}

// Whether the device runs or is paused is known only to the stream; nothing is recorded here.
MMRESULT WaveRun(WaveDirection direction, WORD handle, bool run) {
  Device* d = Find(direction, handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  d->stream->Run(run);
  return MMSYSERR_NOERROR;
}

MMRESULT WaveReset(WaveDirection direction, WORD handle) {
  Device* d = Find(direction, handle);
  if (!d) return MMSYSERR_INVALHANDLE;
  std::vector<WaveBlockReturn> back = d->stream->Reset();
  // Resetting stops recording; playback keeps its pause state.
  if (direction == WaveDirection::In) d->stream->Run(false);
  // Goes through the returned blocks, not the queue, because Finish erases from the queue. A
  // header the stream does not return stays queued, and WaveClose then keeps answering
  // WAVERR_STILLPLAYING.
  for (const WaveBlockReturn& r : back) {
    auto it = std::find_if(d->queue.begin(), d->queue.end(), [&](const Queued& q) { return q.tag == r.tag; });
    if (it != d->queue.end()) Finish(*d, it, r.bytes);
  }
  return MMSYSERR_NOERROR;
}

// A late report is harmless: the handle may be closed or the tag already finished. Tags are not
// reused, so even under a reused handle it cannot finish a newer header.
void WaveBlockDone(WORD handle, std::uint64_t tag, DWORD bytes) {
  auto& devices = Table().devices;
  auto dev = devices.find(handle);
  if (dev == devices.end()) return;
  Device& d = *dev->second;
  auto it = std::find_if(d.queue.begin(), d.queue.end(), [tag](const Queued& q) { return q.tag == tag; });
  if (it != d.queue.end()) Finish(d, it, bytes);
}

void CloseAllWaveDevices() {
  // The table is emptied before the streams end, so a block reported while they stop finds no
  // device and neither touches its header nor posts a message.
  auto devices = std::move(Table().devices);
  Table().devices.clear();
  for (auto& [h, d] : devices) d->stream.reset();
}

}  // namespace telva
