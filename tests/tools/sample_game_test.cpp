// The sample game that `velmora-tool sample` makes, played headless: from
// its first script through the whole tour back to the title without a box
// or a fault, the modes it passes through, the backlog it leaves and a few
// crops of what it showed; the other
// branch of its choice, with the cut-scene skipped; the intro and the title
// music of a start as the program starts; the cut-scene's music; the
// gallery and the scene replay once an ending is seen; and every picture a
// screen reads at fixed boxes at the size it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/config_data.h"
#include "data/paths.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/harness/util/temp_dir.h"
#include "tests/tools/pam_crops.h"
#include "tests/tools/sample_game_dir.h"
#include "tools/lib/file_io.h"
#include "tools/run/headless_game.h"
#include "tools/run/run_session.h"

using namespace testing_support;

namespace {

using Line = std::vector<std::string>;  // frame, kind, fields

std::vector<Line> Lines(const std::string& trace) {
  std::vector<Line> out;
  std::istringstream in(trace);
  for (std::string text; std::getline(in, text);) {
    Line line;
    std::istringstream fields(text);
    for (std::string f; std::getline(fields, f, '\t');) line.push_back(f);
    if (!text.empty() && text.back() == '\t') line.emplace_back();  // an empty last field
    if (line.size() >= 2) out.push_back(line);
  }
  return out;
}

std::vector<Line> OfKind(const std::vector<Line>& lines, const std::string& kind) {
  std::vector<Line> out;
  for (const Line& l : lines)
    if (l[1] == kind) out.push_back(l);
  return out;
}

// The modes entered, in order.
std::vector<int> Modes(const std::vector<Line>& lines) {
  std::vector<int> out;
  for (const Line& l : OfKind(lines, "mode")) out.push_back(std::stoi(l[2]));
  return out;
}

// The mode line that first enters `mode` and the one that leaves it (empty
// when there is none).
std::pair<Line, Line> ModeSpan(const std::vector<Line>& lines, int mode) {
  const std::vector<Line> modes = OfKind(lines, "mode");
  for (std::size_t i = 0; i + 1 < modes.size(); ++i)
    if (std::stoi(modes[i][2]) == mode) return {modes[i], modes[i + 1]};
  return {};
}

// `want` appears in `got` in order, other values between.
::testing::AssertionResult InOrder(const std::vector<int>& got, const std::vector<int>& want) {
  std::size_t at = 0;
  for (int m : got)
    if (at < want.size() && m == want[at]) ++at;
  if (at == want.size()) return ::testing::AssertionSuccess();
  std::ostringstream modes;
  for (int m : got) modes << m << ' ';
  return ::testing::AssertionFailure() << "mode " << want[at] << " (item " << at
                                       << ") not reached in order: " << modes.str();
}

bool HasBacklog(const std::vector<Line>& lines, const std::string& speaker, const std::string& text,
                const std::string& voice) {
  for (const Line& l : OfKind(lines, "backlog"))
    if (l.size() == 6 && l[3] == speaker && l[4] == text && l[5] == voice) return true;
  return false;
}

// The player's pointer rests on the choice's first option (panels at y 150
// and 250 for two options), or on the second; the clicks fall there.
constexpr int kFirstOption = 170, kSecondOption = 270;

class SampleGame : public ::testing::Test {
 protected:
  // A copy of the game, made once per build (it takes seconds to draw,
  // synthesise and encode).
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    const std::filesystem::path made = SampleGameDir(&error_);
    std::error_code ec;
    if (!made.empty()) std::filesystem::copy(made, dir_->path(), std::filesystem::copy_options::recursive, ec);
    if (ec) error_ = "cannot copy the game: " + ec.message();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override { ASSERT_EQ(error_, ""); }

  // Fresh settings for each run: nothing read yet, text typed at once (a
  // headless click lasts one frame, too short to hurry the typing).
  static void WriteSettings(void (*edit)(ConfigData&) = nullptr) {
    ConfigData c{};
    c.textSpeed = 100;
    c.bgmVolume = c.seVolume = 50;
    std::fill(std::begin(c.voiceVolume), std::end(c.voiceVolume), std::uint8_t{50});
    c.autoSpeed = 50;
    c.stopVoiceOnAdvance = 1;
    c.windowOpacity = 50;
    if (edit) edit(c);
    std::filesystem::create_directories(dir_->path() / "save");
    ASSERT_TRUE(tool::WriteHostFile((dir_->path() / "save" / "Config.dat").string(), &c, sizeof c));
  }

