// Placeholders until the message display and the window styles are built: the commands decode
// and store their modes, and the handlers do nothing.
#include "script/decode_only.h"
#include "script/script_engine.h"

using E = ScriptEngine;

// b2 picks the mode before the decode runs: 1 asks for the fade, any other value carries on with
// the script. The style value itself is not stored here.
std::uint32_t E::OpSetWindowStyle(ScriptCommand& c) {
  return DecodeOnly(c, c.B2() == 1 ? ModeWindowStyleFade : ModeScript);
}
std::uint32_t E::OpRedrawLastLines(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpRedrawWindow(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpWindowFade(ScriptCommand& c) {
  std::int32_t ms = c.I32(4);
  std::uint32_t next = DecodeOnly(c, ModeWindowFade, 8);
  // effectTime is also the field of the timed wait, the transition and the screen effect, so a
  // later command of those kinds replaces this duration.
  if (!c.Faulted()) effectTime = ms;
  return next;
}
std::uint32_t E::OpShowWindowStrip(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }

void ScriptEngine::ShowMessageWindow(const char*) {}
void ScriptEngine::ShowMessageFullScreen(const char*) {}
void ScriptEngine::ShowMessageLetterbox(const char*) {}
void ScriptEngine::PlayPendingVoice() {}
void ScriptEngine::PassMessage(const char*) {}
void ScriptEngine::RunWindowStyleFade() {}
void ScriptEngine::RunWindowFade() {}
void ScriptEngine::WaitPageEnd() {}
// The text is not read, so the result depends on the index alone: 5 gives 6. Returning the index
// unchanged would stall a caller that continues from the result.
int ScriptEngine::RunTextCommand(const char*, int index) { return index + 1; }
int ScriptEngine::DrawRuby(const char*, int index) { return index + 1; }
int ScriptEngine::DrawRubyFullScreen(const char*, int index) { return index + 1; }
bool ScriptEngine::DrawClickWaitIcon(int, int) { return true; }
