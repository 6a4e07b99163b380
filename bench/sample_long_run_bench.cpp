// A long run of the sample game on the headless game: 200,000 frames of 16 ms
// from the program's start, with random clicks, right clicks, wheel turns,
// pointer moves and Ctrl held in stretches (a fixed seed, so every run plays
// the same game). It prints the process's resident memory every 10,000
// frames and the growth after the first stretch, and fails on a box (a
// script fault among them). Not a timed comparison: it watches for leaks
// and growing memory over a long game.
//
// A screen that is not built yet leaves the game in a mode without a
// handler; after a while there the run goes back to the title, as the
// screen will. On the title the clicks go to the new-game button, so that
// the run plays rather than quits.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/mode_table.h"
#include "frame/scene_state.h"
#include "platform/freetype/freetype_glyphs.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tools/lib/sample_canvas.h"
#include "tools/lib/sample_game.h"
#include "tools/run/headless_game.h"

namespace {

constexpr long kFrames = 200000, kSampleEvery = 10000;
constexpr int kStuckFrames = 300;  // 4.8 s in a mode that has no handler

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// One frame's worth of a restless player.
class Player {
 public:
  explicit Player(headless::HeadlessGame& game) : game_(game), random_(21) {}

  void BeforeFrame() {
    if (ctrlLeft_ > 0 && --ctrlLeft_ == 0) game_.KeyUp(plat::VK_CONTROL);
    if (ctrlLeft_ > 0) game_.KeyDown(plat::VK_CONTROL, true);
    const int roll = random_.Below(2000);
    const bool title = gScene && gScene->mode == ModeTitle;
    // Out of 2,000: a click every 25 frames or so, a right click and a
    // wheel turn every 1,000, a move every 50, Ctrl every 1,000 for a while.
    if (roll < 80) {
      if (title) {  // new game: the run plays on, never quits
        x_ = 673, y_ = 274;
        game_.Move(x_, y_);
      }
      game_.ButtonDown(plat::WM_LBUTTONDOWN, x_, y_);
      release_ = plat::WM_LBUTTONUP;
    } else if (roll < 82 && !title) {
      game_.ButtonDown(plat::WM_RBUTTONDOWN, x_, y_);
      release_ = plat::WM_RBUTTONUP;
    } else if (roll < 84) {
      game_.Wheel(random_.Below(2) ? 120 : -120);
    } else if (roll < 124) {
      x_ = random_.Below(800), y_ = random_.Below(600);
      game_.Move(x_, y_);
    } else if (roll < 126 && ctrlLeft_ == 0) {
      ctrlLeft_ = 50 + random_.Below(400);
      game_.KeyDown(plat::VK_CONTROL);
    }
  }

  void AfterFrame() {
    if (release_) game_.ButtonUp(release_, x_, y_);
    release_ = 0;
  }

 private:
  headless::HeadlessGame& game_;
  tool::SampleRandom random_;
  int x_ = 400, y_ = 300;
  int ctrlLeft_ = 0;
  unsigned release_ = 0;
};

}  // namespace

int main() {
  // A folder of its own, so that two runs (or two users) never share one.
  std::string templ = (std::filesystem::temp_directory_path() / "velmora-long-run-XXXXXX").string();
  if (!mkdtemp(templ.data())) return 1;
  const std::filesystem::path dir = templ;
  // Made in a child process, so that the memory its making takes is not
  // counted in the game's.
  const pid_t maker = fork();
  if (maker == 0) {
    plat::InstallFreeTypeGlyphs();
    std::string error;
    const bool made = tool::MakeSampleGame(VELMORA_SAMPLES_DIR, dir.string(), nullptr, &error);
    if (!made) std::fprintf(stderr, "sample: %s\n", error.c_str());
    _exit(made ? 0 : 1);
  }
  int status = 0;
  if (maker < 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::filesystem::remove_all(dir);
    return 1;
  }
  headless::GameOptions options;
  options.gameDir = dir.string();
  options.timing = headless::Timing::kOneWithoutSleep;
  options.frameMs = 16;
  long first = 0, peak = 0, boxes = 0, returns = 0;
  {
    headless::HeadlessGame game(options);
    Player player(game);
    int stuck = 0, lastMode = -1;
    long frame = 1;
    for (; frame <= kFrames && !game.ended(); ++frame) {
      lastMode = gScene ? gScene->mode : -1;
      player.BeforeFrame();
      game.RunFrame();
      player.AfterFrame();
      // The fakes' records of sleeps, repaint requests and presents are the
      // test backend's, not the game's memory.
      game.clock().ClearSleeps();
      game.windows().invalidations.clear();
      game.windows().presents.clear();
      const bool handled = gScene && (HandlerOf(gScene->mode).screen || HandlerOf(gScene->mode).engine);
      stuck = handled ? 0 : stuck + 1;
      if (stuck > kStuckFrames) {
        gScene->mode = ModeTitle;
        ++returns;
        stuck = 0;
      }
      if (frame % kSampleEvery == 0) {
        const long kb = ResidentKb();
        if (frame == kSampleEvery) first = kb;
        peak = std::max(peak, kb);
        std::printf("rss %ld %ld kB mode %d\n", frame, kb, gScene ? gScene->mode : -1);
        std::fflush(stdout);
      }
    }
    boxes = static_cast<long>(game.dialogs().boxes().size());
    for (const auto& box : game.dialogs().boxes())
      std::printf("box %s %s\n", plat::Cp932ToUtf8(box.caption).c_str(), plat::Cp932ToUtf8(box.text).c_str());
    if (game.ended()) std::printf("the game ended at frame %ld, in mode %d\n", frame, lastMode);
  }
  std::printf("rss-growth %ld kB (from frame %ld to the peak)\nreturns-to-title %ld\nboxes %ld\n", peak - first,
              kSampleEvery, returns, boxes);
  std::filesystem::remove_all(dir);
  return boxes == 0 ? 0 : 1;
}
