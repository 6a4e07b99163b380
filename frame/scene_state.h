// The application object and mode machine. `mode` says which screen object
// or presentation step runs this frame; whoever moves the program on writes
// it, and the written mode runs from the next frame. The object also carries
// the play state that the script engine, the save record and the backlog
// share, the rectangle repainted after every frame and the two handles.
#pragma once
#include <cstdint>

#include "frame/scene_mode.h"
#include "platform/types.h"

using plat::HINSTANCE;
using plat::HWND;
using plat::RECT;

inline constexpr int kBacklogCapacity = 250;

class SceneState {
 public:
  // Stores the handles, repaints the whole client area by default and starts
  // the 1 ms timer period.
  SceneState(HWND window, HINSTANCE instance);
  // Releases and deletes the script engine, ends the timer period and deletes
  // every screen object.
  ~SceneState();
  SceneState(const SceneState&) = delete;
  SceneState& operator=(const SceneState&) = delete;

  // One frame: make the current mode's screen, run its handler once, delete
  // the other modes' screens, then the closing steps. Returns true.
  bool Tick();
  void EnterMode();
  void LeaveOtherModes();
  void LeaveAllModes();
  // The mode's closing draw steps, its sleep and the repaint request.
  bool EndFrame();

  SceneMode mode = ModeIntro;
  SceneMode previousMode = ModeIntro;
  char layerNames[10][128] = {};
  char spriteNames[15][128] = {};
  char bgmName[128] = {};
  char scriptName[128] = {};
  char loopSeName[128] = {};
  std::int32_t backlogCount = 0;
  char backlogText[256][256] = {};
  char backlogSpeaker[256][256] = {};
  char backlogVoice[256][256] = {};
  std::uint8_t spriteExtra[15] = {};
  std::int16_t spriteX[15] = {};
  std::int16_t spriteShown[15] = {};
  RECT dirtyRect{0, 0, 800, 600};
  HWND hwnd = nullptr;
  HINSTANCE hinstance = nullptr;
};

// The one scene state, made at window creation and deleted first at its
// destruction.
extern SceneState* gScene;

// One turn of the main loop's idle branch: a frame of `gScene`, during which
// a destroy of the window is held back until the frame has returned.
void RunFrame();
