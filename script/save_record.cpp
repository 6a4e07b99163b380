/*
 * Moves the state of play into one packed record and back. Capturing clears the shared SaveRecord
 * and fills it from the engine and the scene; loading checks the bytes in a separate copy, puts
 * them into SaveRecord and restores from there. The restore follows a fixed order: plain fields,
 * script and position, layers, sounds, the look of layer 1, backlog, and last the window with its
 * message, because later steps draw on what earlier ones built. Fields added to the record have to
 * be handled in capture, validation and restore alike, and its size must stay the same.
 */
#include "script/save_record.h"

#include <cstring>
#include <memory>

#include "data/config_data.h"
#include "data/memory_file.h"
#include "data/paths.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "script/save_rebuild.h"
#include "script/scene_images.h"
#include "script/script_command.h"
#include "script/script_engine.h"
#include "script/sound_slots.h"
#include "sound/sound_channel.h"

SaveRecordData SaveRecord;

namespace {

// Fields of packed records are copied bytewise: their addresses need not be
// aligned.
template <class Dst, class Src>
void CopyField(Dst& dst, const Src& src) {
  // A field whose width differs between the record and the play state stops the build here instead
  // of copying past its end.
  static_assert(sizeof dst == sizeof src);
  std::memcpy(&dst, &src, sizeof dst);
}

// The closing zero of a text turns into 0xFF in the record, which is why the row checks below
// search for 0xFF. The letter A, 0x41, is stored as 0xBE.
void Complement(std::uint8_t (&dst)[256][256], const char (&src)[256][256]) {
  for (int r = 0; r < 256; ++r)
    for (int i = 0; i < 256; ++i) dst[r][i] = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(src[r][i]));
}

void Uncomplement(char (&dst)[256][256], const std::uint8_t (&src)[256][256]) {
  for (int r = 0; r < 256; ++r)
    for (int i = 0; i < 256; ++i) dst[r][i] = static_cast<char>(~src[r][i]);
}

// Every eighth pixel of every eighth row is taken, so an 800x600 source fills the 100 x 75
// thumbnail exactly. Thumbnail pixel (2, 1) comes from source pixel (16, 8) and lands at byte 4 *
// (100 + 2) = 408.
void CaptureThumbnail(SaveRecordData& record, const ScriptEngine& e) {
  // In the page style layer 0 carries the page of text, so entry 66 is sampled in its place.
  Image* source = e.windowStyle == 1 ? ImageTable[66] : ImageTable[0];
  if (!source || !source->PixelAddress(0, 0)) return;
  // A small layer 0 is sampled where it has pixels; the rest stays 0.
  for (int r = 0; r < 75 && 8 * r < source->Height(); ++r)
    for (int c = 0; c < 100 && 8 * c < source->Width(); ++c)
      std::memcpy(&record.thumbnail[4 * (100 * r + c)], source->PixelAddress(8 * c, 8 * r), 4);
}

// Looks for a zero within the field's own width, so that later string calls on the field cannot
// run past it.
template <std::size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

bool RowTerminated(const std::uint8_t (&row)[256]) { return std::memchr(row, 0xFF, 256) != nullptr; }

// Counts the bytes before the end mark; a row without one gives 256.
std::size_t RowLength(const std::uint8_t (&row)[256]) {
  std::size_t n = 0;
  while (n < 256 && row[n] != 0xFF) ++n;
  return n;
}

// The script's size when it can be read as LoadScript reads it, else -1.
std::int64_t ScriptSizeOf(const char* name) {
  // The base directory is shared by the whole program, so it is put back whether or not the script
  // opened.
  const std::string savedBase = GetBaseDir();
  SetBaseDir(ResourceDir(ResourceScript));
  MemoryFile file;
  std::int64_t size = file.Open(name) == kMemoryFileOk ? static_cast<std::int64_t>(file.Size()) : -1;
  file.Close();
  SetBaseDir(savedBase);
  return size;
}

void ReplaceLayer(int layer, Image* image) {
  delete ImageTable[layer];
  ImageTable[layer] = image;
}

}  // namespace

