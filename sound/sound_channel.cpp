/*
 * Plays one file per channel and controls its loudness. OpenByName leads through OpenIn to Open,
 * which readies the decoder and then the buffer that reads from it; Play then sets the class level
 * and starts the buffer, and fails if opening did not succeed. The levels are static to each
 * class, so a new channel takes over the level of the one it replaces. A fade does its first step
 * on the caller's thread and the later ones in timer callbacks, which is why its fields and the
 * levels are atomic.
 */
#include "sound/sound_channel.h"

#include <array>
#include <cmath>
#include <new>
#include <string>

#include "data/paths.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "sound/ogg_file.h"
#include "sound/sound_device.h"
#include "sound/stream_buffer.h"

BgmChannel* CurrentBgm = nullptr;
SeChannel* SeSlots[10] = {};
VoiceChannel* VoiceSlots[20] = {};

std::atomic<int> BgmChannel::CurrentVolume{50};
std::atomic<int> BgmChannel::FadeTarget{50};
std::atomic<int> SeChannel::CurrentVolume{50};
std::atomic<int> SeChannel::FadeTarget{50};
std::atomic<int> VoiceChannel::CurrentVolume{50};

namespace {

constexpr std::size_t kBoxTextBytes = 260;

// 2000 x log10(level / 100), truncated toward zero. A result that is an
// integer up to rounding (levels 1 and 10) is taken as that integer, so that
// a log10 one ulp low cannot turn -4000 into -3999.
const std::array<long, 101>& VolumeTable() {
  // Built once, on first use. Level 100 gives 0 and level 50 gives -602 (from -602.06); level 0 is
  // set by hand because its logarithm is not finite.
  static const std::array<long, 101> table = [] {
    std::array<long, 101> t{};
    t[0] = -10000;
    for (int level = 1; level <= 100; ++level) {
      double v = 2000.0 * std::log10(level / 100.0);
      double nearest = std::round(v);
      if (std::fabs(v - nearest) < 1e-9) v = nearest;
      t[level] = static_cast<long>(std::trunc(v));
    }
    return t;
  }();
  return table;
}

// The box text, cut to fit 260 bytes with its terminator, never inside a
// double-byte character.
std::string BufferFailureText(const char* path) {
  static const std::string suffix = plat::Utf8ToCp932("のSoundBufferを作れなかった");
  std::string full(1, '"');
  full.append(path ? path : "").append(1, '"').append(suffix);
  std::size_t keep = 0;
  while (keep < full.size()) {
    // A lead byte at the very end has no partner and counts as one byte. With 258 bytes kept, a
    // two-byte character would make 260, over the 259 allowed, so the text ends before it.
    std::size_t step = IsPathLeadByte(static_cast<unsigned char>(full[keep])) && keep + 1 < full.size() ? 2 : 1;
    if (keep + step > kBoxTextBytes - 1) break;
    keep += step;
  }
  return full.substr(0, keep);
}

bool BufferReady(StreamBuffer* buffer) { return buffer && buffer->IsCreated(); }

}  // namespace

// --- SoundChannel

long SoundChannel::Attenuation(int level) {
  if (level < 0 || level > 100) return 1;  // positive: the buffer refuses it
  return VolumeTable()[level];
}

// The allocation may give null, so the methods test decoder before using it.
SoundChannel::SoundChannel() : decoder(new (std::nothrow) OggFile) {}

// The buffer reads from the decoder, so it must be gone before the decoder is deleted.
SoundChannel::~SoundChannel() {
  if (BufferReady(buffer) && buffer->IsPlaying()) buffer->Stop();
  delete buffer;  // ends its worker
  delete decoder;
}

// Nothing playing counts as success.
bool SoundChannel::Stop() {
  if (!BufferReady(buffer) || !buffer->IsPlaying()) return true;
  return buffer->Stop();
}

bool SoundChannel::StartPlayback(int loopCount) {
  if (!BufferReady(buffer) || !decoder || !decoder->IsOpen()) return false;
  // Set before Play so that the count is in place when the buffer starts reading.
  decoder->SetLoopCount(loopCount);
  return buffer->Play();
}

