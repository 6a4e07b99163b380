/*
 * Mixes PCM sound buffers into one stereo stream on demand and signals events as play cursors pass
 * chosen positions. CreateSoundBuffer puts a BufferState in a slot of the MixerState that device
 * and buffers share, and a SoundBuffer finds it again by slot index under the mixer's mutex. Mix
 * takes the same mutex, has MixBuffer add the playing buffers to a 32-bit sum and advance their
 * cursors, then clamps the sum. Inline event handlers run, or are held back, after the mutex is
 * released.
 */
#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace plat {

// Guarded by the mixer's mutex. A primary buffer keeps zero bytes, frames, block align and step,
// so code that divides by these must turn primaries away first.
struct BufferState {
  bool primary = false;
  PcmWaveFormat format{};
  std::unique_ptr<std::uint8_t[]> data;
  DWORD bytes = 0;
  DWORD frames = 0;
  bool playing = false;
  bool looping = false;
  DWORD frame = 0;         // play cursor in frames
  std::uint32_t frac = 0;  // fraction of a frame, of 2^32
  std::uint64_t step = 0;  // source frames per mixed frame, 32.32
  LONG volume = 0;
  std::int32_t gain = 65536;
  std::vector<DSBPOSITIONNOTIFY> notifies;
  bool locked = false;
  DWORD lockOffset = 0, lockBytes = 0;
};

// Shared by the device and its buffers, so a SoundBuffer may outlive the device. The mutex guards
// the members except inlineHold, which is atomic because it is used without the lock.
struct MixerState {
  std::mutex mutex;
  std::vector<std::unique_ptr<BufferState>> slots;  // freed slots are null
  AudioBackend* backend = nullptr;                  // null once the device is gone
  std::atomic<AudioDevice::InlineHold> inlineHold{AudioDevice::InlineHold::kNone};
  std::vector<std::int32_t> accum;
  std::vector<std::shared_ptr<Event>> fired;
  std::vector<std::pair<std::shared_ptr<Event>, std::uint32_t>> taken;  // signal and its epoch, while held

  bool TakeFault(AudioFault f) { return backend && backend->TakeFault(f); }
};

std::int32_t GainFromHundredthsDb(LONG v) {
  // The formula alone would give round(0.655) = 1 at -10000; returning 0 lets MixBuffer skip the
  // buffer as silent.
  if (v <= DSBVOLUME_MIN) return 0;
  if (v >= 0) return 65536;
  // Twenty decibels are a factor of ten in amplitude, hence 2000 hundredths: -2000 gives 65536 *
  // 0.1, rounded to 6554.
  return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, v / 2000.0)));
}

