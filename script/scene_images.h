// Replacing the pictures the engine owns (layers, backups, sprites, overlays):
// the old image always goes first, so no entry ever points at a deleted one,
// and a picture that cannot be read leaves an image without pixels, which
// draws nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/scene_state.h"
#include "graphics/image.h"

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

inline void DeleteImage(Image*& entry) {
  Image* old = entry;
  entry = nullptr;
  delete old;
}

// Deletes the entry's image and puts a new one of width x height in its place
// (zeroed pixels; sizes beyond the surface caps leave it without pixels).
inline Image* NewImage(Image*& entry, int width, int height) {
  DeleteImage(entry);
  entry = new Image();
  entry->Create(nullptr, width, height, 32);
  return entry;
}

// As NewImage, for an image whose every pixel is written next: its pixels
// are not zeroed first.
inline Image* NewImageToOverwrite(Image*& entry, int width, int height) {
  DeleteImage(entry);
  entry = new Image();
  if (Surface* surface = entry->GetSurface()) surface->Allocate(width, height);
  return entry;
}

// Whether `image` has pixels over the whole width x height from its corner.
inline bool Covers(const Image* image, int width, int height) {
  return image && image->GetSurface() && image->GetSurface()->HasPixels() && image->Width() >= width &&
         image->Height() >= height;
}

// The entry as an 800x600 image: the one it holds when it is one (a fresh
// image would only cost its pages again), else a new black one.
inline Image* ScreenImage(Image*& entry) {
  if (entry && entry->Width() == kScreenWidth && entry->Height() == kScreenHeight) return entry;
  return NewImage(entry, kScreenWidth, kScreenHeight);
}

// Entry := an 800x600 copy of `source`, kept in the entry's image when it
// has that size; black only where `source` does not reach.
inline void CopyIntoScreen(Image*& entry, Image* source) {
  Image* image = ScreenImage(entry);
  if (source == image) return;
  if (!Covers(source, kScreenWidth, kScreenHeight)) image->FillRect(0, 0, kScreenWidth, kScreenHeight, 0);
  Image::Copy(image, 0, 0, source, 0, 0, kScreenWidth, kScreenHeight);
}

// Replaces the entry by a new full-screen image holding the top-left 800x600
// of `from`; black where `from` does not cover it (the copy then draws
// nothing). `from` must not be the entry's own image.
inline Image* CopyOfScreen(Image*& entry, Image* from) {
  if (!Covers(from, kScreenWidth, kScreenHeight)) return NewImage(entry, kScreenWidth, kScreenHeight);
  Image* image = NewImageToOverwrite(entry, kScreenWidth, kScreenHeight);
  Image::Copy(image, 0, 0, from, 0, 0, kScreenWidth, kScreenHeight);
  return image;
}

// Deletes the entry's image and loads `path` into a new one in its place.
inline Image* LoadPicture(Image*& entry, const std::string& path) {
  DeleteImage(entry);
  entry = new Image();
  entry->Load(nullptr, path.c_str());
  return entry;
}

// Sets every pixel to `pixel`, all 32 bits. (The surface's own fill takes
// 0xFFFFFFFF for its fill colour, black, which a script's white must not
// become.)
inline void FillWithPixel(Image* image, std::uint32_t pixel) {
  if (!image || !image->GetSurface() || !image->GetSurface()->HasPixels()) return;
  for (int y = 0; y < image->Height(); ++y) {
    std::uint32_t* row = image->GetSurface()->Row(y);
    for (int x = 0; x < image->Width(); ++x) row[x] = pixel;
  }
}

// Lays a tint over an 800x600 layer: each channel moves toward the colour's
// by the opacity in its top byte (0 changes nothing).
inline void LayTint(Image* layer, std::uint32_t colour, plat::HWND window = nullptr) {
  Image tint;
  tint.Create(window, kScreenWidth, kScreenHeight, 32);
  FillWithPixel(&tint, colour);
  Image::StretchCrossFade(layer, 0, 0, kScreenWidth, kScreenHeight, &tint, 0, 0, 0, kScreenWidth, kScreenHeight,
                          static_cast<int>(colour >> 24));
}

// A name from a script command as the C string it was: up to its first NUL.
inline std::string ScriptName(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

// A fixed name field of the scene state as a string (it may lack its NUL).
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}

inline void StoreSceneMode(SceneMode mode) {
  if (gScene) gScene->mode = mode;
}
