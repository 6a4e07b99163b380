/*
 * Gives the screens their common steps, working on the caller's clock, rectangles and glide record
 * and on the global image, input and sound objects. A timed step begins with StartStep; then one
 * call per frame to Crossfade, GlowRunning or StepGlide measures it through StepProgress and tells
 * whether it goes on. Crossfade and StepGlide restart the clock when they end, so the next step
 * can follow directly, while GlowRunning leaves that to its caller. ImageTable owns the images put
 * in it, and replacing an entry deletes the old one.
 */
#include "screens/screen_routines.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "platform/clock.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

void RepaintWholeWindow() {
  if (gScene) gScene->dirtyRect = RECT{0, 0, 800, 600};
}

// The new pointer is stored before the old image is deleted, so the entry never names a freed
// image. Do not pass the image the entry already holds: it would be deleted while still in the
// table.
void SetImageEntry(int entry, Image* image) {
  Image* old = ImageTable[entry];
  ImageTable[entry] = image;
  delete old;
}

void DeleteImageEntries(int first, int last) {
  for (int entry = first; entry <= last; ++entry) SetImageEntry(entry, nullptr);
}

Image* NewFilled(HWND window, std::uint32_t colour) {
  Image* image = new Image();
  image->Create(window, 800, 600, 32);
  image->FillRect(0, 0, 800, 600, colour);
  return image;
}

Image* NewSnapshot(HWND window) {
  Image* image = new Image();
  image->Create(window, 800, 600, 32);
  Image::Copy(image, 0, 0, BackBuffer(), 0, 0, 800, 600);
  return image;
}

Image* NewPicture(HWND window, const char* path) {
  Image* image = new Image();
  image->Load(window, path);
  return image;
}

void StartStep(ScreenTime& time) { time.start = plat::timeGetTime(); }

bool CtrlHeld() { return gMouse && gMouse->ctrl; }
bool EffectsOff() { return gEngine && gEngine->effectsOff; }

std::uint32_t StepProgress(ScreenTime& time, int duration, int scale) {
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  const std::uint32_t elapsed = plat::timeGetTime() - time.start;
  time.elapsed = static_cast<std::int32_t>(elapsed);
  // Tested after elapsed is stored, so that member is valid even for an empty step; it also keeps
  // the division below from dividing by zero.
  if (duration <= 0) return static_cast<std::uint32_t>(scale);
  // At 250 ms of 500 on a scale of 255 this is 63750 / 500 = 127, rounded down.
  const std::uint64_t progress =
      std::uint64_t{elapsed} * static_cast<std::uint64_t>(scale) / static_cast<std::uint64_t>(duration);
  return progress >= static_cast<std::uint64_t>(scale) ? static_cast<std::uint32_t>(scale)
                                                       : static_cast<std::uint32_t>(progress);
}

bool Crossfade(ScreenTime& time, Image* from, Image* to, int duration, bool clickEnds) {
  const bool ctrl = CtrlHeld();
  if (ctrl) gMouse->ctrl = 0;  // a held Ctrl sets it again with its repeats
  const bool click = clickEnds && gMouse && gMouse->left;
  time.level = static_cast<std::uint16_t>(StepProgress(time, duration, 255));
  const bool cut = ctrl || EffectsOff() || click;
  // The current time is rebuilt from the stored elapsed value instead of reading the clock again,
  // so time.level and the drawn frame describe the same moment. Note that `to` is passed before
  // `from`, the reverse of this function's own order.
  if (!StepCrossfade(BackBuffer(), to, from, time.start, time.start + static_cast<std::uint32_t>(time.elapsed),
                     duration, cut))
    return false;
  // Cleared even when the fade ran its full time, so a click made during it does not press
  // something in the next state.
  if (clickEnds && gMouse) gMouse->left = 0;
  StartStep(time);
  return true;
}

// *progress is written on the last call too. When Ctrl or the effects-off setting cuts the glow,
// the result is false although the progress may still be below `scale`.
bool GlowRunning(ScreenTime& time, int duration, int scale, std::uint32_t* progress) {
  *progress = StepProgress(time, duration, scale);
  return *progress < static_cast<std::uint32_t>(scale) && !CtrlHeld() && !EffectsOff();
}

int SineLevel(int degrees, int peak) {
  // Truncation goes toward zero on both sides: a peak of 100 at 45 degrees gives 70, and at -45
  // degrees -70.
  return static_cast<int>(std::trunc(peak * std::sin(degrees * std::numbers::pi / 180.0)));
}

