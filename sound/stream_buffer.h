// A streaming sound buffer: a ring of 16 blocks of 3/16 s in one device
// buffer, 15 filled ahead, and a worker thread that refills the block just
// played each time the play position crosses a block boundary. It applies the
// source's loop region and count, pads the end with silence and stops the
// device buffer after the last block of sound.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/threads.h"

class PcmSource;

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool SetVolume(long attenuation) = 0;
  virtual bool GetVolume(long* attenuation) = 0;
};

class StreamBuffer : public SoundBuffer {
 public:
  StreamBuffer();
  ~StreamBuffer() override;
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Builds the device buffer, its notifications, the events and the worker;
  // false (nothing kept) when any of it fails or the format is not playable.
  bool Create(plat::AudioDevice* device, PcmSource* source);
  bool Play() override;
  bool Stop() override;
  bool IsPlaying() override;
  bool SetVolume(long attenuation) override;
  bool GetVolume(long* attenuation) override;
  bool IsCreated();

  // Block bytes for a format: three sixteenths of a second, raised to whole
  // frames; 0 when the format is not one we play.
  static std::uint32_t BlockBytesFor(const plat::PcmWaveFormat& format);

  std::uint32_t blockBytes() const { return blockBytes_; }
  std::uint32_t bufferBytes() const { return bufferBytes_; }

 private:
  void ThreadEntry();
  void WorkerLoop();
  // Steps 3-7 of a notification: count the block played, stop after the last
  // sound, refill. Run by the worker, or inline by a test device.
  // `epoch` is the notify event's at the take of the signal; a signal taken
  // before the last Play is not counted. False when the device buffer is gone
  // (the worker ends).
  bool HandleNotify(std::uint32_t epoch);
  bool FillBlock();
  // The source has nothing more before a seek: it says so, or a read gave
  // nothing.
  bool SourceAtEnd();

  plat::CriticalSection lock_;
  PcmSource* source_ = nullptr;
  std::unique_ptr<plat::SoundBuffer> buffer_;
  std::uint32_t bufferBytes_ = 0;
  std::uint32_t blockBytes_ = 0;
  std::shared_ptr<plat::Event> notifyEvent_;
  std::shared_ptr<plat::Event> stopEvent_;
  plat::PcmWaveFormat format_{};
  plat::Thread worker_;
  std::uint32_t writeCursor_ = 0;
  std::uint32_t readPosition_ = 0;
  std::uint32_t loopStart_ = 0, loopEnd_ = 0, total_ = 0;
  std::int32_t loopsLeft_ = 0;
  std::int32_t queued_ = 0;
  // Bytes delivered since the last loop-back (or Play): a loop-back with none
  // ends the looping, so a source that yields nothing cannot spin forever.
  std::uint32_t sinceLoopBack_ = 0;
  // A read gave nothing although the source did not report its end; it
  // counts as the end until the next seek.
  bool sourceDry_ = false;
};
