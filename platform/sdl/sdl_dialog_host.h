// Dialog boxes shown by SDL: a window of their own over the owner, titled
// with the template's caption, its edit controls and buttons drawn with the
// glyph service (the template's face stands as IPAPGothic). Typed text comes
// through SDL's text input, which is on while the focused edit's input method
// is: it is converted to CP932 character by character, and a character that
// does not convert or does not fit is refused. Return is OK, Esc and the
// close box are CANCEL, Backspace takes the last character off. Events for
// other windows wait until the dialog has ended, so that no press or release
// of the game's window is lost.
#pragma once
#include "platform/dialog_box.h"

namespace plat {

class SdlDialogHost final : public DialogHost {
 public:
  void RunModal(DialogWindow& dialog) override;
};

// The CP932 bytes of one UTF-8 character, or "" when it has none.
std::string Cp932OfCharacter(std::string_view utf8);

}  // namespace plat
