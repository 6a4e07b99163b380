/*
 * Exercises the platform file layer, which maps virtual paths under c:\game, and the c:\game.dat
 * archive, onto a host directory or a memory disk. FilesTest sets the game root to a temporary
 * directory and compares what the virtual calls return with what the host really holds.
 * MemoryDiskTest adds an installed memory disk and repeats the path, handle, stream and directory
 * rules against it, checking as well that the host directory stays untouched. Faults are injected
 * through scoped objects, so they last until the end of the enclosing block.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/fake/fake_files.h"
#include "tests/harness/util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() { fs::create_directories(dir_.path() / "game"); }
  std::string ReadVirtual(const std::string& path) {
    plat::HANDLE file = plat::CreateFileForRead(path);
    if (!file) return "<none>";
    std::string out(static_cast<std::size_t>(plat::GetFileSize(file)), '\0');
    plat::DWORD got = 0;
    EXPECT_TRUE(plat::ReadFile(file, out.data(), static_cast<plat::DWORD>(out.size()), &got));
    EXPECT_TRUE(plat::CloseHandle(file));
    return out.substr(0, got);
  }
  // Reads through the host file system, past the layer under test; a missing file gives an empty
  // string.
  std::string HostContent(const std::string& rel) {
    std::ifstream in(dir_.path() / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts direct entries of any kind, so a leftover temporary file shows. The directory must
  // exist, or the iterator throws.
  std::size_t EntriesIn(const std::string& rel) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_.path() / rel), fs::directory_iterator()));
  }

  testing_support::TempDir dir_;
  plat::ScopedGameRoot game_{(dir_.path() / "game").string()};
};

TEST_F(FilesTest, VirtualRootMapsOntoTheGameDirectory) {
  dir_.Write("game/BMP/BG01A.Bmp", "bg");
  dir_.Write("game/BMP/\xE3\x82\xBD.bmp", "so");  // the UTF-8 name of CP932 83 5C
  // The archive lies beside the game directory, not in it. It is readable as c:\game.dat, while
  // its neighbour outside.txt is refused.
  dir_.Write("game.dat", "archive");
  dir_.Write("outside.txt", "no");
  EXPECT_EQ(plat::GetCurrentDirectory(), "c:\\game");
  EXPECT_EQ(ReadVirtual("c:\\game\\bmp\\bg01a.bmp"), "bg");
  EXPECT_EQ(ReadVirtual("C:/GAME/bmp/BG01A.BMP"), "bg");
  // The second byte of this character is 5C, the same as a backslash. Splitting the path byte by
  // byte would cut the name in two.
  EXPECT_EQ(ReadVirtual("c:\\game\\bmp\\\x83\x5c.bmp"), "so");
  EXPECT_EQ(ReadVirtual("c:\\game.dat"), "archive");
  EXPECT_EQ(ReadVirtual("c:\\GAME.DAT"), "archive");
  // Refused in turn: a climb out of the root, a file beside it, another drive, a directory that
  // merely starts with the root's name, the archive used as a directory, a relative path and an
  // empty one.
  for (const char* outside : {"c:\\game\\..\\outside.txt", "c:\\outside.txt", "d:\\game\\bmp\\bg01a.bmp",
                              "c:\\gamex\\bmp\\bg01a.bmp", "c:\\game.dat\\x", "game\\bmp\\bg01a.bmp", ""})
    EXPECT_EQ(ReadVirtual(outside), "<none>") << outside;
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
  fs::create_directories(dir_.path() / "game/bmp");
  EXPECT_EQ(plat::CreateFileForRead("c:\\game\\bmp"), nullptr);
  EXPECT_EQ(plat::GetFileAttributes("c:\\game"), plat::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\"), plat::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\BMP"), plat::FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\none"), plat::INVALID_FILE_ATTRIBUTES);
  // A plain blocking open of a FIFO with no writer would wait forever, so the call below must
  // refuse it without hanging.
  EXPECT_EQ(::mkfifo((dir_.path() / "game/fifo").c_str(), 0600), 0);
  EXPECT_EQ(plat::CreateFileForRead("c:\\game\\fifo"), nullptr);
}

TEST_F(FilesTest, HandlesSeekAndReportFailures) {
  dir_.Write("game/a.bin", "0123456789");
  plat::HANDLE file = plat::CreateFileForRead("c:\\game\\a.bin");
  ASSERT_NE(file, nullptr);
  // The file has 10 bytes: 4 from the start, 4 + 2 = 6, then 10 - 1 = 9. The next move would land
  // on 9 - 20 = -11 and fails, as does the unknown origin 7. Neither failure moves the position,
  // so the read below gets the byte at 9.
  EXPECT_EQ(plat::SetFilePointer(file, 4, plat::FILE_BEGIN), 4);
  EXPECT_EQ(plat::SetFilePointer(file, 2, plat::FILE_CURRENT), 6);
  EXPECT_EQ(plat::SetFilePointer(file, -1, plat::FILE_END), 9);
  EXPECT_EQ(plat::SetFilePointer(file, -20, plat::FILE_CURRENT), -1);
  EXPECT_EQ(plat::SetFilePointer(file, 0, 7), -1);
  char c = 0;
  plat::DWORD got = 0;
  EXPECT_TRUE(plat::ReadFile(file, &c, 1, &got));
  EXPECT_EQ(c, '9');
  // Reading at the end succeeds with 0 bytes; the count tells the end, not the return value.
  EXPECT_TRUE(plat::ReadFile(file, &c, 1, &got));
  EXPECT_EQ(got, 0u);
  plat::ScopedFileFaults faults({.failClose = true});
  EXPECT_FALSE(plat::CloseHandle(file));
}

TEST_F(FilesTest, FindAndCreateDirectory) {
  dir_.Write("game/Save/Config.dat", "12345");
  plat::FindData data;
  ASSERT_TRUE(plat::FindFile("c:\\game\\save\\config.dat", &data));
  // The name comes back as the host spells it, not as the caller asked for it.
  EXPECT_EQ(data.name, "Config.dat");
  EXPECT_EQ(data.size, 5u);
  // The host has Save, so a name differing in case alone counts as already there.
  EXPECT_FALSE(plat::CreateDirectory("c:\\game\\SAVE"));
  EXPECT_TRUE(plat::CreateDirectory("c:\\game\\new"));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "game/new"));
  // The parent x is missing, and parents are not created along the way.
  EXPECT_FALSE(plat::CreateDirectory("c:\\game\\x\\y"));
  EXPECT_FALSE(plat::CreateDirectory("c:\\elsewhere"));
}

TEST_F(FilesTest, StreamWritesReplaceTheOldFileOnlyWhenComplete) {
  dir_.Write("game/save/Config.dat", "old");
  // The stream dies when the lambda returns, so close = false tests a stream dropped with its data
  // written but never committed.
  auto write = [](const std::string& bytes, bool close) {
    auto stream = plat::FileStream::Open("c:\\game\\save\\config.dat", plat::FileStream::Mode::kWrite);
    EXPECT_NE(stream, nullptr);
    bool ok = stream->Write(bytes.data(), bytes.size());
    // Close comes first in the condition so that it runs even after a failed write.
    return close ? stream->Close() && ok : ok;
  };
  EXPECT_TRUE(write("new", false));  // dropped without Close: discarded
  EXPECT_EQ(HostContent("game/save/Config.dat"), "old");
  {
    plat::ScopedFileFaults faults({.failWrite = true});
    EXPECT_FALSE(write("broken", true));
  }
  EXPECT_EQ(HostContent("game/save/Config.dat"), "old");
  EXPECT_TRUE(write("new", true));
  EXPECT_EQ(HostContent("game/save/Config.dat"), "new");
  EXPECT_EQ(EntriesIn("game/save"), 1u);  // no temporary file left behind

  auto missingDir = plat::FileStream::Open("c:\\game\\nodir\\x.dat", plat::FileStream::Mode::kWrite);
  EXPECT_EQ(missingDir, nullptr);
  auto reader = plat::FileStream::Open("c:\\game\\save\\CONFIG.DAT", plat::FileStream::Mode::kRead);
  ASSERT_NE(reader, nullptr);
  char buf[8];
  EXPECT_EQ(reader->Read(buf, sizeof buf), 3u);
  EXPECT_TRUE(reader->Close());
}

// The memory disk answers for the game's files alone while it is installed.
class MemoryDiskTest : public FilesTest {
 protected:
  // Installed after the base fixture's root and directory are set up, and removed before they are.
  plat::ScopedMemoryDisk disk_;
};

TEST_F(MemoryDiskTest, ServesPutFilesUnderEveryPathSpelling) {
  dir_.Write("game/bmp/a.bmp", "host");  // never seen while the disk is in
  const std::string bmp = "in memory", dat = "archive", sjis = "so";
  ASSERT_TRUE(disk_->Put("c:\\game\\BMP\\A.bmp", bmp));
  ASSERT_TRUE(disk_->Put("C:/GAME.DAT", dat));
  // After the lead byte 83, the bytes 5C and 41 belong to characters, though alone they would be a
  // backslash and the letter A.
  ASSERT_TRUE(disk_->Put("c:\\game\\bmp\\\x83\x5c\x83\x41.bmp", sjis));  // second bytes: no separator, no letter
  for (const char* path : {"c:\\game\\bmp\\a.bmp", "C:/Game/Bmp/A.BMP", "c:\\game\\.\\bmp\\\\a.bmp"})
    EXPECT_EQ(ReadVirtual(path), bmp) << path;
  EXPECT_EQ(ReadVirtual("c:\\game.dat"), dat);
  EXPECT_EQ(ReadVirtual("c:\\game\\bmp\\\x83\x5c\x83\x41.bmp"), sjis);
  // Folding case byte by byte would turn 41 into 61 and wrongly match this different character.
  EXPECT_EQ(ReadVirtual("c:\\game\\bmp\\\x83\x5c\x83\x61.bmp"), "<none>");
  // If 5C had been taken for a separator, this name would exist as an implied directory.
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\bmp\\\x83"), plat::INVALID_FILE_ATTRIBUTES);
  // Any step through .. is refused, even one that ends inside the root again. Directories do not
  // open as files either.
  for (const char* outside : {"c:\\game\\..\\game\\bmp\\a.bmp", "d:\\game\\bmp\\a.bmp", "c:\\game\\bmp",
                              "c:\\game\\bmp\\b.bmp", "c:\\game", ""})
    EXPECT_EQ(ReadVirtual(outside), "<none>") << outside;
  EXPECT_FALSE(disk_->Put("c:\\game", bmp));
  EXPECT_FALSE(disk_->Put("c:\\elsewhere\\x", bmp));
  EXPECT_FALSE(disk_->Put("c:\\game\\..\\x", bmp));
}

TEST_F(MemoryDiskTest, FindsFilesAndTheDirectoriesTheyImply) {
  const std::string config = "12345";
  disk_->Put("c:\\game\\Save\\Config.dat", config);
  plat::FindData data;
  ASSERT_TRUE(plat::FindFile("c:\\game\\save\\CONFIG.DAT", &data));
  EXPECT_EQ(data.name, "Config.dat");
  EXPECT_EQ(data.size, 5u);
  EXPECT_EQ(data.attributes, plat::FILE_ATTRIBUTE_NORMAL);
  for (const char* dir : {"c:\\game", "c:\\game\\", "c:\\game\\SAVE", "c:\\game\\save\\"})
    EXPECT_EQ(plat::GetFileAttributes(dir), plat::FILE_ATTRIBUTE_DIRECTORY) << dir;
  // Prefixes of stored names must not match: sav is not save, and config is not Config.dat.
  for (const char* none : {"c:\\game\\sav", "c:\\game\\save\\config", "c:\\game.dat"})
    EXPECT_EQ(plat::GetFileAttributes(none), plat::INVALID_FILE_ATTRIBUTES) << none;
  // Read-only: nothing is made, on the disk or on the host.
  EXPECT_FALSE(plat::CreateDirectory("c:\\game\\new"));
  EXPECT_EQ(plat::FileStream::Open("c:\\game\\save\\config.dat", plat::FileStream::Mode::kWrite), nullptr);
  EXPECT_EQ(EntriesIn("game"), 0u);
  // The directory existed through this one file, so removing the file takes it away too.
  disk_->Remove("C:\\GAME\\SAVE\\CONFIG.DAT");
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\save"), plat::INVALID_FILE_ATTRIBUTES);
}

TEST_F(MemoryDiskTest, HandlesAndStreamsReadLikeHostFiles) {
  const std::string bytes = "0123456789";
  disk_->Put("c:\\game\\a.bin", bytes);
  plat::HANDLE file = plat::CreateFileForRead("c:\\game\\a.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(plat::GetFileSize(file), 10);
  EXPECT_EQ(plat::SetFilePointer(file, 4, plat::FILE_BEGIN), 4);
  EXPECT_EQ(plat::SetFilePointer(file, 2, plat::FILE_CURRENT), 6);
  EXPECT_EQ(plat::SetFilePointer(file, -1, plat::FILE_END), 9);
  EXPECT_EQ(plat::SetFilePointer(file, -20, plat::FILE_CURRENT), -1);
  // Adding this offset to the end at 10 would overflow a signed 64-bit value; the move must fail
  // instead of wrapping.
  EXPECT_EQ(plat::SetFilePointer(file, INT64_MAX, plat::FILE_END), -1);
  EXPECT_EQ(plat::SetFilePointer(file, 0, 7), -1);
  char buf[8] = {};
  plat::DWORD got = 0;
  // The failed moves left the position at 9, so a request for 8 bytes yields the single last one.
  EXPECT_TRUE(plat::ReadFile(file, buf, 8, &got));
  EXPECT_EQ(std::string(buf, got), "9");
  EXPECT_EQ(plat::SetFilePointer(file, 50, plat::FILE_BEGIN), 50);  // past the end reads nothing
  EXPECT_TRUE(plat::ReadFile(file, buf, 8, &got));
  EXPECT_EQ(got, 0u);
  {
    plat::ScopedFileFaults faults({.failClose = true});
    EXPECT_FALSE(plat::CloseHandle(file));
  }
  auto stream = plat::FileStream::Open("c:\\game\\A.BIN", plat::FileStream::Mode::kRead);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Read(buf, 6), 6u);
  // Six of the ten bytes are gone, so a request for eight returns the remaining four.
  EXPECT_EQ(stream->Read(buf, 8), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_TRUE(stream->Close());
  disk_->Clear();
  EXPECT_EQ(plat::FileStream::Open("c:\\game\\a.bin", plat::FileStream::Mode::kRead), nullptr);
}

TEST_F(MemoryDiskTest, KeepsWritesAndNewDirectoriesInMemoryWhenItTakesThem) {
  using Mode = plat::FileStream::Mode;
  // Without this call the disk refuses new directories and write streams, as the read-only test
  // above checks.
  disk_->TakeWrites(true);
  const char* config = "c:\\game\\save\\Config.dat";
  EXPECT_EQ(plat::FileStream::Open(config, Mode::kWrite), nullptr);  // no directory yet, as on the host
  EXPECT_FALSE(plat::CreateDirectory("c:\\game\\save\\old"));
  ASSERT_TRUE(plat::CreateDirectory("c:\\game\\Save"));
  EXPECT_FALSE(plat::CreateDirectory("c:\\game\\SAVE"));
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\save"), plat::FILE_ATTRIBUTE_DIRECTORY);
  auto out = plat::FileStream::Open(config, Mode::kWrite);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->Write("abc", 3));
  EXPECT_TRUE(out->Write("de", 2));
  EXPECT_EQ(ReadVirtual("c:\\game\\save\\config.dat"), "<none>");  // nothing until it is closed
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(ReadVirtual("c:\\game\\SAVE\\CONFIG.DAT"), "abcde");
  plat::FindData data;
  ASSERT_TRUE(plat::FindFile("c:\\game\\save\\config.dat", &data));
  EXPECT_EQ(data.name, "Config.dat");
  // A failed write and a stream dropped unclosed keep the file as it was.
  {
    plat::ScopedFileFaults faults({.failWrite = true});
    auto failing = plat::FileStream::Open(config, Mode::kWrite);
    ASSERT_NE(failing, nullptr);
    EXPECT_FALSE(failing->Write("x", 1));
    // Close must report the earlier failed write as well, since a caller may look at that result
    // alone.
    EXPECT_FALSE(failing->Close());
  }
  // The stream is a temporary that ends with this statement, so it is dropped without Close.
  plat::FileStream::Open(config, Mode::kWrite)->Write("dropped", 7);
  EXPECT_EQ(ReadVirtual(config), "abcde");
  EXPECT_EQ(plat::FileStream::Open("c:\\game\\save", Mode::kWrite), nullptr);  // a directory
  EXPECT_EQ(plat::FileStream::Open("c:\\game.dat", Mode::kWrite), nullptr);
  // Nothing reached the host; the disk forgets what was written, and when
  // cleared the directories too.
  EXPECT_EQ(EntriesIn("game"), 0u);
  // An empty result means that no host file stands behind the path.
  EXPECT_EQ(plat::HostPathOfFile(config), "");
  // A file from Put and a file written through a stream now share a directory; RemoveWritten must
  // drop the written one alone.
  disk_->Put("c:\\game\\save\\put.dat", "put");
  disk_->RemoveWritten();
  EXPECT_EQ(ReadVirtual(config), "<none>");
  EXPECT_EQ(ReadVirtual("c:\\game\\save\\put.dat"), "put");
  disk_->Clear();
  EXPECT_EQ(ReadVirtual(config), "<none>");
  // This directory was made by CreateDirectory, not just implied by a file, and Clear has to
  // forget it too.
  EXPECT_EQ(plat::GetFileAttributes("c:\\game\\save"), plat::INVALID_FILE_ATTRIBUTES);
}

}  // namespace
