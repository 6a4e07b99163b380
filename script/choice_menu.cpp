// The choice menu (mode 17): up to three panels over the dimmed picture, the
// selection by mouse or arrow keys with sparkles over it, the shortcuts to
// the backlog and the system menu, and the pick that branches the script.
#include <algorithm>
#include <cstring>
#include <string>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "graphics/sin_table.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "script/backlog_row.h"
#include "script/bounded_copy.h"
#include "script/choice_sparkles.h"
#include "script/play_sounds.h"
#include "script/script_engine.h"
#include "script/window_buttons.h"

using plat::RECT;

namespace {

constexpr int kPanelX = 142, kPanelWidth = 515, kPanelHeight = 68;
constexpr int kUnlitRow = 0, kLitRow = 68;
constexpr std::uint32_t kOutline = 0x1F1F1F, kWhite = 0xFFFFFF;
// White less 0x56 red and 0x44 green: an option picked before.
constexpr std::uint32_t kVisited = 0xA9BBFF;
// The sets whose flags fit the 300 visited flags; the bytes behind them are
// other progress flags.
constexpr int kVisitedSets = 100;
// "※　" and "　※" around a pick in the backlog.
constexpr char kPickOpen[] = "\x81\xa6\x81\x40";
constexpr char kPickClose[] = "\x81\x40\x81\xa6";
constexpr std::size_t kPickMarkBytes = sizeof kPickOpen - 1 + sizeof kPickClose - 1;

enum SubState : std::uint8_t { kSetUp = 0, kMenu = 1, kPick = 2, kLeave = 3, kGlide = 6 };

int OptionCount(const ScriptEngine& e) { return std::min<int>(e.optionCount, 3); }

std::uint8_t* VisitedFlag(const ScriptEngine& e, int option) {
  if (e.choiceSet >= kVisitedSets || option < 0 || option > 2) return nullptr;
  return &gConfig.choiceVisited[3 * e.choiceSet + option];
}

bool Visited(const ScriptEngine& e, int option) {
  const std::uint8_t* flag = VisitedFlag(e, option);
  return flag && *flag;
}

// The option's text up to its length or its first zero byte.
std::string_view OptionText(const ScriptEngine& e, int option) {
  const char* text = e.optionText[option].get();
  return text ? std::string_view(text, strnlen(text, e.optionLength[option])) : std::string_view();
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Centred on the screen by its byte length, outlined at the four diagonals.
void DrawOptionText(const ScriptEngine& e, int option) {
  FontRenderer* font = TheFontRenderer;
  if (!font) return;
  const std::string_view text = OptionText(e, option);
  const std::uint32_t colour = Visited(e, option) ? kVisited : kWhite;
  int x = 400 - (e.optionLength[option] / 2) * 13;
  const int y = e.optionRect[option].top + 21;
  for (std::size_t i = 0; i < text.size();) {
    // The buffer ends in a zero byte, so a lead byte at the end reads that.
    const char* at = text.data() + i;
    font->DrawChar(BackBuffer(), x - 1, y - 1, at, kOutline);
    font->DrawChar(BackBuffer(), x + 1, y - 1, at, kOutline);
    font->DrawChar(BackBuffer(), x - 1, y + 1, at, kOutline);
    font->DrawChar(BackBuffer(), x + 1, y + 1, at, kOutline);
    x += font->DrawChar(BackBuffer(), x, y, at, colour);
    i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
}

// The panel drawn again over the clean menu picture: unlit, or lit with the
// sparkles under the text.
void DrawPanel(const ScriptEngine& e, int option, bool lit) {
  const RECT& r = e.optionRect[option];
  Image::Copy(BackBuffer(), r.left, r.top, PageImage, r.left, r.top, kPanelWidth, kPanelHeight);
  Image::BlendAlpha(BackBuffer(), r.left, r.top, ChoiceLitImage, 0, lit ? kLitRow : kUnlitRow, kPanelWidth,
                    kPanelHeight);
  if (lit) DrawSparkles(r);
  DrawOptionText(e, option);
}

void TraceChoice(const ScriptEngine& e) {
  if (!trace::Enabled()) return;
  std::string t[3];
  for (int j = 0; j < OptionCount(e); ++j) t[j] = trace::Text(OptionText(e, j));
  switch (OptionCount(e)) {
    case 1: trace::Emit({"choice", t[0]}); break;
    case 2: trace::Emit({"choice", t[0], t[1]}); break;
    default: trace::Emit({"choice", t[0], t[1], t[2]}); break;
  }
}

void SetUp(ScriptEngine& e) {
  if (TheFontRenderer) TheFontRenderer->SetFont(26, 0);
  SeedSparkles();
  // The dimmed picture without panels: what a panel is drawn again over.
  DeleteEngineImage(PageImage);
  PageImage = new Image();
  PageImage->Create(e.hwnd, 800, 600, 32);
  Image::Copy(PageImage, 0, 0, BackBuffer(), 0, 0, 800, 600);
  Image::BlendAlpha(PageImage, 0, 0, ChoiceBaseImage, 0, 0, 800, 600);
  Image::Copy(BackBuffer(), 0, 0, PageImage, 0, 0, 800, 600);
  RepaintWholeScreen();
  e.choiceFirstY = static_cast<std::int16_t>(OptionCount(e) % 2 ? 82 : 150);
  for (int j = 0; j < OptionCount(e); ++j) {
    const int y = e.choiceFirstY + 100 * j;
    Image::BlendAlpha(BackBuffer(), kPanelX, y, ChoiceLitImage, 0, kUnlitRow, kPanelWidth, kPanelHeight);
    e.optionRect[j] = RECT{kPanelX, y, kPanelX + kPanelWidth, y + kPanelHeight};
    DrawOptionText(e, j);
  }
  e.choiceSelected = e.choicePrevious = 0;
  e.hoveredButton = 0;
  SparkleTime = plat::timeGetTime();
  TraceChoice(e);
  if (!gConfig.cursorWarp || !gMouse) {
    e.subState = kMenu;
    return;
  }
  const RECT& first = e.optionRect[0];
  e.choiceTargetX = static_cast<std::int16_t>((first.left + first.right) / 2);
  e.choiceTargetY = static_cast<std::int16_t>((first.top + first.bottom) / 2);
  e.choiceStartX = static_cast<std::int16_t>(gMouse->x);
  e.choiceStartY = static_cast<std::int16_t>(gMouse->y);
  e.subState = kGlide;
}

// The cursor eases onto the first option in 150 ms; Ctrl puts it there at once.
void Glide(ScriptEngine& e) {
  const std::uint32_t now = plat::timeGetTime();
  const std::uint64_t q = std::uint64_t{plat::Elapsed(SparkleTime, now)} * 90 / 150;
  e.progressLevel = static_cast<std::int16_t>(std::min<std::uint64_t>(q, 90));
  if (q < 90 && !(gMouse && gMouse->ctrl)) {
    const double s = SinDeg(static_cast<int>(q) + 90);
    const int x = e.choiceTargetX + static_cast<int>(s * (e.choiceStartX - e.choiceTargetX));
    const int y = e.choiceTargetY + static_cast<int>(s * (e.choiceStartY - e.choiceTargetY));
    MoveCursorInWindow(e.hwnd, x, y);
    return;
  }
  MoveCursorInWindow(e.hwnd, e.choiceTargetX, e.choiceTargetY);
  SparkleTime = now;
  if (gMouse) gMouse->left = 0;
  e.subState = kMenu;
}

// The title's own script offers its choices without the play shortcuts.
bool InStartScript() {
  static constexpr char kStart[] = "start.s";
  if (!gScene) return false;
  const char* name = gScene->scriptName;
  for (std::size_t i = 0; i < sizeof kStart; ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (c != kStart[i]) return false;
  }
  return true;
}

// A right click, a left click or Space brings back the window hidden before.
void ShowAgain(ScriptEngine& e) {
  const bool asked = (gMouse && (gMouse->left || gMouse->right)) || (gKeyboard && gKeyboard->space);
  if (!asked) return;
  Image::Copy(BackBuffer(), 0, 0, MenuBackdrop, 0, 0, 800, 600);
  DeleteEngineImage(MenuBackdrop);
  if (gMouse) gMouse->left = gMouse->right = 0;
  if (gKeyboard) gKeyboard->space = 0;
  e.windowHidden = 0;
  RepaintWholeScreen();
  plat::InvalidateRect(e.hwnd, nullptr, 0);
}

void OpenBacklog() {
  TakeMenuBackdrop();
  if (gScene) {
    gScene->previousMode = ModeChoice;
    gScene->mode = ModeBacklog;
  }
  if (gMouse) gMouse->middle = 0;
}

void OpenSystemMenu(ScriptEngine& e) {
  StopLineSounds();
  TakeMenuBackdrop();
  if (gScene) {
    gScene->previousMode = ModeChoice;
    gScene->mode = ModeSystemMenu;
  }
  if (gMouse) gMouse->right = 0;
  e.skipMode = e.autoMode = 0;
  e.speaker.reset();
}

std::uint8_t OptionUnderMouse(const ScriptEngine& e) {
  if (!gMouse) return 0;
  for (int j = 0; j < OptionCount(e); ++j)
    if (PointInRect(e.optionRect[j], gMouse->x, gMouse->y)) return static_cast<std::uint8_t>(j + 1);
  return 0;
}

// Up goes to the previous option and Down to the next, both round; from no
// selection Up takes the first and Down the last.
int OptionAbove(int selected, int count) { return selected == 0 ? 1 : selected == 1 ? count : selected - 1; }
int OptionBelow(int selected, int count) { return selected == 0 ? count : selected == count ? 1 : selected + 1; }

// The cursor follows a key onto its option.
void MoveByKeys(ScriptEngine& e) {
  if (!gKeyboard) return;
  const int count = OptionCount(e);
  for (std::uint8_t* key : {&gKeyboard->up, &gKeyboard->down}) {
    if (!*key) continue;
    const int s = e.choiceSelected;
    const int next = key == &gKeyboard->up ? OptionAbove(s, count) : OptionBelow(s, count);
    e.choiceSelected = static_cast<std::uint8_t>(next);
    const RECT& r = e.optionRect[next - 1];
    MoveCursorInWindow(e.hwnd, r.left + 450, r.top + 30);
    *key = 0;
  }
}

void RunMenu(ScriptEngine& e) {
  if (gScene) gScene->dirtyRect = RECT{kPanelX, e.choiceFirstY, kPanelX + kPanelWidth, 436};
  if (e.windowHidden) {
    ShowAgain(e);
    return;
  }
  const bool start = InStartScript();
  if (!start && ((gMouse && gMouse->middle) || (gKeyboard && gKeyboard->left))) OpenBacklog();
  e.choicePrevious = e.choiceSelected;
  e.choiceSelected = OptionUnderMouse(e);
  MoveByKeys(e);
  // A replay offers only the way taken before.
  if (e.replayMode && e.choiceSelected && !Visited(e, e.choiceSelected - 1)) e.choiceSelected = 0;
  if (e.choicePrevious != e.choiceSelected && e.choicePrevious) DrawPanel(e, e.choicePrevious - 1, false);
  const std::uint32_t now = plat::timeGetTime();
  if (e.choiceSelected && plat::Elapsed(SparkleTime, now) > 28) {
    StepSparkles();
    SparkleTime = now;
    DrawPanel(e, e.choiceSelected - 1, true);
  }
  if (!gMouse) return;
  if (gMouse->right && !start) {
    if (e.replayMode) {
      AskToLeaveReplay(e);
    } else {
      OpenSystemMenu(e);
    }
  } else if (gMouse->left) {
    gMouse->left = 0;
    if (!e.choiceSelected) return;
    if (!gConfig.seOff) PlayClickSound();
    e.subState = kPick;
  }
}

}  // namespace

void ScriptEngine::PickOption() {
  const int j = choiceSelected - 1;
  if (j < 0 || j >= OptionCount(*this)) {
    subState = kMenu;
    return;
  }
  // Op 29 checked the offset against this script; only another script
  // loaded under the menu could make it miss.
  if (!IsValidScriptTarget(optionOffset[j], scriptSize)) {
    Fault(27, IpOffset());
    subState = 0;
    if (gScene) gScene->mode = ModeScript;
    return;
  }
  // The marks must fit the row too: the text gives way, never inside a character.
  char text[255 - kPickMarkBytes + 1];
  CopyBounded(text, sizeof text, OptionText(*this, j));
  AddBacklogRow(std::string(kPickOpen) + text + kPickClose, "", "");
  if (gScene) gScene->backlogCount += 1;
  ip = base + optionOffset[j];
  if (std::uint8_t* flag = VisitedFlag(*this, j)) *flag = 1;
  RepaintWholeScreen();
  windowShown = 0;
  Image::Copy(BackBuffer(), 0, 0, ImageTable[0], 0, 0, 800, 600);
  DeleteEngineImage(PageImage);
  if (trace::Enabled()) trace::Emit({"pick", std::to_string(j)});
  subState = kLeave;
}

void ScriptEngine::RunChoice() {
  // Only op 27 checks for options; a menu entered otherwise without any would
  // offer nothing and never end, so it leaves on the next frame.
  if (OptionCount(*this) == 0 && subState != kLeave) {
    subState = kLeave;
    return;
  }
  switch (subState) {
    case kSetUp: SetUp(*this); break;
    case kGlide: Glide(*this); break;
    case kMenu: RunMenu(*this); break;
    case kPick: PickOption(); break;
    case kLeave:
      if (gMouse) gMouse->left = 0;
      subState = 0;
      if (gScene) gScene->mode = ModeScript;
      break;
    default: break;
  }
}
