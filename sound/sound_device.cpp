/*
 * Opens and releases the one audio device that the sound code shares through GlobalSoundDevice.
 * InitDirectSound tries once and remembers the attempt; after a failure or a plain release, only
 * ResetSoundDevice lets it try again.
 */
#include "sound/sound_device.h"

#include "platform/msgbox.h"
#include "platform/text.h"

SoundDevice GlobalSoundDevice;
plat::HWND SoundOwnerWindow = nullptr;

namespace {
bool attempted = false;  // one attempt per run
}

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() { Release(); }

bool SoundDevice::Create(plat::HWND window) {
  // Making, initialising and binding the device to the window are one open.
  device_ = plat::OpenAudioDevice();
  if (!device_) return false;
  // The primary buffer is optional: without it the device still counts as created.
  if (CreatePrimaryBuffer()) {
    // The mixed stream's format is fixed; SetFormat's answer does not matter.
    plat::PcmWaveFormat format{plat::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16};
    primary_->SetFormat(format);
  }
  return true;
}

bool SoundDevice::CreatePrimaryBuffer() {
  if (!device_) return false;
  if (primary_) return true;
  plat::DSBUFFERDESC desc;
  desc.dwFlags = plat::DSBCAPS_PRIMARYBUFFER;
  return device_->CreateSoundBuffer(desc, &primary_);
}

void SoundDevice::Release() {
  // The buffer goes before the device that made it.
  primary_.reset();
  device_.reset();
}

bool InitDirectSound(plat::HWND window) {
  if (!window) return false;
  SoundOwnerWindow = window;
  // With the device already open, a repeated call only changes the owner window.
  if (GlobalSoundDevice.device()) return true;
  if (attempted) return false;
  // Set before the attempt, so a failure shows its box once and later calls just return false.
  attempted = true;
  if (GlobalSoundDevice.Create(window)) return true;
  plat::MessageBox(SoundOwnerWindow, plat::Utf8ToCp932("DirectSound初期化失敗").c_str(), "error", plat::MB_OK);
  return false;
}

void ReleaseDirectSound() { GlobalSoundDevice.Release(); }

void ResetSoundDevice() {
  GlobalSoundDevice.Release();
  attempted = false;
  SoundOwnerWindow = nullptr;
}
