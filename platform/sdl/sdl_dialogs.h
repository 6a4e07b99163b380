// Message boxes shown by SDL: the CP932 texts converted to UTF-8, OK or
// OK/Cancel (Return picks OK, Esc picks Cancel), modal over the owner. A box
// SDL cannot show is answered by AnswerUnshownBox: a question is asked on the
// terminal when there is one.
#pragma once
#include "platform/msgbox.h"

namespace plat {

class SdlDialogs final : public Dialogs {
 public:
  int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
};

}  // namespace plat
