// The table of the 80 transition effects, and the effects not yet written
// (they draw nothing and return 0).
#include "graphics/transition.h"
#include "graphics/transition_effects.h"

#define VELMORA_EMPTY_EFFECT(name) \
  int name(Image*, Image*, Image*, int, int, int, int, int, int, int, int) { return 0; }

VELMORA_EMPTY_EFFECT(TransitionEffect0)
VELMORA_EMPTY_EFFECT(TransitionEffect1)
VELMORA_EMPTY_EFFECT(TransitionEffect2)
VELMORA_EMPTY_EFFECT(TransitionEffect3)
VELMORA_EMPTY_EFFECT(TransitionEffect4)
VELMORA_EMPTY_EFFECT(TransitionEffect5)
VELMORA_EMPTY_EFFECT(TransitionEffect6)
VELMORA_EMPTY_EFFECT(TransitionEffect7)
VELMORA_EMPTY_EFFECT(TransitionEffect8)
VELMORA_EMPTY_EFFECT(TransitionEffect9)
VELMORA_EMPTY_EFFECT(TransitionEffect10)
VELMORA_EMPTY_EFFECT(TransitionEffect11)
VELMORA_EMPTY_EFFECT(TransitionEffect12)
VELMORA_EMPTY_EFFECT(TransitionEffect13)
VELMORA_EMPTY_EFFECT(TransitionEffect14)
VELMORA_EMPTY_EFFECT(TransitionEffect15)
VELMORA_EMPTY_EFFECT(TransitionEffect16)
VELMORA_EMPTY_EFFECT(TransitionEffect17)
VELMORA_EMPTY_EFFECT(TransitionEffect18)
VELMORA_EMPTY_EFFECT(TransitionEffect19)
VELMORA_EMPTY_EFFECT(TransitionEffect20)
VELMORA_EMPTY_EFFECT(TransitionEffect21)
VELMORA_EMPTY_EFFECT(TransitionEffect22)
VELMORA_EMPTY_EFFECT(TransitionEffect23)
VELMORA_EMPTY_EFFECT(TransitionEffect24)
VELMORA_EMPTY_EFFECT(TransitionEffect25)
VELMORA_EMPTY_EFFECT(TransitionEffect26)
VELMORA_EMPTY_EFFECT(TransitionEffect27)
VELMORA_EMPTY_EFFECT(TransitionEffect28)
VELMORA_EMPTY_EFFECT(TransitionEffect29)
VELMORA_EMPTY_EFFECT(TransitionEffect30)
VELMORA_EMPTY_EFFECT(TransitionEffect31)
VELMORA_EMPTY_EFFECT(TransitionEffect32)
VELMORA_EMPTY_EFFECT(TransitionEffect33)
VELMORA_EMPTY_EFFECT(TransitionEffect34)
VELMORA_EMPTY_EFFECT(TransitionEffect35)
VELMORA_EMPTY_EFFECT(TransitionEffect36)
VELMORA_EMPTY_EFFECT(TransitionEffect37)
VELMORA_EMPTY_EFFECT(TransitionEffect38)
VELMORA_EMPTY_EFFECT(TransitionRuleWipe)
VELMORA_EMPTY_EFFECT(TransitionEffect60)
VELMORA_EMPTY_EFFECT(TransitionEffect61)
VELMORA_EMPTY_EFFECT(TransitionEffect62)
VELMORA_EMPTY_EFFECT(TransitionEffect63)
VELMORA_EMPTY_EFFECT(TransitionEffect64)
VELMORA_EMPTY_EFFECT(TransitionEffect65)
VELMORA_EMPTY_EFFECT(TransitionEffect66)
VELMORA_EMPTY_EFFECT(TransitionEffect67)
VELMORA_EMPTY_EFFECT(TransitionEffect68)
VELMORA_EMPTY_EFFECT(TransitionEffect71)
VELMORA_EMPTY_EFFECT(TransitionEffect72)
VELMORA_EMPTY_EFFECT(TransitionEffect73)
VELMORA_EMPTY_EFFECT(TransitionEffect74)
VELMORA_EMPTY_EFFECT(TransitionEffect75)
VELMORA_EMPTY_EFFECT(TransitionEffect76)
VELMORA_EMPTY_EFFECT(TransitionEffect77)
VELMORA_EMPTY_EFFECT(TransitionEffect78)
VELMORA_EMPTY_EFFECT(TransitionEffect79)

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
