// What a scenario message carries and what the engine keeps of it: the marks
// inside the text (speaker line, line break, page-end mark, special-character
// cells, rubies, text commands), the characters that may not begin a line,
// the plain copy of a text, its backlog row, and the skip rules the message
// display and the in-text sounds share.
//
// Message texts are outside input: every test here reads inside the text it
// is given and never past its end; a lead byte with nothing after it counts
// as a one-byte character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

class ScriptEngine;

// A text of `length` bytes; bytes outside it read as 0.
struct MessageText {
  const char* bytes = nullptr;
  int length = 0;

  // The NUL-terminated text at `text`, up to its NUL.
  static MessageText Of(const char* text);

  unsigned char At(int i) const { return i >= 0 && i < length ? static_cast<unsigned char>(bytes[i]) : 0; }
  // A lead byte whose trail byte lies inside the text.
  bool Lead(int i) const;
  int CharLength(int i) const { return Lead(i) ? 2 : 1; }
  bool Pair(int i, unsigned char first, unsigned char second) const {
    return At(i) == first && i + 1 < length && At(i + 1) == second;
  }
  bool SpeakerLine() const { return Pair(0, 0x81, 0x94); }     // ＃ at the start
  bool LineBreak(int i) const { return Pair(i, 0x81, 0x90); }  // ＄
  bool PageEnd(int i) const { return Pair(i, 0x81, 0xAB); }    // ↓
  // The special-character cell (0..99) of a mark 81 E8 + two digits at i, or -1.
  int Gaiji(int i) const;
  bool Kinsoku(int i) const;
  // The first position of `c` at or after `from`, or the length.
  int Find(char c, int from) const;
};

// The same tests at a position inside a NUL-terminated text (the backlog,
// save, load and settings screens use them too); none reads past the NUL.
bool IsLeadByte(const char* at);
bool IsLineBreakMark(const char* at);
bool IsClickWaitMark(const char* at);
bool IsKinsokuChar(const char* at);

// Units of a gaiji mark and its digits on a line, and its bytes.
inline constexpr int kGaijiUnits = 4;
inline constexpr int kGaijiCell = 24;

// The two-byte characters of `text` in order, cut at a character so that they
// fit `size` - 1 bytes, zero-filled behind. With `skipReadings`, a ruby's
// reading (from its second `<` up to and including `>`) is left out.
void CollectTwoByte(char* out, std::size_t size, MessageText text, bool skipReadings);

// Writes backlog row `backlogCount` (dropping the oldest row first when 250
// are kept): the message, the speaker or "", and `voiceName`, which is then
// cleared. Emits the `backlog` trace line.
void WriteBacklogRow(ScriptEngine& e);

// Marks the current scene read; the first mark of a scene emits `read`.
void MarkCurrentSceneRead(const ScriptEngine& e);

// Ctrl held, and the scene read or unread text allowed to skip.
bool CtrlSkipping(const ScriptEngine& e);
// Skip on, and the scene read or unread text allowed to skip.
bool SkipOver(const ScriptEngine& e);

// The message window's alpha from the opacity setting: 255 - v x 255 / 100,
// kept within 0..255 whatever Config.dat holds.
int WindowAlpha();

// Asks for the whole screen to be repainted after this frame.
void RepaintAll();
