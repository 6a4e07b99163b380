// The music room's pictures and tracks for its tests: the base picture in
// one colour, every piece of the parts picture and every row look in one of
// its own (opaque, nothing else in those pictures), and five tracks of
// different lengths, so that the track a channel plays is told by its length.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/screens/screen_fixture.h"

namespace screens_test {

inline constexpr std::uint32_t kMusicBase = 0x305070;

// A piece of system\music_p.bmp: where it lies and its colour.
struct MusicPiece {
  int x, y, w, h;
  std::uint32_t colour;
};
inline constexpr MusicPiece kGalleryLit{98, 0, 98, 22, 0xC02020};
inline constexpr MusicPiece kReplayLit{126, 22, 126, 22, 0xC04020};
inline constexpr MusicPiece kRoomOn{0, 44, 122, 22, 0xC06020};
inline constexpr MusicPiece kBackLit{0, 66, 62, 29, 0x402060};
inline constexpr MusicPiece kPreviousLit{255, 0, 106, 39, 0x20C020};
inline constexpr MusicPiece kPlayLit{378, 0, 106, 39, 0x20C040};
inline constexpr MusicPiece kPlayLitStopped{624, 0, 106, 39, 0x20C060};
inline constexpr MusicPiece kPlayStopped{624, 39, 106, 39, 0x20C080};
inline constexpr MusicPiece kNextLit{501, 0, 106, 39, 0x20C0A0};

// Row k of music_p2.bmp (hovered or stopped) and of music_p3.bmp (playing).
inline constexpr std::uint32_t RowStopped(int k) {
  return 0x800010u | (0x20u * static_cast<std::uint32_t>(k + 1)) << 8;
}
inline constexpr std::uint32_t RowPlaying(int k) {
  return 0x1000F0u | (0x20u * static_cast<std::uint32_t>(k + 1)) << 8;
}

// Track k (0..4) lasts this long, in ms.
inline constexpr int TrackMs(int k) { return 300 + 100 * k; }

namespace detail {

inline std::string MusicParts() {
  constexpr int kW = 730, kH = 95;
  std::vector<std::uint32_t> pixels(std::size_t{kW} * kH, 0);
  for (const MusicPiece& p :
       {kGalleryLit, kReplayLit, kRoomOn, kBackLit, kPreviousLit, kPlayLit, kPlayLitStopped, kPlayStopped, kNextLit})
    for (int y = p.y; y < p.y + p.h; ++y)
      for (int x = p.x; x < p.x + p.w; ++x) pixels[std::size_t(y) * kW + x] = 0xFF000000u | p.colour;
  return AsString(tool::WriteBmpRgb(kW, kH, pixels, 32));
}

inline std::string MusicRows(std::uint32_t (*colour)(int)) {
  constexpr int kW = 515, kH = 372;
  std::vector<std::uint32_t> pixels(std::size_t{kW} * kH, 0);
  for (int k = 0; k < 5; ++k)
    for (int y = 76 * k; y < 76 * k + 68; ++y)
      for (int x = 0; x < kW; ++x) pixels[std::size_t(y) * kW + x] = 0xFF000000u | colour(k);
  return AsString(tool::WriteBmpRgb(kW, kH, pixels, 32));
}

}  // namespace detail

inline void WriteMusicRoomFiles(const testing_support::TempDir& dir) {
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    std::vector<std::pair<std::string, std::string>> f = {
        {"system/music_base.bmp", detail::Solid(800, 600, kMusicBase)},
        {"system/music_p.bmp", detail::MusicParts()},
        {"system/music_p2.bmp", detail::MusicRows(RowStopped)},
        {"system/music_p3.bmp", detail::MusicRows(RowPlaying)},
        {"se/sys_a002.ogg", detail::Tone(100)},
    };
    for (int k = 0; k < 5; ++k) f.push_back({"bgm/bgm0" + std::to_string(k + 1) + ".ogg", detail::Tone(TrackMs(k))});
    return f;
  }();
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
}

}  // namespace screens_test
