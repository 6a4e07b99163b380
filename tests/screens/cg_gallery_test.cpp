// The picture gallery: locked and seen slots (stray flags in Config.dat
// included), the variants of a slot, the two pages and the stored page, a
// picture larger than the screen dragged to its edges, a small one centred,
// the ways out, the extras' music, and the way in from the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/window.h"
#include "screens/cg_gallery.h"
#include "screens/scene_replay.h"
#include "screens/screen_routines.h"
#include "screens/title_menu.h"
#include "sound/sound_channel.h"
#include "tests/screens/extras_fixture.h"

using namespace extras_test;

namespace {

// Seen flags as (row, variant).
struct Seen {
  int row, variant;
};

class GalleryGame : public ExtrasGame {
 public:
  explicit GalleryGame(const std::vector<Seen>& seen, std::uint8_t page = 0) {
    ConfigData c = gConfig;
    for (const Seen& s : seen) c.cgSeen[s.row * 4 + s.variant] = 1;
    c.galleryPage = page;
    UseConfig(c);
    EXPECT_TRUE(EnterGallery());
  }
  CgGallery& gallery() { return *TheCgGallery; }
  bool Thumbnail(int slot) { return Near(ShownAt(SlotCentre(slot)), Thumb(gallery().galleryPage, slot)); }
  // Opens a slot and waits for its picture to have faded in.
  bool Open(int slot) {
    ClickAt(SlotCentre(slot));
    return RunUntil([this] { return gallery().galleryState != 5; }) && gallery().galleryState == 6;
  }
  bool BackInTheGallery() {
    return RunUntil([this] { return gallery().galleryState == 2; }) &&
           Near(ShownAt({5, 5}), kCgBase[gallery().galleryPage]);
  }
};

TEST(Gallery, WithoutSeenPicturesNoSlotShowsOrReacts) {
  GalleryGame g({});
  for (int slot = 0; slot < CgGallery::kSlots; ++slot)
    EXPECT_TRUE(Near(g.ShownAt(SlotCentre(slot)), kCgBase[0])) << slot;
  g.MoveTo(SlotCentre(0));
  EXPECT_EQ(g.gallery().hoverSlot, 0);
  EXPECT_TRUE(Near(g.ShownAt(SlotFrameProbe(0)), kCgBase[0])) << "no frame";
  g.ClickAt(SlotCentre(0));
  g.game().RunFrame();
  EXPECT_EQ(g.gallery().galleryState, 2);
  EXPECT_EQ(SeSlots[0], nullptr);
  // This screen's own button is drawn and never lights.
  EXPECT_TRUE(Near(g.ShownAt(GalleryButton(1)), kGalleryOwnButton));
  g.MoveTo(GalleryButton(1));
  EXPECT_EQ(g.gallery().hoverButton, 0);
  g.ClickAt(GalleryButton(1));
  EXPECT_EQ(g.gallery().galleryState, 2);
  EXPECT_EQ(SeSlots[0], nullptr);
}

// Flags only a foreign or damaged Config.dat holds: on variants the table
// has no picture for, and on rows 34 to 47.
TEST(Gallery, StrayFlagsInConfigDatStayInert) {
  std::vector<Seen> seen = {{0, 0}, {0, 3}, {11, 1}, {23, 2}};
  for (int row = 34; row < 48; ++row) seen.push_back({row, row % 4});
  GalleryGame g(seen);
  EXPECT_TRUE(g.Thumbnail(0));
  for (int slot : {11, 23}) {
    EXPECT_TRUE(Near(g.ShownAt(SlotCentre(slot)), kCgBase[0])) << slot;
    g.MoveTo(SlotCentre(slot));
    EXPECT_EQ(g.gallery().hoverSlot, 0) << slot;
  }
  EXPECT_EQ(g.gallery().seenCount[0], 1);
  // Row 0 opens at its one picture and closes on the next click.
  ASSERT_TRUE(g.Open(0));
  EXPECT_TRUE(Near(g.Shown(400, 300), kSmallPicture));
  g.ClickAt({400, 300});
  EXPECT_EQ(g.gallery().galleryState, 7);
  ASSERT_TRUE(g.BackInTheGallery());
  // Page 2: rows 34 to 47 are its slots 10 to 23, all empty.
  g.ClickAt(TabCentre(2));
  g.game().RunFrame();
  ASSERT_EQ(g.gallery().galleryPage, 1);
  for (int slot = 0; slot < CgGallery::kSlots; ++slot) {
    EXPECT_EQ(g.gallery().unlockedCount[slot], 0) << slot;
    EXPECT_TRUE(Near(g.ShownAt(SlotCentre(slot)), kCgBase[1])) << slot;
  }
}

struct VariantCase {
  std::vector<int> seen;   // variants of row 1 seen
  std::vector<int> shown;  // the pictures one after the other, then the view closes
};

TEST(Gallery, ASlotShowsItsSeenVariantsInTurnThenCloses) {
  const VariantCase cases[] = {{{2}, {2}}, {{0, 2}, {0, 2}}, {{0, 1, 2}, {0, 1, 2}}};
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seen.size() << " seen");
    std::vector<Seen> seen;
    for (int v : c.seen) seen.push_back({1, v});
    GalleryGame g(seen);
    ASSERT_TRUE(g.Thumbnail(1));
    g.MoveTo(SlotCentre(1));
    EXPECT_TRUE(Near(g.ShownAt(SlotFrameProbe(1)), kSlotFrame)) << "the hover frame";
    ASSERT_TRUE(g.Open(1));
    EXPECT_EQ(LengthMs(SeSlots[0]), kSlotMs) << "the slot's sound";
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Near(g.Shown(400, 300), kVariant[c.shown[i]]));
      g.ClickAt({400, 300});
      if (i + 1 < c.shown.size()) {
        ASSERT_TRUE(g.RunUntil([&g] { return g.gallery().galleryState == 6; }));
        EXPECT_EQ(LengthMs(SeSlots[0]), kSlotMs) << "a variant changes without a sound";
      }
    }
    EXPECT_EQ(g.gallery().galleryState, 7);
    ASSERT_TRUE(g.BackInTheGallery());
    EXPECT_TRUE(Near(g.ShownAt(SlotFrameProbe(1)), kSlotFrame)) << "back as it was left";
  }
}

