// The file side of the save and load screens: the save files
// "save\savefileNN.sav" (NN = slot + 24 x page, 00 to 119), read whole for
// the screens, written whole and atomically by the save screen, and the
// comment dialog that gives the next write its typed comment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dialog_box.h"
#include "script/save_record.h"

inline constexpr int kSlotsPerPage = 24;
inline constexpr int kSavePages = 5;

// "save\savefileNN.sav" for file number `number` (two digits at least).
std::string SaveFileName(int number);
// The file number of slot 0..23 on page 0..4.
inline int SaveFileNumber(int slot, int page) { return slot + kSlotsPerPage * page; }

// Reads file `number` into `record`, zeroed first, so that a short file
// shows what it holds and zeros beyond it. False when the file does not
// open: the slot is empty and `record` is left as it was.
bool ReadSaveFile(int number, SaveRecordData* record);
// Reads file `number` whole into `bytes` (a record's size); the bytes read,
// or -1 when the file does not open.
std::int64_t ReadSaveFileBytes(int number, std::uint8_t* bytes);
// Writes `record` as file `number` through a temporary file renamed over the
// old one, so that a failure keeps the previous save; false when it failed.
bool WriteSaveFile(int number, const SaveRecordData& record);

// The comment typed for the next write (CP932, zero-terminated); empty for
// the automatic one, the current message's plain text.
inline constexpr std::size_t kCommentBytes = 256;
extern char SaveCommentText[kCommentBytes];
inline void ClearSaveComment() { SaveCommentText[0] = '\0'; }

// The comment dialog, resource 102: one edit control (1002) of 44 bytes, OK
// and CANCEL.
inline constexpr int kCommentEditId = 1002;
inline constexpr std::size_t kCommentEditLimit = 44;
const plat::DialogTemplate& CommentDialogTemplate();
plat::INT_PTR SaveCommentDlgProc(plat::HDLG dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
// Clears SaveCommentText and runs the dialog over `owner`; its result
// (IDOK or IDCANCEL).
plat::INT_PTR RunCommentDialog(plat::HINSTANCE instance, plat::HWND owner);

// The bytes of `text` kept as a comment of at most `limit` bytes: cut before
// a double-byte character that would not fit whole.
std::size_t KeptCommentBytes(const char* text, std::size_t limit);
