// The sample game for the tests, made by the built velmora-tool once per
// build rather than once per test process: the first process makes it
// beside the test binary under a lock, the others find it there. It is made
// again when the tool or any file of samples/ changes (their sizes, times
// and names make its stamp). Each test plays its own copy, so that the
// settings and saves a run writes never meet another run's.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"

namespace testing_support {

namespace sample_detail {

inline std::string Stamp(const std::filesystem::path& sources) {
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  auto add = [&entries](const fs::path& p) {
    std::error_code ec;
    const auto time = fs::last_write_time(p, ec).time_since_epoch().count();
    entries.push_back(p.string() + " " + std::to_string(fs::file_size(p, ec)) + " " + std::to_string(time));
  };
  add(ToolPath());
  std::error_code ec;
  for (fs::recursive_directory_iterator it(sources, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) add(it->path());
  std::sort(entries.begin(), entries.end());
  std::ostringstream out;
  for (const std::string& e : entries) out << e << '\n';
  return out.str();
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace sample_detail

// The made game's directory (empty on failure, with the tool's output in
// `error`).
inline std::filesystem::path SampleGameDir(std::string* error) {
  namespace fs = std::filesystem;
  const fs::path base = ToolPath().parent_path().parent_path() / "tests" / "sample-game";
  const fs::path game = base / "game", stampFile = base / "stamp";
  fs::create_directories(base);
  const int lock = ::open((base / "lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    *error = "cannot lock " + base.string();
    return {};
  }
  const std::string stamp = sample_detail::Stamp(VELMORA_SAMPLES_DIR);
  if (!fs::is_directory(game) || sample_detail::ReadAll(stampFile) != stamp) {
    std::error_code ec;
    fs::remove(stampFile, ec);
    const ToolOutcome made = RunTool("sample '" + game.string() + "'");
    if (made.status == 0)
      std::ofstream(stampFile, std::ios::binary) << stamp;
    else
      *error = made.out;
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return error->empty() ? game : fs::path();
}

}  // namespace testing_support
