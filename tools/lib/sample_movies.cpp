/*
 * Turns the movie description into encoded files. The whole text is first parsed into movies,
 * scenes and unread drawing lines, so a structural mistake stops the run before a file is written.
 * Each movie then goes to the encoder with a callback that paints one picture at a time: the
 * scenes holding that picture have their words interpolated and passed to DrawStatement. Drawing
 * words are thus first checked while painting, and a failure there leaves the callback through a
 * string read after the encoder returns.
 */
#include "tools/lib/sample_movies.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tools/lib/movie_writer.h"
#include "tools/lib/sample_canvas.h"
#include "tools/lib/sample_description.h"
#include "tools/lib/sample_pictures.h"
#include "tools/lib/sample_sounds.h"

namespace tool {
namespace {

// Picture n belongs when first <= n < end. The lines keep their {A..B} words, since the value
// differs from picture to picture.
struct Scene {
  int first = 0, end = 0;
  std::vector<DescriptionLine> lines;
};

struct Movie {
  std::string name, track;
  int width = 0, height = 0, fps = 25, frames = 0, bitRate = 1500000;
  std::vector<Scene> scenes;
};

bool IsHexColour(const std::string& s) {
  if (s.size() != 6 && s.size() != 8) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Colours are tried first, so {100000..200000} mixes as two colours. `ok` is written on the number
// path alone; the caller sets it true beforehand.
std::string Between(const std::string& from, const std::string& to, double t, bool* ok) {
  char text[32];
  if (IsHexColour(from) && IsHexColour(to)) {
    auto colour = [](const std::string& s) {
      const auto v = static_cast<std::uint32_t>(std::strtoul(s.c_str(), nullptr, 16));
      return s.size() == 6 ? v | 0xFF000000u : v;
    };
    std::snprintf(text, sizeof text, "%08X", MixColour(colour(from), colour(to), t));
    return text;
  }
  char* endA = nullptr;
  char* endB = nullptr;
  // An end pointer resting on the final NUL proves that the whole word was a number; empty words
  // would pass that test and are refused separately.
  const double a = std::strtod(from.c_str(), &endA), b = std::strtod(to.c_str(), &endB);
  *ok = !from.empty() && !to.empty() && !*endA && !*endB;
  const double v = a + (b - a) * t;
  // {300..120} at 0.25 gives 255; a point in either end keeps the fraction, so {0.0..1} at 0.5
  // gives 0.5000.
  if (from.find('.') == std::string::npos && to.find('.') == std::string::npos) {
    std::snprintf(text, sizeof text, "%ld", std::lround(v));
  } else {
    std::snprintf(text, sizeof text, "%.4f", v);
  }
  return text;
}

bool ReadMovies(const std::string& description, std::vector<Movie>* movies, std::string* error) {
  std::vector<DescriptionLine> lines;
  if (!SplitDescription(description, &lines, error)) return false;
  for (const DescriptionLine& line : lines) {
    WordReader r(line);
    const std::string& op = line.words[0];
    if (op == "movie") {
      Movie m;
      m.name = r.Word("name");
      r.Size(&m.width, &m.height);
      m.fps = r.Int("pictures a second");
      m.frames = r.Int("pictures");
      while (r.More() && r.ok()) {
        if (r.Take("sound")) {
          m.track = r.Word("sound track");
        } else if (r.Take("bitrate")) {
          m.bitRate = r.Int("bit rate");
        } else {
          r.Fail("unexpected " + r.Word("word"));
        }
      }
      // MPEG-1 video stores colour at half the width and height, hence the even sizes.
      if (m.width % 2 || m.height % 2 || m.frames < 1 || m.frames > 10000) r.Fail("bad movie");
      movies->push_back(std::move(m));
    } else if (movies->empty()) {
      r.Fail("a statement before the first movie");
    } else if (op == "scene") {
      Scene s;
      s.first = r.Int("first picture");
      s.end = r.Int("end picture");
      r.End();
      if (s.end <= s.first) r.Fail("a scene ends before it begins");
      movies->back().scenes.push_back(std::move(s));
    } else if (movies->back().scenes.empty()) {
      r.Fail("a drawing statement before the first scene");
    } else {
      movies->back().scenes.back().lines.push_back(line);
    }
    if (!r.ok()) {
      if (error) *error = r.Error();
      return false;
    }
  }
  return true;
}

// Draws picture n; the first failure goes into `error`.
void Paint(const Movie& m, int n, std::uint32_t* rgb, std::string* error) {
  Canvas canvas(m.width, m.height, 0xFF000000);
  for (const Scene& s : m.scenes) {
    if (n < s.first || n >= s.end) continue;
    // Dividing by the length less one lets the last picture reach B: in scene 10 20, picture 10
    // gives 0 and picture 19 gives 9/9. A single-picture scene would divide by zero and stays at
    // 0.
    const double t = s.end - s.first > 1 ? static_cast<double>(n - s.first) / (s.end - s.first - 1) : 0;
    for (const DescriptionLine& line : s.lines) {
      std::string why;
      DescriptionLine now{line.number, Interpolate(line.words, t, &why)};
      if (why.empty()) DrawStatement(canvas, now, &why);
      if (!why.empty() && error->empty()) *error = m.name + ": " + why;
    }
  }
  for (std::size_t i = 0; i < canvas.pixels.size(); ++i) rgb[i] = canvas.pixels[i] & 0xFFFFFF;
}

}  // namespace

std::vector<std::string> Interpolate(const std::vector<std::string>& words, double t, std::string* error) {
  std::vector<std::string> out;
  for (const std::string& w : words) {
    const std::size_t dots = w.find("..");
    // {1..} has five characters and gets through, so that Between can report its empty end.
    if (w.size() < 5 || w.front() != '{' || w.back() != '}' || dots == std::string::npos) {
      out.push_back(w);
      continue;
    }
    bool ok = true;
    out.push_back(Between(w.substr(1, dots - 1), w.substr(dots + 2, w.size() - dots - 3), t, &ok));
    if (!ok && error && error->empty()) *error = "bad value " + w;
  }
  return out;
}

bool MakeSampleMovies(const std::string& description, const std::string& soundDescription, const std::string& gameDir,
                      std::vector<SampleMovie>* out, std::string* error) {
  std::vector<Movie> movies;
  if (!ReadMovies(description, &movies, error)) return false;
  for (const Movie& m : movies) {
    MovieSpec spec;
    spec.width = m.width;
    spec.height = m.height;
    spec.fps = m.fps;
    spec.frames = m.frames;
    spec.videoBitRate = m.bitRate;
    spec.toneHz = 0;
    // Starts at 2 so that a movie without a track passes the stereo test.
    int channels = 2;
    if (!m.track.empty() && !SynthesiseSampleSound(soundDescription, m.track, &spec.sound, &channels, error))
      return false;
    if (channels != 2) {
      if (error) *error = m.name + ": its sound track must be stereo";
      return false;
    }
    std::string paintError;
    // Holds references to this turn's locals, so it must not be called after WriteMovie returns.
    spec.paint = [&m, &paintError](int n, std::uint32_t* rgb, int, int) { Paint(m, n, rgb, &paintError); };
    const std::string path = (std::filesystem::path(gameDir) / m.name).string();
    if (!WriteMovie(path, spec, error)) return false;
    if (!paintError.empty()) {
      if (error) *error = paintError;
      return false;
    }
    out->push_back({m.name, path});
  }
  return true;
}

}  // namespace tool
