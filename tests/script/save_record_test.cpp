// The save record: every field at its place in the file, validation before
// anything is applied, and what a restore puts back.
#include <cstring>

#include "data/config_data.h"
#include "graphics/image.h"
#include "script/save_record.h"
#include "sound/sound_channel.h"
#include "tests/script/message_fixture.h"
#include "tests/script/script_fixture.h"
#include "tools/lib/ogg_writer.h"

using namespace testing_support;

namespace {

// Writes in the machine's own byte order, as I32At reads. The caller keeps offset + 4 inside the
// file.
void Put32At(std::vector<std::uint8_t>& file, std::size_t offset, std::int32_t v) { std::memcpy(&file[offset], &v, 4); }

// The tests read the global record as raw bytes at fixed offsets, not through its members, so a
// field that moves in the struct fails here instead of quietly changing the file layout. The
// integer readers use memcpy, which asks no alignment of the offset.
class SaveRecordTest : public ScriptTest {
 protected:
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(&SaveRecord); }
  std::int32_t I32At(std::size_t offset) const {
    std::int32_t v;
    std::memcpy(&v, Bytes() + offset, 4);
    return v;
  }
  std::int16_t I16At(std::size_t offset) const {
    std::int16_t v;
    std::memcpy(&v, Bytes() + offset, 2);
    return v;
  }
  // Reads up to the first zero byte, so it suits the plain text fields; the backlog rows are
  // stored inverted and are compared byte by byte.
  std::string TextAt(std::size_t offset) const { return reinterpret_cast<const char*>(Bytes() + offset); }
  // A game at a message of a loaded script: ip after it.
  void AtMessage() {
    // 0 set var 3 = 5; 8 message "abc"; 15 end
    Run(Join({Cmd(4, 8, 3, 0, I32s({5})), Cmd(0, 4, 0, 3, {}, "abc"), Cmd(1, 4)}), 2, "play.s");
    // The capture records previousMode as the mode to resume, not the mode now running.
    gScene->previousMode = ModeMessage;
  }
};

