// The sample game's movies from their description (samples/movies.txt),
// encoded with FFmpeg (MPEG-1 video and MP2 sound in an MPEG program stream).
//
//   movie NAME WxH FPS FRAMES [sound TRACK] [bitrate BITS]
//       NAME relative to the game directory; TRACK a sound block of the sound
//       description whose name has no ".ogg"
//   scene FIRST END               the statements below draw frames FIRST..END-1
//     picture statements (samples/pictures.txt), where a word {A..B}
//     stands for a value that runs from A at the scene's first frame to B at
//     its last: numbers ({300..120}) or colours ({00FFFFFF..FFFFFFFF})
// Every frame starts black; the scenes that hold it draw in their order.
#pragma once
#include <string>
#include <vector>

namespace tool {

struct SampleMovie {
  std::string name;
  std::string path;  // where it was written
};

// Writes every movie under `gameDir`; false with the reason in `error`.
bool MakeSampleMovies(const std::string& description, const std::string& soundDescription, const std::string& gameDir,
                      std::vector<SampleMovie>* out, std::string* error);

// A statement's words with every {A..B} replaced by its value at t (0..1).
std::vector<std::string> Interpolate(const std::vector<std::string>& words, double t, std::string* error);

}  // namespace tool
