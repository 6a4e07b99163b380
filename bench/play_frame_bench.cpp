// The heaviest play frame the layer and composition commands make, built by
// the engine and by pixman from the same pictures with the same operators:
// the working scene rebuilt from the clean background with fifteen sprites,
// each with its largest face cell (the sprite commands), shown as layer 0 (a
// fade's end), then a page-end frame composed from it with the cloud band
// and the bottom message window with its button strip. Pixman does one
// composite call per layer: SRC for the copies, OVER for the alpha blends.
// A second pair times the composed frame alone.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/pixman_picture.h"
#include "bench/support/ratio.h"
#include "bench/support/repeat.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/script_engine.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kSprites = 15, kSpriteW = 300, kSpriteH = 560, kSpriteTop = 40;
// The engine is given this row number, while the pixman side uses the sizes below; both must
// describe the same cell or the two would draw different frames.
constexpr int kFaceRow = 28;  // the 389x193 cell at (0, 35) from the sprite's corner
constexpr int kFaceW = 389, kFaceH = 193, kFaceDy = 35;
constexpr int kCloudOffset = 400;

using PixelFn = std::uint32_t (*)(int x, int y);

Image* Picture(int w, int h, PixelFn f) {
  Image* image = new Image();
  image->Create(nullptr, w, h, 32);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = image->GetSurface()->Row(y);
    for (int x = 0; x < w; ++x) row[x] = f(x, y);
  }
  return image;
}

using bench::PixmanPicture;

// A body of ellipses: opaque inside, a soft rim, clear outside.
std::uint32_t Body(int x, int y, int w, int h, std::uint32_t colour) {
  const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
  const double d = dx * dx + dy * dy;
  // The rim falls from 255 at d = 0.9 to 0 at d = 1.0; at d = 0.95, 0.05 * 2550 = 127.5 is cut to
  // 127.
  const std::uint32_t a = d < 0.9 ? 255 : d < 1.0 ? static_cast<std::uint32_t>((1.0 - d) * 2550) : 0;
  return a << 24 | colour;
}

// Centres run from 60 to 740, about 48 pixels apart: slot 7 is at 60 + 4760 / 14 = 400. Sprites
// are 300 wide, so neighbours overlap and the outermost two hang 90 pixels over the screen's
// edges.
int SpriteCentre(int slot) { return 60 + slot * 680 / (kSprites - 1); }

// Not const: Frame writes the slot into byte 2 and the atlas cell into byte 3 before each use.
std::uint8_t ShowFaceCommand[8] = {74, 8, 0, 0, 0, 0, 0, 0};
std::uint8_t ClearSpritesCommand[8] = {17, 8, 0, 0, 0, 0, 0, 0};

struct Play {
  Play() {
    gScene = new SceneState(nullptr, nullptr);
    gEngine = new ScriptEngine();
    gEngine->Init(nullptr);
    ScriptEngine& e = *gEngine;
    delete BackBuffer();
    BackBuffer() = Picture(kW, kH, [](int, int) { return 0u; });
    ImageTable[0] = Picture(kW, kH, [](int, int) { return 0u; });
    ImageTable[1] = Picture(kW, kH, [](int, int) { return 0u; });
    ImageTable[65] = Picture(kW, kH, [](int x, int y) { return 0xFF000000u | (x * 3 + y) << 8 | (y & 0xFF); });
    for (int slot = 0; slot < kSprites; ++slot) {
      SpriteImages[slot] = Picture(kSpriteW, kSpriteH, [](int x, int y) {
        return Body(x, y, kSpriteW, kSpriteH, 0x806040 + static_cast<std::uint32_t>(y & 0x1F));
      });
      FaceAtlases[slot] = Picture(kFaceW * 5, kFaceH, [](int x, int y) {
        // The modulo draws the same ellipse in each of the five cells; the quotient, 0 to 4,
        // changes the low colour byte so that the cells differ.
        return Body(x % kFaceW, y, kFaceW, kFaceH, 0xE0C0A0 + static_cast<std::uint32_t>(x / kFaceW));
      });
      FaceRowIndex[slot] = kFaceRow;
    }
    delete MovingOverlayImage;
    // The 455 rows are just enough for the pixman side, which reads 380 rows starting at row 75.
    MovingOverlayImage = Picture(
        kW, 455, [](int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF) << 24 | 0xF0F0F0u; });
    delete WindowComposite;
    WindowComposite = Picture(kW, 164, [](int x, int y) { return 0xB0000000u | static_cast<std::uint32_t>(x ^ y); });
    delete WindowButtonsImage;
    WindowButtonsImage =
        Picture(kW, 164, [](int x, int y) { return x >= 365 && x < 795 && y >= 2 && y < 28 ? 0xFFC0C0C0u : 0u; });
    e.overlayKind = 2;
    e.overlayFrame = kCloudOffset;
    e.windowStyle = 0;
    e.windowShown = 1;
  }
  ~Play() {
    delete gScene;  // releases the engine and its pictures
    gScene = nullptr;
    for (int entry : {0, 1, kBackBufferEntry}) {
      delete ImageTable[entry];
      ImageTable[entry] = nullptr;
    }
  }

  void ComposePageEnd() {
    gScene->mode = ModePageEnd;
    // Set again for each frame so that the band is split at the same column as in PixmanPlay,
    // whatever composing did to the value.
    gEngine->overlayFrame = kCloudOffset;
    gEngine->ComposeFrame();
    gEngine->DrawWindowOverlay();
  }
  void Frame() {
    ScriptEngine& e = *gEngine;
    ScriptCommand clear(ClearSpritesCommand, sizeof ClearSpritesCommand, 0);
    e.OpClearSprites(clear);
    for (int slot = 0; slot < kSprites; ++slot) {
      ShowFaceCommand[2] = static_cast<std::uint8_t>(slot);
      ShowFaceCommand[3] = static_cast<std::uint8_t>(slot % 5);
      ScriptCommand face(ShowFaceCommand, sizeof ShowFaceCommand, 0);
      // The position has to be in place before OpShowSpriteFace runs, since Frame puts just the
      // slot and the cell into the command.
      e.lastSpriteX = static_cast<std::int16_t>(SpriteCentre(slot));
      e.lastSpriteY = kSpriteTop;
      e.OpShowSpriteFace(face);
    }
    Image::Copy(ImageTable[0], 0, 0, ImageTable[1], 0, 0, kW, kH);
    ComposePageEnd();
  }
};

