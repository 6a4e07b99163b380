// The sample game's generators on small descriptions: the pixels a few
// statements set, the same bytes on every run (the pictures, the sounds made
// on several threads), the pitch of a synthesised note, the values a movie's
// {A..B} words take, and the line a bad description is reported at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/sample_movies.h"
#include "tools/lib/sample_pictures.h"
#include "tools/lib/sample_sounds.h"

namespace {

using tool::DescriptionFile;

// Uses EXPECT, not ASSERT, because ASSERT returns with no value and so only compiles in a void
// function. After a failure the vector may hold fewer pictures than asked for, so callers assert
// its size before they index it.
std::vector<tool::SamplePicture> Pictures(const std::string& text) {
  std::vector<tool::SamplePicture> out;
  std::string error;
  EXPECT_TRUE(tool::MakeSamplePictures({{"test.txt", text}}, &out, &error)) << error;
  return out;
}

// The pixel (x, y) of a BMP as the game reads it, 0xAARRGGBB.
std::uint32_t PixelOf(const std::vector<std::uint8_t>& bmp, int x, int y) {
  // The four bytes lie in the order blue, green, red, alpha: 00 00 FF FF gives 0xFFFF0000, opaque
  // red. A picture that does not load, or a null pixel address, gives 0xDEADBEEF, a value no check
  // here expects, so a failed read cannot pass as a clear pixel (0).
  Image image;
  if (image.LoadFromBytes(bmp.data(), bmp.size(), 0) != 0) return 0xDEADBEEF;
  const std::uint8_t* p = image.PixelAddress(x, y);
  return p ? static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24) : 0xDEADBEEF;
}

// Only TheSameBytesOnEveryRun draws this, and it checks no pixel. Order matters: b.bmp's "like"
// needs a.bmp above it. That test also counts on four pictures and on c.bmp, at index 2, being
// 800x600 at 8 bits.
const char* const kEveryStatement = R"(
picture a.bmp 64x48 32
  fill 00000000
  box 0 0 2 2 FF0000
  vgrad 0 10 64 10 000000 FFFFFF
  hgrad 0 20 64 4 80FF0000 800000FF
  rect 10 30 8 8 80FFFFFF
  frame 20 30 10 10 1 FF00FF00
  round 32 30 12 12 4 FF0000FF
  disc 50 40 5 FFFFFF00
  ellipse 8 42 6 3 FF808080
  ring 56 8 6 2 FFFFFFFF
  line 0 47 63 40 2 FF404040
  poly FF102030 40 2 48 2 44 9
  star 24 6 5 5 0.4 FFFFD040
  text 2 24 10 FFFFFFFF "Ab" outline FF000000
  ctext 32 12 8 FFFFFFFF "c"
  grain 0 0 64 48 3 4
  specks 0 0 64 48 5 20 2 C0FFFFFF
  clouds 0 0 64 48 7 16 0.4 80FFFFFF
  copy 0 0 2 2 62 46
picture b.bmp 64x48 24
  like a.bmp
  rtext 60 30 8 FF000000 "d"
  vtext 4 4 6 FFFFFFFF "ef"
  radial 32 24 30 FFFFFF 000000
picture c.bmp 800x600 8
  rule waves 3 40 seed 2
picture d.bmp 16x16 16
  rule random 4 seed 9 invert
)";

