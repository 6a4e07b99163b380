// The walk that undoes the Burrows-Wheeler transform. One walk from the
// primary row is a chain of dependent look-ups all over the transform
// vector, each waiting on the last. A large block is therefore walked in
// stretches that start at rows picked in advance, several stretches at a
// time so that their look-ups overlap in memory; joining the stretches in
// walk order gives the same bytes.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "data/pack_stages.h"

namespace {

using pack_detail::kWalkRowMask;

// Bit 31 of an entry marks the rows where stretches start (rows stay below
// 2^23, so the bit is free).
constexpr std::uint32_t kStretchMark = 0x80000000u;
inline std::uint32_t NextRow(std::uint32_t entry) { return (entry >> 8) & kWalkRowMask; }

// Below this size one walk is quick enough.
constexpr std::uint32_t kLaneWalkMin = 65536;
constexpr int kLanes = 8;
constexpr std::uint32_t kStretches = 128;  // enough that no lane idles long at the end
constexpr std::uint32_t kBatch = 1024;     // steps between checks of the lanes' room

void WalkFromPrimary(const std::uint32_t* t, std::uint32_t primary, std::uint32_t m, std::uint8_t* dst) {
  std::uint32_t p = NextRow(t[primary]);
  for (std::uint32_t k = 0; k < m; ++k) {
    std::uint32_t w = t[p];
    dst[k] = static_cast<std::uint8_t>(w);
    p = NextRow(w);
  }
}

// From the row after `start` through the next marked row, whose stretch
// follows.
struct Stretch {
  std::uint32_t start = 0;
  std::uint32_t next = 0;
  int lane = 0;
  std::uint32_t offset = 0;  // where its bytes begin in its lane's buffer
  std::uint32_t length = 0;
};

// A lane walks stretch after stretch, appending their bytes to its buffer.
struct Lane {
  std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer{nullptr, &std::free};
  std::uint32_t used = 0;
  std::uint32_t capacity = 0;
  std::uint32_t row = 0;
  std::uint32_t stretch = 0;
  bool busy = false;

  // Room for `more` bytes; false when memory runs out.
  bool Reserve(std::uint32_t more) {
    if (capacity - used >= more) return true;
    std::uint32_t grown = capacity * 2 + more;
    void* p = std::realloc(buffer.get(), grown);
    if (!p) return false;
    (void)buffer.release();
    buffer.reset(static_cast<std::uint8_t*>(p));
    capacity = grown;
    return true;
  }
};

class LaneWalk {
 public:
  LaneWalk(std::uint32_t* t, std::uint32_t primary, std::uint32_t m) : t_(t), m_(m) {
    for (std::uint32_t j = 0; j < kStretches; ++j) {
      stretches_[j].start = static_cast<std::uint32_t>((primary + std::uint64_t{m} * j / kStretches) % m);
      t_[stretches_[j].start] |= kStretchMark;
    }
  }
  ~LaneWalk() {
    for (const Stretch& s : stretches_) t_[s.start] &= ~kStretchMark;
  }
  // False when memory runs out.
  bool Walk();
  // The stretches in walk order from the primary row; false when they do
  // not make one walk of m rows (a block that is no sort of rotations).
  bool Join(std::uint8_t* dst) const;

 private:
  bool Claim(Lane& lane) {
    if (claimed_ == kStretches) return false;
    lane.stretch = claimed_++;
    Stretch& s = stretches_[lane.stretch];
    s.lane = static_cast<int>(&lane - lanes_);
    s.offset = lane.used;
    lane.row = NextRow(t_[s.start]);
    return true;
  }
  // One step; false when it ended the lane's stretch at a marked row.
  bool Step(Lane& lane) {
    std::uint32_t row = lane.row;
    std::uint32_t w = t_[row];
    lane.buffer.get()[lane.used++] = static_cast<std::uint8_t>(w);
    lane.row = NextRow(w);
    if (!(w & kStretchMark)) return true;
    Stretch& s = stretches_[lane.stretch];
    s.length = lane.used - s.offset;
    for (std::uint32_t j = 0; j < kStretches; ++j)
      if (stretches_[j].start == row) s.next = j;
    return false;
  }

  std::uint32_t* t_;
  std::uint32_t m_;
  Stretch stretches_[kStretches];
  Lane lanes_[kLanes];
  std::uint32_t claimed_ = 0;
};

bool LaneWalk::Walk() {
  for (Lane& lane : lanes_) lane.busy = Claim(lane);
  // Every stretch ends at a marked row (at the latest its own start), and
  // the stretches share no row, so the lanes write at most m bytes.
  bool allBusy = true;
  while (allBusy) {
    for (Lane& lane : lanes_)
      if (!lane.Reserve(kBatch)) return false;
    for (std::uint32_t i = 0; i < kBatch && allBusy; ++i) {
      for (Lane& lane : lanes_) {
        if (Step(lane)) continue;
        lane.busy = Claim(lane);
        allBusy = allBusy && lane.busy;
      }
    }
  }
  // The stretches still open, one lane after another.
  for (Lane& lane : lanes_) {
    while (lane.busy) {
      if (!lane.Reserve(kBatch)) return false;
      for (std::uint32_t i = 0; i < kBatch && lane.busy; ++i)
        if (!Step(lane)) lane.busy = Claim(lane);
    }
  }
  return true;
}

bool LaneWalk::Join(std::uint8_t* dst) const {
  std::uint32_t total = 0;
  std::uint32_t j = 0;  // the stretch from the primary row
  do {
    const Stretch& s = stretches_[j];
    if (s.length > m_ - total) return false;
    std::memcpy(dst + total, lanes_[s.lane].buffer.get() + s.offset, s.length);
    total += s.length;
    j = s.next;
  } while (j != 0);
  return total == m_;
}

}  // namespace

namespace pack_detail {

bool WalkBwt(std::uint32_t* t, std::uint32_t primary, std::uint32_t m, std::uint8_t* dst) {
  if (m >= kLaneWalkMin) {
    auto walk = std::make_unique<LaneWalk>(t, primary, m);
    if (!walk->Walk()) return false;
    if (walk->Join(dst)) return true;
  }
  // A small block, or one whose rows form more than one cycle: the walk
  // from the primary row then repeats its own cycle.
  WalkFromPrimary(t, primary, m, dst);
  return true;
}

}  // namespace pack_detail