std::uint8_t HitButton(const RECT* rects, int count, int x, int y) {
  for (int i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

std::uint8_t HoveredButton(const RECT* rects, int count) {
  return gMouse ? HitButton(rects, count, gMouse->x, gMouse->y) : 0;
}

std::uint8_t KeyStep(HWND window, std::uint8_t selection, int count, const POINT* points) {
  if (!gKeyboard || count <= 0) return selection;
  const int last = count;
  // `next` must lie in 1..count, as it indexes `points`; the two calls below ensure this for a
  // selection within 0..count.
  auto take = [&](std::uint8_t& flag, int next) {
    flag = 0;
    selection = static_cast<std::uint8_t>(next);
    MoveCursorInWindow(window, points[next - 1].x, points[next - 1].y);
  };
  if (gKeyboard->up) take(gKeyboard->up, selection == 0 ? 1 : selection == 1 ? last : selection - 1);
  // Works on the selection that the up key may just have changed. With both flags set, button 2 of
  // 4 goes to 1 and back to 2, and the cursor is moved twice.
  if (gKeyboard->down) take(gKeyboard->down, selection == 0 ? last : selection >= last ? 1 : selection + 1);
  return selection;
}

namespace {

template <class Channel>
void StopChannel(Channel*& slot) {
  Channel* old = slot;
  if (!old) return;
  // The slot is emptied before the teardown, so the global never points at a channel being
  // deleted.
  slot = nullptr;
  old->StopFade();
  old->Stop();
  delete old;
}

}  // namespace

void StopSeSlot(int slot) { StopChannel(SeSlots[slot]); }
void StopMusic() { StopChannel(CurrentBgm); }

void PlayMenuSound(const char* name) { PlayInSeSlot0(name, gConfig.seVolume); }

// A sound still playing in slot 0 is cut off. No folder is set here, unlike in StartMusicChannel:
// the caller puts it in the name or sets the base directory first.
void PlayInSeSlot0(const char* name, int level) {
  StopSeSlot(0);
  SeSlots[0] = new SeChannel();
  SeSlots[0]->OpenByName(name);
  SeSlots[0]->Prepare();
  SeSlots[0]->SetVolume(level);
  SeSlots[0]->Play(false);
}

void StartMusicChannel(HWND window, const char* name, bool loop) {
  CurrentBgm = new BgmChannel();
  // Must come before OpenByName, since the name carries no folder. Nothing here sets the directory
  // back afterwards.
  SetBaseDir(ResourceDir(ResourceBgm));
  CurrentBgm->OpenByName(window, name);
  CurrentBgm->Prepare();
  CurrentBgm->SetVolume(gConfig.bgmVolume);
  CurrentBgm->Play(loop);
}

// `name` must not point into the current bgmName: assigning the new array frees the old text
// before the copy is made.
void SetMusicName(const char* name) {
  const std::size_t length = std::strlen(name);
  gEngine->bgmName = std::make_unique<char[]>(length + 1);
  std::memcpy(gEngine->bgmName.get(), name, length + 1);
}

void ReloadWindowPictures(HWND window) {
  auto reload = [window](Image*& image, const char* path) {
    if (!image) return;
    // The old picture is freed before the new one is loaded, so the two are not held at the same
    // time.
    Image* old = image;
    image = nullptr;
    delete old;
    image = NewPicture(window, path);
  };
  reload(WindowImage, "system\\window.bmp");
  reload(WindowButtonsLitImage, "system\\window_p.bmp");
  reload(WindowButtonsImage, "system\\window_w.bmp");
  if (TheFontRenderer) TheFontRenderer->SetFont(26, 0);
}

void EnterExtrasMusic(HWND window) {
  static constexpr char kMusic[] = "bgm01.ogg";
  // The null test comes first, as LowerSjis needs a text to work on.
  if (!gEngine->bgmName || LowerSjis(gEngine->bgmName.get()) != kMusic) {
    StopMusic();
    if (gConfig.bgmOff != 1) StartMusicChannel(window, kMusic, true);
  }
  // Set even with the music off, so the next extras screen finds a match and starts nothing, even
  // if the setting has changed meanwhile.
  SetMusicName(kMusic);
}

void StartGlide(CursorGlide& glide, ScreenTime& time, const RECT& target, std::uint8_t nextState) {
  // For a rectangle from 17 to 115 the centre is 17 + 98 / 2 = 66. Without a mouse object the
  // glide starts from (0, 0).
  glide.targetX = static_cast<std::int16_t>(target.left + (target.right - target.left) / 2);
  glide.targetY = static_cast<std::int16_t>(target.top + (target.bottom - target.top) / 2);
  glide.startX = static_cast<std::int16_t>(gMouse ? gMouse->x : 0);
  glide.startY = static_cast<std::int16_t>(gMouse ? gMouse->y : 0);
  glide.nextState = nextState;
  StartStep(time);
}

bool StepGlide(CursorGlide& glide, ScreenTime& time, HWND window, int duration) {
  const std::uint32_t b = StepProgress(time, duration, 90);
  if (b < 90 && !CtrlHeld()) {
    // sin(90 + b) falls from 1 to 0: a cosine ease from the start to the target.
    const double ease = std::sin((90.0 + b) * std::numbers::pi / 180.0);
    // The remaining distance shrinks with `ease`. From 100 to 300 at b = 45, ease is about 0.707,
    // so the cursor stands at 300 - 141 = 159.
    auto at = [ease](int target, int start) { return target + static_cast<int>(std::trunc((start - target) * ease)); };
    MoveCursorInWindow(window, at(glide.targetX, glide.startX), at(glide.targetY, glide.startY));
    return false;
  }
  // Written without easing, so a late frame or Ctrl still lands exactly on the target.
  MoveCursorInWindow(window, glide.targetX, glide.targetY);
  StartStep(time);
  if (gMouse) gMouse->left = 0;
  return true;
}

// The entries are gone when this returns, so a caller must not draw from them afterwards.
void LeaveScreen(int first, int last, SceneMode next) {
  DeleteImageEntries(first, last);
  if (gScene) gScene->mode = next;
}
