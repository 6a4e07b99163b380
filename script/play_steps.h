// Pieces the timed play modes share: the clock and the skip inputs, the
// layers of the image table replaced, loaded and deleted whole, and the
// 800x600 copies between them.
#pragma once
#include <cstdint>

#include "frame/scene_mode.h"
#include "graphics/image.h"
#include "graphics/transition.h"

namespace play {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

std::uint32_t Now();
// The level of a step that began at `start` (a clock time kept in a signed
// engine field) and lasts `duration` ms.
TimedLevel LevelSince(std::int32_t start, int duration);
// Milliseconds since `start`, across the clock's wrap.
std::uint32_t ElapsedSince(std::int32_t start);
inline std::int32_t Stamp(std::uint32_t time) { return static_cast<std::int32_t>(time); }

// One frame of a step of `duration` ms begun at `start`.
struct StepFrame {
  std::int64_t elapsed = 0;  // ms since the step began
  int level = 0;             // elapsed x 255 / duration while the step runs, 255 once it ends
  bool ends = false;         // its time is up, or it is skipped
};
StepFrame TimedStep(std::int32_t start, int duration, bool skip);
// One frame of a crossfade step from `from` to `to` on the back buffer (the
// screens' convention, effect 39); true when it ends, `to` then shown whole.
bool CrossfadeStep(Image* from, Image* to, std::int32_t start, int duration, bool skip);

// One step of an interlude's timeline: a crossfade from layer `from` to
// layer `to`, or (from < 0) a step the mode draws itself.
struct TimelineStep {
  int length;  // ms
  int next;    // the step after it
  int from = -1, to = -1;
};
// One frame of `step` begun at `start`; `draw(frame)` draws the steps that
// are no crossfade. Keeps the level in `progress`; true when the step ends.
template <class Draw>
bool RunTimelineStep(const TimelineStep& step, std::int32_t start, bool skip, std::int16_t& progress, Draw draw) {
  const StepFrame f = TimedStep(start, step.length, skip);
  progress = static_cast<std::int16_t>(f.level);
  if (step.from >= 0) return CrossfadeStep(ImageTable[step.from], ImageTable[step.to], start, step.length, skip);
  draw(f);
  return f.ends;
}

// The input flags; false while there is no input state.
bool CtrlHeld();
bool LeftHeld();
bool RightHeld();
void ClearCtrlAndLeft();

// The frame's mode and its whole-screen repaint.
void StoreMode(SceneMode mode);
// A play mode's end: its sub-state back to 0, the script on from the next
// frame.
void ReturnToScript(std::uint8_t& subState);
void RepaintAll();

Image*& Layer(int index);
// The layer becomes a new 800x600 image filled with `colour`, a new 800x600
// copy of `source` (which may be the layer itself), or a picture loaded
// from `path` (empty when it cannot be read); the old image goes.
Image* NewLayer(int index, std::uint32_t colour);
Image* NewLayerCopy(int index, Image* source);
Image* LoadLayer(int index, const char* path);
void DeleteLayer(int index);
void DeleteLayers(int first, int last);

// The sine of an angle in degrees, in double precision.
double Sine(double degrees);

// The whole 800x600 screen of `source` onto `target` at (0, 0).
void CopyScreen(Image* target, Image* source);

}  // namespace play
