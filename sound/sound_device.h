// The one sound device of the game. InitDirectSound opens it while the main
// window is created and remembers the window that owns the sound error
// boxes; without a device every sound open fails quietly and the game is
// silent.
#pragma once
#include <memory>

#include "platform/audio.h"
#include "platform/types.h"

class SoundDevice {
 public:
  SoundDevice();
  virtual ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool Create(plat::HWND window);
  bool CreatePrimaryBuffer();
  // Null until Create succeeds.
  plat::AudioDevice* device() const { return device_.get(); }
  // Releases the primary buffer, then the device.
  void Release();

 private:
  std::shared_ptr<plat::AudioDevice> device_;
  std::unique_ptr<plat::SoundBuffer> primary_;
};

extern SoundDevice GlobalSoundDevice;
extern plat::HWND SoundOwnerWindow;

// Opens the device once (one attempt: after a failure and its box, later
// calls only store the owner and return false).
bool InitDirectSound(plat::HWND window);
// Releases the device at the end of the window tear-down, after every
// channel is gone; the platform audio must still be up.
void ReleaseDirectSound();
// Forgets the device, the attempt and the owner (tests and tools that open
// the device more than once in one process).
void ResetSoundDevice();