TEST(SamplePictures, StatementsSetTheirPixels) {
  // Boxes are x, y, width, height: "0 0 2 2" covers columns and rows 0 to 1, so (1, 1) is inside
  // and (2, 2) outside. The copy comes last because (7, 3) also lies in the rect, which would
  // otherwise be laid over the copied red.
  const auto pictures = Pictures(R"(
picture p.bmp 8x4 32
  fill 00000000
  box 0 0 2 2 FFFF0000
  rect 4 0 4 4 80FFFFFF
  copy 0 0 1 1 7 3
picture like.bmp 8x4 32
  like p.bmp
  box 1 1 1 1 FF00FF00
picture rule.bmp 256x1 8
  rule linear 0
picture grey16.bmp 4x1 16
  fill FF808080
)");
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures[0].name, "p.bmp");
  EXPECT_EQ(PixelOf(pictures[0].bmp, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(pictures[0].bmp, 2, 2), 0u);           // untouched, clear
  EXPECT_EQ(PixelOf(pictures[0].bmp, 5, 1), 0x80FFFFFFu);  // laid over a clear pixel: its own colour
  EXPECT_EQ(PixelOf(pictures[0].bmp, 7, 3), 0xFFFF0000u);  // copied from (0, 0)
  EXPECT_EQ(PixelOf(pictures[1].bmp, 0, 0), 0xFFFF0000u);  // like: the first picture's canvas
  EXPECT_EQ(PixelOf(pictures[1].bmp, 1, 1), 0xFF00FF00u);
  // The mask keeps the blue byte, which is enough for a grey level. With one row of 256 columns,
  // column x has level x, hence 128 at the middle check below.
  EXPECT_EQ(PixelOf(pictures[2].bmp, 0, 0) & 0xFF, 0u);  // dark pixels switch first: from the left
  EXPECT_EQ(PixelOf(pictures[2].bmp, 255, 0) & 0xFF, 255u);
  EXPECT_EQ(PixelOf(pictures[2].bmp, 128, 0) & 0xFF, 128u);
  // Five bits hold 0x80 >> 3 = 16, and 16 << 3 is 0x80 again. Filling the low bits from the high
  // ones would give 0x84 and fail here. Alpha is masked out.
  EXPECT_EQ(PixelOf(pictures[3].bmp, 0, 0) & 0xFFFFFF, 0x808080u);  // 5-5-5 keeps 0x80
}

TEST(SamplePictures, TheSameBytesOnEveryRun) {
  // Both runs share one process, so a generator that carried state over from the first call would
  // show up as a difference in the second.
  const auto first = Pictures(kEveryStatement), second = Pictures(kEveryStatement);
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), first.size());
  // Compared inside EXPECT_TRUE so that a failure prints the picture's name and not a dump of
  // bytes.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i].bmp == second[i].bmp) << first[i].name;
  // 8 bits: a palette of grey levels before the pixels.
  EXPECT_EQ(first[2].bmp.size(), 54u + 1024u + 800u * 600u);
}

TEST(SamplePictures, BadDescriptionsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"picture a.bmp 4x4 32\n  fill 12345\n", "test.txt: line 2: bad colour for colour: 12345"},
      {"picture a.bmp 4x4 12\n", "test.txt: line 1: depth must be 8, 16, 24 or 32"},
      {"fill 000000\n", "test.txt: line 1: a drawing statement before the first picture"},
      {"picture a.bmp 4x4 32\n\n  wobble 1\n", "test.txt: line 3: unknown statement wobble"},
      {"picture a.bmp 4x4 32\n  text 0 0 8 FFFFFF \"open\n", "test.txt: line 2: a quote is not closed"},
      {"picture a.bmp 4x4 32\npicture a.bmp 4x4 32\n", "test.txt: line 2: a.bmp is made twice"},
      {"picture a.bmp 4x4 32\n  like b.bmp\n", "test.txt: line 2: no picture b.bmp above"},
      {"picture a.bmp 4x4 32\n  rule sideways\n", "test.txt: line 2: unknown rule sideways"},
  };
  for (const Case& c : cases) {
    std::vector<tool::SamplePicture> out;
    std::string error;
    EXPECT_FALSE(tool::MakeSamplePictures({{"test.txt", c.text}}, &out, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// The tests rely on the order and the lengths: a.ogg must stay first, as the pitch test decodes
// sounds[0], and its note must still be held from 0.1 s to 0.4 s. "mono" gives one channel;
// "track", without it, gives two.
const char* const kSounds = R"(
sound a.ogg 0.5 mono
  track sine 0.5 0 A4-1
sound b.ogg 0.6
  tempo 90
  track pluck 0.3 -0.5 C4+E4-0.5 r-0.25 G4>C5-0.5
  track hat 0.2 0.5 x-0.25 x-0.25
  speech 3 3 250 0.5
  echo 0.1 0.3
  fade 0.05 0.1
sound track 0.2
  track sine 0.5 0 A5-1
)";

TEST(SampleSounds, TheSameBytesOnEveryRunAndNoFileForAMoviesTrack) {
  std::vector<tool::SampleSound> first, second;
  std::string error;
  ASSERT_TRUE(tool::MakeSampleSounds(kSounds, &first, &error)) << error;
  ASSERT_TRUE(tool::MakeSampleSounds(kSounds, &second, &error)) << error;
  ASSERT_EQ(first.size(), 2u);  // "track" is a movie's: no file
  EXPECT_EQ(first[0].name, "a.ogg");
  EXPECT_EQ(first[1].name, "b.ogg");
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i].ogg == second[i].ogg) << first[i].name;

  std::vector<std::int16_t> pcm;
  int channels = 0;
  // Fetches one sound by name as samples, which is how a sound that gets no file can still be
  // checked.
  ASSERT_TRUE(tool::SynthesiseSampleSound(kSounds, "track", &pcm, &channels, &error)) << error;
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(pcm.size(), 2u * 8820u);  // 0.2 s at 44,100 Hz
}

