#include "fuzz/headless_fixture.h"

#include <cstdlib>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/mode_table.h"
#include "frame/scene_state.h"
#include "frame/window_proc.h"
#include "graphics/image.h"
#include "platform/random.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"

namespace {

template <class T>
void DeleteGlobal(T*& p) {
  T* old = p;
  p = nullptr;
  delete old;
}

// A black 800x600 picture as start-up makes it, in `entry`: `made` (the one
// made last) cleared while the entry still holds it, else made anew, as
// play may have replaced or dropped it.
void BlackPicture(Image*& entry, Image*& made, plat::HWND window, bool dibSection) {
  const bool kept = entry && entry == made && entry->Width() == 800 && entry->Height() == 600;
  if (!kept) {
    DeleteGlobal(entry);
    entry = new Image();
    if (dibSection) entry->SetFlags(kSurfaceDibFlag);
    entry->Create(window, 800, 600, 24);
    made = entry;
  }
  entry->FillRect(0, 0, 800, 600, 0);
}

}  // namespace

FuzzGame::FuzzGame() {
  disk_->TakeWrites(true);  // Config.dat and the saves stay in memory
  Start();
  Reset();  // the state every input starts from
}

void FuzzGame::Start() {
  game_.reset();
  headless::GameOptions o;
  o.timing = headless::Timing::kOneWithoutSleep;
  game_ = std::make_unique<headless::HeadlessGame>(o);
  if (!gEngine || !gScene) std::abort();
  layer0_ = ImageTable[0];
  backBuffer_ = BackBuffer();
}

FuzzGame::~FuzzGame() { game_.reset(); }

void FuzzGame::PutScript(const std::string& name, const void* data, std::size_t size) {
  if (!disk_->Put("c:\\game\\script\\" + name, data, size)) std::abort();
}

bool FuzzGame::PlayFrame() {
  game_->RunFrame();
  return !game_->ended() && gScene && !HandlerOf(gScene->mode).screen;
}

void FuzzGame::Reset() {
  if (game_->ended() || !gScene || !gEngine) Start();  // an input that closed the game
  plat::HWND window = game_->window();
  // The screens and the play state go and come back as at start-up; the
  // engine keeps its 800x600 work picture, which costs a fuzzer more to
  // make than a whole short script does to run.
  ScriptEngine* engine = gEngine;
  gEngine = nullptr;
  DeleteGlobal(gScene);
  DeleteAllChannels();
  for (int i = 1; i < kBackBufferEntry; ++i) DeleteGlobal(ImageTable[i]);
  BlackPicture(ImageTable[0], layer0_, window, false);
  BlackPicture(BackBuffer(), backBuffer_, window, true);
  *gMouse = MouseState{};
  *gKeyboard = KeyboardState{};
  gScene = new SceneState(window, gInstance);
  gEngine = engine;
  gEngine->Restart();
  gScene->mode = ModeIntro;
  disk_->RemoveWritten();
  LoadConfig();
  plat::srand(1);
  // The fakes' records, which would grow all run long.
  game_->dialogs().Clear();
  game_->clock().ClearSleeps();
  game_->windows().invalidations.clear();
  game_->windows().presents.clear();
}