TEST_F(SaveRecordTest, EveryFieldLiesAtItsOffset) {
  AtMessage();
  ScriptEngine& e = engine();
  SceneState& s = *gScene;
  std::strcpy(s.layerNames[1], "bg01a.bmp");
  // A lone \x01 in place of a file name marks a layer that was filled with fillColour.
  s.layerNames[3][0] = '\x01';
  std::strcpy(s.spriteNames[2], "abc0001a.bmp");
  std::strcpy(s.bgmName, "bgm047.ogg");
  std::strcpy(s.loopSeName, "se005.ogg");
  s.spriteExtra[14] = 0xEE;
  s.spriteX[1] = -300;
  s.spriteShown[14] = 7;
  e.fillColour = 0x11223344;
  e.tintColour = 0x55667788;
  e.overlayLayerOn = 1;
  std::strcpy(e.plainText, "plain");
  // make_unique zeroes the 200 bytes, so the 199 letters still end in a zero. The record has room
  // for 127 of them and the end.
  e.speaker = std::make_unique<char[]>(200);
  std::memset(e.speaker.get(), 'S', 199);
  e.vars[127] = -2;
  e.weather = 3;
  e.day = 12;
  e.layerFilter = 2;
  s.backlogCount = 2;
  std::strcpy(s.backlogText[0], "row0");
  std::strcpy(s.backlogSpeaker[255], "sp");
  std::strcpy(s.backlogVoice[1], "v1");
  e.textIndex = 9;
  e.lineUnits = 21;
  e.resetLoadFlag = 1;
  e.keptByte = 0x5A;
  e.particleKind = 4;
  e.windowStyle = 2;
  e.penX = 712;
  e.penY = -5;
  e.lineCount = 2;
  e.particleArea = RECT{1, 2, 3, 4};
  const std::int16_t date[5] = {2026, 12, 19, 23, 59};
  std::memcpy(e.saveDate, date, sizeof date);
  // The thumbnail takes one pixel in eight, so an 800 x 600 layer becomes 100 x 75 pixels of 4
  // bytes, the 30000 bytes that lie before the resume offset.
  ImageTable[0]->FillRect(8, 0, 8, 8, 0x00ABCDEF);  // pixel (1, 0) of the thumbnail
  CaptureSaveRecord();

  EXPECT_EQ(Bytes()[4 * 1 + 0], 0xEF);  // blue, green, red as the surface holds them
  EXPECT_EQ(Bytes()[4 * 1 + 2], 0xAB);
  EXPECT_EQ(I32At(30000), 15);
  EXPECT_EQ(Bytes()[30004], ModeMessage);
  EXPECT_EQ(TextAt(30133), "bg01a.bmp");
  EXPECT_EQ(TextAt(30005 + 3 * 128), "\x01");
  // Ten layer names of 128 bytes lead from 30005 to 31285, and fifteen sprite names from there to
  // the music name at 33205.
  EXPECT_EQ(TextAt(31285 + 2 * 128), "abc0001a.bmp");
  EXPECT_EQ(TextAt(33205), "bgm047.ogg");
  EXPECT_EQ(TextAt(33333), "play.s");
  EXPECT_EQ(TextAt(33461), "se005.ogg");
  // Index 14 is the last of 15 sprites: 33589 + 15 = 33604, and two arrays of 16-bit values then
  // lead to 33634 and 33664.
  EXPECT_EQ(Bytes()[33589 + 14], 0xEE);
  EXPECT_EQ(I16At(33604 + 2), -300);
  EXPECT_EQ(I16At(33634 + 28), 7);
  EXPECT_EQ(I32At(33664), 0x11223344);
  EXPECT_EQ(I32At(33668), 0x55667788);
  EXPECT_EQ(I32At(33672), 1);
  EXPECT_EQ(TextAt(33676), "plain");
  EXPECT_EQ(TextAt(33932), "abc");
  EXPECT_EQ(TextAt(34188), std::string(127, 'S'));
  EXPECT_EQ(I32At(34316 + 3 * 4), 5);
  EXPECT_EQ(I32At(34316 + 127 * 4), -2);
  EXPECT_EQ(Bytes()[34830], 3);
  EXPECT_EQ(Bytes()[34831], 12);
  EXPECT_EQ(Bytes()[34832], 2);
  EXPECT_EQ(I32At(34836), 2);
  // The index is not stored as it stands: it was set to 9 above and is recorded as 7.
  EXPECT_EQ(I32At(34840), 7);
  EXPECT_EQ(Bytes()[34844], 21);
  EXPECT_EQ(Bytes()[34845], 1);
  EXPECT_EQ(Bytes()[34846], 0x5A);
  EXPECT_EQ(Bytes()[34847], 4);
  EXPECT_EQ(Bytes()[34848], 2);
  EXPECT_EQ(I16At(34850), 712);
  EXPECT_EQ(I16At(34852), -5);
  EXPECT_EQ(Bytes()[34854], 2);
  // Backlog bytes are stored inverted, so the end of a text shows as 0xFF. 256 rows of 256 bytes
  // take 65536, which puts the speakers at 34855 + 65536 = 100391 and the voices at 165927.
  EXPECT_EQ(Bytes()[34855], static_cast<std::uint8_t>(~'r'));
  EXPECT_EQ(Bytes()[34855 + 4], 0xFF);
  EXPECT_EQ(Bytes()[100391 + 255 * 256], static_cast<std::uint8_t>(~'s'));
  EXPECT_EQ(Bytes()[165927 + 256], static_cast<std::uint8_t>(~'v'));
  EXPECT_EQ(I32At(231464), 1);
  EXPECT_EQ(I32At(231476), 4);
  EXPECT_EQ(I16At(231480), 2026);
  EXPECT_EQ(I16At(231488), 59);
  // Reserved bytes stay 0, and an empty backlog row is 256 bytes 0xFF.
  for (std::size_t off : {34828u, 34829u, 34833u, 34834u, 34835u, 34849u, 231463u, 231490u, 231491u})
    EXPECT_EQ(Bytes()[off], 0) << off;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Bytes()[34855 + 100 * 256 + i], 0xFF);
}