bool SoundChannel::ApplyVolume(int level) {
  if (BufferReady(buffer)) buffer->SetVolume(Attenuation(level));
  return true;
}

bool SoundChannel::Prepare() { return true; }

bool SoundChannel::Open(const char* path) {
  // OggFile refuses to open while it is open, so a second Open on a channel that holds a file
  // fails and the first file stays.
  if (!decoder || !decoder->Open(path)) return false;
  plat::AudioDevice* device = GlobalSoundDevice.device();
  if (!device) return false;
  if (!buffer) buffer = new (std::nothrow) StreamBuffer;
  if (!buffer || !buffer->Create(device, decoder)) {
    plat::MessageBox(SoundOwnerWindow, BufferFailureText(path).c_str(), "Error:OggOpen", plat::MB_OK);
    return false;
  }
  return true;
}

int SoundChannel::ReservedSlot(int, int) { return 0; }
double SoundChannel::TotalTime() { return decoder ? decoder->GetTotalTime() : 0.0; }
double SoundChannel::CurrentTime() { return decoder ? decoder->GetCurrentTime() : 0.0; }

// --- FadeChannel

FadeChannel::FadeChannel(std::atomic<int>& currentVolume, std::atomic<int>& fadeTarget)
    : current_(currentVolume), target_(fadeTarget) {}

FadeChannel::~FadeChannel() { StopFade(); }

bool FadeChannel::FadeIn(unsigned ms) { return StartFade(ms, true); }
bool FadeChannel::FadeOut(unsigned ms) { return StartFade(ms, false); }

// The exchange hands the id to one caller only, so two calls at once do not both kill the same
// timer.
void FadeChannel::StopFade() {
  // The kill waits for a step in flight, so nothing runs once this returns.
  plat::UINT id = timer.exchange(0);
  if (id) plat::timeKillEvent(id);
}

bool FadeChannel::StartFade(unsigned ms, bool in) {
  StopFade();
  fadeDuration = ms;
  fadeIn = in;
  fadeOut = !in;
  fadeStart = plat::timeGetTime();
  // Under 100 ms the period ms / 100 would be 0, so the end level is applied at once. A fade of
  // 2000 ms steps every 20 ms, about 100 times.
  if (ms < 100) {
    if (in) {
      current_ = target_.load();
      ApplyVolume(target_);
    } else {
      ApplyVolume(0);
    }
    fadeIn = false;
    fadeOut = false;
    return true;
  }
  // With almost no time elapsed, this step puts a fade-in near silence before the timer exists.
  FadeStep();
  plat::UINT id =
      plat::timeSetEvent(ms / 100, 20, &FadeTimerProc, reinterpret_cast<plat::DWORD_PTR>(this), plat::TIME_PERIODIC);
  // A tick that comes before this store fails the id test in FadeTimerProc and is skipped. Nothing
  // is lost, since each step works from the elapsed time and not from a count of ticks.
  timer = id;
  return id == 0;
}

void FadeChannel::FadeStep(plat::UINT tickId) {
  std::uint64_t elapsed = plat::Elapsed(fadeStart, plat::timeGetTime());
  std::uint32_t duration = fadeDuration;
  // The part of the level reached so far: level 50 after 1000 of 2000 ms gives 25. The product is
  // taken in 64 bits so that long times do not overflow, and a zero duration gives level + 1,
  // which ends the fade at once.
  auto share = [&](std::uint32_t level) -> std::uint64_t {
    return duration ? elapsed * level / duration : std::uint64_t{level} + 1;
  };
  if (fadeIn) {
    auto target = static_cast<std::uint32_t>(target_.load());
    std::uint64_t v = share(target);
    // The fade ends when the share passes the target, not when it equals it: for 50 over 2000 ms
    // the share becomes 51 at 2040 ms, and is then cut back to 50.
    if (v > target) {
      current_ = static_cast<int>(target);
      fadeIn = false;
      v = target;
    }
    ApplyVolume(static_cast<int>(v));
  } else if (fadeOut) {
    // From level 50, 500 of 2000 ms gives a share of 12 and applies 38. The class level itself is
    // not lowered, so the next channel of the class still starts at 50.
    auto level = static_cast<std::uint32_t>(current_.load());
    std::uint64_t d = share(level);
    if (d > level) {
      fadeOut = false;
      d = level;
    }
    ApplyVolume(static_cast<int>(level - d));
  } else {
    // The step after the end: kill the timer that called, and clear the
    // field only if it still holds that timer (a newer fade keeps its own).
    plat::UINT id = tickId ? tickId : timer.load();
    if (id) plat::timeKillEvent(id);
    timer.compare_exchange_strong(id, 0);
  }
}

