// The process entry: the single-instance guard, the main window and the
// message loop that runs one frame whenever the queue is empty.
#pragma once
#include "platform/types.h"

// Returns 0 when it hands over to a running instance or cannot create the
// window, else the quit message's code.
int WinMain(plat::HINSTANCE instance, plat::HINSTANCE previous, char* commandLine, int show);

// Start-up after the guard: registers the class, creates, shows and updates
// the centred window, then makes the "save" directory. Null (after the box
// "Not InitInstance") when the window cannot be made.
plat::HWND InitInstance(plat::HINSTANCE instance, int show);

// One turn of the message loop: dispatch one message, or run one frame when
// none is queued. False once the quit message arrived, with its code.
bool PumpMessageOrFrame(int* exitCode);
