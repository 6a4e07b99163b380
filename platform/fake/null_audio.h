// The null sound device of the tests and the tool. On the virtual clock it is
// pumped by the clock's moves (44.1 frames per virtual millisecond, exact over
// time) and runs buffer notifications inline after each pump, so cursors,
// refills and "has it stopped" are deterministic. Without a clock it pumps
// itself from a thread in real time (stress tests), and notifications go to
// the buffers' worker threads. It can capture what it mixed and inject
// failures.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/scoped_service.h"

namespace plat {

class NullAudio final : public AudioBackend {
 public:
  // clock: pumped by its moves; null: pumped in real time every `periodMs`.
  explicit NullAudio(FakeClock* clock, std::uint32_t periodMs = 5);
  ~NullAudio() override;

  bool Open(AudioDevice& device) override;
  void Close() override;
  bool NotifiesInline() const override { return clock_ && inline_; }
  bool TakeFault(AudioFault fault) override;

  // Notifications through worker threads even on the virtual clock (for
  // buffers created afterwards).
  void SetInlineNotifications(bool on) { inline_ = on; }
  void SetOpenFails(bool fail) { openFails_ = fail; }
  // The next `count` operations of this kind fail.
  void InjectFault(AudioFault fault, int count = 1);

  void StartCapture();
  std::vector<std::int16_t> TakeCapture();  // interleaved stereo
  int opens() const { return opens_; }

  // Mixes `frames` frames now (what a pump does).
  void Pump(std::size_t frames);

 private:
  void OnClock(std::uint32_t now);
  FakeClock* clock_;
  std::uint32_t periodMs_;
  bool inline_ = true;
  std::atomic<bool> openFails_{false};
  std::atomic<int> faults_[5] = {};
  std::atomic<int> opens_{0};

  std::mutex mutex_;  // guards device_, the capture and the clock bookkeeping
  AudioDevice* device_ = nullptr;
  bool capturing_ = false;
  std::vector<std::int16_t> capture_;
  std::vector<std::int16_t> scratch_;
  int listener_ = 0;
  std::uint32_t last_ = 0;
  std::uint64_t elapsedMs_ = 0;
  std::uint64_t pumpedFrames_ = 0;

  std::atomic<bool> running_{false};
  std::thread thread_;
};

// Installs a NullAudio for the lifetime of the object.
using ScopedNullAudio = ScopedService<NullAudio, &InstallAudioBackend>;

}  // namespace plat
