// The message mode around the typing: its start (speaker lines, skip that
// reaches unread text), the set-up of each style, the wait for a click, Ctrl,
// skip or the auto timer, hiding the window, and leaving the line. Also the
// silent pass of op 62 (mode 36), the mid-text click wait of the page style
// (mode 55) and the animated click-wait icon.
#include <algorithm>
#include <cstring>
#include <memory>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "script/channel_slots.h"
#include "script/message_mode.h"
#include "script/script_engine.h"

namespace {

bool InMode(SceneMode mode) { return gScene && gScene->mode == mode; }

void DeleteBackdrop() {
  Image* old = MenuBackdrop;
  MenuBackdrop = nullptr;
  delete old;
}

// A speaker line (＃name) names the speaker of the next message.
void TakeSpeaker(ScriptEngine& e, MessageText line) {
  // The size leaves out the two bytes of the mark and adds one for the NUL. A line of 8 bytes
  // allocates 7: six for the name, and a last byte that stays 0 because make_unique zeroes the
  // array. SpeakerLine must have held, so length is at least 2, and a bare mark gives an empty
  // name.
  e.speaker = std::make_unique<char[]>(static_cast<std::size_t>(line.length) - 1);
  std::memcpy(e.speaker.get(), line.bytes + 2, static_cast<std::size_t>(line.length) - 2);
  if (gMouse) gMouse->left = 0;
  gScene->mode = ModeScript;
}

// The skip button of the page style, drawn unlit.
void DrawSkipButtonUnlit() {
  for (Image* target : {ImageTable[0], BackBuffer()})
    Image::BlendAlpha(target, 766, 165, WindowButtonsImage, 766, 165, 25, 40);
}

}  // namespace

void RestartClickWaitIcon(ScriptEngine& e) {
  e.clickWaitStart = static_cast<std::int32_t>(plat::timeGetTime());
  e.clickWaitFrame = 0;
}

// The global points to the new picture before the old one is deleted, so it is never left on a
// freed image.
void LoadClickWaitImage(const ScriptEngine& e, const char* name) {
  Image* old = ClickWaitImage;
  ClickWaitImage = new Image();
  ClickWaitImage->Load(e.hwnd, name);
  delete old;
}

MessageMode::MessageMode(ScriptEngine& e, Style style, const char* text) : e_(e), style_(style), text_(text) {}

// The object lives for a single call, so whatever must last between frames (sub-state, cursor,
// timers, hidden flag) is kept in the engine or the scene. One sub-state runs per call, so a step
// that sets the next one takes effect on the following frame.
void MessageMode::RunFrame() {
  if (!gScene) return;
  if (style_ != kLetterbox) {
    e_.HandleSystemKeys();
    // The system keys may have opened another screen; this frame is theirs.
    if (!InMode(ModeMessage)) return;
    // Wait reads this to keep a click on a window button from also advancing the text.
    e_.hoveredButton = e_.HitTestWindowButton();
  }
  switch (e_.subState) {
    case 0: Start(); break;
    case 1: SetUp(); break;
    case 2: Type(); break;
    case 3: Wait(); break;
    case 4: Delay(); break;
    default: break;
  }
}

void MessageMode::Start() {
  if (style_ != kLetterbox) {
    // Skip mode ends here, before anything is typed, when it reaches a scene not yet read and the
    // setting forbids skipping unread text. The button test below comes after this, so a skip that
    // has just ended shows the button unlit.
    if (e_.skipMode && !IsSceneRead(e_.sceneId) && gConfig.skipUnread == 0) {
      e_.skipMode = 0;
      e_.buttonPressed = 0;
    }
    if (style_ == kPage && !e_.skipMode) DrawSkipButtonUnlit();
  }
  // A fresh window clears the previous text.
  if (style_ == kWindow && WindowImage)
    Image::CopySetAlpha(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height(),
                        WindowAlpha());
  const MessageText t = MessageText::Of(text_);
  // A speaker line is used up here: TakeSpeaker returns to script mode with the sub-state still 0,
  // so the next message begins at Start again and finds the name in the engine.
  if (style_ != kLetterbox && t.SpeakerLine()) {
    TakeSpeaker(e_, t);
    return;
  }
  if (style_ == kLetterbox) e_.speaker.reset();
  e_.windowShown = 1;
  e_.subState = 1;
}

void MessageMode::SetUp() {
  LayoutCursor c;
  switch (style_) {
    case kWindow: {
      if (e_.speaker) DrawSpeakerName(LiveLayout(), e_.speaker.get());
      c = WindowStart();
      e_.lineCount = 0;
      break;
    }
    case kPage:
      e_.speaker.reset();
      // The page style goes on from the pen position the engine kept and counts one more line,
      // while the window style begins afresh with a count of 0.
      c = PageStart(e_.penX);
      e_.hoveredButton = 0;
      ++e_.lineCount;
      break;
    case kLetterbox:
      if (Image* screen = BackBuffer()) screen->FillRect(0, 490, 800, 110, 0);
      c = LetterboxStart(LiveLayout(), text_);
      break;
  }
  StoreCursor(c);
  // A base left open by the text before begins nothing here.
  e_.rubyOpen = 0;
  // The count rises once per message and stops at kBacklogCapacity. The letterbox style adds
  // nothing to it.
  if (style_ != kLetterbox) gScene->backlogCount = std::min(gScene->backlogCount + 1, kBacklogCapacity);
  e_.subState = 2;
}

