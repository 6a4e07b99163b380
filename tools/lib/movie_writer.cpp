/*
 * Encodes generated pictures and sound into a movie file through FFmpeg. WriteMovie checks the
 * spec, opens the container, has MakeVideo and MakeAudio set up a Track each, and writes the
 * header, the tracks and the trailer in that order; the streams must exist before the header is
 * written. WriteTracks picks the track that is behind, fills its one reused frame and hands it to
 * Encode, which passes the finished packets to the muxer. FrameColour and FrameOfColour are
 * inverses for pictures 0 to 63 and must change together.
 */
#include "tools/lib/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tool {
namespace {

constexpr int kRate = 44100;

std::string Reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Owns the codec context and the frame. The stream belongs to the AVFormatContext and goes with
// it. A track that was never set up destroys cleanly, since both free functions accept a pointer
// to null.
struct Track {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  std::int64_t next = 0;  // pts of the next frame, in the codec's time base
  bool done = false;
  ~Track() {
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
};

// Paints flat frame colours unless the spec paints its own pictures, and
// turns 0xRRGGBB into the encoder's YUV 4:2:0 (BT.601, studio range, as the
// decoder reads it back).
void FillPicture(const MovieSpec& spec, int n, std::vector<std::uint32_t>& rgb, AVFrame* f) {
  if (spec.paint) {
    spec.paint(n, rgb.data(), spec.width, spec.height);
  } else {
    std::fill(rgb.begin(), rgb.end(), FrameColour(n));
  }
  auto r = [](std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };
  auto g = [](std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
  auto b = [](std::uint32_t c) { return static_cast<int>(c & 0xFF); };
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      std::uint32_t c = rgb[static_cast<std::size_t>(y) * spec.width + x];
      // 4096 is the black level 16 times 256, and 128 rounds: black gives 4224 >> 8 = 16, white
      // 60324 >> 8 = 235.
      f->data[0][y * f->linesize[0] + x] =
          static_cast<std::uint8_t>((66 * r(c) + 129 * g(c) + 25 * b(c) + 128 + 4096) >> 8);
    }
  }
  for (int y = 0; y < spec.height / 2; ++y) {
    for (int x = 0; x < spec.width / 2; ++x) {
      int sr = 0, sg = 0, sb = 0;
      for (int k = 0; k < 4; ++k) {
        // k walks a 2 x 2 block, k / 2 choosing the row and k % 2 the column. One chroma sample
        // covers the block, hence the even sizes that WriteMovie demands.
        std::uint32_t c = rgb[static_cast<std::size_t>(2 * y + k / 2) * spec.width + 2 * x + k % 2];
        sr += r(c), sg += g(c), sb += b(c);
      }
      sr /= 4, sg /= 4, sb /= 4;
      // 32768 is the neutral level 128 times 256 and keeps the sum positive before the shift; any
      // grey comes out as 128.
      f->data[1][y * f->linesize[1] + x] =
          static_cast<std::uint8_t>((-38 * sr - 74 * sg + 112 * sb + 128 + 32768) >> 8);
      f->data[2][y * f->linesize[2] + x] = static_cast<std::uint8_t>((112 * sr - 94 * sg - 18 * sb + 128 + 32768) >> 8);
    }
  }
}

bool OpenTrack(AVFormatContext* out, Track& t, const AVCodec* codec, std::string* error) {
  // Has to be set before the codec opens: such containers keep the codec's headers in their own
  // header, not in the packets. The parameters are copied after opening so that they include those
  // headers.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) t.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int r = avcodec_open2(t.codec, codec, nullptr);
  t.stream = r < 0 ? nullptr : avformat_new_stream(out, nullptr);
  if (!t.stream || avcodec_parameters_from_context(t.stream->codecpar, t.codec) < 0) {
    if (error) *error = "encoder: " + Reason(r);
    return false;
  }
  t.stream->time_base = t.codec->time_base;
  t.frame = av_frame_alloc();
  return t.frame != nullptr;
}

bool MakeVideo(AVFormatContext* out, const MovieSpec& spec, Track& t, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  t.codec = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!t.codec) return false;
  t.codec->width = spec.width;
  t.codec->height = spec.height;
  t.codec->time_base = AVRational{1, spec.fps};
  t.codec->framerate = AVRational{spec.fps, 1};
  t.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  t.codec->gop_size = 12;
  // Without B-frames the packets leave the encoder in display order.
  t.codec->max_b_frames = 0;
  // Small pictures get the floor: 64 x 48 at 25 a second would be only 76,800 bits, so 400,000 is
  // used.
  t.codec->bit_rate = spec.videoBitRate > 0 ? spec.videoBitRate : std::max(400000, spec.width * spec.height * spec.fps);
  // A rate the program stream can promise: the muxer's buffers are sized
  // from it, and pictures above it would arrive late.
  t.codec->rc_max_rate = t.codec->bit_rate;
  // Holds one second at the chosen rate, up to 8,388,608 bits.
  t.codec->rc_buffer_size = static_cast<int>(std::min<std::int64_t>(t.codec->bit_rate, 1 << 23));
  if (!OpenTrack(out, t, codec, error)) return false;
  t.frame->format = t.codec->pix_fmt;
  t.frame->width = spec.width;
  t.frame->height = spec.height;
  return av_frame_get_buffer(t.frame, 0) >= 0;
}

