// Recorded message boxes for tests: every box is kept, and answers are taken
// from a queue (OK when the queue is empty).
#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fake/scoped_service.h"
#include "platform/msgbox.h"

namespace plat {

struct RecordedBox {
  HWND owner = nullptr;
  std::string text;     // CP932 bytes
  std::string caption;  // CP932 bytes
  UINT type = 0;
  int answer = 0;
};

class FakeDialogs final : public Dialogs {
 public:
  int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;

  void QueueAnswer(int answer);
  // The answer when none is queued (IDOK unless changed).
  void SetDefaultAnswer(int answer);
  // Called with each box as it is shown (on the showing thread).
  std::function<void(const RecordedBox&)> onShow;
  std::vector<RecordedBox> boxes() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  int defaultAnswer_ = IDOK;
  std::vector<RecordedBox> boxes_;
};

using ScopedFakeDialogs = ScopedService<FakeDialogs, &InstallDialogs>;

}  // namespace plat
