// The staff rolls of modes 27 and 29 to 33, which the script enters after
// an ending: a credits picture scrolls up through a column of the screen
// while a piece of music plays once, the last picture holds, the screen
// fades out and the script goes on with its next command. The player may cut
// a roll short (right click or Ctrl) only once its ending has been seen.
// The six are one design; the roll of mode 27 runs over a picture and ends
// on another, the others run over black.
#pragma once
#include <cstdint>

#include "frame/scene_mode.h"
#include "platform/types.h"
#include "screens/screen_routines.h"

// One frame of the roll of `mode` in the given state.
void UpdateStaffRoll(SceneMode mode, std::uint8_t& state, ScreenTime& time, HWND window);

// --- What the epilogue's credits roll shares with the staff rolls

// A column of the screen that the credits (ImageTable[2]) rise through, over
// the base it is restored from (ImageTable[1]).
struct CreditsColumn {
  int x, width;
  int travel;          // the credits' rows shown plus the 600 of the screen
  bool stopsLastRows;  // the last 80 rows stop in the middle instead of leaving
};
// The column at travel position p: the credits' top edge rises from the
// bottom of the screen, a full window of them scrolls, and their bottom edge
// leaves through the top (or their last rows stop).
void DrawCreditsColumn(const CreditsColumn& column, int p);
// A right click or Ctrl, while the cut is allowed: both are cleared and the
// roll is to be cut short.
bool RollCutAsked(bool allowed);
// The cut: layers 1 to 4 dropped, the window filled with `colour`, back to
// the script; the music goes on, the script's next commands take it over.
void CutRollShort(std::uint32_t colour);
// A wait of `ms`: true once it is over, the next step beginning now.
bool RollWaited(ScreenTime& time, int ms);
// The hold after the roll: true after 3,500 ms or on a left click (cleared),
// the next step beginning now.
bool RollHoldOver(ScreenTime& time);
// The music fades out at the roll's end unless it is switched off at level 0.
void FadeOutRollMusic(int ms);
// The music stops for good, its name going with it; nothing without one.
void StopRollMusic();
// After the last fade: Ctrl cleared, the last picture (ImageTable[1]) shown
// and kept in ImageTable[0] as the screen the script goes on from (mode 2).
void EndRoll(HWND window);

template <SceneMode Mode>
class StaffRoll {
 public:
  StaffRoll() = default;
  bool Update(HWND window) {
    UpdateStaffRoll(Mode, state, time, window);
    return true;
  }

  // 0 enter, 6 and 7 waits, 1 fade in, 2 roll, 10 end picture (mode 27),
  // 3 hold, 4 fade out, 5 skipped.
  std::uint8_t state = 0;
  ScreenTime time;
};

using StaffRoll27 = StaffRoll<ModeStaffRoll27>;
using StaffRoll29 = StaffRoll<ModeStaffRoll29>;
using StaffRoll30 = StaffRoll<ModeStaffRoll30>;
using StaffRoll31 = StaffRoll<ModeStaffRoll31>;
using StaffRoll32 = StaffRoll<ModeStaffRoll32>;
using StaffRoll33 = StaffRoll<ModeStaffRoll33>;

extern StaffRoll27* TheStaffRoll27;
extern StaffRoll29* TheStaffRoll29;
extern StaffRoll30* TheStaffRoll30;
extern StaffRoll31* TheStaffRoll31;
extern StaffRoll32* TheStaffRoll32;
extern StaffRoll33* TheStaffRoll33;
