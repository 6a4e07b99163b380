/*
 * Starts the program and turns its message loop until WM_QUIT. The game itself is built inside
 * CreateWindowEx, through WM_CREATE, so the window class and gInstance must be ready before that
 * call. Once the window exists, its destruction releases the instance lock; WinMain releases it
 * only when InitInstance fails.
 */
#include "frame/winmain.h"

#include <string>

#include "data/paths.h"
#include "frame/display.h"
#include "frame/scene_state.h"
#include "frame/window_proc.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/program_icon.h"

using namespace plat;

namespace {
constexpr int kIconResource = 101;
}

HWND InitInstance(HINSTANCE instance, int show) {
  if (!FindIconResource(kIconResource)) SetIconResource(kIconResource, ProgramIcon());
  WNDCLASSEX cls;
  cls.style = CS_HREDRAW | CS_VREDRAW;
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = instance;
  cls.iconResource = kIconResource;
  cls.cursor = IDC_ARROW;
  cls.lpszClassName = kWindowClassName;
  RegisterClassEx(&cls);
  gInstance = instance;

  RECT r = CentredWindowRect();
  HWND window = CreateWindowEx(0, kWindowClassName, kWindowTitle, kMainWindowStyle, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  if (!window) {
    MessageBox(nullptr, "Not InitInstance", "Error", MB_OK);
    return nullptr;
  }
  // A window manager tells the frame it gives a window only once the window
  // exists; centred again with it, the window starts where a return from
  // full screen puts it.
  RECT framed = CentredWindowRect();
  if (framed != r)
    SetWindowPos(window, nullptr, framed.left, framed.top, framed.right - framed.left, framed.bottom - framed.top,
                 SWP_NOZORDER);
  ShowWindow(window, show);
  // Has the pending WM_PAINT handled at once, before the loop starts.
  UpdateWindow(window);
  CreateDirectoryPath(GetCurrentDirectory() + "\\save");
  return window;
}

bool PumpMessageOrFrame(int* exitCode) {
  MSG msg;
  // Each call takes one message, and a frame runs only when none is left. Windows delivers
  // WM_PAINT after other queued messages, so the repaint EndFrame asked for still comes before the
  // next frame.
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  } else {
    RunFrame();
  }
  return true;
}

int WinMain(HINSTANCE instance, HINSTANCE, char*, int show) {
  ::InstanceMutex = CreateInstanceMutex(kWindowClassName);
  if (!::InstanceMutex) {
    // The lock is held elsewhere, so the running window, matched by class and title, is brought
    // forward.
    if (HWND other = FindWindow(kWindowClassName, kWindowTitle)) SetForegroundWindow(other);
    return 0;
  }
  if (!InitInstance(instance, show)) {
    ReleaseInstanceMutex(::InstanceMutex);
    ::InstanceMutex = nullptr;
    return 0;
  }
  int code = 0;
  while (PumpMessageOrFrame(&code)) {
  }
  return code;
}
