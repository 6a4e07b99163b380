// Writing a row of the backlog tables of the scene state.
#pragma once
#include <string_view>

// Writes row `backlogCount` (text, speaker, voice, each cut to 255 bytes at
// a character boundary) without advancing the count. At 250 rows the oldest
// drops first: the rows move down by one and the count goes to 249.
void AddBacklogRow(std::string_view text, std::string_view speaker, std::string_view voice);
