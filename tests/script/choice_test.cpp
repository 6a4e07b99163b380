// Choices: the commands that build them, the panels and their places, the
// selection by mouse and keys, the visited colour, the shortcuts to the
// backlog and the system menu, the replay's limits, and the pick that
// branches the script and writes the backlog.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/display.h"
#include "frame/input_state.h"
#include "platform/fake/fake_glyphs.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "sound/sound_channel.h"
#include "tests/script/play_support.h"
#include "tests/script/script_fixture.h"

using namespace testing_support;

namespace {

// Flat colours that differ from one another, so a single pixel tells which layer is on top: the
// scene, the menu's base, an unlit panel or a lit one.
constexpr std::uint32_t kBase = 0x203040, kUnlitPanel = 0x606060, kLitPanel = 0xA0A0A0, kLayer0 = 0x405060;
constexpr std::uint32_t kWhite = 0xFFFFFF, kVisited = 0xA9BBFF;

// Glyph levels blend to within one step of the text colour.
bool NearColour(std::uint32_t a, std::uint32_t b) {
  // Each channel is compared on its own, because a difference of one in red would be 0x10000 on
  // the whole value.
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -1 || d > 1) return false;
  }
  return true;
}
const std::string kA = "\x82\xa0";  // あ, the one glyph the tests draw
// Four bytes on each side of an option's text in the backlog, so 8 of a row's bytes are gone
// before the text starts.
const std::string kOpen = "\x81\xa6\x81\x40", kClose = "\x81\x40\x81\xa6";

Bytes Set(int var, std::int32_t value) { return Cmd(4, 8, static_cast<std::uint8_t>(var), 0, I32s({value})); }
Bytes End() { return Cmd(1, 4); }
// The size field of 8 covers only the header and the target; the text follows it, and its length
// goes in the third argument as one byte, so a text can have 255 bytes at most.
Bytes Option(const std::string& text, std::int64_t target) {
  return Cmd(29, 8, static_cast<std::uint8_t>(text.size()), 0, I32s({target}), text);
}

// `prefix`, op 28, one op 29 per text, op 27 with `set`; then for option j a
// branch that sets vars[0] to j + 1 and ends.
Bytes ChoiceScript(const std::vector<std::string>& texts, int set, const Bytes& prefix = {}) {
  // The 8 is op 28 and op 27, 4 bytes each, and every option adds 8 plus its text. For "A" and "B"
  // without a prefix the branches start at 8 + 9 + 9 = 26. A branch is 12 bytes, 8 to set the
  // variable and 4 to end, so the targets are 26 and 38.
  std::size_t branches = prefix.size() + 8;
  for (const std::string& t : texts) branches += 8 + t.size();
  Bytes s = Join({prefix, Cmd(28, 4)});
  for (std::size_t j = 0; j < texts.size(); ++j) s = Join({s, Option(texts[j], branches + 12 * j)});
  s = Join({s, Cmd(27, 4, static_cast<std::uint8_t>(set))});
  // The value is j + 1, so that a variable still at 0 means no branch has run.
  for (std::size_t j = 0; j < texts.size(); ++j) s = Join({s, Set(0, static_cast<int>(j + 1)), End()});
  return s;
}

