// The built game in a real X server (Xvfb, started here on a free display):
// the window, the second start, Alt+Enter, the close question answered OK
// from the keyboard, SIGTERM, and a held Ctrl; the pace of frames and paints
// through the real window system; the opening movie played in the real
// window; and the first minute of the sample game with SDL's disk sound
// driver. Skipped when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "frame/scene_state.h"
#include "frame/winmain.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_glyphs.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"
#include "tests/harness/util/temp_dir.h"
#include "tests/tools/sample_game_dir.h"
#include "tools/lib/file_io.h"
#include "tools/lib/movie_writer.h"

#ifndef VELMORA_BINARY
#error "VELMORA_BINARY must name the built game"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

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
    args.reserve(argv.size() + 1);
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
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwininfo"))
      GTEST_SKIP() << "Xvfb, xdotool or xwininfo missing";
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
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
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
    if (id.empty())
      ADD_FAILURE() << "no window; the game " << (ended ? "ended with " + std::to_string(*ended) : "runs")
                    << "; its output:\n"
                    << Capture("cat " + Log()) << "display " << display_ << ", server " << xvfb_
                    << (kill(xvfb_, 0) == 0 ? " up" : " gone") << ", server log:\n"
                    << Capture("cat " + runtime_.str() + "/xvfb.log") << "\nwindows:\n"
                    << Capture("xwininfo -root -tree 2>&1")
                    << (ended || !OnPath("gdb")
                            ? ""
                            : Capture("gdb -p " + std::to_string(game_) + " -batch -ex 'thread apply all bt'"));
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
  // The program's icon, as xprop shows an icon.
  const std::string icon = Capture("xprop -id " + id + " _NET_WM_ICON");
  EXPECT_TRUE(Has(icon, "Icon (64 x 64):")) << icon.substr(0, 200);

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

// Frames without sleep, each followed by its paint, as the message loop runs
// them (frame, paint, frame) through the real window system: a paint must not
// wait for the display's refresh, so they outnumber the refreshes. What is
// asserted is that the renderer is not one that waits (SDL waits, or makes
// believe it does, for a renderer made with vsync); paints per second are
// counted and printed beside the refresh rate, not asserted, since on a busy
// machine the unpaced rate can fall as low as the refresh (the CPU-drawn
// paints of Xvfb cost several milliseconds each).
plat::LRESULT PacingProc(plat::HWND w, plat::UINT message, plat::WPARAM wp, plat::LPARAM lp) {
  if (message != plat::WM_PAINT) return plat::DefWindowProc(w, message, wp, lp);
  plat::PAINTSTRUCT ps;
  plat::BeginPaint(w, &ps);
  plat::EndPaint(w, &ps);
  return 0;
}

// Paints per second of frames without sleep, over `span`.
double PaintRate(plat::HWND w, std::chrono::duration<double> span) {
  int paints = 0;
  auto start = std::chrono::steady_clock::now();
  std::chrono::duration<double> spent{};
  while ((spent = std::chrono::steady_clock::now() - start) < span) {
    plat::MSG msg;
    if (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
      paints += msg.message == plat::WM_PAINT;
      plat::DispatchMessage(&msg);
    } else {
      plat::InvalidateRect(w, nullptr, 0);  // the frame asks for its paint
    }
  }
  return paints / spent.count();
}

// Runs `body` in a child process and gives what it wrote to `out`: the
// libraries SDL loads keep allocations until exit, which a leak check in this
// process would report; the child ends without one.
std::string InChild(void (*body)(std::FILE* out)) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::FILE* out = fdopen(fds[1], "w");
    body(out);
    std::fflush(out);
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  WaitExit(pid, 60s);
  return text;
}