void CaptureSaveRecord() {
  SaveRecordData& r = SaveRecord;
  // Clearing first gives the reserved bytes and the unused tails a fixed value of 0. Without an
  // engine or a scene the record stays all zero.
  std::memset(&r, 0, sizeof r);
  if (!gEngine || !gScene) return;
  const ScriptEngine& e = *gEngine;
  const SceneState& s = *gScene;
  CaptureThumbnail(r, e);
  r.resumeOffset = static_cast<std::int32_t>(e.ResumeOffset());
  r.resumeMode = s.previousMode;
  CopyField(r.layerNames, s.layerNames);
  CopyField(r.spriteNames, s.spriteNames);
  CopyField(r.bgmName, s.bgmName);
  CopyField(r.scriptName, s.scriptName);
  CopyField(r.loopSeName, s.loopSeName);
  CopyField(r.spriteExtra, s.spriteExtra);
  CopyField(r.spriteX, s.spriteX);
  CopyField(r.spriteShown, s.spriteShown);
  r.fillColour = e.fillColour;
  r.tintColour = e.tintColour;
  r.overlayLayerOn = e.overlayLayerOn;
  CopyField(r.comment, e.plainText);
  CopyField(r.messageCopy, e.messageCopy);
  // At most 127 bytes are copied; the last byte is still 0 from the clearing, so a longer name is
  // cut but remains terminated.
  if (e.speaker) std::strncpy(r.speaker, e.speaker.get(), sizeof r.speaker - 1);
  CopyField(r.vars, e.vars);
  r.weather = e.weather;
  r.day = e.day;
  r.layerFilter = e.layerFilter;
  r.backlogCount = s.backlogCount;
  // Stored two lower than the engine's index, and raised by two again when a page end is restored:
  // 12 is saved as 10 and comes back as 12.
  r.typedIndex = e.textIndex - 2;
  r.lineUnits = e.lineUnits;
  r.resetLoadFlag = e.resetLoadFlag;
  r.keptByte = e.keptByte;
  r.particleKind = e.particleKind;
  r.windowStyle = e.windowStyle;
  r.penX = e.penX;
  r.penY = e.penY;
  r.lineCount = e.lineCount;
  Complement(r.backlogText, s.backlogText);
  Complement(r.backlogSpeaker, s.backlogSpeaker);
  Complement(r.backlogVoice, s.backlogVoice);
  const std::int32_t area[4] = {e.particleArea.left, e.particleArea.top, e.particleArea.right, e.particleArea.bottom};
  CopyField(r.particleArea, area);
  std::uint16_t date[5];
  for (int i = 0; i < 5; ++i) date[i] = static_cast<std::uint16_t>(e.saveDate[i]);
  CopyField(r.saveDate, date);
}

// Returns the first reason found. The order matters: the terminator checks come first because the
// later ones measure a backlog row and open the script by its recorded name.
std::string ValidateSaveRecord(const SaveRecordData& r) {
  for (const auto& name : r.layerNames)
    if (!Terminated(name)) return "layer name without its end";
  for (const auto& name : r.spriteNames)
    if (!Terminated(name)) return "sprite name without its end";
  if (!Terminated(r.bgmName) || !Terminated(r.scriptName) || !Terminated(r.loopSeName))
    return "sound or script name without its end";
  if (!Terminated(r.comment) || !Terminated(r.messageCopy) || !Terminated(r.speaker)) return "text without its end";
  for (int row = 0; row < 256; ++row)
    if (!RowTerminated(r.backlogText[row]) || !RowTerminated(r.backlogSpeaker[row]) ||
        !RowTerminated(r.backlogVoice[row]))
      return "backlog row without its end";
  std::int32_t count, typed, offset;
  CopyField(count, r.backlogCount);
  CopyField(typed, r.typedIndex);
  CopyField(offset, r.resumeOffset);
  // This bound also keeps the row index count - 1 below inside the table.
  if (count < 0 || count > kBacklogCapacity) return "backlog count out of range";
  // Only the page style counts its texts there (each one a backlog row); the
  // bottom window counts its line breaks, which a two-line message exceeds.
  if (r.windowStyle == 1 && r.lineCount > count) return "more page texts than backlog rows";
  // A page end resumes within the newest backlog row, so there must be one. The index may equal
  // the row's length, meaning that all of it is typed: a row of 10 bytes accepts 0 to 10 and
  // refuses 11.
  if (r.resumeMode == ModePageEnd &&
      (count < 1 || typed < 0 || static_cast<std::size_t>(typed) > RowLength(r.backlogText[count - 1])))
    return "typed index outside the last line";
  if (r.windowStyle > 2) return "window style out of range";
  std::int64_t size = ScriptSizeOf(r.scriptName);
  if (size < 0) return "script cannot be read";
  if (!IsValidScriptTarget(offset, static_cast<std::uint32_t>(size))) return "resume offset outside the script";
  return "";
}

