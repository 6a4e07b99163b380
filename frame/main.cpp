// Process entry of the game: installs the real platform services and hands
// over to the start-up routine. The game directory is the current directory.
#include "frame/winmain.h"
#include "platform/dialog_box.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/freetype/freetype_glyphs.h"
#include "platform/msgbox.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_dialog_host.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"

int main() {
  plat::SdlWindowSystem windows;
  plat::InstallWindowSystem(&windows);
  plat::SdlDialogs dialogs;
  plat::InstallDialogs(&dialogs);
  plat::SdlDialogHost dialogHost;
  plat::InstallDialogHost(&dialogHost);
  plat::InstallSdlAudio();
  plat::InstallFreeTypeGlyphs();
  plat::InstallFfmpegMovies();

  static char processToken;
  int code = WinMain(reinterpret_cast<plat::HINSTANCE>(&processToken), nullptr, nullptr, plat::SW_SHOWNORMAL);

  plat::InstallDialogHost(nullptr);
  plat::InstallDialogs(nullptr);
  plat::InstallWindowSystem(nullptr);
  return code;
}
