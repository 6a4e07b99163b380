/*
 * Runs the settings page as a state machine that Update steps once a frame: fade in, title
 * animation, then the main state, where hovering and clicks work straight on the bytes of gConfig.
 * A button click passes through two glow steps before its action; Defaults then returns to the
 * main state, while OK and Cancel fade out and leave. Timed steps share one clock, restarted with
 * StartStep. Image entries link the states: kBefore and kPage are the two ends of a fade, and
 * kClean is the page without values, used for wiping.
 */
#include "screens/config_screen.h"

#include <algorithm>
#include <cstddef>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/display.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/config_controls.h"
#include "script/channel_slots.h"
#include "script/scene_images.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

ConfigScreen* TheConfigScreen = nullptr;

using namespace config_screen;

namespace {

constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 750;
constexpr int kLineMs = 400;
constexpr int kTitleMs = 300;
// Runs twice, in the press and again in the action, so a click takes effect about 400 ms later.
constexpr int kGlowMs = 200;

// Zero stays free for no button; each number is one more than its index in buttonRects.
enum Button : std::uint8_t { kDefaults = 1, kOk, kCancel };

constexpr const char* kTestVoices[2] = {"may0514.ogg", "say0527.ogg"};

bool OpenedFromPlay() { return gEngine && gEngine->openedFromPlay; }

constexpr int Offset(std::size_t offset) { return static_cast<int>(offset); }

}  // namespace

ConfigScreen::ConfigScreen() {
  for (int b = 1; b <= kButtons; ++b) buttonRects[b - 1] = ButtonRect(b);
  for (int i = 1; i <= kItems; ++i) itemRects[i - 1] = ItemRect(ControlOf(i));
  // Taken before anything can be edited, since Cancel has no other record of the old values.
  TakeSettings(savedSettings);
  // The script's sound-effect channel 2 gives way to a sound made ready and
  // never started.
  StopSeSlot(3);
  SeSlots[3] = new SeChannel();
  SetBaseDir(ResourceDir(ResourceSe));
  SeSlots[3]->OpenByName("sys_e002.ogg");
  SeSlots[3]->Prepare();
}

// One state's work is done per call, so a handler that sets configState hands over on the next
// frame.
bool ConfigScreen::Update(HWND window) {
  switch (configState) {
    case 0: Enter(window); break;
    case 1:
      if (Crossfade(time, ImageTable[kBefore], ImageTable[kPage], kFadeInMs)) {
        titlePhase = 0;
        configState = 2;
      }
      break;
    case 2: TitleAnimation(); break;
    case 3: Main(window); break;
    case 4:
      RepaintWholeWindow();
      if (Crossfade(time, ImageTable[kBefore], ImageTable[kPage], kFadeOutMs)) configState = 5;
      break;
    case 5: Leave(); break;
    case 8: Press(); break;
    case 9: Action(); break;
    default: break;
  }
  return true;
}

// Draws without erasing, so the target must be bare where the bars and marks go.
void ConfigScreen::PaintValues(Image* target) {
  for (int item = 1; item <= kItems; ++item) {
    const Control& c = ControlOf(item);
    if (c.kind == ControlKind::kSlider) DrawBar(target, c, 0);
    if (c.kind == ControlKind::kRadio && RadioSelected(c)) DrawRadioMark(target, c);
  }
}

void ConfigScreen::Enter(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kPage, NewSnapshot(window));
  SetImageEntry(kBase, NewPicture(window, "system\\config_base.bmp"));
  SetImageEntry(kBefore, NewSnapshot(window));
  SetImageEntry(kClean, NewSnapshot(window));
  SetImageEntry(kParts, NewPicture(window, "system\\config_p.bmp"));
  Image* base = ImageTable[kBase];
  // The same base goes over two snapshots, but only kPage gets the values. kClean stays bare so
  // that Defaults can wipe old values and the hover code a button's highlight.
  Image::BlendAlpha(ImageTable[kPage], 0, 0, base, 0, 0, 800, 600);
  Image::BlendAlpha(ImageTable[kClean], 0, 0, base, 0, 0, 800, 600);
  PaintValues(ImageTable[kPage]);
  hoverButton = previousHoverButton = 0;
  // The one saved byte taken again on entry; the others date from construction.
  savedSettings.flags[6] = gConfig.cursorWarp;
  StartStep(time);
  configState = 1;
}

void ConfigScreen::TitleAnimation() {
  Image* screen = BackBuffer();
  Image* page = ImageTable[kPage];
  const int duration = titlePhase == 0 ? kLineMs : kTitleMs;
  std::uint32_t level = 0;
  if (GlowRunning(time, duration, 255, &level)) {
    Image::Copy(screen, 0, 0, page, 0, 0, 518, 100);
    if (titlePhase == 0) {
      DrawTitleLine(screen, static_cast<int>(StepProgress(time, kLineMs, 518)), static_cast<int>(level));
    } else {
      DrawTitleLine(screen, 518, 255);
      DrawTitles(screen, static_cast<int>(StepProgress(time, kTitleMs, 8)), static_cast<int>(level));
    }
    return;
  }
  // The last animated frame may have stopped short of the end, so the finished phase is drawn once
  // more at full length and level.
  Image::Copy(screen, 0, 0, page, 0, 0, 800, 600);
  DrawTitleLine(screen, 518, 255);
  if (titlePhase == 0) {
    titlePhase = 1;
    // Without a restart the 400 ms already spent on the line would exceed the titles' 300, and
    // their slide would be skipped.
    StartStep(time);
    return;
  }
  DrawTitles(screen, 8, 255);
  configState = 3;
}

