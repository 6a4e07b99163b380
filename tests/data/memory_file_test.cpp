/*
 * Builds small archives and loose files in a temporary directory, loads them through MemoryFile
 * and compares bytes, result codes and leftover state. Contents go through Item and
 * WritePackArchive to disk and come back under the virtual c:\game. A lookup tries the loose file
 * first, then bmp.dat beside its directory, then game.dat a level further up. The path state is
 * reset before and after a test, so that a directory set in one does not carry over to the next.
 */
#include "data/memory_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data/pack_stages.h"
#include "data/paths.h"
#include "platform/fake/fake_files.h"
#include "tests/harness/util/temp_dir.h"
#include "tools/lib/pack_writer.h"

namespace {

using namespace std::string_literals;  // contents with zero bytes
using tool::Bytes;
using tool::PackItem;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Flags and sizes stay as PackItem sets them, so a test changes just the field it is about. With
// nothing changed the sizes follow the content: "second" is later read back with readSize and
// allocSize 6.
PackItem Item(const std::string& name, const std::string& content) {
  PackItem item;
  item.name = name;
  item.stored = Raw(content);
  return item;
}

// The tree game\ (the virtual c:\game), game\bmp\ with its archive beside it
// as game\bmp.dat, and game.dat beside game\.
class MemoryFileTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the path state is reset with the game root
  // already in force.
  MemoryFileTest() : root_(dir_.path() / "game") {
    std::filesystem::create_directories(root_);
    ResetPathStateForTesting();
  }
  ~MemoryFileTest() override { ResetPathStateForTesting(); }

  void Plain(const std::string& relative, const std::string& content) { dir_.Write("game/" + relative, content); }
  // A given count goes into the archive in place of the real number of entries, which lets a test
  // make header and index disagree.
  void BmpDat(const std::vector<PackItem>& items, std::optional<std::int32_t> count = {}) {
    dir_.Write("game/bmp.dat", Str(tool::WritePackArchive(items, count)));
  }
  void GameDat(const std::vector<PackItem>& items) { dir_.Write("game.dat", Str(tool::WritePackArchive(items))); }
  // Returns a copy, because the buffer belongs to the local file and ends with this call.
  std::string Load(const std::string& path, int expected = kMemoryFileOk) {
    MemoryFile file;
    EXPECT_EQ(file.Open(path), expected) << path;
    return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
  }

  // Declaration order matters here: root_ is built from dir_, and game_ from root_. Destruction
  // runs the other way, so game_ ends before the directory it points at.
  testing_support::TempDir dir_;
  std::filesystem::path root_;
  plat::ScopedGameRoot game_{root_.string()};
};

TEST_F(MemoryFileTest, PlainFileComesBeforeAnyArchive) {
  Plain("bmp/a.bmp", "plain");
  BmpDat({Item("a.bmp", "packed")});
  GameDat({Item("bmp\\a.bmp", "outer")});
  EXPECT_EQ(Load("bmp\\a.bmp"), "plain");
}

TEST_F(MemoryFileTest, FirstOfDuplicateEntriesWinsAndStoredNamesAreLowerCased) {
  BmpDat({Item("B.BMP", "first"), Item("B.BMP", "second")});
  EXPECT_EQ(Load("bmp\\b.bmp"), "first");
  // Upper case and a forward slash in the request still reach the entry stored as B.BMP.
  EXPECT_EQ(Load("BMP/B.bmp"), "first");
}

TEST_F(MemoryFileTest, SkippedArchivesSendTheSearchUpALevel) {
  GameDat({Item("bmp\\c.bmp", "outer")});
  const std::vector<PackItem> two = {Item("x.bmp", "1"), Item("y.bmp", "2")};
  // A zero, negative or huge count rules the archive out, but the search goes on to game.dat
  // instead of failing.
  for (std::int32_t count : {0, -1, 0x7FFFFFFF}) {
    BmpDat(two, count);
    EXPECT_EQ(Load("bmp\\c.bmp"), "outer") << count;
  }
  // PACKDAT? replaces the first eight bytes of an archive that does hold c.bmp. Reading "bad"
  // would mean those bytes were not checked.
  dir_.Write("game/bmp.dat", "PACKDAT?" + Str(tool::WritePackArchive({Item("c.bmp", "bad")})).substr(8));
  EXPECT_EQ(Load("bmp\\c.bmp"), "outer");
  // Four bytes are too short for a header, which also counts as a skipped archive.
  dir_.Write("game/bmp.dat", "PACK");
  EXPECT_EQ(Load("bmp\\c.bmp"), "outer");
}

TEST_F(MemoryFileTest, EntriesBeforeAShortIndexStillMatch) {
  Bytes archive = tool::WritePackArchive({Item("a.bmp", "A"), Item("b.bmp", "B")});
  archive[12] = 3;  // one entry more than the index holds
  dir_.Write("game/bmp.dat", Str(archive));
  // b.bmp is the second entry, so the scan matches it before it needs the absent third.
  EXPECT_EQ(Load("bmp\\b.bmp"), "B");
}

