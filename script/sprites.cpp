// Sprites: loading a sprite picture into its slot (op 18), drawing it onto
// the working scene, layer 1 (op 19), drawing it with a face cell before a
// crossfade (op 74), and redrawing the recorded sprite set for a restored
// scene. A sprite lives only in the pixels of the layer it was drawn on; the
// sprite table records what a save must redraw.
#include "script/sprites.h"

#include <cstring>
#include <new>

#include "data/paths.h"
#include "platform/msgbox.h"
#include "script/bounded_copy.h"
#include "script/scene_images.h"
#include "script/script_engine.h"

namespace {

constexpr int kFaceColumns = 5;
const char kSpriteCaption[] = "Error:SetScrCharSet";

bool IsSpriteSlot(int slot) { return slot >= 0 && slot < kSpriteSlots; }

bool HasPixels(const Image* image) { return image && image->GetSurface() && image->GetSurface()->HasPixels(); }

void Record(int slot, int x, std::uint8_t extra) {
  if (!gScene) return;
  gScene->spriteX[slot] = static_cast<std::int16_t>(x);
  gScene->spriteShown[slot] = 1;
  gScene->spriteExtra[slot] = extra;
}

}  // namespace

// Rows come in groups of four; the groups no character uses are zero, and so
// is every row after 31.
// A group a line.
// clang-format off
const std::int16_t FaceFrameTable[kFaceFrameRows][4] = {
    {174, 146, 40, 43}, {}, {}, {},  // 0
    {107, 154, 28, 55}, {107, 154, 28, 55}, {107, 154, 28, 55}, {107, 154, 28, 55},  // 4
    {}, {}, {}, {},  // 8
    {}, {}, {}, {},  // 12
    {}, {}, {}, {},  // 16
    {}, {}, {}, {},  // 20
    {}, {}, {}, {},  // 24
    {0, 35, 389, 193}, {0, 35, 389, 193}, {0, 35, 389, 193}, {0, 35, 389, 193},  // 28
};
// clang-format on

void BlendSprite(Image* target, Image* sprite, int centreX, int top) {
  if (!target || !sprite) return;
  Image::BlendAlpha(target, SpriteLeft(centreX, sprite->Width()), top, sprite, 0, 0, sprite->Width(), sprite->Height());
}

FaceCell FaceCellOf(int slot, int face) {
  FaceCell cell;
  if (!IsSpriteSlot(slot) || FaceRowIndex[slot] >= kFaceFrameRows) return cell;
  const std::int16_t* r = FaceFrameTable[FaceRowIndex[slot]];
  cell.dx = r[0];
  cell.dy = r[1];
  cell.width = r[2];
  cell.height = r[3];
  cell.sx = face % kFaceColumns * cell.width;
  cell.sy = face / kFaceColumns * cell.height;
  return cell;
}

void ClearSpriteTable(int count) {
  if (!gScene) return;
  for (int slot = 0; slot < count && slot < kSpriteSlots; ++slot) {
    gScene->spriteX[slot] = 0;
    gScene->spriteShown[slot] = 0;
    gScene->spriteExtra[slot] = 0;
  }
}

using E = ScriptEngine;

std::uint32_t E::OpLoadSprite(ScriptCommand& c) {
  const int slot = c.B2();
  const std::string_view given = c.Text(c.B3());
  const std::uint32_t next = c.Next(c.B3());
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (!IsSpriteSlot(slot)) return next;
  if (gScene) {
    CopyBounded(gScene->spriteNames[slot], sizeof gScene->spriteNames[slot], given);
    gScene->spriteX[slot] = gScene->spriteShown[slot] = 0;
    gScene->spriteExtra[slot] = 0;
  }
  LoadPicture(SpriteImages[slot], ResourceDir(ResourceChara) + ScriptName(given));
  return next;
}

std::uint32_t E::OpShowSprite(ScriptCommand& c) {
  const int slot = c.B2();
  const std::int16_t x = c.I16(4), y = c.I16(6);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  StoreSceneMode(ModeScript);
  if (!IsSpriteSlot(slot)) return next;
  lastSpriteX = x;
  lastSpriteY = y;
  Image* sprite = SpriteImages[slot];
  if (!sprite) {
    plat::MessageBox(nullptr, "Not Base", "Error", plat::MB_OK);
    return next;
  }
  if (!ImageTable[1]) plat::MessageBox(hwnd, "Not cdib[1]", kSpriteCaption, plat::MB_OK);
  Record(slot, x, c.B3());
  BlendSprite(ImageTable[1], sprite, x, y);
  return next;
}

std::uint32_t E::OpShowSpriteFace(ScriptCommand& c) {
  const int slot = c.B2();
  const std::uint8_t face = c.B3();
  const std::int32_t duration = c.I32(4);
  const std::uint32_t next = c.Next();
  if (c.Faulted()) return 0;
  // A slot outside the table shows nothing, so there is nothing to fade to.
  if (!IsSpriteSlot(slot)) {
    StoreSceneMode(ModeScript);
    return next;
  }
  StoreSceneMode(ModeFaceCrossfade);
  slotIndex = static_cast<std::uint8_t>(slot);
  effectKind = face;
  effectTime = duration;
  Image* sprite = SpriteImages[slot];
  if (!sprite) {
    plat::MessageBox(hwnd, "Not Frame", kSpriteCaption, plat::MB_OK);
    return next;
  }
  Record(slot, lastSpriteX, face);
  Image* layer = ImageTable[1];
  BlendSprite(layer, sprite, lastSpriteX, lastSpriteY);
  Image* atlas = FaceAtlases[slot];
  if (!HasPixels(atlas)) {
    plat::MessageBox(hwnd, "Not FaceFrame", kSpriteCaption, plat::MB_OK);
    return next;
  }
  const FaceCell cell = FaceCellOf(slot, face);
  const int left = SpriteLeft(lastSpriteX, sprite->Width());
  Image::BlendAlpha(layer, left + cell.dx, lastSpriteY + cell.dy, atlas, cell.sx, cell.sy, cell.width, cell.height);
  return next;
}

bool ScriptEngine::DrawSpriteSet(Image* target) {
  if (!gScene) return true;
  for (int slot = 0; slot < kSpriteSlots; ++slot) {
    const std::string name = FieldText(gScene->spriteNames[slot]);
    if (name.empty()) continue;
    Image* fresh = new (std::nothrow) Image();
    if (!fresh) {
      plat::MessageBox(hwnd, "Not Frame", kSpriteCaption, plat::MB_OK);
      continue;
    }
    DeleteImage(SpriteImages[slot]);
    SpriteImages[slot] = fresh;
    fresh->Load(hwnd, (ResourceDir(ResourceChara) + FileNameOf(name)).c_str());
    // The table keeps no y: a redrawn sprite stands at the top.
    if (gScene->spriteShown[slot]) BlendSprite(target, fresh, gScene->spriteX[slot], 0);
  }
  return true;
}
