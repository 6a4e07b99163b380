// Sprite placement shared by the sprite commands, the sprite-set redraw and
// the in-text face and position commands: a sprite stands with its centre at
// the given x, and a face cell sits at its row's offset from the sprite's
// top-left corner.
#pragma once
#include <cstdint>

class Image;

// The left edge of a sprite `width` wide centred at `centreX`, as the signed
// 16-bit value the sprite table's coordinates are.
inline int SpriteLeft(int centreX, int width) { return static_cast<std::int16_t>(centreX - width / 2); }

// Alpha-blends the whole sprite onto `target` centred at `centreX`, top at `top`.
void BlendSprite(Image* target, Image* sprite, int centreX, int top);

// Face cell `face` of sprite slot `slot`: the cell's rectangle in the slot's
// face atlas (column face mod 5, row face / 5) and its offset from the
// sprite's top-left corner, from the slot's row of FaceFrameTable.
struct FaceCell {
  int sx = 0, sy = 0, width = 0, height = 0;
  int dx = 0, dy = 0;
};
FaceCell FaceCellOf(int slot, int face);

// Zeroes the sprite table entries 0 to count - 1 (x, shown, byte).
void ClearSpriteTable(int count);
