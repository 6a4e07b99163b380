/*
 * Connects the movie player to the frame. The slots make, update and close a player through its
 * global pointer, and the player calls back into one host shared by both movies. That host holds
 * no state: it works on the mouse, scene and back buffer globals, and ends a movie by switching
 * the scene to script mode.
 */
#include "frame/movie_modes.h"

#include "frame/input_state.h"
#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/window.h"
#include "sound/movie_player.h"

namespace {

// The frame as the movie player sees it.
class FrameMovieHost final : public MovieHost {
 public:
  bool SkipRequested() override { return gMouse && (gMouse->right || gMouse->ctrl); }
  void BlackScreen(HWND window) override {
    if (BackBuffer()) BackBuffer()->FillRect(0, 0, 800, 600, 0);
    SetDirty(window, plat::RECT{0, 0, 800, 600});
  }
  void HoldRepaints(HWND window) override { SetDirty(window, plat::RECT{}); }
  void ReturnToScript() override {
    // Clears the press that skipped the movie so that the script does not act on it too.
    if (gMouse) gMouse->right = gMouse->left = gMouse->ctrl = 0;
    if (gScene) gScene->mode = ModeScript;
  }
  void Started(const std::string& name) override {
    if (trace::Enabled()) trace::Emit({"movie", trace::Text(name)});
  }
  void Ended(MovieEnd why) override {
    if (trace::Enabled())
      trace::Emit({"movie-end", why == MovieEnd::kEnd ? "end" : why == MovieEnd::kSkipped ? "skipped" : "failed"});
  }

 private:
  static void SetDirty(HWND window, const plat::RECT& r) {
    if (!gScene) return;
    gScene->dirtyRect = r;
    if (!plat::IsRectEmpty(r)) plat::InvalidateRect(window, &r, 0);  // an empty one adds nothing
  }
};

FrameMovieHost theHost;

template <MoviePlayer*& P>
ScreenSlot MovieSlot(SceneMode mode, const char* name) {
  // The lambda for make cannot capture and still become a function pointer, so the name lives in a
  // static, one for each P.
  static const char* file = name;
  return ScreenSlot{
      mode,
      [] { return P != nullptr; },
      [](HWND window, HINSTANCE instance) { P = new MoviePlayer(window, instance, file, 0, theHost); },
      [] {
        // The pointer is cleared first, so exists() is already false while the player closes.
        MoviePlayer* old = P;
        P = nullptr;
        old->Close();
        delete old;
      },
      [](HWND window) { P->Update(window); },
  };
}

}  // namespace

const ScreenSlot& OpeningMovieSlot() {
  static const ScreenSlot slot = MovieSlot<OpeningMovie>(ModeOpeningMovie, "kx_op.mpg");
  return slot;
}

const ScreenSlot& EndingMovieSlot() {
  static const ScreenSlot slot = MovieSlot<StaffRollMovie>(ModeEndingMovie, "staffroll.mpg");
  return slot;
}
