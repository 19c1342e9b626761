// test_main.cpp: every test program runs on the headless platform.
#include <gtest/gtest.h>

#include "platform/platform.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::StartHeadless();
  int result = RUN_ALL_TESTS();
  platform::Stop();
  return result;
}
