// What the extras screens (the picture gallery and the scene replay) share:
// a copy of a page, the hover looks of their buttons and the
// glow of the back button.
#pragma once
#include <cstdint>

#include "screens/screen_routines.h"

// A piece of a parts picture: source x, y, width, height.
struct PartsPiece {
  int x, y, w, h;
};

// The play state a replayed scene starts from, as the title leaves it: the
// bottom message window with its pictures reloaded (each only where the
// engine holds one now), the play font, no speaker, no play mode running, and
// skip, auto and the window buttons' press cleared.
void PrepareReplayPlay(HWND window);

// A new image of `source`'s size holding its pixels (empty for an empty one).
Image* NewCopy(HWND window, Image* source);

// A hover change over `count` buttons, 1-based: the old button's rectangle is
// restored on the back buffer from `clean`, the new one's hovered look
// (looks[hover - 1], blended by alpha from `parts`) is drawn at its
// rectangle's corner.
void ShowButtonHover(const RECT* rects, const PartsPiece* looks, std::uint8_t previous, std::uint8_t hover,
                     Image* parts, Image* clean);

// One frame of the back button's 1,000 ms glow at (x, y): the pressed piece
// added by its alpha on a half sine, building up over the first half and
// drawn over the restored area from `clean` in the second. False once it is
// over (or cut by Ctrl or the effects-off setting): the next step begins now.
bool StepBackGlow(ScreenTime& time, int x, int y, Image* parts, const PartsPiece& pressed, Image* clean);
