// The screen of mode 14, the scene replay: eleven scene cells, each shown and
// chosen once the script has unlocked it. A chosen scene fades to black, the
// music stops and its script runs in play; the engine's extras flag makes the
// script's end come back here, to a screen built afresh. Opened from the
// title, the picture gallery and the music room; it leaves to the title, or
// to those two.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

class SceneReplay {
 public:
  SceneReplay() = default;
  bool Update(HWND window);

  static constexpr int kCells = 11;
  // 0 build, 1 fade in, 2 main, 3 start the scene, 4 leave, 5 back-button glow.
  std::uint8_t replayState = 0;
  std::uint8_t hoverCell = 0, previousHoverCell = 0;      // cell + 1; unlocked cells only
  std::uint8_t hoverButton = 0, previousHoverButton = 0;  // 1..4; never 2
  ScreenTime time;
  RECT cellRects[kCells] = {};
  RECT buttonRects[4] = {};
  std::uint8_t chosenCell = 0;  // the cell clicked, whose scene starts

 private:
  void Build(HWND window);
  void Main(HWND window);
  void StartScene();
  void ShowCellHover();
};

extern SceneReplay* TheSceneReplay;

// The scripts of the cells (entries 11 to 15 have no cell).
extern const char* const SceneReplayTable[16];
// Cell `cell` is unlocked (ConfigData::replayUnlocked).
bool ReplayUnlocked(int cell);
