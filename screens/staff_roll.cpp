/*
 * Plays the credits from a table that gives each mode its pictures, music and speed.
 * UpdateStaffRoll does one frame of the current state: set-up, two waits, a fade to the base, the
 * rising column, an end picture where there is one, a hold and a fade to a plain colour, after
 * which the scene returns to ModeScript. The states follow as 0, 6, 7, 1, 2, then 10 or straight
 * on to 3, then 4; a cut jumps to 5. All steps run on one ScreenTime, which a finished step
 * restarts for the next.
 */
#include "screens/staff_roll.h"

#include <algorithm>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "platform/clock.h"
#include "script/script_engine.h"
#include "script/sound_slots.h"
#include "sound/sound_channel.h"

StaffRoll27* TheStaffRoll27 = nullptr;
StaffRoll29* TheStaffRoll29 = nullptr;
StaffRoll30* TheStaffRoll30 = nullptr;
StaffRoll31* TheStaffRoll31 = nullptr;
StaffRoll32* TheStaffRoll32 = nullptr;
StaffRoll33* TheStaffRoll33 = nullptr;

namespace {

// Image entries.
constexpr int kBefore = 0;  // the screen as the script left it, later the last one
constexpr int kBase = 1;    // what the column runs over
constexpr int kCredits = 2;
constexpr int kEnd = 3;  // the end picture of mode 27

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

struct RollSpec {
  SceneMode mode;
  std::uint8_t skipFlags;  // bit i: ending i seen lets the player cut the roll short
  const char* base;        // null: black
  const char* credits;
  const char* endPicture;  // null: the roll stops its last rows instead
  const char* music;
  int columnX, columnWidth;
  int travel;  // the credits' rows shown plus the 600 of the screen
  int rollMs;
  int musicFadeMs;
  std::uint32_t lastColour;
};

// In the first row the travel of 4100 is 3500 credit rows plus 600, passed in 86 seconds at about
// 48 rows a second.
constexpr RollSpec kRolls[] = {
    {ModeStaffRoll27, 0x07, "system\\s_r_base.bmp", "system\\s_r_font01.bmp", "system\\s_r_base01.bmp", "bgm05.ogg",
     400, 400, 4100, 86000, 3800, kWhite},
    {ModeStaffRoll29, 0x04, nullptr, "system\\s_r_font01.bmp", nullptr, "bgm042.ogg", 240, 320, 4550, 131000, 3500,
     kBlack},
    {ModeStaffRoll30, 0x08, nullptr, "system\\s_r_font04.bmp", nullptr, "bgm010.ogg", 240, 320, 4550, 176000, 3500,
     kBlack},
    {ModeStaffRoll31, 0x10, nullptr, "system\\s_r_font02.bmp", nullptr, "bgm004.ogg", 240, 320, 4550, 152000, 3500,
     kBlack},
    {ModeStaffRoll32, 0x20, nullptr, "system\\s_r_font02.bmp", nullptr, "bgm004.ogg", 240, 320, 4550, 152000, 3500,
     kBlack},
    {ModeStaffRoll33, 0x40, nullptr, "system\\s_r_font02.bmp", nullptr, "bgm004.ogg", 240, 320, 4550, 152000, 3500,
     kBlack},
};

// The rolls that stop their last rows do so over the last 350 of the travel,
// leaving the credits' last 80 rows standing.
constexpr int kStoppingRows = 350;
// With a travel of 4550 the stop begins at p 4200, where 4550 - 80 - 4200 = 270 rows are still
// redrawn, and from p 4470 on nothing moves.
constexpr int kStandingRows = 80;

constexpr int kFirstWaitMs = 1500;
constexpr int kSecondWaitMs = 500;
constexpr int kFadeInMs = 1000;
constexpr int kEndPictureMs = 1500;
constexpr int kHoldMs = 3500;
constexpr int kFadeOutMs = 1000;

const RollSpec& SpecOf(SceneMode mode) {
  for (const RollSpec& s : kRolls)
    if (s.mode == mode) return s;
  // A mode without a row in the table is played as the first one.
  return kRolls[0];
}

// One seen ending among those flagged is enough: 0x07 accepts ending 0, 1 or 2.
bool Skippable(const RollSpec& s) {
  for (int i = 0; i < 8; ++i)
    if ((s.skipFlags >> i & 1) && gConfig.endingSeen[i]) return true;
  return false;
}

void Enter(const RollSpec& s, HWND window, ScreenTime& time) {
  RepaintWholeWindow();
  SetImageEntry(kBefore, NewSnapshot(window));
  SetImageEntry(kBase, s.base ? NewPicture(window, s.base) : NewFilled(window, kBlack));
  SetImageEntry(kCredits, NewPicture(window, s.credits));
  if (s.endPicture) SetImageEntry(kEnd, NewPicture(window, s.endPicture));
  StopMusic();
  if (gConfig.bgmOff != 1) StartMusicChannel(window, s.music, false);
  SetMusicName(s.music);
  // Restarted last, so loading the pictures does not shorten the first wait.
  StartStep(time);
}

// A crossfade that neither Ctrl nor the effects-off setting shortens; Ctrl
// is cleared at its end.
bool FullCrossfade(ScreenTime& time, int from, int to, int ms) {
  if (!StepCrossfade(BackBuffer(), ImageTable[to], ImageTable[from], time.start, plat::timeGetTime(), ms, false))
    return false;
  gMouse->ctrl = 0;
  StartStep(time);
  return true;
}

bool Roll(const RollSpec& s, ScreenTime& time) {
  // Progress follows the clock, not a frame count, so slow frames skip rows and the roll still
  // takes rollMs.
  const int p = static_cast<int>(StepProgress(time, s.rollMs, s.travel));
  if (p < s.travel) {
    DrawCreditsColumn(CreditsColumn{s.columnX, s.columnWidth, s.travel, !s.endPicture}, p);
    return false;
  }
  // Where an end picture follows, the music plays on and is faded once that picture has come up.
  if (!s.endPicture) FadeOutRollMusic(s.musicFadeMs);
  StartStep(time);
  return true;
}

bool Hold(const RollSpec& s, ScreenTime& time, HWND window) {
  if (!RollHoldOver(time)) return false;
  StopRollMusic();
  // Both entries are reused for the last fade: the window as it stands and the final colour.
  SetImageEntry(kBefore, NewSnapshot(window));
  SetImageEntry(kBase, NewFilled(window, s.lastColour));
  return true;
}

bool FadeOut(ScreenTime& time, HWND window) {
  if (!Crossfade(time, ImageTable[kBefore], ImageTable[kBase], kFadeOutMs)) return false;
  EndRoll(window);
  return true;
}

}  // namespace

