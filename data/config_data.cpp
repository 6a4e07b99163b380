/*
 * Keeps the settings block in memory, moves it to and from its file as one run of raw bytes, and
 * hands some values to the registered sinks. The sinks are called only while resetting or loading,
 * so SetConfigSinks has to come before those calls for the values to arrive.
 */
#include "data/config_data.h"

#include <cstring>

#include "platform/files.h"

ConfigData gConfig;

namespace {

ConfigSinks gSinks;

constexpr int kDefaultLevel = 50;

std::string ConfigPath() { return plat::GetCurrentDirectory() + "\\" + "save\\Config.dat"; }

void SetVolume(void (*sink)(int), int volume) {
  if (sink) sink(volume);
}

}  // namespace

void SetConfigSinks(const ConfigSinks& sinks) { gSinks = sinks; }

bool IsSceneRead(std::int32_t sceneId) {
  return sceneId >= 0 && sceneId < kReadMarkCount && gConfig.readMarks[sceneId] != 0;
}

void MarkSceneRead(std::int32_t sceneId) {
  if (sceneId >= 0 && sceneId < kReadMarkCount) gConfig.readMarks[sceneId] = 1;
}

void ResetConfig() {
  std::memset(&gConfig, 0, sizeof gConfig);
  gConfig.textSpeed = kDefaultLevel;
  gConfig.bgmVolume = kDefaultLevel;
  gConfig.seVolume = kDefaultLevel;
  // Filling by bytes sets each speaker to 50 only because the elements are single bytes.
  std::memset(gConfig.voiceVolume, kDefaultLevel, sizeof gConfig.voiceVolume);
  gConfig.autoSpeed = kDefaultLevel;
  gConfig.stopVoiceOnAdvance = 1;
  gConfig.windowOpacity = kDefaultLevel;
  SetVolume(gSinks.setBgmVolume, kDefaultLevel);
  SetVolume(gSinks.setSeVolume, kDefaultLevel);
  SetVolume(gSinks.setVoiceVolume, kDefaultLevel);
}

void LoadConfig() {
  ResetConfig();
  if (auto stream = plat::FileStream::Open(ConfigPath(), plat::FileStream::Mode::kRead)) {
    // Read into a copy so that a short file leaves the defaults after its end.
    ConfigData stored = gConfig;
    std::size_t got = stream->Read(&stored, sizeof stored);
    // Only the bytes actually read are copied: a file of 5 bytes replaces the fields up to
    // bgmVolume and leaves seVolume at 50.
    std::memcpy(&gConfig, &stored, got);
    stream->Close();
  }
  SetVolume(gSinks.setBgmVolume, gConfig.bgmVolume);
  if (gSinks.applyToEngine) gSinks.applyToEngine(gConfig.effectsOff, gConfig.autoMode);
}

void SaveConfig() {
  auto stream = plat::FileStream::Open(ConfigPath(), plat::FileStream::Mode::kWrite);
  if (!stream) return;
  // Close is reached only after a successful write, so a failed one never completes the new file.
  if (stream->Write(&gConfig, sizeof gConfig)) stream->Close();
}