TEST_F(SaveRecordTest, TheThumbnailOfASmallLayerIsSampledInsideIt) {
  AtMessage();
  Image* small = new Image();
  small->Create(nullptr, 100, 100, 32);
  small->FillRect(0, 0, 100, 100, 0x00FFFFFF);
  delete ImageTable[0];
  ImageTable[0] = small;
  CaptureSaveRecord();
  EXPECT_EQ(Bytes()[4 * (100 * 12 + 12)], 0xFF);  // source (96, 96)
  EXPECT_EQ(Bytes()[4 * (100 * 12 + 13)], 0);     // source (104, 96) lies outside
  // Row 13 samples y = 104, below the layer's last row, 99.
  EXPECT_EQ(Bytes()[4 * (100 * 13 + 0)], 0);
}

TEST_F(SaveRecordTest, ARecordRoundTrips) {
  AtMessage();
  CaptureSaveRecord();
  // The copy keeps the input of the load apart from the global record while the game state is
  // changed below.
  std::vector<std::uint8_t> file(Bytes(), Bytes() + kSaveRecordSize);
  engine().vars[3] = 0;
  engine().sceneId = 44;
  // Another script and a cleared variable make sure that what is checked after the load was
  // restored and not left over.
  Run(Cmd(1, 4), 1, "other.s");
  std::uint8_t mode = 0;
  ASSERT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &mode), "");
  EXPECT_EQ(mode, ModeMessage);
  EXPECT_EQ(engine().vars[3], 5);
  EXPECT_STREQ(gScene->scriptName, "play.s");
  EXPECT_EQ(engine().IpOffset(), 15u);
  EXPECT_EQ(engine().ResumeOffset(), 15u);  // a save right after the load resumes there again
  EXPECT_STREQ(engine().message.get(), "abc");
  EXPECT_EQ(engine().subState, 3);
  EXPECT_EQ(engine().sceneId, -1);  // no scene is marked by the resumed line
  EXPECT_EQ(engine().particleArea.right, 800);
}

// The bottom window counts its line breaks where the page style counts its
// texts: a two-line message there is no damage.
TEST_F(SaveRecordTest, AWindowMessageOfMoreLinesThanRowsLoads) {
  AtMessage();
  CaptureSaveRecord();
  std::vector<std::uint8_t> file(Bytes(), Bytes() + kSaveRecordSize);
  // One text but two line breaks. The damaged-record test puts the line count above the backlog
  // count under style 1, and there it is refused.
  Put32At(file, 34836, 1);
  file[34854] = 2;
  std::uint8_t mode = 0;
  EXPECT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &mode), "");
}

TEST_F(SaveRecordTest, FillAndPictureLayersRebuildTheBackups) {
  AtMessage();
  gScene->previousMode = ModeScript;
  // A picture that cannot be found does not fail the load, and its name stays in place for the
  // next save.
  std::strcpy(gScene->layerNames[1], "missing.bmp");
  gScene->layerNames[3][0] = '\x01';
  engine().fillColour = 0x00102030;
  CaptureSaveRecord();
  std::uint8_t mode = 0;
  // The global record itself is passed here, not a copy, so the load has to work from that buffer
  // too.
  ASSERT_EQ(LoadSaveRecord(Bytes(), kSaveRecordSize, game.window(), &mode), "");
  EXPECT_EQ(mode, ModeScript);
  ASSERT_NE(ImageTable[3], nullptr);
  ASSERT_NE(ImageTable[65], nullptr);
  ASSERT_NE(ImageTable[66], nullptr);
  auto pixel = [](Image* image) {
    std::uint32_t v;
    std::memcpy(&v, image->PixelAddress(10, 10), 4);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(ImageTable[3]), 0x102030u);
  EXPECT_EQ(pixel(ImageTable[65]), 0x102030u);  // the last non-empty layer left both
  EXPECT_EQ(pixel(ImageTable[66]), 0x102030u);
  EXPECT_STREQ(gScene->layerNames[1], "missing.bmp");
}

