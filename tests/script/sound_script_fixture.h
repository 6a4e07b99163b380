// A game for the sound commands: Ogg fixtures of our own encoder under bgm\,
// se\ and voice\, the settings and skip state a case asks for, and the
// `sound` trace lines the commands emit (fields joined by spaces, "sound"
// left off), which record what they did to each channel.
#pragma once
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/play_trace.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/ogg_writer.h"

namespace testing_support {

// The settings and play state a case runs under. Voice levels are 20 + the
// speaker (speaker 0: 20, 1: 21, 14: 34).
// Fixture files: bgm01, bgm02 (2 s), se01, se02 (0.5 s), may0001, say0001,
// nar0001 (0.2 s of voice).
inline constexpr int kVoiceMs = 200;

struct SoundSetup {
  bool ctrl = false;
  std::uint8_t skipUnread = 0;
  bool read = false;  // the current scene (5) is marked read
  bool skipMode = false;
  int backlog = 1;
  std::uint8_t voiceOff = 0, voiceOff1 = 0, voiceOff2 = 0;
  std::uint8_t bgmVolume = 80, seVolume = 70;
  std::uint8_t bgmOff = 0, seOff = 0;
  std::uint8_t style = 0;
};

namespace detail {
// An Ogg file of `ms` milliseconds of tone, encoded once per process.
inline const std::string& ToneOgg(int ms) {
  static std::map<int, std::string> cache;
  auto it = cache.find(ms);
  if (it == cache.end()) {
    std::vector<std::uint8_t> ogg = tool::EncodeOggVorbis(tool::MakeTone(44100 * ms / 1000, 2, 44100), 2, 44100);
    it = cache.emplace(ms, std::string(ogg.begin(), ogg.end())).first;
  }
  return it->second;
}

// Made before the game: its directory holds the sounds at start-up.
struct SoundFiles {
  SoundFiles() {
    for (const char* name : {"bgm/bgm01.ogg", "bgm/bgm02.ogg"}) dir.Write(name, ToneOgg(2000));
    for (const char* name : {"se/se01.ogg", "se/se02.ogg"}) dir.Write(name, ToneOgg(500));
    for (const char* name : {"voice/may0001.ogg", "voice/say0001.ogg", "voice/nar0001.ogg"})
      dir.Write(name, ToneOgg(kVoiceMs));
  }
  TempDir dir;
};
}  // namespace detail

class SoundGame : private detail::SoundFiles {
 public:
  explicit SoundGame(const SoundSetup& s = {}) : game(HarnessOptions{dir.str()}) {
    trace::SetSink(&Collect, this);
    gMouse->ctrl = s.ctrl;
    gConfig.skipUnread = s.skipUnread;
    gEngine->sceneId = kScene;
    gConfig.readMarks[kScene] = s.read;
    gEngine->skipMode = s.skipMode;
    gScene->backlogCount = s.backlog;
    gConfig.voiceOff = s.voiceOff;
    gConfig.voiceOff1 = s.voiceOff1;
    gConfig.voiceOff2 = s.voiceOff2;
    gConfig.bgmVolume = s.bgmVolume;
    gConfig.seVolume = s.seVolume;
    gConfig.bgmOff = s.bgmOff;
    gConfig.seOff = s.seOff;
    for (int speaker = 0; speaker < 18; ++speaker) gConfig.voiceVolume[speaker] = 20 + speaker;
    gEngine->windowStyle = s.style;
  }
  ~SoundGame() { trace::SetSink(nullptr, nullptr); }
  SoundGame(const SoundGame&) = delete;
  SoundGame& operator=(const SoundGame&) = delete;

  // Runs `commands` one a frame, then `extraFrames` more on a jump to itself.
  void Run(std::initializer_list<Bytes> commands, int extraFrames = 0) {
    Bytes script = Join(commands);
    Bytes halt = Cmd(13, 8, 0, 0, I32s({static_cast<std::int64_t>(script.size())}));
    script.insert(script.end(), halt.begin(), halt.end());
    std::filesystem::create_directories(dir.path() / "script");
    std::ofstream out(dir.path() / "script" / "t.s", std::ios::binary);
    for (std::uint8_t c : script) out.put(static_cast<char>(~c));
    out.close();
    gEngine->LoadScript("t.s");
    gScene->mode = ModeScript;
    game.RunFrames(static_cast<int>(commands.size()) + extraFrames);
  }

