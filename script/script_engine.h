// The play-state object of the scenario scripts. This first cut holds what
// the frame, the window procedure and the paint read or call: the mode
// handlers the mode table runs, the frame's closing draw steps, the screen
// shake, and the flags the wheel and the frame's sleep test. The play modes
// fill these bodies in; until then every handler does nothing.
#pragma once
#include <cstdint>

#include "platform/types.h"

class Image;
using plat::HWND;

class ScriptEngine {
 public:
  // The only initialiser (the object has no constructor): stores the window
  // and clears every field. Returns itself.
  ScriptEngine* Init(HWND window);
  // Frees every owned buffer and image and nulls each pointer.
  void Release();

  // Mode handlers run by the frame.
  void Step();
  void ShowMessageWindow(char* text);
  void ShowMessageFullScreen(char* text);
  void ShowMessageLetterbox(char* text);
  void RunSceneTransition(int kind, int time);
  void RunScreenEffect(int kind, int time);
  void RunChoice();
  void RunTimedWait();
  void RunEyeCatch();
  void PlayPendingVoice();
  void RunPan();
  void RunCutscene();
  void RunColourFade();
  void PassMessage(char* text);
  void RunWindowStyleFade();
  void WaitSlotMotion();
  void RunFaceCrossfade();
  void RunIdle();
  void RunWindowFade();
  void RunDayLogo();
  void RunNumberedEyeCatch();
  void RunTextCardSequence();
  void WaitForClick();
  void WaitSoundEnd();
  void StopSound();
  void WaitPageEnd();

  // The frame's closing draw steps.
  bool PressWindowButton(std::uint8_t button, int unused);
  void ComposeFrame();
  void DrawWindowOverlay();

  // The offset of one screen row while a shake runs; called by the paint only.
  std::int16_t ShakeOffset(int row);

  std::uint8_t skipMode;
  std::uint8_t autoMode;
  std::uint8_t effectsOff;
  std::uint8_t shakeOn;
  std::int32_t shakeStart;
  std::int32_t shakePeriod;
  std::int16_t shakeAmplitude;
  std::uint8_t shakeKind;
  std::int32_t shakePhase;
  std::int32_t sceneId;
  std::uint8_t openedFromPlay;
  std::uint8_t windowStyle;
  std::uint8_t hoveredButton;
  std::uint8_t windowHidden;
  std::uint8_t subState;
  char* message;
  std::int32_t effectTime;
  std::uint8_t effectKind;
  HWND hwnd;
};

// The one engine, made at window creation and deleted with the scene state.
extern ScriptEngine* gEngine;

// An 800x600 copy of the play screen taken when a system screen opens over
// play; null when there is none.
extern Image* MenuBackdrop;
