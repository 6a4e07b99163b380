/*
 * Feeds Ogg Vorbis data to vorbisfile and hands the decoded PCM on through the PcmSource calls.
 * Both open calls fill an OggDataSource and pass it to OpenSource, which copies it into source_
 * and gives vorbisfile that member's address. From then on vorbisfile does its file work through
 * the four callbacks here. source_.file is also the open flag: OggClose resets the record, so
 * ov_clear alone leaves the object closed and ready for another open.
 */
#include "sound/ogg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "data/memory_file.h"
#include "sound/vorbis_setup.h"

namespace {

// vorbisfile takes a 0-byte read with errno set as a read error, so errno is
// set on every 0-byte answer: 0 at the end of the data, EIO on a failure.
size_t OggRead(void* buffer, size_t size, size_t count, void* datasource) {
  auto* s = static_cast<OggDataSource*>(datasource);
  std::uint64_t want = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(size), static_cast<std::uint64_t>(count), &want))
    want = std::numeric_limits<std::uint64_t>::max();
  // A seek may leave pos past the entry's end; the clamp turns that into zero bytes left. With
  // length 1000 and pos 1200 the difference is -200, so left is 0 and the read answers as end of
  // data.
  std::int64_t left = std::max<std::int64_t>(0, static_cast<std::int64_t>(s->length) - s->pos);
  want = std::min<std::uint64_t>({want, static_cast<std::uint64_t>(left), 0x7FFFFFFF});
  if (!s->file || want == 0) {
    errno = s->file ? 0 : EBADF;
    return 0;
  }
  plat::DWORD got = 0;
  if (!plat::ReadFile(s->file, buffer, static_cast<plat::DWORD>(want), &got)) {
    errno = EIO;
    return 0;
  }
  if (got == 0) errno = 0;  // the file ends before the entry does: the end of the data
  s->pos += got;
  // This is a count of bytes, not of items; the two agree because vorbisfile reads with an item
  // size of 1.
  return got;
}

int OggSeek(void* datasource, ogg_int64_t pos, int whence) {
  auto* s = static_cast<OggDataSource*>(datasource);
  if (!s->file) return -1;
  std::int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = s->pos; break;
    case SEEK_END: base = s->length; break;
    default: return -1;
  }
  // Entry-relative and in 64 bits: never before the entry's start.
  if ((pos < 0 && base + pos < 0) || (pos > 0 && pos > std::numeric_limits<std::int64_t>::max() / 2)) return -1;
  std::int64_t target = base + pos;
  // An entry at offset 5000 with target 200 moves the file to 5200. pos changes only after the
  // move succeeds, so a failed seek leaves the record as it was.
  if (plat::SetFilePointer(s->file, static_cast<std::int64_t>(s->offset) + target, plat::FILE_BEGIN) < 0) return -1;
  s->pos = target;
  return 0;
}

int OggClose(void* datasource) {
  auto* s = static_cast<OggDataSource*>(datasource);
  // The record is reset even when closing the handle fails, so a second close finds no file and
  // returns -1 without touching the handle again.
  bool ok = s->file && plat::CloseHandle(s->file);
  *s = OggDataSource{};
  return ok ? 0 : -1;
}

long OggTell(void* datasource) {
  auto* s = static_cast<OggDataSource*>(datasource);
  return s->file ? static_cast<long>(s->pos) : -1;
}

}  // namespace

const ov_callbacks OggCallbacks = {OggRead, OggSeek, OggClose, OggTell};

void OggDataSource::Open(const char* name) {
  *this = OggDataSource{};
  if (!name || !*name) return;
  PackEntry entry{};
  plat::HANDLE h = OpenPacked(name, &entry);
  if (!h) return;
  if (entry.allocSize == kPackNoSize) {  // "no size": nothing to read
    plat::CloseHandle(h);
    return;
  }
  file = h;
  offset = entry.offset;
  // The smaller of the two sizes bounds the reads.
  length = std::min(entry.allocSize, entry.readSize);
}

OggFile::OggFile() = default;

OggFile::~OggFile() { Close(); }

bool OggFile::Open(const char* path) {
  if (IsOpen()) return false;
  OggDataSource source;
  source.Open(path);
  return OpenSource(source);
}

bool OggFile::OpenHostFile(const char* hostPath) {
  if (IsOpen() || !hostPath) return false;
  OggDataSource source;
  source.file = plat::OpenHostFileForRead(hostPath);
  if (!source.file) return false;
  std::int64_t size = plat::GetFileSize(source.file);
  // The length field has 32 bits, so a larger file cannot be described. The offset stays 0: the
  // whole file is the entry.
  if (size < 0 || size > 0xFFFFFFFFll) {
    plat::CloseHandle(source.file);
    return false;
  }
  source.length = static_cast<std::uint32_t>(size);
  return OpenSource(source);
}

