// test_main.cpp: every test program runs on the headless platform, with the layers wired to each
// other as the game's set-up wires them.
#include <gtest/gtest.h>

#include "app/Hooks.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::StartHeadless();
  InstallHooks();
  int result = RUN_ALL_TESTS();
  platform::Stop();
  return result;
}
