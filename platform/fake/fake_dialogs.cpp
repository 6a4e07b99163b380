#include "platform/fake/fake_dialogs.h"

namespace plat {

int FakeDialogs::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  std::lock_guard lock(mutex_);
  int answer = IDOK;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  boxes_.push_back({owner, text, caption, type, answer});
  return answer;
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
