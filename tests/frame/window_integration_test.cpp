// The built game in a real X server (Xvfb, started here on a free display):
// the window, the second start, Alt+Enter, the close question answered OK
// from the keyboard, SIGTERM, and a held Ctrl. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/util/temp_dir.h"

#ifndef VELMORA_BINARY
#error "VELMORA_BINARY must name the built game"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Runs `argv` in `cwd`; its output goes to `log` (appended).
pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The exit status, or nothing if the process is still running after `limit`
// (generous limits: sanitizer builds on a busy machine start slowly).
// A process that ended is reaped and `pid` becomes -1, so it is never
// signalled again.
std::optional<int> WaitExit(pid_t& pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return std::nullopt;
  auto end = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

template <class F>
bool WaitFor(F done, std::chrono::milliseconds limit = 30s) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// Every window titled "Velmora", the close question's box included (which
// `xdotool search` does not list).
std::vector<std::string> VelmoraWindows() {
  std::vector<std::string> ids;
  for (const std::string& line : Lines(Capture("xwininfo -root -tree"))) {
    if (line.find("\"Velmora\":") == std::string::npos) continue;
    std::istringstream in(line);
    std::string id;
    in >> id;
    ids.push_back(id);
  }
  return ids;
}

std::string Info(const std::string& id) { return Capture("xwininfo -id " + id); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Press(const std::string& window, const std::string& keys) {
  Capture("xdotool windowfocus --sync " + window);
  Capture("xdotool key " + keys);
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwininfo")) GTEST_SKIP() << "Xvfb, xdotool or xwininfo missing";
    display_ = StartServer();
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start:\n" << Capture("cat " + runtime_.str() + "/xvfb.log");
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Under AddressSanitizer the game's exit status must stay its own: the X,
    // D-Bus and GL libraries SDL loads keep allocations until exit, which the
    // leak check would report. Our own code's leaks are checked by the unit
    // tests.
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_.str().c_str(), 1);
  }
  // Starts Xvfb on a free display; its name once it is ready, else "". The
  // server writes the number and the newline separately and gives up if the
  // second write fails, so the pipe is read to the newline and kept open
  // while the server runs; it must not reset either when a probe, the last
  // client, disconnects before the game has connected.
  std::string StartServer() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    xvfb_ = fork();
    if (xvfb_ == 0) {
      close(fds[0]);
      int log = open((runtime_.str() + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(log, 1);
      dup2(log, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    displayPipe_ = fds[0];
    std::string number;
    char c;
    while (read(displayPipe_, &c, 1) == 1 && c != '\n') number += c;
    return number.empty() ? "" : ":" + number;
  }

  void TearDown() override {
    if (!WaitExit(game_, 0ms) && game_ > 0) {
      kill(game_, SIGKILL);
      WaitExit(game_, 5s);
    }
    if (displayPipe_ >= 0) close(displayPipe_);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      if (!WaitExit(xvfb_, 5s) && xvfb_ > 0) {
        kill(xvfb_, SIGKILL);
        WaitExit(xvfb_, 5s);
      }
    }
  }

  // Starts the game and waits for its window; empty (with the game's output
  // in the failure message) when none appears.
  std::string StartGame() {
    game_ = Spawn({VELMORA_BINARY}, game_dir_.str(), Log());
    std::string id;
    std::optional<int> ended;
    WaitFor([&] {
      auto ws = VelmoraWindows();
      if (ws.size() == 1 && Has(Info(ws[0]), "IsViewable")) id = ws[0];
      if (id.empty()) ended = WaitExit(game_, 0ms);
      return !id.empty() || ended;
    });
    if (id.empty()) ADD_FAILURE() << "no window; the game " << (ended ? "ended with " + std::to_string(*ended) : "runs")
                                  << "; its output:\n" << Capture("cat " + Log())
                                  << "display " << display_ << ", server " << xvfb_ << (kill(xvfb_, 0) == 0 ? " up" : " gone")
                                  << ", server log:\n"
                                  << Capture("cat " + runtime_.str() + "/xvfb.log")
                                  << "\nwindows:\n" << Capture("xwininfo -root -tree 2>&1")
                                  << (ended || !OnPath("gdb") ? "" : Capture("gdb -p " + std::to_string(game_) +
                                                                            " -batch -ex 'thread apply all bt'"));
    return id;
  }

  std::string Log() const { return (runtime_.path() / "velmora.log").string(); }

  fs::path ConfigPath() const { return game_dir_.path() / "save" / "Config.dat"; }

  testing_support::TempDir game_dir_, runtime_;
  std::string display_;
  pid_t xvfb_ = -1, game_ = -1;
  int displayPipe_ = -1;
};

TEST_F(RealWindow, WindowSecondStartFullScreenAndClose) {
  std::string id = StartGame();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  EXPECT_EQ(Capture("xdotool getwindowname " + id), "Velmora\n");
  std::string info = Info(id);
  EXPECT_TRUE(Has(info, "Width: 800")) << info;
  EXPECT_TRUE(Has(info, "Height: 600")) << info;
  EXPECT_TRUE(Has(info, "Absolute upper-left X:  112")) << info;  // centred on 1024 x 768

  // A second start hands over and leaves one window.
  pid_t second = Spawn({VELMORA_BINARY}, game_dir_.str(), Log());
  EXPECT_EQ(WaitExit(second, 30s), 0);
  EXPECT_EQ(VelmoraWindows().size(), 1u);

  // Alt+Enter: the 800x600 picture at the corner of the screen, and back.
  // Without a window manager nobody gives the focus back after the window
  // is reconfigured, so each key goes to a freshly focused window.
  Press(id, "alt+Return");
  EXPECT_TRUE(WaitFor([&] { return Has(Info(id), "Absolute upper-left X:  0"); })) << Info(id);
  Press(id, "alt+Return");
  EXPECT_TRUE(WaitFor([&] { return Has(Info(id), "Absolute upper-left X:  112"); })) << Info(id);

  // Alt+F4 asks; Return answers OK.
  Press(id, "alt+F4");
  std::string box;
  ASSERT_TRUE(WaitFor([&] {
    for (const std::string& w : VelmoraWindows())
      if (w != id && Has(Info(w), "IsViewable")) box = w;
    return !box.empty();
  })) << "no close question";
  Press(box, "Return");
  EXPECT_EQ(WaitExit(game_, 30s), 0);
  EXPECT_EQ(fs::file_size(ConfigPath()), 60844u);
}

TEST_F(RealWindow, SigtermEndsInOrder) {
  ASSERT_FALSE(StartGame().empty()) << "no window appeared";
  std::this_thread::sleep_for(200ms);
  kill(game_, SIGTERM);
  EXPECT_EQ(WaitExit(game_, 30s), 0);
  ASSERT_TRUE(fs::exists(ConfigPath()));
  EXPECT_EQ(fs::file_size(ConfigPath()), 60844u);
}

// X keymaps do not repeat a held Ctrl; the platform repeats it as Windows
// does, so every step of the intro ends one after the other and the title,
// which writes the settings on entry, comes at once instead of after the
// 15.8 s that one press would leave.
TEST_F(RealWindow, AHeldCtrlRepeatsAndCutsTheIntroShort) {
  std::string id = StartGame();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  Capture("xdotool windowfocus --sync " + id);
  Capture("xdotool keydown Control_L");
  EXPECT_TRUE(WaitFor([&] { return fs::exists(ConfigPath()); }, 8s)) << "the title was not reached";
  Capture("xdotool keyup Control_L");
  kill(game_, SIGTERM);
  EXPECT_EQ(WaitExit(game_, 30s), 0);
}

}  // namespace
