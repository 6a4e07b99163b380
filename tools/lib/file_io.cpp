/*
 * Reads and writes whole host files, and enters a file's directory to name it there in CP932.
 */
#include "tools/lib/file_io.h"

#include <cstdio>
#include <memory>

namespace tool {

std::optional<std::vector<std::uint8_t>> ReadHostFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.insert(out.end(), buf, buf + n);
  // fread returns 0 both at the end and on an error, so a partly read file is told apart only
  // here.
  if (std::ferror(f.get())) return std::nullopt;
  return out;
}

bool WriteHostFile(const std::string& path, const void* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  // Closing flushes buffered bytes, so a full disk may show only now; fclose comes first in the
  // expression so that it also runs after a short write.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace tool

#include <unistd.h>

#include <filesystem>

#include "platform/text.h"

namespace tool {

std::optional<GameName> EnterDirectoryOf(const std::string& hostPath, std::string* error) {
  std::error_code ec;
  // Made absolute so that a bare file name still has a parent directory to enter.
  const std::filesystem::path in = std::filesystem::absolute(hostPath, ec);
  if (ec || !std::filesystem::is_regular_file(in, ec)) {
    *error = "cannot read " + hostPath;
    return std::nullopt;
  }
  if (chdir(in.parent_path().c_str()) != 0) {
    *error = "cannot enter " + in.parent_path().string();
    return std::nullopt;
  }
  const std::string utf8 = in.filename().string();
  GameName result;
  result.name = plat::Utf8ToCp932(utf8);
  // Converting back catches names that CP932 changes.
  result.exact = !result.name.empty() && plat::Cp932ToUtf8(result.name) == utf8;
  return result;
}

}  // namespace tool
