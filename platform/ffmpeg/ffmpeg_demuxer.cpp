#include "platform/ffmpeg/ffmpeg_handles.h"

namespace plat {
namespace {
// Packets kept for a stream nobody reads (sound without a device) or that the
// file holds far ahead: beyond this the oldest are dropped.
constexpr std::size_t kMaxQueuedBytes = 16u << 20;
}  // namespace

void Demuxer::Attach(AVFormatContext* format, int a, int b) {
  format_ = format;
  queues_[0] = Queue{a, {}, 0};
  queues_[1] = Queue{b, {}, 0};
  ended_ = false;
}

Demuxer::Queue* Demuxer::QueueOf(int stream) {
  if (stream < 0) return nullptr;
  for (Queue& q : queues_)
    if (q.stream == stream) return &q;
  return nullptr;
}

PacketPtr Demuxer::Next(int stream) {
  Queue* own = QueueOf(stream);
  if (!own) return nullptr;
  if (!own->packets.empty()) {
    PacketPtr p = std::move(own->packets.front());
    own->packets.pop_front();
    own->bytes -= static_cast<std::size_t>(p->size);
    return p;
  }
  while (!ended_) {
    PacketPtr p(av_packet_alloc());
    if (!p || av_read_frame(format_, p.get()) < 0) {
      ended_ = true;
      break;
    }
    if (p->stream_index == stream) return p;
    Queue* other = QueueOf(p->stream_index);
    if (!other) continue;
    other->bytes += static_cast<std::size_t>(p->size);
    other->packets.push_back(std::move(p));
    while (other->bytes > kMaxQueuedBytes) {
      other->bytes -= static_cast<std::size_t>(other->packets.front()->size);
      other->packets.pop_front();
    }
  }
  return nullptr;
}

}  // namespace plat