bool OggFile::OpenSource(const OggDataSource& source) {
  if (!source.file) return false;  // nothing found: nothing to close
  // The copy must come first: vorbisfile keeps the pointer it is given for the stream's whole
  // life, and the caller's record is a local.
  source_ = source;
  // Headers the library would choke on are refused before it sees them.
  if (!OggSetupsUsable(&source_, OggCallbacks) || ov_open_callbacks(&source_, &stream_, nullptr, 0, OggCallbacks) < 0) {
    OggClose(&source_);  // vorbisfile leaves the source open when it fails
    return false;
  }
  // Seeking is required for the total length and for Seek. From here on ov_clear closes the file
  // too, so the failure paths must not call OggClose themselves.
  if (!ov_seekable(&stream_) || !SetUpEveryLink(&stream_)) {
    ov_clear(&stream_);
    return false;
  }
  vorbis_info* info = ov_info(&stream_, -1);
  ogg_int64_t total = ov_pcm_total(&stream_, -1);
  // Bytes per sample frame: 2 channels give 4, which limits a stereo stream to 1,073,741,823
  // frames. Without info it is 0, and the test below refuses the stream before using it.
  std::uint64_t align = info ? static_cast<std::uint64_t>(info->channels) * 2 : 0;
  // Byte positions downstream are 32-bit: longer streams are not played.
  if (!info || info->channels < 1 || info->rate < 1 || total < 0 || total > 0x7FFFFFFF ||
      static_cast<std::uint64_t>(total) * align > 0xFFFFFFFFull) {
    ov_clear(&stream_);
    return false;
  }
  auto channels = static_cast<std::uint32_t>(info->channels);
  auto rate = static_cast<std::uint32_t>(info->rate);
  // Stereo at 44,100 Hz gives 176,400 bytes a second and 4 bytes a frame.
  format_ = {plat::WAVE_FORMAT_PCM, static_cast<plat::WORD>(channels),     rate,
             rate * channels * 2,   static_cast<plat::WORD>(channels * 2), 16};
  totalSamples_ = static_cast<int>(total);
  eof_ = false;
  return true;
}

void OggFile::Close() {
  if (IsOpen()) ov_clear(&stream_);  // closes the file through OggClose
}

bool OggFile::IsOpen() { return source_.file != nullptr; }

bool OggFile::Read(void* dst, unsigned bytes, unsigned* got) {
  if (!IsOpen()) return false;
  char* at = static_cast<char*>(dst);
  unsigned remaining = bytes;
  // One ov_read call may return far less than was asked, so the loop goes on until the request is
  // filled or the stream ends.
  while (remaining > 0) {
    int ask = static_cast<int>(std::min<unsigned>(remaining, 0x7FFFFFFF));
    long r = ov_read(&stream_, at, ask, 0, 2, 1, nullptr);
    if (r < 1) {  // the end, an error or a hole: the stream ends here
      eof_ = true;
      break;
    }
    at += r;
    remaining -= static_cast<unsigned>(r);
  }
  // A short or empty read still returns true; the caller learns of the end from the count and
  // IsEof. False means only that no file is open.
  if (got) *got = bytes - remaining;
  return true;
}

bool OggFile::Seek(unsigned sample) {
  if (!IsOpen()) return false;
  if (ov_pcm_seek(&stream_, static_cast<ogg_int64_t>(sample)) != 0) return false;
  // A successful seek makes the stream readable again after its end; a failed one leaves the flag
  // alone.
  eof_ = false;
  return true;
}

int OggFile::Tell() {
  if (!IsOpen()) return 0;
  return static_cast<int>(static_cast<std::uint32_t>(ov_pcm_tell(&stream_)));
}

bool OggFile::IsEof() { return eof_; }
plat::PcmWaveFormat OggFile::GetFormat() { return format_; }
int OggFile::GetTotalSamples() { return totalSamples_; }
int OggFile::GetLoopStart() { return 0; }
int OggFile::GetLoopEnd() { return GetTotalSamples(); }
int OggFile::GetLoopCount() { return loopCount_; }
// The limit counts samples whatever the rate: one second at 44,100 Hz, two at 22,050 Hz.
bool OggFile::IsLong() { return static_cast<unsigned>(totalSamples_) > 44100u; }

// PlayAtLevel passes -1 for endless play and 0 for a single pass; lower values are refused and the
// old count stays.
bool OggFile::SetLoopCount(int n) {
  if (n < -1) return false;
  loopCount_ = n;
  return true;
}

double OggFile::GetTotalTime() { return IsOpen() ? ov_time_total(&stream_, -1) : 0.0; }
double OggFile::GetCurrentTime() { return IsOpen() ? ov_time_tell(&stream_) : 0.0; }
