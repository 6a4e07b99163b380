// Snapshots of the headless runner over a play interlude: the day logo run
// under Ctrl shows its finished card on the frame its month and logo are in
// and ends black, with the script going on to the title.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/util/temp_dir.h"
#include "tools/lib/bmp_writer.h"
#include "tools/run/run_session.h"

using testing_support::TempDir;

namespace {

void WriteBytes(const TempDir& dir, const std::string& relative, const std::vector<std::uint8_t>& bytes) {
  dir.Write(relative, std::string(bytes.begin(), bytes.end()));
}

// An opaque 32-bit picture of one colour (0x00RRGGBB).
void WriteSolid(const TempDir& dir, const std::string& relative, int w, int h, std::uint32_t colour) {
  WriteBytes(
      dir, relative,
      tool::WriteBmpRgb(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF000000u | colour), 32));
}

// The R, G, B of a PAM snapshot's pixel as 0x00RRGGBB.
class Pam {
 public:
  explicit Pam(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::size_t end = bytes_.find("ENDHDR\n");
    data_ = end == std::string::npos ? bytes_.size() : end + 7;
  }
  bool ok() const { return bytes_.size() >= data_ + 800u * 600u * 4u; }
  std::uint32_t At(int x, int y) const {
    const auto* p =
        reinterpret_cast<const unsigned char*>(bytes_.data() + data_ + (static_cast<std::size_t>(y) * 800 + x) * 4);
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }

 private:
  std::string bytes_;
  std::size_t data_ = 0;
};

TEST(PlaySnapshot, TheDayLogoUnderCtrl) {
  TempDir dir;
  // op 51 day 12, op 3 mode 42 (the day logo), op 1 end
  const std::vector<std::uint8_t> plain{51, 4, 0, 12, 3, 4, 42, 0, 1, 4, 0, 0};
  std::string stored;
  for (std::uint8_t b : plain) stored.push_back(static_cast<char>(~b));
  dir.Write("script/start.s", stored);
  WriteSolid(dir, "system/day_base.bmp", 800, 600, 0x0000FF);
  WriteSolid(dir, "system/0212.bmp", 100, 40, 0xFF0000);
  WriteSolid(dir, "system/february12.bmp", 200, 20, 0x00FF00);
  WriteSolid(dir, "system/day_logo.bmp", 60, 20, 0xFFFFFF);

  headless::RunOptions o;
  o.gameDir = dir.str();
  o.script = "start.s";
  o.frames = 40;
  std::string error;
  ASSERT_TRUE(headless::ParseInput("1 ctrl down\n", &o.input, &error)) << error;
  // Frame 1 sets the day, 2 enters the logo, 3 prepares it, 4 to 11 end its
  // eight steps: after 9 the card is finished, after 11 it has faded out.
  o.snapshots.push_back({9, (dir.path() / "card.pam").string()});
  o.snapshots.push_back({11, (dir.path() / "black.pam").string()});
  std::ostringstream trace;
  ASSERT_EQ(headless::RunGame(o, trace, &error), 0) << error;

  const Pam card(dir.path() / "card.pam"), black(dir.path() / "black.pam");
  ASSERT_TRUE(card.ok());
  ASSERT_TRUE(black.ok());
  EXPECT_EQ(card.At(400, 240), 0xFF0000u);  // the day's number, centred on y 240
  EXPECT_EQ(card.At(349, 240), 0x0000FFu);
  EXPECT_EQ(card.At(400, 282), 0x00FF00u);  // the month on y 282
  EXPECT_EQ(card.At(400, 320), 0xFFFFFFu);  // the logo on y 320
  EXPECT_EQ(black.At(400, 240), 0u);
  EXPECT_EQ(black.At(10, 10), 0u);
  // The script goes on after the logo and ends at the title.
  EXPECT_NE(trace.str().find("\tmode\t42\n"), std::string::npos) << trace.str();
  EXPECT_NE(trace.str().find("\tend\n"), std::string::npos);
}

}  // namespace