// Replaces the menu's pictures with flat ones and drives it through real pointer and key input.
// Options count from 0 in these helpers and in optionRect, but from 1 in choiceSelected, where 0
// is no selection.
class Choices : public ScriptTest {
 protected:
  void SetUp() override {
    BackBuffer()->FillRect(0, 0, 800, 600, 0);
    ImageTable[0]->FillRect(0, 0, 800, 600, kLayer0);
    ReplaceImage(ChoiceBaseImage, SolidImage(800, 600, 0xFF000000 | kBase));
    // One sheet holds both looks of a panel, 68 rows each: unlit above, lit below. Its width of
    // 515 is that of an option's rectangle, 142 to 657.
    Image* panels = SolidImage(515, 136, 0xFF000000 | kUnlitPanel);
    panels->FillRect(0, 68, 515, 68, 0xFF000000 | kLitPanel);
    ReplaceImage(ChoiceLitImage, panels);
    ReplaceImage(ChoiceWaitImage, SolidImage(269, 73, 0xFF808080));
    // A full 12x12 square for あ, its top-left at the pen.
    game.glyphs().AddGlyph(0x82A0, plat::MakeGlyph(12, 12, 0, 20, 26, std::vector<std::uint8_t>(144, 255)));
  }
  // Runs the script until the panels stand (the menu's first sub-state).
  void Show(const std::vector<std::string>& texts, int set = 0, const Bytes& prefix = {}, const char* name = "t.s") {
    StoreScript(name, ChoiceScript(texts, set, prefix));
    // As the title starts a game: a menu left open before starts afresh.
    engine().subState = 0;
    Start(name);
    // The wait is bounded, so a menu that never opens fails the checks below instead of hanging
    // the run. Those checks leave only this helper; the calling test goes on.
    for (int i = 0; i < 20 && !(mode() == ModeChoice && engine().subState == 1); ++i) game.RunFrame();
    ASSERT_EQ(mode(), ModeChoice);
    ASSERT_EQ(engine().subState, 1);
  }
  // Reads the rectangles the menu has laid out, so it is of use only once the panels stand. The
  // first of three panels gives (142 + 657) / 2 = 399 and (82 + 150) / 2 = 116.
  plat::POINT Centre(int option) const {
    const RECT& r = gEngine->optionRect[option];
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Runs no frame: the menu takes notice of the new place in the next one the caller runs.
  void MoveTo(int option) {
    game.Move(Centre(option).x, Centre(option).y);
    game.Pump();
  }
  void ClickOn(int option) {
    MoveTo(option);
    // The one frame runs between press and release, so the menu sees the button go down exactly
    // once.
    game.ButtonDown(plat::WM_LBUTTONDOWN, Centre(option).x, Centre(option).y);
    game.RunFrame();
    game.ButtonUp(plat::WM_LBUTTONUP, Centre(option).x, Centre(option).y);
    game.Pump();
  }
  // A frame with the key held.
  void KeyFrame(int vk) {
    game.KeyDown(vk);
    game.RunFrame();
    game.KeyUp(vk);
    game.Pump();
  }
  void RunToScript() {
    // Stops at the frame that leaves the menu, before the branch has run; a test that wants the
    // branch's effect must run further frames.
    for (int i = 0; i < 5 && mode() == ModeChoice; ++i) game.RunFrame();
  }
  // Where the game's cursor warp `index` (the last by default) put the
  // pointer in the client area.
  plat::POINT Warp(std::size_t index = SIZE_MAX) {
    const auto& moves = game.windows().cursorMoves;
    // A place no option can have, so a missing warp fails the comparison.
    if (moves.empty()) return {-1, -1};
    const plat::POINT at = index < moves.size() ? moves[index] : moves.back();
    plat::RECT r;
    plat::GetWindowRect(game.window(), &r);
    // The recorded moves are in screen coordinates. In a window the client area starts below the
    // caption, so its height comes off along with the window's corner.
    if (gDisplay && !gDisplay->fullScreen) r.top += plat::GetSystemMetrics(plat::SM_CYCAPTION);
    return {at.x - r.left, at.y - r.top};
  }
  std::uint32_t TextColour(int option) const {
    // あ of a one-character option is drawn at x 387, 21 below the panel top.
    return ColourAt(BackBuffer(), 392, gEngine->optionRect[option].top + 26);
  }
};

TEST_F(Choices, PanelsStandWhereTheirNumberPutsThem) {
  const std::vector<std::vector<int>> tops = {{82}, {150, 250}, {82, 182, 282}};
  for (const auto& expected : tops) {
    TraceLines events;
    const std::vector<std::string> texts(expected.size(), kA);
    // The prefix is one 8-byte command, which puts op 28 at offset 8 and makes the resume offset
    // below differ from the script's start.
    Show(texts, 0, Set(9, 9));
    EXPECT_EQ(engine().ResumeOffset(), 8u) << "a save here rebuilds the options";
    for (std::size_t j = 0; j < expected.size(); ++j) {
      const RECT r = engine().optionRect[j];
      EXPECT_EQ(r, (RECT{142, expected[j], 657, expected[j] + 68})) << expected.size() << " options";
      EXPECT_EQ(ColourAt(BackBuffer(), 142, r.top), kUnlitPanel);
      // Right and bottom are exclusive: 656 and bottom - 1 still belong to the panel, while 141
      // and bottom already show the base.
      EXPECT_EQ(ColourAt(BackBuffer(), 656, r.bottom - 1), kUnlitPanel);
      EXPECT_EQ(ColourAt(BackBuffer(), 141, r.top), kBase);
      EXPECT_EQ(ColourAt(BackBuffer(), 142, r.bottom), kBase);
    }
    std::string line = "choice";
    // The script holds the character as two Shift-JIS bytes; the trace writes it as three bytes of
    // UTF-8.
    for (std::size_t j = 0; j < expected.size(); ++j) line += "\t\xE3\x81\x82";
    EXPECT_EQ(events.lines.back(), line);
  }
}

TEST_F(Choices, APickBranchesAndGoesIntoTheBacklog) {
  TraceLines events;
  Show({"A", "B", "C"}, 4);
  // Three rows are taken already, so the pick must go into row 3 and raise the count to 4.
  gScene->backlogCount = 3;
  ClickOn(1);
  EXPECT_EQ(engine().subState, 2);
  EXPECT_NE(SeSlots[0], nullptr) << "the click sound";
  RunToScript();
  EXPECT_EQ(mode(), ModeScript);
  EXPECT_EQ(engine().subState, 0);
  EXPECT_EQ(events.lines.back(), "pick\t1");
  EXPECT_EQ(gScene->backlogCount, 4);
  EXPECT_EQ(std::string(gScene->backlogText[3]), kOpen + "B" + kClose);
  EXPECT_EQ(gScene->backlogSpeaker[3][0], 0);
  EXPECT_EQ(gScene->backlogVoice[3][0], 0);
  // Each choice number has three flags in a row, at 3 * number + option. Choice 4, option 1 is
  // flag 13, and its neighbour 12 must stay clear.
  EXPECT_EQ(gConfig.choiceVisited[3 * 4 + 1], 1);
  EXPECT_EQ(gConfig.choiceVisited[3 * 4], 0);
  EXPECT_EQ(PageImage, nullptr);
  // With three options this point lies in the second panel, 182 to 250 down, so the scene's colour
  // there means the panel has been painted over.
  EXPECT_EQ(ColourAt(BackBuffer(), 400, 200), kLayer0) << "the menu is gone";
  game.RunFrames(2);
  EXPECT_EQ(engine().vars[0], 2);
  EXPECT_EQ(mode(), ModeTitle);
}

TEST_F(Choices, AClickOffTheOptionsIsTakenAndDoesNothing) {
  Show({"A", "B"});
  game.Move(10, 10);
  game.ButtonDown(plat::WM_LBUTTONDOWN, 10, 10);
  game.RunFrame();
  // The press is used up even though it hit nothing, so it cannot count as a click in a later
  // frame.
  EXPECT_EQ(gMouse->left, 0);
  EXPECT_EQ(engine().subState, 1);
  EXPECT_EQ(SeSlots[0], nullptr);
}

TEST_F(Choices, TheClickSoundIsLeftOutWhenEffectsAreOff) {
  gConfig.seOff = 1;
  Show({"A"});
  ClickOn(0);
  EXPECT_EQ(engine().subState, 2);
  EXPECT_EQ(SeSlots[0], nullptr);
}

TEST_F(Choices, AnOptionTakenBeforeShowsTheVisitedColourNextTime) {
  // Both options have the same text, so only the visited flags can make their colours differ.
  Show({kA, kA}, 7);
  EXPECT_PRED2(NearColour, TextColour(0), kWhite);
  EXPECT_PRED2(NearColour, TextColour(1), kWhite);
  ClickOn(0);
  RunToScript();
  Show({kA, kA}, 7);
  EXPECT_PRED2(NearColour, TextColour(0), kVisited);
  EXPECT_PRED2(NearColour, TextColour(1), kWhite);
  // The outline lies at the diagonals.
  const RECT r = engine().optionRect[0];
  // One pixel up and left of the glyph's corner at (387, top + 21), where only the outline can
  // reach.
  EXPECT_PRED2(NearColour, ColourAt(BackBuffer(), 386, r.top + 20), 0x1F1F1Fu);
  Show({kA, kA}, 8);
  EXPECT_PRED2(NearColour, TextColour(0), kWhite) << "another choice number has flags of its own";
}

TEST_F(Choices, TheSelectedPanelLightsWithItsSparklesAndGoesOutWhenLeft) {
  Show({"A", "B"});
  MoveTo(1);
  game.RunFrames(5);
  const RECT r = engine().optionRect[1];
  EXPECT_EQ(engine().choiceSelected, 2);
  EXPECT_EQ(ColourAt(BackBuffer(), r.left, r.top), kLitPanel);
  int sparkled = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) sparkled += ColourAt(BackBuffer(), x, y) != kLitPanel;
  // Only that something is drawn over the lit panel is checked, not where, so the test does not
  // depend on the sparkles' places.
  EXPECT_GT(sparkled, 0);
  MoveTo(0);
  game.RunFrame();
  EXPECT_EQ(ColourAt(BackBuffer(), r.left, r.top), kUnlitPanel);
  // A second point, inside the panel, since the corner alone would not show whether the middle was
  // repainted too.
  EXPECT_EQ(ColourAt(BackBuffer(), r.left + 100, r.top + 30), kUnlitPanel);
}

