// OK over play: what play shows is made again with the settings just chosen
// (the window's opacity above all), so that the fade ends on the picture
// play resumes with. The texts come from the backlog, whose count a restored
// save may carry out of range: only rows 0..255 are ever typed.
#include <algorithm>
#include <cstring>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/config_controls.h"
#include "script/message_text.h"
#include "script/scene_images.h"
#include "script/script_engine.h"
#include "script/text_layout.h"

namespace config_screen {

namespace {

// From a choice's system menu play goes back to the choice, which waits in
// its own sub-state; marking the text complete there would leave the choice
// at once without an option taken.
void MarkTextComplete(ScriptEngine& e) {
  if (gScene->previousMode != ModeChoice) e.subState = 3;
}

// Style 1: the sprites over the background kept without them, the page
// window at the chosen opacity, the last texts typed in their columns.
void RebuildPage(ScriptEngine& e) {
  Image* background = ImageTable[65];
  if (!background) return;  // the fade ends on the settings page
  CopyIntoScreen(ImageTable[kPage], background);
  Image* page = ImageTable[kPage];
  e.DrawSpriteSet(page);
  if (WindowImage)
    Image::BlendAlphaFaded(page, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height(), WindowAlpha());
  if (WindowButtonsImage)
    Image::BlendAlpha(page, 0, 0, WindowButtonsImage, 0, 0, WindowButtonsImage->Width(), WindowButtonsImage->Height());
  PageRedraw redraw;
  redraw.target = page;
  RedrawPage(e, redraw);
  MarkTextComplete(e);
  CopyIntoScreen(ImageTable[0], page);
}

// Styles 0 and 2: the bottom window made again at the chosen opacity with
// the speaker and the current message typed at once, in the font play has.
void RebuildWindow(ScriptEngine& e) {
  CopyIntoScreen(ImageTable[kPage], MenuBackdrop);
  if (!WindowImage) return;
  Image* composite = new Image();
  composite->Create(e.hwnd, WindowImage->Width(), WindowImage->Height(), 32);
  Image::CopySetAlpha(composite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height(), WindowAlpha());
  DeleteImage(WindowComposite);
  WindowComposite = composite;
  TextLayout layout = WindowLayout(LayoutUse::kRebuild);
  layout.rubyCross = -13;  // the reading sits where live typing puts it
  if (e.speaker) DrawSpeakerName(layout, e.speaker.get());
  const int row = std::min(gScene->backlogCount, 256) - 1;
  if (row >= 0) {
    char text[256];
    std::memcpy(text, gScene->backlogText[row], 255);
    text[255] = '\0';
    LayoutCursor cursor = WindowStart();
    e.rubyOpen = 0;
    LayOutText(e, layout, text, cursor, LayoutPace::kAll);
    e.penX = static_cast<std::int16_t>(cursor.x);
    e.penY = static_cast<std::int16_t>(cursor.y);
  }
  MarkTextComplete(e);
}

}  // namespace

void RebuildPlay() {
  if (!gEngine || !gScene) return;
  if (gEngine->windowStyle == 1) {
    RebuildPage(*gEngine);
  } else {
    RebuildWindow(*gEngine);
  }
}

}  // namespace config_screen
