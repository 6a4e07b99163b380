/*
 * Checks how path strings are completed, cut and split, and how the resource directories and new
 * directories are derived from them. MakeFullPath works from the base directory that SetBaseDir
 * stores, so this shared state is reset around the tests. Many rows use double-byte characters
 * whose second byte looks like a separator, a dot or a capital letter and must not be treated as
 * one.
 */
#include "data/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fake/fake_files.h"
#include "tests/harness/util/temp_dir.h"

namespace {

class PathsTest : public ::testing::Test {
 protected:
  PathsTest() {
    std::filesystem::create_directories(dir_.path() / "game");
    // Runs with the game root already in force, as members are built before the body.
    ResetPathStateForTesting();
  }
  ~PathsTest() override { ResetPathStateForTesting(); }

  testing_support::TempDir dir_;
  plat::ScopedGameRoot game_{(dir_.path() / "game").string()};
};

TEST_F(PathsTest, MakeFullPath) {
  SetBaseDir("c:\\game\\script\\");
  const struct {
    std::string in, out;
  } cases[] = {
      {"..\\bmp\\BG01A.bmp", "c:\\game\\bmp\\bg01a.bmp"},
      {"./x.S", "c:\\game\\script\\x.s"},
      {"\\bmp\\x.bmp", "c:\\game\\script\\bmp\\x.bmp"},
      {"bmp/x.bmp", "c:\\game\\script\\bmp\\x.bmp"},
      {"..\\..\\..\\..\\x", "c:\\x"},
      {"..\\", "c:\\game\\"},
      {"./..\\", "c:\\game\\"},
      {"D:/X/Y.BMP", "d:\\x\\y.bmp"},
      {"\\\\Srv\\Share/A", "\\\\srv\\share\\a"},
      {"x:Y", "x:y"},
      // Second bytes stay as they are: never a separator, never lower-cased.
      {"\x83\x41\x83\x5c\x83\x5AZ.BMP", "c:\\game\\script\\\x83\x41\x83\x5c\x83\x5Az.bmp"},
      {"\x83/A", "c:\\game\\script\\\x83/a"},
      {"A\x83", "c:\\game\\script\\a\x83"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFullPath(c.in), c.out) << c.in;
}

TEST_F(PathsTest, ParentDirChains) {
  // Each step: the path after the call and the call's result.
  const struct {
    std::string start;
    std::vector<std::pair<std::string, int>> steps;
  } chains[] = {
      {"c:\\g\\bmp\\x.bmp", {{"c:\\g\\bmp\\", 0}, {"c:\\g\\", 0}, {"c:\\", 0}, {"c:\\", 1}}},
      {"\\\\srv\\share\\d\\", {{"\\\\srv\\share\\", 0}, {"\\\\srv\\share\\", 1}}},
      {"x.bmp", {{"x.bmp", 1}}},
      {"\\\\srv", {{"\\\\srv", 1}}},
      {"c:\\a\\\x83\x5c", {{"c:\\a\\", 0}}},
      {"", {{"", 1}}},
  };
  for (const auto& chain : chains) {
    // The same string runs through the whole chain, so a step starts from what the one before
    // left.
    std::string s = chain.start;
    for (const auto& [path, result] : chain.steps) {
      EXPECT_EQ(ParentDir(s), result) << chain.start << " -> " << path;
      EXPECT_EQ(s, path) << chain.start;
    }
  }
}

TEST_F(PathsTest, SetBaseDir) {
  // A leading quote marks a command line: the quote goes, and so does a file name such as
  // game.exe. Without a quote, game-1.0 stays a directory despite its dot. A final 0x5c that is a
  // second byte does not count as a separator, so a backslash is still added.
  const struct {
    std::string in, out;
  } cases[] = {
      {"c:\\game", "c:\\game\\"},         {"c:\\game\\", "c:\\game\\"},
      {"c:/game/", "c:/game/"},           {"\"c:\\prog\\game.exe", "c:\\prog\\"},
      {"\"c:\\prog", "c:\\prog\\"},       {"c:\\game-1.0", "c:\\game-1.0\\"},
      {"c:\\\x83\x5c", "c:\\\x83\x5c\\"},
  };
  for (const auto& c : cases) {
    SetBaseDir(c.in);
    EXPECT_EQ(GetBaseDir(), c.out) << c.in;
  }
  // An empty string falls back to the current directory, here the game root.
  SetBaseDir("");
  EXPECT_EQ(GetBaseDir(), "c:\\game\\");
  SetBaseDir("c:\\game\\bmp\\");
  ResetBaseDirToCwd();
  EXPECT_EQ(GetBaseDir(), "c:\\game\\");
}

TEST_F(PathsTest, FileNamesAndExtensions) {
  const struct {
    std::string in, name, ext, stripped;
  } cases[] = {
      {"c:\\a.b\\file", "file", "", "file"}, {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar"},
      {"bmp/x.BMP", "x.BMP", "BMP", "x"},    {"a\\\x83\x5c", "\x83\x5c", "", "\x83\x5c"},
      {"a\\\x83.", "\x83.", "", "\x83."},    {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(c.in), c.name) << c.in;
    EXPECT_EQ(ExtensionOf(c.in), c.ext) << c.in;
    EXPECT_EQ(StripExtension(c.in), c.stripped) << c.in;
  }
}

TEST_F(PathsTest, ResourceDirs) {
  // A kind is exactly one of the bits 0 to 6: 0 has none, 3 has two, and 128 is the first bit
  // beyond.
  for (std::uint32_t notAKind : {0u, 3u, 128u, 0x80000000u}) EXPECT_EQ(ResourceDir(notAKind), "") << notAKind;
  ResourceDirs dirs;
  dirs.InitResourceDirs();
  const char* expected[] = {"script", "bmp", "chara", "voice", "bgm", "se", "system"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dirs.ResourceDir(1u << i), std::string("c:\\game\\") + expected[i] + "\\");
  // The free function answers as well, although the test initialised just its local object.
  EXPECT_EQ(ResourceDir(ResourceBgm), "c:\\game\\bgm\\");
}

TEST_F(PathsTest, BuildResourceDirCutsAFileToItsDirectory) {
  BuildResourceDir(ResourceSe, "\"c:\\game\\velmora.exe");
  EXPECT_EQ(ResourceDir(ResourceSe), "c:\\game\\se\\");
}

TEST_F(PathsTest, CreateDirectoryPath) {
  // Maps a virtual path to the real directory, to check the disk and not just the result.
  auto host = [&](const char* rel) { return dir_.path() / "game" / rel; };
  EXPECT_EQ(CreateDirectoryPath(""), 1);
  // An empty path or an existing directory counts as success, so callers need not check first.
  EXPECT_EQ(CreateDirectoryPath("c:\\game"), 1);
  EXPECT_EQ(CreateDirectoryPath("c:\\game\\save"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(host("save")));
  EXPECT_EQ(CreateDirectoryPath("c:\\game\\save"), 1);
  EXPECT_EQ(CreateDirectoryPath("c:\\game\\a\\b\\c"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(host("a/b/c")));
  EXPECT_EQ(CreateDirectoryPath("c:\\game\\t\\"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(host("t")));
  dir_.Write("game/f", "file");
  // A file in the way, as a parent or as the target itself, gives 0.
  EXPECT_EQ(CreateDirectoryPath("c:\\game\\f\\x"), 0);
  EXPECT_EQ(CreateDirectoryPath("c:\\game\\f"), 0);
  EXPECT_EQ(CreateDirectoryPath("d:\\elsewhere"), 0);
}

}  // namespace
