/*
 * Opens a 16-bit stereo output through SDL, whose audio thread then pulls sound by calling Mix on
 * the AudioDevice given to Open. SDL keeps that device's address until Close, so the device must
 * outlive the open stream.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdint>

#include "platform/audio.h"

namespace plat {
namespace {

class SdlAudio final : public AudioBackend {
 public:
  bool Open(AudioDevice& device) override {
    if (id_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Callback;
    want.userdata = &device;
    SDL_AudioSpec have{};
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the sink takes
    if (!id_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // SDL opens a device paused, so no callback runs before this call.
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }

  void Close() override {
    if (!id_) return;
    SDL_CloseAudioDevice(id_);  // returns once no callback runs
    id_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void SDLCALL Callback(void* user, Uint8* stream, int len) {
    // A stereo frame takes 4 bytes, so a request of 4096 bytes asks Mix for 1024 frames.
    static_cast<AudioDevice*>(user)->Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 4);
  }
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace

void InstallSdlAudio() {
  static auto* backend = new SdlAudio;  // lives to process exit, past any late release
  InstallAudioBackend(backend);
}

}  // namespace plat
