/*
 * Maps scene modes to what runs them, either a screen slot or a small function calling one engine
 * method. The table is built on first use and afterwards changes only through ScopedModeHandler.
 * HandlerOf returns a copy of an entry and runs nothing itself. A separate pointer chooses between
 * the engine's own operations and an installed replacement.
 */
#include "frame/mode_table.h"

#include <algorithm>
#include <array>

#include "frame/engine_calls.h"
#include "frame/movie_modes.h"
#include "screens/screen.h"
#include "script/script_engine.h"

namespace {

using Table = std::array<ModeHandler, kModeCount>;

// A lambda converts to this plain function pointer only if it captures nothing, so handlers reach
// their state through the engine argument.
ModeHandler Engine(void (*run)(ScriptEngine&)) { return ModeHandler{nullptr, run}; }

// A screen with a plain constructor in the entry of its mode.
template <class T, T*& P>
void AddScreen(Table& t, SceneMode mode) {
  // Each pair of T and P has its own static slot, which stays valid for the pointer stored in the
  // table. A second call with the same pair would reuse the first slot, including its mode.
  static const ScreenSlot slot = PlainScreenSlot<T, P>(mode);
  t[mode] = ModeHandler{&slot, nullptr};
}

// The screens (subsystem 5) and the movie players enter this table as they
// are built; their modes have no handler until then.
Table BuildTable() {
  // Value-initialised, so a mode not assigned below keeps two null pointers, which means it has no
  // handler.
  Table t{};
  // Screens.
  AddScreen<IntroSequence, TheIntroSequence>(t, ModeIntro);
  AddScreen<TitleMenu, TheTitleMenu>(t, ModeTitle);
  AddScreen<ConfigScreen, TheConfigScreen>(t, ModeConfig);
  AddScreen<MusicRoom, TheMusicRoom>(t, ModeMusicRoom);
  AddScreen<StaffRoll27, TheStaffRoll27>(t, ModeStaffRoll27);
  AddScreen<StaffRoll29, TheStaffRoll29>(t, ModeStaffRoll29);
  AddScreen<StaffRoll30, TheStaffRoll30>(t, ModeStaffRoll30);
  AddScreen<StaffRoll31, TheStaffRoll31>(t, ModeStaffRoll31);
  AddScreen<StaffRoll32, TheStaffRoll32>(t, ModeStaffRoll32);
  AddScreen<StaffRoll33, TheStaffRoll33>(t, ModeStaffRoll33);
  AddScreen<Epilogue, TheEpilogue>(t, ModeEpilogue);
  AddScreen<ExitMenu, TheExitMenu>(t, ModeExitMenu);
  AddScreen<SystemMenu, TheSystemMenu>(t, ModeSystemMenu);
  AddScreen<BacklogScreen, TheBacklogScreen>(t, ModeBacklog);
  AddScreen<SceneReplay, TheSceneReplay>(t, ModeSceneReplay);
  AddScreen<CgGallery, TheCgGallery>(t, ModeCgGallery);
  AddScreen<SaveScreen, TheSaveScreen>(t, ModeSave);
  AddScreen<LoadScreen, TheLoadScreen>(t, ModeLoad);
  // The engine's play modes.
  t[ModeScript] = Engine([](ScriptEngine& e) { e.Step(); });
  // The style is read on each call, so a change takes effect the next time this handler runs.
  // Values other than 1 and 2 get the message window.
  t[ModeMessage] = Engine([](ScriptEngine& e) {
    if (e.windowStyle == 2) {
      e.ShowMessageLetterbox(e.message.get());
    } else if (e.windowStyle == 1) {
      e.ShowMessageFullScreen(e.message.get());
    } else {
      e.ShowMessageWindow(e.message.get());
    }
  });
  // This mode and the screen effect share effectKind and effectTime.
  t[ModeTransition] = Engine([](ScriptEngine& e) { e.RunSceneTransition(e.effectKind, e.effectTime); });
  t[ModeScreenEffect] = Engine([](ScriptEngine& e) { e.RunScreenEffect(e.effectKind, e.effectTime); });
  t[ModeChoice] = Engine([](ScriptEngine& e) { e.RunChoice(); });
  t[ModeTimedWait] = Engine([](ScriptEngine& e) { e.RunTimedWait(); });
  t[ModeEyeCatch] = Engine([](ScriptEngine& e) { e.RunEyeCatch(); });
  t[ModePendingVoice] = Engine([](ScriptEngine& e) { e.PlayPendingVoice(); });
  t[ModePan] = Engine([](ScriptEngine& e) { e.RunPan(); });
  t[ModeCutscene] = Engine([](ScriptEngine& e) { e.RunCutscene(); });
  t[ModeColourFade] = Engine([](ScriptEngine& e) { e.RunColourFade(); });
  t[ModePassMessage] = Engine([](ScriptEngine& e) { e.PassMessage(e.message.get()); });
  t[ModeWindowStyleFade] = Engine([](ScriptEngine& e) { e.RunWindowStyleFade(); });
  t[ModeSlotMotion] = Engine([](ScriptEngine& e) { e.WaitSlotMotion(); });
  t[ModeFaceCrossfade] = Engine([](ScriptEngine& e) { e.RunFaceCrossfade(); });
  t[ModeIdle] = Engine([](ScriptEngine& e) { e.RunIdle(); });
  t[ModeWindowFade] = Engine([](ScriptEngine& e) { e.RunWindowFade(); });
  t[ModeDayLogo] = Engine([](ScriptEngine& e) { e.RunDayLogo(); });
  t[ModeNumberedEyeCatch] = Engine([](ScriptEngine& e) { e.RunNumberedEyeCatch(); });
  t[ModeTextCardSequence] = Engine([](ScriptEngine& e) { e.RunTextCardSequence(); });
  t[ModeWaitClick] = Engine([](ScriptEngine& e) { e.WaitForClick(); });
  t[ModeWaitSoundEnd] = Engine([](ScriptEngine& e) { e.WaitSoundEnd(); });
  t[ModeStopSound] = Engine([](ScriptEngine& e) { e.StopSound(); });
  t[ModePageEnd] = Engine([](ScriptEngine& e) { e.WaitPageEnd(); });
  // The movie players.
  t[ModeOpeningMovie] = ModeHandler{&OpeningMovieSlot(), nullptr};
  t[ModeEndingMovie] = ModeHandler{&EndingMovieSlot(), nullptr};
  return t;
}

// Built inside the function so that the first lookup finds a complete table, whatever the order of
// static initialisation.
Table& TheTable() {
  static Table table = BuildTable();
  return table;
}

const FrameEngineCalls kEngineOwn{
    [](ScriptEngine& e, std::uint8_t button, int unused) { return e.PressWindowButton(button, unused); },
    [](ScriptEngine& e) { e.ComposeFrame(); },
    [](ScriptEngine& e) { e.DrawWindowOverlay(); },
    [](ScriptEngine& e, int row) { return e.ShakeOffset(row); },
};
const FrameEngineCalls* installedCalls = nullptr;

}  // namespace

