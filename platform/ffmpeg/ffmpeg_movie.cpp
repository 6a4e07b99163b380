/*
 * Plays an MPEG movie by pulling: the caller asks for the picture due at a time and for a number
 * of sound frames, and decoding goes just far enough to answer. Open finds the streams, sets up
 * decoders and resampler, and decodes the first picture before the object is handed out. After
 * that PictureAt and ReadSound draw packets from one demuxer, each leaving behind packets the
 * other needs, so both hold the same mutex. Pictures are decoded one ahead, because only the next
 * picture's time tells whether the current one is over.
 */
#include "platform/ffmpeg/ffmpeg_movie.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/ffmpeg/yuv_to_bgra.h"

namespace plat {
namespace {

constexpr char kFormats[] = "mpeg,mpegvideo";
constexpr int kMaxSide = 4096;      // larger pictures are refused, not allocated
constexpr int kMaxBadPackets = 64;  // packets in a row the decoder refuses: the stream is broken
constexpr int kOutRate = 44100;

bool IsMpegVideo(AVCodecID id) { return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO; }
bool IsMpegAudio(AVCodecID id) { return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3; }

// A decoder for the stream, with one thread: frames come out in a fixed
// order and the caller's thread does all the work.
CodecPtr OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecPtr c(avcodec_alloc_context3(codec));
  if (!c || avcodec_parameters_to_context(c.get(), stream->codecpar) < 0) return nullptr;
  c->thread_count = 1;
  // Lets the decoder interpret packet times in the stream's own unit.
  c->pkt_timebase = stream->time_base;
  if (avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
  return c;
}

class FfmpegMovie final : public MovieDecoder {
 public:
  bool Open(const std::string& hostPath);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::int64_t DurationMs() const override { return durationMs_; }
  bool PictureAt(std::int64_t ms, std::uint32_t* bgra, int stride) override;
  void RedrawPicture(std::uint32_t* bgra, int stride) override;
  bool PicturesEnded() const override;
  bool HasSound() const override { return audio_ != nullptr; }
  std::size_t ReadSound(std::int16_t* out, std::size_t frames) override;

 private:
  bool OpenSound();
  // The next picture into `frame` and its time in `ms`; false at the end of
  // the pictures or when the stream is broken.
  bool DecodePicture(AVFrame* frame, std::int64_t* ms);
  // Converts one decoded sound frame into `sound_`; false at the end.
  bool DecodeSound();
  void Convert(const AVFrame* frame, std::uint32_t* bgra, int stride);
  std::int64_t MsOf(std::int64_t pts, AVRational base) const;

  mutable std::mutex mutex_;  // the demuxer is shared by pictures and sound
  FormatPtr format_;
  Demuxer demux_;
  CodecPtr video_, audio_;
  SwsPtr scaler_;
  SwrPtr resampler_;
  int videoIndex_ = -1, audioIndex_ = -1;
  int width_ = 0, height_ = 0;
  std::int64_t durationMs_ = -1;
  // The container's start time in microseconds; MsOf subtracts it so that movie time begins near
  // 0.
  std::int64_t startUs_ = 0;
  // Length of one picture; 40 ms stands when the file gives no usable rate.
  std::int64_t frameMs_ = 40;

  // current_ is the picture on show, pending_ the one decoded ahead; pending_ holds a picture only
  // while havePending_ is set.
  FramePtr current_, pending_;
  std::int64_t currentMs_ = 0, pendingMs_ = 0;
  bool havePending_ = false;
  // Starts true because Open has already decoded the first picture, which the first PictureAt with
  // a buffer must deliver even if it advances nowhere.
  bool changed_ = true;
  bool videoOut_ = false;  // no picture after the pending one
  bool picturesEnded_ = false;

