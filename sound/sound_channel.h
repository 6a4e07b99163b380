// Sound channels: one channel plays one Ogg Vorbis file through its own
// decoder and streaming buffer, with volume levels 0 to 100; music and sound
// effects also fade on periodic timers. Channels live in the global slots
// CurrentBgm, SeSlots and VoiceSlots and are replaced, never reused: the
// owner deletes the channel in a slot and puts a new one there.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/timers.h"
#include "platform/types.h"

class OggFile;
class StreamBuffer;

class SoundChannel {
 public:
  SoundChannel(const SoundChannel&) = delete;
  SoundChannel& operator=(const SoundChannel&) = delete;

  virtual bool Stop();
  virtual bool StartPlayback(int loopCount);
  virtual bool ApplyVolume(int level);
  virtual bool Prepare();
  virtual bool Open(const char* path);
  virtual int ReservedSlot(int, int);
  virtual double TotalTime();
  virtual double CurrentTime();

  // Hundredths of a decibel for a level 0..100 (0 is -10000); levels
  // outside 0..100 give 1, which the buffer refuses.
  static long Attenuation(int level);

 protected:
  SoundChannel();
  // Owners destroy a channel through its own class; never through the base.
  virtual ~SoundChannel();

  // Opens `name` from the data directory of `kind`; plays at `level`, once
  // or endlessly.
  bool OpenIn(std::uint32_t kind, const char* name);
  bool PlayAtLevel(int level, bool loop);

  OggFile* decoder;
  StreamBuffer* buffer = nullptr;
};

// The shared part of music and sound-effect channels: timed fades.
class FadeChannel : public SoundChannel {
 public:
  // Start a fade; true when no timer was started (instant, or none made).
  bool FadeIn(unsigned ms);
  bool FadeOut(unsigned ms);
  // Ends the running fade; when it returns, no step of it runs any more.
  void StopFade();
  // One step of the running fade; `tickId` is the timer that called it (0
  // from the caller's own thread).
  virtual void FadeStep(plat::UINT tickId = 0);
  static void FadeTimerProc(plat::UINT timerId, plat::UINT msg, plat::DWORD_PTR user, plat::DWORD_PTR, plat::DWORD_PTR);

  plat::UINT timerId() const { return timer.load(); }
  bool fadingIn() const { return fadeIn.load(); }
  bool fadingOut() const { return fadeOut.load(); }

 protected:
  FadeChannel(std::atomic<int>& currentVolume, std::atomic<int>& fadeTarget);
  ~FadeChannel() override;

  std::atomic<plat::UINT> timer{0};
  std::atomic<std::uint32_t> fadeStart{0};
  std::atomic<std::uint32_t> fadeDuration{0};
  std::atomic<bool> fadeIn{false};
  std::atomic<bool> fadeOut{false};

 private:
  bool StartFade(unsigned ms, bool in);
  std::atomic<int>& current_;
  std::atomic<int>& target_;
};

class BgmChannel : public FadeChannel {
 public:
  BgmChannel();
  ~BgmChannel() override;
  bool OpenByName(plat::HWND window, const char* name);
  bool Play(bool loop);
  void SetVolume(int level);
  static void SetCurrentVolume(int level);

  static std::atomic<int> CurrentVolume;
  static std::atomic<int> FadeTarget;
};

class SeChannel : public FadeChannel {
 public:
  SeChannel();
  ~SeChannel() override;
  bool OpenByName(const char* name);
  bool Play(bool loop);
  void SetVolume(int level);
  static void SetCurrentVolume(int level);

  static std::atomic<int> CurrentVolume;
  static std::atomic<int> FadeTarget;
};

class VoiceChannel : public SoundChannel {
 public:
  VoiceChannel();
  ~VoiceChannel() override;
  virtual bool OpenByName(const char* name);
  bool Play(bool loop);
  void SetVolume(int level);
  static void SetCurrentVolume(int level);
  bool IsStopped();

  static std::atomic<int> CurrentVolume;
};

// The shared slots (main thread only).
extern BgmChannel* CurrentBgm;
extern SeChannel* SeSlots[10];
extern VoiceChannel* VoiceSlots[20];

// Stops the music, every voice and every effect and deletes their channels;
// the slots then hold null.
void DeleteAllChannels();
