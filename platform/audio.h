// Our stand-in for DirectSound: a software mixer of emulated sound buffers,
// mixed into one 44,100 Hz 16-bit stereo stream that a backend pulls (SDL's
// audio callback, or the null device of the tests, platform/fake/null_audio.h).
//
// A secondary buffer holds PCM (8 or 16 bits, 1 or 2 channels, 100..200,000
// Hz) and has a play cursor that moves by whole frames and wraps when
// looping, a volume in hundredths of a decibel (0 full, -10000 silent), and
// position notifications on events. Lock hands out the buffer's own memory;
// the mixer never reads a locked region (it plays it as silence), so a writer
// never races the mixer. Notifications are signalled as the cursor passes
// them; an event with an inline handler has it run once the mixer has
// released its lock.
// Lock order: a caller's own lock may be held when calling into a buffer; the
// mixer's lock is innermost and never held while signalling.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/threads.h"
#include "platform/types.h"

namespace plat {

using LONG = std::int32_t;

// The 16-byte PCM wave format record (no extra size field).
struct PcmWaveFormat {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
};
static_assert(sizeof(PcmWaveFormat) == 16);

enum : WORD { WAVE_FORMAT_PCM = 1 };
enum : DWORD {
  DSBCAPS_PRIMARYBUFFER = 0x1,
  DSBCAPS_LOCSOFTWARE = 0x8,
  DSBCAPS_CTRLVOLUME = 0x80,
  DSBCAPS_CTRLPOSITIONNOTIFY = 0x100,
  DSBCAPS_GLOBALFOCUS = 0x8000,
  DSBPLAY_LOOPING = 0x1,
  DSBSTATUS_PLAYING = 0x1,
  DSBSTATUS_LOOPING = 0x4,
  DSBPN_OFFSETSTOP = 0xFFFFFFFF,
  DSBSIZE_MAX = 0x0FFFFFFF,
};
enum : LONG { DSBVOLUME_MIN = -10000, DSBVOLUME_MAX = 0 };

constexpr DWORD kMixRate = 44100;  // frames per second of the mixed stream

struct DSBUFFERDESC {
  DWORD dwSize = 20;
  DWORD dwFlags = 0;
  DWORD dwBufferBytes = 0;
  DWORD dwReserved = 0;
  const PcmWaveFormat* lpwfxFormat = nullptr;
};

struct DSBPOSITIONNOTIFY {
  DWORD dwOffset = 0;
  std::shared_ptr<Event> hEventNotify;
};

struct MixerState;
class SoundBuffer;

// Position notifications of one buffer (the buffer's notify interface).
class SoundNotify {
 public:
  // Replaces the positions; only while the buffer is stopped. Offsets must
  // lie inside the buffer (or be DSBPN_OFFSETSTOP) and events be non-null.
  bool SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions);

 private:
  friend class SoundBuffer;
  explicit SoundNotify(SoundBuffer& owner) : owner_(owner) {}
  SoundBuffer& owner_;
};

// One buffer of the device. Every call is thread-safe.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // Gives the memory of `bytes` bytes at `offset` (split in two when it wraps
  // round the end: p2/n2, else null/0). Only one region may be locked at once.
  bool Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2);
  bool Unlock(void* p1, DWORD n1, void* p2, DWORD n2);
  bool Play(DWORD flags);
  bool Stop();  // keeps the cursor
  bool SetCurrentPosition(DWORD offset);
  bool GetCurrentPosition(DWORD* play, DWORD* write);
  bool GetStatus(DWORD* status);
  bool SetVolume(LONG hundredthsDb);  // -10000..0, else false and kept
  bool GetVolume(LONG* hundredthsDb);
  bool SetFormat(const PcmWaveFormat& format);  // primary only, no effect
  // The notify interface, or null (primary buffers, injected failure).
  SoundNotify* QueryNotify();

 private:
  friend class AudioDevice;
  friend class SoundNotify;
  SoundBuffer(std::shared_ptr<MixerState> mixer, int slot, bool notifyFails);
  std::shared_ptr<MixerState> mixer_;
  int slot_;
  bool notifyFails_;
  SoundNotify notify_{*this};
};

enum class AudioFault { kPrimary, kCreateBuffer, kNotify, kLock, kPlay };

// What feeds the mixed stream to a sink.
class AudioDevice;
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts pulling AudioDevice::Mix; false when the sink cannot be opened.
  virtual bool Open(AudioDevice& device) = 0;
  // Stops pulling; once it returns, no Mix call is running.
  virtual void Close() = 0;
  // True when notifications are handled inline by the pump (tests).
  virtual bool NotifiesInline() const { return false; }
  // Test hook: true when the next operation of this kind is to fail.
  virtual bool TakeFault(AudioFault fault) { return false; }
};

class AudioDevice {
 public:
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // A primary buffer (DSBCAPS_PRIMARYBUFFER, 0 bytes, no format) or a
  // secondary one with a valid PCM format; false otherwise.
  bool CreateSoundBuffer(const DSBUFFERDESC& desc, std::unique_ptr<SoundBuffer>* out);
  bool NotifiesInline() const;

  // Backend side: mixes `frames` interleaved stereo frames into `out`, moves
  // the cursors and signals the notifications crossed.
  void Mix(std::int16_t* out, std::size_t frames);
  // Test hook: while held, notifications are signalled but inline handlers
  // do not run. kSignalled leaves the signals set (a worker that has not yet
  // woken); kTaken takes them at once (a worker that woke and lost the
  // processor before it looked at anything). kNone releases: the taken
  // signals are handled, with the epochs they were taken at, then the events
  // still set.
  enum class InlineHold { kNone, kSignalled, kTaken };
  void HoldInline(InlineHold hold);

 private:
  friend std::shared_ptr<AudioDevice> OpenAudioDevice();
  explicit AudioDevice(AudioBackend* backend);
  AudioBackend* backend_;
  std::shared_ptr<MixerState> mixer_;
};

// The backend used by OpenAudioDevice; null (the default) means no device.
void InstallAudioBackend(AudioBackend* backend);
AudioBackend* InstalledAudioBackend();
// Opens the device on the installed backend; null when it cannot be opened.
std::shared_ptr<AudioDevice> OpenAudioDevice();

// Attenuation in hundredths of a decibel as a 16.16 gain; -10000 is silence.
std::int32_t GainFromHundredthsDb(LONG hundredthsDb);

}  // namespace plat
