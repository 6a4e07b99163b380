// velmora-tool save-info FILE [GAME_DIR]: what a save record holds, and
// whether the game would refuse it (the script is looked for in GAME_DIR,
// by default the folder above the save file's, where a game keeps save\).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "data/paths.h"
#include "frame/play_trace.h"
#include "platform/fake/fake_files.h"
#include "script/save_record.h"
#include "tools/command.h"
#include "tools/lib/file_io.h"

namespace tool {
namespace {

// N is deduced from the array, so strnlen stops at the field's end even when the text has no
// terminating zero.
template <std::size_t N>
std::string Field(const char (&text)[N]) {
  return trace::Text(std::string(text, strnlen(text, N)));
}

// Row bytes are stored inverted, and 0xFF, an inverted zero, ends the text: 0xBE 0xFF reads as
// "A". A row without 0xFF is read for all 256 bytes.
std::string Row(const std::uint8_t (&row)[256]) {
  std::string plain;
  for (std::uint8_t b : row) {
    if (b == 0xFF) break;
    plain.push_back(static_cast<char>(~b));
  }
  return trace::Text(plain);
}

void Print(const SaveRecordData& r) {
  std::int32_t offset, count, typed;
  std::memcpy(&offset, &r.resumeOffset, 4);
  std::memcpy(&count, &r.backlogCount, 4);
  std::memcpy(&typed, &r.typedIndex, 4);
  std::uint16_t date[5];
  std::memcpy(date, r.saveDate, sizeof date);
  std::printf("script\t%s\nresume\t%d\tmode %u\nstyle\t%u\n", Field(r.scriptName).c_str(), offset, r.resumeMode,
              r.windowStyle);
  std::printf("date\t%04u-%02u-%02u %02u:%02u\n", date[0], date[1], date[2], date[3], date[4]);
  // An empty name prints no line; a first byte of 1 marks a fill instead of a name.
  for (int i = 0; i < 10; ++i)
    if (r.layerNames[i][0])
      std::printf("layer %d\t%s\n", i, r.layerNames[i][0] == 1 ? "(fill)" : Field(r.layerNames[i]).c_str());
  for (int i = 0; i < 15; ++i)
    if (r.spriteNames[i][0]) std::printf("sprite %d\t%s\n", i, Field(r.spriteNames[i]).c_str());
  std::printf("bgm\t%s\nloop se\t%s\nspeaker\t%s\ncomment\t%s\nmessage\t%s\n", Field(r.bgmName).c_str(),
              Field(r.loopSeName).c_str(), Field(r.speaker).c_str(), Field(r.comment).c_str(),
              Field(r.messageCopy).c_str());
  // Only nonzero variables are listed, so a variable without a line holds 0.
  for (int i = 0; i < 128; ++i) {
    std::int32_t v;
    std::memcpy(&v, &r.vars[i], 4);
    if (v) std::printf("var %d\t%d\n", i, v);
  }
  std::printf("backlog\t%d rows\ttyped index %d\tpage texts %u\n", count, typed, r.lineCount);
  // The count comes from the file, so the loop is capped at 256 rows: a count of 300 is printed as
  // 300 above, but rows 0 to 255 follow. A negative count prints none.
  for (int i = 0; i < count && i < 256; ++i)
    std::printf("row %d\t%s\t%s\t%s\n", i, Row(r.backlogSpeaker[i]).c_str(), Row(r.backlogText[i]).c_str(),
                Row(r.backlogVoice[i]).c_str());
}

int SaveInfo(const Args& args) {
  if (args.empty() || args.size() > 2) return Fail(2, "save-info: FILE [GAME_DIR]");
  auto bytes = ReadHostFile(args[0]);
  if (!bytes) return Fail(1, "save-info: cannot read " + args[0]);
  // Two parent steps drop the file name and its folder: game/save/a.dat gives game. Making the
  // path absolute first lets a bare file name work too.
  std::string gameDir =
      args.size() > 1 ? args[1] : std::filesystem::absolute(args[0]).parent_path().parent_path().string();
  auto record = std::make_unique<SaveRecordData>();
  // Zeroing first means that a short file leaves its missing fields zero; bytes beyond the record
  // are ignored.
  std::memset(record.get(), 0, sizeof *record);
  std::memcpy(record.get(), bytes->data(), std::min(bytes->size(), sizeof *record));
  // Printed before the verdict, so a refused record still shows its contents.
  Print(*record);
  std::string why;
  if (bytes->size() < kSaveRecordSize) {
    why = "shorter than a record";
  } else {
    // The root must be set before the resource directories are initialised, and both before
    // validation, which looks for the script there.
    plat::ScopedGameRoot root(std::filesystem::absolute(gameDir).string());
    InitResourceDirs();
    why = ValidateSaveRecord(*record);
  }
  std::printf(why.empty() ? "valid\n" : "refused\t%s\n", why.c_str());
  // A refusal is an answer, not a failure of the command, so the status is 0 either way.
  return 0;
}

const Command kSaveInfo("save-info",
                        "FILE [GAME_DIR]\n      prints a save record's fields and whether the game would refuse it",
                        SaveInfo);

}  // namespace
}  // namespace tool