TEST_F(SaveRecordTest, AFilledAndTintedLayerComesBackTheSame) {
  // fill layer 1 white (all 32 bits), tint it half to red, then a message
  Run(Join({Cmd(22, 8, 1, 0, I32s({0xFFFFFFFF})), Cmd(23, 8, 0, 0, {128, 255, 0, 0}), Cmd(0, 4, 0, 1, {}, "x"),
            Cmd(1, 4)}),
      3, "fill.s");
  gScene->previousMode = ModeScript;
  std::uint32_t before;
  std::memcpy(&before, ImageTable[1]->PixelAddress(5, 5), 4);
  CaptureSaveRecord();
  std::vector<std::uint8_t> file(Bytes(), Bytes() + kSaveRecordSize);
  // Blanks the live layer, so the old pixel can come back only through the load.
  ImageTable[1]->FillRect(0, 0, 800, 600, 0);
  std::uint8_t mode = 0;
  ASSERT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &mode), "");
  std::uint32_t after;
  std::memcpy(&after, ImageTable[1]->PixelAddress(5, 5), 4);
  EXPECT_EQ(after & 0xFFFFFF, before & 0xFFFFFF);
  EXPECT_NE(before & 0xFFFFFF, 0xFFFFFFu);                                // the tint is in it
  // The operand bytes of op 23 packed from the top down: 128 is 0x80, then 255, 0 and 0.
  EXPECT_EQ(engine().tintColour, static_cast<std::int32_t>(0x80FF0000));  // kept for the next save
}