  FramePtr soundFrame_;
  std::vector<std::int16_t> sound_;  // converted, not yet read
  // Counts samples, not stereo frames, so it moves in steps of two.
  std::size_t soundRead_ = 0;
  bool soundOut_ = false;
};

bool FfmpegMovie::Open(const std::string& hostPath) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFormats, 0);
  AVFormatContext* raw = nullptr;
  // The explicit prefix keeps a colon in the path from being read as the end of a protocol name.
  std::string url = "file:" + hostPath;
  int r = avformat_open_input(&raw, url.c_str(), nullptr, &options);
  // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
  // success and on failure.
  av_dict_free(&options);
  if (r < 0) return false;
  format_.reset(raw);
  if (avformat_find_stream_info(format_.get(), nullptr) < 0) return false;
  videoIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex_ < 0) return false;
  AVStream* v = format_->streams[videoIndex_];
  if (!IsMpegVideo(v->codecpar->codec_id)) return false;
  width_ = v->codecpar->width;
  height_ = v->codecpar->height;
  if (width_ < 1 || height_ < 1 || width_ > kMaxSide || height_ > kMaxSide) return false;
  video_ = OpenDecoder(v);
  if (!video_) return false;
  AVRational rate = av_guess_frame_rate(format_.get(), v, nullptr);
  // Rounded to the nearest millisecond: 25 pictures a second give 40, 30000/1001 gives 33. The
  // floor of 1 keeps pictures without a time moving forward.
  if (rate.num > 0 && rate.den > 0) frameMs_ = std::max<std::int64_t>(1, av_rescale(1000, rate.den, rate.num));
  startUs_ = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) durationMs_ = format_->duration / 1000;
  // Missing or unusable sound does not fail the movie; index -1 makes the demuxer drop those
  // packets instead of queueing them.
  if (!OpenSound()) audioIndex_ = -1;
  demux_.Attach(format_.get(), videoIndex_, audioIndex_);
  current_.reset(av_frame_alloc());
  pending_.reset(av_frame_alloc());
  soundFrame_.reset(av_frame_alloc());
  if (!current_ || !pending_ || !soundFrame_) return false;
  // A file that holds no whole picture is not a movie.
  return DecodePicture(current_.get(), &currentMs_);
}

// Leaves audio_ set only on full success, since HasSound and ReadSound take a non-null audio_ to
// mean that the resampler is ready too.
bool FfmpegMovie::OpenSound() {
  audioIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
  if (audioIndex_ < 0 || !IsMpegAudio(format_->streams[audioIndex_]->codecpar->codec_id)) return false;
  audio_ = OpenDecoder(format_->streams[audioIndex_]);
  if (!audio_ || audio_->sample_rate <= 0) {
    audio_.reset();
    return false;
  }
  AVChannelLayout in{}, out = AV_CHANNEL_LAYOUT_STEREO;
  // A layout of unspecified order carries only a channel count, so the default layout for that
  // count is used, with mono as the least.
  if (av_channel_layout_check(&audio_->ch_layout) && audio_->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_copy(&in, &audio_->ch_layout);
  } else {
    av_channel_layout_default(&in, std::max(1, audio_->ch_layout.nb_channels));
  }
  SwrContext* s = nullptr;
  int r = swr_alloc_set_opts2(&s, &out, AV_SAMPLE_FMT_S16, kOutRate, &in, audio_->sample_fmt, audio_->sample_rate, 0,
                              nullptr);
  av_channel_layout_uninit(&in);
  // Owned before the check, so a context whose swr_init fails is still freed.
  resampler_.reset(s);
  if (r < 0 || swr_init(s) < 0) {
    audio_.reset();
    return false;
  }
  return true;
}

std::int64_t FfmpegMovie::MsOf(std::int64_t pts, AVRational base) const {
  // For example pts 180000 in a 1/90000 base is 2000 ms; with a start of 500000 us the result is
  // 1500.
  return av_rescale_q(pts, base, AVRational{1, 1000}) - startUs_ / 1000;
}

// Asks the decoder for a picture first and feeds it one packet only when it wants more. On entry
// `*ms` must hold the time of the previous picture, from which a picture without a time is placed.
// Only refusals in a row count: an accepted packet resets the counter.
bool FfmpegMovie::DecodePicture(AVFrame* frame, std::int64_t* ms) {
  for (int refused = 0; refused < kMaxBadPackets;) {
    int r = avcodec_receive_frame(video_.get(), frame);
    if (r == 0) {
      std::int64_t pts = frame->best_effort_timestamp;
      // Without a time the picture follows the one before.
      *ms = pts != AV_NOPTS_VALUE ? MsOf(pts, format_->streams[videoIndex_]->time_base) : *ms + frameMs_;
      return true;
    }
    if (r != AVERROR(EAGAIN)) return false;  // the end, or a broken decoder
    PacketPtr packet = demux_.Next(videoIndex_);
    r = avcodec_send_packet(video_.get(), packet.get());  // none left: drain
    if (r < 0 && r != AVERROR(EAGAIN)) {
      if (!packet) return false;
      ++refused;
    } else {
      refused = 0;
    }
  }
  return false;
}