TEST_F(Choices, ArrowKeysMoveTheSelectionRound) {
  struct Case {
    int count, from, key, to;  // from 0: the pointer on no option
  };
  // With nothing selected, Up takes the first option and Down the last; otherwise both step by one
  // and wrap at the ends, so with two options Up from 1 gives 2.
  const Case cases[] = {
      {3, 0, plat::VK_UP, 1}, {3, 0, plat::VK_DOWN, 3}, {3, 1, plat::VK_UP, 3},   {3, 3, plat::VK_DOWN, 1},
      {3, 2, plat::VK_UP, 1}, {3, 2, plat::VK_DOWN, 3}, {1, 0, plat::VK_DOWN, 1}, {2, 1, plat::VK_UP, 2},
  };
  for (const Case& c : cases) {
    Show(std::vector<std::string>(static_cast<std::size_t>(c.count), "x"));
    if (c.from) {
      MoveTo(c.from - 1);
    } else {
      game.Move(10, 10);
    }
    const std::size_t moves = game.windows().cursorMoves.size();
    KeyFrame(c.key);
    EXPECT_EQ(engine().choiceSelected, c.to) << c.count << " options, from " << c.from << " key " << c.key;
    // One key press makes exactly one warp.
    ASSERT_EQ(game.windows().cursorMoves.size(), moves + 1);
    // The cursor goes onto the new option, 450 right and 30 down of its corner.
    const RECT& r = engine().optionRect[c.to - 1];
    EXPECT_EQ(Warp(), (plat::POINT{r.left + 450, r.top + 30}));
    // The menu clears the key flags once it has acted on them, so one press moves the selection a
    // single step.
    EXPECT_EQ(gKeyboard->up + gKeyboard->down, 0);
  }
}