void DrawCreditsColumn(const CreditsColumn& c, int p) {
  int y = 0, from = p - 600, rows = std::min(600, c.travel - p), restored = 600;
  // The column enters from below: at p 200 its first 200 rows are drawn from y 400 down. At p 1000
  // rows 400 to 999 fill the screen, and near the end travel - p limits the piece to the rows
  // left.
  if (p < 600) {
    y = 600 - p;
    from = 0;
    rows = p;
  }
  // Only what lies above the stopping rows is restored and drawn.
  if (c.stopsLastRows && p >= c.travel - kStoppingRows) rows = restored = c.travel - kStandingRows - p;
  if (restored <= 0) return;
  // The base is copied back first, or the last frame's blended text would stay under the new one.
  Image::Copy(BackBuffer(), c.x, 0, ImageTable[kBase], c.x, 0, c.width, restored);
  if (rows > 0) Image::BlendAlpha(BackBuffer(), c.x, y, ImageTable[kCredits], 0, from, c.width, rows);
}

bool RollCutAsked(bool allowed) {
  // A request that is not allowed leaves the mouse flags untouched.
  if (!allowed || !gMouse || !(gMouse->right || gMouse->ctrl)) return false;
  gMouse->right = 0;
  gMouse->ctrl = 0;
  return true;
}

void CutRollShort(std::uint32_t colour) {
  DeleteImageEntries(kBase, 4);
  BackBuffer()->FillRect(0, 0, 800, 600, colour);
  gScene->mode = ModeScript;
}

bool RollWaited(ScreenTime& time, int ms) {
  if (StepProgress(time, ms, 255) < 255) return false;
  StartStep(time);
  return true;
}

bool RollHoldOver(ScreenTime& time) {
  // A left click ends the hold early, whether or not the roll may be cut.
  if (StepProgress(time, kHoldMs, 255) < 255 && !gMouse->left) return false;
  gMouse->left = 0;
  StartStep(time);
  return true;
}

void FadeOutRollMusic(int ms) {
  if (!CurrentBgm || !script_sound::FadesOut(gConfig.bgmVolume, gConfig.bgmOff)) return;
  CurrentBgm->FadeOut(static_cast<unsigned>(ms));
  gEngine->bgmStarted = 0;
}

void StopRollMusic() {
  if (!CurrentBgm) return;
  StopMusic();
  gEngine->bgmName.reset();
}

void EndRoll(HWND window) {
  gMouse->ctrl = 0;
  // After the last fade kBase holds the final colour, so the snapshot taken next is a plain
  // screen.
  Image::Copy(BackBuffer(), 0, 0, ImageTable[kBase], 0, 0, 800, 600);
  SetImageEntry(kBefore, NewSnapshot(window));
  gScene->mode = ModeScript;
}

void UpdateStaffRoll(SceneMode mode, std::uint8_t& state, ScreenTime& time, HWND window) {
  const RollSpec& s = SpecOf(mode);
  // Tested before the switch, so a cut acts in the same frame and from any state.
  if (RollCutAsked(Skippable(s))) state = 5;
  switch (state) {
    case 0:
      Enter(s, window, time);
      state = 6;
      break;
    case 6:
      if (RollWaited(time, kFirstWaitMs)) state = 7;
      break;
    case 7:
      if (RollWaited(time, kSecondWaitMs)) state = 1;
      break;
    case 1:
      if (FullCrossfade(time, kBefore, kBase, kFadeInMs)) state = 2;
      break;
    case 2:
      if (Roll(s, time)) state = s.endPicture ? 10 : 3;
      break;
    case 10:
      if (s.endPicture && FullCrossfade(time, kBase, kEnd, kEndPictureMs)) {
        FadeOutRollMusic(s.musicFadeMs);
        state = 3;
      }
      break;
    case 3:
      if (Hold(s, time, window)) state = 4;
      break;
    case 4: FadeOut(time, window); break;
    case 5: CutRollShort(s.lastColour); break;
    default: break;
  }
}
