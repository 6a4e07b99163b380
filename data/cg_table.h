// The picture gallery's table: 48 rows of up to four picture files under
// bmp\ (a null entry is a missing variant), and the marking of a picture as
// seen when play shows it.
#pragma once
#include <string_view>

inline constexpr int kCgRows = 48;
inline constexpr int kCgVariants = 4;

extern const char* const CgTable[kCgRows][kCgVariants];

// Walks the table row by row, each row's variants in order, and at the first
// entry equal to `name` (letter case aside, extension included) sets its flag
// in ConfigData::cgSeen. False when no entry matches.
bool MarkCgSeen(std::string_view name);
