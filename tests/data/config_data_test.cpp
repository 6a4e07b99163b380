/*
 * Exercises the global config block gConfig: its defaults, loading and saving Config.dat, the
 * values handed to the sinks, and the scene read marks. The fixture points the game root at a
 * temporary directory and installs sinks that record into gApplied. Tests put raw bytes in the
 * host file, call LoadConfig or SaveConfig, then compare the bytes of gConfig or of the file.
 * gConfig is global and outlives a test, so a test has to set up the state it relies on.
 */
#include "data/config_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/fake/fake_files.h"
#include "tests/harness/util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A field still at -1 means its sink has not been called since the constructor cleared the record.
struct Applied {
  int bgm = -1, se = -1, voice = -1, effectsOff = -1, autoMode = -1;
};
Applied gApplied;

class ConfigDataTest : public ::testing::Test {
 protected:
  ConfigDataTest() {
    fs::create_directories(dir_.path() / "game/save");
    gApplied = {};
    ConfigSinks sinks;
    sinks.setBgmVolume = [](int v) { gApplied.bgm = v; };
    sinks.setSeVolume = [](int v) { gApplied.se = v; };
    sinks.setVoiceVolume = [](int v) { gApplied.voice = v; };
    sinks.applyToEngine = [](std::uint8_t e, std::uint8_t a) {
      gApplied.effectsOff = e;
      gApplied.autoMode = a;
    };
    SetConfigSinks(sinks);
  }
  ~ConfigDataTest() override { SetConfigSinks({}); }

