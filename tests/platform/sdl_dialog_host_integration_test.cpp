// A dialog shown by SDL (dummy video driver): typed text arrives converted to
// CP932 character by character, a character without a CP932 form or beyond
// the limit is refused, Return is OK, text input is on only while the edit's
// input method is, and events for other windows wait until the dialog ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialog_box.h"
#include "platform/sdl/sdl_dialog_host.h"

namespace {

using namespace plat;

std::string typed;
bool inputDuringDialog = false;

INT_PTR Proc(HDLG dialog, UINT message, WPARAM wParam, LPARAM) {
  HDLGITEM edit = GetDlgItem(dialog, 5);
  HIMC context = ImmGetContext(edit);
  if (message == WM_INITDIALOG) {
    SendMessage(edit, EM_LIMITTEXT, 6, 0);
    SetFocus(edit);
    ImmSetOpenStatus(context, 1);
  } else if (message == WM_COMMAND) {
    inputDuringDialog = SDL_IsTextInputActive() == SDL_TRUE;
    char text[64];
    GetDlgItemText(dialog, 5, text, sizeof text);
    typed = text;
    ImmSetOpenStatus(context, 0);
    EndDialog(dialog, LOWORD(wParam));
  }
  ImmReleaseContext(edit, context);
  return message == WM_COMMAND ? 1 : 0;
}

void PushText(Uint32 window, const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
}

TEST(SdlDialogHost, TypedTextIsConvertedCheckedAndEndedByReturn) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Windows are numbered in turn: the dialog's is the one after the game's.
  SDL_Window* game = SDL_CreateWindow("game", 0, 0, 10, 10, 0);
  ASSERT_NE(game, nullptr) << SDL_GetError();
  const Uint32 gameId = SDL_GetWindowID(game), next = gameId + 1;
  SDL_StopTextInput();

  PushText(next, "a\xC3\xA9");  // "aé": é has no CP932 form
  PushText(next,
           "\xE3\x81\x82"
           "bc");        // "あbc"
  PushText(next, "de");  // "d" fills the 6 bytes, "e" is beyond them
  SDL_Event other{};
  other.type = SDL_MOUSEBUTTONDOWN;
  other.button.windowID = gameId;
  other.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&other);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = next;
  key.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&key);

  SdlDialogHost host;
  InstallDialogHost(&host);
  const DialogTemplate t{
      "\x83\x52\x83\x81\x83\x93\x83\x67",
      "",
      9,
      267,
      43,
      {{DialogControl::kEdit, 5, "", 5, 5, 255, 14}, {DialogControl::kButton, IDOK, "OK", 155, 25, 50, 14}}};
  const INT_PTR result = DialogBoxParam(nullptr, t, nullptr, Proc, 0);
  InstallDialogHost(nullptr);

  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(typed,
            "a\x82\xA0"
            "bcd");
  EXPECT_TRUE(inputDuringDialog);
  EXPECT_FALSE(SDL_IsTextInputActive());
  SDL_Event presses[8];
  const int n = SDL_PeepEvents(presses, 8, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONDOWN);
  bool handedBack = false;
  for (int i = 0; i < n; ++i) handedBack |= presses[i].button.windowID == gameId;
  EXPECT_TRUE(handedBack) << "the game's press is kept for it";
  SDL_DestroyWindow(game);
  SDL_Quit();
}

TEST(SdlDialogHost, OnlyCharactersWithACp932FormConvert) {
  EXPECT_EQ(Cp932OfCharacter("a"), "a");
  EXPECT_EQ(Cp932OfCharacter("\xE3\x81\x82"), "\x82\xA0");  // あ
  EXPECT_EQ(Cp932OfCharacter("\xEF\xBD\xB1"), "\xB1");      // half-width ｱ
  // Input methods here type these where a Windows one types their CP932
  // twins (～, －, ―); both forms have the same two bytes.
  EXPECT_EQ(Cp932OfCharacter("\xE3\x80\x9C"), "\x81\x60");  // 〜 wave dash
  EXPECT_EQ(Cp932OfCharacter("\xE2\x88\x92"), "\x81\x7C");  // − minus sign
  EXPECT_EQ(Cp932OfCharacter("\xE2\x80\x94"), "\x81\x5C");  // — em dash
  EXPECT_EQ(Cp932OfCharacter("?"), "?");
  EXPECT_EQ(Cp932OfCharacter("\xC3\xA9"), "");          // é
  EXPECT_EQ(Cp932OfCharacter("\xF0\x9F\x98\x80"), "");  // an emoji
}

}  // namespace
