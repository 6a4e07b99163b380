// The one object that runs scenario scripts and holds the state of play: the
// loaded script and its instruction pointer, the 128 script variables, the
// current message and speaker, the message-window style and the pen of the
// text being typed, skip and auto, the choice options, the window buttons,
// the screen shake, the overlay and the images of the message window.
//
// It has no constructor and no virtual functions: `Init` clears every field
// and loads the window pictures, `Release` frees what it owns. The frame runs
// `Step` once per frame in the script mode and the engine's handler of each
// play mode in its mode.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/types.h"
#include "script/script_command.h"

class Image;
struct TextLayout;
using plat::HWND;
using plat::RECT;

class ScriptEngine {
 public:
  // The only initialiser: stores the window, clears every field, sets the day
  // to 6 and the weather to 1, and loads the window and choice pictures (a
  // picture that cannot be loaded stays empty). Returns itself.
  ScriptEngine* Init(HWND window);
  // Frees every owned buffer and image and nulls each pointer.
  void Release();
  // Release and Init again on the same window, keeping the 800x600 work
  // picture (cleared): for runs of many scripts in one game, such as the
  // fuzz targets, each from the state Init gives.
  ScriptEngine* Restart();
  // Replaces `message` by an owned copy of `text`; returns its length + 1.
  int SetMessage(const char* text);
  void SetSubState(std::uint8_t value) { subState = value; }

  // Scripts (script_interpreter.cpp).
  // Loads script\NAME (plain file or archive entry) and returns its first
  // command; a script that cannot be read is empty and halts at its first step.
  const std::uint8_t* LoadScript(const char* name);
  // Runs the command at `ip` and stores the next one. Does nothing once the
  // script has faulted, until the next LoadScript.
  void Step();
  // The script's size and whether it has halted on a fault.
  std::uint32_t ScriptSize() const { return scriptSize; }
  bool Halted() const { return halted; }
  // Puts `ip` and `resume` at a command of the loaded script (a restored
  // save goes on there, and a save made right after records it again).
  void RestorePosition(std::uint32_t offset);
  // Offset of `ip`/`resume` from the script's first byte.
  std::uint32_t IpOffset() const;
  std::uint32_t ResumeOffset() const;

  // Mode handlers run by the frame.
  void ShowMessageWindow(const char* text);
  void ShowMessageFullScreen(const char* text);
  void ShowMessageLetterbox(const char* text);
  void RunSceneTransition(int kind, int time);
  void RunScreenEffect(int kind, int time);
  void RunChoice();
  void RunTimedWait();
  void RunEyeCatch();
  void PlayPendingVoice();
  void RunPan();
  void RunCutscene();
  void RunColourFade();
  void PassMessage(const char* text);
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

  // Routines the play modes, the restore and the screens share.
  // Message text: the text command (its `#`) or the ruby reading (its second
  // `<`) at position `index` of the NUL-terminated message whose first byte
  // is `at`; each returns the position after it, never past the text's end.
  int RunTextCommand(const char* at, int index);
  int DrawRuby(const char* at, int index);
  int DrawRubyFullScreen(const char* at, int index);
  bool DrawClickWaitIcon(int x, int y);
  // Window buttons and the system keys.
  std::uint8_t HitTestWindowButton();
  bool DrawWindowButtonPressed(std::uint8_t button, int unused);
  void DoWindowButtonAction();
  int HandleSystemKeys();
  int CancelSkipAuto();
  // Sprites and overlays.
  bool DrawSpriteSet(Image* target);
  bool DrawCloudOverlay();
  // Effect slots.
  bool UpdateSlotMotion(int slot);
  bool DrawEffectSlot(int slot);