TEST(Gallery, APictureUpToTheScreenIsCentredOnBlackAndARightClickCloses) {
  GalleryGame g({{0, 0}, {2, 0}});
  ASSERT_TRUE(g.Open(0));  // 640 x 480
  EXPECT_TRUE(Near(g.Shown(79, 59), screens_test::kBlack));
  EXPECT_TRUE(Near(g.Shown(80, 60), kSmallPicture));
  EXPECT_TRUE(Near(g.Shown(719, 539), kSmallPicture));
  EXPECT_TRUE(Near(g.Shown(720, 540), screens_test::kBlack));
  g.RightClickFrame();
  EXPECT_EQ(g.gallery().galleryState, 7);
  ASSERT_TRUE(g.BackInTheGallery());
  // Row 2's picture is missing: the view shows black.
  ASSERT_TRUE(g.Open(2));
  EXPECT_TRUE(Near(g.Shown(400, 300), screens_test::kBlack));
  EXPECT_TRUE(g.game().dialogs().boxes().empty());
}

struct LargeCase {
  int row, width, height;
};

// Dragged past its far corner and back past its origin, the picture stops at
// its edges; the drag goes on outside the window with the mouse captured.
TEST(Gallery, ALargerPictureIsDraggedToItsEdges) {
  for (const LargeCase& c : {LargeCase{11, 1600, 600}, LargeCase{13, 1000, 900}}) {
    SCOPED_TRACE(c.row);
    GalleryGame g({{c.row, 0}, {1, 0}, {1, 1}});
    ASSERT_TRUE(g.Open(c.row));
    EXPECT_EQ(g.gallery().viewScrollable, 1);
    auto shownAt = [&g](int x, int y) {
      const std::uint32_t p = g.Shown(x, y);
      return plat::POINT{CodedX(p), CodedY(p)};
    };
    EXPECT_EQ(shownAt(0, 0), (plat::POINT{0, 0})) << "opens at its top-left corner";
    EXPECT_EQ(shownAt(799, 599), (plat::POINT{799, 599}));
    auto drag = [&g](plat::POINT from, plat::POINT to) {
      g.game().Move(from.x, from.y);
      g.game().ButtonDown(plat::WM_LBUTTONDOWN, from.x, from.y);
      g.game().RunFrame();
      g.game().Move((from.x + to.x) / 2, (from.y + to.y) / 2);
      g.game().RunFrame();
      g.game().Move(to.x, to.y);
      g.game().RunFrame();
    };
    const plat::POINT far{c.width - 800, c.height - 600};
    drag({700, 500}, {-900, -700});
    EXPECT_EQ(gMouse->x, -900) << "moves outside the window still arrive";
    EXPECT_EQ(plat::GetCapture(), g.game().window());
    EXPECT_EQ(shownAt(0, 0), far);
    g.game().ButtonUp(plat::WM_LBUTTONUP, -900, -700);
    g.game().RunFrame();
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_EQ(g.game().windows().captures, (std::vector<bool>{true, false}));
    EXPECT_EQ(g.gallery().scrollX, far.x) << "limited once the button is up";
    EXPECT_EQ(g.gallery().scrollY, far.y);
    drag({100, 100}, {150, 120});
    EXPECT_EQ(shownAt(0, 0), (plat::POINT{far.x - 50, std::max(far.y - 20, 0)})) << "follows the cursor";
    drag({150, 120}, {1700, 1500});
    EXPECT_EQ(shownAt(0, 0), (plat::POINT{0, 0}));
    g.game().ButtonUp(plat::WM_LBUTTONUP, 1700, 1500);
    g.game().RunFrame();
    // A click drags nothing and keeps the picture; a right click closes.
    g.ClickAt({400, 300});
    g.game().RunFrame();
    EXPECT_EQ(g.gallery().galleryState, 6);
    EXPECT_EQ(g.gallery().nextVariant, 1);
    g.RightClickFrame();
    EXPECT_EQ(g.gallery().galleryState, 7);
    ASSERT_TRUE(g.BackInTheGallery());
    // A picture up to the screen's size after it steps its variants again.
    ASSERT_TRUE(g.Open(1));
    EXPECT_EQ(g.gallery().viewScrollable, 0);
    g.ClickAt({400, 300});
    EXPECT_EQ(g.gallery().galleryState, 5);
  }
}

