// The engine operations that the frame's closing steps and the paint call.
// They go through this small table so that the frame's tests can record and
// script them (the engine itself has no virtual operations); the installed
// table calls the engine's own methods.
#pragma once
#include <cstdint>

class ScriptEngine;

struct FrameEngineCalls {
  bool (*pressWindowButton)(ScriptEngine& engine, std::uint8_t button, int unused);
  void (*composeFrame)(ScriptEngine& engine);
  void (*drawWindowOverlay)(ScriptEngine& engine);
  std::int16_t (*shakeOffset)(ScriptEngine& engine, int row);
};

const FrameEngineCalls& EngineCalls();
// Test seam: null restores the engine's own methods.
void SetEngineCallsForTesting(const FrameEngineCalls* calls);