// The order matters: a hidden window takes the whole frame first, so the click that brings it back
// cannot also advance the text. Auto comes last, so a click in the same frame is handled as a
// click, with its rules for stopping sounds.
void MessageMode::Wait() {
  if (ShowAgain() || Hide() || OpenBacklog()) return;
  MouseState* mouse = gMouse;
  const bool click = mouse && mouse->left && (style_ == kLetterbox || (!e_.buttonPressed && !e_.hoveredButton));
  if (click || CtrlSkipping(e_) || SkipOver(e_)) {
    Leave(false);
  } else if (e_.autoMode && AutoDue()) {
    Leave(true);
  }
}

// Returns true for as long as the window is hidden, even with no input, so that Wait does nothing
// else. The presses that reveal it are zeroed, or a later frame could take them for an advance or
// another hide.
bool MessageMode::ShowAgain() {
  if (!e_.windowHidden) return false;
  MouseState* mouse = gMouse;
  KeyboardState* keys = gKeyboard;
  if (!((mouse && (mouse->right || mouse->left)) || (keys && keys->space))) return true;
  if (mouse) mouse->right = mouse->left = 0;
  if (keys) keys->space = 0;
  Image::Copy(BackBuffer(), 0, 0, MenuBackdrop, 0, 0, 800, 600);
  // The page style's text is drawn into layer 0 as well, and Hide took its backdrop from there, so
  // both images get it back.
  if (style_ == kPage) Image::Copy(ImageTable[0], 0, 0, MenuBackdrop, 0, 0, 800, 600);
  DeleteBackdrop();
  RepaintAll();
  e_.windowHidden = 0;
  e_.windowShown = 1;
  return true;
}

bool MessageMode::Hide() {
  MouseState* mouse = gMouse;
  KeyboardState* keys = gKeyboard;
  const bool space = keys && keys->space;
  // Space hides in all three styles; the right button does so outside the letterbox style and when
  // the setting allows it.
  const bool right = style_ != kLetterbox && mouse && mouse->right && gConfig.rightClickHides;
  if (!space && !right) return false;
  if (space) keys->space = 0;
  if (right) mouse->right = 0;
  if (style_ == kPage) {
    TakeMenuBackdrop(ImageTable[0]);
    // Layer 0 holds the page's text, so the view without text comes from backup 66. The other
    // styles can show layer 0 itself.
    Image::Copy(BackBuffer(), 0, 0, ImageTable[66], 0, 0, 800, 600);
  } else {
    TakeMenuBackdrop();
    Image::Copy(BackBuffer(), 0, 0, ImageTable[0], 0, 0, 800, 600);
  }
  RepaintAll();
  e_.windowHidden = 1;
  e_.windowShown = 0;
  return true;
}

// The sub-state stays at 3, so a return to message mode resumes the wait instead of typing the
// line again.
bool MessageMode::OpenBacklog() {
  if (style_ != kLetterbox || !gKeyboard || !gKeyboard->left) return false;
  EmptyVoiceSlot(0);
  EmptySeSlot(1);
  TakeMenuBackdrop();
  gScene->previousMode = ModeMessage;
  gScene->mode = ModeBacklog;
  if (gMouse) gMouse->middle = 0;
  return true;
}

// With a voice, auto waits for its end; without one, for the auto delay
// (a delay below zero, from a Config.dat value above 100, has passed).
bool MessageMode::AutoDue() {
  if (VoiceChannel* voice = VoiceSlots[0]) {
    if (!voice->IsStopped()) return false;
    EmptyVoiceSlot(0);
    return true;
  }
  // A speed of 50 waits 3000 - 1500 = 1500 ms, and 120 gives -600. The sign is tested before the
  // cast, since a negative wait would turn into a huge unsigned one and auto would appear stuck.
  const long wait = 3000L - 30L * gConfig.autoSpeed;
  return wait < 0 || plat::Elapsed(static_cast<std::uint32_t>(e_.textDoneTime), plat::timeGetTime()) >
                         static_cast<std::uint32_t>(wait);
}

// Leaving by auto stops no sounds here, as AutoDue has already emptied the voice slot if a voice
// was playing. Sub-state 0 makes the next message begin at Start, and dropping the speaker keeps
// the name from carrying over to it.
void MessageMode::Leave(bool byAuto) {
  if (gMouse) gMouse->left = 0;
  if (!byAuto) {
    if (gConfig.stopVoiceOnAdvance || style_ == kLetterbox) EmptyVoiceSlot(0);
    EmptySeSlot(1);
  }
  MarkCurrentSceneRead(e_);
  e_.subState = 0;
  e_.speaker.reset();
  gScene->mode = ModeScript;
  if (style_ == kPage) e_.particleKind = 0;
}