  // A run with a click every 300 ms, 16 ms frames (a 60 Hz display).
  static std::vector<Line> Play(const std::string& script, int pointerY, long frames,
                                const std::vector<headless::Snapshot>& snapshots = {},
                                const std::vector<headless::InputEvent>& input = {}) {
    WriteSettings();
    headless::RunOptions o;
    o.gameDir = dir_->str();
    o.script = script;
    o.clickEvery = 300;
    o.frameMs = 16;
    o.frames = frames;
    o.snapshots = snapshots;
    o.input.push_back({1, headless::InputEvent::kMove, true, 400, pointerY});
    o.input.insert(o.input.end(), input.begin(), input.end());
    std::ostringstream trace;
    std::string error;
    EXPECT_EQ(headless::RunGame(o, trace, &error), 0) << error;
    if (std::getenv("VELMORA_PRINT_TRACE")) std::cout << trace.str();
    return Lines(trace.str());
  }

  static TempDir* dir_;
  static std::string error_;
};

TempDir* SampleGame::dir_ = nullptr;
std::string SampleGame::error_;

// Crops of the window's picture at frames chosen from the run's trace,
// compared with stored ones (data/sample_game/*.pam, made with
// VELMORA_UPDATE_PICTURES=1 and checked by eye). None holds a text the tool
// drew with the machine's font: the typed texts are the runner's block
// glyphs.
struct Shot {
  long frame;
  std::string name;
  int x, y, w, h;
};

const Shot kShots[] = {
    {632, "speaker_and_reading", 80, 440, 200, 80},  // the name plate, a reading over its base
    {565, "rule_mask", 320, 30, 160, 80},            // transition 45 half-way through mask06
    {1179, "page_end", 590, 380, 140, 80},           // the page style stopped at its mark
    {1534, "choice", 150, 150, 180, 68},             // the option under the pointer, lit, its sparkles
    {4840, "cutscene_panel", 480, 50, 200, 120},     // the cut-scene's first card panning in its frame
};

std::string Stored(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / "sample_game" / (name + ".pam")).string();
}

