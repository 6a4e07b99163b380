// The fixed cut-scene (ModeCutscene): a gallery picture, full-screen pictures
// and eight animated character cards to their own music. Ctrl or a right
// click goes straight to the closing state.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/screen_routines.h"
#include "script/play_steps.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

using namespace play;

namespace {

constexpr std::uint8_t kClosing = 74;
constexpr std::uint8_t kOpeningWait = 100;

// A card: a picture panning in a framed panel, a line drawn out under or
// beside it and two name plates unfolding from the line.
struct Card {
  const char* picture;  // f002x.bmp; _1 the frame, _3 and _4 the plates
  const char* line;     // the line picture
  int px, py, pw, ph;   // the panel
  int distance;         // how far the pan goes (D)
  int sx0, sxSign;      // source x: sx0 + sxSign x q
  int sy0, syDrop;      // source y: sy0 - elapsed x syDrop / 6000
  int lineX, lineY, lineW;
  int plateX, plateW, plateH;
};

constexpr Card kCards[8] = {
    {"a", "a", 40, 50, 720, 250, 348, 0, 1, 615, 565, 140, 430, 520, 336, 128, 44},
    {"b", "b", 90, 10, 300, 580, 340, 340, -1, 0, 0, 380, 313, 420, 530, 138, 45},
    {"c", "b", 410, 10, 300, 580, 434, 434, -1, 0, 0, 0, 313, 420, 146, 110, 43},
    {"d", "d", 90, 10, 300, 580, 394, 0, 1, 10, 0, 380, 313, 420, 534, 126, 45},
    {"e", "e", 40, 260, 720, 250, 348, 0, 0, 280, 280, 140, 159, 520, 340, 120, 43},
    {"f", "f", 420, 10, 300, 580, 314, 314, -1, 0, 0, 0, 313, 420, 146, 108, 43},
    {"g", "g", 90, 10, 300, 580, 262, 0, 1, 0, 0, 380, 313, 420, 532, 128, 43},
    {"h", "h", 420, 10, 300, 580, 264, 0, 1, 0, 0, 0, 313, 420, 140, 120, 43},
};
constexpr int kPanelTime = 6000, kLineTime = 300, kPlateTime = 550;

const char* const kPictures[6] = {"bmp\\e001a.bmp", "bmp\\f002n.bmp", "bmp\\f002j.bmp",
                                  "bmp\\f002k.bmp", "bmp\\f002l.bmp", "bmp\\f002m.bmp"};

enum class Cut : std::uint8_t { kNothing, kPicture, kFadeIn, kHold, kCardLoad, kPanel, kLine, kPlates };

struct CutStep {
  Cut kind = Cut::kNothing;
  int length = 0;  // ms
  int next = 0;
  int item = 0;  // the picture or the card
};

using Timeline = std::array<CutStep, 75>;

Timeline BuildTimeline() {
  Timeline t{};
  // A picture: load, fade in, hold, fade to black (a fade in toward black).
  auto picture = [&t](int at, int item, int in, int hold, int out, int after) {
    t[at] = {Cut::kPicture, 0, at + 1, item};
    t[at + 1] = {Cut::kFadeIn, in, at + 2, item};
    t[at + 2] = {Cut::kHold, hold, at + 3, item};
    t[at + 3] = {Cut::kFadeIn, out, after, item};
  };
  auto card = [&t](int at, int item) {
    t[at] = {Cut::kCardLoad, 0, at + 1, item};
    t[at + 1] = {Cut::kPanel, kPanelTime, at + 2, item};
    t[at + 2] = {Cut::kLine, kLineTime, at + 3, item};
    t[at + 3] = {Cut::kPlates, kPlateTime, at + 4, item};
    t[at + 4] = {Cut::kHold, 4500, at + 5, item};
    t[at + 5] = {Cut::kFadeIn, 1000, at + 6, item};
  };
  picture(1, 0, 1000, 4200, 1000, 5);
  picture(5, 1, 1500, 4500, 1000, 10);
  card(10, 0);
  card(16, 1);
  picture(22, 2, 1000, 5000, 1000, 26);
  card(26, 2);
  card(32, 3);
  picture(38, 3, 1000, 5000, 1000, 42);
  card(42, 4);
  card(48, 5);
  picture(54, 4, 1000, 5000, 1000, 58);
  card(58, 6);
  card(64, 7);
  picture(70, 5, 1000, 4500, 3000, kClosing);
  return t;
}

const Timeline& TheTimeline() {
  static const Timeline timeline = BuildTimeline();
  return timeline;
}

void LoadCardLayer(int layer, const char* letter, const char* suffix) {
  LoadLayer(layer, (std::string("bmp\\f002") + letter + suffix + ".bmp").c_str());
}

// The panel: the picture's window at (sx, sy) over the scene, then its frame.
void DrawPanel(Image* target, const Card& c, int sx, int sy, int opacity) {
  Image::StretchCrossFade(target, c.px, c.py, c.pw, c.ph, Layer(1), 0, sx, sy, c.pw, c.ph, opacity);
  Image::StretchBlendAlphaFaded(target, c.px, c.py, c.pw, c.ph, Layer(2), 0, 0, c.pw, c.ph, 255);
}

void PanelStep(const Card& c, const StepFrame& f) {
  const std::int64_t e = std::min<std::int64_t>(f.elapsed, kPanelTime);
  const int q = static_cast<int>(e * c.distance / kPanelTime);
  const int sx = c.sx0 + c.sxSign * q, sy = static_cast<int>(c.sy0 - e * c.syDrop / kPanelTime);
  if (!f.ends) {
    Image::Copy(BackBuffer(), c.px, c.py, Layer(0), c.px, c.py, c.pw, c.ph);
    DrawPanel(BackBuffer(), c, sx, sy, static_cast<int>(std::min<std::int64_t>(e * 255 / 2000, 255)));
    return;
  }
  DrawPanel(Layer(0), c, sx, sy, 255);
  CopyScreen(BackBuffer(), Layer(0));
  LoadCardLayer(1, c.line, "_2");
}

void LineStep(const Card& c, const StepFrame& f) {
  const int opacity = static_cast<int>(std::min<std::int64_t>(f.elapsed * 255 / 150, 255));
  if (!f.ends) {
    const int w = static_cast<int>(f.elapsed * c.lineW / kLineTime);
    const int restoreW = c.lineW == 520 ? 560 : 420;
    Image::Copy(BackBuffer(), c.lineX, c.lineY, Layer(0), c.lineX, c.lineY, restoreW, 6);
    Image::StretchBlendAlphaFaded(BackBuffer(), c.lineX, c.lineY, w, 6, Layer(1), 0, 0, w, 6, opacity);
    return;
  }
  Image::StretchBlendAlphaFaded(Layer(0), c.lineX, c.lineY, c.lineW, 6, Layer(1), 0, 0, c.lineW, 6, opacity);
  CopyScreen(BackBuffer(), Layer(0));
  LoadCardLayer(1, c.picture, "_3");
  LoadCardLayer(2, c.picture, "_4");
}

// The plates unfold away from the line: the upper one upward, the lower one
// downward.
void PlatesStep(const Card& c, const StepFrame& f) {
  const int opacity = static_cast<int>(std::min<std::int64_t>(f.elapsed * 255 / 300, 255));
  const int w = c.plateW, h = c.plateH, top = c.lineY - h, below = c.lineY + 6;
  if (!f.ends) {
    const int d = static_cast<int>(f.elapsed * h / kPlateTime);
    Image::Copy(BackBuffer(), c.plateX, top, Layer(0), c.plateX, top, w, 100);
    Image::StretchBlendAlphaFaded(BackBuffer(), c.plateX, c.lineY - d, w, d, Layer(1), 0, 0, w, d, opacity);
    Image::StretchBlendAlphaFaded(BackBuffer(), c.plateX, below, w, d, Layer(2), 0, h - d, w, d, opacity);
    return;
  }
  Image::StretchBlendAlphaFaded(Layer(0), c.plateX, top, w, h, Layer(1), 0, 0, w, h, opacity);
  Image::StretchBlendAlphaFaded(Layer(0), c.plateX, below, w, h, Layer(2), 0, 0, w, h, opacity);
  CopyScreen(BackBuffer(), Layer(0));
}

void SetName(std::unique_ptr<char[]>& field, const char* name) {
  const std::size_t n = std::strlen(name);
  field = std::make_unique<char[]>(n + 1);
  std::memcpy(field.get(), name, n + 1);
}

}  // namespace