void FadeChannel::FadeTimerProc(plat::UINT timerId, plat::UINT, plat::DWORD_PTR user, plat::DWORD_PTR,
                                plat::DWORD_PTR) {
  auto* channel = reinterpret_cast<FadeChannel*>(user);
  // A late tick from a timer that has been stopped or replaced no longer matches and does nothing.
  if (channel && timerId == channel->timer.load()) channel->FadeStep(timerId);
}

// --- The three classes: each applies its own class level.

bool SoundChannel::OpenIn(std::uint32_t kind, const char* name) {
  return Open((ResourceDir(kind) + FileNameOf(name ? name : "")).c_str());
}

bool SoundChannel::PlayAtLevel(int level, bool loop) {
  // The level goes first so that the sound does not start at another volume.
  ApplyVolume(level);
  return StartPlayback(loop ? -1 : 0);
}

BgmChannel::BgmChannel() : FadeChannel(CurrentVolume, FadeTarget) {}
// The fade must end here, before the base destructors run: a step calls virtual methods and uses
// the buffer that SoundChannel's destructor deletes.
BgmChannel::~BgmChannel() { StopFade(); }
bool BgmChannel::OpenByName(plat::HWND, const char* name) { return OpenIn(ResourceBgm, name); }
bool BgmChannel::Play(bool loop) { return PlayAtLevel(CurrentVolume, loop); }
// Stores the level for the whole class but applies it to this channel only; SetCurrentVolume only
// stores it, for the next Play or fade step to read.
void BgmChannel::SetVolume(int level) { ApplyVolume(CurrentVolume = level); }
void BgmChannel::SetCurrentVolume(int level) { CurrentVolume = level; }

SeChannel::SeChannel() : FadeChannel(CurrentVolume, FadeTarget) {}
SeChannel::~SeChannel() { StopFade(); }
bool SeChannel::OpenByName(const char* name) { return OpenIn(ResourceSe, name); }
bool SeChannel::Play(bool loop) { return PlayAtLevel(CurrentVolume, loop); }
void SeChannel::SetVolume(int level) { ApplyVolume(CurrentVolume = level); }
void SeChannel::SetCurrentVolume(int level) { CurrentVolume = level; }

VoiceChannel::VoiceChannel() = default;
VoiceChannel::~VoiceChannel() = default;
bool VoiceChannel::OpenByName(const char* name) { return OpenIn(ResourceVoice, name); }
bool VoiceChannel::Play(bool loop) { return PlayAtLevel(CurrentVolume, loop); }
void VoiceChannel::SetVolume(int level) { ApplyVolume(CurrentVolume = level); }
void VoiceChannel::SetCurrentVolume(int level) { CurrentVolume = level; }
// Also true for a channel that was never opened.
bool VoiceChannel::IsStopped() { return !BufferReady(buffer) || !buffer->IsPlaying(); }

namespace {
template <class T>
void DeleteChannel(T*& slot) {
  // The slot is emptied first, so it does not point at a channel that is being destroyed. T must
  // be the channel's own class, as the base destructors are protected.
  T* old = slot;
  slot = nullptr;
  delete old;
}
}  // namespace

void DeleteAllChannels() {
  if (CurrentBgm) CurrentBgm->StopFade();
  DeleteChannel(CurrentBgm);
  for (VoiceChannel*& slot : VoiceSlots) {
    if (slot) slot->Stop();
    DeleteChannel(slot);
  }
  for (SeChannel*& slot : SeSlots) {
    if (slot) slot->StopFade();
    DeleteChannel(slot);
  }
}