TEST_F(SampleGame, PlaysTheWholeTourBackToTheTitle) {
  std::vector<headless::Snapshot> snapshots;
  for (const Shot& shot : kShots) snapshots.push_back({shot.frame, (dir_->path() / (shot.name + ".pam")).string(), ""});
  const std::vector<Line> lines = Play("start.s", kFirstOption, 26000, snapshots);
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.name);
    const Pam pam = ReadPam((dir_->path() / (shot.name + ".pam")).string());
    ASSERT_EQ(pam.width, 800);
    EXPECT_TRUE(SameAsStored(CropPam(pam, shot.x, shot.y, shot.w, shot.h), Stored(shot.name),
                             "sample_game_" + shot.name + ".pam"));
  }
  EXPECT_TRUE(OfKind(lines, "box").empty());
  EXPECT_TRUE(OfKind(lines, "fault").empty());
  // The opening movie, a transition, messages, the voice inside a line,
  // the wait for a click, the page style's fade and page end, its window
  // fade, the line only the backlog keeps, the choice, the pan, screen
  // effects, the colour fade, the slots moving, a voice waited for, a timed
  // wait and a voice cut short, the pause, the day logo, both eye-catches,
  // the wait before the cut-scene, the cut-scene played to its end, the text
  // cards, the ending movie, the staff roll, the title.
  EXPECT_TRUE(InOrder(Modes(lines), {24, 4,  3,  23, 51, 37, 55, 41, 36, 17, 25, 5,  35, 38,
                                     52, 18, 53, 40, 42, 19, 44, 18, 26, 46, 50, 27, 1}));
  const auto [cutscene, after] = ModeSpan(lines, ModeCutscene);
  ASSERT_FALSE(after.empty());
  EXPECT_GT(std::stol(after[0]) - std::stol(cutscene[0]), 8800);  // 143.5 s of 16 ms frames
  // The staff roll runs its whole way: 2 s of waits, a second's fade in, the
  // 86 s roll, the end picture's 1.5 s, the hold (ended by the clicks) and a
  // second's fade out.
  const auto [roll, afterRoll] = ModeSpan(lines, ModeStaffRoll27);
  ASSERT_FALSE(afterRoll.empty());
  EXPECT_GT(std::stol(afterRoll[0]) - std::stol(roll[0]), 91500 / 16);
  EXPECT_EQ(afterRoll[2], "2");
  ASSERT_FALSE(Modes(lines).empty());
  EXPECT_EQ(Modes(lines).back(), 1);

  const auto scripts = OfKind(lines, "script");
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[1][2], "tour.s");
  const auto movies = OfKind(lines, "movie"), ends = OfKind(lines, "movie-end");
  ASSERT_EQ(movies.size(), 2u);
  EXPECT_EQ(movies[0][2], "kx_op.mpg");
  EXPECT_EQ(movies[1][2], "staffroll.mpg");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0][2], "end");  // played to their ends: the files decode
  EXPECT_EQ(ends[1][2], "end");
  const auto choices = OfKind(lines, "choice"), picks = OfKind(lines, "pick");
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(Line(choices[0].begin() + 2, choices[0].end()), (Line{"海を見に行く", "夜の街へ行く"}));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0][2], "0");

  // The speakers' lines keep their names and voices; the letterbox keeps
  // no row, the box message and the pick one each.
  EXPECT_TRUE(HasBacklog(lines, "メイ",
                         "こんにちは、メイです。＄Hello, I'm May: a sprite drawn over the＄background, with a "
                         "voice of my own.",
                         "may0001.ogg"));
  EXPECT_TRUE(HasBacklog(lines, "メイ",
                         "<漢字<かんじ>には<読<よ>み<仮名<がな>を振れます。＄A reading (ruby) sits over its base.",
                         "may0002.ogg"));
  EXPECT_TRUE(HasBacklog(lines, "", "（遠くで鐘が鳴った。）", ""));
  EXPECT_TRUE(HasBacklog(lines, "", "※　海を見に行く　※", ""));
  for (const Line& l : OfKind(lines, "backlog")) EXPECT_EQ(l[4].find("レターボックス"), std::string::npos);
  EXPECT_TRUE(HasBacklog(lines, "サヨ", "ここからは画面の演出です。＄From here on: what the screen itself can do.",
                         "say0001.ogg"));
  EXPECT_TRUE(HasBacklog(
      lines, "メイ", "声を先に用意して、合図で鳴らします。＄A voice made ready first, played on cue.", "may0003.ogg"));
  EXPECT_TRUE(HasBacklog(lines, "メイ",
                         "効果音も先に用意できます。声は途中で止められます。＄A sound can be made ready too, and a "
                         "voice＄cut short.",
                         "may0001.ogg"));
  EXPECT_TRUE(HasBacklog(lines, "",
                         "音楽を半分の音量に。次は固定のカットシーンです。＄The music at half volume. Next: the "
                         "fixed＄cut-scene (a right click or Ctrl skips it).",
                         ""));
  for (const Line& l : OfKind(lines, "read")) EXPECT_TRUE(l[2] == "1" || l[2] == "2") << l[2];
  EXPECT_EQ(OfKind(lines, "read").size(), 2u);
  // What the extras show: the cut-scene's picture seen, the first scene
  // unlocked, the ending seen after its staff roll; written when the title is
  // entered.
  const auto config = tool::ReadHostFile((dir_->path() / "save" / "Config.dat").string());
  ASSERT_TRUE(config && config->size() == kConfigDataSize);
  EXPECT_EQ((*config)[offsetof(ConfigData, cgSeen)], 1);
  EXPECT_EQ((*config)[offsetof(ConfigData, replayUnlocked)], 1);
  EXPECT_EQ((*config)[offsetof(ConfigData, endingSeen)], 1) << "the tour's ending";
}

