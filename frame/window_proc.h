// The main window: its identity, the procedure that builds every long-lived
// object when the window is created and tears them down in a fixed order
// when it is destroyed, routes key, mouse and wheel messages, and paints.
#pragma once
#include "frame/scene_mode.h"
#include "platform/instance_lock.h"
#include "platform/window.h"

class ResourceDirs;

// The class and lock name "ε" (CP932 bytes 83 C3) and the title.
inline constexpr char kWindowClassName[] = "\x83\xC3";
inline constexpr char kWindowTitle[] = "Velmora";

// The single-instance lock, held from start-up until the window is destroyed.
extern plat::InstanceMutex* InstanceMutex;
// The id of the old wheel message of a few early systems; 0 here, where the
// wheel always arrives as WM_MOUSEWHEEL.
extern plat::UINT WheelMessage;
void RegisterWheelMessage();

// The program instance, kept for the window creation and the scene state.
extern plat::HINSTANCE gInstance;
extern ResourceDirs* gResourceDirs;

plat::LRESULT WindowProc(plat::HWND window, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
