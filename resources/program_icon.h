// The program's own icon, drawn here rather than read from a file: it is a
// part of the program (resource 101 of its window class), not of a game's
// data, so it shows whatever folder the game is started from.
#pragma once

#include "platform/window.h"

inline constexpr int kProgramIconSize = 64;

// A gold five-pointed star in a pale ring on a deep blue disc, transparent
// outside the disc, kProgramIconSize pixels square.
plat::IconPicture ProgramIcon();
