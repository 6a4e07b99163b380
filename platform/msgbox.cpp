#include "platform/msgbox.h"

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

}  // namespace plat
