// velmora-tool picture FILE OUT.pam: reads a BMP with the game's own loader
// (Image::LoadFile) and writes the 32-bit image as PAM, alpha as the image
// holds it. A picture the loader refuses ends with status 1 and its result.
#include <filesystem>
#include <string>

#include "graphics/image.h"
#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/pam_writer.h"

namespace {

int Run(const tool::Args& args) {
  if (args.size() != 2) return tool::Fail(2, "usage: picture FILE OUT.pam");
  std::error_code ec;
  const std::filesystem::path out = std::filesystem::absolute(args[1], ec);
  const std::filesystem::path in = std::filesystem::absolute(args[0], ec);
  std::string error;
  const auto game = tool::EnterDirectoryOf(args[0], &error);
  if (ec || !game) return tool::Fail(1, error.empty() ? "cannot read " + args[0] : error);
  // A name with no CP932 form cannot be a game path: its bytes go to the
  // same reader directly.
  Image image;
  int result = 1;
  if (game->exact) {
    result = image.LoadFile(game->name, 0);
  } else {
    const auto bytes = tool::ReadHostFile(in.string());
    if (!bytes) return tool::Fail(1, "cannot read " + args[0]);
    result = image.LoadFromBytes(bytes->data(), bytes->size(), 0);
  }
  if (result != 0) {
    return tool::Fail(1, args[0] + ": picture refused, LoadFile result " + std::to_string(result));
  }
  if (!tool::WritePam(out.string(), image)) return tool::Fail(1, "cannot write " + args[1]);
  return 0;
}

tool::Command reg("picture", "FILE OUT.pam   read a BMP with the game's loader and write it as PAM (RGB_ALPHA)", &Run);

}  // namespace
