// Modal dialog boxes made from a template, with a dialog procedure, shaped
// like the Win32 calls the game makes: DialogBoxParam sends WM_INITDIALOG and
// then WM_COMMAND for each button (Return is OK, Esc and the close box are
// CANCEL) until the procedure calls EndDialog. Edit controls hold CP932 bytes
// and refuse a character that does not fit their byte limit; the backend
// converts typed text at its edge. The input method of an edit control is
// the backend's text input: on while its open status is set.
//
// The state of an open dialog lives here; a DialogHost (platform/sdl/ for
// the player, platform/fake/ for the tests) only shows it and turns the
// player's typing and clicks into the calls below. Frames stop while a
// dialog is open. Main thread only.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msgbox.h"  // IDOK, IDCANCEL
#include "platform/types.h"

namespace plat {

using INT_PTR = std::intptr_t;

enum : UINT { EM_LIMITTEXT = 0x00C5, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111 };

struct DialogControl {
  enum Kind { kEdit, kButton };
  Kind kind = kButton;
  int id = 0;
  std::string text;                         // CP932: a button's label, an edit's first text
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogTemplate {
  std::string caption;  // CP932
  std::string face;     // CP932, the font the backend stands in for
  int pointSize = 9;
  int width = 0, height = 0;  // dialog units of the client area
  std::vector<DialogControl> controls;
};

// Pixels of `units` dialog units, across and down, for the templates' 9-point
// face (base units 6 x 12).
inline int DialogUnitsToPixelsX(int units) { return units * 6 / 4; }
inline int DialogUnitsToPixelsY(int units) { return units * 12 / 8; }

class DialogWindow;
using HDLG = DialogWindow*;
struct DialogItem;
using HDLGITEM = DialogItem*;
struct InputContext;
using HIMC = InputContext*;
using DLGPROC = INT_PTR (*)(HDLG, UINT, WPARAM, LPARAM);

struct DialogItem {
  DialogWindow* dialog = nullptr;  // the dialog holding it
  DialogControl control;
  std::string text;        // CP932
  std::size_t limit = 0;   // edit: the most bytes it holds, 0 for no limit
  bool inputOpen = false;  // edit: its input method is on
};

struct InputContext {
  HDLGITEM item = nullptr;
};

// One open dialog: what the game's procedure set and what the player typed.
class DialogWindow {
 public:
  DialogWindow(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc, LPARAM param);
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  const DialogTemplate& Template() const { return template_; }
  HWND Owner() const { return owner_; }
  // Screen position and size of the client area, in pixels.
  RECT Rect() const { return rect_; }
  void Move(int x, int y);
  HDLGITEM Item(int id);
  std::vector<DialogItem>& Items() { return items_; }
  HDLGITEM Focus() const { return focus_; }
  void SetFocus(HDLGITEM item) { focus_ = item; }
  bool Ended() const { return ended_; }
  INT_PTR Result() const { return result_; }
  void End(INT_PTR result);

  // --- What the backend calls.
  // The procedure gets WM_COMMAND for control `id` (IDOK for Return, IDCANCEL
  // for Esc and the close box).
  void Command(int id);
  // Appends one CP932 character to the focused edit; false (and nothing
  // changes) when there is no focused edit or it does not fit the limit.
  bool TypeCharacter(std::string_view cp932);
  // Removes the focused edit's last character (two bytes for a double-byte one).
  void EraseCharacter();
  // The focused edit's input method is on.
  bool InputOpen() const { return focus_ && focus_->inputOpen; }

  INT_PTR Send(UINT message, WPARAM wParam, LPARAM lParam) { return proc_(this, message, wParam, lParam); }

 private:
  DialogTemplate template_;
  HWND owner_;
  DLGPROC proc_;
  RECT rect_;
  std::vector<DialogItem> items_;
  HDLGITEM focus_ = nullptr;
  bool ended_ = false;
  INT_PTR result_ = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // Shows `dialog` and runs it until it has ended.
  virtual void RunModal(DialogWindow& dialog) = 0;
};

// The installed host; without one, every dialog is answered CANCEL at once.
DialogHost& GetDialogHost();
void InstallDialogHost(DialogHost* host);

// The Win32-shaped calls. `param` reaches WM_INITDIALOG as its lParam.
INT_PTR DialogBoxParam(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc,
                       LPARAM param);
BOOL EndDialog(HDLG dialog, INT_PTR result);
HWND GetParent(HDLG dialog);
BOOL GetWindowRect(HDLG dialog, RECT* rect);
// Moves the dialog to (x, y); the size and stacking order stay (the flags
// of a position-only SetWindowPos).
BOOL SetDialogPos(HDLG dialog, int x, int y);
HDLGITEM GetDlgItem(HDLG dialog, int id);
BOOL SetDlgItemText(HDLG dialog, int id, const char* text);
// Copies at most size - 1 bytes of the text and a zero; returns the bytes
// copied.
UINT GetDlgItemText(HDLG dialog, int id, char* buffer, int size);
// EM_LIMITTEXT (wParam bytes, 0 for none); anything else gives 0.
LRESULT SendMessage(HDLGITEM item, UINT message, WPARAM wParam, LPARAM lParam);
HDLGITEM SetFocus(HDLGITEM item);
HIMC ImmGetContext(HDLGITEM item);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmReleaseContext(HDLGITEM item, HIMC context);

// True for the first byte of a CP932 double-byte character in typed text.
inline bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace plat
