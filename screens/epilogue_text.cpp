#include "screens/epilogue_text.h"

#include "frame/scene_state.h"
#include "script/message_text.h"
#include "script/script_engine.h"
#include "script/text_layout.h"

namespace {

constexpr int kLineBytes = 70;

int CentredX(int bytes) { return 400 - (bytes / 2) * 11; }

}  // namespace

EpiloguePen EpilogueLineStart(const char* line) {
  const MessageText t = MessageText::Of(line);
  if (t.length <= kLineBytes) return EpiloguePen{CentredX(t.length), 530};
  int before = 0;
  while (before < t.length && !t.LineBreak(before)) before += t.CharLength(before);
  return EpiloguePen{CentredX(before), 518};
}

void DrawEpilogueLine(ScriptEngine& e, const char* line, EpiloguePen pen) {
  TextLayout layout = LetterboxLayout();
  layout.wrapStart = 72;
  layout.wrapStep = 40;
  LayoutCursor cursor;
  cursor.x = pen.x;
  cursor.y = pen.y;
  e.rubyOpen = 0;  // a text begins
  // An in-text voice would hand the frame to play's voice step and end the
  // screen; the epilogue keeps its mode and draws on (its voices are its own).
  while (LayOutText(e, layout, line, cursor, LayoutPace::kAll) == LayoutStop::kPause) {
    e.textPause = 0;
    if (gScene) gScene->mode = ModeEpilogue;
  }
}
