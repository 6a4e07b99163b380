// What the screens share: entering and their image entries, the screen
// crossfade, button hover, the key step, the menu click sound and the channel
// teardown, the cursor glide, the press-glow timing and leaving. Each screen
// calls these from its own state steps; none of them keeps state of its own.
//
// Every level and progress below is worked out in 64 bits over the wrapping
// clock and saturated at its end value before it is narrowed, so a frame that
// comes very late (a box left open over a fade) ends the step instead of
// replaying part of it.
#pragma once
#include <cstdint>

#include "frame/scene_mode.h"
#include "platform/types.h"

class Image;
using plat::HWND;
using plat::POINT;
using plat::RECT;

// The clock members of a screen's current timed step.
struct ScreenTime {
  std::uint32_t start = 0;   // multimedia-clock ms at which the step began
  std::int32_t elapsed = 0;  // now - start, kept for drawing
  std::uint16_t level = 0;   // 0..255, progress of the current fade
};

// --- Entering and the image entries

// Every frame from now on repaints the whole window.
void RepaintWholeWindow();
// Puts `image` in ImageTable[entry], deleting what the entry held first.
void SetImageEntry(int entry, Image* image);
// Deletes and nulls ImageTable[first..last].
void DeleteImageEntries(int first, int last);
// A new 800x600 image holding what the window shows now (the back buffer).
Image* NewSnapshot(HWND window);
// A new image loaded from `path` (relative to the game directory); empty
// when the picture cannot be loaded.
Image* NewPicture(HWND window, const char* path);
// A new 800x600 image of one colour (0xAARRGGBB).
Image* NewFilled(HWND window, std::uint32_t colour);
// The current timed step begins now.
void StartStep(ScreenTime& time);

// --- Timing

// Ctrl is held (the skip key); the effects-off setting is on.
bool CtrlHeld();
bool EffectsOff();
// Stores elapsed and returns elapsed x scale / duration, at most `scale`; a
// duration of 0 or less counts as over.
std::uint32_t StepProgress(ScreenTime& time, int duration, int scale);

// One frame of the screen crossfade from `from` to `to` over `duration` ms.
// Ctrl (which it clears), the effects-off setting and, with `clickEnds`, a
// left click (cleared at the end) cut it short. While it runs it draws effect
// 39 onto the back buffer and returns false; at its end `to` is copied whole
// onto the back buffer, the next step begins now and it returns true.
bool Crossfade(ScreenTime& time, Image* from, Image* to, int duration, bool clickEnds = false);

// One frame of a press glow of `duration` ms on `scale` steps: true while it
// goes on (not cut by Ctrl or the effects-off setting), with the progress
// elapsed x scale / duration in *progress.
bool GlowRunning(ScreenTime& time, int duration, int scale, std::uint32_t* progress);
// trunc(peak x sin(degrees)) with the library sine, for the glows whose
// curves name sin(x degrees) rather than the table.
int SineLevel(int degrees, int peak);

// --- Buttons

// The 1-based number of the first of `count` rectangles holding (x, y),
// left <= x < right and top <= y < bottom; 0 for none.
std::uint8_t HitButton(const RECT* rects, int count, int x, int y);
// HitButton at the mouse.
std::uint8_t HoveredButton(const RECT* rects, int count);
// The key step over buttons 1..count: up selects the previous button (the
// first from none, the last from the first), down the next one (the last
// from none, the first from the last). Each key taken puts the cursor on
// points[selection - 1] and clears its flag; the cursor-warp setting is not
// consulted. Returns the selection.
std::uint8_t KeyStep(HWND window, std::uint8_t selection, int count, const POINT* points);

// --- Sound

// The menus' click: replaces the channel of SeSlots[0] by a new one that
// plays `name` from the "se" folder once at the sound-effect volume.
void PlayMenuSound(const char* name);
// The same at `level` (the epilogue plays a piece of music there).
void PlayInSeSlot0(const char* name, int level);
// Stop and delete the channel of SeSlots[slot] or the music; nothing when
// the slot is empty.
void StopSeSlot(int slot);
void StopMusic();

// --- Music of the screens

// Puts a new channel in CurrentBgm (empty it first) playing `name` from the
// "bgm" folder at the music volume, looping or once.
void StartMusicChannel(HWND window, const char* name, bool loop);
// ScriptEngine::bgmName := a copy of `name` (the old text freed).
void SetMusicName(const char* name);
// The extras screens' music on entering: "bgm01.ogg" goes on when it is the
// current music (in any letter case), otherwise it starts from its beginning
// unless the music is off; either way it becomes the current music's name.
void EnterExtrasMusic(HWND window);

// --- Play pictures

// The message-window pictures of the bottom window, loaded again each only
// where the engine holds an image now, and the play font.
void ReloadWindowPictures(HWND window);

// --- Cursor glide

struct CursorGlide {
  std::int16_t targetX = 0, targetY = 0;
  std::int16_t startX = 0, startY = 0;
  std::uint8_t nextState = 0;  // the state to enter when the glide ends
};
// Aims at the centre of `target` from the mouse position and begins now.
void StartGlide(CursorGlide& glide, ScreenTime& time, const RECT& target, std::uint8_t nextState);
// One frame of a glide over `duration` ms, easing on a cosine; only Ctrl cuts
// it. True when it has ended: the cursor is exactly on the target, the next
// step begins now and the left click is cleared.
bool StepGlide(CursorGlide& glide, ScreenTime& time, HWND window, int duration);

// --- Leaving

// Deletes the screen's entries first..last and writes the next mode.
void LeaveScreen(int first, int last, SceneMode next);