namespace {

bool ValidPcm(const PcmWaveFormat& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels < 1 || f.nChannels > 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  // The lower bound also keeps step above zero, and MixBuffer divides by step.
  if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return false;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Gives both widths the signed 16-bit range. Eight-bit samples are unsigned around 128: 0 becomes
// -32768, 128 becomes 0 and 255 becomes 32512.
template <int Bits>
inline std::int32_t SampleAt(const std::uint8_t* data, std::size_t index) {
  if constexpr (Bits == 8) {
    return (static_cast<std::int32_t>(data[index]) - 128) << 8;
  } else {
    std::int16_t s;
    std::memcpy(&s, data + index * 2, 2);
    return s;
  }
}

// Mixes `n` output frames of one buffer from its cursor. The source is read
// only below `boundary` (the ring's end or a locked region).
template <int Ch, int Bits, bool Exact>
void MixRun(const BufferState& b, std::int32_t* acc, std::size_t n, DWORD boundary) {
  const std::uint8_t* d = b.data.get();
  const std::int32_t g = b.gain;
  // At 44,100 Hz step is exactly one frame, so frac stays 0 and no interpolation is needed.
  if constexpr (Exact) {
    std::size_t f = b.frame;
    for (std::size_t i = 0; i < n; ++i, ++f) {
      std::int32_t l = (SampleAt<Bits>(d, f * Ch) * g) >> 16;
      std::int32_t r = Ch == 2 ? (SampleAt<Bits>(d, f * Ch + 1) * g) >> 16 : l;
      acc[2 * i] += l;
      acc[2 * i + 1] += r;
    }
  } else {
    std::uint64_t pos = (static_cast<std::uint64_t>(b.frame) << 32) | b.frac;
    for (std::size_t i = 0; i < n; ++i, pos += b.step) {
      std::size_t f0 = pos >> 32;
      // The last frame before the boundary is blended with itself, since the next one may be
      // locked or past the end.
      std::size_t f1 = f0 + 1 < boundary ? f0 + 1 : f0;
      // Fifteen bits, because two samples can differ by 65535, and 65535 * 32767 still fits in a
      // signed 32-bit integer.
      std::int32_t t = static_cast<std::int32_t>((pos & 0xFFFFFFFFu) >> 17);  // 15-bit weight
      std::int32_t s[2];
      for (int c = 0; c < Ch; ++c) {
        std::int32_t a = SampleAt<Bits>(d, f0 * Ch + c), z = SampleAt<Bits>(d, f1 * Ch + c);
        s[c] = ((a + (((z - a) * t) >> 15)) * g) >> 16;
      }
      acc[2 * i] += s[0];
      acc[2 * i + 1] += Ch == 2 ? s[1] : s[0];
    }
  }
}

using RunFn = void (*)(const BufferState&, std::int32_t*, std::size_t, DWORD);

RunFn PickRun(const BufferState& b) {
  bool exact = b.step == (std::uint64_t{1} << 32);
  bool stereo = b.format.nChannels == 2, wide = b.format.wBitsPerSample == 16;
  if (exact) {
    if (stereo) return wide ? MixRun<2, 16, true> : MixRun<2, 8, true>;
    return wide ? MixRun<1, 16, true> : MixRun<1, 8, true>;
  }
  if (stereo) return wide ? MixRun<2, 16, false> : MixRun<2, 8, false>;
  return wide ? MixRun<1, 16, false> : MixRun<1, 8, false>;
}

// The locked frames as up to two half-open ranges [first, second).
int LockedRanges(const BufferState& b, std::pair<DWORD, DWORD> out[2]) {
  if (!b.locked) return 0;
  DWORD align = b.format.nBlockAlign;
  // Rounded outwards, so a partly locked frame counts as locked. With 4-byte frames, offset 6 and
  // 4 bytes give start 1 and end 13 / 4 = 3: frames 1 and 2.
  DWORD start = b.lockOffset / align;
  std::uint64_t end = (static_cast<std::uint64_t>(b.lockOffset) + b.lockBytes + align - 1) / align;
  if (end <= b.frames) {
    out[0] = {start, static_cast<DWORD>(end)};
    return 1;
  }
  // With 1000 such frames, offset 3900 and 200 bytes give end 1025, so the ranges are [975, 1000)
  // and [0, 25).
  out[0] = {start, b.frames};
  out[1] = {0, static_cast<DWORD>(end - b.frames)};
  return 2;
}

// Collects the events whose offset lies after the old cursor and up to and including the new one.
// An offset equal to the old cursor waits for a full lap, and one call adds an entry at most once.
void FireCrossed(BufferState& b, std::uint64_t movedBytes, DWORD fromByte, std::vector<std::shared_ptr<Event>>& fired) {
  if (movedBytes == 0) return;
  for (auto& n : b.notifies) {
    if (n.dwOffset == DSBPN_OFFSETSTOP) continue;
    // Distance forward from the old cursor: in a 1000-byte buffer at 900, offset 100 is 200 ahead.
    std::uint64_t ahead = (static_cast<std::uint64_t>(n.dwOffset) + b.bytes - fromByte) % b.bytes;
    if ((ahead >= 1 && ahead <= movedBytes) || movedBytes >= b.bytes) fired.push_back(n.hEventNotify);
  }
}

// Plays the buffer in runs that end at its end, at the edge of a locked region or when the output
// is full. Locked runs add nothing but still move the cursor, so playback keeps its time.
void MixBuffer(BufferState& b, std::int32_t* acc, std::size_t frames, std::vector<std::shared_ptr<Event>>& fired) {
  DWORD fromByte = b.frame * b.format.nBlockAlign;
  std::uint64_t moved = 0;
  RunFn run = PickRun(b);
  std::size_t o = 0;
  while (o < frames && b.playing) {
    DWORD boundary = b.frames;
    bool silent = b.gain == 0;
    std::pair<DWORD, DWORD> ranges[2];
    int count = LockedRanges(b, ranges);
    for (int i = 0; i < count; ++i) {
      if (b.frame >= ranges[i].first && b.frame < ranges[i].second) {
        silent = true;
        boundary = std::min(boundary, ranges[i].second);
      } else if (ranges[i].first > b.frame) {
        boundary = std::min(boundary, ranges[i].first);
      }
    }
    std::uint64_t avail = boundary - b.frame;
    // Output frames until the cursor reaches the boundary, rounded up: at step 0.5 with 3 frames
    // left and frac 0.5 this is 2.5 / 0.5 = 5. It is at least 1, since frac is below a whole
    // frame, so the loop advances.
    std::uint64_t need = ((avail << 32) - b.frac + b.step - 1) / b.step;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(need, frames - o));
    if (!silent) run(b, acc + 2 * o, n, boundary);
    std::uint64_t pos = b.frac + n * b.step;
    std::uint64_t advance = pos >> 32;
    b.frac = static_cast<std::uint32_t>(pos);
    moved += advance;
    std::uint64_t next = b.frame + advance;
    if (next >= b.frames) {
      if (b.looping) {
        // Above 44,100 Hz a step can jump past the end, so the overshoot is kept rather than
        // restarting at 0.
        next %= b.frames;
      } else {
        b.playing = false;
        next = 0;
        b.frac = 0;
      }
    }
    b.frame = static_cast<DWORD>(next);
    o += n;
  }
  FireCrossed(b, moved * b.format.nBlockAlign, fromByte, fired);
}

}  // namespace