TEST_F(SaveRecordTest, DamagedRecordsAreRefusedAndChangeNothing) {
  AtMessage();
  CaptureSaveRecord();
  const std::vector<std::uint8_t> good(Bytes(), Bytes() + kSaveRecordSize);
  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  // Each case spoils a fresh copy of a good record. The backlog row is filled with 0x00 because
  // inverted texts end at 0xFF, so zeros there are text without an end. The script is 8 + 7 + 4 =
  // 19 bytes long, which makes 19 the first offset past it.
  const Case cases[] = {
      {"script name without its end", [](auto& f) { std::memset(&f[33333], 'a', 128); }},
      {"layer name without its end", [](auto& f) { std::memset(&f[30005 + 9 * 128], 'a', 128); }},
      {"backlog row without its end", [](auto& f) { std::memset(&f[165927 + 7 * 256], 0x00, 256); }},
      {"backlog count 1000", [](auto& f) { Put32At(f, 34836, 1000); }},
      {"backlog count -1", [](auto& f) { Put32At(f, 34836, -1); }},
      {"more page texts than rows",
       [](auto& f) {
         f[34848] = 1;  // the page style
         f[34854] = 1;
       }},
      {"resume offset -4", [](auto& f) { Put32At(f, 30000, -4); }},
      {"resume offset at the size", [](auto& f) { Put32At(f, 30000, 19); }},
      {"window style 7", [](auto& f) { f[34848] = 7; }},
      {"typed index 300",
       [](auto& f) {
         // The mode, a count of 1 and a row holding "x" agree with one another, which leaves the
         // index 300, beyond a row of 256 bytes, as the damage.
         f[30004] = ModePageEnd;
         Put32At(f, 34836, 1);
         f[34855] = static_cast<std::uint8_t>(~'x');
         Put32At(f, 34840, 300);
       }},
      {"missing script", [](auto& f) { std::strcpy(reinterpret_cast<char*>(&f[33333]), "gone.s"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> file = good;
    c.damage(file);
    // 99 differs from the recorded 5, so a load that applied the variables before refusing the
    // record would show.
    engine().vars[3] = 99;
    std::vector<std::uint8_t> scene(reinterpret_cast<std::uint8_t*>(gScene),
                                    reinterpret_cast<std::uint8_t*>(gScene) + sizeof(SceneState));
    std::vector<std::uint8_t> record(Bytes(), Bytes() + kSaveRecordSize);
    std::uint32_t ip = engine().IpOffset();
    std::uint8_t mode = 0;
    EXPECT_NE(LoadSaveRecord(file.data(), file.size(), game.window(), &mode), "");
    EXPECT_EQ(engine().vars[3], 99);
    EXPECT_EQ(engine().IpOffset(), ip);
    // Every byte, padding too: a rejected load writes nothing.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    EXPECT_EQ(0, std::memcmp(scene.data(), gScene, sizeof(SceneState)));
    EXPECT_EQ(0, std::memcmp(record.data(), Bytes(), kSaveRecordSize));
  }
  std::uint8_t mode = 0;
  // The data is good and the length alone is one byte short. This is the one refusal whose text is
  // compared; the cases above ask just for a non-empty one.
  EXPECT_EQ(LoadSaveRecord(good.data(), kSaveRecordSize - 1, game.window(), &mode), "shorter than a record");
}

// The message window's pictures are there (solid colours, block glyphs).
using SaveMessage = MessageTest;

// How much of the bottom window's text area differs from the window itself.
int LitPixels(Image* image) {
  // Counts by colour and leaves the alpha byte out. A missing or empty image gives 0, so a count
  // of 0 does not prove that a window is there. Pixels are not checked against the size: the image
  // must be at least 200 wide and 80 high.
  int lit = 0;
  for (int y = 30; y < 80 && image && image->PixelAddress(0, 0); ++y)
    for (int x = 80; x < 200; ++x) {
      std::uint32_t v;
      std::memcpy(&v, image->PixelAddress(x, y), 4);
      lit += (v & 0xFFFFFF) != (kWindowColour & 0xFFFFFF);
    }
  return lit;
}

TEST_F(SaveMessage, AMessageComesBackTypedInTheWindowWaitingForItsClick) {
  Run(Join({Cmd(0, 4, 0, 4, {}, "abcd"), Cmd(1, 4)}), 1, "msg.s");
  gScene->previousMode = ModeMessage;
  CaptureSaveRecord();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&SaveRecord);
  std::vector<std::uint8_t> file(bytes, bytes + kSaveRecordSize);
  // Copies the bare window over the composite to wipe the typed text. Without this the letters of
  // the first run would satisfy the last check even if the load drew nothing.
  Image::Copy(WindowComposite, 0, 0, WindowImage, 0, 0, WindowImage->Width(), WindowImage->Height());
  ASSERT_EQ(LitPixels(WindowComposite), 0);
  std::uint8_t mode = 0;
  ASSERT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &mode), "");
  EXPECT_EQ(mode, ModeMessage);
  EXPECT_EQ(engine().subState, 3);
  EXPECT_EQ(engine().windowShown, 1);
  EXPECT_GT(LitPixels(WindowComposite), 100);  // the four characters, outlined
}

