// The overlay steps the composed frame runs besides the cloud band.
#pragma once
#include <cstdint>

class ScriptEngine;

// ScriptEngine::overlayKind.
enum OverlayKind : std::uint8_t { kNoOverlay = 0, kNoise = 1, kClouds = 2 };

// One frame of the cloud band onto the back buffer: the band restored from
// layer 0 (unless the whole screen was just restored), the picture drawn at
// the scroll offset, and the offset advanced once more than 166 ms have
// passed since its last step.
void DrawCloudBand(ScriptEngine& e, bool restoreBand);

// One frame of the noise overlay onto the back buffer: the current cell
// stretched over the screen's middle, then the cell advances once more than
// 66 ms have passed since its last step.
void DrawNoiseOverlay(ScriptEngine& e);