  fs::path ConfigFile() const { return dir_.path() / "game/save/Config.dat"; }
  std::string Stored() const {
    std::ifstream in(ConfigFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Block() { return std::string(reinterpret_cast<const char*>(&gConfig), sizeof gConfig); }
  // Overwrites gConfig and runs the sinks as a side effect, so anything wanted from the current
  // config has to be taken first.
  static std::string Defaults() {
    ResetConfig();
    return Block();
  }

  testing_support::TempDir dir_;
  // Must follow dir_, whose path its initializer uses; it is also destroyed before the directory
  // goes.
  plat::ScopedGameRoot game_{(dir_.path() / "game").string()};
};

TEST_F(ConfigDataTest, DefaultsAndTheirChannelVolumes) {
  // None of the expected values is 0xEE, so a byte that ResetConfig leaves alone fails the loop
  // below.
  std::memset(&gConfig, 0xEE, sizeof gConfig);
  ResetConfig();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&gConfig);
  for (std::size_t i = 0; i < kConfigDataSize; ++i) {
    bool fifty = i == 0x01 || i == 0x04 || i == 0x05 || (i >= 0x08 && i <= 0x19) || i == 0x22 || i == 0x26;
    ASSERT_EQ(bytes[i], fifty ? 50 : i == 0x25 ? 1 : 0) << "offset " << i;
  }
  EXPECT_EQ(gApplied.bgm, 50);
  EXPECT_EQ(gApplied.se, 50);
  EXPECT_EQ(gApplied.voice, 50);
}

TEST_F(ConfigDataTest, MissingFileGivesDefaultsAndTheyAreWrittenAtExit) {
  LoadConfig();
  EXPECT_EQ(Block(), Defaults());
  SaveConfig();
  EXPECT_EQ(Stored(), Defaults());
}

TEST_F(ConfigDataTest, StoredBytesOverlayTheDefaults) {
  const struct {
    std::size_t size;
    const char* name;
  } cases[] = {{16, "short"}, {kConfigDataSize, "exact"}, {60900, "long"}};
  for (const auto& c : cases) {
    std::string file(c.size, '\0');
    // Values run from 7 to 19 and so never equal a default of 0, 1 or 50: a copied byte cannot
    // pass for a kept one.
    for (std::size_t i = 0; i < c.size; ++i) file[i] = static_cast<char>(7 + i % 13);
    dir_.Write("game/save/Config.dat", file);
    std::string expected = Defaults();
    // Bytes past the end of a short file keep their defaults, and those of a long file past
    // kConfigDataSize are ignored.
    expected.replace(0, std::min(c.size, kConfigDataSize), file.substr(0, kConfigDataSize));
    LoadConfig();
    EXPECT_EQ(Block(), expected) << c.name;
  }
}

TEST_F(ConfigDataTest, SixteenByteFileKeepsTheLaterVoiceVolumes) {
  dir_.Write("game/save/Config.dat", std::string(16, '\x05'));
  LoadConfig();
  EXPECT_EQ(gConfig.voiceVolume[7], 5);   // offset 0x0F
  EXPECT_EQ(gConfig.voiceVolume[8], 50);  // offset 0x10
  EXPECT_EQ(gConfig.voiceVolume[17], 50);
}

TEST_F(ConfigDataTest, LoadAppliesMusicVolumeAndEngineCopies) {
  std::string file = Defaults();
  file[0x04] = 30;
  file[0x05] = 40;
  file[0x1B] = 1;
  file[0x23] = 1;
  dir_.Write("game/save/Config.dat", file);
  LoadConfig();
  EXPECT_EQ(gApplied.bgm, 30);
  // The file holds 40 at 0x05, yet the sound effect sink must still show the default 50.
  EXPECT_EQ(gApplied.se, 50);
  EXPECT_EQ(gApplied.voice, 50);
  EXPECT_EQ(gApplied.effectsOff, 1);
  EXPECT_EQ(gApplied.autoMode, 1);
}

TEST_F(ConfigDataTest, DirectoryOfThatNameGivesDefaults) {
  fs::create_directories(ConfigFile());
  // A value that is no default, so a load that left the old config in place would show.
  gConfig.textSpeed = 99;
  LoadConfig();
  EXPECT_EQ(Block(), Defaults());
  SaveConfig();  // silent; nothing replaces the directory
  EXPECT_TRUE(fs::is_directory(ConfigFile()));
}

TEST_F(ConfigDataTest, FailedSaveKeepsTheOldFile) {
  std::string old(kConfigDataSize, '\x01');
  dir_.Write("game/save/Config.dat", old);
  LoadConfig();
  gConfig.textSpeed = 77;
  {
    plat::ScopedFileFaults faults({.failWrite = true});
    SaveConfig();
  }
  EXPECT_EQ(Stored(), old);
  if (::geteuid() != 0) {  // root writes anywhere
    // Without write permission on the directory, no file can be created in it or renamed over the
    // old one.
    fs::permissions(dir_.path() / "game/save", fs::perms::owner_read | fs::perms::owner_exec);
    SaveConfig();
    fs::permissions(dir_.path() / "game/save", fs::perms::owner_all);
    EXPECT_EQ(Stored(), old);
  }
  SaveConfig();
  EXPECT_EQ(Stored()[0x01], 77);
  fs::remove_all(dir_.path() / "game/save");
  SaveConfig();  // no save directory: nothing, silently
  EXPECT_FALSE(fs::exists(ConfigFile()));
}

TEST_F(ConfigDataTest, ReadMarksOutsideTheTableAreUnreadAndNeverWritten) {
  ResetConfig();
  MarkSceneRead(0);
  MarkSceneRead(59999);
  MarkSceneRead(-1);
  MarkSceneRead(60000);
  EXPECT_TRUE(IsSceneRead(0));
  EXPECT_TRUE(IsSceneRead(59999));
  EXPECT_FALSE(IsSceneRead(1));
  EXPECT_FALSE(IsSceneRead(-1));
  EXPECT_FALSE(IsSceneRead(60000));
  // The mark for 60000, one past the last valid scene, must not spill into this field, which
  // ResetConfig left at 0.
  EXPECT_EQ(gConfig.reservedEC94[0], 0);
}

}  // namespace