// Once an ending is seen (a Config.dat with one): the gallery from the title,
// its one picture opened and closed, the scene replay from the gallery's
// button, its first scene played to its end and back to the replay screen.
TEST_F(SampleGame, TheExtrasShowWhatTheTourLeftOnceAnEndingIsSeen) {
  WriteSettings([](ConfigData& c) {
    c.endingSeen[0] = 1;
    c.cgSeen[0] = 1;
    c.replayUnlocked[0] = 1;
  });
  headless::RunOptions o;
  o.gameDir = dir_->str();
  o.frameMs = 16;
  o.frames = 2600;
  const std::pair<long, headless::InputEvent> clicks[] = {
      {1300, {0, headless::InputEvent::kClick, true, 673, 415}},  // the title's gallery button
      {1500, {0, headless::InputEvent::kClick, true, 95, 167}},   // the first slot opens
      {1600, {0, headless::InputEvent::kClick, true, 95, 167}},   // and closes
      {1700, {0, headless::InputEvent::kClick, true, 196, 546}},  // the replay button
      {1800, {0, headless::InputEvent::kClick, true, 130, 137}},  // the first cell
  };
  for (auto [frame, event] : clicks) {
    event.frame = frame;
    o.input.push_back(event);
  }
  // The scene's lines, clicked on at a place where the replay screen has nothing.
  for (long frame = 2000; frame <= 2400; frame += 100)
    o.input.push_back({frame, headless::InputEvent::kClick, true, 780, 20});
  std::ostringstream trace;
  std::string error;
  ASSERT_EQ(headless::RunGame(o, trace, &error), 0) << error;
  if (std::getenv("VELMORA_PRINT_TRACE")) std::cout << trace.str();
  const std::vector<Line> lines = Lines(trace.str());
  EXPECT_TRUE(OfKind(lines, "box").empty());
  EXPECT_TRUE(OfKind(lines, "fault").empty());
  EXPECT_TRUE(InOrder(Modes(lines), {1, 15, 14, 2, 3, 14}));
  const auto scripts = OfKind(lines, "script");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0][2], "0100.s");
  ASSERT_FALSE(Modes(lines).empty());
  EXPECT_EQ(Modes(lines).back(), 14);
}

// The town branch, its rain looping until it is stopped; a right click skips
// the cut-scene during its first picture (entered at frame 3409).
TEST_F(SampleGame, TheSecondOptionGoesIntoTheTown) {
  const std::vector<Line> lines =
      Play("start.s", kSecondOption, 20000, {}, {{3700, headless::InputEvent::kRight, true, 400, kSecondOption}});
  EXPECT_TRUE(OfKind(lines, "box").empty());
  EXPECT_TRUE(OfKind(lines, "fault").empty());
  const auto picks = OfKind(lines, "pick");
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0][2], "1");
  EXPECT_TRUE(HasBacklog(lines, "", "※　夜の街へ行く　※", ""));
  EXPECT_TRUE(HasBacklog(lines, "", "夜の街。稲妻が光りました。＄The town at night: a flash of lightning.", ""));
  std::vector<std::string> rain;
  for (const Line& l : OfKind(lines, "sound"))
    if (l[2] == "se" && l[3] == "1" && l[4] != "level") rain.push_back(l[4] + (l.size() > 5 ? " " + l[5] : ""));
  EXPECT_EQ(rain, (std::vector<std::string>{"loop se03.ogg", "stop"}));
  // The flash and the quake are screen effects, then the tour goes on.
  EXPECT_TRUE(InOrder(Modes(lines), {17, 4, 5, 3, 5, 3, 4, 26, 46, 50, 1}));
  EXPECT_EQ(OfKind(lines, "script").back()[2], "tour.s");
  const auto [cutscene, after] = ModeSpan(lines, ModeCutscene);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "3700");  // closed on the click's frame
  EXPECT_EQ(after[2], "2");
}

TEST_F(SampleGame, StartsWithTheIntroAndTheTitleMusic) {
  WriteSettings();
  headless::GameOptions options;
  options.gameDir = dir_->str();
  options.timing = headless::Timing::kOneWithoutSleep;
  options.frameMs = 16;
  headless::HeadlessGame game(options);
  // The logo, the notice, the title picture: 18.8 s of fades and holds.
  ASSERT_TRUE(game.RunUntilMode(ModeTitle, 1400));
  game.audio().StartCapture();
  game.RunFrames(60);  // the title's own 500 ms fade in
  EXPECT_TRUE(game.dialogs().boxes().empty());
  const std::vector<std::int16_t> heard = game.audio().TakeCapture();
  int peak = 0;
  for (std::int16_t v : heard) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 1000);  // the title music plays
  ASSERT_NE(CurrentBgm, nullptr);
  ASSERT_TRUE(gEngine && gEngine->bgmName);
  EXPECT_STREQ(gEngine->bgmName.get(), "bgm01.ogg");
  // The sky at the top of title_bg01.bmp: no ending is seen yet.
  EXPECT_EQ(game.Pixel(400, 0) & 0xFFFFFF, 0x141033u);
}

