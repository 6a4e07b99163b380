// The screen of mode 16, one of the extras: five music tracks in rows, and
// previous, play/stop and next below them. The chosen track plays looping
// and becomes the current music's name; the buttons at the bottom lead to
// the picture gallery, the scene replay and back to the title.
#pragma once
#include <cstdint>

#include "platform/types.h"
#include "screens/screen_routines.h"

// The music files under "bgm\"; the music room plays entries 0 to 4.
extern const char* const MusicTrackTable[48];

class MusicRoom {
 public:
  MusicRoom();
  bool Update(HWND window);

  static constexpr int kTracks = 5;
  // 0 build, 1 fade in, 2 main, 3 right-click exit, 4 leave, 5 back-button glow.
  std::uint8_t musicState = 0;
  std::uint8_t hoverRow = 0, previousHoverRow = 0;        // row 1..5 or 0
  std::uint8_t hoverButton = 0, previousHoverButton = 0;  // bottom button 1, 2, 4 or 0
  std::uint8_t hoverPlayer = 0, previousHoverPlayer = 0;  // 1 previous, 2 play/stop, 3 next
  std::uint8_t trackPlaying = 0;                          // the room counts its track as playing
  ScreenTime time;
  RECT rowRects[kTracks];
  RECT buttonRects[4];
  RECT playerRects[3];
  std::int8_t currentTrack = 0;  // 0..4

 private:
  void Build(HWND window);  // state 0
  void Main(HWND window);   // state 2
  void RightClickExit();    // state 3
  void BackGlow();          // state 5
  void ShowHover();
  void ClickButton();
  void ClickPlayer(HWND window);
  void PlayTrack(HWND window, int track);
  void RedrawRows();
};

extern MusicRoom* TheMusicRoom;
