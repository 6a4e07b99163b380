/*
 * Resets the engine's play state for a replay and draws button feedback straight onto the back
 * buffer. No state is kept here: the hover numbers, the clean picture and the step clock come from
 * the caller, which repeats the glow each frame until it returns false.
 */
#include "screens/extras_routines.h"

#include <cstring>
#include <memory>
#include <string>

#include "data/config_data.h"
#include "data/paths.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

namespace {

constexpr int kBackGlowMs = 1000;

}  // namespace

void PrepareReplayPlay(HWND window) {
  // Dereferenced at once, so the engine must already exist.
  ScriptEngine& e = *gEngine;
  e.windowStyle = 0;
  ReloadWindowPictures(window);
  e.speaker.reset();
  e.subState = 0;
  // No force-skip flag is kept beside skipMode: nothing would set or read it.
  e.skipMode = 0;
  e.autoMode = 0;
  e.buttonStep = 0;
  e.buttonPressed = 0;
  e.pressedButton = 0;
}

Image* NewCopy(HWND window, Image* source) {
  Image* image = new Image();
  // For a null or zero-sized source the image is returned without `Create`, so the result is still
  // an object the caller owns.
  if (source && source->Width() > 0 && source->Height() > 0) {
    image->Create(window, source->Width(), source->Height(), 32);
    Image::Copy(image, 0, 0, source, 0, 0, source->Width(), source->Height());
  }
  return image;
}

void ShowButtonHover(const RECT* rects, const PartsPiece* looks, std::uint8_t previous, std::uint8_t hover,
                     Image* parts, Image* clean) {
  // Restoring comes before drawing, so the new look would survive if the two rectangles
  // overlapped.
  if (previous != 0) {
    const RECT& r = rects[previous - 1];
    Image::Copy(BackBuffer(), r.left, r.top, clean, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  if (hover != 0) {
    const RECT& r = rects[hover - 1];
    const PartsPiece& p = looks[hover - 1];
    Image::BlendAlpha(BackBuffer(), r.left, r.top, parts, p.x, p.y, p.w, p.h);
  }
}

bool StepBackGlow(ScreenTime& time, int x, int y, Image* parts, const PartsPiece& pressed, Image* clean) {
  // The progress doubles as the sine's angle: 90, the peak, falls at 500 ms.
  std::uint32_t a = 0;
  if (!GlowRunning(time, kBackGlowMs, 180, &a)) {
    StartStep(time);
    return false;
  }
  // Rising, each step adds onto the last; falling, onto the clean area.
  if (a >= 90) Image::Copy(BackBuffer(), x, y, clean, x, y, pressed.w, pressed.h);
  if (GlobalPixelOps)
    GlobalPixelOps->AddBlendAlpha(BackBuffer(), x, y, parts, pressed.x, pressed.y, pressed.w, pressed.h,
                                  SineLevel(static_cast<int>(a), 180));
  return true;
}
