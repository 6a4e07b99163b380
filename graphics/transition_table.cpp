// The table of the 80 transition effects, indexed by effect number. The rule
// wipe serves 40 to 59, 69 and 70; every other entry is its own routine.
#include "graphics/transition.h"
#include "graphics/transition_effects.h"

// Four a line, so that a row starts at a multiple of 4.
// clang-format off
const TransitionFn TransitionHandlers[kTransitionCount] = {
    TransitionEffect0, TransitionEffect1, TransitionEffect2, TransitionEffect3,
    TransitionEffect4, TransitionEffect5, TransitionEffect6, TransitionEffect7,
    TransitionEffect8, TransitionEffect9, TransitionEffect10, TransitionEffect11,
    TransitionEffect12, TransitionEffect13, TransitionEffect14, TransitionEffect15,
    TransitionEffect16, TransitionEffect17, TransitionEffect18, TransitionEffect19,
    TransitionEffect20, TransitionEffect21, TransitionEffect22, TransitionEffect23,
    TransitionEffect24, TransitionEffect25, TransitionEffect26, TransitionEffect27,
    TransitionEffect28, TransitionEffect29, TransitionEffect30, TransitionEffect31,
    TransitionEffect32, TransitionEffect33, TransitionEffect34, TransitionEffect35,
    TransitionEffect36, TransitionEffect37, TransitionEffect38, TransitionEffect39,
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,
    TransitionEffect60, TransitionEffect61, TransitionEffect62, TransitionEffect63,
    TransitionEffect64, TransitionEffect65, TransitionEffect66, TransitionEffect67,
    TransitionEffect68, TransitionRuleWipe, TransitionRuleWipe, TransitionEffect71,
    TransitionEffect72, TransitionEffect73, TransitionEffect74, TransitionEffect75,
    TransitionEffect76, TransitionEffect77, TransitionEffect78, TransitionEffect79,
};
// clang-format on
