/*
 * MessageBox forwards to the installed Dialogs, or to a fallback that prints to stderr, and turns
 * null texts into empty strings. AnswerUnshownBox does not go through either: it uses the streams
 * its caller passes in.
 */
#include "platform/msgbox.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "platform/text.h"

namespace plat {
namespace {

class StderrDialogs final : public Dialogs {
 public:
  int ShowMessageBox(HWND, const std::string& text, const std::string& caption, UINT) override {
    std::fprintf(stderr, "[%s] %s\n", Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
    return IDOK;
  }
};

StderrDialogs& Fallback() {
  static StderrDialogs d;
  return d;
}
Dialogs* installed = nullptr;

}  // namespace

Dialogs& GetDialogs() { return installed ? *installed : Fallback(); }
void InstallDialogs(Dialogs* dialogs) { installed = dialogs; }

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return GetDialogs().ShowMessageBox(owner, text ? text : "", caption ? caption : "", type);
}

int AnswerUnshownBox(const std::string& text, const std::string& caption, UINT type, const std::string& reason,
                     bool terminal, std::FILE* in, std::FILE* out) {
  std::fprintf(out, "[%s] %s (the box could not be shown: %s)\n", Cp932ToUtf8(caption).c_str(),
               Cp932ToUtf8(text).c_str(), reason.c_str());
  // The low four bits choose the buttons: MB_OKCANCEL with MB_ICONQUESTION is 0x21 and masks to
  // 0x1.
  if ((type & 0xF) != MB_OKCANCEL || !terminal) return IDOK;
  for (;;) {
    std::fputs("OK or Cancel? [o/c] ", out);
    std::fflush(out);
    char line[64];
    if (!std::fgets(line, sizeof line, in)) return IDOK;
    char* c = line;
    while (*c == ' ' || *c == '\t') ++c;
    // tolower is undefined for negative values, which a plain char above 0x7F can be. An empty
    // line or another letter asks again.
    int first = std::tolower(static_cast<unsigned char>(*c));
    if (first == 'o' || first == 'y') return IDOK;
    if (first == 'c' || first == 'n') return IDCANCEL;
  }
}

bool HaveTerminal() { return isatty(STDIN_FILENO) && isatty(STDERR_FILENO); }

}  // namespace plat