TEST(SampleSounds, ANoteSoundsAtItsPitch) {
  std::vector<tool::SampleSound> sounds;
  std::string error;
  ASSERT_TRUE(tool::MakeSampleSounds(kSounds, &sounds, &error)) << error;
  // Goes through the encoder and a decoder, so the test hears what a player would. Vorbis is
  // lossy, so samples are not compared exactly.
  const tool::DecodedOgg decoded = tool::DecodeWithVorbisfile(sounds[0].ogg);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.channels, 1);
  EXPECT_EQ(decoded.rate, 44100);
  // Rising zero crossings over the held part (0.1 s to 0.4 s): A4, 440 Hz.
  const auto* s = reinterpret_cast<const std::int16_t*>(decoded.pcm.data());
  int rising = 0;
  // 4410 and 17640 are 0.1 s and 0.4 s. Pairing < 0 with >= 0 counts a rise once even when a
  // sample is exactly 0. 0.3 s at 440 Hz gives 132; a semitone off would give about 125 or 140,
  // well outside the margin of 2.
  for (std::size_t i = 4410; i < 17640; ++i) rising += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(rising, 132, 2);
}

TEST(SampleSounds, BadDescriptionsNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"sound a.ogg 1\n  track flute 0.5 0 C4-1\n", "line 2: unknown instrument flute"},
      {"sound a.ogg 1\n  track sine 0.5 0 H4-1\n", "line 2: bad note H4-1"},
      {"sound a.ogg 1\n  tempo 0\n", "line 2: bad tempo"},
      {"tempo 90\n", "line 1: a statement before the first sound"},
      {"sound a.ogg 0\n", "line 1: bad length"},
  };
  for (const Case& c : cases) {
    std::vector<tool::SampleSound> out;
    std::string error;
    EXPECT_FALSE(tool::MakeSampleSounds(c.text, &out, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(SampleMovies, ScenesValuesRunFromTheirFirstPictureToTheirLast) {
  struct Case {
    double t;
    std::vector<std::string> want;
  };
  // One word of each kind: plain text, a whole-number range, a decimal range (written with four
  // places), a bare number, a colour range, and braces without "..", which must pass through
  // unchanged and without an error.
  const std::vector<std::string> words = {"disc", "{100..300}", "{0.5..1.5}", "7", "{00FFFFFF..FFFFFFFF}", "{x}"};
  const Case cases[] = {
      {0, {"disc", "100", "0.5000", "7", "00FFFFFF", "{x}"}},
      {0.5, {"disc", "200", "1.0000", "7", "80FFFFFF", "{x}"}},
      {1, {"disc", "300", "1.5000", "7", "FFFFFFFF", "{x}"}},
  };
  // At 0.5 the colour moves channel by channel: alpha is halfway from 00 to FF, 127.5, rounded up
  // to 80, while the rest stays FF. Treating the colour as one number would give 807FFFFF.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(tool::Interpolate(words, c.t, &error), c.want) << c.t;
    EXPECT_EQ(error, "");
  }
  std::string error;
  tool::Interpolate({"{a..3}"}, 0.5, &error);
  EXPECT_EQ(error, "bad value {a..3}");
}

}  // namespace