TEST_F(Choices, AReplayOffersOnlyTheWayTakenBefore) {
  engine().replayMode = 1;
  // Flag 7 is option 1 of choice 2, the only one of the three that the replay may take.
  gConfig.choiceVisited[3 * 2 + 1] = 1;
  Show({"A", "B", "C"}, 2);
  ClickOn(0);
  EXPECT_EQ(engine().choiceSelected, 0);
  EXPECT_EQ(engine().subState, 1);
  game.Move(10, 10);
  KeyFrame(plat::VK_UP);
  EXPECT_EQ(engine().choiceSelected, 0) << "by key neither";
  // The warp put the pointer on option 1, and a desktop reports the move; away
  // from it, Down starts again from no selection.
  game.Move(10, 10);
  // From no selection Down goes to the last option, which was not taken before either, so the
  // selection stays at 0.
  KeyFrame(plat::VK_DOWN);
  EXPECT_EQ(engine().choiceSelected, 0);
  ClickOn(1);
  EXPECT_EQ(engine().subState, 2);
}

TEST_F(Choices, TheBacklogAndSystemMenuShortcutsAreOffInTheStartScript) {
  struct Case {
    const char* script;
    const char* input;
    SceneMode mode;
  };
  // The start script is recognised by its name whatever the case of its letters. "left" is the
  // arrow key, not the mouse button.
  const Case cases[] = {
      {"t.s", "middle", ModeBacklog},    {"t.s", "left", ModeBacklog},    {"t.s", "right", ModeSystemMenu},
      {"Start.S", "middle", ModeChoice}, {"START.s", "left", ModeChoice}, {"start.s", "right", ModeChoice},
  };
  for (const Case& c : cases) {
    // Drops the backdrop of the case before, so that the check below sees only one taken in this
    // case.
    ReplaceImage(MenuBackdrop, nullptr);
    engine().skipMode = engine().autoMode = 1;
    Show({"A", "B"}, 0, {}, c.script);
    // The speaker, the voice and the two modes set above are markers: the system menu must clear
    // skip mode, speaker and voice, while the backlog, or a shortcut that is off, leaves them
    // alone.
    engine().speaker = std::make_unique<char[]>(4);
    VoiceSlots[0] = new VoiceChannel();
    const std::string input = c.input;
    if (input == "left") {
      KeyFrame(plat::VK_LEFT);
    } else {
      const plat::UINT down = input == "middle" ? plat::WM_MBUTTONDOWN : plat::WM_RBUTTONDOWN;
      game.ButtonDown(down, 10, 10);
      game.RunFrame();
      // In the Windows messages a button's release is its press plus one.
      game.ButtonUp(down + 1, 10, 10);
      game.Pump();
    }
    const std::string name = std::string(c.script) + " " + c.input;
    EXPECT_EQ(mode(), c.mode) << name;
    EXPECT_EQ(engine().subState, 1) << name << ": the menu goes on when the screen returns";
    EXPECT_EQ(MenuBackdrop != nullptr, c.mode != ModeChoice) << name;
    if (c.mode != ModeChoice) {
      EXPECT_EQ(gScene->previousMode, ModeChoice) << name;
    }
    const bool systemMenu = c.mode == ModeSystemMenu;
    EXPECT_EQ(engine().skipMode == 0, systemMenu) << name;
    EXPECT_EQ(engine().speaker == nullptr, systemMenu) << name;
    EXPECT_EQ(VoiceSlots[0] == nullptr, systemMenu) << name;
    delete VoiceSlots[0];
    VoiceSlots[0] = nullptr;
    engine().speaker.reset();
    engine().subState = 0;
  }
  EXPECT_TRUE(game.dialogs().boxes().empty());
}