bool MakeAudio(AVFormatContext* out, Track& t, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
  t.codec = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!t.codec) return false;
  t.codec->sample_fmt = AV_SAMPLE_FMT_S16;
  t.codec->sample_rate = kRate;
  t.codec->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
  t.codec->bit_rate = 128000;
  t.codec->time_base = AVRational{1, kRate};
  if (!OpenTrack(out, t, codec, error)) return false;
  t.frame->format = t.codec->sample_fmt;
  // The encoder sets frame_size when it opens (1152 samples for MP2), so this can be read only
  // after OpenTrack.
  t.frame->nb_samples = t.codec->frame_size;
  t.frame->sample_rate = kRate;
  av_channel_layout_copy(&t.frame->ch_layout, &t.codec->ch_layout);
  return av_frame_get_buffer(t.frame, 0) >= 0;
}

void FillSound(const MovieSpec& spec, AVFrame* f, std::int64_t first) {
  auto* s = reinterpret_cast<std::int16_t*>(f->data[0]);
  if (!spec.sound.empty()) {
    for (std::int64_t i = 0; i < 2 * f->nb_samples; ++i) {
      // Counts interleaved values, two per sample: with first = 1152, i = 1 reads sound[2305], the
      // right channel of sample 1152.
      const std::uint64_t at = static_cast<std::uint64_t>(2 * first + i);
      s[i] = at < spec.sound.size() ? spec.sound[at] : 0;
    }
    return;
  }
  for (int i = 0; i < f->nb_samples; ++i) {
    // The phase comes from the sample's position in the whole track, so the sine runs on across
    // frame borders without a click.
    double v = std::sin(2 * std::numbers::pi * spec.toneHz * static_cast<double>(first + i) / kRate);
    s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(std::lround(8000 * v));
  }
}

// Sends `frame` (null: the end) and writes what the encoder gives back.
bool Encode(AVFormatContext* out, Track& t, AVFrame* frame) {
  if (avcodec_send_frame(t.codec, frame) < 0) return false;
  AVPacket* p = av_packet_alloc();
  bool ok = p != nullptr;
  // Ends on any nonzero result, which includes the usual answers that more input is needed or that
  // the encoder is drained.
  while (ok && avcodec_receive_packet(t.codec, p) == 0) {
    // Writing the header may replace the time base that OpenTrack asked for, so the stream's
    // present one is used.
    av_packet_rescale_ts(p, t.codec->time_base, t.stream->time_base);
    p->stream_index = t.stream->index;
    // The muxer takes over the packet's data and leaves `p` blank, ready for the next receive
    // without an unref.
    ok = av_interleaved_write_frame(out, p) >= 0;
  }
  av_packet_free(&p);
  return ok;
}

bool WriteTracks(AVFormatContext* out, const MovieSpec& spec, Track* video, Track* audio) {
  std::vector<std::uint32_t> rgb(static_cast<std::size_t>(spec.width) * spec.height);
  // 30 pictures at 25 a second make 52,920 samples. Sound goes out in whole frames, so with 1152
  // samples each it ends after 46 frames, at 52,992.
  const std::int64_t samples = static_cast<std::int64_t>(spec.frames) * kRate / spec.fps;
  for (;;) {
    bool videoDue = video && !video->done;
    bool audioDue = audio && !audio->done;
    if (!videoDue && !audioDue) return true;
    // The track that is behind in time goes next.
    if (videoDue && audioDue)
      videoDue = av_compare_ts(video->next, video->codec->time_base, audio->next, audio->codec->time_base) <= 0;
    Track& t = videoDue ? *video : *audio;
    bool last = videoDue ? t.next >= spec.frames : t.next >= samples;
    if (last) {
      // A finished track is flushed once with a null frame; `done` then keeps it out of the choice
      // while the other one catches up.
      t.done = true;
      if (!Encode(out, t, nullptr)) return false;
      continue;
    }
    // The encoder may still hold the buffer from the previous round. This gives the frame its own
    // copy in that case, so painting cannot alter a picture not yet encoded.
    if (av_frame_make_writable(t.frame) < 0) return false;
    if (videoDue) {
      FillPicture(spec, static_cast<int>(t.next), rgb, t.frame);
    } else {
      FillSound(spec, t.frame, t.next);
    }
    t.frame->pts = t.next;
    t.next += videoDue ? 1 : t.frame->nb_samples;
    if (!Encode(out, t, t.frame)) return false;
  }
}

}  // namespace

