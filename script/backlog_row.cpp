/*
 * Fills one index across three parallel backlog tables; the row is kept only once the caller
 * raises the count, as PickOption does, otherwise the next call overwrites it.
 */
#include "script/backlog_row.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/play_trace.h"
#include "frame/scene_state.h"
#include "script/bounded_copy.h"

namespace {
// Bounded by the array, so a row lacking a zero byte ends at 256 bytes.
std::string_view Row(const char (&row)[256]) { return std::string_view(row, strnlen(row, sizeof row)); }
}  // namespace

void AddBacklogRow(std::string_view text, std::string_view speaker, std::string_view voice) {
  if (!gScene) return;
  SceneState& s = *gScene;
  // A count restored from elsewhere may lie outside the tables; it is taken
  // back to a row that exists.
  s.backlogCount = std::clamp(s.backlogCount, 0, kBacklogCapacity);
  if (s.backlogCount >= kBacklogCapacity) {
    // Ascending order matters: each row is read before it is overwritten, while descending would
    // spread the last row through the table.
    for (int row = 0; row + 1 < kBacklogCapacity; ++row) {
      CopyBounded(s.backlogText[row], 256, Row(s.backlogText[row + 1]));
      CopyBounded(s.backlogSpeaker[row], 256, Row(s.backlogSpeaker[row + 1]));
      CopyBounded(s.backlogVoice[row], 256, Row(s.backlogVoice[row + 1]));
    }
    s.backlogCount = kBacklogCapacity - 1;
  }
  const int row = s.backlogCount;
  CopyBounded(s.backlogText[row], sizeof s.backlogText[row], text);
  CopyBounded(s.backlogSpeaker[row], sizeof s.backlogSpeaker[row], speaker);
  CopyBounded(s.backlogVoice[row], sizeof s.backlogVoice[row], voice);
  // Traces the stored fields, so any cut shows.
  if (trace::Enabled())
    trace::Emit({"backlog", std::to_string(row), trace::Text(s.backlogSpeaker[row]), trace::Text(s.backlogText[row]),
                 trace::Text(s.backlogVoice[row])});
}
