// The nine buttons of the message window (1 skip, 2 auto, 3 save, 4 load,
// 5 settings, 6 backlog, 7 exit menu, 8 replay voice, 9 hide): where they lie
// and the steps that the buttons share with the system keys and the choice
// menu.
#pragma once
#include <cstdint>

#include "platform/types.h"

class Image;
class ScriptEngine;

// A cell of the lit-button picture: x, y, width, height.
struct ButtonCell {
  int x, y, width, height;
};

// Styles 0 and 2: the cells and the screen rectangles (left, top, right,
// bottom; a lit button is drawn at the rectangle's top-left). Style 1: the
// cells, the rectangles and where a lit button is drawn. Index 0 is button 1.
extern const ButtonCell ButtonCellsH[9];
extern const plat::RECT ButtonRectsH[9];
extern const ButtonCell ButtonCellsV[9];
extern const plat::RECT ButtonRectsV[9];
extern const plat::POINT ButtonPosV[9];

// Containment as the hit tests take it: right and bottom edges outside, so
// buttons that share an edge never both hold a point.
inline bool PointInRect(const plat::RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Asks for the whole window to be repainted after this frame.
void RepaintWholeScreen();
// Deletes `image` and nulls its pointer first.
void DeleteEngineImage(Image*& image);

// Copies the message window's strip (from y 436, the window picture's size)
// from layer 0 onto `target`, which then shows play without the window.
void CopyWindowStrip(Image* target);

// Hides the message window over a new MenuBackdrop, which holds what the
// window will be shown on again (button 9, and the right click where it
// hides the window).
void HideMessageWindow(ScriptEngine& e);
// Asks whether to stop the scene replay; on OK leaves for the replay screen
// with the sounds stopped. Both answers clear the right click. True on OK.
bool AskToLeaveReplay(ScriptEngine& e);