TEST_F(Choices, EscInAReplayAsksWhetherToStop) {
  for (int answer : {plat::IDCANCEL, plat::IDOK}) {
    engine().replayMode = 1;
    Show({"A"});
    // The answer is queued first, because the box is opened and answered within the frame that
    // sees the key.
    game.AnswerNextBox(answer);
    game.KeyDown(plat::VK_ESCAPE);
    game.RunFrame();
    game.KeyUp(plat::VK_ESCAPE);
    game.Pump();
    EXPECT_EQ(gMouse->right, 0);
    EXPECT_EQ(mode(), answer == plat::IDOK ? ModeSceneReplay : ModeChoice);
    EXPECT_EQ(engine().subState, answer == plat::IDOK ? 0 : 1);
  }
  EXPECT_EQ(game.dialogs().boxes().size(), 2u);
}

TEST_F(Choices, AHiddenWindowComesBackOnAClickBeforeAnythingElse) {
  Show({"A"});
  TakeMenuBackdrop(ImageTable[0]);
  engine().windowHidden = 1;
  ClickOn(0);
  EXPECT_EQ(engine().windowHidden, 0);
  EXPECT_EQ(MenuBackdrop, nullptr);
  EXPECT_EQ(engine().subState, 1) << "the click only brought the window back";
  // The point is inside the only panel, 82 to 150 down; the scene's colour there shows that the
  // click's frame has not gone on to light or draw the option.
  EXPECT_EQ(ColourAt(BackBuffer(), 400, 100), kLayer0);
}

