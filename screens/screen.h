// The screens: every menu and presentation screen of the game is a plain
// class of its own (no base, no virtual) with the same shape:
//
//   - a constructor that sets the members to their starting values and the
//     screen's rectangles, and a destructor that does nothing (the leaving
//     step releases the pictures);
//   - `bool Update(HWND window)`, run once per frame while the screen's mode
//     is current: the step of the current state, then true;
//   - one global pointer of its own, null while the screen does not exist.
//
// The mode table (frame/mode_table.cpp) makes a screen on the first frame of
// its mode and deletes it on the first frame of another mode, so entering a
// screen always starts at its state 0. A screen moves on only by writing
// SceneState::mode; the written screen starts on the next frame. The routines
// they share are in screens/screen_routines.h.
#pragma once

#include "screens/backlog_screen.h"
#include "screens/cg_gallery.h"
#include "screens/config_screen.h"
#include "screens/epilogue.h"
#include "screens/exit_menu.h"
#include "screens/intro_sequence.h"
#include "screens/load_screen.h"
#include "screens/music_room.h"
#include "screens/save_screen.h"
#include "screens/scene_replay.h"
#include "screens/staff_roll.h"
#include "screens/system_menu.h"
#include "screens/title_menu.h"
