// velmora-tool sound [--loops N] FILE OUT.wav: plays an Ogg Vorbis file
// through a game sound channel on the null device and writes what the mixer
// produced (44,100 Hz 16-bit stereo, up to the channel's stop).

#include <algorithm>
#include <filesystem>
#include <string>

#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/sound_render.h"

namespace {

int Run(const tool::Args& args) {
  int loops = 0;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--loops" && i + 1 < args.size()) {
      try {
        loops = std::stoi(args[++i]);
      } catch (const std::exception&) {
        return tool::Fail(2, "--loops takes a number");
      }
      if (loops < 0 || loops > 1000) return tool::Fail(2, "--loops must be 0 to 1000");
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return tool::Fail(2, "usage: sound [--loops N] FILE OUT.wav");
  std::error_code ec;
  const std::filesystem::path out = std::filesystem::absolute(files[1], ec);
  std::string error;
  const auto game = tool::EnterDirectoryOf(files[0], &error);
  if (ec || !game) return tool::Fail(1, error.empty() ? "cannot write " + files[1] : error);
  const std::string& name = game->name;
  // An hour of sound per pass bounds the run.
  auto maxMs = static_cast<std::uint32_t>(std::min<std::uint64_t>(3600000ull * (loops + 1), 0xFFFFFFFFull));
  auto pcm = tool::RenderThroughChannel(name, loops, maxMs);
  if (!pcm) return tool::Fail(1, files[0] + ": not a playable Ogg Vorbis file");
  if (!tool::WriteHostFile(out.string(), tool::MakeWav(*pcm))) return tool::Fail(1, "cannot write " + files[1]);
  return 0;
}

tool::Command reg("sound", "[--loops N] FILE OUT.wav   play an Ogg Vorbis file through a sound channel into a WAV",
                  &Run);

}  // namespace
