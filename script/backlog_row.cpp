#include "script/backlog_row.h"

#include <cstring>

#include "frame/scene_state.h"
#include "script/bounded_copy.h"

void AddBacklogRow(std::string_view text, std::string_view speaker, std::string_view voice) {
  if (!gScene) return;
  SceneState& s = *gScene;
  // A count restored from elsewhere may lie outside the tables; it is taken
  // back to a row that exists.
  if (s.backlogCount < 0) s.backlogCount = 0;
  if (s.backlogCount >= kBacklogCapacity) {
    for (auto* table : {s.backlogText, s.backlogSpeaker, s.backlogVoice})
      std::memmove(table[0], table[1], sizeof table[0] * (kBacklogCapacity - 1));
    s.backlogCount = kBacklogCapacity - 1;
  }
  const int row = s.backlogCount;
  CopyBounded(s.backlogText[row], sizeof s.backlogText[row], text);
  CopyBounded(s.backlogSpeaker[row], sizeof s.backlogSpeaker[row], speaker);
  CopyBounded(s.backlogVoice[row], sizeof s.backlogVoice[row], voice);
}