  // Command handlers. Each reads its operands through the checked command,
  // returns the offset of the next command and stores the next mode; nothing
  // is changed when the command does not fit the script (see script_command.h).
  std::uint32_t OpMessage(ScriptCommand& c);
  std::uint32_t OpSilentMessage(ScriptCommand& c);
  std::uint32_t OpEnd(ScriptCommand& c);
  std::uint32_t OpChainScript(ScriptCommand& c);
  std::uint32_t OpSetMode(ScriptCommand& c);
  std::uint32_t OpSetVariable(ScriptCommand& c);
  std::uint32_t OpAddVariable(ScriptCommand& c);
  std::uint32_t OpCompareJump(ScriptCommand& c);
  std::uint32_t OpSetSceneId(ScriptCommand& c);
  std::uint32_t OpJump(ScriptCommand& c);
  std::uint32_t OpUnlockReplay(ScriptCommand& c);
  std::uint32_t OpSetEndingFlag(ScriptCommand& c);
  std::uint32_t OpJumpOnEnding(ScriptCommand& c);
  std::uint32_t OpSetConfigByte(ScriptCommand& c);
  std::uint32_t OpNothing(ScriptCommand& c);
  std::uint32_t OpKeepByte(ScriptCommand& c);
  // Commands whose play is built elsewhere: they decode their operands, store
  // what their mode needs, and store their mode (script_deferred_ops.cpp).
  std::uint32_t OpTimedWait(ScriptCommand& c);
  std::uint32_t OpLoadBackground(ScriptCommand& c);
  std::uint32_t OpLoadBackgroundReset(ScriptCommand& c);
  std::uint32_t OpClearSprites(ScriptCommand& c);
  std::uint32_t OpLoadSprite(ScriptCommand& c);
  std::uint32_t OpShowSprite(ScriptCommand& c);
  std::uint32_t OpTransition(ScriptCommand& c);
  std::uint32_t OpScreenEffect(ScriptCommand& c);
  std::uint32_t OpFillLayer(ScriptCommand& c);
  std::uint32_t OpTintLayer(ScriptCommand& c);
  std::uint32_t OpPan(ScriptCommand& c);
  std::uint32_t OpCopyRect(ScriptCommand& c);
  std::uint32_t OpCreateLayer(ScriptCommand& c);
  std::uint32_t OpRunChoice(ScriptCommand& c);
  std::uint32_t OpChoiceBegin(ScriptCommand& c);
  std::uint32_t OpChoiceAdd(ScriptCommand& c);
  std::uint32_t OpBgmPlay(ScriptCommand& c);
  std::uint32_t OpBgmStop(ScriptCommand& c);
  std::uint32_t OpBgmFadeOut(ScriptCommand& c);
  std::uint32_t OpBgmPlayFade(ScriptCommand& c);
  std::uint32_t OpBgmHalve(ScriptCommand& c);
  std::uint32_t OpVoicePlay(ScriptCommand& c);
  std::uint32_t OpSePlayAlt(ScriptCommand& c);
  std::uint32_t OpSeStop(ScriptCommand& c);
  std::uint32_t OpWaitVoice(ScriptCommand& c);
  std::uint32_t OpStopVoice(ScriptCommand& c);
  std::uint32_t OpSeFadeOut(ScriptCommand& c);
  std::uint32_t OpSePlay(ScriptCommand& c);
  std::uint32_t OpVoiceLoad(ScriptCommand& c);
  std::uint32_t OpVoiceLoadChannel(ScriptCommand& c);
  std::uint32_t OpSeLoad(ScriptCommand& c);
  std::uint32_t OpVoiceChannelPlay(ScriptCommand& c);
  std::uint32_t OpSeChannelPlay(ScriptCommand& c);
  std::uint32_t OpSetDay(ScriptCommand& c);
  std::uint32_t OpSetWeather(ScriptCommand& c);
  std::uint32_t OpEyeCatch(ScriptCommand& c);
  std::uint32_t OpOverlayLayer(ScriptCommand& c);
  std::uint32_t OpLoadImage(ScriptCommand& c);
  std::uint32_t OpSetSlot(ScriptCommand& c);
  std::uint32_t OpSetParticles(ScriptCommand& c);
  std::uint32_t OpSetWindowStyle(ScriptCommand& c);
  std::uint32_t OpRedrawLastLines(ScriptCommand& c);
  std::uint32_t OpSetSlotMask(ScriptCommand& c);
  std::uint32_t OpSetSlotSine(ScriptCommand& c);
  std::uint32_t OpColourFade(ScriptCommand& c);
  std::uint32_t OpWaitSlots(ScriptCommand& c);
  std::uint32_t OpResetSlots(ScriptCommand& c);
  std::uint32_t OpStartSlot(ScriptCommand& c);
  std::uint32_t OpDrawSlotsWave(ScriptCommand& c);
  std::uint32_t OpParticleByte(ScriptCommand& c);
  std::uint32_t OpShowSpriteFace(ScriptCommand& c);
  std::uint32_t OpSlotIdle(ScriptCommand& c);
  std::uint32_t OpRedrawWindow(ScriptCommand& c);
  std::uint32_t OpWindowFade(ScriptCommand& c);
  std::uint32_t OpNumberedEyeCatch(ScriptCommand& c);
  std::uint32_t OpShowWindowStrip(ScriptCommand& c);
  std::uint32_t OpShakeStart(ScriptCommand& c);
  std::uint32_t OpShakeStop(ScriptCommand& c);
  std::uint32_t OpOverlayStart(ScriptCommand& c);
  std::uint32_t OpOverlayStop(ScriptCommand& c);
  std::uint32_t OpWaitClick(ScriptCommand& c);
  std::uint32_t OpSetSlotSineStart(ScriptCommand& c);
  std::uint32_t OpClearSlot(ScriptCommand& c);
  std::uint32_t OpLoadCharaImage(ScriptCommand& c);

