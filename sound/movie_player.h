// The movie player of the opening and ending movies: plays one movie file of
// the current directory in a movie window over the main window, lets a right
// click, Esc, numeric-pad 0 or Ctrl cut it short (a left click does not), and
// returns to the script step when it ends. The scene state makes it on the
// mode's first frame, updates it once a frame and closes and deletes it when
// the mode is left.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

class MovieWindow;

enum class MovieEnd { kEnd, kSkipped, kFailed };

// What the player reads and changes of the frame around it (the frame gives
// it; this module sits below the frame).
class MovieHost {
 public:
  virtual ~MovieHost() = default;
  // The mouse state's right-button flag (Esc and numeric-pad 0 set it too) or
  // its Ctrl flag is set.
  virtual bool SkipRequested() = 0;
  // The back buffer black over 0,0,800,600, and the scene's dirty rectangle
  // the same, invalidated on `window`.
  virtual void BlackScreen(plat::HWND window) = 0;
  // The scene's dirty rectangle empty, invalidated: the frame's repaint covers
  // nothing while the movie plays.
  virtual void HoldRepaints(plat::HWND window) = 0;
  // The mouse state's left, right and Ctrl flags cleared; the scene mode 2.
  virtual void ReturnToScript() = 0;
  // The movie `name` starts; it ends, and why.
  virtual void Started(const std::string& name) {}
  virtual void Ended(MovieEnd why) {}
};

class MoviePlayer {
 public:
  // `name` is a file of the current directory; `host` outlives the player.
  MoviePlayer(plat::HWND parent, plat::HINSTANCE instance, const char* name, int start, MovieHost& host);
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  // Once a frame. Returns true.
  bool Update(plat::HWND window);
  void Create(plat::HWND window);
  void Poll(plat::HWND window);
  // Ends the movie window if there is one; safe to call again (with no
  // window it does nothing and does not sleep).
  void Close();

  std::uint8_t state = 0;  // 0 not started, 1 window made, 2 playing
  std::string path;
  plat::HWND parent;
  plat::HINSTANCE instance;
  std::unique_ptr<MovieWindow> movieWindow;  // null when none
  std::int32_t length = 0;
  std::int32_t start;

 private:
  // Black screen, the window stopped and closed with its pauses, then the
  // common ending.
  void Finish(plat::HWND window, MovieEnd why);
  MovieHost& host_;
  std::string name_;
  bool failed_ = false;  // no window could be made
};

// The players of the two movie modes; null while their mode is not current.
extern MoviePlayer* OpeningMovie;
extern MoviePlayer* StaffRollMovie;