  static constexpr int kScene = 5;
  GameHarness game;
  std::vector<std::string> lines;

 private:
  static void Collect(void* self, std::initializer_list<std::string_view> fields) {
    if (fields.size() == 0 || *fields.begin() != "sound") return;
    std::string line;
    for (auto it = fields.begin() + 1; it != fields.end(); ++it) {
      if (!line.empty()) line += ' ';
      line += *it;
    }
    static_cast<SoundGame*>(self)->lines.push_back(line);
  }
};

const SoundSetup kCtrlSkipping{.ctrl = true, .skipUnread = 1};
// Ctrl over a scene not yet read, unread text not skipped: no skipping.
const SoundSetup kCtrlOverUnread{.ctrl = true, .skipUnread = 0, .read = false};
const SoundSetup kCtrlOverRead{.ctrl = true, .skipUnread = 0, .read = true};

// One row: a script run under a setup, and the sound lines it gives.
struct TraceCase {
  const char* name;
  SoundSetup setup;
  std::initializer_list<Bytes> script;
  std::vector<std::string> expected;
};

inline void RunTraceCases(std::initializer_list<TraceCase> cases) {
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SoundGame s(c.setup);
    s.Run(c.script);
    EXPECT_EQ(s.lines, c.expected);
    EXPECT_TRUE(s.game.dialogs().boxes().empty());
  }
}

// Commands, byte by byte; a name's length sits at +7 or, after an int32 time
// at +4, at +8.
inline Bytes NameAt7(std::uint8_t op, std::uint8_t b2, std::uint8_t b3, const std::string& name) {
  return Cmd(op, 8, b2, b3, {0, 0, 0, static_cast<std::uint8_t>(name.size())}, name);
}
inline Bytes NameAt8(std::uint8_t op, std::uint8_t b2, std::uint8_t b3, std::int32_t ms, const std::string& name) {
  return Cmd(op, 12, b2, b3, Join({I32s({ms}), {static_cast<std::uint8_t>(name.size()), 0, 0, 0}}), name);
}
inline Bytes Bgm(const std::string& name, int loop = 1) { return NameAt7(34, 0, loop, name); }
inline Bytes BgmStop() { return Cmd(35, 4); }
inline Bytes BgmFadeOut(std::int32_t ms) { return Cmd(36, 8, 0, 0, I32s({ms})); }
inline Bytes BgmFadeIn(int loop, std::int32_t ms, const std::string& name) { return NameAt8(37, loop, 0, ms, name); }
inline Bytes BgmHalve() { return Cmd(38, 4); }
inline Bytes Voice(const std::string& name, int loop = 0) { return NameAt7(39, 0, loop, name); }
inline Bytes Se(int channel, int loop, const std::string& name) { return NameAt7(40, channel, loop, name); }
inline Bytes SeStop(int channel) { return Cmd(41, 4, channel); }
inline Bytes WaitVoice(int slot) { return Cmd(42, 4, slot); }
inline Bytes StopVoice(int slot) { return Cmd(43, 4, slot); }
inline Bytes SeFadeOut(int channel, std::int32_t ms) { return Cmd(44, 8, channel, 0, I32s({ms})); }
inline Bytes SeFadeIn(int channel, int loop, std::int32_t ms, const std::string& name) {
  return NameAt8(45, channel, loop, ms, name);
}
inline Bytes VoicePrep(int slot, const std::string& name) { return NameAt7(46, slot, 0, name); }
inline Bytes VoicePrepAlways(int slot, const std::string& name) { return NameAt7(47, slot, 0, name); }
inline Bytes SePrep(int channel, const std::string& name) { return NameAt7(48, channel, 0, name); }
inline Bytes VoicePlay(int slot, int speaker) { return Cmd(49, 4, slot, speaker); }
inline Bytes SePlay(int channel, int loop) { return Cmd(50, 4, channel, loop); }

}  // namespace testing_support
