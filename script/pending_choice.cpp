// Placeholders until the window buttons and choices are built: the commands decode
// and store their modes, and the handlers do nothing.
#include "script/decode_only.h"
#include "script/script_engine.h"

using E = ScriptEngine;

std::uint32_t E::OpRunChoice(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeChoice);
  if (!c.Faulted()) choiceSet = c.B2();
  return next;
}
std::uint32_t E::OpChoiceBegin(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeScript);
  // A save made while the options are built rebuilds them from here.
  if (!c.Faulted()) resume = base + c.At();
  return next;
}
std::uint32_t E::OpChoiceAdd(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8, c.B2()); }

void ScriptEngine::RunChoice() {}
bool ScriptEngine::PressWindowButton(std::uint8_t, int) { return false; }
std::uint8_t ScriptEngine::HitTestWindowButton() { return 0; }
bool ScriptEngine::DrawWindowButtonPressed(std::uint8_t, int) { return true; }
void ScriptEngine::DoWindowButtonAction() {}
int ScriptEngine::HandleSystemKeys() { return 0; }
int ScriptEngine::CancelSkipAuto() { return 0; }