TEST_F(MemoryFileTest, DoubleByteNamesCompareUnchanged) {
  // The second bytes are 0x5c, which alone is a backslash, and 0x41, which alone is a capital A.
  // They must not be split on or lower-cased, while the plain X after the second pair still
  // matches x.
  BmpDat({Item("\x83\x5c.bmp", "so"), Item("\x83\x41X.bmp", "a-upper")});
  EXPECT_EQ(Load("bmp\\\x83\x5c.bmp"), "so");
  EXPECT_EQ(Load("bmp\\\x83\x41x.bmp"), "a-upper");
}

TEST_F(MemoryFileTest, NameWithoutTerminatorNeverMatches) {
  // 32 characters fill the stored name and leave no closing zero, so even a request for the very
  // same characters finds nothing.
  std::string full(32, 'a');
  BmpDat({Item(full, "x")});
  MemoryFile file;
  EXPECT_EQ(file.Open("bmp\\" + full), kMemoryFileNotFound);
}

TEST_F(MemoryFileTest, StagedEntryDecodes) {
  Bytes raw;
  // Repeats a 14-byte text and raises the byte at 0, 977, 1954 and so on by one, so the data packs
  // well without being strictly periodic.
  for (int i = 0; i < 30000; ++i) raw.push_back(static_cast<std::uint8_t>("scenario text "[i % 14] + (i % 977 == 0)));
  std::uint32_t all = PackFlagScramble | PackFlagRecency | PackFlagRange | PackFlagLzss | PackFlagBwt;
  BmpDat({tool::MakePackItem("s.bmp", raw, all)});
  EXPECT_EQ(Load("bmp\\s.bmp"), Str(raw));
}

TEST_F(MemoryFileTest, ResultsLeaveNoDataBehind) {
  PackItem noSize = Item("nosize.bmp", "abc");
  noSize.allocSize = kPackNoSize;
  PackItem overCap = Item("big.bmp", "abc");
  overCap.allocSize = kMaxMemoryFileSize + 1;
  // Six stored bytes against a buffer size of three: the load must fail rather than write past the
  // buffer.
  PackItem overAlloc = Item("over.bmp", "abcdef");
  overAlloc.allocSize = 3;
  PackItem truncated = Item("cut.bmp", "abc");
  // Asks for 1000 bytes where the archive ends a few bytes after "abc", so the read comes up
  // short.
  truncated.readSize = 1000;
  truncated.allocSize = 1000;
  // The LZSS header announces 4 bytes, but flag byte 07 and "abc" yield 3. The s suffix keeps the
  // leading zero bytes in the string.
  PackItem damaged = Item("bad.bmp", "\x00\x00\x00\x04\x07"s + "abc");
  damaged.flags = PackFlagLzss;
  PackItem tooLarge = Item("huge.bmp", "\xFF\xFF\xFF\xFF\x00"s);
  tooLarge.flags = PackFlagLzss;
  BmpDat({noSize, overCap, overAlloc, truncated, damaged, tooLarge});
  const struct {
    const char* path;
    int result;
    // The path survives when the entry is missing, has no size or needs too much memory; damaged
    // data clears it.
    bool pathKept;
  } cases[] = {{"bmp\\missing.bmp", kMemoryFileNotFound, true}, {"bmp\\nosize.bmp", kMemoryFileNoSize, true},
               {"bmp\\big.bmp", kMemoryFileNoMemory, true},     {"bmp\\huge.bmp", kMemoryFileNoMemory, true},
               {"bmp\\over.bmp", kMemoryFileDamaged, false},    {"bmp\\cut.bmp", kMemoryFileDamaged, false},
               {"bmp\\bad.bmp", kMemoryFileDamaged, false}};
  Plain("ok.bmp", "ok");
  for (const auto& c : cases) {
    MemoryFile file;
    // A successful load first, so that there is old content for the failing Open to drop.
    ASSERT_EQ(file.Open("ok.bmp"), kMemoryFileOk);
    EXPECT_EQ(file.Open(c.path), c.result) << c.path;
    EXPECT_EQ(file.Data(), nullptr) << c.path;
    EXPECT_EQ(file.Size(), 0u) << c.path;
    EXPECT_EQ(file.GetPath(), c.pathKept ? c.path : "") << c.path;
  }
}

TEST_F(MemoryFileTest, FailedCloseGivesFive) {
  Plain("a.bmp", "abc");
  // Set after the file is written and in force to the end of the test, so the close inside Open
  // fails.
  plat::ScopedFileFaults faults({.failClose = true});
  MemoryFile file;
  EXPECT_EQ(file.Open("a.bmp"), kMemoryFileCloseFailed);
  EXPECT_EQ(file.Data(), nullptr);
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.GetPath(), "");
}