void ConfigScreen::Main(HWND window) {
  previousHoverButton = hoverButton;
  previousHoverItem = hoverItem;
  hoverButton = HoveredButton(buttonRects, kButtons);
  hoverItem = HoveredButton(itemRects, kItems);
  ShowButtonHover();
  if (hoverButton != 0 && gMouse && gMouse->left) {
    if (hoverButton == kDefaults) {
      PlayMenuSound("sys_010.ogg");
    } else {
      EmptyVoiceSlot(0);  // a test voice stops
      SetBaseDir(ResourceDir(ResourceSe));
      PlayMenuSound("sys_a002.ogg");
    }
    StartStep(time);
    // Main stops running here, so hoverButton stays on the pressed button even if the pointer
    // moves off during the glow.
    configState = 8;
    gMouse->left = 0;
    return;
  }
  ShowItemHover();
  Drag();
  // A click on a box, a voice test or nothing is used up at once; one on a slider is left standing
  // so that Drag sees the held button again next frame.
  if (gMouse && gMouse->left && (hoverItem == 0 || ControlOf(hoverItem).kind != ControlKind::kSlider)) {
    gMouse->left = 0;
    if (hoverItem != 0) {
      ClickControl(window);
      return;
    }
  }
  if (gMouse && gMouse->right) {
    gMouse->right = 0;
    Cancel();
  }
}

void ConfigScreen::ShowButtonHover() {
  if (hoverButton == previousHoverButton) return;
  Image* screen = BackBuffer();
  if (previousHoverButton != 0) RestoreButton(screen, previousHoverButton, kClean);
  if (hoverButton != 0) {
    RestoreButton(screen, hoverButton, kClean);
    DrawButtonHighlight(screen, hoverButton);
  }
}

void ConfigScreen::ShowItemHover() {
  if (hoverItem == previousHoverItem) return;
  Image* screen = BackBuffer();
  const Control* left = previousHoverItem != 0 ? &ControlOf(previousHoverItem) : nullptr;
  const Control* entered = hoverItem != 0 ? &ControlOf(hoverItem) : nullptr;
  // A selected box looks the same hovered or not, so it is left alone.
  if (left && ((left->kind == ControlKind::kRadio && !RadioSelected(*left)) || left->kind == ControlKind::kVoiceTest))
    RestoreArea(screen, *left);
  if (entered) {
    switch (entered->kind) {
      case ControlKind::kSlider: DrawBar(screen, *entered, 98); break;
      case ControlKind::kRadio:
        if (!RadioSelected(*entered)) {
          RestoreArea(screen, *entered);
          DrawRadioHover(screen, *entered);
        }
        break;
      case ControlKind::kVoiceTest: DrawTestHighlight(screen, *entered); break;
    }
  }
  // Wiping the area takes the bar with it, so it is drawn again from its byte. The last argument
  // is 0 at rest, 98 under the pointer and 255 while dragged.
  if (left && left->kind == ControlKind::kSlider) {
    RestoreArea(screen, *left);
    DrawBar(screen, *left, 0);
  }
}

// Held over a track, the left button sets the slider frame after frame.
void ConfigScreen::Drag() {
  if (hoverItem == 0 || !gMouse || !gMouse->left) return;
  const Control& c = ControlOf(hoverItem);
  if (c.kind != ControlKind::kSlider) return;
  Image* screen = BackBuffer();
  RestoreArea(screen, c);
  const int value = SliderValueAt(c, gMouse->x);
  SettingByte(c.offset) = static_cast<std::uint8_t>(value);
  DrawBar(screen, c, 255);
  // Only a looping sound and music that play started hear the drag; the
  // rest take the volumes when the screen is left.
  if (c.offset == Offset(offsetof(ConfigData, seVolume))) {
    if (gEngine && gEngine->loopSePlaying)
      for (int slot = 1; slot <= 9; ++slot)
        if (SeSlots[slot]) SeSlots[slot]->SetVolume(value);
  } else if (c.offset == Offset(offsetof(ConfigData, bgmVolume))) {
    if (CurrentBgm && gEngine && gEngine->bgmStarted) CurrentBgm->SetVolume(value);
  }
}

void ConfigScreen::ClickControl(HWND window) {
  PlayMenuSound("se\\sys_f003.ogg");
  const Control& c = ControlOf(hoverItem);
  if (c.kind == ControlKind::kRadio) ChooseRadio(window, hoverItem);
  if (c.kind == ControlKind::kVoiceTest) TestVoice(c.offset);
}

