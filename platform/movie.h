// Movie files, as the movie window plays them: a decoder that opens an MPEG
// program or elementary stream (whatever the file's name says; any other
// format, a file without a picture stream or with no decoder for it cannot be
// opened), gives the picture for a time as 32-bit BGRA rows, and its sound as
// 44,100 Hz 16-bit stereo for our mixer.
//
// The decoder behind it is installed by the program (FFmpeg's, in
// platform/ffmpeg/); without one no movie can be opened. A decoder is used by
// one thread for pictures and one for sound at the same time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;

  // The picture size, at least 1 x 1.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The length the file states, in milliseconds; -1 when it states none.
  virtual std::int64_t DurationMs() const = 0;

  // Makes the picture shown at `ms` (counted from the stream's start) the
  // current one, decoding up to it; the first picture shows from 0 on. When
  // the current picture changed since the last call that wrote, writes it into
  // `bgra` (Height() rows of `stride` pixels, bytes B, G, R, A) and returns
  // true.
  virtual bool PictureAt(std::int64_t ms, std::uint32_t* bgra, int stride) = 0;
  // Writes the current picture again (what it drew was painted over).
  virtual void RedrawPicture(std::uint32_t* bgra, int stride) = 0;
  // True once a PictureAt went past the last picture's time: the stream ran
  // out there, or stopped on a decoding error.
  virtual bool PicturesEnded() const = 0;

  virtual bool HasSound() const = 0;
  // Up to `frames` interleaved stereo frames from where the last read
  // stopped; fewer only at the end of the sound.
  virtual std::size_t ReadSound(std::int16_t* out, std::size_t frames) = 0;
};

// Opens a host file; null when it cannot be played.
using MovieOpener = std::unique_ptr<MovieDecoder> (*)(const std::string& hostPath);

// The decoder of the program; null (the default) for none.
void InstallMovieOpener(MovieOpener opener);

// Opens the game file at the virtual `path` (platform/files.h); null when it
// is missing, no regular file, or cannot be played.
std::unique_ptr<MovieDecoder> OpenMovie(std::string_view path);

}  // namespace plat
