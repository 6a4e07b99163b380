/*
 * Plays a scripted session of the headless game and writes what happens as tab-separated trace
 * lines, each opening with the frame number. Text input is first parsed into events tied to
 * frames. The session then starts the game, optionally opens a script or a save, and loops: queue
 * the frame's input, run the frame, report a mode change, write the snapshots and saves due, and
 * queue the releases for the next frame. Trace lines reach the output through a global sink that
 * points at the session, so one session should be active at a time.
 */
#include "tools/run/run_session.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/msgbox.h"
#include "script/save_record.h"
#include "script/script_engine.h"
#include "tools/lib/file_io.h"
#include "tools/lib/pam_writer.h"
#include "tools/run/headless_game.h"

namespace headless {
namespace {

// The layer number of "layerN", or -1.
int LayerOf(const std::string& name) {
  // Only one or two digits pass, so n stays below 100 and cannot overflow.
  if (name.rfind("layer", 0) != 0 || name.size() < 6 || name.size() > 7) return -1;
  int n = 0;
  for (std::size_t i = 5; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n < kBackBufferEntry ? n : -1;
}

const Image* ImageNamed(const std::string& name) {
  if (name == "composite") return WindowComposite;
  if (name == "back") return BackBuffer();
  const int layer = LayerOf(name);
  // Null stands for an unknown name; Snap turns it into an empty picture.
  return layer >= 0 ? ImageTable[layer] : nullptr;
}

const std::map<std::string, int>& KeyNames() {
  static const std::map<std::string, int> names = [] {
    std::map<std::string, int> m{{"Return", plat::VK_RETURN}, {"Escape", plat::VK_ESCAPE}, {"Space", plat::VK_SPACE},
                                 {"Up", plat::VK_UP},         {"Down", plat::VK_DOWN},     {"Left", plat::VK_LEFT},
                                 {"Right", plat::VK_RIGHT},   {"Tab", plat::VK_TAB},       {"KP0", plat::VK_NUMPAD0}};
    for (int i = 1; i <= 12; ++i) m[std::string("F") + std::to_string(i)] = plat::VK_F1 + i - 1;
    return m;
  }();
  return names;
}

bool ParseLine(std::istringstream& in, InputEvent* e) {
  std::string word;
  if (!(in >> e->frame >> word) || e->frame < 1) return false;
  if (word == "click") {
    e->kind = InputEvent::kClick;
    if (in >> e->x) {
      if (!(in >> e->y)) return false;
      e->hasPoint = true;
    }
  } else if (word == "right") {
    e->kind = InputEvent::kRight;
  } else if (word == "key") {
    std::string name;
    if (!(in >> name) || !KeyNames().count(name)) return false;
    e->kind = InputEvent::kKey;
    e->vk = KeyNames().at(name);
  } else if (word == "ctrl" || word == "wheel") {
    std::string how;
    if (!(in >> how) || (how != "down" && how != "up")) return false;
    e->kind = word == "ctrl" ? InputEvent::kCtrl : InputEvent::kWheel;
    e->down = how == "down";
  } else if (word == "move") {
    if (!(in >> e->x >> e->y)) return false;
    e->kind = InputEvent::kMove;
    e->hasPoint = true;
  } else {
    return false;
  }
  std::string rest;
  return !(in >> rest);
}

class Session {
 public:
  // The game starts in the initialiser list, before the sink is set, so trace lines from start-up
  // do not reach this output. The options are held by reference and must outlive the session.
  Session(const RunOptions& options, std::ostream& out) : options_(options), out_(out), game_(GameOptionsOf(options)) {
    trace::SetSink(&Session::Sink, this);
    game_.glyphs().ServeBlockGlyphs(true);
    game_.dialogs().SetDefaultAnswer(options.answerCancel ? plat::IDCANCEL : plat::IDOK);
    game_.dialogs().onShow = [](const plat::RecordedBox& box) {
      trace::Emit({"box", trace::Text(box.caption), trace::Text(box.text)});
    };
    if (options.comment) game_.dialogHost().SetDefaultAnswer({*options.comment, plat::DialogAnswer::kOk});
    game_.dialogHost().onEnd = [](const plat::RecordedDialog& d) {
      trace::Emit({"dialog", trace::Text(d.caption), d.result == plat::IDOK ? "ok" : "cancel", trace::Text(d.text)});
    };
    nextClick_ = game_.clock().Now() + options.clickEvery;
    game_.clock().SetLocalTime(LocalTimeOf(options.date));
  }
  // Hooks and sink go first: game_ is destroyed after this body, and anything it still emits must
  // not reach a session being torn down.
  ~Session() {
    game_.dialogs().onShow = nullptr;
    game_.dialogHost().onEnd = nullptr;
    trace::SetSink(nullptr, nullptr);
  }

  int Run(std::string* error) {
    if (!game_.window()) return Fail(error, "the game could not start");
    KeepVars();
    if (!options_.script.empty()) StartScript();
    if (!options_.load.empty()) Load();
    // Snapshots and saves asked for at frame 0 show the state before any frame has run.
    if (!Snap(error) || !Save(error)) return 1;
    for (frame_ = 1; frame_ <= options_.frames && !game_.ended(); ++frame_) {
      QueueInput();
      const int before = gScene ? gScene->mode : -1;
      game_.RunFrame();
      ran_ = frame_;
      KeepVars();
      const int after = gScene ? gScene->mode : -1;
      // Compares the mode around this one frame, so the mode set by a script or save at the start
      // is not reported.
      if (after >= 0 && after != before) trace::Emit({"mode", std::to_string(after)});
      if (!Snap(error) || !Save(error)) return 1;
      // These are handled by the next frame's first Pump, so a press stays down for the frame it
      // was queued in.
      QueueReleases();
      FollowCursorWarps();
      // A run begun from a script or save is over when it comes back to the title.
      if ((!options_.script.empty() || !options_.load.empty()) && after == ModeTitle) break;
    }
    Finish();
    return 0;
  }

 private:
  static GameOptions GameOptionsOf(const RunOptions& options) {
    GameOptions o;
    o.gameDir = options.gameDir;
    o.timing = Timing::kOneWithoutSleep;
    o.frameMs = options.frameMs;
    return o;
  }

  static void Sink(void* context, std::initializer_list<std::string_view> fields) {
    auto* self = static_cast<Session*>(context);
    self->out_ << self->frame_;
    for (std::string_view f : fields) self->out_ << '\t' << f;
    self->out_ << '\n';
  }

  int Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return 1;
  }

  // What the title's new game does, with the given script.
  void StartScript() {
    if (!gEngine || !gScene) return;
    gEngine->replayMode = 0;
    gEngine->openedFromPlay = 0;
    gEngine->particleKind = 0;
    gEngine->LoadScript(options_.script.c_str());
    gScene->mode = ModeScript;
  }

  static plat::SYSTEMTIME LocalTimeOf(const int d[5]) {
    auto w = [](int v) { return static_cast<std::uint16_t>(v); };
    // Day of the week by Zeller's rule, Sunday 0.
    int y = d[1] < 3 ? d[0] - 1 : d[0], m = d[1] < 3 ? d[1] + 12 : d[1];
    // January and February count as months 13 and 14 of the year before. The rule's 0 is Saturday,
    // so the shift by 6 turns its Sunday, 1, into 0.
    int h = (d[2] + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
    return plat::SYSTEMTIME{w(d[0]), w(d[1]), w((h + 6) % 7), w(d[2]), w(d[3]), w(d[4]), 0, 0};
  }

  // What the load screen does with a file the player picked.
  void Load() {
    auto bytes = tool::ReadHostFile(options_.load);
    std::string why = bytes ? "" : "cannot be read";
    std::uint8_t mode = 0;
    if (bytes) why = LoadSaveRecord(bytes->data(), bytes->size(), game_.window(), &mode);
    if (!why.empty()) {
      trace::Emit({"load-refused", options_.load, why});
      return;
    }
    trace::Emit({"load", options_.load});
    if (gScene) gScene->mode = mode;
  }

  // What the save screen does, as if it had been opened over play now.
  bool Save(std::string* error) {
    for (const Snapshot& s : options_.saves) {
      if (s.frame != frame_ || !gScene) continue;
      const SceneMode previous = gScene->previousMode;
      // The capture sees the current mode as the one the save screen was opened from; the old
      // value is put back right after it for the game's own use.
      gScene->previousMode = gScene->mode;
      StampAndCaptureSaveRecord();
      gScene->previousMode = previous;
      if (!tool::WriteHostFile(s.path, &SaveRecord, sizeof SaveRecord)) {
        Fail(error, "cannot write " + s.path);
        return false;
      }
      trace::Emit({"save", s.path});
    }
    return true;
  }

  void QueueInput() {
    // With Ctrl held, each frame queues a repeat, before an event of this frame can release it.
    if (ctrlHeld_) game_.KeyDown(plat::VK_CONTROL, true);
    // The signed difference keeps the test right across the clock's wrap: now 5 against a due time
    // of 0xFFFFFFFB gives 10. At most one timed click is made per frame, and nextClick_ moves by
    // the interval, so late clicks are caught up in later frames.
    if (options_.clickEvery && static_cast<std::int32_t>(game_.clock().Now() - nextClick_) >= 0) {
      nextClick_ += options_.clickEvery;
      PressLeft();
    }
    for (const InputEvent& e : options_.input) {
      if (e.frame != frame_) continue;
      // The pointer goes there first, as a real one must before it clicks.
      if (e.hasPoint) {
        // Kept for later events that give no point, and for the releases.
        pointer_ = {e.x, e.y};
        game_.Move(e.x, e.y);
      }
      switch (e.kind) {
        case InputEvent::kClick: PressLeft(); break;
        case InputEvent::kRight:
          game_.ButtonDown(plat::WM_RBUTTONDOWN, pointer_.x, pointer_.y);
          releases_.push_back({plat::WM_RBUTTONUP, 0});
          break;
        case InputEvent::kKey:
          game_.KeyDown(e.vk);
          releases_.push_back({plat::WM_KEYUP, e.vk});
          break;
        case InputEvent::kCtrl:
          if (e.down && !ctrlHeld_) game_.KeyDown(plat::VK_CONTROL);
          if (!e.down && ctrlHeld_) game_.KeyUp(plat::VK_CONTROL);
          ctrlHeld_ = e.down;
          break;
        case InputEvent::kWheel: game_.Wheel(e.down ? -120 : 120); break;
        case InputEvent::kMove: break;
      }
    }
  }

  void PressLeft() {
    game_.ButtonDown(plat::WM_LBUTTONDOWN, pointer_.x, pointer_.y);
    releases_.push_back({plat::WM_LBUTTONUP, 0});
  }

  void QueueReleases() {
    for (const Release& r : releases_) {
      if (r.message == plat::WM_KEYUP) {
        game_.KeyUp(r.vk);
      } else {
        // Mouse buttons are released where the pointer is now, before a warp from this frame is
        // taken over.
        game_.ButtonUp(r.message, pointer_.x, pointer_.y);
      }
    }
    releases_.clear();
  }

  // The game's own warps move the pointer (the window has heard of it).
  void FollowCursorWarps() {
    if (game_.warpsFollowed() == warpsSeen_) return;
    warpsSeen_ = game_.warpsFollowed();
    pointer_ = game_.lastWarp();
  }

  bool Snap(std::string* error) {
    for (const Snapshot& s : options_.snapshots) {
      if (s.frame != frame_) continue;
      std::vector<std::uint8_t> pam;
      if (s.image.empty()) {
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(game_.Picture());
        pam = tool::EncodePam(pixels, plat::kClientWidth, plat::kClientHeight, plat::kClientWidth * 4);
      } else {
        const Image* image = ImageNamed(s.image);
        // An image that does not exist still gets its file, as a 0 by 0 picture.
        pam = image ? tool::EncodePam(*image) : tool::EncodePam(nullptr, 0, 0, 0);
      }
      if (!tool::WriteHostFile(s.path, pam)) {
        Fail(error, "cannot write " + s.path);
        return false;
      }
    }
    return true;
  }

  void KeepVars() {
    // The engine may be gone by the end of the run, so the last values seen are kept for the
    // closing line.
    if (gEngine) std::copy(std::begin(gEngine->vars), std::end(gEngine->vars), vars_);
  }

  void Finish() {
    // When the loop runs to its limit, frame_ is one past the last frame: after 10 frames it is 11
    // and ran_ is 10. The final lines, and those emitted while the game closes, carry 10.
    frame_ = ran_;
    trace::Emit({"end"});
    out_ << frame_ << "\tvars";
    for (std::int32_t v : vars_) out_ << '\t' << v;
    out_ << '\n';
    game_.End();
  }

  struct Release {
    plat::UINT message;
    int vk;
  };

  const RunOptions& options_;
  std::ostream& out_;
  HeadlessGame game_;
  long frame_ = 0;
  long ran_ = 0;  // frames run so far
  plat::POINT pointer_{0, 0};
  bool ctrlHeld_ = false;
  std::uint32_t nextClick_ = 0;
  std::size_t warpsSeen_ = 0;
  std::vector<Release> releases_;
  std::int32_t vars_[128] = {};
};

}  // namespace

bool IsSnapshotImage(const std::string& name) { return name == "composite" || name == "back" || LayerOf(name) >= 0; }

bool ParseInput(const std::string& text, std::vector<InputEvent>* events, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    std::size_t first = line.find_first_not_of(" \t\r");
    // Skipped lines still count in n, so the message names the line as the file has it.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream in(line);
    InputEvent e;
    if (!ParseLine(in, &e)) {
      if (error) *error = "line " + std::to_string(n) + ": cannot read \"" + line + "\"";
      return false;
    }
    // Events read before a bad line stay in the vector when parsing fails.
    events->push_back(e);
  }
  return true;
}

bool ParseDate(const std::string& text, int date[5]) {
  int v[5];
  // Catches trailing text: a sixth conversion makes the count 6 and the date is refused.
  char tail;
  // Widths keep each number inside an int (a wider one is undefined).
  if (std::sscanf(text.c_str(), "%5d-%2d-%2d %2d:%2d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &tail) != 5) return false;
  if (v[0] < 1601 || v[0] > 30827 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 || v[3] > 23 ||
      v[4] < 0 || v[4] > 59)
    return false;
  // Copied only now, so a refused text leaves date untouched.
  for (int i = 0; i < 5; ++i) date[i] = v[i];
  return true;
}

int RunGame(const RunOptions& options, std::ostream& out, std::string* error) {
  Session session(options, out);
  return session.Run(error);
}

}  // namespace headless
