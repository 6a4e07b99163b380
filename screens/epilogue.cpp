#include "screens/epilogue.h"

#include <cstring>
#include <memory>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "platform/clock.h"
#include "screens/epilogue_text.h"
#include "screens/staff_roll.h"
#include "script/channel_slots.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

Epilogue* TheEpilogue = nullptr;

namespace {

// Image entries.
constexpr int kScene = 0;    // what shows now
constexpr int kNext = 1;     // the picture faded or panned to
constexpr int kCredits = 2;  // the credits picture
constexpr int kCover = 3;    // white over the sprites at the end
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0;

constexpr int kLetterboxMs = 1500;
constexpr int kBarHeight = 110;
constexpr int kLineWithoutVoiceMs = 5000;
constexpr int kFirstPictureMs = 2500;
constexpr int kDarkenMs = 800;
constexpr int kPanMs = 7600;
constexpr int kPanTravel = 450;
constexpr int kPanFadeInMs = 1000;
constexpr int kToWhiteMs = 1500;
constexpr int kCreditsWaitMs = 1500;
constexpr int kSpritesInMs = 5000;
constexpr int kRollMs = 140000;
constexpr int kRollTravel = 4550;
constexpr int kMusicFadeMs = 3500;
constexpr int kFadeOutMs = 6000;
// The credits leave through the top to their last row.
constexpr CreditsColumn kColumn{240, 320, kRollTravel, false};

constexpr char kFirstPicture[] = "bmp\\e075a.bmp";
constexpr char kPanPicture[] = "bmp\\f027a.bmp";
constexpr char kFirstMusic[] = "bgm047.ogg";  // from the sound-effect folder, in SeSlots[0]
constexpr char kLaterMusic[] = "bgm045.ogg";
constexpr int kLaterMusicLine = 15;

bool MusicOff() { return gConfig.bgmOff == 1; }
std::uint32_t Now() { return plat::timeGetTime(); }

Image* NewCopyOf(HWND window, Image* source) {
  Image* image = NewFilled(window, kBlack);
  Image::Copy(image, 0, 0, source, 0, 0, 800, 600);
  return image;
}

void CopyWhole(Image* to, Image* from) { Image::Copy(to, 0, 0, from, 0, 0, 800, 600); }

// The voices' volumes come from bytes of their own: the first speaker's
// from +0x07 (mute) and +0x0a, the second's from +0x06 and +0x09.
int VoiceLevel(const char* name) {
  const bool first = std::strncmp(name, "may", 3) == 0;
  const std::uint8_t muted = first ? gConfig.voiceOff2 : gConfig.voiceOff1;
  return muted == 1 ? 0 : gConfig.voiceVolume[first ? 2 : 1];
}

void PlayVoice(const char* name) {
  EmptyVoiceSlot(0);
  VoiceSlots[0] = new VoiceChannel();
  VoiceSlots[0]->OpenByName(name);
  VoiceSlots[0]->SetVolume(VoiceLevel(name));
  VoiceSlots[0]->Play(false);
}

void PlayLaterMusic(HWND window) {
  if (!MusicOff()) {
    StopMusic();
    CurrentBgm = new BgmChannel();
    CurrentBgm->OpenByName(window, kLaterMusic);
    CurrentBgm->Prepare();
    CurrentBgm->SetVolume(gConfig.bgmVolume);
    CurrentBgm->Play(false);
  }
  SetMusicName(kLaterMusic);
}

}  // namespace

Epilogue::Epilogue() = default;

bool Epilogue::Update(HWND window) {
  if (RollCutAsked(gConfig.endingSeen[1] != 0)) state = 5;
  switch (state) {
    case 0: Enter(window); break;
    case 11: Letterbox(window); break;
    case 12: Narrate(window); break;
    case 13: ToWhite(); break;
    case 10: SetUpCredits(window); break;
    case 6:
    case 7:
      if (RollWaited(time, kCreditsWaitMs)) state = state == 6 ? 7 : 1;
      break;
    case 1: FadeInSprites(); break;
    case 2: Roll(window); break;
    case 3: Hold(); break;
    case 4: FadeOut(window); break;
    case 5: CutRollShort(kBlack); break;  // the voice and sound-effect slot 0 go on too
    default: break;
  }
  return true;
}

void Epilogue::Enter(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kNext, NewCopyOf(window, ImageTable[kScene]));
  if (TheFontRenderer) TheFontRenderer->SetFont(22, 0);
  StartStep(time);
  state = 11;
}

