// The sample game's pictures from their description (samples/pictures/*.txt).
//
//   picture NAME WxH DEPTH       a BMP file: NAME relative to the game directory
//                                ("system/window.bmp"); DEPTH 8 (grey, from
//                                the blue channel), 16 (5-5-5), 24 or 32 (alpha)
//   like NAME                    start from the canvas of a picture above
//   then statements drawing on the canvas, in order (colours RRGGBB or
//   AARRGGBB; boxes X Y W H):
//     fill C                      set every pixel
//     box X Y W H C               set the pixels of a box
//     vgrad X Y W H C1 C2         set, top to bottom; hgrad: left to right
//     radial CX CY R C1 C2        set every pixel by its distance from (CX, CY)
//     rect X Y W H C              laid over by alpha, as all that follow
//     frame X Y W H T C           a border T wide
//     round X Y W H R C           a box with corners of radius R
//     disc CX CY R C   ellipse CX CY RX RY C   ring CX CY R T C
//     line X1 Y1 X2 Y2 T C        a stroke T wide with round ends
//     poly C X1 Y1 X2 Y2 ...      a filled polygon
//     star CX CY R N INNER C      N tips, inner corners at INNER x R
//     text X Y H C "TEXT" [outline C2 [W]]   one line through the glyph renderer
//     ctext CX Y H C "TEXT" [outline C2 [W]] centred on CX; rtext: ending at X
//     vtext CX Y H C "TEXT"       one character a row, H apart, centred on CX
//     grain X Y W H SEED AMOUNT   specks X Y W H SEED COUNT SIZE C
//     clouds X Y W H SEED SCALE COVER C
//     rule KIND [A [B]] [seed N] [invert]   a transition's rule picture:
//       linear ANGLE, radial, diamond, blinds N [1 = rows], checker CELL,
//       spiral TURNS, random CELL, clock, waves N AMPLITUDE, circles CELL
//     copy SX SY W H DX DY        copies a box of the canvas (cells, repeats)
//   Every name is written once, in the order given.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/sample_description.h"

namespace tool {

struct Canvas;

struct SamplePicture {
  std::string name;  // relative path, "/" separators
  std::vector<std::uint8_t> bmp;
};

// One drawing statement (the movies draw their pictures with them too);
// false with "line N: ..." in `error` when it is not one.
bool DrawStatement(Canvas& canvas, const DescriptionLine& line, std::string* error);

// The pictures of the description files, in order (a `like` may name a
// picture of an earlier file); false with "FILE: line N: ..." in `error` on a
// bad description.
bool MakeSamplePictures(const std::vector<DescriptionFile>& files, std::vector<SamplePicture>* out, std::string* error);

}  // namespace tool
