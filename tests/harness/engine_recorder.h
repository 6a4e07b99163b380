// Records the engine calls of the frame's closing steps and the paint, and
// scripts the screen-shake offsets, while the object lives:
//
//   EngineRecorder rec;
//   rec.shake = [](int row) { return std::int16_t(row % 3); };
//   game.RunFrame();
//   EXPECT_EQ(rec.calls, (std::vector<std::string>{"press 0", "compose"}));
//
// Calls are kept as "press <button>", "compose", "overlay"; the shake rows
// asked for are kept apart in `shakeRows`.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class EngineRecorder {
 public:
  EngineRecorder();
  ~EngineRecorder();
  EngineRecorder(const EngineRecorder&) = delete;
  EngineRecorder& operator=(const EngineRecorder&) = delete;

  std::vector<std::string> calls;
  std::vector<int> shakeRows;
  // The offset for a row; 0 when unset. `phaseAfter` (when not 0) is stored
  // into ScriptEngine::shakePhase by each call, as the engine keeps it.
  std::function<std::int16_t(int row)> shake;
  std::int32_t phaseAfter = 0;

  void Clear() {
    calls.clear();
    shakeRows.clear();
  }
};

}  // namespace testing_support