// The cut-scene plays its music once, under its 143.5 s of pictures and
// cards.
TEST_F(SampleGame, TheCutSceneMusicLastsTheCutScene) {
  headless::GameOptions options;
  options.gameDir = dir_->str();
  headless::HeadlessGame game(options);
  SetBaseDir(ResourceDir(ResourceBgm));
  BgmChannel music;
  ASSERT_TRUE(music.OpenByName(nullptr, "bgm046b.ogg"));
  EXPECT_GE(music.TotalTime(), 143.5);
}

// Pictures the screens read at fixed source boxes draw nothing when they are
// smaller (a box outside the picture is refused), and an alpha-blended one
// of another depth draws nothing either: each at least this large, 32-bit
// where the game blends it by its alpha.
struct PictureNeed {
  std::string name;
  int width, height;
  bool alpha;
};

const PictureNeed kNeeds[] = {
    {"system\\window.bmp", 800, 164, true},
    {"system\\window_w.bmp", 800, 164, true},
    {"system\\window_p.bmp", 430, 50, true},
    {"system\\window3.bmp", 800, 600, true},
    {"system\\window3_w.bmp", 800, 600, true},
    {"system\\window_p3.bmp", 51, 430, true},
    {"system\\click_wait00.bmp", 140, 18, true},
    {"system\\click_wait01.bmp", 132, 24, true},
    {"system\\click_wait02.bmp", 132, 24, true},
    {"system\\click_wait03.bmp", 140, 18, true},
    {"system\\c_wait.bmp", 269, 73, true},
    {"system\\select_base.bmp", 800, 600, true},
    {"system\\select_p.bmp", 515, 136, true},
    {"system\\gaiji.bmp", 2400, 24, true},
    {"system\\logo_01.bmp", 800, 600, false},
    {"system\\warning.bmp", 800, 600, false},
    {"system\\title_bg.bmp", 800, 600, false},
    {"system\\title_bg01.bmp", 800, 600, false},
    {"system\\title_p.bmp", 210, 329, true},
    {"system\\day_base_b.bmp", 800, 600, false},
    {"system\\day_base.bmp", 800, 600, false},
    {"system\\0214.bmp", 1, 1, true},
    {"system\\0214b.bmp", 1, 1, true},
    {"system\\february14.bmp", 1, 1, true},
    {"system\\february14b.bmp", 1, 1, true},
    {"system\\day_logo.bmp", 1, 1, true},
    {"system\\day_logo_b.bmp", 1, 1, true},
    {"system\\eye_base.bmp", 800, 600, false},
    {"system\\eye_p.bmp", 280, 170, true},
    {"system\\EYE_P02.bmp", 669, 540, true},
    {"system\\ann_base.bmp", 800, 600, false},
    {"system\\ann_base02.bmp", 800, 600, false},
    {"system\\ann_base03.bmp", 800, 600, true},
    {"system\\ann_moji.bmp", 510, 484, true},
    {"bmp\\noise.bmp", 1200, 1800, true},
    {"bmp\\cloud.bmp", 800, 455, true},
    {"bmp\\bg05a.bmp", 800, 600, false},
    {"bmp\\bg10a.bmp", 1600, 600, false},
    {"bmp\\e001a.bmp", 800, 600, false},
    {"bmp\\f002n.bmp", 800, 600, false},
    {"bmp\\f002j.bmp", 800, 600, false},
    {"bmp\\f002k.bmp", 800, 600, false},
    {"bmp\\f002l.bmp", 800, 600, false},
    {"bmp\\f002m.bmp", 800, 600, false},
    {"system\\config_base.bmp", 800, 600, true},
    {"system\\config_p.bmp", 518, 128, true},
    {"system\\music_base.bmp", 800, 600, false},
    {"system\\music_p.bmp", 730, 95, true},
    {"system\\music_p2.bmp", 515, 372, true},
    {"system\\music_p3.bmp", 515, 372, true},
    {"system\\s_r_base.bmp", 800, 600, false},
    {"system\\s_r_base01.bmp", 800, 600, false},
    {"system\\s_r_font01.bmp", 400, 3500, true},
    // The system menu and the exit panels.
    {"system\\sys_m_base.bmp", 800, 600, true},
    {"system\\sys_m_moji.bmp", 140, 600, true},
    {"system\\sys_m_p01.bmp", 276, 270, true},
    {"system\\sys_m_p02.bmp", 510, 228, true},
    {"system\\EXIT_P.bmp", 664, 366, true},
    {"system\\EXIT_P01.bmp", 664, 366, true},
};

