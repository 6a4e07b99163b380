// The commands that build a choice (op 28 begin, op 29 per option) and run it
// (op 27); the menu itself is RunChoice (choice_menu.cpp).
#include <cstring>

#include "frame/scene_state.h"
#include "script/script_engine.h"

namespace {
constexpr int kOptionSlots = 3;
}  // namespace

std::uint32_t ScriptEngine::OpChoiceBegin(ScriptCommand& c) {
  std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  // A save made while the options are built or shown rebuilds them from here.
  resume = base + c.At();
  for (auto& text : optionText) text.reset();
  std::memset(optionOffset, 0, sizeof optionOffset);
  std::memset(optionLength, 0, sizeof optionLength);
  optionCount = 0;
  if (gScene) gScene->mode = ModeScript;
  return next;
}

std::uint32_t ScriptEngine::OpChoiceAdd(ScriptCommand& c) {
  const std::uint8_t length = c.B2();
  const std::uint32_t target = c.Target(4);
  const std::string_view text = c.Text(length);
  const std::uint32_t next = c.Next(length);
  if (c.Faulted()) return 0;
  // The menu has three panels; options beyond them are left out.
  if (optionCount < kOptionSlots) {
    optionOffset[optionCount] = static_cast<std::int32_t>(target);
    optionText[optionCount] = std::make_unique<char[]>(std::size_t{length} + 1);
    if (length) std::memcpy(optionText[optionCount].get(), text.data(), length);
    optionLength[optionCount] = length;
    ++optionCount;
  }
  if (gScene) gScene->mode = ModeScript;
  return next;
}

std::uint32_t ScriptEngine::OpRunChoice(ScriptCommand& c) {
  const std::uint32_t next = c.Next();
  // With no option nothing could be picked and the menu would never end.
  if (optionCount == 0) c.Fail();
  if (c.Faulted()) return 0;
  choiceSet = c.B2();
  if (gScene) gScene->mode = ModeChoice;
  return next;
}