struct PixmanPlay {
  // The parameter is not read, but it makes the caller build Play first; the initialisers
  // dereference pictures that Play's constructor puts in place.
  PixmanPlay(Play&)
      : clean(*ImageTable[65]),
        scene1(*ImageTable[1]),
        scene0(*ImageTable[0]),
        screen(*BackBuffer()),
        clouds(*MovingOverlayImage),
        window(*WindowComposite),
        buttons(*WindowButtonsImage) {
    for (int slot = 0; slot < kSprites; ++slot) {
      sprites.push_back(std::make_unique<PixmanPicture>(*SpriteImages[slot]));
      faces.push_back(std::make_unique<PixmanPicture>(*FaceAtlases[slot]));
    }
  }
  static void Src(PixmanPicture& from, PixmanPicture& to) {
    pixman_image_composite32(PIXMAN_OP_SRC, from.image, nullptr, to.image, 0, 0, 0, 0, 0, 0, kW, kH);
  }
  static void Over(PixmanPicture& from, int sx, int sy, PixmanPicture& to, int x, int y, int w, int h) {
    pixman_image_composite32(PIXMAN_OP_OVER, from.image, nullptr, to.image, sx, sy, 0, 0, x, y, w, h);
  }
  void ComposePageEnd() {
    Src(scene0, screen);
    const int o = kCloudOffset;
    // The band wraps around: its last o columns go to the left edge and its first kW - o fill the
    // rest. With an offset of 100, columns 700 to 799 would land at 0 to 99 and columns 0 to 699
    // at 100 to 799.
    Over(clouds, kW - o, 75, screen, 0, 110, o, 380);
    Over(clouds, 0, 75, screen, o, 110, kW - o, 380);
    // Must follow the clouds, which reach down to row 489 while the window starts at row 436; the
    // buttons in turn lie on top of the window.
    Over(window, 0, 0, screen, 0, 436, kW, 164);
    Over(buttons, 0, 0, screen, 0, 436, kW, 164);
  }
  void Frame() {
    Src(clean, scene1);
    for (int slot = 0; slot < kSprites; ++slot) {
      const int left = SpriteCentre(slot) - kSpriteW / 2;
      // left is negative for the first slots, -90 for slot 0, and pixman clips to the destination.
      // Each face follows its own sprite at once, so the next sprite covers it where they overlap.
      Over(*sprites[slot], 0, 0, scene1, left, kSpriteTop, kSpriteW, kSpriteH);
      Over(*faces[slot], slot % 5 * kFaceW, 0, scene1, left, kSpriteTop + kFaceDy, kFaceW, kFaceH);
    }
    Src(scene1, scene0);
    ComposePageEnd();
  }
  PixmanPicture clean, scene1, scene0, screen, clouds, window, buttons;
  std::vector<std::unique_ptr<PixmanPicture>> sprites, faces;
};

Play& ThePlay() {
  static Play play;
  return play;
}
PixmanPlay& ThePixmanPlay() {
  // Passing ThePlay() completes Play before this object, so at exit this object is destroyed
  // first, while Play's pictures still exist.
  static PixmanPlay play(ThePlay());
  return play;
}

using bench::Repeat;
BENCHMARK(Repeat<Play, ThePlay, &Play::Frame>)->Name("BM_PlayFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Repeat<PixmanPlay, ThePixmanPlay, &PixmanPlay::Frame>)
    ->Name("BM_PixmanPlayFrame")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Repeat<Play, ThePlay, &Play::ComposePageEnd>)->Name("BM_ComposePageEnd")->Unit(benchmark::kMicrosecond);
BENCHMARK(Repeat<PixmanPlay, ThePixmanPlay, &PixmanPlay::ComposePageEnd>)
    ->Name("BM_PixmanComposePageEnd")
    ->Unit(benchmark::kMicrosecond);

// The strings must equal the names set with Name above, because the registered functions are
// template instances with other default names.
const bool registered = [] {
  bench::InterleaveRepetitions();
  bench::AddTime("play_frame", "BM_PlayFrame");
  bench::AddTime("compose_page_end", "BM_ComposePageEnd");
  bench::AddRatio("play_frame_vs_pixman", "BM_PixmanPlayFrame", "BM_PlayFrame");
  bench::AddRatio("compose_page_end_vs_pixman", "BM_PixmanComposePageEnd", "BM_ComposePageEnd");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