// The bars close in from the top and the bottom; Ctrl and the effects-off
// setting close them at once.
void Epilogue::Letterbox(HWND window) {
  const int h = static_cast<int>(StepProgress(time, kLetterboxMs, kBarHeight));
  if (h < kBarHeight && !CtrlHeld() && !EffectsOff()) {
    CopyWhole(BackBuffer(), ImageTable[kNext]);
    BackBuffer()->FillRect(0, 0, 800, h, kBlack);
    BackBuffer()->FillRect(0, 600 - h, 800, h, kBlack);
    return;
  }
  gMouse->ctrl = 0;
  CopyWhole(BackBuffer(), ImageTable[kNext]);
  BackBuffer()->FillRect(0, 0, 800, kBarHeight, kBlack);
  BackBuffer()->FillRect(0, 600 - kBarHeight, 800, kBarHeight, kBlack);
  SetImageEntry(kScene, NewSnapshot(window));
  // At the music's volume, which becomes the sound effects' too.
  if (!MusicOff()) PlayInSeSlot0(kFirstMusic, gConfig.bgmVolume);
  lineStep = 0;
  StartStep(time);
  state = 12;
}

void Epilogue::Narrate(HWND window) {
  switch (lineStep) {
    case 0:
      if (const char* voice = EpilogueVoiceTable[lineIndex]) {
        PlayVoice(voice);
      } else if (VoiceSlots[0] && VoiceSlots[0]->IsStopped()) {
        // A voice left over from play, long over, would end this line at once.
        EmptyVoiceSlot(0);
      }
      lineStep = 1;
      break;
    case 1:
      if (DrawLine()) lineStep = 2;
      break;
    case 2: NextLine(window); break;
    case 3:
      SetImageEntry(kNext, NewFilled(window, kWhite));
      StartStep(time);
      state = 13;
      break;
    case 4:
      if (StepCrossfade(BackBuffer(), ImageTable[kNext], ImageTable[kScene], time.start, Now(), kFirstPictureMs,
                        false)) {
        gMouse->ctrl = 0;
        CopyWhole(ImageTable[kScene], ImageTable[kNext]);
        StartStep(time);
        lineStep = 0;
      }
      break;
    case 5:
      if (StepCrossfade(BackBuffer(), ImageTable[kNext], ImageTable[kScene], time.start, Now(), kDarkenMs, false)) {
        CopyWhole(ImageTable[kScene], ImageTable[kNext]);
        SetImageEntry(kNext, NewPicture(window, kPanPicture));
        StartStep(time);
        lineStep = 6;
      }
      break;
    case 6: Pan(); break;
    default: break;
  }
}

void Epilogue::NextLine(HWND window) {
  ++lineIndex;
  if (lineIndex == 6) {
    SetImageEntry(kNext, NewPicture(window, kFirstPicture));
    StartStep(time);
    lineStep = 4;
  } else if (lineIndex == 19) {
    // The same picture again, 35/256 of it left under black.
    SetImageEntry(kNext, NewPicture(window, kFirstPicture));
    std::unique_ptr<Image> black(NewFilled(window, kBlack));
    Image::StretchCrossFade(ImageTable[kNext], 0, 0, 800, 600, black.get(), 0, 0, 0, 800, 600, 220);
    StartStep(time);
    lineStep = 5;
  } else {
    if (lineIndex == kLaterMusicLine) PlayLaterMusic(window);
    lineStep = lineIndex < kEpilogueLines ? 0 : 3;
  }
}

// A 250 x 380 window at (80, 110) fades in over the first second while its
// view slides from source x 450 to the picture's left edge.
void Epilogue::Pan() {
  const int p = static_cast<int>(StepProgress(time, kPanMs, kPanTravel));
  const int v = static_cast<int>(StepProgress(time, kPanFadeInMs, 255));
  if (p >= kPanTravel) {
    lineStep = 0;
    return;
  }
  CopyWhole(BackBuffer(), ImageTable[kScene]);
  Image::StretchCrossFade(BackBuffer(), 80, 110, 250, 380, ImageTable[kNext], 0, kPanTravel - p, 0, 250, 380, v);
}

