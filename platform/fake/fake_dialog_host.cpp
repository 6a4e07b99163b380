#include "platform/fake/fake_dialog_host.h"

#include "platform/msgbox.h"

namespace plat {

void FakeDialogHost::RunModal(DialogWindow& dialog) {
  DialogAnswer answer = defaultAnswer_;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  RecordedDialog r;
  r.caption = dialog.Template().caption;
  r.owner = dialog.Owner();
  r.rect = dialog.Rect();
  HDLGITEM focus = dialog.Focus();
  if (focus) {
    r.focusId = focus->control.id;
    r.limit = focus->limit;
    r.initialText = focus->text;
  }
  r.inputOpenShown = dialog.InputOpen();
  for (std::size_t i = 0; i < answer.typed.size();) {
    const std::size_t n =
        IsCp932Lead(static_cast<unsigned char>(answer.typed[i])) && i + 1 < answer.typed.size() ? 2 : 1;
    dialog.TypeCharacter(std::string_view(answer.typed).substr(i, n));
    i += n;
  }
  if (focus) r.text = focus->text;
  // Return and Esc reach the procedure as the dialog manager sends them.
  const bool ok = answer.exit == DialogAnswer::kOk || answer.exit == DialogAnswer::kReturn;
  dialog.Command(ok ? IDOK : IDCANCEL);
  r.inputOpenAfter = dialog.InputOpen();
  r.ended = dialog.Ended();
  r.result = dialog.Result();
  // A procedure that ignores the command would keep a real dialog open.
  if (!dialog.Ended()) dialog.End(IDCANCEL);
  dialogs_.push_back(r);
  if (onEnd) onEnd(r);
}

}  // namespace plat
