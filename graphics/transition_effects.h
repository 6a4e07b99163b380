// The routines behind TransitionHandlers, one per effect; the rule wipe serves
// entries 40 to 59, 69 and 70. Each has the TransitionFn signature:
//   int (Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy,
//        int w, int h, int level, int param)
#pragma once
#include "graphics/image.h"

using TransitionEffect = int(Image* dst, Image* a, Image* b, int dx, int dy, int sx, int sy, int w, int h, int level,
                             int param);

TransitionEffect TransitionEffect0, TransitionEffect1, TransitionEffect2, TransitionEffect3, TransitionEffect4,
    TransitionEffect5, TransitionEffect6, TransitionEffect7, TransitionEffect8, TransitionEffect9;
TransitionEffect TransitionEffect10, TransitionEffect11, TransitionEffect12, TransitionEffect13, TransitionEffect14,
    TransitionEffect15, TransitionEffect16, TransitionEffect17, TransitionEffect18, TransitionEffect19;
TransitionEffect TransitionEffect20, TransitionEffect21, TransitionEffect22, TransitionEffect23, TransitionEffect24,
    TransitionEffect25, TransitionEffect26, TransitionEffect27, TransitionEffect28, TransitionEffect29;
TransitionEffect TransitionEffect30, TransitionEffect31, TransitionEffect32, TransitionEffect33, TransitionEffect34,
    TransitionEffect35, TransitionEffect36, TransitionEffect37, TransitionEffect38;
// The plain crossfade of every screen fade.
TransitionEffect TransitionEffect39;
// Entries 40 to 59, 69 and 70.
TransitionEffect TransitionRuleWipe;
TransitionEffect TransitionEffect60, TransitionEffect61, TransitionEffect62, TransitionEffect63, TransitionEffect64,
    TransitionEffect65, TransitionEffect66, TransitionEffect67, TransitionEffect68;
TransitionEffect TransitionEffect71, TransitionEffect72, TransitionEffect73, TransitionEffect74, TransitionEffect75,
    TransitionEffect76, TransitionEffect77, TransitionEffect78, TransitionEffect79;
