// The frame a window manager will give a window not yet shown, asked of it
// over X11 (_NET_REQUEST_FRAME_EXTENTS, answered in _NET_FRAME_EXTENTS): SDL
// learns a frame only once the window is mapped, too late for the first
// placement of a captioned window.
#pragma once
#include <SDL.h>

namespace plat {

// False when the window is not an X11 one, no manager takes such requests,
// or none answered within a quarter of a second.
bool RequestFrameExtents(SDL_Window* window, int* left, int* top, int* right, int* bottom);

}  // namespace plat
