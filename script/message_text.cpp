/*
 * Message text is read here as a mix of one-byte and two-byte characters, with marks recognised by
 * their byte pairs. The MessageText tests rest on bounded reads through At, and the pointer
 * versions wrap the text at hand in a short MessageText to use the same tests. The remaining
 * functions act on the engine's current message: they file it in the backlog, mark its scene read
 * and decide whether it may be skipped. Callers must pass positions where a character starts,
 * since a trail byte can look like a lead byte.
 */
#include "script/message_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "script/backlog_row.h"
#include "script/bounded_copy.h"
#include "script/script_engine.h"

namespace {

// Rows hold lead byte, then trail byte, as Pair compares them. The search is linear, so their
// order is free.
constexpr unsigned char kKinsoku[][2] = {
    {0x81, 0x41}, {0x81, 0x42}, {0x81, 0x48}, {0x81, 0x49},                // 、。？！
    {0x81, 0x6A}, {0x81, 0x76}, {0x81, 0x78},                              // ）」』
    {0x81, 0x99}, {0x81, 0xF4},                                            // ☆♪
    {0x82, 0x9F}, {0x82, 0xA1}, {0x82, 0xA3}, {0x82, 0xA5}, {0x82, 0xA7},  // ぁぃぅぇぉ
    {0x82, 0xC1}, {0x82, 0xE1}, {0x82, 0xE3}, {0x82, 0xE5},                // っゃゅょ
    {0x83, 0x40}, {0x83, 0x42}, {0x83, 0x44}, {0x83, 0x46}, {0x83, 0x48},  // ァィゥェォ
    {0x83, 0x62}, {0x83, 0x83}, {0x83, 0x85}, {0x83, 0x87},                // ッャュョ
};

// Bytes 0xA0 to 0xDF lie between the two ranges and count as one-byte characters.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A fixed row of 256 bytes up to its NUL (or its end).
std::string_view Row(const char (&row)[256]) { return std::string_view(row, strnlen(row, sizeof row)); }

// A mark test needs at most the four bytes of a gaiji mark.
MessageText Near(const char* at) { return MessageText{at, at ? static_cast<int>(strnlen(at, 4)) : 0}; }

}  // namespace

MessageText MessageText::Of(const char* text) {
  return MessageText{text, text ? static_cast<int>(std::strlen(text)) : 0};
}

bool MessageText::Lead(int i) const { return IsLead(At(i)) && i + 1 < length; }

// 81 E8 followed by "07" gives 7. With one digit, or a text that ends too soon, the result is -1.
int MessageText::Gaiji(int i) const {
  if (!Pair(i, 0x81, 0xE8) || i + 3 >= length || !IsDigit(At(i + 2)) || !IsDigit(At(i + 3))) return -1;
  return (At(i + 2) - '0') * 10 + (At(i + 3) - '0');
}

bool MessageText::Kinsoku(int i) const {
  for (const auto& k : kKinsoku)
    if (Pair(i, k[0], k[1])) return true;
  return false;
}

int MessageText::Find(char c, int from) const {
  for (int i = std::max(from, 0); i < length; ++i)
    if (bytes[i] == c) return i;
  return length;
}

bool IsLeadByte(const char* at) { return at && IsLead(static_cast<unsigned char>(*at)); }
bool IsLineBreakMark(const char* at) { return Near(at).LineBreak(0); }
bool IsClickWaitMark(const char* at) { return Near(at).PageEnd(0); }
bool IsKinsokuChar(const char* at) { return Near(at).Kinsoku(0); }

// In "<AB<CD>", with each letter standing for a two-byte character, the first "<" is stepped over,
// AB is copied, and the second jumps past ">". Without a closing ">", Find returns the length and
// the loop ends. One-byte characters are dropped.
void CollectTwoByte(char* out, std::size_t size, MessageText text, bool skipReadings) {
  if (size == 0) return;
  std::memset(out, 0, size);
  std::size_t n = 0;
  bool inBase = false;
  for (int i = 0; i < text.length;) {
    if (skipReadings && text.At(i) == '<') {
      // The first `<` opens a base, the second its reading, which `>` closes.
      i = inBase ? text.Find('>', i + 1) + 1 : i + 1;
      inBase = !inBase;
      continue;
    }
    if (!text.Lead(i)) {
      ++i;
      continue;
    }
    // A pair goes in whole or not at all: with size 6, two characters fill 4 bytes and a third
    // would need the byte kept for the NUL.
    if (n + 2 > size - 1) break;
    out[n++] = text.bytes[i];
    out[n++] = text.bytes[i + 1];
    i += 2;
  }
}

void WriteBacklogRow(ScriptEngine& e) {
  AddBacklogRow(e.message ? e.message.get() : "", e.speaker ? e.speaker.get() : "", Row(e.voiceName));
  // Row gives a view into voiceName, so clearing must wait until the row is added.
  std::memset(e.voiceName, 0, sizeof e.voiceName);
}

void MarkCurrentSceneRead(const ScriptEngine& e) {
  const bool before = IsSceneRead(e.sceneId);
  MarkSceneRead(e.sceneId);
  // The second test confirms that the mark took hold before it is traced.
  if (!before && IsSceneRead(e.sceneId) && trace::Enabled()) trace::Emit({"read", std::to_string(e.sceneId)});
}

namespace {
bool SkipAllowed(const ScriptEngine& e) { return gConfig.skipUnread == 1 || IsSceneRead(e.sceneId); }
}  // namespace

bool CtrlSkipping(const ScriptEngine& e) { return gMouse && gMouse->ctrl && SkipAllowed(e); }
bool SkipOver(const ScriptEngine& e) { return e.skipMode && SkipAllowed(e); }

// A setting of 40 gives 255 - 102 = 153; 120 would give -51 and is raised to 0.
int WindowAlpha() { return std::clamp(255 - gConfig.windowOpacity * 255 / 100, 0, 255); }

void RepaintAll() {
  if (gScene) gScene->dirtyRect = RECT{0, 0, 800, 600};
}
