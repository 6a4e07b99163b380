/*
 * Builds an SDL message box from Windows-style flags and turns the outcome back into IDOK or
 * IDCANCEL.
 */
#include "platform/sdl/sdl_dialogs.h"

#include <SDL.h>

#include "platform/sdl/sdl_window.h"
#include "platform/text.h"

namespace plat {

int SdlDialogs::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  std::string body = Cp932ToUtf8(text), title = Cp932ToUtf8(caption);
  bool okCancel = (type & 0xF) == MB_OKCANCEL;
  // Both buttons are filled in, but numbuttons decides whether Cancel is shown. A lone OK also
  // takes Esc, since there is no Cancel to receive it.
  SDL_MessageBoxButtonData buttons[2] = {
      {static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) |
           (okCancel ? 0u : static_cast<Uint32>(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)),
       IDOK, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
  };
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  // The low hex digit of type selects the buttons and the next one the icon.
  switch (type & 0xF0) {
    case MB_ICONERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
  }
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = SdlWindowOf(owner);
  data.title = title.c_str();
  data.message = body.c_str();
  data.numbuttons = okCancel ? 2 : 1;
  data.buttons = buttons;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0)
    return AnswerUnshownBox(text, caption, type, SDL_GetError(), HaveTerminal(), stdin, stderr);
  if (pressed == IDOK) return IDOK;
  // A box closed without a button counts as Cancel if that was offered, otherwise as OK.
  return okCancel ? IDCANCEL : IDOK;
}

}  // namespace plat
