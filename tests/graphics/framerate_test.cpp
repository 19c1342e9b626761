// The frame-rate figure: frames per second over periods of at least 5 s, less the calibrated costs,
// as a two-digit line naming the presentation method.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/Display.h"
#include "graphics/FrameRate.h"
#include "platform/platform.h"

namespace {

class graphics_FrameRate : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartHeadless();
    platform::SetClock(1000);
    counter.Reset();
    counter.uStartTime = 1000;
    savedFlip_ = bFlipPages;
  }
  void TearDown() override { bFlipPages = savedFlip_; }

  CFrameRateCounter counter;

 private:
  int savedFlip_ = 0;
};

TEST_F(graphics_FrameRate, APeriodGivesTheRoundedRateAndItsLine) {
  struct Case {
    const char* name;
    int frames;
    std::uint32_t elapsed;
    int flip;
    double costs;  // start-read, read and text cost alike
    int shown;
    const char* text;
  } const cases[] = {
      {"151 frames in 6 s, flipping", 151, 6000, 1, 0.0, 25, "FPS 25 FLIP"},
      {"blitting", 151, 6000, 0, 0.0, 25, "FPS 25 BLIT"},
      {"a slow rate keeps two digits", 36, 5000, 1, 0.0, 7, "FPS 07 FLIP"},
      {"the costs come off the period", 101, 5403, 1, 1.0, 20, "FPS 20 FLIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    bFlipPages = c.flip;
    counter.nFrames = c.frames;
    counter.dStartReadCost = counter.dReadCost = counter.dTextCost = c.costs;
    counter.nStartReads = c.frames;
    counter.nOtherReads = 2 * c.frames - 1;  // the tick's own read makes it 2 per frame
    platform::SetClock(1000 + c.elapsed);
    EXPECT_GT(counter.Tick(), 0.0);
    EXPECT_EQ(counter.nShownFps, c.shown);
    EXPECT_STREQ(counter.szText, c.text);
    // A new period starts now, from nothing.
    EXPECT_EQ(counter.nFrames, 0);
    EXPECT_EQ(counter.nStartReads, 0);
    EXPECT_EQ(counter.nOtherReads, 0);
    EXPECT_EQ(counter.uStartTime, 1000 + c.elapsed);
  }
}

TEST_F(graphics_FrameRate, NoFigureBeforeFiveSecondsOrWhileOff) {
  std::strcpy(counter.szText, "FPS 30 FLIP");
  counter.nFrames = 100;
  platform::SetClock(1000 + 4999);
  EXPECT_EQ(counter.Tick(), 0.0);
  EXPECT_EQ(counter.nFrames, 100);
  EXPECT_EQ(counter.nOtherReads, 1);  // the tick read the clock all the same

  counter.bEnabled = 0;
  platform::SetClock(1000 + 60000);
  EXPECT_EQ(counter.Tick(), 0.0);
  EXPECT_STREQ(counter.szText, "FPS 30 FLIP");
  EXPECT_EQ(counter.nFrames, 100);
}

// A period with one frame or none (the front end ticks without counting frames), or one whose costs
// cover it all, gives no figure and starts again, instead of dividing by nothing.
TEST_F(graphics_FrameRate, APeriodWithoutAWholeFrameStartsAgain) {
  struct Case {
    const char* name;
    int frames;
    double textCost;
  } const cases[] = {{"no frame", 0, 0.0}, {"one frame", 1, 0.0}, {"costs cover the period", 11, 600.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::strcpy(counter.szText, "FPS 30 FLIP");
    counter.nShownFps = 30;
    counter.nFrames = c.frames;
    counter.dTextCost = c.textCost;
    platform::SetClock(1000 + 6000);
    EXPECT_EQ(counter.Tick(), 0.0);
    EXPECT_STREQ(counter.szText, "FPS 30 FLIP");
    EXPECT_EQ(counter.nShownFps, 30);
    EXPECT_EQ(counter.nFrames, 0);
    EXPECT_EQ(counter.uStartTime, 7000u);
  }
}

}  // namespace