void MeasurePaints(std::FILE* out) {
  plat::SdlWindowSystem system;
  plat::InstallWindowSystem(&system);
  plat::WNDCLASSEX cls;
  cls.lpfnWndProc = PacingProc;
  cls.lpszClassName = "pacing";
  plat::RegisterClassEx(&cls);
  plat::HWND w = plat::CreateWindowEx(0, "pacing", "pacing", plat::WS_CAPTION | plat::WS_SYSMENU, 0, 0,
                                      plat::kClientWidth, plat::kClientHeight, nullptr, nullptr, nullptr, nullptr);
  if (!w) return;
  plat::ShowWindow(w, plat::SW_SHOWNORMAL);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(SDL_GetRenderer(plat::SdlWindowOf(w)), &info) != 0) return;
  std::fprintf(out, "renderer %s%s\n", info.name,
               info.flags & SDL_RENDERER_PRESENTVSYNC ? " waits for the refresh" : "");
  SDL_DisplayMode mode{};
  int refresh =
      SDL_GetWindowDisplayMode(plat::SdlWindowOf(w), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  for (int i = 0; i < 2; ++i) std::fprintf(out, "paints per second: %.1f (refresh %d Hz)\n", PaintRate(w, 1s), refresh);
  plat::DestroyWindow(w);
  plat::InstallWindowSystem(nullptr);
}

TEST_F(RealWindow, PaintsDoNotWaitForTheRefresh) {
  std::string report = InChild(MeasurePaints);
  std::cout << report;
  ASSERT_TRUE(Has(report, "renderer ")) << "no window or renderer";
  EXPECT_FALSE(Has(report, "waits for the refresh")) << report;
}

// The opening movie in the game's real window, its sound through SDL's
// dummy driver: what the X server shows at the movie's corner, read back as
// the frames run, goes red, then blue, then black when the movie has ended.
std::string gMovieDir;

// The colour the X server shows at client (x, y) of the game window.
std::uint32_t ScreenPixel(plat::HWND window, int x, int y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(plat::SdlWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11) return 0xFFFFFFFF;
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

void PlayMovie(std::FILE* out) {
  plat::SdlWindowSystem windows;
  plat::InstallWindowSystem(&windows);
  plat::FakeDialogs dialogs;
  plat::InstallDialogs(&dialogs);
  plat::ScopedFakeGlyphs glyphs;
  plat::ScopedGameRoot root(gMovieDir);
  plat::InstallSdlAudio();
  plat::InstallFfmpegMovies();
  static char instance;
  plat::HWND window = InitInstance(reinterpret_cast<plat::HINSTANCE>(&instance), plat::SW_SHOWNORMAL);
  if (!window) return;
  gScene->mode = ModeOpeningMovie;
  std::string seen;
  auto start = std::chrono::steady_clock::now();
  auto lastLook = start;
  int code = 0;
  while (std::chrono::steady_clock::now() - start < 30s && PumpMessageOrFrame(&code)) {
    if (!gScene || gScene->mode != ModeOpeningMovie) break;
    if (std::chrono::steady_clock::now() - lastLook < 20ms) continue;
    lastLook = std::chrono::steady_clock::now();
    std::uint32_t p = ScreenPixel(window, 10, 10);
    char c = p == 0xFFFFFFFF                         ? '?'
             : (p >> 16) > 0xC0 && (p & 0xFF) < 0x40 ? 'r'
             : (p & 0xFF) > 0xC0 && (p >> 16) < 0x40 ? 'b'
                                                     : '.';
    if (seen.empty() || seen.back() != c) seen += c;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The black of the ending reaches the screen with the frame's paint.
  for (int i = 0; i < 20; ++i) PumpMessageOrFrame(&code);
  std::fprintf(out, "seen %s\nmode %d\nboxes %zu\nseconds %.2f\nafter %06x\n", seen.c_str(), gScene ? gScene->mode : -1,
               dialogs.boxes().size(), seconds, ScreenPixel(window, 10, 10));
  plat::DestroyWindow(window);
  while (PumpMessageOrFrame(&code)) {
  }
  plat::InstallMovieOpener(nullptr);
  plat::InstallDialogs(nullptr);
  plat::InstallWindowSystem(nullptr);
}

TEST_F(RealWindow, PlaysTheOpeningMovieInTheWindow) {
  tool::MovieSpec spec = tool::RedThenBlue();
  spec.frames = 50;  // 2 s: red for 0.6 s, then blue
  ASSERT_TRUE(tool::WriteMovie((game_dir_.path() / "kx_op.mpg").string(), spec));
  gMovieDir = game_dir_.str();
  std::string report = InChild(PlayMovie);
  std::cout << report;
  EXPECT_TRUE(Has(report, "seen rb\n") || Has(report, "seen .rb\n")) << report;
  EXPECT_TRUE(Has(report, "mode 2\n")) << report;
  EXPECT_TRUE(Has(report, "boxes 0\n")) << report;
  EXPECT_TRUE(Has(report, "after 000000\n")) << report;
  // At its own speed: about 2 s, whatever the frame rate.
  std::size_t at = report.find("seconds ");
  ASSERT_NE(at, std::string::npos);
  double seconds = std::stod(report.substr(at + 8));
  EXPECT_GT(seconds, 1.8) << report;
  EXPECT_LT(seconds, 6.0) << report;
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

// The first minute of the sample game as a player sees and hears it: the
// intro cut short with Ctrl, the title picture with its music (written by
// SDL's disk driver), new game, the opening movie, then the first message
// typed over the first background.
struct Screen {
  Display* display = nullptr;
  Window window = 0;
  std::uint32_t At(int x, int y) const {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    const std::uint32_t p = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }
  // Pixels of a box brighter than 0xE0 in every channel: typed text.
  int Bright(int x, int y, int w, int h) const {
    XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) return -1;
    int n = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const unsigned long p = XGetPixel(image, i, j);
        n += (p >> 16 & 0xFF) > 0xE0 && (p >> 8 & 0xFF) > 0xE0 && (p & 0xFF) > 0xE0;
      }
    XDestroyImage(image);
    return n;
  }
};

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  return true;
}

