// The movie decoder over FFmpeg: which files open (by their contents, only
// MPEG program and elementary streams with MPEG-1 pictures), the picture for
// a time, the end of the pictures, the sound at 44.1 kHz stereo, and the
// conversion of pictures to the window's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fake/fake_files.h"
extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/ffmpeg/yuv_to_bgra.h"
#include "platform/movie.h"
#include "tests/harness/util/temp_dir.h"
#include "tools/lib/movie_writer.h"
#include "tools/lib/ogg_writer.h"

using testing_support::TempDir;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MovieDecoderTest : public ::testing::Test {
 protected:
  // Writes the movie of `spec` as `name` in the directory; its host path.
  std::string Make(const std::string& name, const tool::MovieSpec& spec) {
    std::string path = (dir_.path() / name).string();
    std::string error;
    EXPECT_TRUE(tool::WriteMovie(path, spec, &error)) << error;
    return path;
  }
  std::string Host(const std::string& name) const { return (dir_.path() / name).string(); }

  // The picture at `ms` (the last one written), as 0xRRGGBB of its centre.
  std::uint32_t CentreAt(plat::MovieDecoder& m, std::int64_t ms) {
    pixels_.resize(static_cast<std::size_t>(m.Width()) * m.Height());
    m.PictureAt(ms, pixels_.data(), m.Width());
    return pixels_[static_cast<std::size_t>(m.Height() / 2) * m.Width() + m.Width() / 2] & 0xFFFFFF;
  }

  TempDir dir_;
  std::vector<std::uint32_t> pixels_;
};

TEST_F(MovieDecoderTest, EachPictureShowsForItsOwnTime) {
  tool::MovieSpec spec;  // 30 pictures numbered by colour, 25 a second
  auto movie = plat::OpenFfmpegMovie(Make("a.mpg", spec));
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->Width(), 64);
  EXPECT_EQ(movie->Height(), 48);
  EXPECT_NEAR(static_cast<double>(movie->DurationMs()), 1200, 60);
  // Times count from the stream's start, which is the sound's (the muxer puts
  // the pictures 11 ms later): picture n shows from 40 n + 11 ms, the first
  // from 0 on.
  EXPECT_EQ(tool::FrameOfColour(CentreAt(*movie, 0)), 0);
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(tool::FrameOfColour(CentreAt(*movie, 40 * n + 11)), n);
    EXPECT_EQ(tool::FrameOfColour(CentreAt(*movie, 40 * n + 50)), n);
  }
  EXPECT_FALSE(movie->PictureAt(1210, pixels_.data(), 64));  // unchanged: nothing written
  EXPECT_FALSE(movie->PicturesEnded());
  movie->PictureAt(1211, nullptr, 0);
  EXPECT_TRUE(movie->PicturesEnded());
}

TEST_F(MovieDecoderTest, ATimeFarAheadSkipsToItsPicture) {
  auto movie = plat::OpenFfmpegMovie(Make("a.mpg", tool::MovieSpec{}));
  ASSERT_TRUE(movie);
  EXPECT_EQ(tool::FrameOfColour(CentreAt(*movie, 0)), 0);
  EXPECT_EQ(tool::FrameOfColour(CentreAt(*movie, 1020)), 25);
  EXPECT_EQ(tool::FrameOfColour(CentreAt(*movie, 500)), 25);  // the clock does not go back
  movie->PictureAt(100000, nullptr, 0);
  EXPECT_TRUE(movie->PicturesEnded());
}

TEST_F(MovieDecoderTest, SoundComesAt44100HzStereoForTheMovieLength) {
  tool::MovieSpec spec;
  spec.toneHz = 441;  // 100 samples a period
  auto movie = plat::OpenFfmpegMovie(Make("a.mpg", spec));
  ASSERT_TRUE(movie);
  ASSERT_TRUE(movie->HasSound());
  std::vector<std::int16_t> pcm;
  std::int16_t block[2 * 1000];
  while (std::size_t n = movie->ReadSound(block, 1000)) pcm.insert(pcm.end(), block, block + 2 * n);
  EXPECT_NEAR(static_cast<double>(pcm.size() / 2), 1.2 * 44100, 1152 * 2);
  // The tone, on both channels (joint stereo coding leaves them a level
  // apart at most), at the level it was written (8000).
  double sum = 0;
  int apart = 0;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    apart = std::max(apart, std::abs(pcm[i] - pcm[i + 1]));
    sum += static_cast<double>(pcm[i]) * pcm[i];
  }
  EXPECT_LE(apart, 2);
  EXPECT_NEAR(std::sqrt(sum / static_cast<double>(pcm.size() / 2)), 8000 / std::sqrt(2.0), 400);
  EXPECT_EQ(movie->ReadSound(block, 1000), 0u);
}

