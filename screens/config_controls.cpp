/*
 * Drives the settings controls from one table: an item number picks a Control, whose corner gives
 * the hit rectangle and whose offset picks a byte of gConfig. Values are read from that byte on
 * each draw, so a caller changes the byte first, then restores the area from the clean page and
 * draws the piece again. The draw functions blend onto the target and erase nothing themselves.
 * The pictures in the image table must be loaded before any drawing. Separate functions at the end
 * copy blocks of the same gConfig bytes out and back, and set defaults.
 */
#include "screens/config_controls.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "data/config_data.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "screens/config_screen.h"

namespace config_screen {

namespace {

using K = ControlKind;

// An entry's place is its item number minus one, so moving one renumbers the items. The
// hexadecimal offsets are written by hand and must follow any change to ConfigData's layout. Both
// boxes of a radio pair carry the same offset.
constexpr Control kControls[kItemCount] = {
    {K::kSlider, 155, 126, 0x05, false},  // sound-effect volume
    {K::kSlider, 155, 169, 0x04, false},  // music volume
    {K::kSlider, 155, 266, 0x01, false},  // text speed
    {K::kRadio, 640, 196, 0x25, false},   // stop the voice when the text advances
    {K::kRadio, 733, 196, 0x25, true},    //
    {K::kRadio, 154, 336, 0x02, false},   // skip unread text too
    {K::kRadio, 319, 336, 0x02, true},    //
    {K::kRadio, 133, 397, 0x21, false},   // cursor warp
    {K::kRadio, 278, 397, 0x21, true},    //
    {K::kRadio, 255, 448, 0x24, false},   // the right click hides the window
    {K::kRadio, 255, 475, 0x24, true},    //
    {K::kRadio, 523, 265, 0x00, false},   // full screen
    {K::kRadio, 681, 265, 0x00, true},    //
    {K::kRadio, 569, 307, 0x1b, false},   // effects off
    {K::kRadio, 662, 307, 0x1b, true},    //
    {K::kSlider, 155, 308, 0x22, false},  // auto-advance speed
    {K::kSlider, 523, 126, 0x08, false},  // voice volume 0
    {K::kSlider, 523, 169, 0x09, false},  // voice volume 1
    {K::kSlider, 474, 425, 0x26, false},  // window opacity
    {K::kVoiceTest, 626, 103, 0, false},  // "may0514.ogg"
    {K::kVoiceTest, 626, 146, 1, false},  // "say0527.ogg"
};

// The track is 21 steps of 8 pixels, one for each value 0, 5 to 100.
constexpr int kTrackWidth = 168, kTrackHeight = 13;
constexpr int kBox = 12;
constexpr int kTestWidth = 78, kTestHeight = 19;
constexpr int kMarkWidth = 28, kMarkHeight = 20;

// Rectangles and highlights of Defaults, OK and Cancel; highlights are
// drawn at the rectangle's corner.
constexpr RECT kButtons[ConfigScreen::kButtons] = {{54, 509, 264, 535}, {574, 562, 638, 594}, {688, 562, 786, 594}};
// Running sums of the button widths: 210, then 210 + 64 = 274. The pieces lie side by side in the
// parts picture, so a changed button width moves those after it.
constexpr int kHighlightX[ConfigScreen::kButtons] = {0, 210, 274};
constexpr int kHighlightY = 73;

Image* Parts() { return ImageTable[kParts]; }
Image* Clean() { return ImageTable[kClean]; }

// Dividing first rounds down to a whole step: 53 gives 10 * 8 + 8 = 88, the same as 50. 0 still
// shows 8 pixels and 100 fills the track's 168.
int BarWidth(int value) { return value / 5 * 8 + 8; }

}  // namespace

const Control& ControlOf(int item) { return kControls[std::clamp(item, 1, kItemCount) - 1]; }

RECT ItemRect(const Control& c) {
  switch (c.kind) {
    case K::kSlider: return RECT{c.x, c.y, c.x + kTrackWidth, c.y + kTrackHeight};
    case K::kRadio: return RECT{c.x, c.y, c.x + kBox, c.y + kBox};
    case K::kVoiceTest: break;
  }
  return RECT{c.x, c.y, c.x + kTestWidth, c.y + kTestHeight};
}

// The result refers into gConfig itself, so assigning to it changes the setting at once. A voice
// test's offset is not a byte offset and does not belong here.
std::uint8_t& SettingByte(int offset) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(&gConfig);
  return bytes[std::clamp(offset, 0, static_cast<int>(kConfigDataSize) - 1)];
}

int SliderValue(const Control& c) {
  const std::uint8_t byte = SettingByte(c.offset);
  // A byte of 0xFF is -1 as text speed and ends at 0; in any other slider it is 255 and ends at
  // 100.
  const int value = c.offset == static_cast<int>(offsetof(ConfigData, textSpeed)) ? static_cast<std::int8_t>(byte)
                                                                                  : static_cast<int>(byte);
  return std::clamp(value, 0, 100);
}

// The inverse of BarWidth: 80 to 87 pixels into the track give 50, whose bar is 88 wide and so
// ends with the step under the pointer. Positions off either end give 0 or 100.
int SliderValueAt(const Control& c, int x) { return std::clamp((x - c.x) / 8 * 5, 0, 100); }

bool RadioSelected(const Control& c) { return (SettingByte(c.offset) != 0) == c.second; }

// A shorter bar does not cover a longer one drawn before, so the track has to be restored first
// when the value drops.
void DrawBar(Image* target, const Control& c, int level) {
  const int w = BarWidth(SliderValue(c));
  Image::BlendAlpha(target, c.x, c.y, Parts(), 0, 115, w, kTrackHeight);
  if (level > 0 && GlobalPixelOps)
    GlobalPixelOps->AddBlendAlpha(target, c.x, c.y, Parts(), 0, 115, w, kTrackHeight, level);
}

