/*
 * Builds and tears down the engine's play state together with the global images that go with it.
 * Init and Restart both end in Start, which clears the object and loads the window pictures; they
 * differ in where the work picture comes from. Release frees the script, the texts, the images
 * named in two ownership tables and the pixel operations. Start overwrites the global pointers
 * without deleting what they held, so a live engine must go through Release first, as Restart
 * does.
 */
#include "script/script_engine.h"

#include <cstring>
#include <new>

#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "graphics/sin_table.h"
#include "graphics/transition.h"
#include "script/scene_images.h"

ScriptEngine* gEngine = nullptr;
Image* WindowImage = nullptr;
Image* WindowComposite = nullptr;
Image* WindowButtonsImage = nullptr;
Image* WindowButtonsLitImage = nullptr;
Image* ClickWaitImage = nullptr;
Image* ChoiceWaitImage = nullptr;
Image* ChoiceBaseImage = nullptr;
Image* ChoiceLitImage = nullptr;
Image* GaijiImage = nullptr;
Image* PageImage = nullptr;
Image* WorkSurface = nullptr;
Image* MenuBackdrop = nullptr;
Image* EffectImages[10] = {};
Image* SpriteImages[kSpriteSlots] = {};
Image* FaceAtlases[kSpriteSlots] = {};
std::uint16_t FaceRowIndex[kSpriteSlots] = {};
Image* OverlayPicture = nullptr;
Image* MovingOverlayImage = nullptr;

namespace {

// The image is returned whether or not the load succeeds, so callers get a non-null pointer they
// own.
Image* LoadedPicture(HWND window, const char* name) {
  Image* image = new Image();
  image->Load(window, name);
  return image;
}

// Every image the engine owns, for Release.
Image** const kOwnedImages[] = {
    &MenuBackdrop,   &WindowImage,    &WindowComposite, &WindowButtonsImage, &WindowButtonsLitImage, &ChoiceBaseImage,
    &ChoiceLitImage, &ImageTable[65], &ImageTable[66],  &PageImage,          &TransitionMask,        &ChoiceWaitImage,
    &ClickWaitImage, &WorkSurface,    &GaijiImage,      &OverlayPicture,     &MovingOverlayImage};
// The tables of images it owns.
struct OwnedTable {
  // Points at the table itself, so Release sees the images present at that moment.
  Image** first;
  int count;
};
const OwnedTable kOwnedTables[] = {{EffectImages, 10}, {SpriteImages, kSpriteSlots}, {FaceAtlases, kSpriteSlots}};

}  // namespace

ScriptEngine* ScriptEngine::Init(HWND window) {
  Image* work = new Image();
  work->Create(window, 800, 600, 32);
  return Start(window, work);
}

ScriptEngine* ScriptEngine::Restart() {
  HWND window = hwnd;
  Image* work = WorkSurface;
  // Release deletes whatever WorkSurface points at. Clearing it first keeps `work` alive for
  // Start.
  WorkSurface = nullptr;
  Release();
  return Start(window, work);
}

ScriptEngine* ScriptEngine::Start(HWND window, Image* work) {
  *this = ScriptEngine{};
  // Must follow the reset above, which zeroes every field.
  hwnd = window;
  day = 6;
  weather = 1;

  WindowImage = LoadedPicture(hwnd, "system\\window.bmp");
  WindowButtonsImage = LoadedPicture(hwnd, "system\\window_w.bmp");
  ChoiceWaitImage = LoadedPicture(hwnd, "system\\c_wait.bmp");
  ClickWaitImage = LoadedPicture(hwnd, "system\\click_wait01.bmp");
  ChoiceBaseImage = LoadedPicture(hwnd, "system\\select_base.bmp");
  WindowComposite = new Image();
  // Takes its size from WindowImage, so that picture has to be loaded first.
  WindowComposite->Create(hwnd, WindowImage->Width(), WindowImage->Height(), 32);
  Image::Copy(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height());
  GaijiImage = LoadedPicture(hwnd, "system\\gaiji.bmp");
  WindowButtonsLitImage = LoadedPicture(hwnd, "system\\window_p.bmp");
  ChoiceLitImage = LoadedPicture(hwnd, "system\\select_p.bmp");
  for (Image*& slot : EffectImages) slot = nullptr;
  WorkSurface = work;
  // A picture kept by Restart still holds the last run's pixels.
  if (WorkSurface) WorkSurface->FillRect(0, 0, 800, 600, 0);

  InitTrigTables();
  particleArea = RECT{0, 0, 800, 600};
  particleKind = 0;
  // A failed allocation leaves this null instead of throwing.
  GlobalPixelOps = new (std::nothrow) PixelOps();
  return this;
}

void ScriptEngine::Release() {
  scriptBuffer.reset();
  message.reset();
  speaker.reset();
  bgmName.reset();
  for (auto& text : optionText) text.reset();
  // These point into the script buffer freed above.
  base = ip = resume = nullptr;
  scriptSize = 0;
  for (Image** image : kOwnedImages) DeleteImage(*image);
  for (const OwnedTable& table : kOwnedTables)
    for (int i = 0; i < table.count; ++i) DeleteImage(table.first[i]);
  PixelOps* ops = GlobalPixelOps;
  GlobalPixelOps = nullptr;
  delete ops;
}

int ScriptEngine::SetMessage(const char* text) {
  std::size_t length = text ? std::strlen(text) : 0;
  // The old message is freed here, before the copy, so `text` must not point into it. The new
  // array is zeroed, which supplies the terminator: "abc" takes 4 bytes and returns 4, null gives
  // an empty string and returns 1.
  message = std::make_unique<char[]>(length + 1);
  if (length) std::memcpy(message.get(), text, length);
  return static_cast<int>(length + 1);
}

void TakeMenuBackdrop(Image* source) {
  // `source` must not be the old backdrop, which is gone before the copy reads from it.
  DeleteImage(MenuBackdrop);
  MenuBackdrop = new Image();
  MenuBackdrop->Create(nullptr, 800, 600, 32);
  Image::Copy(MenuBackdrop, 0, 0, source ? source : BackBuffer(), 0, 0, 800, 600);
}
