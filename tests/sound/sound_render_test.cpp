#include "tools/lib/sound_render.h"

#include "tests/sound/sound_fixture.h"

namespace sound_test {
namespace {

class SoundRenderTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  plat::ScopedGameRoot root{dir.str()};
};

// What the sound command writes: the decoded stream, each pass back to back,
// then the silence up to the stop.
TEST_F(SoundRenderTest, MixedOutputIsTheDecodedStream) {
  ResetPathStateForTesting();
  dir.Write("a.ogg", AsString(OggFixture(44100, 2, 44100)));
  const Bytes& ref = Reference(44100, 2, 44100).pcm;
  for (int loops : {0, 1}) {
    auto pcm = tool::RenderThroughChannel("a.ogg", loops, 60000);
    ASSERT_TRUE(pcm);
    Bytes expected;
    for (int i = 0; i <= loops; ++i) expected.insert(expected.end(), ref.begin(), ref.end());
    ASSERT_GE(pcm->size() * 2, expected.size());
    EXPECT_EQ(CaptureBytes(*pcm, 0, expected.size()), expected);
    EXPECT_TRUE(AllZero(*pcm, expected.size() / 2));
    EXPECT_LE(pcm->size() * 2 - expected.size(), 4u * 33076);  // under one block of padding
  }
  EXPECT_FALSE(tool::RenderThroughChannel("none.ogg", 0, 1000));
  auto wav = tool::MakeWav({1, -1});
  ASSERT_EQ(wav.size(), 48u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(wav[44], 1);
  EXPECT_EQ(wav[47], 0xFF);
}

}  // namespace
}  // namespace sound_test
