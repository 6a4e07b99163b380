// Owners of FFmpeg's objects, and the demuxer that hands each stream its own
// packets: a packet read for one stream that belongs to the other is kept for
// it, up to a bound.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <deque>
#include <memory>

namespace plat {

struct FormatClose {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatClose>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

class Demuxer {
 public:
  // Streams `a` and `b` (-1 for none) are read; packets of others are dropped.
  void Attach(AVFormatContext* format, int a, int b);
  // The next packet of `stream`; null once the file has no more of them (its
  // end, or a read error).
  PacketPtr Next(int stream);

 private:
  struct Queue {
    int stream = -1;
    std::deque<PacketPtr> packets;
    std::size_t bytes = 0;
  };
  Queue* QueueOf(int stream);

  AVFormatContext* format_ = nullptr;
  Queue queues_[2];
  bool ended_ = false;
};

}  // namespace plat
