// Test movies made with FFmpeg's own encoders: MPEG-1 video and MP2 sound, in
// an MPEG program stream, a bare MPEG-1 video stream or any other container
// FFmpeg writes. By default every picture is one flat colour that numbers it
// (FrameColour), so that a test can tell which picture the window shows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tool {

struct MovieSpec {
  int width = 64, height = 48;  // even
  int fps = 25;                 // one of MPEG-1's rates: 24, 25, 30, 50 or 60
  int frames = 30;
  bool video = true;    // false: sound only
  double toneHz = 440;  // 0: no sound
  // When not empty, the sound track instead of the tone: 44,100 Hz stereo,
  // interleaved, silence after its end.
  std::vector<std::int16_t> sound;
  std::string container = "mpeg";  // FFmpeg's muxer name: "mpeg", "mpeg1video", "avi"...
  int videoBitRate = 0;            // 0: a rate that keeps flat colours exact
  // Paints picture `n` as 0xRRGGBB words, `width` x `height` (rows of
  // `width`); null paints FrameColour(n) all over.
  std::function<void(int n, std::uint32_t* rgb, int width, int height)> paint;
};

// The tests' usual movie: 64 x 48, 1.2 s at 25 pictures a second, red for the
// first 15 pictures and blue for the last 15, with a 440 Hz tone.
MovieSpec RedThenBlue();
constexpr std::uint32_t kMovieRed = 0xE01010, kMovieBlue = 0x1010E0;

// False (with FFmpeg's reason in `error`) when the file cannot be written.
bool WriteMovie(const std::string& hostPath, const MovieSpec& spec, std::string* error = nullptr);

// The colour that numbers picture n (0..63): each of red and green on one of
// eight levels 32 apart, blue at a middle level.
std::uint32_t FrameColour(int n);
// The picture number of a colour as decoded (within 12 levels per channel);
// -1 for a colour that numbers no picture.
int FrameOfColour(std::uint32_t rgb);

}  // namespace tool
