// The overlay steps the composed frame runs besides the cloud band.
#pragma once
#include <cstdint>

class ScriptEngine;

// ScriptEngine::overlayKind.
enum OverlayKind : std::uint8_t { kNoOverlay = 0, kNoise = 1, kClouds = 2 };

// One frame of the noise overlay onto the back buffer: the current cell
// stretched over the screen's middle, then the cell advances once more than
// 66 ms have passed since its last step.
void DrawNoiseOverlay(ScriptEngine& e);