void RestoreArea(Image* target, const Control& c) {
  switch (c.kind) {
    case K::kSlider: Image::Copy(target, c.x, c.y, Clean(), c.x, c.y, kTrackWidth, kTrackHeight); break;
    // This area holds the mark and also the 16 x 16 hover piece, so restoring it removes both; a
    // selected box then needs its mark drawn again.
    case K::kRadio: Image::Copy(target, c.x - 6, c.y - 6, Clean(), c.x - 6, c.y - 6, kMarkWidth, kMarkHeight); break;
    case K::kVoiceTest: Image::Copy(target, c.x, c.y, Clean(), c.x, c.y, kTestWidth, kTestHeight); break;
  }
}

void DrawRadioMark(Image* target, const Control& c) {
  Image::BlendAlpha(target, c.x - 6, c.y - 6, Parts(), 466, 73, kMarkWidth, kMarkHeight);
}

void DrawRadioHover(Image* target, const Control& c) {
  Image::BlendAlpha(target, c.x - 2, c.y - 2, Parts(), 450, 73, 16, 16);
}

void DrawTestHighlight(Image* target, const Control& c) {
  Image::BlendAlpha(target, c.x, c.y, Parts(), 372, 73, kTestWidth, kTestHeight);
}

RECT ButtonRect(int button) { return kButtons[std::clamp(button, 1, ConfigScreen::kButtons) - 1]; }

// The same coordinates are used in source and target, so `from` must name an entry laid out as the
// full page.
void RestoreButton(Image* target, int button, int from) {
  const RECT r = ButtonRect(button);
  Image::Copy(target, r.left, r.top, ImageTable[from], r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// `button` must be 1..3, as it also indexes kHighlightX directly.
void DrawButtonHighlight(Image* target, int button) {
  const RECT r = ButtonRect(button);
  Image::BlendAlpha(target, r.left, r.top, Parts(), kHighlightX[button - 1], kHighlightY, r.right - r.left,
                    r.bottom - r.top);
}

void AddButtonGlow(Image* target, int button, int level) {
  const RECT r = ButtonRect(button);
  if (GlobalPixelOps)
    GlobalPixelOps->AddBlendAlpha(target, r.left, r.top, Parts(), kHighlightX[button - 1], kHighlightY,
                                  r.right - r.left, r.bottom - r.top, level);
}

void DrawTitleLine(Image* target, int width, int level) {
  if (level >= 255) {
    Image::BlendAlpha(target, 0, 52, Parts(), 0, 68, width, 5);
  } else {
    Image::BlendAlphaFaded(target, 0, 52, Parts(), 0, 68, width, 5, level);
  }
}

// As `d` grows from 0 to 8 the title rises from y 8 to 0 and the subtitle moves right from x 338
// to 346.
void DrawTitles(Image* target, int d, int level) {
  if (level >= 255) {
    Image::BlendAlpha(target, 0, 8 - d, Parts(), 0, 0, 340, 68);
    Image::BlendAlpha(target, 338 + d, 36, Parts(), 0, 99, 136, 16);
  } else {
    Image::BlendAlphaFaded(target, 0, 8 - d, Parts(), 0, 0, 340, 68, level);
    Image::BlendAlphaFaded(target, 338 + d, 36, Parts(), 0, 99, 136, 16, level);
  }
}

}  // namespace config_screen

// --- The settings bytes

namespace {

std::uint8_t* ConfigBytes() { return reinterpret_cast<std::uint8_t*>(&gConfig); }

}  // namespace

// Block lengths come from the arrays in SavedSettings, here and in RestoreSettings, so the two
// agree. The flags and tail blocks run on from their first field, which relies on the field order
// of ConfigData. Bytes outside the four blocks are not kept.
void TakeSettings(SavedSettings& s) {
  const std::uint8_t* c = ConfigBytes();
  std::memcpy(s.head, c, sizeof s.head);
  std::memcpy(s.voiceVolume, gConfig.voiceVolume, sizeof s.voiceVolume);
  std::memcpy(s.flags, c + offsetof(ConfigData, effectsOff), sizeof s.flags);
  std::memcpy(s.tail, c + offsetof(ConfigData, autoSpeed), sizeof s.tail);
}

void RestoreSettings(const SavedSettings& s) {
  std::uint8_t* c = ConfigBytes();
  // The display stays as it was last chosen: +0x00 is left.
  std::memcpy(c + 1, s.head + 1, sizeof s.head - 1);
  std::memcpy(gConfig.voiceVolume, s.voiceVolume, sizeof s.voiceVolume);
  std::memcpy(c + offsetof(ConfigData, effectsOff), s.flags, sizeof s.flags);
  std::memcpy(c + offsetof(ConfigData, autoSpeed), s.tail, sizeof s.tail);
}

// Changes gConfig only; the caller has to redraw the controls. A 50 gives a bar of 88 pixels, a 0
// selects the first box of a pair and a 1 the second.
void ApplyDefaultSettings() {
  ConfigData& c = gConfig;
  c.textSpeed = c.bgmVolume = c.seVolume = c.autoSpeed = c.windowOpacity = 50;
  std::fill(std::begin(c.voiceVolume), std::end(c.voiceVolume), std::uint8_t{50});
  c.stopVoiceOnAdvance = 1;
  c.skipUnread = c.reserved03 = c.voiceOff1 = c.voiceOff2 = 0;
  c.effectsOff = c.reserved1C = c.reduceMotion = c.bgmOff = c.seOff = c.voiceOff = c.cursorWarp = 0;
  c.autoMode = c.rightClickHides = 0;
}