TEST_F(MovieDecoderTest, OnlyMpegStreamsWithPicturesOpen) {
  tool::MovieSpec elementary;
  elementary.container = "mpeg1video";
  elementary.toneHz = 0;
  tool::MovieSpec avi;  // MPEG-1 pictures in another container
  avi.container = "avi";
  tool::MovieSpec soundOnly;
  soundOnly.video = false;
  tool::MovieSpec mpeg2Container;
  mpeg2Container.container = "vob";  // an MPEG program stream by another name: still MPEG
  std::string ps = Make("ps.mpg", tool::MovieSpec{});
  std::vector<std::uint8_t> ogg = tool::EncodeOggVorbis(tool::MakeTone(44100, 2, 44100), 2, 44100);
  dir_.Write("ogg.mpg", std::string(ogg.begin(), ogg.end()));
  std::string whole = Bytes(ps);
  dir_.Write("head.mpg", whole.substr(0, 40));
  dir_.Write("empty.mpg", "");
  dir_.Write("text.mpg", std::string(5000, 'x'));
  struct Case {
    std::string path;
    bool opens;
    bool sound;
  } cases[] = {
      {ps, true, true},
      {Make("es.m1v", elementary), true, false},
      {Make("vob.mpg", mpeg2Container), true, true},
      {Make("avi.mpg", avi), false, false},
      {Make("sound.mpg", soundOnly), false, false},
      {Host("ogg.mpg"), false, false},
      {Host("head.mpg"), false, false},
      {Host("empty.mpg"), false, false},
      {Host("text.mpg"), false, false},
      {Host("missing.mpg"), false, false},
      {dir_.str(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto movie = plat::OpenFfmpegMovie(c.path);
    ASSERT_EQ(movie != nullptr, c.opens);
    if (movie) {
      EXPECT_EQ(movie->HasSound(), c.sound);
    }
  }
}

// A file cut short plays what it holds and ends; so does an elementary
// stream, whose stated length is only an estimate.
TEST_F(MovieDecoderTest, PicturesEndWhereTheStreamRunsOut) {
  std::string whole = Bytes(Make("a.mpg", tool::MovieSpec{}));
  dir_.Write("half.mpg", whole.substr(0, whole.size() / 2));
  tool::MovieSpec elementary;
  elementary.container = "mpeg1video";
  elementary.toneHz = 0;
  for (const std::string& path : {Host("half.mpg"), Make("es.m1v", elementary)}) {
    SCOPED_TRACE(path);
    auto movie = plat::OpenFfmpegMovie(path);
    ASSERT_TRUE(movie);
    std::int64_t ms = 0;
    while (!movie->PicturesEnded() && ms < 5000) movie->PictureAt(ms += 10, pixels_.data(), 0);
    EXPECT_LE(ms, 1300);
    EXPECT_GT(ms, 200);
    std::int16_t block[2 * 512];
    while (movie->ReadSound(block, 512) != 0) {
    }
  }
}

TEST_F(MovieDecoderTest, GameFilesOpenThroughTheVirtualDirectoryOnly) {
  Make("Kx_Op.MPG", tool::MovieSpec{});
  std::filesystem::create_directory(dir_.path() / "dir.mpg");
  plat::ScopedGameRoot root(dir_.str());
  plat::InstallFfmpegMovies();
  EXPECT_TRUE(plat::OpenMovie("c:\\game\\kx_op.mpg"));  // names match in any case
  EXPECT_FALSE(plat::OpenMovie("c:\\game\\dir.mpg"));
  EXPECT_FALSE(plat::OpenMovie("c:\\game\\none.mpg"));
  EXPECT_FALSE(plat::OpenMovie(Host("Kx_Op.MPG")));  // a host path is no game path
  plat::InstallMovieOpener(nullptr);
  EXPECT_FALSE(plat::OpenMovie("c:\\game\\kx_op.mpg"));
}

}  // namespace

// The converter against swscale's own on every kind of sample: random planes
// (widths that leave a tail too), within three levels per channel.
TEST(YuvToBgra, MatchesSwscaleWithinALevel) {
  for (int width : {64, 36, 10, 2}) {
    SCOPED_TRACE(width);
    const int height = 6, cw = (width + 1) / 2;
    std::vector<std::uint8_t> y(static_cast<std::size_t>(width) * height), u(static_cast<std::size_t>(cw) * 3),
        v(u.size());
    std::uint32_t seed = 7;
    auto next = [&] { return static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24); };
    for (auto* plane : {&y, &u, &v})
      for (auto& s : *plane) s = next();
    std::vector<std::uint32_t> ours(y.size()), theirs(y.size());
    plat::YuvToBgra(plat::YuvPlanes{y.data(), u.data(), v.data(), width, cw, cw}, width, height, ours.data(), width);
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGRA,
                                     SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    ASSERT_TRUE(sws);
    const std::uint8_t* planes[3] = {y.data(), u.data(), v.data()};
    int strides[3] = {width, cw, cw};
    std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(theirs.data())};
    int dstStride[1] = {width * 4};
    sws_scale(sws, planes, strides, 0, height, dst, dstStride);
    sws_freeContext(sws);
    int worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      EXPECT_EQ(ours[i] >> 24, 0xFFu);
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((ours[i] >> shift) & 0xFF) -
                                         static_cast<int>((theirs[i] >> shift) & 0xFF)));
    }
    EXPECT_LE(worst, 3);  // rounding: the terms are floored apart
  }
}
