/*
 * Answers each message box at once from a queue of scripted answers, or with the default when none
 * is left, and keeps a record of it. The mutex covers the queue, the default and the records.
 */
#include "platform/fake/fake_dialogs.h"

namespace plat {

int FakeDialogs::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  RecordedBox box{owner, text, caption, type, IDOK};
  {
    std::lock_guard lock(mutex_);
    box.answer = defaultAnswer_;
    if (!answers_.empty()) {
      box.answer = answers_.front();
      answers_.pop_front();
    }
    boxes_.push_back(box);
  }
  // The lock is released by now, so the handler may queue answers or read boxes(); an answer
  // queued here serves a later box, as this one's is already chosen.
  if (onShow) onShow(box);
  return box.answer;
}

void FakeDialogs::SetDefaultAnswer(int answer) {
  std::lock_guard lock(mutex_);
  defaultAnswer_ = answer;
}

void FakeDialogs::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

std::vector<RecordedBox> FakeDialogs::boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

void FakeDialogs::Clear() {
  std::lock_guard lock(mutex_);
  boxes_.clear();
  answers_.clear();
}

}  // namespace plat
