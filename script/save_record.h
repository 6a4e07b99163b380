// The save record: the 231,492-byte block that is, byte for byte, one save
// file "save\savefileNN.sav". Little-endian, no header or version; name and
// text fields are CP932, zero-terminated inside their width; the three
// backlog tables are stored with every byte complemented.
//
// CaptureSaveRecord fills it from the play state; ValidateSaveRecord checks a
// record read from a file (it is outside input) before anything is applied;
// RestoreSaveRecord applies a valid one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

#pragma pack(push, 1)
struct SaveRecordData {
  std::uint8_t thumbnail[30000];  // 100 x 75, B G R A; pixel (c, r) = source (8c, 8r)
  std::int32_t resumeOffset;      // resume - base
  std::uint8_t resumeMode;        // SceneState::previousMode
  char layerNames[10][128];       // empty, the fill marker "\x01" or a picture name
  char spriteNames[15][128];
  char bgmName[128];
  char scriptName[128];
  char loopSeName[128];
  std::uint8_t spriteExtra[15];
  std::int16_t spriteX[15];
  std::int16_t spriteShown[15];
  std::int32_t fillColour;
  std::int32_t tintColour;
  std::int32_t overlayLayerOn;
  char comment[256];  // the message's plain text, or a typed comment
  char messageCopy[256];
  char speaker[128];
  std::int32_t vars[128];
  std::uint8_t reserved34828[2];
  std::uint8_t weather;
  std::uint8_t day;
  std::uint8_t layerFilter;
  std::uint8_t reserved34833[3];
  std::int32_t backlogCount;
  std::int32_t typedIndex;  // textIndex - 2
  std::uint8_t lineUnits;
  std::uint8_t resetLoadFlag;
  std::uint8_t keptByte;
  std::uint8_t particleKind;
  std::uint8_t windowStyle;
  std::uint8_t reserved34849;
  std::int16_t penX;
  std::int16_t penY;
  std::uint8_t lineCount;
  std::uint8_t backlogText[256][256];  // complemented
  std::uint8_t backlogSpeaker[256][256];
  std::uint8_t backlogVoice[256][256];
  std::uint8_t reserved231463;
  std::int32_t particleArea[4];  // left, top, right, bottom
  std::uint16_t saveDate[5];     // year, month, day, hour, minute
  std::uint8_t reserved231490[2];
};
#pragma pack(pop)

inline constexpr std::size_t kSaveRecordSize = 231492;
static_assert(sizeof(SaveRecordData) == kSaveRecordSize);

// The one record, shared by the capture, the restore and the save files.
extern SaveRecordData SaveRecord;

void CaptureSaveRecord();

// Why `record` cannot be restored ("" when it can): a name or text without
// its zero, a backlog count outside 0..250, more page texts than rows (in
// the page style), a typed index outside the last row, a window style above
// 2, a script that cannot be loaded or a resume offset outside it.
std::string ValidateSaveRecord(const SaveRecordData& record);

// Applies `SaveRecord` to the play state when it is valid; otherwise changes
// nothing and returns false.
bool RestoreSaveRecord(plat::HWND window);

// What the save screen does to write the game: the local date and time into
// the engine, then the capture.
void StampAndCaptureSaveRecord();

// What the load screen does with the bytes of a save file: checks them
// (a file shorter than a record is refused), drops the speaker and the
// looping sound, restores, and gives the mode play resumes in (the saved mode
// for a message or a page-end wait, else the script step). Returns "" or why
// the record was refused; a refused record changes nothing.
std::string LoadSaveRecord(const std::uint8_t* bytes, std::size_t size, plat::HWND window, std::uint8_t* resumeMode);