bool RestoreSaveRecord(plat::HWND window) {
  // Everything is checked before the first write, so a false return leaves the play state as it
  // was.
  if (!gEngine || !gScene || !ValidateSaveRecord(SaveRecord).empty()) return false;
  const SaveRecordData& r = SaveRecord;
  ScriptEngine& e = *gEngine;
  SceneState& s = *gScene;

  // 1, 2: names and fields.
  CopyField(s.layerNames, r.layerNames);
  CopyField(s.spriteNames, r.spriteNames);
  CopyField(s.spriteExtra, r.spriteExtra);
  CopyField(s.spriteX, r.spriteX);
  CopyField(s.spriteShown, r.spriteShown);
  CopyField(s.bgmName, r.bgmName);
  CopyField(s.scriptName, r.scriptName);
  CopyField(s.loopSeName, r.loopSeName);
  CopyField(e.vars, r.vars);
  e.keptByte = r.keptByte;
  e.particleKind = r.particleKind;
  e.weather = r.weather;
  e.day = r.day;
  e.resetLoadFlag = r.resetLoadFlag;
  e.windowStyle = r.windowStyle;
  e.lineCount = r.lineCount;
  CopyField(e.penX, r.penX);
  CopyField(e.penY, r.penY);
  // The looks of layer 1 are kept, so that a second save records them again.
  CopyField(e.fillColour, r.fillColour);
  CopyField(e.tintColour, r.tintColour);
  CopyField(e.overlayLayerOn, r.overlayLayerOn);
  e.layerFilter = r.layerFilter;
  // The scene of the resumed line is unknown until the next scene command:
  // it reads unread and marks nothing.
  e.sceneId = -1;

  // 3: the script and the position (validated above).
  char script[128];
  std::memcpy(script, r.scriptName, sizeof script);
  e.LoadScript(script);
  std::int32_t offset;
  CopyField(offset, r.resumeOffset);
  // The offset counts from the start of the script, so the script has to be loaded before the
  // position is set.
  e.RestorePosition(static_cast<std::uint32_t>(offset));

  // 4: the texts.
  CopyField(e.messageCopy, r.messageCopy);
  CopyField(e.plainText, r.comment);

  // 5, 6: layers, backups and sprites. Each non-empty layer left entries 65
  // and 66 behind it, so they are made once, from the last one.
  int last = 0;
  bool lastFilled = false;
  // Layer 0 is not loaded from its name; it is copied from layer 1 once that is complete.
  for (int layer = 1; layer <= 9; ++layer) {
    const char* name = s.layerNames[layer];
    if (name[0] == '\0') continue;
    last = layer;
    // Only the single byte 1 followed by the end is the fill marker; such a layer is painted in
    // the fill colour instead of being loaded.
    lastFilled = name[0] == '\x01' && name[1] == '\0';
    if (lastFilled) {
      Image* filled = ScreenImage(ImageTable[layer]);
      FillWithPixel(filled, static_cast<std::uint32_t>(e.fillColour));
      continue;
    }
    std::string file = FileNameOf(name);
    std::strncpy(s.layerNames[layer], file.c_str(), sizeof s.layerNames[layer] - 1);
    Image* picture = new Image();
    picture->Load(window, (ResourceDir(ResourceBmp) + file).c_str());
    ReplaceLayer(layer, picture);
  }
  if (last) {
    // With pictures on layers 1 and 3, entry 65 is copied from layer 1 and entry 66 from layer 3;
    // if layer 3 is a fill, both come from layer 3. The copies precede the sprite drawing, so
    // entry 65 has no sprites.
    CopyIntoScreen(ImageTable[65], ImageTable[lastFilled ? last : 1]);
    CopyIntoScreen(ImageTable[66], ImageTable[last]);
  }
  e.DrawSpriteSet(ImageTable[1]);
  // Entry 66 is the thumbnail's source in the page style, so it needs the sprites too.
  if (e.windowStyle == 1) e.DrawSpriteSet(ImageTable[66]);

  // 7: the music always loops.
  script_sound::EmptySlot(CurrentBgm, script_sound::SlotId{"bgm", 0}, false);
  if (s.bgmName[0] != '\0') {
    if (!gConfig.bgmOff) {
      CurrentBgm = new BgmChannel();
      std::string path = ResourceDir(ResourceBgm) + StripExtension(s.bgmName) + ".ogg";
      CurrentBgm->OpenByName(window, path.c_str());
      CurrentBgm->Prepare();
      CurrentBgm->SetVolume(gConfig.bgmVolume);
      CurrentBgm->Play(true);
    }
    // The name is kept even when music is switched off and no channel was made.
    std::size_t n = std::strlen(s.bgmName);
    e.bgmName = std::make_unique<char[]>(n + 1);
    std::memcpy(e.bgmName.get(), s.bgmName, n + 1);
  } else {
    e.bgmName.reset();
  }

  // 8: the looping sound.
  if (s.loopSeName[0] != '\0') {
    // Slot 0 belongs to the menu click, so script channel n sits in slot n + 1: channel 1, the
    // looping sound, is slot 2.
    script_sound::EmptySlot(SeSlots[2], script_sound::SeId(1), false);
    if (!gConfig.seOff) {
      SeSlots[2] = new SeChannel();
      SeSlots[2]->OpenByName(FileNameOf(s.loopSeName).c_str());
      SeSlots[2]->Prepare();
      SeSlots[2]->SetVolume(gConfig.seVolume);
      SeSlots[2]->Play(true);
    }
  } else {
    script_sound::EmptySlot(SeSlots[1], script_sound::SeId(0), false);
  }

  // 9, 10: the look of layer 1, and layer 0 from it.
  RestoreLayerLooks(e);
  // Done after the tint and filter, so that layer 0 shows them as well, and before the message is
  // drawn, which goes onto the layers afterwards.
  CopyIntoScreen(ImageTable[0], ImageTable[1]);

  // 11: the backlog.
  s.backlogCount = r.backlogCount;
  Uncomplement(s.backlogText, r.backlogText);
  Uncomplement(s.backlogSpeaker, r.backlogSpeaker);
  Uncomplement(s.backlogVoice, r.backlogVoice);

  // 12-14: the window of the restored style and the message on it.
  RestoreWindowPictures(window, e);
  // Only a page end resumes partway through a text, so the typing position is taken over for that
  // mode alone.
  if (r.resumeMode == ModePageEnd) {
    e.textIndex = r.typedIndex + 2;
    e.lineUnits = r.lineUnits;
  }
  // Needs the window pictures and the font set just before, and for a page end also the typing
  // position.
  RestoreMessage(e, r);

  // 15
  s.dirtyRect = RECT{0, 0, 800, 600};
  return true;
}