// One text step a frame: the bar cleared, the whole line drawn, its wait.
bool Epilogue::DrawLine() {
  switch (textStep) {
    case 0: textStep = 1; break;
    case 1: {
      BackBuffer()->FillRect(0, 490, 800, 110, kBlack);
      const EpiloguePen pen = EpilogueLineStart(EpilogueTextTable[lineIndex]);
      penX = static_cast<std::int16_t>(pen.x);
      penY = static_cast<std::int16_t>(pen.y);
      // Only the count grows (no row is written); held at the table's size.
      if (gScene->backlogCount < kBacklogCapacity) ++gScene->backlogCount;
      textStep = 2;
      break;
    }
    case 2:
      DrawEpilogueLine(*gEngine, EpilogueTextTable[lineIndex], EpiloguePen{penX, penY});
      gMouse->left = 0;
      lineEndTime = Now();
      textStep = 3;
      break;
    case 3:
      if (!LineWaitOver()) break;
      textStep = 0;
      return true;
    default: break;
  }
  return false;
}

// No click moves a line on: its voice ends it, or 5 s without one.
bool Epilogue::LineWaitOver() {
  if (VoiceChannel* voice = VoiceSlots[0]) {
    if (!voice->IsStopped()) return false;
    EmptyVoiceSlot(0);
    return true;
  }
  return Now() - lineEndTime > static_cast<std::uint32_t>(kLineWithoutVoiceMs);
}

void Epilogue::ToWhite() {
  if (!StepCrossfade(BackBuffer(), ImageTable[kNext], ImageTable[kScene], time.start, Now(), kToWhiteMs, false)) return;
  particles.level = 0;
  gMouse->ctrl = 0;
  StartStep(time);
  particles.clock = time.start;
  state = 10;
}

void Epilogue::SetUpCredits(HWND window) {
  RepaintWholeWindow();
  SetImageEntry(kScene, NewSnapshot(window));
  SetImageEntry(kNext, NewFilled(window, kWhite));
  SetImageEntry(kCredits, NewPicture(window, "system\\s_r_font03.bmp"));
  SetImageEntry(5, NewPicture(window, "system\\tama_03.bmp"));
  SetImageEntry(6, NewPicture(window, "system\\tama_02.bmp"));
  SetImageEntry(7, NewPicture(window, "system\\tama_01.bmp"));
  particles.Seed(Now());
  lineIndex = 0;
  StartStep(time);
  state = 6;
}

void Epilogue::FadeInSprites() {
  particles.level = static_cast<std::uint16_t>(StepProgress(time, kSpritesInMs, 255));
  if (particles.level < 255) {
    RunTransition(39, BackBuffer(), ImageTable[kNext], ImageTable[kScene], 0, 0, 0, 0, 800, 600, particles.level, 0);
    particles.MoveAndDraw(Now());
    return;
  }
  gMouse->ctrl = 0;
  CopyWhole(BackBuffer(), ImageTable[kNext]);
  particles.MoveAndDraw(Now());
  StartStep(time);
  particles.clock = time.start;
  state = 2;
}

// The credits rise through the column over white: the top edge comes up from
// the bottom, then a full window runs until the picture's end leaves at the top.
void Epilogue::Roll(HWND window) {
  const int p = static_cast<int>(StepProgress(time, kRollMs, kRollTravel));
  CopyWhole(BackBuffer(), ImageTable[kNext]);
  particles.MoveAndDraw(Now());
  if (p >= kRollTravel) {
    FadeOutRollMusic(kMusicFadeMs);
    SetImageEntry(kScene, NewFilled(window, kWhite));
    SetImageEntry(kCover, NewFilled(window, kWhite));
    StartStep(time);
    state = 3;
    return;
  }
  // Restoring the column from white wipes the sprites inside it.
  DrawCreditsColumn(kColumn, p);
}

// A left click ends the hold, whether or not the ending was seen.
void Epilogue::Hold() {
  CopyWhole(BackBuffer(), ImageTable[kNext]);
  particles.MoveAndDraw(Now());
  if (RollHoldOver(time)) state = 4;
}

void Epilogue::FadeOut(HWND window) {
  const auto level = static_cast<std::uint16_t>(StepProgress(time, kFadeOutMs, 255));
  if (level < 255 && !CtrlHeld() && !EffectsOff()) {
    CopyWhole(BackBuffer(), ImageTable[kNext]);
    particles.MoveAndDraw(Now());
    Image::StretchCrossFade(BackBuffer(), 0, 0, 800, 600, ImageTable[kCover], 0, 0, 0, 800, 600, level);
    return;
  }
  StopRollMusic();
  EndRoll(window);
}