// --- SoundNotify

bool SoundNotify::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
  MixerState& m = *owner_.mixer_;
  std::lock_guard lock(m.mutex);
  BufferState& b = *m.slots[owner_.slot_];
  if (b.primary || b.playing || (count > 0 && !positions)) return false;
  // The whole list is checked before the old one is replaced, so a refused call changes nothing.
  for (DWORD i = 0; i < count; ++i) {
    if (!positions[i].hEventNotify) return false;
    if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= b.bytes) return false;
  }
  b.notifies.assign(positions, positions + count);
  return true;
}

// --- SoundBuffer

SoundBuffer::SoundBuffer(std::shared_ptr<MixerState> mixer, int slot, bool notifyFails)
    : mixer_(std::move(mixer)), slot_(slot), notifyFails_(notifyFails) {}

// Waits for a running mix to finish with the state, then frees the slot for reuse; the other
// indices do not move.
SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(mixer_->mutex);
  mixer_->slots[slot_].reset();
}

#define VELMORA_BUFFER_LOCKED           \
  std::lock_guard lock_(mixer_->mutex); \
  BufferState& b = *mixer_->slots[slot_]

// The mutex is dropped on return while the caller goes on writing; the recorded region is what
// keeps the mixer off that memory until Unlock.
bool SoundBuffer::Lock(DWORD offset, DWORD bytes, void** p1, DWORD* n1, void** p2, DWORD* n2) {
  VELMORA_BUFFER_LOCKED;
  if (b.primary || b.locked || !p1 || !n1 || bytes == 0 || bytes > b.bytes || offset >= b.bytes) return false;
  if (mixer_->TakeFault(AudioFault::kLock)) return false;
  // In a 1000-byte buffer, 300 bytes at offset 900 split into 100 at the end and 200 at the start.
  DWORD first = std::min(bytes, b.bytes - offset);
  *p1 = b.data.get() + offset;
  *n1 = first;
  if (first < bytes && (!p2 || !n2)) return false;
  if (p2) *p2 = first < bytes ? b.data.get() : nullptr;
  if (n2) *n2 = bytes - first;
  b.locked = true;
  b.lockOffset = offset;
  b.lockBytes = bytes;
  return true;
}

bool SoundBuffer::Unlock(void* p1, DWORD n1, void* p2, DWORD n2) {
  VELMORA_BUFFER_LOCKED;
  if (!b.locked || p1 != b.data.get() + b.lockOffset || n1 + n2 != b.lockBytes) return false;
  b.locked = false;
  return true;
}

