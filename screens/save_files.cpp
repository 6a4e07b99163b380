/*
 * Moves save records between memory and numbered files, and runs the dialog that collects a typed
 * comment. Both readers and the writer get their path from SavePath, so a number means the same
 * file to all of them. The dialog changes SaveCommentText only on OK, after KeptCommentBytes has
 * chosen the cut. A caller must use that text before the next RunCommentDialog, which empties it
 * first.
 */
#include "screens/save_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "platform/window.h"

char SaveCommentText[kCommentBytes];

namespace {

std::string SavePath(int number) { return plat::GetCurrentDirectory() + "\\" + SaveFileName(number); }

}  // namespace

std::string SaveFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "save\\savefile%02d.sav", number);
  return name;
}

std::int64_t ReadSaveFileBytes(int number, std::uint8_t* bytes) {
  auto stream = plat::FileStream::Open(SavePath(number), plat::FileStream::Mode::kRead);
  if (!stream) return -1;
  // A short file gives a count below kSaveRecordSize; unlike ReadSaveFile, nothing here zeroes the
  // rest of `bytes`.
  const std::size_t got = stream->Read(bytes, kSaveRecordSize);
  stream->Close();
  return static_cast<std::int64_t>(got);
}

bool ReadSaveFile(int number, SaveRecordData* record) {
  auto stream = plat::FileStream::Open(SavePath(number), plat::FileStream::Mode::kRead);
  if (!stream) return false;
  std::memset(record, 0, sizeof *record);
  stream->Read(record, kSaveRecordSize);
  stream->Close();
  return true;
}

bool WriteSaveFile(int number, const SaveRecordData& record) {
  auto stream = plat::FileStream::Open(SavePath(number), plat::FileStream::Mode::kWrite);
  if (!stream) return false;
  // Dropped without Close when the write fails: the old file stays.
  return stream->Write(&record, kSaveRecordSize) && stream->Close();
}

// Walks character by character from the start, since a trail byte alone can look like a lead byte.
// With a limit of 43, 42 single bytes followed by a double-byte character give 42, because 42 + 2
// exceeds 43.
std::size_t KeptCommentBytes(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (text[n] != '\0') {
    // A lead byte just before the terminator counts as one byte, so the walk cannot step over the
    // zero.
    const bool lead = plat::IsCp932Lead(static_cast<unsigned char>(text[n])) && text[n + 1] != '\0';
    const std::size_t width = lead ? 2 : 1;
    if (n + width > limit) break;
    n += width;
  }
  return n;
}

const plat::DialogTemplate& CommentDialogTemplate() {
  static const plat::DialogTemplate dialog{
      "\x83\x52\x83\x81\x83\x93\x83\x67\x93\xfc\x97\xcd",              // "コメント入力"
      "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e",  // "ＭＳ Ｐゴシック"
      9,
      267,
      43,
      {
          {plat::DialogControl::kEdit, kCommentEditId, "", 5, 5, 255, 14},
          {plat::DialogControl::kButton, plat::IDOK, "OK", 155, 25, 50, 14},
          {plat::DialogControl::kButton, plat::IDCANCEL, "CANCEL", 208, 25, 50, 14},
      },
  };
  return dialog;
}

namespace {

void CentreOverParent(plat::HDLG dialog) {
  plat::RECT parent{}, own{};
  plat::GetWindowRect(plat::GetParent(dialog), &parent);
  plat::GetWindowRect(dialog, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // Half the difference in size is added to the parent's corner: a dialog 300 wide over a parent
  // from 100 to 900 starts at 100 + (800 - 300) / 2 = 350.
  plat::SetDialogPos(dialog, parent.left + (parent.right - parent.left - width) / 2,
                     parent.top + (parent.bottom - parent.top - height) / 2);
}

void SetInputOpen(plat::HDLGITEM edit, bool open) {
  plat::HIMC context = plat::ImmGetContext(edit);
  plat::ImmSetOpenStatus(context, open ? 1 : 0);
  plat::ImmReleaseContext(edit, context);
}

}  // namespace

plat::INT_PTR SaveCommentDlgProc(plat::HDLG dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM) {
  plat::HDLGITEM edit = plat::GetDlgItem(dialog, kCommentEditId);
  if (message == plat::WM_INITDIALOG) {
    CentreOverParent(dialog);
    plat::SendMessage(edit, plat::EM_LIMITTEXT, kCommentEditLimit, 0);
    plat::SetFocus(edit);
    // RunCommentDialog has just emptied this text, so a dialog opened through it starts blank.
    plat::SetDlgItemText(dialog, kCommentEditId, SaveCommentText);
    SetInputOpen(edit, true);
    return 0;  // the focus is set
  }
  if (message != plat::WM_COMMAND) return 0;
  const int id = plat::LOWORD(wParam);
  if (id != plat::IDOK && id != plat::IDCANCEL) return 0;
  // CANCEL skips the copy, so after RunCommentDialog the comment stays empty and the save falls
  // back to the automatic one.
  if (id == plat::IDOK) {
    char typed[kCommentBytes];
    plat::GetDlgItemText(dialog, kCommentEditId, typed, sizeof typed);
    // 43 bytes and the zero, never half a double-byte character.
    const std::size_t kept = KeptCommentBytes(typed, kCommentEditLimit - 1);
    std::memcpy(SaveCommentText, typed, kept);
    SaveCommentText[kept] = '\0';
  }
  // Both buttons come through here, so the input method opened at the start is closed however the
  // dialog ends.
  SetInputOpen(edit, false);
  plat::EndDialog(dialog, id);
  return 1;
}

plat::INT_PTR RunCommentDialog(plat::HINSTANCE instance, plat::HWND owner) {
  ClearSaveComment();
  return plat::DialogBoxParam(instance, CommentDialogTemplate(), owner, SaveCommentDlgProc, 0);
}