// The boxes of a pair must be neighbours in the numbering, first then second, because the partner
// is looked up at item - 1 or item + 1. Clicking the first while the byte is 1 wipes the second's
// mark, stores 0 and marks the first.
void ConfigScreen::ChooseRadio(HWND window, int item) {
  const Control& c = ControlOf(item);
  const Control& pairFirst = c.second ? ControlOf(item - 1) : c;
  const Control& pairSecond = c.second ? c : ControlOf(item + 1);
  Image* screen = BackBuffer();
  RestoreArea(screen, RadioSelected(pairFirst) ? pairFirst : pairSecond);
  const std::uint8_t value = c.second ? 1 : 0;
  std::uint8_t& byte = SettingByte(c.offset);
  // The display follows the choice at once, and only when it changes.
  if (c.offset == Offset(offsetof(ConfigData, fullScreen)) && (byte != 0) != (value != 0) && gDisplay)
    gDisplay->ToggleFullScreen(window);
  // Stored only now: finding the marked box and comparing the display mode both need the old
  // value.
  byte = value;
  if (c.offset == Offset(offsetof(ConfigData, effectsOff)) && gEngine) gEngine->effectsOff = value;
  DrawRadioMark(screen, c);
}

// For a voice test the control's offset field carries this index, 0 or 1, and not a place in
// ConfigData. The volume is read at the click, so a slider just dragged is heard.
void ConfigScreen::TestVoice(int index) {
  testVoiceIndex = static_cast<std::uint8_t>(index);
  EmptyVoiceSlot(0);
  VoiceChannel* voice = new VoiceChannel();
  VoiceSlots[0] = voice;
  SetBaseDir(ResourceDir(ResourceVoice));
  voice->OpenByName(kTestVoices[index]);
  voice->Prepare();
  voice->SetVolume(gConfig.voiceVolume[index]);
  voice->Play(false);
}

void ConfigScreen::Cancel() {
  EmptyVoiceSlot(0);
  PutBackSettings();
  FadeOutTo(false);
  StartStep(time);
}

void ConfigScreen::PutBackSettings() {
  RestoreSettings(savedSettings);
  if (gEngine) gEngine->effectsOff = gConfig.effectsOff;
}

// Keeps the current screen as the fade's start, then overwrites kPage with its end, so no button
// can be restored from kPage afterwards. Starting the clock is left to the caller.
void ConfigScreen::FadeOutTo(bool rebuildPlay) {
  CopyIntoScreen(ImageTable[kBefore], BackBuffer());
  if (OpenedFromPlay()) {
    if (rebuildPlay) {
      RebuildPlay();
    } else {
      CopyIntoScreen(ImageTable[kPage], MenuBackdrop);
    }
  } else {
    ScreenImage(ImageTable[kPage])->FillRect(0, 0, 800, 600, 0);
  }
  if (gMouse) gMouse->right = 0;
  configState = 4;
}

// The button is restored each frame so that the glow does not pile up. The fall mirrors the rise:
// level 55 draws a glow of 200.
bool ConfigScreen::GlowFrame(bool rising) {
  std::uint32_t level = 0;
  if (!GlowRunning(time, kGlowMs, 255, &level)) return false;
  Image* screen = BackBuffer();
  RestoreButton(screen, hoverButton, kPage);
  if (rising) DrawButtonHighlight(screen, hoverButton);
  AddButtonGlow(screen, hoverButton, rising ? static_cast<int>(level) : 255 - static_cast<int>(level));
  return true;
}

void ConfigScreen::Press() {
  if (GlowFrame(true)) return;
  StartStep(time);
  configState = 9;
}

void ConfigScreen::Action() {
  if (GlowFrame(false)) return;
  Image* screen = BackBuffer();
  switch (hoverButton) {
    case kDefaults:
      // savedSettings is not taken again, so a later Cancel still returns to the values found at
      // first.
      ApplyDefaultSettings();
      if (gEngine) gEngine->effectsOff = 0;
      // Only rows 75 to 599 are wiped: kClean has no title, and the main state would not draw it
      // again.
      Image::Copy(screen, 0, 75, ImageTable[kClean], 0, 75, 800, 525);
      PaintValues(screen);
      StartStep(time);
      configState = 3;
      break;
    case kOk:
      FadeOutTo(true);
      StartStep(time);
      break;
    case kCancel:
      // Unlike OK, the fade's clock is not restarted: it goes on from the
      // glow's start and so begins a little way in.
      PutBackSettings();
      // The glow has used 200 ms of the clock, leaving at most 550 of the fade's 750.
      FadeOutTo(false);
      break;
    default: break;
  }
}

void ConfigScreen::Leave() {
  configState = 0;
  for (int slot : {0, 1})
    if (SeSlots[slot]) SeSlots[slot]->SetVolume(gConfig.seVolume);
  // After a cancel gConfig holds the old volume again, so music that followed a drag returns to
  // it.
  if (CurrentBgm && gEngine && gEngine->bgmStarted) CurrentBgm->SetVolume(gConfig.bgmVolume);
  DeleteImageEntries(20, 47);
  StopSeSlot(3);
  // The same test as in FadeOutTo, so the mode matches the picture the fade ended on.
  if (gScene) gScene->mode = OpenedFromPlay() ? gScene->previousMode : ModeTitle;
}