bool SoundBuffer::Play(DWORD flags) {
  VELMORA_BUFFER_LOCKED;
  if (mixer_->TakeFault(AudioFault::kPlay)) return false;
  if (b.primary) return true;
  b.playing = true;
  b.looping = (flags & DSBPLAY_LOOPING) != 0;
  return true;
}

bool SoundBuffer::Stop() {
  VELMORA_BUFFER_LOCKED;
  b.playing = false;
  return true;
}

bool SoundBuffer::SetCurrentPosition(DWORD offset) {
  VELMORA_BUFFER_LOCKED;
  if (b.primary || offset >= b.bytes) return false;
  // Rounds down to a whole frame: offset 7 with 4-byte frames gives frame 1, read back as byte 4.
  b.frame = offset / b.format.nBlockAlign;
  b.frac = 0;
  return true;
}

bool SoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  VELMORA_BUFFER_LOCKED;
  if (b.primary) return false;
  DWORD at = b.frame * b.format.nBlockAlign;
  if (play) *play = at;
  if (write) *write = at;
  return true;
}

bool SoundBuffer::GetStatus(DWORD* status) {
  VELMORA_BUFFER_LOCKED;
  if (!status) return false;
  *status = (b.playing ? DWORD{DSBSTATUS_PLAYING} : 0u) | (b.playing && b.looping ? DWORD{DSBSTATUS_LOOPING} : 0u);
  return true;
}

bool SoundBuffer::SetVolume(LONG v) {
  VELMORA_BUFFER_LOCKED;
  if (v < DSBVOLUME_MIN || v > DSBVOLUME_MAX) return false;
  b.volume = v;
  b.gain = GainFromHundredthsDb(v);
  return true;
}

bool SoundBuffer::GetVolume(LONG* v) {
  VELMORA_BUFFER_LOCKED;
  if (!v) return false;
  *v = b.volume;
  return true;
}

bool SoundBuffer::SetFormat(const PcmWaveFormat& format) {
  VELMORA_BUFFER_LOCKED;
  return b.primary && ValidPcm(format);  // the mix format is fixed
}

SoundNotify* SoundBuffer::QueryNotify() {
  VELMORA_BUFFER_LOCKED;
  return b.primary || notifyFails_ ? nullptr : &notify_;
}

#undef VELMORA_BUFFER_LOCKED

// --- AudioDevice

AudioDevice::AudioDevice(AudioBackend* backend) : backend_(backend), mixer_(std::make_shared<MixerState>()) {
  mixer_->backend = backend;
}

AudioDevice::~AudioDevice() {
  // Must come before the lock: Close waits for Mix to finish, and Mix needs the same mutex.
  if (backend_) backend_->Close();
  std::lock_guard lock(mixer_->mutex);
  mixer_->backend = nullptr;
}

bool AudioDevice::NotifiesInline() const { return backend_ && backend_->NotifiesInline(); }

void AudioDevice::HoldInline(InlineHold hold) {
  mixer_->inlineHold = hold;
  if (hold != InlineHold::kNone) return;
  // Released: whatever was signalled meanwhile is handled now, as a worker
  // that wakes late would.
  std::vector<std::shared_ptr<Event>> pending;
  std::vector<std::pair<std::shared_ptr<Event>, std::uint32_t>> taken;
  {
    // Events are gathered under the lock but run outside it, because a handler may call into a
    // buffer and the mutex is not recursive.
    std::lock_guard lock(mixer_->mutex);
    taken.swap(mixer_->taken);
    for (auto& slot : mixer_->slots)
      if (slot)
        for (auto& n : slot->notifies) pending.push_back(n.hEventNotify);
  }
  for (auto& [e, epoch] : taken) e->RunInlineHandler(epoch);
  for (auto& e : pending) e->RunInline();
}

