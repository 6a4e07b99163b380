// The sprites that rise toward the upper left behind the epilogue's credits:
// three groups of small, middle and large sprites (layers 5, 6 and 7); the
// middle and large ones sway sideways as they rise. Only the first 64, 32
// and 32 entries of the groups move and are drawn; every entry is seeded.
#pragma once
#include <array>
#include <cstdint>
#include <span>

struct EpilogueParticle {
  std::int32_t x = 0, y = 0;
  std::int32_t stepX = 0, stepY = 0;
  std::int32_t wobble = 0;
  std::int32_t counter = 0;  // moves made, the sway's angle in degrees
};

class EpilogueParticles {
 public:
  // Every entry of the three groups from the shared generator, each field
  // taking rand() x now (unsigned 32-bit) of its own.
  void Seed(std::uint32_t now);
  // Moves the used entries when more than 33 ms have passed since `clock`,
  // then draws them onto the back buffer at `level`.
  void MoveAndDraw(std::uint32_t now);

  std::uint32_t clock = 0;  // time of the last move
  std::uint16_t level = 0;  // opacity of the sprites, 0..255
  std::array<EpilogueParticle, 84> small{};
  std::array<EpilogueParticle, 64> middle{};
  std::array<EpilogueParticle, 34> large{};

 private:
  void Move(std::uint32_t now);
  void Draw() const;
};
