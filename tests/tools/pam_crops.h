// Snapshots of the headless runner (PAM files) read back, and crops of them
// to compare with stored ones: as text, a legend of exact RGBA colours (one
// symbol each) followed by the crop's rows, so that a crop of few colours
// reads as a picture in any text viewer and a difference shows where it is;
// or, for crops of many colours, as a PAM file of their own.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct Pam {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

inline Pam ReadPam(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Pam pam;
  const std::size_t end = bytes.find("ENDHDR\n");
  if (end == std::string::npos) return pam;
  std::istringstream header(bytes.substr(0, end));
  for (std::string word; header >> word;) {
    if (word == "WIDTH") header >> pam.width;
    if (word == "HEIGHT") header >> pam.height;
  }
  pam.rgba.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end + 7), bytes.end());
  return pam;
}

// A crop as text: "name x y w h", the legend (symbol and RRGGBBAA a line),
// a blank line, then the rows.
inline std::string CropText(const Pam& pam, const std::string& name, int x0, int y0, int w, int h) {
  static const std::string symbols =
      ".#o+*=%@-:~^abcdefghijklmnpqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789&$!?/|<>()[]{}";
  std::map<std::uint32_t, char> legend;
  std::vector<std::uint32_t> order;
  std::string rows;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      std::uint32_t c = 0;
      if (x >= 0 && y >= 0 && x < pam.width && y < pam.height) {
        const std::uint8_t* p = &pam.rgba[(static_cast<std::size_t>(y) * pam.width + x) * 4];
        c = static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
      }
      if (!legend.count(c)) {
        const std::size_t n = legend.size();
        legend[c] = n < symbols.size() ? symbols[n] : '?';
        order.push_back(c);
      }
      rows += legend[c];
    }
    rows += '\n';
  }
  std::ostringstream out;
  out << name << ' ' << x0 << ' ' << y0 << ' ' << w << ' ' << h << '\n';
  for (std::uint32_t c : order) {
    char line[16];
    std::snprintf(line, sizeof line, "%c %08x\n", legend[c], c);
    out << line;
  }
  out << '\n' << rows;
  return out.str();
}

// The crop as a PAM file (RGB_ALPHA), pixels outside the picture clear.
inline std::string CropPam(const Pam& pam, int x0, int y0, int w, int h) {
  std::string out = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const bool in = x >= 0 && y >= 0 && x < pam.width && y < pam.height;
      for (int c = 0; c < 4; ++c)
        out += in ? static_cast<char>(pam.rgba[(static_cast<std::size_t>(y) * pam.width + x) * 4 + c]) : '\0';
    }
  return out;
}

inline void Store(const std::string& path, const std::string& text) {
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::ofstream(path, std::ios::binary) << text;
}

// Compares a crop with the stored one (or stores it, with
// VELMORA_UPDATE_PICTURES set); a mismatch writes what it got as
// `gotName` beside the test binary.
inline ::testing::AssertionResult SameAsStored(const std::string& got, const std::string& storedPath,
                                               const std::string& gotName) {
  if (std::getenv("VELMORA_UPDATE_PICTURES")) Store(storedPath, got);
  std::ifstream in(storedPath, std::ios::binary);
  const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (got == want) return ::testing::AssertionSuccess();
  Store(gotName, got);
  return ::testing::AssertionFailure() << "differs from " << storedPath << "; got " << gotName;
}

}  // namespace testing_support