void StampAndCaptureSaveRecord() {
  plat::SYSTEMTIME now;
  plat::GetLocalTime(&now);
  // The date goes into the engine before the capture, which copies it from there into the record.
  if (gEngine) {
    const std::uint16_t fields[5] = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
    for (int i = 0; i < 5; ++i) gEngine->saveDate[i] = static_cast<std::int16_t>(fields[i]);
  }
  CaptureSaveRecord();
}

std::string LoadSaveRecord(const std::uint8_t* bytes, std::size_t size, plat::HWND window, std::uint8_t* resumeMode) {
  if (!gEngine || !gScene) return "no game";
  // Bytes beyond the size of a record are ignored.
  if (!bytes || size < kSaveRecordSize) return "shorter than a record";
  // Checked in a copy first, so that a refused file leaves the record too.
  auto candidate = std::make_unique<SaveRecordData>();
  std::memcpy(candidate.get(), bytes, kSaveRecordSize);
  std::string why = ValidateSaveRecord(*candidate);
  if (!why.empty()) return why;
  // From here on the record is accepted and the running game is changed; every refusal has
  // returned above.
  gEngine->speaker.reset();
  script_sound::EmptySlot(SeSlots[2], script_sound::SeId(1), false);
  gScene->loopSeName[0] = '\0';
  std::memcpy(&SaveRecord, candidate.get(), kSaveRecordSize);
  RestoreSaveRecord(window);
  std::uint8_t mode = SaveRecord.resumeMode;
  // A record saved in the timed wait, for example, resumes in the script step, which matches the
  // sub-state 0 that RestoreMessage sets for such modes.
  if (resumeMode) *resumeMode = mode == ModeMessage || mode == ModePageEnd ? mode : ModeScript;
  return "";
}
