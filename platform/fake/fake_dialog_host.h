// Scripted answers for dialog boxes, for tests and the headless runner: each
// dialog takes the next answer (what to type, then which way out), and every
// dialog is recorded with what the game's procedure set up and left behind.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_box.h"
#include "platform/fake/scoped_service.h"

namespace plat {

struct DialogAnswer {
  enum Exit { kOk, kCancel, kClose, kReturn, kEscape };
  std::string typed;  // CP932, typed character by character into the focused edit
  Exit exit = kCancel;
};

struct RecordedDialog {
  std::string caption;  // CP932
  HWND owner = nullptr;
  RECT rect;                    // where the procedure put it, in pixels
  int focusId = 0;              // the focused control, 0 for none
  std::size_t limit = 0;        // the focused edit's byte limit
  std::string initialText;      // the focused edit's text before typing
  std::string text;             // and after it: what fitted
  bool inputOpenShown = false;  // its input method was on while typing
  bool inputOpenAfter = false;  // and after the dialog ended
  INT_PTR result = 0;
  bool ended = false;  // the procedure ended the dialog on the way out
};

class FakeDialogHost final : public DialogHost {
 public:
  void RunModal(DialogWindow& dialog) override;

  void QueueAnswer(const DialogAnswer& answer) { answers_.push_back(answer); }
  // The answer when none is queued (CANCEL without typing unless changed).
  void SetDefaultAnswer(const DialogAnswer& answer) { defaultAnswer_ = answer; }
  // Called with each dialog as it ends.
  std::function<void(const RecordedDialog&)> onEnd;
  const std::vector<RecordedDialog>& dialogs() const { return dialogs_; }
  void Clear() {
    dialogs_.clear();
    answers_.clear();
  }

 private:
  std::deque<DialogAnswer> answers_;
  DialogAnswer defaultAnswer_;
  std::vector<RecordedDialog> dialogs_;
};

using ScopedFakeDialogHost = ScopedService<FakeDialogHost, &InstallDialogHost>;

}  // namespace plat
