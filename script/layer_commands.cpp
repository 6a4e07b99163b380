// The layer commands: backgrounds loaded into a layer (ops 15, 16), the
// sprites cleared from the working scene (op 17), layers filled (op 22),
// tinted (op 23), copied between (op 25), made blank (op 26) and rebuilt from
// the clean background (op 54). Each records in the scene state what a save
// needs to rebuild the picture, and keeps backups 65 (the clean background of
// layer 1) and 66 as the rest of play expects them.
#include <cstring>

#include "data/cg_table.h"
#include "data/paths.h"
#include "script/bounded_copy.h"
#include "script/scene_images.h"
#include "script/script_engine.h"
#include "script/sprites.h"

namespace {

constexpr int kCleanBackup = 65;
constexpr int kSecondBackup = 66;
constexpr int kNamedLayers = 10;
// The layer name of a layer filled with a colour.
constexpr char kFillMarker[] = "\x01";

// Any entry of the table, but no command replaces the back buffer.
bool IsLayer(int layer) { return layer >= 0 && layer < kImageTableSize; }
bool IsReplaceable(int layer) { return IsLayer(layer) && layer != kBackBufferEntry; }

void RecordLayerName(int layer, std::string_view name) {
  if (gScene && layer < kNamedLayers) CopyBounded(gScene->layerNames[layer], sizeof gScene->layerNames[layer], name);
}

// The entry becomes a new full-screen image holding the top-left 800x600 of
// `from` (nothing when `from` is smaller). An entry copied from itself is
// replaced first, so it stays blank.
Image* TakeCopy(int entry, Image* from) {
  if (from == ImageTable[entry]) return NewImage(ImageTable[entry], kScreenWidth, kScreenHeight);
  return CopyOfScreen(ImageTable[entry], from);
}

void DeleteEffectImages() {
  for (Image*& image : EffectImages) DeleteImage(image);
}

std::string BmpPath(const std::string& name) { return ResourceDir(ResourceBmp) + name; }

constexpr RECT kFullScreen{0, 0, kScreenWidth, kScreenHeight};

// Ops 15 and 16: a background into a layer. The plain load marks the gallery
// and backs up layer 1 in 65 and 66; the load with reset drops the slot
// pictures and refreshes only 66.
std::uint32_t LoadBackground(ScriptEngine& e, ScriptCommand& c, bool reset) {
  const int layer = c.B2();
  const std::string name = ScriptName(c.Text(c.B3()));
  const std::uint32_t next = c.Next(c.B3());
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (!IsReplaceable(layer)) return next;
  ClearSpriteTable(kSpriteSlots);
  e.layerFilter = 0;
  e.resetLoadFlag = reset ? 1 : 0;
  if (reset) DeleteEffectImages();
  RecordLayerName(layer, FileNameOf(name));
  if (!reset) MarkCgSeen(name);
  LoadPicture(ImageTable[layer], BmpPath(name));
  if (reset && e.particleKind) e.particleArea = kFullScreen;
  if (layer == 1) {
    if (!reset) TakeCopy(kCleanBackup, ImageTable[1]);
    TakeCopy(kSecondBackup, ImageTable[1]);
  }
  e.tintColour = 0;
  e.overlayLayerOn = 0;
  return next;
}

}  // namespace

using E = ScriptEngine;

std::uint32_t E::OpLoadBackground(ScriptCommand& c) { return LoadBackground(*this, c, false); }
std::uint32_t E::OpLoadBackgroundReset(ScriptCommand& c) { return LoadBackground(*this, c, true); }

std::uint32_t E::OpClearSprites(ScriptCommand& c) {
  const std::uint16_t reload = c.U16(6);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (ImageTable[kCleanBackup]) {
    if (reload == 1) {
      // The shown scene goes back to layer 1's recorded background; layer 1
      // itself keeps its sprites.
      const std::string recorded = gScene ? FieldText(gScene->layerNames[1]) : std::string();
      Image* backup = LoadPicture(ImageTable[kCleanBackup], BmpPath(FileNameOf(recorded)));
      Image::Copy(ImageTable[0], 0, 0, backup, 0, 0, kScreenWidth, kScreenHeight);
      Image::Copy(BackBuffer(), 0, 0, backup, 0, 0, kScreenWidth, kScreenHeight);
    } else {
      TakeCopy(1, ImageTable[kCleanBackup]);
    }
  }
  // Entries 10 to 14 keep their values.
  ClearSpriteTable(10);
  DeleteEffectImages();
  layerFilter = 0;
  overlayLayerOn = 0;
  tintColour = 0;
  particleArea = kFullScreen;
  return next;
}

std::uint32_t E::OpFillLayer(ScriptCommand& c) {
  const int layer = c.B2();
  const auto pixel = static_cast<std::uint32_t>(c.I32(4));
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (!IsReplaceable(layer)) return next;
  fillColour = static_cast<std::int32_t>(pixel);
  FillWithPixel(NewImageToOverwrite(ImageTable[layer], kScreenWidth, kScreenHeight), pixel);
  if (layer == 1) TakeCopy(kCleanBackup, ImageTable[1]);
  ClearSpriteTable(kSpriteSlots);
  layerFilter = 0;
  RecordLayerName(layer, kFillMarker);
  overlayLayerOn = 0;
  tintColour = 0;
  particleArea = kFullScreen;
  return next;
}

std::uint32_t E::OpTintLayer(ScriptCommand& c) {
  const std::uint8_t opacity = c.U8(4), red = c.U8(5), green = c.U8(6), blue = c.U8(7);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  Image* layer = ImageTable[1];
  if (!layer) return next;
  const std::uint32_t colour =
      std::uint32_t{opacity} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
  tintColour = static_cast<std::int32_t>(colour);
  // Backups 65 and 66 stay untinted, so op 17 takes the tint away too.
  LayTint(layer, colour, hwnd);
  overlayLayerOn = 0;
  return next;
}

std::uint32_t E::OpCopyRect(ScriptCommand& c) {
  const int to = c.B2();
  const std::int16_t x = c.I16(4), y = c.I16(6);
  const int from = c.U8(8);
  const std::int16_t sx = c.I16(0xC), sy = c.I16(0xE), w = c.I16(0x10), h = c.I16(0x12);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (IsLayer(to) && IsLayer(from)) Image::Copy(ImageTable[to], x, y, ImageTable[from], sx, sy, w, h);
  return next;
}

std::uint32_t E::OpCreateLayer(ScriptCommand& c) {
  const int layer = c.B2();
  const std::int16_t width = c.I16(4), height = c.I16(6);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (IsReplaceable(layer)) NewImage(ImageTable[layer], width, height);
  return next;
}

std::uint32_t E::OpOverlayLayer(ScriptCommand& c) {
  const int layer = c.B2();
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (!IsReplaceable(layer)) return next;
  Image* image = TakeCopy(layer, ImageTable[kCleanBackup]);
  if (OverlayPicture) Image::BlendAlpha(image, 0, 0, OverlayPicture, 0, 0, kScreenWidth, kScreenHeight);
  overlayLayerOn = 1;
  tintColour = 0;
  return next;
}
