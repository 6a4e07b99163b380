// The movie window: what the movie player's child window does over the main
// window. It opens the movie file itself, plays it from a position on its own
// clock (the multimedia clock, which runs on through the frames' sleeps and
// boxes), sends its sound through the game's mixer at full level, and on each
// repaint shows the picture for its position at the client's (0,0) at the
// movie's own size. Positions and the length are in milliseconds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/types.h"

namespace plat {
class MovieDecoder;
}
class MovieSound;
class StreamBuffer;

class MovieWindow {
 public:
  // Opens the movie at the virtual `path`; null when it cannot be opened or
  // played (missing, not an MPEG stream, no picture stream, no decoder).
  static std::unique_ptr<MovieWindow> Create(plat::HWND parent, const std::string& path);
  ~MovieWindow();
  MovieWindow(const MovieWindow&) = delete;
  MovieWindow& operator=(const MovieWindow&) = delete;

  // The picture shows at its own size only: any other zoom is ignored.
  void SetZoom(int percent) {}
  // Starts the clock at `position` and the sound with it.
  void PlayFrom(std::int32_t position);
  // The sound stops and the position stays where it is.
  void Stop();
  // Lets go of the file, the decoder and the sound; the window shows nothing
  // more and the position stays.
  void Close();

  // The length the file states; the largest position when it states none.
  std::int32_t GetLength() const { return length_; }
  // The clock's position, at most the length; the length once the pictures
  // ran out by that time (the end of the stream, or a broken one).
  std::int32_t GetPosition();
  // Shows the picture for the position (the window's repaint).
  void Repaint();

 private:
  MovieWindow(plat::HWND parent, std::unique_ptr<plat::MovieDecoder> decoder);
  std::int32_t ClockPosition() const;
  void StartSound(std::int32_t position);

  plat::HWND parent_;
  std::unique_ptr<plat::MovieDecoder> decoder_;
  std::unique_ptr<MovieSound> soundSource_;
  std::unique_ptr<StreamBuffer> sound_;
  std::unique_ptr<std::uint32_t[]> pixels_;  // only for a movie larger than the window
  std::uint32_t paintsSeen_ = 0;             // the window's paints at the last draw
  std::int32_t length_ = 0;
  bool playing_ = false;
  std::uint32_t startTime_ = 0;  // the clock's time at position 0
  std::int32_t stopped_ = 0;     // the position while not playing
};
