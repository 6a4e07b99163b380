// The mode table: for each mode, the screen object that runs it or the script
// engine's handler. A screen object is held by one global pointer of its
// class and exists only while its mode is current; `ScreenSlot` makes,
// updates and deletes it through that pointer.
#pragma once
#include <cstdint>
#include <vector>

#include "frame/scene_mode.h"
#include "platform/types.h"

class ScriptEngine;
using plat::HINSTANCE;
using plat::HWND;

struct ScreenSlot {
  SceneMode mode;
  bool (*exists)();
  void (*make)(HWND window, HINSTANCE instance);
  void (*destroy)();
  void (*update)(HWND window);
};

// A screen of class T held by the global pointer P, made with its default
// constructor. Movie players and other screens with arguments write their own
// `make` and `destroy`.
template <class T, T*& P>
ScreenSlot PlainScreenSlot(SceneMode mode) {
  return ScreenSlot{
      mode,
      [] { return P != nullptr; },
      [](HWND, HINSTANCE) { P = new T(); },
      [] {
        T* old = P;
        P = nullptr;
        delete old;
      },
      [](HWND window) { P->Update(window); },
  };
}

struct ModeHandler {
  const ScreenSlot* screen = nullptr;       // a screen runs this mode
  void (*engine)(ScriptEngine&) = nullptr;  // or the engine does
};

// The handler of `mode`; empty for modes without one (above 55 included).
ModeHandler HandlerOf(unsigned mode);
// Every screen object of the table, once each.
std::vector<const ScreenSlot*> ScreenSlots();

// Test seam: `mode` runs `handler` instead while the object lives.
class ScopedModeHandler {
 public:
  ScopedModeHandler(SceneMode mode, ModeHandler handler);
  ~ScopedModeHandler();
  ScopedModeHandler(const ScopedModeHandler&) = delete;
  ScopedModeHandler& operator=(const ScopedModeHandler&) = delete;

 private:
  SceneMode mode_;
  ModeHandler saved_;
};
