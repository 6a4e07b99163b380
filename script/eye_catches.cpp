// The eye-catch (op 53, ModeEyeCatch) and the numbered eye-catch (op 78,
// ModeNumberedEyeCatch): title cards between scenes, built from pictures
// under system\.
#include <algorithm>
#include <cstdio>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "script/play_steps.h"
#include "script/script_engine.h"

using E = ScriptEngine;
using namespace play;

std::uint32_t E::OpEyeCatch(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  effectKind = c.B3();
  StoreMode(ModeEyeCatch);
  return next;
}

std::uint32_t E::OpNumberedEyeCatch(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  eyeCatchNumber = c.B2();
  subState = 0;
  StoreMode(ModeNumberedEyeCatch);
  return next;
}

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

void SlideIn(const StepFrame& f) {
  Image* back = BackBuffer();
  if (f.ends) {
    CopyScreen(Layer(0), Layer(2));
    Image::BlendAlpha(Layer(0), 500, 410, Layer(3), 0, 0, 280, 170);
    CopyScreen(back, Layer(0));
    return;
  }
  // In from the right edge; at x 500 after 480 ms.
  const int s = static_cast<int>(std::min<std::int64_t>(f.elapsed * 300 / 480, 300));
  Image::Copy(back, 500, 410, Layer(0), 500, 410, 300, 170);
  Image::BlendAlphaFaded(back, 800 - s, 410, Layer(3), 0, 0, 280, 170, f.level);
}

}  // namespace

void ScriptEngine::RunEyeCatch() {
  // Only kind 0 has a timeline.
  if (effectKind != 0 || subState > 5) {
    ReturnToScript(subState);
    return;
  }
  if (subState == 0) {
    RepaintAll();
    NewLayer(1, kWhite);
    NewLayerCopy(0, BackBuffer());
    LoadLayer(2, "system\\eye_base.bmp");
    LoadLayer(3, "system\\eye_p.bmp");
    eyeCatchStart = Stamp(Now());
    subState = 1;
    return;
  }
  if (subState == 5) {
    NewLayerCopy(0, BackBuffer());
    DeleteLayers(1, 3);
    ReturnToScript(subState);
    return;
  }
  // To white, white to the card, the picture slides in, a hold.
  constexpr TimelineStep kTimeline[5] = {{0, 1}, {500, 2, 0, 1}, {500, 3, 0, 2}, {500, 4}, {1500, 5}};
  const int step = subState;
  const TimelineStep& t = kTimeline[step];
  eyeCatchTime = static_cast<std::int32_t>(ElapsedSince(eyeCatchStart));
  const bool skip = CtrlHeld() || effectsOff || LeftHeld();
  const bool ends = RunTimelineStep(t, eyeCatchStart, skip, progressLevel, [step](const StepFrame& f) {
    if (step == 3) {
      SlideIn(f);
      return;
    }
    CopyScreen(BackBuffer(), Layer(0));  // a hold
    if (f.ends) ClearCtrlAndLeft();
  });
  if (!ends) return;
  if (t.from >= 0) CopyScreen(Layer(0), Layer(t.to));  // the faded-to picture is the scene now
  subState = static_cast<std::uint8_t>(t.next);
  eyeCatchStart = Stamp(Now());
}

