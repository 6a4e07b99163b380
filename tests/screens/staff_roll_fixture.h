// The staff rolls' pictures and music for their tests: the two pictures of
// mode 27 in one colour each, and credits pictures coded by row (blue = row &
// 255, green = row >> 8, red a tag naming the picture), opaque, 3950 rows,
// so that one probe of the window tells which row of which picture shows.
// The roll of `mode` is reached through RollOf(mode).
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screens/staff_roll.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {

inline constexpr std::uint32_t kRollBase = 0x806040;   // s_r_base.bmp
inline constexpr std::uint32_t kRollEnd = 0x90A0B0;    // s_r_base01.bmp
inline constexpr std::uint32_t kCredits01 = 0x110000;  // red tag of s_r_font01.bmp
inline constexpr std::uint32_t kCredits02 = 0x220000;
inline constexpr std::uint32_t kCredits04 = 0x440000;
inline constexpr int kCreditsRows = 3950;
inline constexpr int kRollMusicMs = 400;  // every roll's music

// The credits row a pixel shows when it is of the picture tagged `tag`, else -1.
inline int CreditsRow(std::uint32_t pixel, std::uint32_t tag) {
  return (pixel & 0xFF0000) == tag ? static_cast<int>(pixel & 0xFFFF) : -1;
}

namespace detail {

inline std::string Credits(int width, std::uint32_t tag) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * kCreditsRows);
  for (int y = 0; y < kCreditsRows; ++y)
    for (int x = 0; x < width; ++x)
      pixels[std::size_t(y) * width + x] = 0xFF000000u | tag | static_cast<std::uint32_t>(y);
  return AsString(tool::WriteBmpRgb(width, kCreditsRows, pixels, 32));
}

}  // namespace detail

// The files of the roll of `mode` (all six with 0).
inline void WriteStaffRollFiles(const testing_support::TempDir& dir, SceneMode mode = 0) {
  struct File {
    unsigned modes;  // bit m - 27 for each mode m that reads it
    std::string name;
    std::string (*make)();
  };
  static const File files[] = {
      {0x01, "system/s_r_base.bmp", [] { return detail::Solid(800, 600, kRollBase); }},
      {0x01, "system/s_r_base01.bmp", [] { return detail::Solid(800, 600, kRollEnd); }},
      {0x05, "system/s_r_font01.bmp", [] { return detail::Credits(400, kCredits01); }},
      {0x08, "system/s_r_font04.bmp", [] { return detail::Credits(320, kCredits04); }},
      {0x70, "system/s_r_font02.bmp", [] { return detail::Credits(320, kCredits02); }},
      {0x01, "bgm/bgm05.ogg", [] { return detail::Tone(kRollMusicMs); }},
      {0x04, "bgm/bgm042.ogg", [] { return detail::Tone(kRollMusicMs); }},
      {0x08, "bgm/bgm010.ogg", [] { return detail::Tone(kRollMusicMs); }},
      {0x70, "bgm/bgm004.ogg", [] { return detail::Tone(kRollMusicMs); }},
  };
  static std::vector<std::string> made(std::size(files));
  for (std::size_t i = 0; i < std::size(files); ++i) {
    if (mode != 0 && !(files[i].modes >> (mode - ModeStaffRoll27) & 1)) continue;
    if (made[i].empty()) made[i] = files[i].make();
    dir.Write(files[i].name, made[i]);
  }
}

// The state and clock of the roll now running in `mode`; null members when
// there is none.
struct RollView {
  std::uint8_t* state = nullptr;
  ScreenTime* time = nullptr;
};

inline RollView RollOf(SceneMode mode) {
  auto view = [](auto* roll) { return roll ? RollView{&roll->state, &roll->time} : RollView{}; };
  switch (mode) {
    case ModeStaffRoll27: return view(TheStaffRoll27);
    case ModeStaffRoll29: return view(TheStaffRoll29);
    case ModeStaffRoll30: return view(TheStaffRoll30);
    case ModeStaffRoll31: return view(TheStaffRoll31);
    case ModeStaffRoll32: return view(TheStaffRoll32);
    case ModeStaffRoll33: return view(TheStaffRoll33);
    default: return {};
  }
}

// Each roll's travel and time.
inline int TravelOf(SceneMode mode) { return mode == ModeStaffRoll27 ? 4100 : 4550; }
inline int RollMsOf(SceneMode mode) {
  switch (mode) {
    case ModeStaffRoll27: return 86000;
    case ModeStaffRoll29: return 131000;
    case ModeStaffRoll30: return 176000;
    default: return 152000;
  }
}

}  // namespace screens_test
