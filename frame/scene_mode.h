// The one-byte mode numbers of the mode machine. Each names one screen
// object or one presentation step of the script engine; the numbers in
// between (7, 12, 13, 20-22, 34, 43, 45, 47-49) and everything above 55 have
// no handler.
#pragma once
#include <cstdint>

using SceneMode = std::uint8_t;

// A new SceneState starts here, both in `mode` and in `previousMode`.
inline constexpr SceneMode ModeIntro = 0;
inline constexpr SceneMode ModeTitle = 1;
inline constexpr SceneMode ModeScript = 2;
// Shares with ModePageEnd the fullest closing in EndFrame: button press, composed frame, window
// overlay, then 8 ms of sleep unless the text is rushing. Only from this mode does the wheel open
// ModeBacklog.
inline constexpr SceneMode ModeMessage = 3;
inline constexpr SceneMode ModeTransition = 4;
inline constexpr SceneMode ModeScreenEffect = 5;
// The wheel handler saves the mode it leaves in `previousMode` before it writes this one.
inline constexpr SceneMode ModeBacklog = 6;
inline constexpr SceneMode ModeExitMenu = 8;
inline constexpr SceneMode ModeConfig = 9;
inline constexpr SceneMode ModeSave = 10;
inline constexpr SceneMode ModeLoad = 11;
inline constexpr SceneMode ModeSceneReplay = 14;
inline constexpr SceneMode ModeCgGallery = 15;
inline constexpr SceneMode ModeMusicRoom = 16;
inline constexpr SceneMode ModeChoice = 17;
inline constexpr SceneMode ModeTimedWait = 18;
inline constexpr SceneMode ModeEyeCatch = 19;
inline constexpr SceneMode ModePendingVoice = 23;
// Sleeps 1 ms a frame where most modes sleep 8, as ModeEndingMovie does. Alt+Enter is ignored in
// this mode, though not in the ending movie.
inline constexpr SceneMode ModeOpeningMovie = 24;
inline constexpr SceneMode ModePan = 25;
inline constexpr SceneMode ModeCutscene = 26;
inline constexpr SceneMode ModeStaffRoll27 = 27;
inline constexpr SceneMode ModeEpilogue = 28;
inline constexpr SceneMode ModeStaffRoll29 = 29;
inline constexpr SceneMode ModeStaffRoll30 = 30;
inline constexpr SceneMode ModeStaffRoll31 = 31;
inline constexpr SceneMode ModeStaffRoll32 = 32;
inline constexpr SceneMode ModeStaffRoll33 = 33;
inline constexpr SceneMode ModeColourFade = 35;
// Has neither closing draw steps nor a sleep, so its frames follow one another at once; the
// repaint is still requested.
inline constexpr SceneMode ModePassMessage = 36;
inline constexpr SceneMode ModeWindowStyleFade = 37;
inline constexpr SceneMode ModeSlotMotion = 38;
inline constexpr SceneMode ModeFaceCrossfade = 39;
inline constexpr SceneMode ModeIdle = 40;
inline constexpr SceneMode ModeWindowFade = 41;
inline constexpr SceneMode ModeDayLogo = 42;
inline constexpr SceneMode ModeNumberedEyeCatch = 44;
inline constexpr SceneMode ModeTextCardSequence = 46;
inline constexpr SceneMode ModeEndingMovie = 50;
inline constexpr SceneMode ModeWaitClick = 51;
inline constexpr SceneMode ModeWaitSoundEnd = 52;
inline constexpr SceneMode ModeStopSound = 53;
inline constexpr SceneMode ModeSystemMenu = 54;
inline constexpr SceneMode ModePageEnd = 55;

// Must stay one above the highest mode. A SceneMode can hold up to 255, so compare a value with
// this count before using it as an index.
inline constexpr int kModeCount = 56;  // 0..55; higher values have no handler