TEST(Gallery, TheTabsSwitchPagesAtOnceAndTheCurrentTabNeverReacts) {
  GalleryGame g({{0, 0}, {24, 0}});
  EXPECT_TRUE(Near(g.ShownAt(TabCentre(1)), kTabCurrent[0]));
  g.MoveTo(TabCentre(1));
  EXPECT_EQ(g.gallery().hoverTab, 0);
  g.MoveTo(TabCentre(2));
  EXPECT_TRUE(Near(g.ShownAt(TabCentre(2)), kTabHover[1]));
  g.ClickAt(TabCentre(2));
  EXPECT_EQ(LengthMs(SeSlots[0]), kTabMs);
  g.game().RunFrame();
  EXPECT_EQ(g.gallery().galleryState, 2);
  EXPECT_EQ(g.gallery().galleryPage, 1);
  EXPECT_TRUE(Near(g.ShownAt({5, 5}), kCgBase[1])) << "shown at once, without a fade";
  EXPECT_TRUE(Near(g.ShownAt(TabCentre(2)), kTabCurrent[1]));
  EXPECT_TRUE(g.Thumbnail(0)) << "row 24";
  for (int slot = 1; slot < CgGallery::kSlots; ++slot) EXPECT_FALSE(g.Thumbnail(slot)) << slot;
  ASSERT_TRUE(g.Open(0));
  EXPECT_TRUE(Near(g.Shown(400, 300), kPageTwoPicture));
}