bool AudioDevice::CreateSoundBuffer(const DSBUFFERDESC& desc, std::unique_ptr<SoundBuffer>* out) {
  if (!out || desc.dwSize != 20) return false;
  auto state = std::make_unique<BufferState>();
  bool primary = (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
  std::lock_guard lock(mixer_->mutex);
  if (primary) {
    if (desc.dwBufferBytes != 0 || desc.lpwfxFormat || mixer_->TakeFault(AudioFault::kPrimary)) return false;
    state->primary = true;
  } else {
    if (!desc.lpwfxFormat || !ValidPcm(*desc.lpwfxFormat)) return false;
    const PcmWaveFormat& f = *desc.lpwfxFormat;
    if (desc.dwBufferBytes == 0 || desc.dwBufferBytes > DSBSIZE_MAX || desc.dwBufferBytes % f.nBlockAlign) return false;
    if (mixer_->TakeFault(AudioFault::kCreateBuffer)) return false;
    state->format = f;
    state->bytes = desc.dwBufferBytes;
    state->frames = desc.dwBufferBytes / f.nBlockAlign;
    state->data.reset(new (std::nothrow) std::uint8_t[desc.dwBufferBytes]);
    if (!state->data) return false;
    std::memset(state->data.get(), f.wBitsPerSample == 8 ? 0x80 : 0, desc.dwBufferBytes);
    // At 22,050 Hz this is 2^31, half a source frame per output frame; at 44,100 Hz it is exactly
    // 2^32, which selects the exact loops.
    state->step = (static_cast<std::uint64_t>(f.nSamplesPerSec) << 32) / kMixRate;
  }
  bool notifyFails = !primary && mixer_->TakeFault(AudioFault::kNotify);
  auto& slots = mixer_->slots;
  // Living buffers hold slot numbers, so entries are reused but never shifted. The index is
  // computed before push_back, which can invalidate `it`.
  auto it = std::find(slots.begin(), slots.end(), nullptr);
  int slot = static_cast<int>(it - slots.begin());
  if (it == slots.end()) slots.push_back(nullptr);
  slots[slot] = std::move(state);
  out->reset(new SoundBuffer(mixer_, slot, notifyFails));
  return true;
}

void AudioDevice::Mix(std::int16_t* out, std::size_t frames) {
  MixerState& m = *mixer_;
  std::vector<std::shared_ptr<Event>> fired;
  {
    std::lock_guard lock(m.mutex);
    bool any = false;
    for (auto& slot : m.slots) {
      if (!slot || !slot->playing || slot->primary) continue;
      if (!any) {
        if (m.accum.size() < frames * 2) m.accum.resize(frames * 2);
        std::fill_n(m.accum.begin(), frames * 2, 0);
        any = true;
      }
      MixBuffer(*slot, m.accum.data(), frames, m.fired);
    }
    // Most of the time nothing plays: silence needs no sum and no clamp.
    if (!any) {
      std::fill_n(out, frames * 2, std::int16_t{0});
    } else {
      // Clamping waits for the full sum, so opposite samples can cancel first: 30000 + 10000 -
      // 15000 gives 25000 without clipping.
      for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(m.accum[i], -32768, 32767));
    }
    // Signalled under the mixer lock, so that a buffer stopped and reset by
    // its owner after this point never sees a stale notification.
    for (auto& e : m.fired) e->Set();
    fired.swap(m.fired);
  }
  InlineHold hold = m.inlineHold;
  std::vector<std::pair<std::shared_ptr<Event>, std::uint32_t>> taken;
  for (auto& e : fired) {
    std::uint32_t epoch = 0;
    if (hold == InlineHold::kNone) e->RunInline();
    if (hold == InlineHold::kTaken && e->TakeInline(&epoch)) taken.emplace_back(e, epoch);
  }
  fired.clear();
  std::lock_guard lock(m.mutex);
  for (auto& t : taken) m.taken.push_back(std::move(t));
  if (m.fired.empty()) m.fired.swap(fired);  // keep the capacity for the next call
}

// --- Installation

namespace {
std::atomic<AudioBackend*> installedBackend{nullptr};
}

void InstallAudioBackend(AudioBackend* backend) { installedBackend = backend; }
AudioBackend* InstalledAudioBackend() { return installedBackend; }

std::shared_ptr<AudioDevice> OpenAudioDevice() {
  AudioBackend* backend = installedBackend;
  if (!backend) return nullptr;
  std::shared_ptr<AudioDevice> device(new AudioDevice(backend));
  if (!backend->Open(*device)) {
    // This lock is declared after device, so it is released before ~AudioDevice takes the same
    // mutex.
    std::lock_guard lock(device->mixer_->mutex);
    device->mixer_->backend = nullptr;
    // Keeps the destructor from closing a sink that never opened.
    device->backend_ = nullptr;
    return nullptr;
  }
  return device;
}

}  // namespace plat
