// The settings screen's pictures and controls: where each control sits,
// which ConfigData byte it edits, and how its pieces are drawn from the parts
// picture and restored from the clean page. Used by config_screen.cpp only.
#pragma once
#include <cstdint>

#include "platform/types.h"

class Image;

namespace config_screen {

// Image entries. 19 outlives the screen (the next settings screen replaces
// it); 20 to 47 are freed when it is left.
inline constexpr int kClean = 19;   // the page without values: every restore comes from it
inline constexpr int kPage = 20;    // the page with values; later the picture faded out to
inline constexpr int kBase = 21;    // system\config_base.bmp
inline constexpr int kParts = 22;   // system\config_p.bmp
inline constexpr int kBefore = 23;  // the screen faded from

enum class ControlKind : std::uint8_t { kSlider, kRadio, kVoiceTest };

struct Control {
  ControlKind kind;
  int x, y;     // track, box or button corner
  int offset;   // the ConfigData byte; a voice test's voice volume element
  bool second;  // a radio box meaning 1 (its pair's first box is the item before)
};

inline constexpr int kItemCount = 21;
// Item 1..21.
const Control& ControlOf(int item);
plat::RECT ItemRect(const Control& c);

std::uint8_t& SettingByte(int offset);

// A slider's value as drawn, held within 0..100 whatever the byte holds (the
// text speed reads as a signed byte); the value under the pointer, in steps
// of 5.
int SliderValue(const Control& c);
int SliderValueAt(const Control& c, int x);
// Whether the box is the one its pair's byte selects (any non-zero byte
// selects the second, as every reader of these bytes takes it).
bool RadioSelected(const Control& c);

// The slider's bar at its track, lit by `level` (0: unlit).
void DrawBar(Image* target, const Control& c, int level);
// The clean page back over a track, a radio mark's area or a test button.
void RestoreArea(Image* target, const Control& c);
void DrawRadioMark(Image* target, const Control& c);
void DrawRadioHover(Image* target, const Control& c);
void DrawTestHighlight(Image* target, const Control& c);

// The three buttons, their highlights and the area each covers.
plat::RECT ButtonRect(int button);
void RestoreButton(Image* target, int button, int from);
void DrawButtonHighlight(Image* target, int button);
void AddButtonGlow(Image* target, int button, int level);

// The title pieces: the line growing to `width` at `level`, the title and
// the subtitle slid by `d` (0..8) at `level` (255: plainly by alpha).
void DrawTitleLine(Image* target, int width, int level);
void DrawTitles(Image* target, int d, int level);

// OK over play (config_rebuild.cpp): the picture of play made again with the
// new settings into the page faded to, and the message window or page that
// play resumes with.
void RebuildPlay();

}  // namespace config_screen
