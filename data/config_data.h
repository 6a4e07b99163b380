// The settings-and-flags block: the player's settings and the progress flags
// that outlive a game, stored byte for byte as save\Config.dat. Every field is
// a byte or an array of bytes; flags are 0 = no, 1 = yes. Nothing is
// validated on load: readers check what they index with.
#pragma once
#include <cstddef>
#include <cstdint>

struct ConfigData {
  std::uint8_t fullScreen;          // 0x00
  std::uint8_t textSpeed;           // 0x01, 0..100
  std::uint8_t skipUnread;          // 0x02
  std::uint8_t reserved03;          // 0x03
  std::uint8_t bgmVolume;           // 0x04, 0..100
  std::uint8_t seVolume;            // 0x05
  std::uint8_t voiceOff1;           // 0x06, speaker 1
  std::uint8_t voiceOff2;           // 0x07, speakers 0 and 14
  std::uint8_t voiceVolume[18];     // 0x08, per speaker
  std::uint8_t scriptMark;          // 0x1A
  std::uint8_t effectsOff;          // 0x1B
  std::uint8_t reserved1C;          // 0x1C
  std::uint8_t reduceMotion;        // 0x1D
  std::uint8_t bgmOff;              // 0x1E
  std::uint8_t seOff;               // 0x1F
  std::uint8_t voiceOff;            // 0x20
  std::uint8_t cursorWarp;          // 0x21
  std::uint8_t autoSpeed;           // 0x22
  std::uint8_t autoMode;            // 0x23
  std::uint8_t rightClickHides;     // 0x24
  std::uint8_t stopVoiceOnAdvance;  // 0x25
  std::uint8_t windowOpacity;       // 0x26
  std::uint8_t savePage;            // 0x27
  std::uint8_t loadPage;            // 0x28
  std::uint8_t galleryPage;         // 0x29
  std::uint8_t choiceVisited[300];  // 0x2A, index 3 * set + option - 1
  std::uint8_t replayUnlocked[20];  // 0x156
  std::uint8_t endingSeen[8];       // 0x16A
  std::uint8_t reserved172[2];      // 0x172
  std::uint8_t cgSeen[192];         // 0x174, index 4 * row + variant
  std::uint8_t readMarks[60000];    // 0x234, index scene id
  std::uint8_t reservedEC94[280];   // 0xEC94
};

inline constexpr std::size_t kConfigDataSize = 0xEDAC;  // 60,844
inline constexpr int kReadMarkCount = 60000;
static_assert(sizeof(ConfigData) == kConfigDataSize);
static_assert(offsetof(ConfigData, voiceVolume) == 0x08);
static_assert(offsetof(ConfigData, scriptMark) == 0x1A);
static_assert(offsetof(ConfigData, galleryPage) == 0x29);
static_assert(offsetof(ConfigData, choiceVisited) == 0x2A);
static_assert(offsetof(ConfigData, replayUnlocked) == 0x156);
static_assert(offsetof(ConfigData, endingSeen) == 0x16A);
static_assert(offsetof(ConfigData, cgSeen) == 0x174);
static_assert(offsetof(ConfigData, readMarks) == 0x234);
static_assert(offsetof(ConfigData, reservedEC94) == 0xEC94);

// The one block of the process.
extern ConfigData gConfig;

// Read marks by scene id; an id outside 0..59,999 reads as unread and is
// never written.
bool IsSceneRead(std::int32_t sceneId);
void MarkSceneRead(std::int32_t sceneId);

// Sets the defaults and the channels' current volumes to 50.
void ResetConfig();
// Defaults overlaid by save\Config.dat (as much of it as there is, up to the
// block's size); then the music volume and the engine's copies are applied.
void LoadConfig();
// Writes the block to save\Config.dat, replacing the old file only once the
// new one is complete; silent when it cannot.
void SaveConfig();

// The block sits below the sound channels and the script engine, which keep
// copies of some of its values; those modules register how to receive them.
// Unset entries are skipped.
struct ConfigSinks {
  void (*setBgmVolume)(int volume) = nullptr;    // BgmChannel::SetCurrentVolume
  void (*setSeVolume)(int volume) = nullptr;     // SeChannel::SetCurrentVolume
  void (*setVoiceVolume)(int volume) = nullptr;  // VoiceChannel::SetCurrentVolume
  // ScriptEngine::effectsOff and ScriptEngine::autoMode
  void (*applyToEngine)(std::uint8_t effectsOff, std::uint8_t autoMode) = nullptr;
};
void SetConfigSinks(const ConfigSinks& sinks);