// The page shown first is the one stored (0 for anything but 1); only the
// right-click way out stores it again.
TEST(Gallery, TheStoredPageAndTheWaysOut) {
  for (std::uint8_t stored : {0, 1, 7, 0xFF}) {
    GalleryGame g({}, stored);
    EXPECT_EQ(g.gallery().galleryPage, stored == 1 ? 1 : 0) << int(stored);
  }
  enum Way { kRight, kBack, kReplay, kMusic };
  struct ExitCase {
    Way way;
    SceneMode mode;
    int soundMs;
  };
  for (const ExitCase& c : {ExitCase{kRight, ModeTitle, 0}, ExitCase{kBack, ModeTitle, kClickMs},
                            ExitCase{kReplay, ModeSceneReplay, kTabMs}, ExitCase{kMusic, ModeMusicRoom, kTabMs}}) {
    SCOPED_TRACE(c.way);
    GalleryGame g({}, 0);
    g.ClickAt(TabCentre(2));
    g.game().RunFrame();
    ASSERT_EQ(g.gallery().galleryPage, 1);
    switch (c.way) {
      case kRight: g.RightClickFrame(); break;
      case kBack: g.ClickAt(GalleryButton(4)); break;
      case kReplay: g.ClickAt(GalleryButton(2)); break;
      case kMusic: g.ClickAt(GalleryButton(3)); break;
    }
    if (c.soundMs) {
      EXPECT_EQ(LengthMs(SeSlots[0]), c.soundMs);
    }
    if (c.way == kReplay || c.way == kMusic) {
      EXPECT_EQ(gScene->mode, c.mode) << "at once";
    } else {
      EXPECT_EQ(g.gallery().galleryState, c.way == kBack ? 8 : 3);
      ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeCgGallery; }));
      EXPECT_EQ(gScene->mode, c.mode);
      for (int entry = 1; entry <= 10; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
    }
    EXPECT_EQ(gConfig.galleryPage, c.way == kRight ? 1 : 0);
  }
}

// Both extras screens keep "bgm01.ogg" in any case and replace other music,
// or stop it with the music off.
TEST(Extras, TheirMusic) {
  struct MusicCase {
    const char* playing;  // file, then the name the engine holds
    const char* name;
    int bgmOff;
    bool kept;
  };
  const MusicCase cases[] = {
      {"bgm01.ogg", "BGM01.OGG", 0, true},
      {"bgm01.ogg", "Bgm01.ogg", 1, true},
      {"bgm02.ogg", "bgm02.ogg", 0, false},
      {"bgm02.ogg", "bgm02.ogg", 1, false},
  };
  for (SceneMode mode : {ModeCgGallery, ModeSceneReplay}) {
    for (const MusicCase& c : cases) {
      SCOPED_TRACE(testing::Message() << int(mode) << " " << c.name << " off " << c.bgmOff);
      ExtrasGame g;
      gConfig.bgmOff = static_cast<std::uint8_t>(c.bgmOff);
      StopMusic();
      CurrentBgm = new BgmChannel();
      CurrentBgm->OpenByName(nullptr, c.playing);
      CurrentBgm->Prepare();
      CurrentBgm->Play(true);
      BgmChannel* before = CurrentBgm;
      gEngine->bgmName = std::make_unique<char[]>(16);
      std::snprintf(gEngine->bgmName.get(), 16, "%s", c.name);
      ASSERT_TRUE(mode == ModeCgGallery ? g.EnterGallery() : g.EnterReplay());
      if (c.kept) {
        EXPECT_EQ(CurrentBgm, before);
      } else if (c.bgmOff) {
        EXPECT_EQ(CurrentBgm, nullptr);
      } else {
        ASSERT_NE(CurrentBgm, nullptr);
        EXPECT_NE(CurrentBgm, before);
        EXPECT_EQ(LengthMs(CurrentBgm), 2000) << "bgm01.ogg from its beginning";
      }
      EXPECT_EQ(BgmName(), "bgm01.ogg");
    }
  }
}

// After an ending the title's gallery button leads here; the back button
// glows and returns to the title.
TEST_F(ExtrasTest, FromTheTitleAndBack) {
  ConfigData c = gConfig;
  c.endingSeen[0] = 1;
  c.cgSeen[0] = 1;
  UseConfig(c);
  gScene->mode = ModeTitle;
  ASSERT_TRUE(RunUntil([] { return TheTitleMenu && TheTitleMenu->state == 2; }));
  ClickFrame(673, 415);
  ASSERT_TRUE(RunUntil([] { return TheCgGallery && TheCgGallery->galleryState == 2; }));
  EXPECT_EQ(gEngine->replayMode, 1);
  EXPECT_TRUE(Near(ShownAt(SlotCentre(0)), Thumb(0, 0)));
  MoveTo(GalleryButton(4));
  EXPECT_TRUE(Near(ShownAt(GalleryButton(4)), kGalleryButtonLit[3]));
  ClickAt(GalleryButton(4));
  EXPECT_EQ(TheCgGallery->galleryState, 8);
  ASSERT_TRUE(RunUntil([] { return gScene->mode == ModeTitle; }));
  game().RunFrame();
  EXPECT_EQ(TheCgGallery, nullptr);
  EXPECT_NE(TheTitleMenu, nullptr);
}

}  // namespace
