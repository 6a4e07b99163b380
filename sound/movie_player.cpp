#include "sound/movie_player.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "sound/movie_window.h"

MoviePlayer* OpeningMovie = nullptr;
MoviePlayer* StaffRollMovie = nullptr;

MoviePlayer::MoviePlayer(plat::HWND parent, plat::HINSTANCE instance, const char* name, int start, MovieHost& host)
    : path(plat::GetCurrentDirectory() + "\\" + name),
      parent(parent),
      instance(instance),
      start(start),
      host_(host),
      name_(name) {
  host_.Started(name_);
}

MoviePlayer::~MoviePlayer() { Close(); }

bool MoviePlayer::Update(plat::HWND window) {
  // The skip test comes first, so a key already down ends the movie before
  // any window is made.
  if (host_.SkipRequested()) {
    Finish(window, MovieEnd::kSkipped);
    return true;
  }
  if (state == 0) {
    Create(window);
  }
  if (state == 1) {
    if (movieWindow) {
      movieWindow->SetZoom(100);
      movieWindow->PlayFrom(start);
    }
    plat::Sleep(100);
    state = 2;
  }
  if (state == 2) Poll(window);
  return true;
}

void MoviePlayer::Create(plat::HWND window) {
  if (movieWindow) {
    movieWindow->Stop();
    movieWindow->Close();
    movieWindow.reset();
  }
  movieWindow = MovieWindow::Create(window, path);
  // Any open failure (missing, not MPEG, no picture, no decoder) is told; the
  // length then reads 0 and the first poll ends the movie.
  failed_ = !movieWindow;
  if (failed_) plat::MessageBox(window, "MOVIE", "Error", plat::MB_OK);
  plat::UpdateWindow(window);
  plat::ShowWindow(window, plat::SW_RESTORE);
  host_.HoldRepaints(window);
  // Input over the movie reaches the main window directly: there is one
  // platform window, so nothing needs forwarding.
  length = movieWindow ? movieWindow->GetLength() : 0;
  state = 1;
}

void MoviePlayer::Poll(plat::HWND window) {
  std::int32_t position = movieWindow ? movieWindow->GetPosition() : 0;
  if (position < length - 16) {
    movieWindow->Repaint();
    return;
  }
  Finish(window, failed_ ? MovieEnd::kFailed : MovieEnd::kEnd);
}

void MoviePlayer::Finish(plat::HWND window, MovieEnd why) {
  host_.BlackScreen(window);
  if (movieWindow) movieWindow->Stop();
  plat::Sleep(100);
  if (movieWindow) movieWindow->Close();
  movieWindow.reset();
  plat::Sleep(100);
  path.clear();
  state = 0;
  host_.ReturnToScript();
  host_.Ended(why);
}

void MoviePlayer::Close() {
  if (movieWindow) {
    movieWindow->Stop();
    movieWindow->Close();
    movieWindow.reset();
    plat::Sleep(100);
  }
  path.clear();
}
