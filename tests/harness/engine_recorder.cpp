/*
 * Swaps the frame's engine calls for a table of lambdas that log into the recorder `active` points
 * to. The pointer is set before the table goes in and cleared after it is taken out.
 */
#include "tests/harness/engine_recorder.h"

#include "frame/engine_calls.h"
#include "script/script_engine.h"

namespace testing_support {
namespace {

EngineRecorder* active = nullptr;

const FrameEngineCalls kRecording{
    [](ScriptEngine&, std::uint8_t button, int) {
      active->calls.push_back("press " + std::to_string(button));
      return false;
    },
    [](ScriptEngine&) { active->calls.push_back("compose"); },
    [](ScriptEngine&) { active->calls.push_back("overlay"); },
    [](ScriptEngine& e, int row) {
      active->shakeRows.push_back(row);
      // Stored before `shake` runs; 0 leaves the engine's phase alone.
      if (active->phaseAfter) e.shakePhase = active->phaseAfter;
      return active->shake ? active->shake(row) : std::int16_t{0};
    },
};

}  // namespace

EngineRecorder::EngineRecorder() {
  active = this;
  SetEngineCallsForTesting(&kRecording);
}

EngineRecorder::~EngineRecorder() {
  SetEngineCallsForTesting(nullptr);
  active = nullptr;
}

}  // namespace testing_support
