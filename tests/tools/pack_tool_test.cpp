// The pack, list and extract commands end to end, through the built tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/harness/util/temp_dir.h"
#include "tests/tools/tool_runner.h"

namespace {

namespace fs = std::filesystem;

using testing_support::RunTool;
using testing_support::ToolPath;
using Outcome = testing_support::ToolOutcome;

// Drives the built tool through a shell and judges it by exit status, printed text and the files
// it leaves. The fixture lays out a small bmp tree, which the tests pack into bmp.dat, list, and
// extract entry by entry into one reused file, out. This helper reads such a file in binary, and
// one that cannot be opened reads as an empty string.
std::string Content(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PackToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running.
    if (!fs::exists(ToolPath())) GTEST_SKIP() << "velmora-tool not built";
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i % 97) + " of the scenario\n";
    dir_.Write("bmp/BG01A.bmp", text);
    // One repeated byte, longer than a 16-bit count can hold.
    dir_.Write("bmp/sub/x.bin", std::string(70000, 'q'));
    dir_.Write("bmp/empty", "");
  }
  // Single quotes keep spaces in the path from splitting the argument; rel must not contain one
  // itself.
  std::string Q(const std::string& rel) const { return std::string("'") + (dir_.path() / rel).string() + "'"; }

  testing_support::TempDir dir_;
};

TEST_F(PackToolTest, PackListExtractRoundTrip) {
  for (const char* flags : {"0", "10000", "1", "2", "200", "100", "102", "10303"}) {
    Outcome pack = RunTool(std::string("pack --flags ") + flags + " " + Q("bmp.dat") + " " + Q("bmp"));
    ASSERT_EQ(pack.status, 0) << flags << pack.out;
    Outcome list = RunTool("list " + Q("bmp.dat"));
    ASSERT_EQ(list.status, 0) << list.out;
    EXPECT_NE(list.out.find("BG01A.bmp 160 0x"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("sub\\x.bin "), std::string::npos) << list.out;
    // One line per entry, the empty file included, and nothing else.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3);
    // Names differ from the packed ones in case and slash, so lookup has to ignore both. The empty
    // entry comes last: extracting it must clear the 70,000 bytes the previous one left in out.
    for (const char* name : {"bg01a.bmp", "SUB/X.BIN", "empty"}) {
      Outcome extract = RunTool("extract " + Q("bmp.dat") + " '" + name + "' " + Q("out"));
      ASSERT_EQ(extract.status, 0) << flags << " " << name << extract.out;
    }
    EXPECT_EQ(Content(dir_.path() / "out"), "");
    // The shell turns the two backslashes that reach it into one. As out was just emptied, a
    // failed extract cannot pass on old content.
    RunTool("extract " + Q("bmp.dat") + " sub\\\\x.bin " + Q("out"));
    EXPECT_EQ(Content(dir_.path() / "out"), std::string(70000, 'q')) << flags;
  }
}

TEST_F(PackToolTest, FailuresSayWhichCheckFailed) {
  ASSERT_EQ(RunTool("pack --flags 2 " + Q("bmp.dat") + " " + Q("bmp")).status, 0);
  Outcome missing = RunTool("extract " + Q("bmp.dat") + " none.bmp " + Q("out"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("no such entry"), std::string::npos) << missing.out;

  std::string archive = Content(dir_.path() / "bmp.dat");
  std::string damaged = archive;
  // Entry data starts at 160, the offset the listing shows for BG01A.bmp, so this changes byte
  // 166. XOR with a nonzero value is sure to alter it.
  damaged[160 + 6] = static_cast<char>(damaged[160 + 6] ^ 0x5A);  // inside the first entry's range stream
  dir_.Write("damaged.dat", damaged);
  Outcome bad = RunTool("extract " + Q("damaged.dat") + " bg01a.bmp " + Q("out"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("range"), std::string::npos) << bad.out;
  EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;

  // Replaces exactly seven bytes, so everything after them keeps its offset.
  dir_.Write("nomagic.dat", "PACKDAX" + archive.substr(7));
  Outcome magic = RunTool("list " + Q("nomagic.dat"));
  EXPECT_EQ(magic.status, 1);
  EXPECT_NE(magic.out.find("magic"), std::string::npos) << magic.out;

  // Refused flags exit with 2, apart from the 1 of a failed extract or list.
  EXPECT_EQ(RunTool("pack --flags 4 " + Q("x.dat") + " " + Q("bmp")).status, 2);
}

}  // namespace
