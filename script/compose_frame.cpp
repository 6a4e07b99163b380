// The composed play frame: in the modes that compose, the back buffer is
// rebuilt every frame from the shown scene, layer 0, with the moving overlay,
// the effect slots, the mask transition and the rotation shake over it. Each
// mode restores only what can have changed.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/transition.h"
#include "script/overlays.h"
#include "script/scene_images.h"
#include "script/script_engine.h"

namespace {

constexpr int kWindowTop = 436;
constexpr int kEffectSlots = 10;
constexpr int kMaskEffect = 40;
constexpr std::uint8_t kRotationShake = 10;
constexpr RECT kFullScreen{0, 0, kScreenWidth, kScreenHeight};

void Restore(int x, int y, int width, int height) {
  Image::Copy(BackBuffer(), x, y, ImageTable[0], x, y, width, height);
}

RECT SlotRect(const ScriptEngine& e, int slot) {
  const int x = e.slotCurrent[0][slot], y = e.slotCurrent[1][slot];
  return RECT{x, y, x + e.slotCurrent[2][slot], y + e.slotCurrent[3][slot]};
}

// Slot 0's rectangle, whatever it holds, joined with those of the active
// slots that have a picture, within the screen.
RECT SlotBounds(const ScriptEngine& e) {
  RECT b = SlotRect(e, 0);
  for (int slot = 0; slot < kEffectSlots; ++slot) {
    if (!EffectImages[slot] || !e.slotActive[slot]) continue;
    const RECT r = SlotRect(e, slot);
    b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
             std::max(b.bottom, r.bottom)};
  }
  return RECT{std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, kScreenWidth),
              std::min(b.bottom, kScreenHeight)};
}

// Any turned slot may have left pixels anywhere. (Testing each angle, not
// their sum: opposite angles would cancel out.)
bool AnySlotTurns(const ScriptEngine& e) {
  for (std::int32_t angle : e.slotStartAngle)
    if (angle != 0) return true;
  return false;
}

bool RestoreSlotMotion(ScriptEngine& e) {
  const RECT b = SlotBounds(e);
  if (AnySlotTurns(e)) {
    Restore(0, 0, kScreenWidth, kScreenHeight);
    return true;
  }
  // The rotation and the mask transition draw the whole screen themselves.
  if (e.shakeKind != kRotationShake && !e.slotMask && b.right > b.left && b.bottom > b.top)
    Restore(b.left, b.top, b.right - b.left, b.bottom - b.top);
  return false;
}

// True when it restored the whole screen.
bool RestoreShownScene(ScriptEngine& e, SceneMode mode) {
  RECT& dirty = gScene->dirtyRect;
  if (mode == ModeMessage) {
    const int w = WindowComposite ? WindowComposite->Width() : 0;
    const int h = WindowComposite ? WindowComposite->Height() : 0;
    if (e.windowStyle == 2) return false;
    if (e.windowStyle == 1) {
      if (!e.windowHidden) Restore(0, 0, w, h);
      return false;
    }
    // The bottom window: only its strip changes and is repainted.
    dirty = RECT{0, kWindowTop, w, kWindowTop + h};
    Restore(0, kWindowTop, w, h);
    return false;
  }
  e.particleArea = SlotRect(e, 0);
  dirty = kFullScreen;
  if (mode == ModeSlotMotion) return RestoreSlotMotion(e);
  Restore(0, 0, kScreenWidth, kScreenHeight);
  return true;
}

}  // namespace

void ScriptEngine::ComposeFrame() {
  if (!gScene) return;
  const bool wholeScreen = RestoreShownScene(*this, gScene->mode);
  // The band is restored with the clouds unless the whole screen just was.
  if (overlayKind == kClouds) DrawCloudBand(*this, !wholeScreen);
  for (int slot = 0; slot < kEffectSlots; ++slot) DrawEffectSlot(slot);
  if (overlayKind == kNoise) DrawNoiseOverlay(*this);
  if (slotMask)
    RunTransition(kMaskEffect, BackBuffer(), ImageTable[1], ImageTable[0], 0, 0, 0, 0, kScreenWidth, kScreenHeight,
                  slotCurrent[8][0], 0);
  if (shakeOn) {
    gScene->dirtyRect = kFullScreen;
    if (shakeKind == kRotationShake) DrawShakeRotation();
  }
}
