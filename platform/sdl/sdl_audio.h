// The real sound output: SDL's audio callback pulls the mixed stream of the
// audio device (platform/audio.h).
#pragma once

namespace plat {

// Installs the SDL backend as the one OpenAudioDevice uses; call once from
// main before the window is created.
void InstallSdlAudio();

}  // namespace plat