TextLayout MessageMode::LiveLayout() const {
  switch (style_) {
    case kPage: return PageLayout(ImageTable[0], LayoutUse::kLive);
    case kLetterbox: return LetterboxLayout();
    default: return WindowLayout(LayoutUse::kLive);
  }
}

LayoutCursor MessageMode::CursorFromEngine() const {
  LayoutCursor c;
  c.index = e_.textIndex;
  c.units = e_.lineUnits;
  c.x = e_.penX;
  c.y = e_.penY;
  return c;
}

void MessageMode::StoreCursor(const LayoutCursor& c) {
  e_.textIndex = c.index;
  // The engine's field has eight bits: 300 units are kept as 255, where a plain cast would wrap to
  // 44.
  e_.lineUnits = static_cast<std::uint8_t>(std::min(c.units, 255));
  e_.penX = static_cast<std::int16_t>(c.x);
  e_.penY = static_cast<std::int16_t>(c.y);
}

void ScriptEngine::ShowMessageWindow(const char* text) { MessageMode(*this, MessageMode::kWindow, text).RunFrame(); }
void ScriptEngine::ShowMessageFullScreen(const char* text) { MessageMode(*this, MessageMode::kPage, text).RunFrame(); }
void ScriptEngine::ShowMessageLetterbox(const char* text) {
  MessageMode(*this, MessageMode::kLetterbox, text).RunFrame();
}

// Op 62's text goes into the backlog and marks the scene read; nothing is
// drawn.
void ScriptEngine::PassMessage(const char* text) {
  if (!gScene) return;
  const MessageText t = MessageText::Of(text);
  // One step per call, so a text takes three frames. A speaker line ends at the first step and
  // leaves its name for the next message, and the count rises under the same cap as in SetUp.
  switch (subState) {
    case 0:
      if (t.SpeakerLine()) {
        TakeSpeaker(*this, t);
      } else {
        subState = 1;
      }
      break;
    case 1:
      gScene->backlogCount = std::min(gScene->backlogCount + 1, kBacklogCapacity);
      subState = 2;
      break;
    case 2:
      speaker.reset();
      MarkCurrentSceneRead(*this);
      subState = 0;
      gScene->mode = ModeScript;
      break;
    default: break;
  }
}

void ScriptEngine::WaitPageEnd() {
  if (!gScene) return;
  HandleSystemKeys();
  if (!InMode(ModePageEnd)) return;
  hoveredButton = HitTestWindowButton();
  // A hovered button holds back skip and auto too, not just the click.
  if (subState != 3 || hoveredButton) return;
  MouseState* mouse = gMouse;
  if (!((mouse && (mouse->left || mouse->ctrl)) || skipMode || autoMode)) return;
  // The icon goes; typing goes on after the mark.
  Image::Copy(BackBuffer(), penX - 5, penY + 20, ImageTable[0], penX - 5, penY + 20, 28, 28);
  // Cleared so that the press which ended this wait does not also act on the typing that follows.
  if (mouse) mouse->left = mouse->ctrl = 0;
  LoadClickWaitImage(*this, "system\\click_wait00.bmp");
  // Going back to sub-state 2 skips Start and SetUp, which would clear the window or reset the
  // cursor in the middle of the text.
  subState = 2;
  gScene->mode = ModeMessage;
}

bool ScriptEngine::DrawClickWaitIcon(int x, int y) {
  if (subState != 3 || autoMode) return true;
  // The page style has this icon at the end of a message; its mid-text wait runs in another mode
  // and so gets the four-frame icon.
  const bool pageIcon = windowStyle == 1 && InMode(ModeMessage);
  const std::uint32_t period = pageIcon ? 80 : 360;
  const int frames = pageIcon ? 5 : 4;
  const std::uint32_t now = plat::timeGetTime();
  // The second modulo keeps a negative stored frame in range: with 4 frames, -1 becomes 3. It also
  // fits a frame left by the five-frame icon to the four-frame one.
  int frame = ((clickWaitFrame % frames) + frames) % frames;
  // At most one frame passes per call and timing restarts from now, so a long pause does not make
  // the icon race to catch up.
  if (plat::Elapsed(static_cast<std::uint32_t>(clickWaitStart), now) > period) {
    clickWaitStart = static_cast<std::int32_t>(now);
    frame = (frame + 1) % frames;
  }
  clickWaitFrame = frame;
  if (pageIcon) {
    Image::BlendAlpha(BackBuffer(), x + 16, y + 18, ClickWaitImage, frame * 28, 0, 28, 18);
  } else {
    Image::BlendAlpha(BackBuffer(), x, y, ClickWaitImage, 0, 0, 33, 24);
    // Frame 0 is the base picture, already drawn above; the other frames are blended over it.
    if (frame != 0) Image::BlendAlpha(BackBuffer(), x, y, ClickWaitImage, frame * 33, 0, 33, 24);
  }
  return true;
}