void ScriptEngine::RunCutscene() {
  if (play::CtrlHeld() || RightHeld()) {
    gMouse->ctrl = 0;
    gMouse->right = 0;
    subState = kClosing;
  }
  switch (subState) {
    case 0:
      DeleteLayers(0, 63);
      RepaintAll();
      StopMusic();
      if (gConfig.bgmOff != 1) StartMusicChannel(hwnd, "bgm046b.ogg", false);
      SetName(bgmName, "bgm046b.ogg");
      panTime = Stamp(Now());
      subState = kOpeningWait;
      return;
    case kOpeningWait:
      if (!TimedStep(panTime, 2000, false).ends) return;
      subState = 1;
      panTime = Stamp(Now());
      return;
    case kClosing:
      DeleteLayers(1, 63);
      gConfig.cgSeen[0] = 1;
      for (int scene = 276; scene <= 304; scene += 4) gConfig.readMarks[scene] = 1;
      NewLayer(0, 0);
      StopMusic();
      // Not the name the music started under: a later request for "bgm046"
      // finds it playing and starts nothing.
      SetName(bgmName, "bgm046.ogg");
      ReturnToScript(subState);
      return;
    default: break;
  }
  if (subState >= TheTimeline().size()) return;
  const CutStep& step = TheTimeline()[subState];
  const StepFrame f = TimedStep(panTime, step.length, false);
  progressLevel = static_cast<std::int16_t>(f.level);
  const Card& card = kCards[step.item];
  bool ends = f.ends;
  switch (step.kind) {
    case Cut::kNothing: return;
    case Cut::kPicture:
      NewLayerCopy(0, BackBuffer());
      LoadLayer(1, kPictures[step.item]);
      if (subState == 1) gConfig.cgSeen[0] = 1;
      break;
    case Cut::kFadeIn:
      ends = CrossfadeStep(Layer(0), Layer(1), panTime, step.length, false);
      if (ends) CopyScreen(Layer(0), Layer(1));
      break;
    case Cut::kHold:
      CopyScreen(BackBuffer(), Layer(0));
      if (!ends) break;
      NewLayer(1, 0);
      if (subState == 72) {
        if (CurrentBgm) CurrentBgm->FadeOut(3000);
        bgmStarted = 0;
      }
      break;
    case Cut::kCardLoad:
      // The screen already holds the last picture; the copy keeps layer 0
      // in step with it.
      NewLayerCopy(0, BackBuffer());
      LoadCardLayer(1, card.picture, "");
      LoadCardLayer(2, card.picture, "_1");
      break;
    case Cut::kPanel: PanelStep(card, f); break;
    case Cut::kLine: LineStep(card, f); break;
    case Cut::kPlates: PlatesStep(card, f); break;
  }
  if (!ends) return;
  subState = static_cast<std::uint8_t>(step.next);
  panTime = Stamp(Now());
}