TEST_F(Choices, TheCursorGlidesOntoTheFirstOptionWhenAsked) {
  gConfig.cursorWarp = 1;
  game.Move(700, 500);
  game.Pump();
  // Show() is of no use here: it waits for sub-state 1, and with the cursor warp on, the menu
  // first stays in sub-state 6 while the pointer glides.
  StoreScript("t.s", ChoiceScript({"A", "B", "C"}, 0));
  Start("t.s");
  game.RunFrames(6);
  ASSERT_EQ(mode(), ModeChoice);
  EXPECT_EQ(engine().subState, 6);
  const std::size_t before = game.windows().cursorMoves.size();
  for (int i = 0; i < 40 && engine().subState == 6; ++i) game.RunFrame();
  EXPECT_EQ(engine().subState, 1);
  const std::size_t glided = game.windows().cursorMoves.size() - before;
  EXPECT_GT(glided, 3u) << "it takes a few frames";
  EXPECT_EQ(Warp(), (plat::POINT{399, 116})) << "the centre of the first panel";
  // It eases out of the start: 9 ms in, it has gone 0.4% of the way.
  const plat::POINT first = Warp(before);
  // The way is 301 across and 384 up, so 0.4% of it is under 2 pixels on either axis.
  EXPECT_NEAR(first.x, 700, 2);
  EXPECT_NEAR(first.y, 500, 2);
  // With Ctrl held it is there at once.
  engine().subState = 0;
  StoreScript("t.s", ChoiceScript({"A"}, 0));
  Start("t.s");
  game.KeyDown(plat::VK_CONTROL);
  game.RunFrames(4);
  EXPECT_EQ(engine().subState, 6);
  const std::size_t ctrlBefore = game.windows().cursorMoves.size();
  game.RunFrame();
  EXPECT_EQ(engine().subState, 1);
  // A single move, against the several of the glide above.
  EXPECT_EQ(game.windows().cursorMoves.size(), ctrlBefore + 1);
  EXPECT_EQ(Warp(), (plat::POINT{399, 116}));
  game.KeyUp(plat::VK_CONTROL);
}

TEST_F(Choices, AFourthOptionIsLeftOut) {
  TraceLines events;
  Show({"A", "B", "C", "D"});
  EXPECT_EQ(engine().optionCount, 3);
  EXPECT_EQ(events.lines.back(), "choice\tA\tB\tC");
  // The third panel stands where it does with three options, so the fourth has no part in the
  // layout either.
  EXPECT_EQ(engine().optionRect[2].top, 282);
}

TEST_F(Choices, ChoicesThatCannotBeRunAreScriptFaults) {
  struct Case {
    const char* name;
    Bytes script;
    std::uint32_t at;
  };
  // Op 28 fills the first 4 bytes, so offset 4 is op 27 in the first case and op 29 in the others.
  // The target 400 lies beyond a script of 17 bytes, and the last text claims 20 bytes where two
  // are left.
  const Case cases[] = {
      {"no option", Join({Cmd(28, 4), Cmd(27, 4)}), 4},
      {"a target outside the script", Join({Cmd(28, 4), Option("A", 400), Cmd(27, 4)}), 4},
      {"a text past the end", Join({Cmd(28, 4), Cmd(29, 8, 20, 0, I32s({0}), "AB")}), 4},
  };
  for (const Case& c : cases) {
    game.dialogs().Clear();
    Run(c.script, 6);
    EXPECT_TRUE(engine().Halted()) << c.name;
    EXPECT_NE(mode(), ModeChoice) << c.name;
    auto boxes = game.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].caption, "Erorr");
    char offset[16];
    // The width of 8 includes the 0x, so offset 4 is looked for as [0x000004].
    std::snprintf(offset, sizeof offset, "[%#08x]", c.at);
    EXPECT_NE(boxes[0].text.find(offset), std::string::npos) << c.name << ": " << boxes[0].text;
  }
}

