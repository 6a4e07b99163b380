// The movie modes 24 and 50 on the fake backend: the movie over the back
// buffer at its own size and place, its end 16 ms before its length, the
// keys that cut it short, the failure box, the pauses on the virtual clock,
// the flags left clear, and its sound at full level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "sound/movie_player.h"
#include "sound/movie_window.h"
#include "tests/harness/game_harness.h"
#include "tools/lib/movie_writer.h"
#include "tools/lib/ogg_writer.h"

using namespace plat;
using testing_support::GameHarness;
using Sleeps = std::vector<std::uint32_t>;

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;

// Movie pictures are coded with loss, so each colour channel may differ by up to 12: 0xF4 passes
// for 0xFF (11 apart), 0xF2 does not (13 apart).
bool Near(std::uint32_t got, std::uint32_t want) {
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > 12) return false;
  }
  return true;
}

// Reads the back buffer itself, while game.Pixel reads what the window shows. The mask drops the
// top byte, which carries no colour.
std::uint32_t BackPixel(int x, int y) {
  return *reinterpret_cast<const std::uint32_t*>(BackBuffer()->PixelAddress(x, y)) & 0xFFFFFF;
}

// The game with movie files in its directory, over a green screen.
struct MovieGame {
  MovieGame() {
    // The back buffer and the window both turn green before a movie starts, so a pixel the movie
    // did not cover can be told from its red, blue or black.
    BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
    InvalidateRect(game.window(), nullptr, 0);
    game.Pump();
  }
  std::string PathOf(const std::string& name) const { return game.gameDir() + "/" + name; }
  void Write(const std::string& name, const tool::MovieSpec& spec = tool::RedThenBlue()) {
    std::string error;
    EXPECT_TRUE(tool::WriteMovie(PathOf(name), spec, &error)) << error;
  }
  void WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Enters `mode`; its first frame makes the player, opens and starts the
  // movie (PLAYFROM at the time the frame starts).
  void Start(SceneMode mode = ModeOpeningMovie) {
    // Taken before the frame runs, because the frame itself sleeps 100 ms after starting the movie
    // and that time counts as played.
    start = game.clock().Now();
    gScene->mode = mode;
    game.clock().ClearSleeps();
    game.RunFrame();
  }
  std::uint32_t Position() { return game.clock().Now() - start; }
  void RunUntilPosition(std::uint32_t ms) {
    // Stops early once the mode is ModeScript, which is where a movie's end leads. The limit of
    // 5000 frames keeps a clock that stands still from hanging the test.
    for (int i = 0; i < 5000 && Position() < ms && gScene->mode != ModeScript; ++i) game.RunFrame();
  }
  // After an ending: black everywhere, repainted whole, flags clear, the
  // player gone at the end of the same frame.
  void ExpectBlackEnding() {
    EXPECT_EQ(gScene->mode, ModeScript);
    EXPECT_EQ(gScene->dirtyRect, (RECT{0, 0, 800, 600}));
    // The back buffer and the window are checked separately, since the movie draws only on the
    // window. 10,10 lay under the movie and 400,300 in the green around it.
    EXPECT_EQ(BackPixel(10, 10), 0u);
    EXPECT_EQ(game.Pixel(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(game.Pixel(400, 300) & 0xFFFFFF, 0u);
    EXPECT_EQ(gMouse->left | gMouse->right | gMouse->ctrl, 0) << "the click that ended it is not seen after";
    EXPECT_EQ(OpeningMovie, nullptr);
    EXPECT_EQ(StaffRollMovie, nullptr);
  }

  GameHarness game;
  std::uint32_t start = 0;
};

TEST(MovieMode, PlaysOverTheBackBufferAtItsOwnSizeAndEndsBlack) {
  MovieGame m;
  m.Write("kx_op.mpg");
  m.Start();
  EXPECT_TRUE(m.game.dialogs().boxes().empty());
  EXPECT_EQ(m.game.clock().sleeps(), (Sleeps{100, 1}));  // the pause after PLAYFROM, the frame's own
  ASSERT_NE(OpeningMovie, nullptr);
  EXPECT_EQ(OpeningMovie->state, 2);
  // An empty dirty rectangle asks for no repaint, so the green back buffer is not painted over the
  // running movie.
  EXPECT_TRUE(IsRectEmpty(gScene->dirtyRect));
  const std::int32_t length = OpeningMovie->length;
  EXPECT_NEAR(length, 1175, 40);

  m.RunUntilPosition(300);
  EXPECT_TRUE(Near(m.game.Pixel(10, 10), tool::kMovieRed)) << std::hex << m.game.Pixel(10, 10);
  // The movie is 64 x 48, so 63,47 is its last pixel and the next two checks lie one pixel beyond
  // its right edge and its bottom edge.
  EXPECT_TRUE(Near(m.game.Pixel(63, 47), tool::kMovieRed));
  EXPECT_EQ(m.game.Pixel(64, 47) & 0xFFFFFF, kGreen);  // around it the screen stays as it was
  EXPECT_EQ(m.game.Pixel(10, 48) & 0xFFFFFF, kGreen);
  EXPECT_EQ(BackPixel(10, 10), kGreen);  // the movie is over the back buffer, not in it
  m.RunUntilPosition(900);
  EXPECT_TRUE(Near(m.game.Pixel(10, 10), tool::kMovieBlue)) << std::hex << m.game.Pixel(10, 10);
  EXPECT_EQ(gScene->mode, ModeOpeningMovie);

  m.game.clock().ClearSleeps();
  // Holds the position at which the final frame began. Frames are 1 ms apart, so the end must come
  // on the first or second millisecond of the limit: for a length of 1175, at 1159 or 1160.
  std::uint32_t before = 0;
  while (gScene->mode == ModeOpeningMovie && m.Position() < 5000) {
    before = m.Position();
    m.game.RunFrame();
  }
  EXPECT_GE(static_cast<std::int32_t>(before), length - 16);
  EXPECT_LT(static_cast<std::int32_t>(before), length - 16 + 2);
  // 100 ms between STOP and CLOSE and 100 ms after; the same frame's Close
  // finds no window and does not pause, and mode 2 sleeps nothing.
  Sleeps sleeps = m.game.clock().sleeps();
  ASSERT_GE(sleeps.size(), 2u);
  EXPECT_EQ(Sleeps(sleeps.end() - 2, sleeps.end()), (Sleeps{100, 100}));
  m.ExpectBlackEnding();
  EXPECT_TRUE(m.game.dialogs().boxes().empty());
}

TEST(MovieMode, EndsAtSixteenMillisecondsBeforeItsLength) {
  for (int before : {17, 16}) {
    SCOPED_TRACE(before);
    MovieGame m;
    m.Write("kx_op.mpg");
    m.Start();
    const std::int32_t length = OpeningMovie->length;
    // Moves the clock by what is still missing to the wanted position. With a length of 1175,
    // before at 17 and 101 ms already gone, that is 1158 - 101 = 1057.
    m.game.clock().Advance(static_cast<std::uint32_t>(length - before) - m.Position());
    m.game.clock().ClearSleeps();
    m.game.RunFrame();
    if (before == 17) {
      // One millisecond short of the limit the movie plays on and the frame makes its usual 1 ms
      // sleep.
      EXPECT_EQ(gScene->mode, ModeOpeningMovie);
      EXPECT_EQ(m.game.clock().sleeps(), Sleeps{1});
    } else {
      EXPECT_EQ(m.game.clock().sleeps(), (Sleeps{100, 100}));
      m.ExpectBlackEnding();
    }
  }
}

// Pressed before the frame and released after it, as the runner gives a
// click or a key: the frame sees it held.
TEST(MovieMode, RightClickEscKeypadZeroAndCtrlEndItThatFrameALeftClickDoesNot) {
  struct Case {
    const char* name;
    UINT button;  // or a key
    int vk;
    bool ends;
  };
  const Case cases[] = {
      {"left click", WM_LBUTTONDOWN, 0, false},
      {"Return (a left click)", 0, VK_RETURN, false},
      {"Space", 0, VK_SPACE, false},
      {"right click", WM_RBUTTONDOWN, 0, true},
      {"Esc", 0, VK_ESCAPE, true},
      {"numeric-pad 0", 0, VK_NUMPAD0, true},
      {"Ctrl", 0, VK_CONTROL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieGame m;
    m.Write("kx_op.mpg");
    m.Start();
    m.game.RunFrames(20);
    ASSERT_EQ(gScene->mode, ModeOpeningMovie);
    if (c.button) {
      m.game.ButtonDown(c.button, 30, 30);
    } else {
      m.game.KeyDown(c.vk);
    }
    m.game.clock().ClearSleeps();
    m.game.RunFrame();
    if (c.button) {
      // Windows numbers each of these button-up messages one above its button-down, so the release
      // follows from the case's button.
      m.game.ButtonUp(c.button + 1, 30, 30);
    } else {
      m.game.KeyUp(c.vk);
    }
    if (!c.ends) {
      EXPECT_EQ(gScene->mode, ModeOpeningMovie);
      EXPECT_EQ(m.game.clock().sleeps(), Sleeps{1});
      continue;
    }
    EXPECT_EQ(m.game.clock().sleeps(), (Sleeps{100, 100}));
    m.ExpectBlackEnding();
    EXPECT_TRUE(m.game.dialogs().boxes().empty());
  }
}

TEST(MovieMode, AKeyDownOnTheFirstFrameEndsItBeforeAnyWindow) {
  MovieGame m;
  m.Write("kx_op.mpg");
  // Set directly, without a message, so the flag is already there when the first frame starts.
  gMouse->right = 1;
  // Setting up the green screen has already presented, so only the difference counts.
  std::size_t presents = m.game.windows().presents.size();
  m.Start();
  EXPECT_EQ(m.game.clock().sleeps(), (Sleeps{100, 100}));  // no PLAYFROM pause: nothing played
  EXPECT_TRUE(m.game.dialogs().boxes().empty());
  m.ExpectBlackEnding();
  EXPECT_EQ(m.game.windows().presents.size(), presents + 1);  // the black paint only
}

TEST(MovieMode, AFileThatCannotBePlayedShowsOneBoxAndEndsThatFrame) {
  tool::MovieSpec soundOnly = tool::RedThenBlue();
  soundOnly.video = false;
  tool::MovieSpec avi = tool::RedThenBlue();
  avi.container = "avi";
  std::vector<std::uint8_t> ogg = tool::EncodeOggVorbis(tool::MakeTone(44100, 2, 44100), 2, 44100);
  struct Case {
    const char* name;
    std::function<void(MovieGame&)> make;
  };
  const Case cases[] = {
      {"missing", [](MovieGame&) {}},
      {"Ogg Vorbis under the name",
       [&](MovieGame& m) { m.WriteBytes("kx_op.mpg", std::string(ogg.begin(), ogg.end())); }},
      {"MPEG-1 pictures in AVI", [&](MovieGame& m) { m.Write("kx_op.mpg", avi); }},
      {"no picture stream", [&](MovieGame& m) { m.Write("kx_op.mpg", soundOnly); }},
      {"cut before the first picture",
       [](MovieGame& m) {
         m.Write("whole.mpg");
         // The first 40 bytes hold no whole picture. The complete file stays under a name that the
         // mode does not open.
         m.WriteBytes("kx_op.mpg", m.Bytes("whole.mpg").substr(0, 40));
       }},
      {"a directory", [](MovieGame& m) { std::filesystem::create_directory(m.PathOf("kx_op.mpg")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieGame m;
    c.make(m);
    m.Start();
    std::vector<RecordedBox> boxes = m.game.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "MOVIE");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].owner, m.game.window());
    // Three pauses, against two when a key ends the movie on its first frame.
    EXPECT_EQ(m.game.clock().sleeps(), (Sleeps{100, 100, 100}));
    m.ExpectBlackEnding();
    m.game.RunFrame();  // the script step goes on; no second box
    EXPECT_EQ(m.game.dialogs().boxes().size(), 1u);
  }
}

TEST(MovieMode, AFileCutShortPlaysWhatItHoldsAndEnds) {
  MovieGame m;
  m.Write("whole.mpg");
  std::string whole = m.Bytes("whole.mpg");
  m.WriteBytes("kx_op.mpg", whole.substr(0, whole.size() / 2));
  m.Start();
  m.RunUntilPosition(5000);
  EXPECT_TRUE(m.game.dialogs().boxes().empty());
  m.ExpectBlackEnding();
  // The whole movie lasts about 1175 ms, so an end before 1000 shows that the mode did not wait
  // for the full length.
  EXPECT_LT(m.Position(), 1000u);
}

TEST(MovieMode, EachModePlaysItsOwnFile) {
  struct Case {
    SceneMode mode;
    const char* file;
    bool plays;
  };
  // Each mode is also run with only the other mode's file present, which counts as a missing file:
  // one box and straight on to ModeScript.
  const Case cases[] = {{ModeOpeningMovie, "kx_op.mpg", true},
                        {ModeOpeningMovie, "staffroll.mpg", false},
                        {ModeEndingMovie, "staffroll.mpg", true},
                        {ModeEndingMovie, "kx_op.mpg", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.file);
    MovieGame m;
    m.Write(c.file);
    m.Start(c.mode);
    m.game.RunFrames(2);
    EXPECT_EQ(m.game.dialogs().boxes().size(), c.plays ? 0u : 1u);
    EXPECT_EQ(gScene->mode, c.plays ? c.mode : ModeScript);
    MoviePlayer* player = c.mode == ModeOpeningMovie ? OpeningMovie : StaffRollMovie;
    ASSERT_EQ(player != nullptr, c.plays);
    if (player) {
      // The player keeps the game's own Windows path, although the test wrote the file into the
      // harness's directory.
      EXPECT_EQ(player->path, std::string("c:\\game\\") + c.file);
    }
  }
}

TEST(MovieMode, LeavingTheModeClosesThePlayerOnce) {
  MovieGame m;
  m.Write("kx_op.mpg");
  m.Start();
  m.game.RunFrames(5);
  // Mode 7 has no handler, so the 8 ms after Close's 100 are the frame's ordinary closing sleep.
  gScene->mode = 7;
  m.game.clock().ClearSleeps();
  m.game.RunFrame();
  EXPECT_EQ(OpeningMovie, nullptr);
  EXPECT_EQ(m.game.clock().sleeps(), (Sleeps{100, 8}));  // Close's pause, once
}

TEST(MovieMode, TheEndingMovieComesBackAfterADisplaySwitch) {
  MovieGame m;
  m.Write("staffroll.mpg");
  m.Start(ModeEndingMovie);
  m.RunUntilPosition(200);
  // The ending movie is used because Alt+Enter is refused during the opening one.
  m.game.SysKeyDown(VK_RETURN);
  m.game.RunFrames(2);
  EXPECT_EQ(gConfig.fullScreen, 1);
  EXPECT_TRUE(Near(m.game.Pixel(10, 10), tool::kMovieRed)) << std::hex << m.game.Pixel(10, 10);
  EXPECT_EQ(gScene->mode, ModeEndingMovie);
}

TEST(MovieMode, TheSoundPlaysAtFullLevelWhateverTheSettings) {
  MovieGame m;
  m.Write("kx_op.mpg");
  std::vector<std::int16_t> own;
  {
    // Decodes the same file outside the game to get the samples to compare with. Each of the n
    // units read is a left and right pair, hence 2 * n values.
    auto movie = OpenFfmpegMovie(m.PathOf("kx_op.mpg"));
    ASSERT_TRUE(movie);
    std::int16_t block[2 * 1024];
    while (std::size_t n = movie->ReadSound(block, 1024)) own.insert(own.end(), block, block + 2 * n);
  }
  ASSERT_GT(own.size(), 2000u);
  // With both volumes at 0, a movie that followed these settings would be silent and no non-zero
  // sample would be found below.
  gConfig.bgmVolume = 0;
  gConfig.seVolume = 0;
  m.game.audio().StartCapture();
  m.Start();
  m.RunUntilPosition(600);
  std::vector<std::int16_t> heard = m.game.audio().TakeCapture();
  // The movie's own samples, unchanged, from where its sound started.
  auto first = std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; });
  // Leading silence is skipped on both sides, so the delay before the sound started does not
  // matter.
  auto ownFirst = std::find_if(own.begin(), own.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_NE(first, heard.end());
  // At most 22050 pairs are compared, and the next check asks for more than 10000, so a short
  // capture cannot pass as equal.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(heard.end() - first), 2 * 22050);
  ASSERT_GT(n, 2u * 10000);
  EXPECT_TRUE(std::equal(first, first + static_cast<std::ptrdiff_t>(n), ownFirst));
}

}  // namespace
