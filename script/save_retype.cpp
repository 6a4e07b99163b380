// The recorded texts typed again after a restore, through the message layout.
#include <cstring>
#include <string>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "script/save_rebuild.h"
#include "script/save_record.h"
#include "script/script_engine.h"
#include "script/text_layout.h"

void RetypeWindowText(ScriptEngine& e, const SaveRecordData& r) {
  TextLayout layout = WindowLayout(LayoutUse::kRebuild);
  // Both fields were checked to end inside their width.
  if (r.speaker[0]) DrawSpeakerName(layout, r.speaker);
  LayoutCursor cursor = WindowStart();
  e.rubyOpen = 0;
  LayOutText(e, layout, r.messageCopy, cursor, LayoutPace::kAll);
}

void RetypePageText(ScriptEngine& e, const SaveRecordData& r, bool pageEnd) {
  PageRedraw page;
  page.target = ImageTable[0];
  page.outlined = !pageEnd;
  page.keepFreshColumn = true;
  if (pageEnd && gScene && gScene->backlogCount > 0) {
    // The line that waits at its mark is the current message again.
    e.SetMessage(gScene->backlogText[gScene->backlogCount - 1]);
    std::int32_t typed;
    std::memcpy(&typed, &r.typedIndex, sizeof typed);
    page.lastTextEnd = typed;
  }
  RedrawPage(e, page);
}