// A negative mode converted to unsigned becomes very large, so the one bound check also gives it
// an empty handler.
ModeHandler HandlerOf(unsigned mode) { return mode < kModeCount ? TheTable()[mode] : ModeHandler{}; }

// Duplicates are recognised by slot address, and the order follows the mode numbers. A handler
// installed by ScopedModeHandler is included while it lives.
std::vector<const ScreenSlot*> ScreenSlots() {
  std::vector<const ScreenSlot*> out;
  for (const ModeHandler& h : TheTable())
    if (h.screen && std::find(out.begin(), out.end(), h.screen) == out.end()) out.push_back(h.screen);
  return out;
}

// Nested overrides of one mode must end in reverse order: if B was installed over A, ending A
// first lets B's destructor put A's handler back for good.
ScopedModeHandler::ScopedModeHandler(SceneMode mode, ModeHandler handler) : mode_(mode) {
  if (mode_ >= kModeCount) return;
  saved_ = TheTable()[mode_];
  TheTable()[mode_] = handler;
}

ScopedModeHandler::~ScopedModeHandler() {
  if (mode_ < kModeCount) TheTable()[mode_] = saved_;
}

// Only the pointer is kept, so an installed table must outlive its use.
const FrameEngineCalls& EngineCalls() { return installedCalls ? *installedCalls : kEngineOwn; }
void SetEngineCallsForTesting(const FrameEngineCalls* calls) { installedCalls = calls; }