// Moves forward to the last picture whose time is not after `ms`; it cannot go back. With pictures
// at 0, 40, 80 and 120 and ms = 85, the one at 40 is decoded but not converted, 80 becomes current
// and 120 waits as pending. Returns true only when it wrote a picture to `bgra`.
bool FfmpegMovie::PictureAt(std::int64_t ms, std::uint32_t* bgra, int stride) {
  std::lock_guard lock(mutex_);
  while (!videoOut_) {
    if (!havePending_) {
      // Seeds DecodePicture with the time of the picture before.
      pendingMs_ = currentMs_;
      havePending_ = DecodePicture(pending_.get(), &pendingMs_);
      if (!havePending_) {
        videoOut_ = true;
        break;
      }
    }
    if (pendingMs_ > ms) break;
    // The swap passes the old picture's frame to the next decode, which reuses it, so no frame is
    // allocated per picture.
    std::swap(current_, pending_);
    currentMs_ = pendingMs_;
    havePending_ = false;
    changed_ = true;
  }
  // The last picture stays up for its own length: at 4000 ms with 40 ms pictures, the end comes at
  // 4040.
  if (videoOut_ && ms >= currentMs_ + frameMs_) picturesEnded_ = true;
  // Without a buffer time still advances, but changed_ stays set, so a later call with one
  // delivers the picture.
  if (!changed_ || !bgra) return false;
  Convert(current_.get(), bgra, stride);
  changed_ = false;
  return true;
}

// Writes the current picture even if it was delivered before; clearing changed_ keeps the next
// PictureAt from repeating it.
void FfmpegMovie::RedrawPicture(std::uint32_t* bgra, int stride) {
  std::lock_guard lock(mutex_);
  Convert(current_.get(), bgra, stride);
  changed_ = false;
}

bool FfmpegMovie::PicturesEnded() const {
  std::lock_guard lock(mutex_);
  return picturesEnded_;
}

void FfmpegMovie::Convert(const AVFrame* frame, std::uint32_t* bgra, int stride) {
  bool same = frame->width == width_ && frame->height == height_;
  if (same && frame->format == AV_PIX_FMT_YUV420P) {
    YuvToBgra(YuvPlanes{frame->data[0], frame->data[1], frame->data[2], frame->linesize[0], frame->linesize[1],
                        frame->linesize[2]},
              width_, height_, bgra, stride);
    return;
  }
  // Other chroma layouts go through swscale, and a picture of another size
  // than the stream's first is fitted to it.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), width_, height_, AV_PIX_FMT_BGRA,
                                     same ? SWS_POINT : SWS_BILINEAR, nullptr, nullptr, nullptr));
  // sws_getCachedContext returns the released context or frees it and makes another, so the
  // pointer has one owner throughout. On null the target is left as it was.
  if (!scaler_) return;
  std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(bgra)};
  // The caller's stride counts pixels, swscale's counts bytes.
  int strides[1] = {stride * 4};
  sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
}

bool FfmpegMovie::DecodeSound() {
  for (int refused = 0; refused < kMaxBadPackets;) {
    int r = avcodec_receive_frame(audio_.get(), soundFrame_.get());
    if (r == 0) {
      int room = swr_get_out_samples(resampler_.get(), soundFrame_->nb_samples);
      // True with nothing new: sound_ is already read out here, so ReadSound simply calls again.
      if (room <= 0) return true;
      sound_.assign(static_cast<std::size_t>(room) * 2, 0);
      std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(sound_.data())};
      int got = swr_convert(resampler_.get(), out, room, const_cast<const std::uint8_t**>(soundFrame_->extended_data),
                            soundFrame_->nb_samples);
      // Cut to what the resampler really gave, as `room` is only an upper bound; an error counts
      // as no samples.
      sound_.resize(static_cast<std::size_t>(std::max(got, 0)) * 2);
      soundRead_ = 0;
      return true;
    }
    if (r != AVERROR(EAGAIN)) return false;
    PacketPtr packet = demux_.Next(audioIndex_);
    r = avcodec_send_packet(audio_.get(), packet.get());
    if (r < 0 && r != AVERROR(EAGAIN)) {
      if (!packet) return false;
      ++refused;
    } else {
      refused = 0;
    }
  }
  return false;
}

// Returns the stereo frames written, fewer than asked only when the sound has ended or there is
// none. Asked for 100 with 60 left in sound_, it copies 60, decodes on and copies 40 more.
std::size_t FfmpegMovie::ReadSound(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  std::size_t done = 0;
  while (audio_ && done < frames) {
    if (soundRead_ < sound_.size()) {
      std::size_t n = std::min((sound_.size() - soundRead_) / 2, frames - done);
      std::memcpy(out + done * 2, sound_.data() + soundRead_, n * 2 * sizeof(std::int16_t));
      soundRead_ += n * 2;
      done += n;
      continue;
    }
    if (soundOut_ || !DecodeSound()) {
      // Remembered, so that later calls do not go back to a finished or broken decoder.
      soundOut_ = true;
      break;
    }
  }
  return done;
}

}  // namespace

// Null when the file cannot be opened as a movie; the log level set here holds for the whole
// process.
std::unique_ptr<MovieDecoder> OpenFfmpegMovie(const std::string& hostPath) {
  av_log_set_level(AV_LOG_QUIET);  // a damaged file is reported by the game's own box
  auto movie = std::make_unique<FfmpegMovie>();
  if (!movie->Open(hostPath)) return nullptr;
  return movie;
}

}  // namespace plat