// The screens' pictures.
const PictureNeed kScreenNeeds[] = {
    {"system\\backlog_base.bmp", 800, 600, true}, {"system\\backlog_p.bmp", 76, 124, true},
    {"system\\cg_base01.bmp", 800, 600, false},   {"system\\cg_base02.bmp", 800, 600, false},
    {"system\\cg_p.bmp", 373, 143, true},         {"system\\sam_cg01.bmp", 690, 340, false},
    {"system\\sam_cg02.bmp", 690, 340, false},    {"system\\scene_base.bmp", 800, 600, false},
    {"system\\scene_p.bmp", 735, 144, true},      {"system\\sam_scene01.bmp", 608, 342, false},
    {"system\\save_base.bmp", 800, 600, true},    {"system\\load_base.bmp", 800, 600, true},
    {"system\\save_parts.bmp", 662, 193, true},   {"system\\load_parts.bmp", 662, 193, true},
    {"system\\number.bmp", 214, 18, true},        {"system\\number01.bmp", 214, 18, true},
    {"system\\s_sam.bmp", 600, 900, false},
};

// The cut-scene's cards: the picture as large as its pan's far corner; the
// frame of the panel (720x250 wide, else 300x580), the line (520x6 wide,
// else 420x6; c draws b's) and the two plates, all blended by alpha.
struct CardNeed {
  char card;
  int width, height;
  bool wide;
  char line;
  int plateW, plateH;
};

constexpr CardNeed kCards[] = {
    {'a', 1068, 865, true, 'a', 128, 44}, {'b', 640, 580, false, 'b', 138, 45}, {'c', 734, 580, false, 'b', 110, 43},
    {'d', 694, 590, false, 'd', 126, 45}, {'e', 720, 530, true, 'e', 120, 43},  {'f', 614, 580, false, 'f', 108, 43},
    {'g', 562, 580, false, 'g', 128, 43}, {'h', 564, 580, false, 'h', 120, 43},
};

std::vector<PictureNeed> Needs() {
  std::vector<PictureNeed> out(std::begin(kNeeds), std::end(kNeeds));
  out.insert(out.end(), std::begin(kScreenNeeds), std::end(kScreenNeeds));
  for (const CardNeed& c : kCards) {
    const std::string card = std::string("bmp\\f002") + c.card, line = std::string("bmp\\f002") + c.line;
    out.push_back({card + ".bmp", c.width, c.height, false});
    out.push_back({card + "_1.bmp", c.wide ? 720 : 300, c.wide ? 250 : 580, true});
    out.push_back({line + "_2.bmp", c.wide ? 520 : 420, 6, true});
    out.push_back({card + "_3.bmp", c.plateW, c.plateH, true});
    out.push_back({card + "_4.bmp", c.plateW, c.plateH, true});
  }
  return out;
}

TEST_F(SampleGame, EveryPictureIsAsLargeAsItsScreenReadsIt) {
  headless::GameOptions options;
  options.gameDir = dir_->str();
  headless::HeadlessGame game(options);  // the game's directory, archives included
  for (const PictureNeed& need : Needs()) {
    SCOPED_TRACE(need.name);
    Image image;
    image.Load(nullptr, need.name.c_str());
    EXPECT_GE(image.Width(), need.width);
    EXPECT_GE(image.Height(), need.height);
    if (need.alpha) {
      EXPECT_EQ(image.BitDepth(), 32);
    }
  }
  for (int mask : {1, 6, 13, 20, 30, 31, 37}) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "bmp\\mask%02d.bmp", mask);
    SCOPED_TRACE(name);
    Image image;
    image.Load(nullptr, name);
    EXPECT_EQ(image.Width(), 800);
    EXPECT_EQ(image.Height(), 600);
  }
}

}  // namespace
