// velmora-tool pack [--flags HEX] ARCHIVE DIR: packs every regular file below
// DIR, named relative to DIR with "\" separators (CP932), each put through the
// stages HEX selects.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "data/pack_stages.h"
#include "platform/text.h"
#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/pack_writer.h"

namespace {

// Run refuses a value with any bit outside this mask.
constexpr std::uint32_t kKnownFlags = PackFlagScramble | PackFlagRecency | PackFlagRange | PackFlagLzss | PackFlagBwt;

int Run(const tool::Args& args) {
  std::uint32_t flags = 0;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--flags" && i + 1 < args.size()) {
      char* end = nullptr;
      unsigned long value = std::strtoul(args[++i].c_str(), &end, 16);
      // Text after the hex digits is an error, and so is an unknown bit, which is not silently
      // dropped.
      if (*end || (value & ~static_cast<unsigned long>(kKnownFlags))) return tool::Fail(2, "bad --flags " + args[i]);
      flags = static_cast<std::uint32_t>(value);
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 2) return tool::Fail(2, "usage: pack [--flags HEX] ARCHIVE DIR");
  namespace fs = std::filesystem;
  const fs::path dir = rest[1];
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return tool::Fail(1, rest[1] + " is not a directory");
  std::vector<fs::path> files;
  // A failed step sets ec and ends the loop; the check after it then stops the command, so a
  // partly listed DIR is not packed.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) return tool::Fail(1, "cannot list " + rest[1] + ": " + ec.message());
  // Directory iteration has no specified order; sorting keeps the entry order the same for the
  // same tree.
  std::sort(files.begin(), files.end());
  std::vector<tool::PackItem> items;
  for (const fs::path& file : files) {
    std::string name = plat::Utf8ToCp932(file.lexically_relative(dir).generic_string());
    // Replacing byte by byte cannot hit half of a character: CP932 trail bytes start at 0x40,
    // above '/' (0x2F).
    std::replace(name.begin(), name.end(), '/', '\\');
    // The limit counts CP932 bytes, so 15 two-byte characters and one single-byte character just
    // fit.
    if (name.size() > 31) return tool::Fail(1, "entry name longer than 31 bytes: " + file.string());
    auto raw = tool::ReadHostFile(file.string());
    if (!raw) return tool::Fail(1, "cannot read " + file.string());
    items.push_back(tool::MakePackItem(name, *raw, flags));
    if (items.back().flags != flags)
      std::fprintf(stderr, "velmora-tool: %s is above 8 MiB, packed without Burrows-Wheeler\n", file.string().c_str());
  }
  // Writing comes last, with all items held in memory, so a failure on any file above leaves
  // ARCHIVE untouched.
  if (!tool::WriteHostFile(rest[0], tool::WritePackArchive(items))) return tool::Fail(1, "cannot write " + rest[0]);
  return 0;
}

tool::Command reg("pack", "[--flags HEX] ARCHIVE DIR   pack DIR's files (stages 10000 1 2 200 100)", &Run);

}  // namespace
