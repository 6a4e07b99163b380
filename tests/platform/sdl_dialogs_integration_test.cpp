// A box that cannot be shown (here: no display to show it on), with no
// terminal to ask on, answers OK and says on stderr what it would have asked
// and why it could not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_dialogs.h"

TEST(SdlDialogs, UnshownBoxAnswersOkAndGivesTheReason) {
  const char* display = std::getenv("DISPLAY");
  std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ASSERT_TRUE(std::freopen("/dev/null", "r", stdin));  // no terminal, also when run by hand
  plat::SdlDialogs dialogs;
  testing::internal::CaptureStderr();
  int answer = dialogs.ShowMessageBox(nullptr, "text", "caption", plat::MB_OKCANCEL);
  std::string err = testing::internal::GetCapturedStderr();
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(answer, plat::IDOK);
  EXPECT_NE(err.find("[caption] text"), std::string::npos) << err;
  EXPECT_NE(err.find("the box could not be shown: "), std::string::npos) << err;
  // SDL's own words follow the colon.
  EXPECT_GT(err.size(), err.find("shown: ") + 8) << err;
}