TEST_F(Choices, AMenuWithoutOptionsGoesBackToTheScript) {
  // Op 3 enters the menu's mode without building a choice.
  Run(Join({Cmd(3, 4, ModeChoice), Set(1, 1), End()}), 4);
  // Set only by the command after op 3, so the script went on from there.
  EXPECT_EQ(engine().vars[1], 1);
  EXPECT_TRUE(game.dialogs().boxes().empty());
}

TEST_F(Choices, AnOptionWhoseScriptWasReplacedHaltsOnce) {
  Show({"A"});
  // The target was in range when the options were built; changing it while the menu stands means
  // only the check at the pick can catch it.
  engine().optionOffset[0] = 100000;
  ClickOn(0);
  // Frames enough for a second message box to show up if the fault were reported again.
  game.RunFrames(3);
  EXPECT_TRUE(engine().Halted());
  EXPECT_EQ(mode(), ModeScript);
  EXPECT_EQ(game.dialogs().boxes().size(), 1u);
}

TEST_F(Choices, ALongOptionIsCutToFitItsBacklogRow) {
  std::string doubles;
  for (int i = 0; i < 125; ++i) doubles += kA;
  // 1 + 248 + 1 = 250 bytes, like the other text, but the leading single byte shifts the pairs. A
  // row holds 255 bytes and the marks take 8, which leaves 247: here 1 + 246 ends on a whole
  // character, while the text of pairs alone must stop at 246.
  const std::string mixed = std::string("a") + doubles.substr(0, 248) + "b";
  const std::pair<std::string, std::string> cases[] = {
      {doubles, doubles.substr(0, 246)},  // 247 bytes would split a character
      {mixed, mixed.substr(0, 247)},
  };
  for (const auto& [text, kept] : cases) {
    ASSERT_EQ(text.size(), 250u);
    Show({text});
    ClickOn(0);
    RunToScript();
    const std::string row = gScene->backlogText[gScene->backlogCount - 1];
    EXPECT_EQ(row, kOpen + kept + kClose);
    EXPECT_LE(row.size(), 255u);
  }
}

TEST_F(Choices, ChoiceNumbersFrom100OnHaveNoVisitedFlags) {
  Show({"A", "B", "C"}, 99);
  ClickOn(2);
  RunToScript();
  // 3 * 99 + 2 = 299, the last flag there is.
  EXPECT_EQ(gConfig.choiceVisited[299], 1);
  // The whole settings block is compared, because a flag written for choice 100 would land at
  // index 300, past the flags and in whatever setting follows them.
  const ConfigData before = gConfig;
  for (int set : {100, 255}) {
    Show({"A", "B", "C"}, set);
    ClickOn(0);
    RunToScript();
    EXPECT_EQ(std::memcmp(&before, &gConfig, sizeof gConfig), 0) << set;
  }
}

TEST_F(Choices, TheBacklogDropsItsOldestRowWhenFull) {
  gScene->backlogCount = 250;
  // Rows 1 and 249 are marked to show the shift: each must move down by one, row 0 is lost, and
  // the new row takes index 249 with the count still 250.
  std::strcpy(gScene->backlogText[1], "second");
  std::strcpy(gScene->backlogText[249], "last");
  Show({"A"});
  ClickOn(0);
  RunToScript();
  EXPECT_EQ(gScene->backlogCount, 250);
  EXPECT_STREQ(gScene->backlogText[0], "second");
  EXPECT_STREQ(gScene->backlogText[248], "last");
  EXPECT_EQ(std::string(gScene->backlogText[249]), kOpen + "A" + kClose);
}

}  // namespace