TEST_F(SaveMessage, AGameSavedAtAChoiceResumesAtItsBeginning) {
  // 0 message "q"; 7 choicebegin; 11 option "a" -> 30; 20 choice 0; ... 30 end
  Run(Join({Cmd(0, 4, 0, 1, {}, "q"), Cmd(28, 4), Cmd(29, 8, 1, 0, I32s({30}), "a"), Cmd(27, 4), Cmd(3, 4, 2),
            Cmd(3, 4, 2), Cmd(1, 4)}),
      1, "choice.s");
  engine().SetSubState(0);
  gScene->mode = ModeScript;  // past the message
  // Three frames take the script through ops 28, 29 and 27, to where it waits at the choice.
  game.RunFrames(3);
  ASSERT_EQ(mode(), ModeChoice);
  gScene->previousMode = ModeChoice;
  CaptureSaveRecord();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&SaveRecord);
  std::vector<std::uint8_t> file(bytes, bytes + kSaveRecordSize);
  std::uint8_t resumeMode = 0;
  ASSERT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &resumeMode), "");
  EXPECT_EQ(resumeMode, ModeScript);
  // The message takes 4 + 1 bytes, so op 28 starts at 5. Resuming at the op-27 command instead
  // would skip the commands that fill in the options.
  EXPECT_EQ(engine().IpOffset(), 5u);  // the op-28 command, which builds the options again
  EXPECT_EQ(engine().subState, 0);
}

TEST_F(SaveMessage, TheMusicComesBackLoopingUnlessItIsSwitchedOff) {
  auto ogg = tool::EncodeOggVorbis(tool::MakeTone(4410, 2, 44100), 2, 44100);
  dir.Write("bgm/bgm07.ogg", std::string(ogg.begin(), ogg.end()));
  for (const char* recorded : {"bgm07", "bgm07.ogg"}) {
    for (int off : {0, 1}) {
      SCOPED_TRACE(std::string(recorded) + (off ? " off" : " on"));
      // With zero frames no command has run, so the record is taken at the very start of the
      // script.
      Run(Cmd(1, 4), 0, "m.s");
      // Both spellings lead to the same bgm07.ogg. The name has to come back as recorded, with the
      // music off as well, or the next save would lose it.
      std::strcpy(gScene->bgmName, recorded);
      gScene->previousMode = ModeScript;
      CaptureSaveRecord();
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&SaveRecord);
      std::vector<std::uint8_t> file(bytes, bytes + kSaveRecordSize);
      // Set after the capture, so it is the setting at the time of the load that decides whether
      // music is opened.
      gConfig.bgmOff = static_cast<std::uint8_t>(off);
      std::uint8_t resumeMode = 0;
      ASSERT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &resumeMode), "");
      EXPECT_EQ(CurrentBgm != nullptr, off == 0);
      EXPECT_STREQ(gScene->bgmName, recorded);
      ASSERT_NE(engine().bgmName, nullptr);
      EXPECT_STREQ(engine().bgmName.get(), recorded);
    }
  }
  // gConfig is global and outlives the test; left at 1 it would keep the music off in later ones.
  gConfig.bgmOff = 0;
}

}  // namespace

// The window made again on a load takes the opacity setting as the live
// window does, a damaged one above 100 included.
TEST_F(SaveMessage, TheRebuiltWindowTakesTheOpacityAsTheLiveWindowDoes) {
  Run(Join({Cmd(0, 4, 0, 4, {}, "abcd"), Cmd(1, 4)}), 1, "msg.s");
  gScene->previousMode = ModeMessage;
  CaptureSaveRecord();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&SaveRecord);
  const std::vector<std::uint8_t> file(bytes, bytes + kSaveRecordSize);
  // The setting works against the alpha: 0 gives 255 and 100 gives 0. For 50, 50 x 255 / 100 is
  // 127 when cut, and 255 - 127 = 128. At 130 the same sum would fall below zero, and 0 is
  // expected.
  const struct {
    std::uint8_t opacity;
    std::uint32_t alpha;
  } cases[] = {{0, 255}, {50, 128}, {100, 0}, {130, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.opacity});
    gConfig.windowOpacity = c.opacity;
    std::uint8_t mode = 0;
    ASSERT_EQ(LoadSaveRecord(file.data(), file.size(), game.window(), &mode), "");
    std::uint32_t v;
    // The pixel (4, 4) lies outside the area that LitPixels reads for text, so it shows the alpha
    // of the window itself.
    std::memcpy(&v, WindowComposite->PixelAddress(4, 4), 4);
    EXPECT_EQ(v >> 24, c.alpha);
  }
}
