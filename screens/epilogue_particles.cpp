#include "screens/epilogue_particles.h"

#include "graphics/image.h"
#include "platform/random.h"
#include "screens/screen_routines.h"

namespace {

constexpr std::uint32_t kMoveEveryMs = 33;

// What tells the three groups apart.
struct GroupKind {
  int used;        // entries that move and are drawn
  int size;        // the sprite's side in pixels
  int bound;       // born again once x or y is below -bound
  int layer;       // where its picture is
  int seedWobble;  // the seeded sway is (r and 7) x this
};
constexpr GroupKind kSmall{64, 8, 8, 5, 8};
constexpr GroupKind kMiddle{32, 16, 16, 6, 13};
constexpr GroupKind kLarge{32, 24, 32, 7, 25};

// A fresh value of the shared generator times the clock.
std::uint32_t Fresh(std::uint32_t now) { return static_cast<std::uint32_t>(plat::rand()) * now; }
std::int32_t Bits(std::uint32_t r, std::uint32_t mask) { return static_cast<std::int32_t>(r & mask); }
std::int32_t Mod(std::uint32_t r, std::uint32_t m) { return static_cast<std::int32_t>(r % m); }

void SeedGroup(std::span<EpilogueParticle> group, const GroupKind& kind, std::uint32_t now) {
  for (EpilogueParticle& p : group) {
    p.x = Mod(Fresh(now), 800);
    p.y = Mod(Fresh(now), 600);
    p.stepX = Bits(Fresh(now), 1) + 1;
    p.stepY = Mod(Fresh(now), 3) + 2;
    p.wobble = Bits(Fresh(now), 7) * kind.seedWobble;
  }
}

// Born again below the screen, right of its middle; the counter goes on.
void Respawn(EpilogueParticle& p, const GroupKind& kind, std::uint32_t now) {
  p.x = Mod(Fresh(now), 800) + 200;
  p.y = Mod(Fresh(now), 50) + 600;
  p.stepX = Bits(Fresh(now), 1) + 1;
  if (kind.size == kSmall.size) {
    p.stepY = Bits(Fresh(now), 1) + 1;
  } else if (kind.size == kMiddle.size) {
    p.stepY = Bits(Fresh(now), 1) + 2;
    p.wobble = Bits(Fresh(now), 3) + 4;
  } else {
    p.stepY = Mod(Fresh(now), 3) + 2;
    p.wobble = Bits(Fresh(now), 7) + 8;
  }
}

void MoveGroup(std::span<EpilogueParticle> group, const GroupKind& kind, std::uint32_t now) {
  for (EpilogueParticle& p : group.first(static_cast<std::size_t>(kind.used))) {
    p.x -= p.stepX;
    p.y -= p.stepY;
    ++p.counter;
    if (p.x < -kind.bound || p.y < -kind.bound) Respawn(p, kind, now);
  }
}

void DrawGroup(std::span<const EpilogueParticle> group, const GroupKind& kind, int level) {
  Image* sprite = ImageTable[kind.layer];
  for (const EpilogueParticle& p : group.first(static_cast<std::size_t>(kind.used))) {
    // The small sprites rise straight; the others sway one period every 360 moves.
    const int sway = kind.size == kSmall.size ? 0 : SineLevel(p.counter, p.wobble);
    Image::BlendAlphaFaded(BackBuffer(), p.x + sway, p.y, sprite, 0, 0, kind.size, kind.size, level);
  }
}

}  // namespace

void EpilogueParticles::Seed(std::uint32_t now) {
  SeedGroup(small, kSmall, now);
  SeedGroup(middle, kMiddle, now);
  SeedGroup(large, kLarge, now);
}

void EpilogueParticles::MoveAndDraw(std::uint32_t now) {
  if (now - clock > kMoveEveryMs) Move(now);
  Draw();
}

void EpilogueParticles::Move(std::uint32_t now) {
  MoveGroup(small, kSmall, now);
  MoveGroup(middle, kMiddle, now);
  MoveGroup(large, kLarge, now);
  clock = now;
}

void EpilogueParticles::Draw() const {
  DrawGroup(small, kSmall, level);
  DrawGroup(middle, kMiddle, level);
  DrawGroup(large, kLarge, level);
}
