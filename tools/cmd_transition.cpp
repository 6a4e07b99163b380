// velmora-tool transition EFFECT LEVEL A.bmp B.bmp OUT.pam [--mask FILE]:
// draws one step of a transition effect, from A (arriving) and B (departing)
// into an 800x600 picture that starts as a copy of B, and writes it as PAM.
// The pictures are read with the game's BMP conversion; a mask picture
// becomes the rule image of the mask effects.
#include <charconv>
#include <memory>
#include <string>

#include "graphics/bmp_reader.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/pam_writer.h"

namespace {

bool ParseInt(const std::string& s, int* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

// Reads a host BMP file through the game's conversion; null with a message
// on failure.
std::unique_ptr<Image> LoadPicture(const std::string& path, std::string* error) {
  const auto bytes = tool::ReadHostFile(path);
  if (!bytes) {
    *error = "cannot read " + path;
    return nullptr;
  }
  auto image = std::make_unique<Image>();
  int bits = 0;
  HGLOBAL dib = ReadBmpBytes(bytes->data(), bytes->size(), &bits);
  if (!dib || image->CreateFromDib(dib, 0) != 0) {
    *error = path + ": not a picture the game can read";
    return nullptr;
  }
  return image;
}

int Run(const tool::Args& args) {
  tool::Args pos;
  std::string maskPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--mask" && i + 1 < args.size()) {
      maskPath = args[++i];
    } else {
      pos.push_back(args[i]);
    }
  }
  int effect = 0, level = 0;
  if (pos.size() != 5 || !ParseInt(pos[0], &effect) || !ParseInt(pos[1], &level)) {
    return tool::Fail(2, "usage: transition EFFECT LEVEL A.bmp B.bmp OUT.pam [--mask FILE]");
  }
  if (effect < 0 || effect >= kTransitionCount) return tool::Fail(2, "EFFECT must be 0 to 79");
  std::string error;
  auto a = LoadPicture(pos[2], &error);
  auto b = a ? LoadPicture(pos[3], &error) : nullptr;
  if (!a || !b) return tool::Fail(1, error);
  std::unique_ptr<Image> mask;
  if (!maskPath.empty() && !(mask = LoadPicture(maskPath, &error))) return tool::Fail(1, error);

  Image out;
  out.Create(nullptr, 800, 600, 32);
  Image::Copy(&out, 0, 0, b.get(), 0, 0, 800, 600);
  Image* saved = TransitionMask;
  TransitionMask = mask.get();
  RunTransition(effect, &out, a.get(), b.get(), 0, 0, 0, 0, 800, 600, level, 0);
  TransitionMask = saved;
  if (!tool::WritePam(pos[4], out)) return tool::Fail(1, "cannot write " + pos[4]);
  return 0;
}

tool::Command reg("transition", "EFFECT LEVEL A.bmp B.bmp OUT.pam [--mask FILE]   draw one transition step as PAM",
                  &Run);

}  // namespace