  // Fields, in the order of the play state; saved ones travel in the save
  // record.
  std::uint8_t skipMode;
  std::uint8_t autoMode;
  std::uint8_t day;      // saved; Init 6
  std::uint8_t weather;  // saved; Init 1
  std::uint8_t effectsOff;
  std::uint8_t choiceSet;
  std::uint8_t replayMode;  // 1 while the extras run or a scene is replayed
  std::uint8_t shakeOn, shakeRepeat;
  std::int32_t shakeStart, shakePeriod;
  std::int16_t shakeAmplitude;
  std::uint8_t shakeKind;
  std::int32_t shakePhase;
  std::uint8_t bgmStarted;
  std::uint8_t loopSePlaying;
  std::int16_t boxX, boxY;
  std::uint8_t keptByte;  // saved
  std::uint8_t waitVoiceSlot;
  char plainText[256];  // saved
  char voiceName[256];
  char messageCopy[256];
  char pendingVoice[256];
  std::uint8_t textPause;
  std::int32_t seFadeTime;
  std::uint8_t seFadeMode;
  std::int32_t fillColour;      // saved
  std::int32_t tintColour;      // saved
  std::int32_t overlayLayerOn;  // saved
  std::int32_t sceneId;
  std::uint8_t openedFromPlay;
  std::uint8_t windowStyle;  // 0 bottom window, 1 full-screen page, 2 letterbox line; saved
  std::unique_ptr<char[]> speaker;
  std::int32_t clickWaitStart, clickWaitFrame;
  std::uint8_t layerFilter;  // saved
  std::uint8_t eyeCatchNumber;
  std::uint8_t buttonStep;
  std::uint8_t buttonPressed;
  std::uint8_t pressedButton;
  std::unique_ptr<char[]> bgmName;
  std::uint8_t resetLoadFlag;  // saved
  std::uint8_t overlayKind;
  std::int32_t overlayFrame, overlayTime;
  RECT particleArea;          // saved
  std::uint8_t particleKind;  // saved
  std::uint8_t auxSwitch;
  std::uint8_t hoveredButton;
  std::uint8_t windowHidden;
  std::int32_t textIndex;   // saved; wider than a byte so a 255-byte text ends
  std::uint8_t lineUnits;   // saved
  std::uint8_t lineCount;   // saved
  std::int16_t penX, penY;  // saved
  std::int16_t rubyStart, rubyCross;
  std::uint8_t rubyOpen;
  std::int16_t rubyEnd;
  std::uint8_t windowShown;
  std::int16_t saveDate[5];
  std::uint8_t subState;  // 0 when a play mode is entered
  std::int32_t eyeCatchStart, eyeCatchTime;
  std::unique_ptr<char[]> message;
  std::int32_t textDoneTime;
  std::int32_t charTime;
  std::unique_ptr<char[]> optionText[3];
  std::int32_t optionOffset[3];
  std::uint8_t optionLength[3];
  std::uint8_t optionCount;
  // The choice menu while it runs: the option under the cursor (1..3, 0 for
  // none) and the one of the previous frame, the first panel's y, and where
  // the cursor glides to and from.
  std::uint8_t choiceSelected, choicePrevious;
  std::int16_t choiceFirstY;
  std::int16_t choiceTargetX, choiceTargetY, choiceStartX, choiceStartY;
  std::int32_t vars[128];  // saved
  std::uint8_t panAlphaKind;
  std::int16_t panFromX, panFromY, panToX, panToY;
  std::int32_t panTime;
  std::int32_t effectTime;
  std::uint8_t effectKind;
  std::int16_t progressLevel;
  std::int16_t lastSpriteX, lastSpriteY;
  std::int32_t fadeColour;
  std::uint8_t slotIndex;
  std::int32_t modeStart;
  std::int32_t runTime;
  std::uint8_t runKind;
  RECT optionRect[3];
  HWND hwnd;

