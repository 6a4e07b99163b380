// The sounds of play that belong to no script command: the menu click, the
// replay of the last voice, and stopping the line's voice and the script's
// effect when play is left for a screen.
#pragma once

// Replaces SeSlots[0] by a new channel playing se\sys_010.ogg once at the
// effect volume; a file that cannot be opened plays nothing.
void PlayClickSound();
// Replaces VoiceSlots[0] by a new channel playing voice\NAME once, at the
// volume of the speaker its first three letters name.
void PlayVoiceAgain(const char* name);
// Stops and deletes the line's voice (VoiceSlots[0]) and deletes script SE
// channel 0 (SeSlots[1]).
void StopLineSounds();
// Stops and deletes SeSlots[0].
void StopClickSound();
