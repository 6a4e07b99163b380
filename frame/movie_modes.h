// The screen objects of the two movie modes: a movie player made for
// "kx_op.mpg" (ModeOpeningMovie) or "staffroll.mpg" (ModeEndingMovie) from
// position 0, closed before it is deleted.
#pragma once
#include "frame/mode_table.h"

const ScreenSlot& OpeningMovieSlot();
const ScreenSlot& EndingMovieSlot();
