#include "screens/title_menu.h"

#include <algorithm>
#include <cstring>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/window.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

TitleMenu* TheTitleMenu = nullptr;

namespace {

// Image entries.
constexpr int kBefore = 0;   // the previous screen, later black
constexpr int kPicture = 1;  // the title picture
constexpr int kParts = 2;    // the seven highlighted buttons, one under the other

constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 1500;
constexpr int kMusicFadeMs = 1000;
constexpr char kMusic[] = "bgm01.ogg";

enum Button : std::uint8_t { kNewGame = 1, kLoad, kSettings, kGallery, kReplay, kMusicRoom, kQuit };

// The key step puts the cursor at each button's middle, 30 pixels below its top.
constexpr POINT kCursorPoints[TitleMenu::kButtons] = {{673, 284}, {673, 331}, {673, 378}, {673, 425},
                                                      {673, 472}, {673, 519}, {673, 566}};

bool Locked(std::uint8_t sum, std::uint8_t button) {
  return sum == 0 && (button == kGallery || button == kReplay || button == kMusicRoom);
}

// The play state of a fresh start.
void ResetPlayState() {
  ScriptEngine& e = *gEngine;
  std::fill(std::begin(e.vars), std::end(e.vars), 0);
  std::memset(gScene->backlogText, 0, sizeof gScene->backlogText);
  std::memset(gScene->backlogSpeaker, 0, sizeof gScene->backlogSpeaker);
  std::memset(gScene->backlogVoice, 0, sizeof gScene->backlogVoice);
  gScene->backlogCount = 0;
  ResetBaseDirToCwd();
  e.subState = 0;
  e.day = 0;
  e.hoveredButton = 0;
  e.bgmStarted = 1;
  e.replayMode = 0;
  e.overlayKind = 0;
  e.windowStyle = 0;
}

// Starts from its beginning on every entry, unless the music is off.
void StartTitleMusic(HWND window) {
  StopMusic();
  if (gConfig.bgmOff != 1) StartMusicChannel(window, kMusic, true);
  SetMusicName(kMusic);
}

}  // namespace

std::uint8_t EndingSum() {
  std::uint8_t sum = 0;
  for (std::uint8_t flag : gConfig.endingSeen) sum = static_cast<std::uint8_t>(sum + flag);
  return sum;
}

const char* TitlePicture(std::uint8_t endingSum) {
  return endingSum != 0 ? "system\\title_bg.bmp" : "system\\title_bg01.bmp";
}

TitleMenu::TitleMenu() {
  for (int i = 0; i < kButtons; ++i) {
    buttonRects[i] = RECT{591, 254 + 47 * i, 755, 294 + 47 * i};
    buttonAreas[i] = RECT{560, 254 + 47 * i, 210, 47};
  }
  RepaintWholeWindow();
}

bool TitleMenu::Update(HWND window) {
  switch (state) {
    case 0: Init(window); break;
    case 1:
      if (Crossfade(time, ImageTable[kBefore], ImageTable[kPicture], kFadeInMs, true)) state = 2;
      break;
    case 2: HandleInput(window); break;
    case 4:
      if (Crossfade(time, ImageTable[kPicture], ImageTable[kBefore], kFadeOutMs, true)) state = 5;
      break;
    case 5: Dispatch(window); break;
    default: break;
  }
  return true;
}

void TitleMenu::Init(HWND window) {
  for (int slot = 0; slot <= 3; ++slot) StopSeSlot(slot);
  gScene->loopSeName[0] = '\0';
  gEngine->bgmName.reset();
  SaveConfig();
  ResetPlayState();
  ReloadWindowPictures(window);
  // No force-skip flag is kept beside skipMode: nothing would set or read it.
  gEngine->skipMode = 0;
  gEngine->autoMode = 0;
  gEngine->buttonStep = 0;
  gEngine->buttonPressed = 0;
  gEngine->pressedButton = 0;
  endingSum = EndingSum();
  SetImageEntry(kPicture, NewPicture(window, TitlePicture(endingSum)));
  SetImageEntry(kParts, NewPicture(window, "system\\title_p.bmp"));
  SetImageEntry(kBefore, NewSnapshot(window));
  StartTitleMusic(window);
  StartStep(time);
  time.level = 0;
  state = 1;
}

void TitleMenu::HandleInput(HWND window) {
  previousHover = hover;
  // Locked buttons are never highlighted and never react, whether the mouse
  // or a key selects them; a key step starts from no selection there.
  hover = HoveredButton(buttonRects, kButtons);
  if (Locked(endingSum, hover)) hover = 0;
  hover = KeyStep(window, hover, kButtons, kCursorPoints);
  if (Locked(endingSum, hover)) hover = 0;
  if (hover != previousHover) ShowSelection();
  if (hover != 0 && gMouse->left) Press(window);
}

void TitleMenu::ShowSelection() {
  if (previousHover != 0) {
    const RECT& a = buttonAreas[previousHover - 1];
    Image::Copy(BackBuffer(), a.left, a.top, ImageTable[kPicture], a.left, a.top, a.right, a.bottom);
  }
  if (hover != 0) {
    const RECT& a = buttonAreas[hover - 1];
    Image::BlendAlpha(BackBuffer(), a.left, a.top, ImageTable[kParts], 0, 47 * (hover - 1), a.right, a.bottom);
  }
}

void TitleMenu::Press(HWND window) {
  PlayMenuSound("se\\sys_010.ogg");
  SetImageEntry(kBefore, NewFilled(window, 0));
  StartStep(time);
  // New game and quit take the music down under the screen's fade; the
  // other buttons keep it into the next screen.
  if ((hover == kNewGame || hover == kQuit) && CurrentBgm) {
    CurrentBgm->FadeOut(kMusicFadeMs);
    gEngine->bgmStarted = 0;
  }
  state = 4;
  gMouse->left = 0;
}

void TitleMenu::Dispatch(HWND window) {
  DeleteImageEntries(1, 10);
  // The screens opened from here return to the title: the in-game flag is 0.
  ScriptEngine& e = *gEngine;
  switch (hover) {
    case kNewGame:
      StopSeSlot(0);
      StopMusic();
      e.bgmName.reset();
      state = 0;
      e.replayMode = 0;
      e.openedFromPlay = 0;
      e.LoadScript("start.s");
      gScene->mode = ModeScript;
      e.particleKind = 0;
      gMouse->left = 0;
      break;
    case kLoad:
      e.replayMode = 0;
      state = 0;
      e.particleKind = 0;
      e.openedFromPlay = 0;
      gScene->mode = ModeLoad;
      break;
    case kSettings:
      state = 0;
      e.openedFromPlay = 0;
      gScene->mode = ModeConfig;
      break;
    case kGallery:
    case kReplay:
    case kMusicRoom:
      state = 0;
      e.replayMode = 1;
      e.openedFromPlay = 0;
      gScene->mode = hover == kGallery ? ModeCgGallery : hover == kReplay ? ModeSceneReplay : ModeMusicRoom;
      break;
    case kQuit:
      state = 10;
      StopMusic();
      // Held back until this frame has returned; the tear-down follows.
      plat::DestroyWindow(window);
      break;
    default: break;
  }
}
