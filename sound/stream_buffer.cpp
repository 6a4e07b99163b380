#include "sound/stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "sound/ogg_file.h"

namespace {
constexpr int kBlocks = 16;
constexpr int kAhead = 15;  // blocks filled ahead of the play position
}  // namespace

StreamBuffer::StreamBuffer() = default;

std::uint32_t StreamBuffer::BlockBytesFor(const plat::PcmWaveFormat& f) {
  // Only what the device plays; inside these bounds nothing below overflows.
  if (f.wFormatTag != plat::WAVE_FORMAT_PCM || (f.wBitsPerSample != 8 && f.wBitsPerSample != 16)) return 0;
  if (f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return 0;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return 0;
  std::uint32_t b = f.nBlockAlign;
  std::uint32_t block = (b * f.nSamplesPerSec * 3) >> 4;
  if (block % b) block += b - block % b;
  return block;
}

bool StreamBuffer::Create(plat::AudioDevice* device, PcmSource* source) {
  if (!device || !source || buffer_) return false;
  plat::PcmWaveFormat format = source->GetFormat();
  std::uint32_t block = BlockBytesFor(format);
  if (block == 0) return false;

  plat::DSBUFFERDESC desc;
  desc.dwFlags = plat::DSBCAPS_GLOBALFOCUS | plat::DSBCAPS_CTRLPOSITIONNOTIFY | plat::DSBCAPS_CTRLVOLUME |
                 plat::DSBCAPS_LOCSOFTWARE;
  desc.dwBufferBytes = kBlocks * block;
  desc.lpwfxFormat = &format;
  std::unique_ptr<plat::SoundBuffer> buffer;
  if (!device->CreateSoundBuffer(desc, &buffer)) return false;
  plat::SoundNotify* notify = buffer->QueryNotify();
  if (!notify) return false;

  auto notifyEvent = std::make_shared<plat::Event>();
  auto stopEvent = std::make_shared<plat::Event>();
  plat::DSBPOSITIONNOTIFY positions[kBlocks];
  for (int k = 1; k < kBlocks; ++k) positions[k - 1] = {block * k, notifyEvent};
  positions[kBlocks - 1] = {kBlocks * block - 1, notifyEvent};
  if (!notify->SetNotificationPositions(kBlocks, positions)) return false;

  {
    std::lock_guard lock(lock_);
    source_ = source;
    buffer_ = std::move(buffer);
    bufferBytes_ = kBlocks * block;
    blockBytes_ = block;
    notifyEvent_ = notifyEvent;
    stopEvent_ = stopEvent;
    format_ = format;
  }
  if (device->NotifiesInline()) {
    // The test device runs the refill itself after each pump.
    notifyEvent_->SetInlineHandler([this](std::uint32_t epoch) { HandleNotify(epoch); });
    return true;
  }
  if (worker_.Start([this] { ThreadEntry(); })) return true;
  std::lock_guard lock(lock_);
  buffer_.reset();
  notifyEvent_.reset();
  stopEvent_.reset();
  source_ = nullptr;
  return false;
}

bool StreamBuffer::Play() {
  std::lock_guard lock(lock_);
  if (!buffer_) return false;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
  // A notification raised before the restart must not count after it, even
  // one a worker has already taken: its wake carries the older epoch.
  notifyEvent_->Restart();
  source_->Seek(0);
  std::uint32_t b = format_.nBlockAlign;
  writeCursor_ = 0;
  readPosition_ = 0;
  loopStart_ = static_cast<std::uint32_t>(source_->GetLoopStart()) * b;
  loopEnd_ = static_cast<std::uint32_t>(source_->GetLoopEnd()) * b;
  total_ = static_cast<std::uint32_t>(source_->GetTotalSamples()) * b;
  loopsLeft_ = source_->GetLoopCount();
  queued_ = 0;
  sinceLoopBack_ = 0;
  sourceDry_ = false;
  for (int i = 0; i < kAhead; ++i) FillBlock();
  return buffer_->Play(plat::DSBPLAY_LOOPING);
}

bool StreamBuffer::Stop() {
  std::lock_guard lock(lock_);
  return buffer_ && buffer_->Stop();
}

bool StreamBuffer::IsPlaying() {
  std::lock_guard lock(lock_);
  plat::DWORD status = 0;
  return buffer_ && buffer_->GetStatus(&status) && (status & plat::DSBSTATUS_PLAYING);
}

bool StreamBuffer::SetVolume(long attenuation) {
  std::lock_guard lock(lock_);
  return buffer_ && buffer_->SetVolume(static_cast<plat::LONG>(std::clamp<long>(attenuation, -20000, 20000)));
}

bool StreamBuffer::GetVolume(long* attenuation) {
  std::lock_guard lock(lock_);
  plat::LONG v = 0;
  if (!attenuation || !buffer_ || !buffer_->GetVolume(&v)) return false;
  *attenuation = v;
  return true;
}

bool StreamBuffer::IsCreated() {
  std::lock_guard lock(lock_);
  return buffer_ != nullptr;
}

void StreamBuffer::ThreadEntry() { WorkerLoop(); }

void StreamBuffer::WorkerLoop() {
  plat::Event* events[2] = {stopEvent_.get(), notifyEvent_.get()};  // the stop wins
  for (;;) {
    // The epoch is read as the signal is taken, not after the wait returns:
    // a restart in between would otherwise pass a stale wake as a new one.
    std::uint32_t epoch = 0;
    std::uint32_t r = plat::WaitForAnyEvent(events, 2, plat::INFINITE, &epoch);
    if (r == plat::WAIT_FAILED || r == plat::WAIT_OBJECT_0) return;
    if (r != plat::WAIT_OBJECT_0 + 1) continue;
    if (!HandleNotify(epoch)) return;
  }
}

bool StreamBuffer::HandleNotify(std::uint32_t epoch) {
  std::lock_guard lock(lock_);
  if (!buffer_) return false;
  if (epoch != notifyEvent_->Epoch()) return true;  // taken before a restart
  if (queued_ > 0) --queued_;
  // After the last block of sound. A stream that ended early stops here too,
  // instead of playing silence on; one that still loops does not, whatever
  // its last fill gave (a failed loop-back seek is tried again next fill).
  if (queued_ == 0 && loopsLeft_ == 0 && (readPosition_ == total_ || SourceAtEnd())) buffer_->Stop();
  if (queued_ < kAhead) FillBlock();
  return true;
}

bool StreamBuffer::FillBlock() {
  void* p = nullptr;
  plat::DWORD got = 0;
  if (!buffer_->Lock(writeCursor_, blockBytes_, &p, &got, nullptr, nullptr)) return false;
  auto* dst = static_cast<std::uint8_t*>(p);
  std::uint32_t filled = 0;
  while (filled < blockBytes_) {
    if (loopsLeft_ != 0 && (readPosition_ == loopEnd_ || SourceAtEnd())) {
      if (sinceLoopBack_ == 0) {
        loopsLeft_ = 0;  // nothing came since the last loop-back: stop looping
      } else {
        if (loopStart_ >= loopEnd_) {
          if (loopsLeft_ < 0) break;
          loopsLeft_ = 0;
        }
        if (!source_->Seek(loopStart_ / format_.nBlockAlign)) break;
        sourceDry_ = false;
        readPosition_ = loopStart_;
        sinceLoopBack_ = 0;
        if (loopsLeft_ > 0) --loopsLeft_;
      }
    }
    std::uint32_t n = std::min((loopsLeft_ != 0 ? loopEnd_ : total_) - readPosition_, blockBytes_ - filled);
    if (n == 0) break;
    if (loopsLeft_ == 0 && SourceAtEnd()) break;
    unsigned delivered = 0;
    if (!source_->Read(dst + filled, n, &delivered)) break;
    delivered = std::min(delivered, n);
    if (delivered == 0) sourceDry_ = true;  // nothing, yet no end: as good as the end
    filled += delivered;
    readPosition_ += delivered;
    sinceLoopBack_ += delivered;
  }
  if (filled > 0) ++queued_;
  if (filled < blockBytes_) std::memset(dst + filled, format_.wBitsPerSample == 8 ? 0x80 : 0, blockBytes_ - filled);
  writeCursor_ += blockBytes_;
  if (writeCursor_ >= bufferBytes_) writeCursor_ -= bufferBytes_;
  buffer_->Unlock(p, got, nullptr, 0);
  return true;
}

bool StreamBuffer::SourceAtEnd() { return sourceDry_ || source_->IsEof(); }

StreamBuffer::~StreamBuffer() {
  {
    std::lock_guard lock(lock_);
    if (buffer_) buffer_->Stop();
    if (stopEvent_) stopEvent_->Set();
  }
  // Not under the lock: the worker may need it to finish a refill.
  if (worker_.Running()) worker_.Join();
  if (notifyEvent_) notifyEvent_->SetInlineHandler(nullptr);
  std::lock_guard lock(lock_);
  notifyEvent_.reset();
  stopEvent_.reset();
  buffer_.reset();
}
