#include "sound/movie_window.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "platform/clock.h"
#include "platform/movie.h"
#include "platform/window.h"
#include "sound/ogg_file.h"
#include "sound/sound_device.h"
#include "sound/stream_buffer.h"

// The movie's sound as the streaming buffer reads it: 44,100 Hz 16-bit
// stereo, read once from the start (no loop, no seek back), its length known
// only at its end.
class MovieSound final : public PcmSource {
 public:
  explicit MovieSound(plat::MovieDecoder& decoder) : decoder_(decoder) {}

  void Close() override {}
  bool IsOpen() override { return true; }
  bool Read(void* dst, unsigned bytes, unsigned* got) override {
    std::size_t frames = bytes / 4;
    std::size_t n = decoder_.ReadSound(static_cast<std::int16_t*>(dst), frames);
    if (n < frames) eof_ = true;
    read_ += n;
    *got = static_cast<unsigned>(n * 4);
    return true;
  }
  // Only where the reading stands: the buffer's own rewind at its start.
  bool Seek(unsigned sample) override { return sample == read_; }
  int Tell() override { return static_cast<int>(read_); }
  bool IsEof() override { return eof_; }
  plat::PcmWaveFormat GetFormat() override {
    return plat::PcmWaveFormat{plat::WAVE_FORMAT_PCM, 2, plat::kMixRate, plat::kMixRate * 4, 4, 16};
  }
  // The buffer counts in 32-bit bytes: the most it can hold.
  int GetTotalSamples() override { return std::numeric_limits<std::int32_t>::max() / 4; }
  int GetLoopStart() override { return 0; }
  int GetLoopEnd() override { return 0; }
  int GetLoopCount() override { return 0; }
  bool IsLong() override { return true; }

 private:
  plat::MovieDecoder& decoder_;
  std::atomic<bool> eof_{false};
  std::atomic<std::size_t> read_{0};
};

std::unique_ptr<MovieWindow> MovieWindow::Create(plat::HWND parent, const std::string& path) {
  auto decoder = plat::OpenMovie(path);
  if (!decoder) return nullptr;
  return std::unique_ptr<MovieWindow>(new MovieWindow(parent, std::move(decoder)));
}

MovieWindow::MovieWindow(plat::HWND parent, std::unique_ptr<plat::MovieDecoder> decoder)
    : parent_(parent), decoder_(std::move(decoder)) {
  std::int64_t d = decoder_->DurationMs();
  length_ = d < 0 ? std::numeric_limits<std::int32_t>::max()
                  : static_cast<std::int32_t>(std::min<std::int64_t>(d, std::numeric_limits<std::int32_t>::max()));
  plat::ChildCanvas(parent_, &paintsSeen_);
}

MovieWindow::~MovieWindow() { Close(); }

void MovieWindow::PlayFrom(std::int32_t position) {
  if (!decoder_) return;
  position = std::clamp(position, 0, length_);
  startTime_ = plat::timeGetTime() - static_cast<std::uint32_t>(position);
  playing_ = true;
  StartSound(position);
}

void MovieWindow::StartSound(std::int32_t position) {
  plat::AudioDevice* device = GlobalSoundDevice.device();
  if (!device || !decoder_->HasSound() || sound_) return;
  // Sound before the position is passed over.
  std::vector<std::int16_t> skip(2 * 4096);
  for (std::int64_t left = static_cast<std::int64_t>(position) * plat::kMixRate / 1000; left > 0;) {
    std::size_t n = decoder_->ReadSound(skip.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, 4096)));
    if (n == 0) break;
    left -= static_cast<std::int64_t>(n);
  }
  soundSource_ = std::make_unique<MovieSound>(*decoder_);
  auto buffer = std::make_unique<StreamBuffer>();
  if (!buffer->Create(device, soundSource_.get())) return;
  buffer->SetVolume(0);  // full level, whatever the settings say
  buffer->Play();
  sound_ = std::move(buffer);
}

void MovieWindow::Stop() {
  if (playing_) stopped_ = ClockPosition();
  playing_ = false;
  if (sound_) sound_->Stop();
}

void MovieWindow::Close() {
  Stop();
  sound_.reset();  // its worker is gone before the source and the decoder go
  soundSource_.reset();
  decoder_.reset();
}

std::int32_t MovieWindow::ClockPosition() const {
  if (!playing_) return stopped_;
  std::uint32_t elapsed = plat::Elapsed(startTime_, plat::timeGetTime());
  return static_cast<std::int32_t>(std::min<std::uint32_t>(elapsed, static_cast<std::uint32_t>(length_)));
}

std::int32_t MovieWindow::GetPosition() {
  std::int32_t position = ClockPosition();
  if (!decoder_) return position;
  decoder_->PictureAt(position, nullptr, 0);  // decodes up to it; drawn at the repaint
  return decoder_->PicturesEnded() ? length_ : position;
}

void MovieWindow::Repaint() {
  if (!decoder_) return;
  std::int32_t position = ClockPosition();
  std::uint32_t paints = 0;
  plat::DibSection* canvas = plat::ChildCanvas(parent_, &paints);
  const int w = decoder_->Width(), h = decoder_->Height();
  if (!canvas || w > canvas->width || h > canvas->height) {
    // Larger than the window: through a picture of its own, clipped.
    if (!pixels_) pixels_ = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(w) * h);
    plat::DibSection own{pixels_.get(), w, h};
    if (!decoder_->PictureAt(position, own.pixels, w) && paints == paintsSeen_) return;
    paintsSeen_ = paints;
    plat::ShowChildPicture(parent_, 0, 0, own);
    return;
  }
  // Straight into the window's picture: converted once per picture, and again
  // only when a paint has covered it.
  bool drawn = decoder_->PictureAt(position, canvas->pixels, canvas->width);
  if (!drawn && paints != paintsSeen_) {
    decoder_->RedrawPicture(canvas->pixels, canvas->width);
    drawn = true;
  }
  paintsSeen_ = paints;
  if (drawn) plat::PresentChild(parent_, plat::RECT{0, 0, w, h});
}
