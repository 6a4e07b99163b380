// The Ogg Vorbis decoder: reads a plain file or an archive entry found by
// OpenPacked through its own vorbisfile callbacks and decodes it to 16-bit
// signed little-endian PCM for the streaming buffer (PcmSource).
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>

#include "platform/audio.h"
#include "platform/files.h"

// A PCM stream with a loop region, as the streaming buffer reads it.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  virtual bool Read(void* dst, unsigned bytes, unsigned* got) = 0;
  virtual bool Seek(unsigned sample) = 0;
  virtual int Tell() = 0;
  virtual bool IsEof() = 0;
  virtual plat::PcmWaveFormat GetFormat() = 0;
  virtual int GetTotalSamples() = 0;
  virtual int GetLoopStart() = 0;
  virtual int GetLoopEnd() = 0;
  virtual int GetLoopCount() = 0;
  virtual bool IsLong() = 0;
};

// The decoder's data source: the part [offset, offset + length) of an open
// file. Positions are relative to the entry and checked in 64 bits, so a
// damaged index can never move a read outside the entry.
struct OggDataSource {
  plat::HANDLE file = nullptr;  // null while closed
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::int64_t pos = 0;  // read position inside the entry

  // Finds `name` through OpenPacked; leaves the record closed when nothing
  // usable is found (no handle, or an entry without a size).
  void Open(const char* name);
};

// vorbisfile's read, seek, close and tell over an OggDataSource.
extern const ov_callbacks OggCallbacks;

class OggFile final : public PcmSource {
 public:
  OggFile();
  ~OggFile() override;
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;

  bool Open(const char* path);
  // Opens a host file (tools and benchmarks only; the game opens data paths).
  bool OpenHostFile(const char* hostPath);

  void Close() override;
  bool IsOpen() override;
  bool Read(void* dst, unsigned bytes, unsigned* got) override;
  bool Seek(unsigned sample) override;
  int Tell() override;
  bool IsEof() override;
  plat::PcmWaveFormat GetFormat() override;
  int GetTotalSamples() override;
  int GetLoopStart() override;
  int GetLoopEnd() override;
  int GetLoopCount() override;
  bool IsLong() override;

  virtual bool SetLoopCount(int n);
  virtual double GetTotalTime();
  virtual double GetCurrentTime();

 private:
  bool OpenSource(const OggDataSource& source);

  OggDataSource source_;
  OggVorbis_File stream_{};
  plat::PcmWaveFormat format_{};
  int totalSamples_ = 0;
  int loopCount_ = 0;
  bool eof_ = false;
};
