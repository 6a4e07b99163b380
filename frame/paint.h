// WM_PAINT of the main window: the back buffer copied into the window,
// shifted by the script engine's screen shake while one runs.
#pragma once
#include "platform/types.h"

void PaintWindow(plat::HWND window);
