// Support of the play tests: solid images made in memory to put in place of
// the engine's pictures or the layers, a probe of one pixel, and the trace
// events of play as lines.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/play_trace.h"
#include "graphics/image.h"

namespace testing_support {

// A 32-bit image of one colour (0xAARRGGBB; alpha 0xFF so that blends draw it).
inline Image* SolidImage(int width, int height, std::uint32_t colour) {
  auto* image = new Image();
  image->Create(nullptr, width, height, 32);
  image->FillRect(0, 0, width, height, colour);
  return image;
}

// Puts `image` in `slot`, deleting what was there.
inline void ReplaceImage(Image*& slot, Image* image) {
  Image* old = slot;
  slot = image;
  delete old;
}

// The pixel's colour without its alpha byte; 1 outside the image (no colour
// a test uses).
inline std::uint32_t ColourAt(const Image* image, int x, int y) {
  if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return 1;
  std::uint32_t v;
  std::memcpy(&v, image->PixelAddress(x, y), 4);
  return v & 0xFFFFFF;
}

// Records the trace events while it lives, each as its fields joined by tabs.
class TraceLines {
 public:
  TraceLines() { trace::SetSink(&TraceLines::Add, this); }
  ~TraceLines() { trace::SetSink(nullptr, nullptr); }
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;
  std::vector<std::string> lines;

 private:
  static void Add(void* context, std::initializer_list<std::string_view> fields) {
    std::string line;
    for (std::string_view f : fields) line.append(line.empty() ? "" : "\t").append(f);
    static_cast<TraceLines*>(context)->lines.push_back(line);
  }
};

}  // namespace testing_support
