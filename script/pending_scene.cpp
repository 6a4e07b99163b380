// Placeholders until layers, sprites and the composed frame are built: the commands decode
// and store their modes, and the handlers do nothing.
#include "script/decode_only.h"
#include "script/script_engine.h"

using E = ScriptEngine;

// b3 comes from the command, so the decode depends on its data as well as on the fixed 4. The
// sprite commands with a plain 8 pass no such byte.
std::uint32_t E::OpLoadBackground(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpLoadBackgroundReset(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpClearSprites(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
std::uint32_t E::OpLoadSprite(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 4, c.B3()); }
std::uint32_t E::OpShowSprite(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
std::uint32_t E::OpFillLayer(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
std::uint32_t E::OpTintLayer(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
std::uint32_t E::OpCopyRect(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 20); }
std::uint32_t E::OpCreateLayer(ScriptCommand& c) { return DecodeOnly(c, ModeScript, 8); }
std::uint32_t E::OpOverlayLayer(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
// The one command in this group that leaves script mode: it hands the following frames to the face
// crossfade.
std::uint32_t E::OpShowSpriteFace(ScriptCommand& c) { return DecodeOnly(c, ModeFaceCrossfade, 8); }
// The day is the only one of these stored bytes with a reserved range, so its test comes before
// the store.
std::uint32_t E::OpSetDay(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeScript);
  // b3 is tested as a signed byte: 5 becomes the day, while 0xFF reads as -1 and keeps the current
  // one. Without the cast, 0xFF would pass as 255.
  if (!c.Faulted() && static_cast<std::int8_t>(c.B3()) >= 0) day = c.B3();
  return next;
}
std::uint32_t E::OpSetWeather(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeScript);
  // Unlike the day, every value is taken, so 0xFF is stored as 255.
  if (!c.Faulted()) weather = c.B3();
  return next;
}
std::uint32_t E::OpSetParticles(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeScript);
  if (!c.Faulted()) particleKind = c.B3();
  return next;
}
std::uint32_t E::OpParticleByte(ScriptCommand& c) {
  std::uint32_t next = DecodeOnly(c, ModeScript);
  if (!c.Faulted()) auxSwitch = c.B3();
  return next;
}
// Only the mode is stored; overlayKind, overlayFrame and overlayTime keep their values, and so
// they do in OpOverlayStop.
std::uint32_t E::OpOverlayStart(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }
std::uint32_t E::OpOverlayStop(ScriptCommand& c) { return DecodeOnly(c, ModeScript); }

void ScriptEngine::RunFaceCrossfade() {}
void ScriptEngine::ComposeFrame() {}
void ScriptEngine::DrawWindowOverlay() {}
// The image pointer is not read, so null gives true as well.
bool ScriptEngine::DrawSpriteSet(Image*) { return true; }
bool ScriptEngine::DrawCloudOverlay() { return true; }