namespace {

constexpr int kPanelEnd = 9;  // the white end, also where a skip goes

// The background of the side panel by number; none above 25.
const char* PanelBackground(int number) {
  static const char* const kNames[26] = {"07a", "01d", "05a", "12b", "13c", "33c", "16a", "17b", "18a",
                                         "22c", "23e", "04a", "32c", "20c", "07a", "26a", "31a", "33b",
                                         "33a", "05a", "20a", "29a", "23d", "33c", "13b", "27a"};
  return number < 26 ? kNames[number] : nullptr;
}

void LoadNumberedPictures(int number) {
  char path[64];
  CopyScreen(BackBuffer(), NewLayer(1, kWhite));
  std::snprintf(path, sizeof path, "system\\EYE_P%02d.bmp", number);
  LoadLayer(2, path);
  if (const char* background = PanelBackground(number)) {
    std::snprintf(path, sizeof path, "bmp\\bg%s.bmp", background);
    LoadLayer(3, path);
  } else {
    DeleteLayer(3);
  }
  NewLayer(4, kWhite);
}

// Pieces of the number picture (layer 2) at the given strength onto the back
// buffer, unscaled; `Fix` lays one into the card (layer 1) for good.
void Piece(int x, int y, int sx, int sy, int w, int h, int opacity) {
  Image::StretchBlendAlphaFaded(BackBuffer(), x, y, w, h, Layer(2), sx, sy, w, h, opacity);
}
void Faded(int x, int y, int sx, int sy, int w, int h, int opacity) {
  Image::BlendAlphaFaded(BackBuffer(), x, y, Layer(2), sx, sy, w, h, opacity);
}
void Fix(int x, int y, int sx, int sy, int w, int h) { Image::BlendAlpha(Layer(1), x, y, Layer(2), sx, sy, w, h); }

std::int64_t Scaled(std::int64_t elapsed, std::int64_t span, std::int64_t length) { return elapsed * span / length; }
int Capped(std::int64_t value, int limit) { return static_cast<int>(std::min<std::int64_t>(value, limit)); }

// The end of each drawing step: its pieces laid into the card.
void FixStep(int step) {
  switch (step) {
    case 1:
      Fix(46, 0, 0, 4, 6, 315);
      Fix(776, 310, 6, 4, 6, 290);
      return;
    case 2:
      Fix(0, 265, 0, 2, 562, 2);
      Fix(0, 550, 0, 0, 800, 2);
      return;
    case 4:
      Fix(68, 24, 17, 4, 232, 230);
      Fix(52, 278, 249, 4, 420, 32);
      Fix(304, 231, 249, 36, 260, 30);
      return;
    case 7: Fix(68, 362, 249, 66, 222, 172); return;
    case 8: CopyScreen(BackBuffer(), Layer(4)); return;
    default: return;
  }
}

// One frame of a running step (the steps run below their length here).
void DrawNumberedStep(int step, std::int64_t e, int level) {
  switch (step) {
    case 1: {  // a bar growing upward, one growing downward
      const int h = static_cast<int>(Scaled(e, 315, 500)), g = static_cast<int>(Scaled(e, 290, 500));
      Piece(46, 315 - h, 0, 319 - h, 6, h, level);
      Piece(776, 310, 6, 4, 6, g, level);
      return;
    }
    case 2: {  // a line growing from the left, one from the right
      const int m = static_cast<int>(Scaled(e, 562, 500)), l = static_cast<int>(Scaled(e, 800, 500));
      Piece(0, 265, 562 - m, 2, m, 2, level);
      Piece(800 - l, 550, 0, 0, l, 2, level);
      return;
    }
    case 4: {  // the number and its two captions
      const int u = Capped(Scaled(e, 6, 300), 6), a = Capped(Scaled(e, 256, 300), 255);
      const std::int64_t v = Scaled(e, 16, 500);
      const int b = Capped(v * v, 255), o = static_cast<int>(Scaled(e, 12, 500));
      Piece(62 + u, 30 - u, 17, 4, 232, 230, a);
      Faded(52, 266 + o, 249, 4, 420, 32, b);
      Faded(304, 243 - o, 249, 36, 260, 30, b);
      return;
    }
    case 7: Faded(68, 362, 249, 66, 222, 172, Capped(Scaled(e, 255, 1000), 255)); return;
    case 8:  // to white
      if (GlobalPixelOps)
        GlobalPixelOps->AddBlend(BackBuffer(), 0, 0, Layer(4), 0, 0, kScreenW, kScreenH,
                                 static_cast<int>(Scaled(e, 255, 2000)));
      return;
    default: return;  // the waits
  }
}

// A window onto the background drifting right without limit, and its frame
// line.
void DrawSidePanel(std::int32_t panelStart) {
  const std::int64_t t = ElapsedSince(panelStart);
  Image::StretchCrossFade(BackBuffer(), 586, 0, 174, 536, Layer(3), 0, static_cast<int>(Scaled(t, 80, 3000)), 0, 174,
                          536, Capped(Scaled(t, 255, 1200), 255));
  Image::BlendAlpha(BackBuffer(), 742, 0, Layer(2), 12, 4, 5, 536);
}

}  // namespace

void ScriptEngine::RunNumberedEyeCatch() {
  if (subState != 0 && (CtrlHeld() || LeftHeld())) {
    ClearCtrlAndLeft();
    subState = kPanelEnd;
  }
  if (subState == 0) {
    RepaintAll();
    LoadNumberedPictures(eyeCatchNumber);
    eyeCatchPanelStart = 0;
    eyeCatchStart = Stamp(Now());
    subState = 1;
    return;
  }
  if (subState >= kPanelEnd) {
    if (BackBuffer()) BackBuffer()->FillRect(0, 0, kScreenW, kScreenH, kWhite);
    DeleteLayers(1, 4);
    ReturnToScript(subState);
    return;
  }
  constexpr int kLength[kPanelEnd] = {0, 500, 500, 101, 500, 4, 1201, 3000, 2000};
  CopyScreen(BackBuffer(), Layer(1));
  const StepFrame f = TimedStep(eyeCatchStart, kLength[subState], false);
  eyeCatchTime = static_cast<std::int32_t>(f.elapsed);
  if (f.ends) {
    FixStep(subState);
  } else {
    DrawNumberedStep(subState, f.elapsed, f.level);
  }
  if (subState >= 4) DrawSidePanel(eyeCatchPanelStart);
  if (!f.ends) return;
  if (subState == 3) eyeCatchPanelStart = Stamp(Now());
  ++subState;
  eyeCatchStart = Stamp(Now());
}