TEST_F(RealWindow, PlaysTheFirstMinuteOfTheSampleGame) {
  std::string error;
  const fs::path made = testing_support::SampleGameDir(&error);
  ASSERT_FALSE(made.empty()) << error;
  std::error_code ec;
  fs::copy(made, game_dir_.path(), fs::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  const fs::path sound = runtime_.path() / "sound.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
  const std::string id = StartGame();
  ASSERT_FALSE(id.empty()) << "no window appeared";
  Screen screen{XOpenDisplay(display_.c_str()), static_cast<Window>(std::stoul(id, nullptr, 16))};
  ASSERT_NE(screen.display, nullptr);

  // The title: the sky at the top of title_bg01.bmp, the menu's labels.
  Capture("xdotool windowfocus --sync " + id);
  Capture("xdotool keydown Control_L");
  const bool title = WaitFor([&] { return screen.At(400, 0) == 0x141033; }, 60s);
  Capture("xdotool keyup Control_L");
  ASSERT_TRUE(title) << "the title did not show: " << std::hex << screen.At(400, 0);
  std::this_thread::sleep_for(1500ms);  // the title's fade in, then its music for a while
  EXPECT_GT(screen.Bright(600, 264, 150, 24), 40) << "no NEW GAME label";

  // The title music, as the disk driver wrote it: 16-bit stereo samples.
  const auto heard = tool::ReadHostFile(sound.string());
  ASSERT_TRUE(heard.has_value());
  int peak = 0;
  for (std::size_t i = 0; i + 1 < heard->size(); i += 2)
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>((*heard)[i] | (*heard)[i + 1] << 8))));
  EXPECT_GT(peak, 2000) << heard->size() << " bytes of sound";

  // New game: the opening movie, then the first background and message.
  // A press held for a few frames, as a hand's is (a press and release
  // between two frames would not be seen).
  Capture("xdotool mousemove --window " + id + " 673 274 mousedown 1 sleep 0.1 mouseup 1");
  EXPECT_TRUE(WaitFor([&] { return Near(screen.At(400, 4), 0x3C78C8, 24); }, 60s))
      << "the first background did not show: " << std::hex << screen.At(400, 4);
  // Typed in white on the window: the first line at y 483.
  EXPECT_TRUE(WaitFor([&] { return screen.Bright(84, 483, 500, 26) > 200; }, 30s))
      << "no text typed: " << screen.Bright(84, 483, 500, 26) << " bright pixels, " << std::hex << screen.At(400, 4);
  XCloseDisplay(screen.display);
  kill(game_, SIGTERM);
  EXPECT_EQ(WaitExit(game_, 30s), 0);
}

}  // namespace
