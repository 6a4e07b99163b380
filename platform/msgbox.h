// Message boxes. Texts and captions are CP932 bytes as the game holds them;
// the backend converts them for display. The SDL backend asks the player; the
// fake backend records every box and answers from a script.
#pragma once
#include <cstdio>
#include <string>

#include "platform/types.h"

namespace plat {

enum : UINT {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2 };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal box and returns IDOK or IDCANCEL.
  virtual int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
};

// The installed dialog service; without one, boxes are written to stderr and
// answered OK.
Dialogs& GetDialogs();
void InstallDialogs(Dialogs* dialogs);

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// The answer to a box the backend could not show, `reason` saying why. A
// question (OK/Cancel) is put to the player on the terminal when there is one
// (`terminal`): read from `in`, asked on `out`, OK at the end of the input.
// Otherwise, and for a plain notice, the box goes to `out` with the reason and
// is answered OK, so neither an error report nor the way out is lost.
int AnswerUnshownBox(const std::string& text, const std::string& caption, UINT type, const std::string& reason,
                     bool terminal, std::FILE* in, std::FILE* out);
// True when the standard input and the standard error are both terminals.
bool HaveTerminal();

}  // namespace plat
