/*
 * Runs modal dialogs without native windows: a DialogWindow holds a template's controls as items,
 * and the free functions act on it in the manner of the Win32 calls. DialogBoxParam builds the
 * window on its stack, sends WM_INITDIALOG and hands it to the installed DialogHost, which can
 * drive it through Command and the typing methods. EndDialog records the result that
 * DialogBoxParam returns once the host is done.
 */
#include "platform/dialog_box.h"

#include <algorithm>
#include <cstring>

#include "platform/msgbox.h"
#include "platform/window.h"

namespace plat {
namespace {

// With no host installed, a dialog is answered with IDCANCEL at once instead of waiting for input.
class CancellingHost final : public DialogHost {
 public:
  void RunModal(DialogWindow& dialog) override { dialog.Command(IDCANCEL); }
};

DialogHost* installed = nullptr;

}  // namespace

DialogWindow::DialogWindow(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc, LPARAM)
    : template_(dialogTemplate), owner_(owner), proc_(proc) {
  RECT at{};
  if (owner) plat::GetWindowRect(owner, &at);
  rect_ = RECT{at.left, at.top, at.left + DialogUnitsToPixelsX(template_.width),
               at.top + DialogUnitsToPixelsY(template_.height)};
  // HDLGITEM handles point into this vector, so it must not be resized once filled.
  items_.reserve(template_.controls.size());
  for (const DialogControl& c : template_.controls) items_.push_back(DialogItem{this, c, c.text, 0, false});
}

void DialogWindow::Move(int x, int y) {
  const int w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  rect_ = RECT{x, y, x + w, y + h};
}

HDLGITEM DialogWindow::Item(int id) {
  for (DialogItem& item : items_)
    if (item.control.id == id) return &item;
  return nullptr;
}

void DialogWindow::End(INT_PTR result) {
  ended_ = true;
  result_ = result;
}

void DialogWindow::Command(int id) {
  // WM_COMMAND carries the id in the low 16 bits of wParam; the high word, the notification code,
  // is left 0.
  if (!ended_) Send(WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), 0);
}

bool DialogWindow::TypeCharacter(std::string_view cp932) {
  if (!focus_ || focus_->control.kind != DialogControl::kEdit || cp932.empty() || cp932.size() > 2) return false;
  // The limit counts bytes: at limit 5 with 4 used, a two-byte character is refused and a one-byte
  // one fits. Limit 0 means none.
  if (focus_->limit != 0 && focus_->text.size() + cp932.size() > focus_->limit) return false;
  focus_->text.append(cp932);
  return true;
}

void DialogWindow::EraseCharacter() {
  if (!focus_ || focus_->text.empty()) return;
  // Walk from the start: a trail byte can look like a lead byte.
  std::size_t last = 0;
  for (std::size_t i = 0; i < focus_->text.size();) {
    last = i;
    // For bytes 83 5C 41 the steps are 2 and 1, so last ends at 2 and only 41 is removed.
    i += IsCp932Lead(static_cast<unsigned char>(focus_->text[i])) && i + 1 < focus_->text.size() ? 2 : 1;
  }
  focus_->text.resize(last);
}

DialogHost& GetDialogHost() {
  static CancellingHost fallback;
  return installed ? *installed : fallback;
}
void InstallDialogHost(DialogHost* host) { installed = host; }

INT_PTR DialogBoxParam(HINSTANCE, const DialogTemplate& dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) {
  if (!proc) return -1;
  DialogWindow dialog(dialogTemplate, owner, proc, param);
  dialog.Send(WM_INITDIALOG, 0, param);
  // The procedure may already have ended the dialog while handling WM_INITDIALOG.
  if (!dialog.Ended()) GetDialogHost().RunModal(dialog);
  return dialog.Result();
}

BOOL EndDialog(HDLG dialog, INT_PTR result) {
  if (!dialog) return 0;
  dialog->End(result);
  return 1;
}

HWND GetParent(HDLG dialog) { return dialog ? dialog->Owner() : nullptr; }

BOOL GetWindowRect(HDLG dialog, RECT* rect) {
  if (!dialog || !rect) return 0;
  *rect = dialog->Rect();
  return 1;
}

BOOL SetDialogPos(HDLG dialog, int x, int y) {
  if (!dialog) return 0;
  dialog->Move(x, y);
  return 1;
}

HDLGITEM GetDlgItem(HDLG dialog, int id) { return dialog ? dialog->Item(id) : nullptr; }

BOOL SetDlgItemText(HDLG dialog, int id, const char* text) {
  HDLGITEM item = GetDlgItem(dialog, id);
  if (!item) return 0;
  item->text = text ? text : "";
  return 1;
}

UINT GetDlgItemText(HDLG dialog, int id, char* buffer, int size) {
  HDLGITEM item = GetDlgItem(dialog, id);
  if (!buffer || size <= 0) return 0;
  // Emptied before the item check, so an unknown id reads as an empty string.
  buffer[0] = '\0';
  if (!item) return 0;
  const std::size_t n = std::min(item->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, item->text.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

LRESULT SendMessage(HDLGITEM item, UINT message, WPARAM wParam, LPARAM) {
  if (!item || message != EM_LIMITTEXT) return 0;
  item->limit = wParam;
  return 0;
}

HDLGITEM SetFocus(HDLGITEM item) {
  if (!item || !item->dialog) return nullptr;
  HDLGITEM previous = item->dialog->Focus();
  item->dialog->SetFocus(item);
  return previous;
}

// The caller must hand the context back through ImmReleaseContext with the same item, which
// deletes it. The open state lives in the item and outlasts the context.
HIMC ImmGetContext(HDLGITEM item) { return item ? new InputContext{item} : nullptr; }

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  if (!context || !context->item) return 0;
  context->item->inputOpen = open != 0;
  return 1;
}

BOOL ImmGetOpenStatus(HIMC context) { return context && context->item && context->item->inputOpen ? 1 : 0; }

BOOL ImmReleaseContext(HDLGITEM item, HIMC context) {
  if (!context || context->item != item) return 0;
  delete context;
  return 1;
}

}  // namespace plat