bool WriteMovie(const std::string& hostPath, const MovieSpec& spec, std::string* error) {
  // Zero frames pass; odd sizes do not, because the chroma planes have half the width and height.
  if (spec.width < 2 || spec.height < 2 || spec.width % 2 || spec.height % 2 || spec.fps < 1 || spec.frames < 0) {
    if (error) *error = "bad movie spec";
    return false;
  }
  av_log_set_level(AV_LOG_ERROR);  // not the muxer's advice on buffer sizes
  AVFormatContext* out = nullptr;
  int r = avformat_alloc_output_context2(&out, nullptr, spec.container.c_str(), hostPath.c_str());
  if (r < 0 || !out) {
    if (error) *error = "container " + spec.container + ": " + Reason(r);
    return false;
  }
  // As FFmpeg's own command line muxes: 0.7 s of delay lets the program
  // stream's buffers fill before each stream's data is due.
  out->max_delay = 700000;
  Track video, audio;
  const bool sound = spec.toneHz > 0 || !spec.sound.empty();
  bool ok = (!spec.video || MakeVideo(out, spec, video, error)) && (!sound || MakeAudio(out, audio, error));
  if (ok && !(out->oformat->flags & AVFMT_NOFILE))
    ok = (r = avio_open(&out->pb, hostPath.c_str(), AVIO_FLAG_WRITE)) >= 0;
  // Remembered apart from `ok`, so that the file is closed even when a later step fails.
  bool opened = ok;
  if (ok) ok = (r = avformat_write_header(out, nullptr)) >= 0;
  if (ok) ok = WriteTracks(out, spec, spec.video ? &video : nullptr, sound ? &audio : nullptr);
  if (ok) ok = av_write_trailer(out) >= 0;
  if (opened && !(out->oformat->flags & AVFMT_NOFILE)) avio_closep(&out->pb);
  avformat_free_context(out);
  // Fills in only an empty string, so a reason already given by OpenTrack is kept.
  if (!ok && error && error->empty()) *error = "writing " + hostPath + ": " + Reason(r);
  return ok;
}

// All but the painting comes from MovieSpec's defaults, so changing those changes this movie too.
MovieSpec RedThenBlue() {
  MovieSpec spec;
  spec.paint = [](int n, std::uint32_t* rgb, int w, int h) {
    std::fill(rgb, rgb + w * h, n < 15 ? kMovieRed : kMovieBlue);
  };
  return spec;
}

// Red carries n % 8 and green n / 8: picture 10 has levels 2 and 1, giving 80 and 48, or 0x503080.
// From 64 on the colours repeat.
std::uint32_t FrameColour(int n) {
  std::uint32_t r = static_cast<std::uint32_t>(n % 8) * 32 + 16;
  std::uint32_t g = static_cast<std::uint32_t>(n / 8 % 8) * 32 + 16;
  return r << 16 | g << 8 | 128;
}

int FrameOfColour(std::uint32_t rgb) {
  int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF);
  int b = static_cast<int>(rgb & 0xFF);
  // Each level owns a band of 32 values around its centre: red 90 falls in level 2, centre 80. The
  // comparison with `want` then rejects values near a band's edge, such as 94, which is 14 away.
  int rn = (r - 16 + 16) / 32, gn = (g - 16 + 16) / 32;
  if (rn > 7 || gn > 7) return -1;
  std::uint32_t want = FrameColour(gn * 8 + rn);
  auto near = [](int a, int w) { return std::abs(a - w) <= 12; };
  if (!near(r, static_cast<int>(want >> 16)) || !near(g, static_cast<int>((want >> 8) & 0xFF)) || !near(b, 128))
    return -1;
  return gn * 8 + rn;
}

}  // namespace tool
