// The aux driver over ALSA: every simple mixer control of the default card that has a volume is one device.
#include "platform/mm/mmsystem.h"
#include "platform/mm/private/auxdriver.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <vector>

namespace telva {
namespace {

// The library's own complaints (no card, no default device) go nowhere: a
// missing mixer is answered as no devices.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// One open of the mixer per call: the card may come and go between calls, and
// a call never holds the mixer while the session waits.
class Mixer {
 public:
  // Device numbers are positions in elems_. When any step of opening fails, mixer_ is null and
  // elems_ is empty, so Count answers 0 and At answers null, which the driver's calls turn into
  // MMSYSERR_BADDEVICEID.
  Mixer() {
    // The static's initializer installs the handler once per process, and does so before the first
    // open, so that even that open fails silently.
    static const bool quiet = (snd_lib_error_set_handler(QuietAlsaError), true);
    (void)quiet;
    if (snd_mixer_open(&mixer_, 0) < 0) {
      mixer_ = nullptr;
      return;
    }
    if (snd_mixer_attach(mixer_, "default") < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 ||
        snd_mixer_load(mixer_) < 0) {
      // Closed here because the destructor skips a null mixer_.
      snd_mixer_close(mixer_);
      mixer_ = nullptr;
      return;
    }
    // The elements belong to the mixer and go when it is closed, so a pointer from At is good only
    // while this Mixer lives.
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e))
      if (snd_mixer_selem_is_active(e) &&
          (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_capture_volume(e)))
        elems_.push_back(e);
  }
  ~Mixer() {
    if (mixer_) snd_mixer_close(mixer_);
  }
  // A copy would close the same mixer handle twice.
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  bool Open() const { return mixer_ != nullptr; }
  UINT Count() const { return static_cast<UINT>(elems_.size()); }
  snd_mixer_elem_t* At(UINT device) const { return device < elems_.size() ? elems_[device] : nullptr; }

 private:
  snd_mixer_t* mixer_ = nullptr;
  std::vector<snd_mixer_elem_t*> elems_;
};

// A control's range and the 0 .. 0xFFFF of a channel, both ways.
WORD ToChannel(long value, long min, long max) {
  // An empty range has no scale; returning here also keeps the division below from dividing by
  // zero.
  if (max <= min) return 0;
  if (value <= min) return 0;
  if (value >= max) return 0xFFFF;
  // Rounds down: in a range of 0 to 100, the value 50 gives 50 * 65535 / 100 = 32767.
  return static_cast<WORD>((value - min) * 0xFFFF / (max - min));
}
long FromChannel(WORD value, long min, long max) {
  if (max <= min) return min;
  // Adding half the divisor rounds to the nearest step, so values survive the trip both ways:
  // 32767 in a range of 0 to 100 gives (3276700 + 32767) / 65535 = 50, where plain division would
  // give 49.
  return min + (static_cast<long>(value) * (max - min) + 0x7FFF) / 0xFFFF;
}

// Holds no state: each call opens its own Mixer and looks the device up again, so a number that
// Count covered a moment ago can still be refused if the card has gone.
class AlsaDriver : public AuxDriver {
 public:
  UINT Count() override {
    Mixer m;
    return m.Count();
  }
  MMRESULT Caps(UINT device, AUXCAPS* caps) override {
    Mixer m;
    snd_mixer_elem_t* e = m.At(device);
    if (!e) return MMSYSERR_BADDEVICEID;
    // A name longer than 31 characters is cut to fit and still ends in a null.
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", snd_mixer_selem_get_name(e));
    // A control with both volumes is treated as playback. GetVolume and SetVolume make the same
    // choice, and the three must agree, or the capabilities would describe the other side of the
    // control.
    caps->wTechnology = snd_mixer_selem_has_playback_volume(e) ? 0 : AUXCAPS_AUXIN;
    caps->dwSupport = AUXCAPS_VOLUME;
    bool mono = snd_mixer_selem_has_playback_volume(e) ? snd_mixer_selem_is_playback_mono(e)
                                                        : snd_mixer_selem_is_capture_mono(e);
    if (!mono) caps->dwSupport |= AUXCAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
  }
  MMRESULT GetVolume(UINT device, DWORD* volume) override {
    Mixer m;
    snd_mixer_elem_t* e = m.At(device);
    if (!e) return MMSYSERR_BADDEVICEID;
    long min = 0, max = 0, left = 0, right = 0;
    bool playback = snd_mixer_selem_has_playback_volume(e);
    int rc = playback ? snd_mixer_selem_get_playback_volume_range(e, &min, &max)
                      : snd_mixer_selem_get_capture_volume_range(e, &min, &max);
    if (rc < 0) return MMSYSERR_ERROR;
    auto get = [&](snd_mixer_selem_channel_id_t ch, long* v) {
      return playback ? snd_mixer_selem_get_playback_volume(e, ch, v) : snd_mixer_selem_get_capture_volume(e, ch, v);
    };
    if (get(SND_MIXER_SCHN_FRONT_LEFT, &left) < 0) return MMSYSERR_ERROR;
    // Only the left channel is required; a control that can't give a right one reports the left
    // level in both words.
    if (get(SND_MIXER_SCHN_FRONT_RIGHT, &right) < 0) right = left;  // a mono control
    *volume = static_cast<DWORD>(MAKELONG(ToChannel(left, min, max), ToChannel(right, min, max)));
    return MMSYSERR_NOERROR;
  }
  MMRESULT SetVolume(UINT device, DWORD volume) override {
    Mixer m;
    snd_mixer_elem_t* e = m.At(device);
    if (!e) return MMSYSERR_BADDEVICEID;
    long min = 0, max = 0;
    bool playback = snd_mixer_selem_has_playback_volume(e);
    int rc = playback ? snd_mixer_selem_get_playback_volume_range(e, &min, &max)
                      : snd_mixer_selem_get_capture_volume_range(e, &min, &max);
    if (rc < 0) return MMSYSERR_ERROR;
    // The low word is left, the high word right: 0xFFFF0000 puts left at min and right at max.
    long left = FromChannel(LOWORD(volume), min, max), right = FromChannel(HIWORD(volume), min, max);
    auto set = [&](snd_mixer_selem_channel_id_t ch, long v) {
      return playback ? snd_mixer_selem_set_playback_volume(e, ch, v) : snd_mixer_selem_set_capture_volume(e, ch, v);
    };
    bool mono = playback ? snd_mixer_selem_is_playback_mono(e) : snd_mixer_selem_is_capture_mono(e);
    // One channel can take only one level, so the right word is dropped.
    if (mono) return set(SND_MIXER_SCHN_MONO, left) < 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    if (set(SND_MIXER_SCHN_FRONT_LEFT, left) < 0 || set(SND_MIXER_SCHN_FRONT_RIGHT, right) < 0)
      return MMSYSERR_ERROR;
    return MMSYSERR_NOERROR;
  }
};

}  // namespace

// The driver is a static shared by all callers, who must not delete it.
AuxDriver* AlsaAuxDriver() {
  static AlsaDriver driver;
  return &driver;
}

}  // namespace telva
