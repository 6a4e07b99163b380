/*
 * Checks InitDirectSound through what it leaves behind: its result, the global device, the owner
 * window and the message boxes. The fixture resets the sound device before and after each test, so
 * a remembered success or failure does not carry over.
 */
#include "sound/sound_device.h"

#include "platform/text.h"
#include "sound/sound_channel.h"
#include "tests/sound/sound_fixture.h"

namespace sound_test {
namespace {

class SoundDeviceTest : public SoundWorld {};

TEST_F(SoundDeviceTest, NullWindowFailsQuietlyAndKeepsTheOwner) {
  EXPECT_TRUE(OpenDevice());
  // Refused even though a device is open, and before the owner is replaced.
  EXPECT_FALSE(InitDirectSound(nullptr));
  EXPECT_EQ(SoundOwnerWindow, TestWindow());
  EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(SoundDeviceTest, SecondCallOnlyReplacesTheOwner) {
  ASSERT_TRUE(OpenDevice());
  plat::AudioDevice* first = GlobalSoundDevice.device();
  // Its address serves only as a second, distinct window handle.
  int other;
  EXPECT_TRUE(InitDirectSound(reinterpret_cast<plat::HWND>(&other)));
  EXPECT_EQ(SoundOwnerWindow, reinterpret_cast<plat::HWND>(&other));
  EXPECT_EQ(GlobalSoundDevice.device(), first);
  // The backend was opened once, so the second call reused the device.
  EXPECT_EQ(audio->opens(), 1);
}

TEST_F(SoundDeviceTest, FailedOpenShowsOneBoxAndLeavesTheGameSilent) {
  audio->SetOpenFails(true);
  EXPECT_FALSE(OpenDevice());
  auto boxes = dialogs->boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, plat::Utf8ToCp932("DirectSound初期化失敗"));
  EXPECT_EQ(boxes[0].caption, "error");
  EXPECT_EQ(boxes[0].type, plat::MB_OK);
  EXPECT_EQ(boxes[0].owner, TestWindow());

  // No second attempt, and sound opens fail without a message.
  audio->SetOpenFails(false);
  // The backend would work again, but the earlier failure is remembered, so the player gets no
  // second box.
  EXPECT_FALSE(OpenDevice());
  VoiceChannel voice;
  EXPECT_FALSE(voice.Open(PutOgg("voice/a.ogg", 4410).c_str()));
  EXPECT_TRUE(voice.IsStopped());
  EXPECT_EQ(dialogs->boxes().size(), 1u);
}

TEST_F(SoundDeviceTest, PrimaryBufferFailureKeepsTheDeviceWithoutABox) {
  audio->InjectFault(plat::AudioFault::kPrimary);
  EXPECT_TRUE(OpenDevice());
  // The primary buffer is optional: losing it does not fail the call.
  EXPECT_NE(GlobalSoundDevice.device(), nullptr);
  EXPECT_TRUE(dialogs->boxes().empty());
}

}  // namespace
}  // namespace sound_test