TEST_F(MemoryFileTest, EmptyPathKeepsTheOldContent) {
  Plain("a.bmp", "abc");
  MemoryFile file;
  ASSERT_EQ(file.Open("a.bmp"), kMemoryFileOk);
  // Unlike the other failures, an empty path is turned down before the old content is touched.
  EXPECT_EQ(file.Open(""), kMemoryFileEmptyPath);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(file.Data()), file.Size()), "abc");
  EXPECT_EQ(file.GetFileName(), "a.bmp");
  EXPECT_EQ(file.GetExtension(), "bmp");
}

TEST_F(MemoryFileTest, BufferSizesAndTerminator) {
  Plain("empty.bmp", "");
  PackItem padded = Item("padded.bmp", "12345");
  padded.allocSize = 8;
  PackItem unknown = Item("unknown.bmp", "12345");
  // With a flag set, allocSize no longer decides the size: the result is the 5 stored bytes, not 8
  // as for the padded entry.
  unknown.flags = 0x400;
  unknown.allocSize = 8;
  BmpDat({padded, unknown});
  MemoryFile file;
  ASSERT_EQ(file.Open("empty.bmp"), kMemoryFileOk);
  EXPECT_EQ(file.Size(), 0u);
  // An empty file still gets a buffer, holding just the closing zero, so null keeps meaning that
  // nothing is loaded.
  ASSERT_NE(file.Data(), nullptr);
  EXPECT_EQ(file.Data()[0], 0);
  ASSERT_EQ(file.Open("bmp\\padded.bmp"), kMemoryFileOk);
  ASSERT_EQ(file.Size(), 8u);
  EXPECT_EQ(std::memcmp(file.Data(), "12345\0\0\0\0", 9), 0);  // zeroed past the stored bytes, then a zero
  ASSERT_EQ(file.Open("bmp\\unknown.bmp"), kMemoryFileOk);
  EXPECT_EQ(file.Size(), 5u);
}

TEST_F(MemoryFileTest, ReadAndSeek) {
  Plain("a.bmp", "abcdef");
  MemoryFile file;
  ASSERT_EQ(file.Open("a.bmp"), kMemoryFileOk);
  char buf[8] = {};
  // Starts at a value no read here can return, so a count left unwritten would show.
  std::uint32_t got = 99;
  EXPECT_FALSE(file.Read(nullptr, 1, &got));
  EXPECT_TRUE(file.Read(buf, 4, &got));
  EXPECT_EQ(got, 4u);
  EXPECT_TRUE(file.Read(buf, 8, &got));
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  // Reading at the end is a success with a count of 0; callers must look at the count, not at the
  // result, to notice the end.
  EXPECT_TRUE(file.Read(buf, 8, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Seek(3, 0), 3u);
  // Targets are clamped to 0..6. Mode 2 counts from the end, 6 - 2 = 4, and mode 1 from the
  // current position, where 4 - 10 becomes 0.
  EXPECT_EQ(file.Seek(100, 0), 6u);
  EXPECT_EQ(file.Seek(-2, 2), 4u);
  EXPECT_EQ(file.Seek(-10, 1), 0u);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Data(), nullptr);
}

TEST_F(MemoryFileTest, OpenPackedPositionsTheHandleAtTheData) {
  BmpDat({Item("one.ogg", "first"), Item("two.ogg", "second")});
  PackEntry entry{};
  // The caller gets an open handle into the archive and has to close it, as the test does below.
  plat::HANDLE file = OpenPacked("bmp\\two.ogg", &entry);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(entry.readSize, 6u);
  EXPECT_EQ(entry.allocSize, 6u);
  EXPECT_EQ(plat::SetFilePointer(file, 0, plat::FILE_CURRENT), entry.offset);
  char buf[6];
  plat::DWORD got = 0;
  EXPECT_TRUE(plat::ReadFile(file, buf, 6, &got));
  EXPECT_EQ(std::string(buf, got), "second");
  EXPECT_TRUE(plat::CloseHandle(file));
  EXPECT_EQ(OpenPacked("", &entry), nullptr);
}

TEST_F(MemoryFileTest, ScanReportsWhichCheckFailed) {
  dir_.Write("x.dat", Str(tool::WritePackArchive({Item("a", "1")})).substr(0, 30));
  plat::HANDLE file = plat::OpenHostFileForRead((dir_.path() / "x.dat").string());
  ASSERT_NE(file, nullptr);
  int seen = 0;
  // The cut at 30 bytes falls inside the first entry, so the callback is not reached. Its false
  // result would let the scan continue.
  EXPECT_EQ(ScanPackIndex(file, [&](const PackEntry&) { return ++seen, false; }), PackLookup::kShortIndex);
  EXPECT_EQ(seen, 0);
  plat::CloseHandle(file);
}

}  // namespace