  // The ten effect slots (slot_commands.cpp, slot_waits.cpp, slot_motion.cpp,
  // slot_drawing.cpp), indexed by the slot number. Rows 0-7 of slotStart,
  // slotCurrent and slotTarget are the destination x, y, width, height and the
  // source x, y, width, height; row 8 is the alpha base, the current alpha and
  // the amplitude of the alpha sine. Angles are degrees, times milliseconds of
  // the multimedia clock. Not saved.
  std::int16_t slotStart[9][10];
  std::int32_t slotFixedAngle[10];  // non-zero replaces the turning angle
  std::int32_t slotStartAngle[10];  // a slot is drawn turned only while this is non-zero
  std::int16_t slotCurrent[9][10];
  std::int32_t slotAngle[10];
  std::int16_t slotTarget[9][10];
  std::int32_t slotEaseRange[10];
  std::int32_t slotTargetAngle[10];
  std::int32_t slotSineRamp[10];
  std::int32_t slotDuration[10];  // 0: neither moves nor turns
  std::int32_t slotDelay[10];
  std::uint32_t slotStartTime[10];
  std::uint32_t slotMotionStart[10];
  std::uint32_t slotSineClock[10];  // also the clock of the turning
  std::uint8_t slotActive[10];
  std::int32_t slotWaitTime;
  std::uint32_t slotWaitStart;
  std::int32_t slotSineStart[10];
  std::int32_t slotSineTarget[10];
  std::uint8_t slotSineOn[10];
  std::uint8_t slotKind[10];  // motion kind; 20 and 21 also choose the additive and multiplying blends
  std::uint8_t slotMask;      // rule mask of the mask mode, 0 off; one for all slots
  // Shake and interludes (shake.cpp, eye_catches.cpp).
  // The rotation of a kind-10 shake, step 6 of ComposeFrame: layer 1,
  // enlarged and turned, over the back buffer; then layer 1 is cleared.
  void DrawShakeRotation();
  std::int32_t eyeCatchPanelStart;  // the numbered eye-catch's side-panel clock
  // Message layout (script/text_layout.h): the layout of the walk that is
  // drawing, so that ruby readings go where its characters go.
  const TextLayout* activeLayout = nullptr;

 private:
  friend class ScriptEngineTestAccess;
  // Init's and Restart's work: `work` becomes the work picture.
  ScriptEngine* Start(HWND window, Image* work);
  // Shows the undefined-command box for the command at `at` and halts.
  void Fault(std::uint8_t opcode, std::uint32_t at);
  // The choice menu's pick: the backlog row, the jump to the option, its
  // visited flag and the clean-up (choice_menu.cpp).
  void PickOption();

  std::unique_ptr<std::uint8_t[]> scriptBuffer;  // scriptSize + 1 bytes
  const std::uint8_t* base;
  const std::uint8_t* ip;
  const std::uint8_t* resume;
  std::uint32_t scriptSize;
  bool halted;
};

// The one engine, made at window creation and deleted with the scene state.
extern ScriptEngine* gEngine;

// Images the engine owns: null when absent, made by Init and the play modes,
// deleted by Release.
extern Image* WindowImage;
extern Image* WindowComposite;
extern Image* WindowButtonsImage;
extern Image* WindowButtonsLitImage;
extern Image* ClickWaitImage;
extern Image* ChoiceWaitImage;
extern Image* ChoiceBaseImage;
extern Image* ChoiceLitImage;
extern Image* GaijiImage;
extern Image* PageImage;
// The pictures of the ten effect slots (null: an empty slot), and the
// 800x600 work picture of their turned drawing.
extern Image* EffectImages[10];
extern Image* WorkSurface;
// The pictures of the sprites and overlays (script/sprites.cpp,
// layer_commands.cpp, overlays.cpp): one sprite picture and one face atlas
// per sprite slot (no command loads an atlas), the atlas row of each slot
// into FaceFrameTable, the picture op 54 lays over backup 65 (none is ever
// loaded), and the moving noise or cloud picture.
inline constexpr int kSpriteSlots = 15;
inline constexpr int kFaceFrameRows = 312;
extern Image* SpriteImages[kSpriteSlots];
extern Image* FaceAtlases[kSpriteSlots];
extern std::uint16_t FaceRowIndex[kSpriteSlots];
// Per row: x and y of the face cell from the sprite's top-left corner, then
// the cell's width and height.
extern const std::int16_t FaceFrameTable[kFaceFrameRows][4];
extern Image* OverlayPicture;
extern Image* MovingOverlayImage;
// An 800x600 copy of the play screen taken when a system screen opens over
// play or the message window is hidden; null when there is none.
extern Image* MenuBackdrop;
// Takes a new MenuBackdrop from `source` (the back buffer when null),
// deleting the old one first.
void TakeMenuBackdrop(Image* source = nullptr);
