/*
 * Turns a step's start time into a level and an end flag, and swaps whole pictures in and out of
 * ImageTable. Start times sit in signed fields and are cast back to unsigned before each
 * comparison with a fresh clock reading. The table owns its pictures: the functions that fill or
 * empty a layer delete the former image, so a pointer kept from that layer is dead afterwards. The
 * input and scene helpers answer false or do nothing while their state object is absent.
 */
#include "script/play_steps.h"

#include <cmath>
#include <numbers>

#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "platform/clock.h"

namespace play {

std::uint32_t Now() { return plat::timeGetTime(); }

TimedLevel LevelSince(std::int32_t start, int duration) {
  return ComputeTimedLevel(static_cast<std::uint32_t>(start), Now(), duration);
}

std::uint32_t ElapsedSince(std::int32_t start) { return plat::Elapsed(static_cast<std::uint32_t>(start), Now()); }

StepFrame TimedStep(std::int32_t start, int duration, bool skip) {
  const TimedLevel t = LevelSince(start, duration);
  // A skip counts as the end of the step: 500 ms into a 1000 ms step the level is 127, but with
  // skip set the frame reports 255 and ends.
  const bool ends = t.done || skip;
  return StepFrame{ElapsedSince(start), ends ? 255 : t.level, ends};
}

bool CrossfadeStep(Image* from, Image* to, std::int32_t start, int duration, bool skip) {
  return StepCrossfade(BackBuffer(), to, from, static_cast<std::uint32_t>(start), Now(), duration, skip);
}

bool CtrlHeld() { return gMouse && gMouse->ctrl; }
bool LeftHeld() { return gMouse && gMouse->left; }
bool RightHeld() { return gMouse && gMouse->right; }

void ClearCtrlAndLeft() {
  if (!gMouse) return;
  gMouse->ctrl = 0;
  gMouse->left = 0;
}

void StoreMode(SceneMode mode) {
  if (gScene) gScene->mode = mode;
}

void ReturnToScript(std::uint8_t& subState) {
  subState = 0;
  StoreMode(ModeScript);
}

void RepaintAll() {
  if (gScene) gScene->dirtyRect = RECT{0, 0, kScreenW, kScreenH};
}

Image*& Layer(int index) { return ImageTable[index]; }

namespace {

// Puts `image` into the layer and only then deletes the old one, so that a
// copy of the layer into itself reads a live picture.
Image* Replace(int index, Image* image) {
  Image* old = Layer(index);
  Layer(index) = image;
  delete old;
  return image;
}

Image* BlankScreen(std::uint32_t colour) {
  auto* image = new Image();
  image->Create(nullptr, kScreenW, kScreenH, 32);
  image->FillRect(0, 0, kScreenW, kScreenH, colour);
  return image;
}

}  // namespace

Image* NewLayer(int index, std::uint32_t colour) { return Replace(index, BlankScreen(colour)); }

Image* NewLayerCopy(int index, Image* source) {
  Image* image = BlankScreen(0);
  CopyScreen(image, source);
  return Replace(index, image);
}

Image* LoadLayer(int index, const char* path) {
  auto* image = new Image();
  image->Load(nullptr, path);
  return Replace(index, image);
}

// Deleting a null pointer is harmless, so a layer that is already empty may be deleted again, also
// within a range.
void DeleteLayer(int index) { Replace(index, nullptr); }

void DeleteLayers(int first, int last) {
  for (int i = first; i <= last; ++i) DeleteLayer(i);
}

double Sine(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

void CopyScreen(Image* target, Image* source) { Image::Copy(target, 0, 0, source, 0, 0, kScreenW, kScreenH); }

}  // namespace play
