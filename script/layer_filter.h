// The filters that screen effects 10 to 13 lay on a picture; effects 11 and
// 13 leave theirs on layer 1 and in ScriptEngine::layerFilter, and a restored
// game lays the same filter on layer 1 again.
#pragma once
#include <cstdint>

class Image;

inline constexpr std::uint8_t kFilterNone = 0;
inline constexpr std::uint8_t kFilterNegative = 1;
// The second filter leaves the picture as it is: its routine draws nothing,
// which would turn the filtered layer black.
inline constexpr std::uint8_t kFilterSecond = 2;

// The 800x600 screen of `source` through `filter` into `target`; any other
// filter value draws nothing.
void ApplyLayerFilter(std::uint8_t filter, Image* target, Image* source);
