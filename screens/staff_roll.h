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
