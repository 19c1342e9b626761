// Palette effects over time: the flash's alternation, the fade's green steps, ownership of a range.
#include <gtest/gtest.h>

#include "graphics/Display.h"
#include "graphics/Palette.h"
#include "platform/platform.h"
#include "platform/win32.h"

namespace {

// Puts a palette with known colours in the global pGPalette, since the effects are given only a
// range of entries and no palette. Effects local to a test are destroyed before TearDown deletes
// the palette, so they can still give their range back.
class PaletteEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pGPalette;
    pGPalette = &pal;
    screen = GetDC(nullptr);
    pal.hDC = screen;
    // Red equals the index, so no two entries look alike. Entry 207, for example, is red 207,
    // green 100 + 51 = 151, blue 50.
    for (int i = 0; i < 256; ++i)
      pal.aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(100 + i / 4), 50, 0};
    ASSERT_NE(pal.CreatePalette(3), nullptr);
    GetPaletteEntries(pal.hPalette, 0, 256, before);
  }
  void TearDown() override {
    DeleteObject(pal.hPalette);
    ReleaseDC(nullptr, screen);
    pGPalette = saved_;
  }
  // Asks the GDI palette, not pal.aEntries, so it sees what an effect has really put there.
  PALETTEENTRY Shown(int i) {
    PALETTEENTRY e{};
    GetPaletteEntries(pal.hPalette, i, 1, &e);
    return e;
  }
  // Compares colours only. The flags are left out because an active effect marks its entries
  // PC_RESERVED even while their own colours show.
  bool ShowsOwnColours(int first, int count) {
    for (int i = first; i < first + count; ++i) {
      PALETTEENTRY e = Shown(i);
      if (e.peRed != before[i].peRed || e.peGreen != before[i].peGreen || e.peBlue != before[i].peBlue) return false;
    }
    return true;
  }

  CGPalette pal{CGPalette::NoDefinition{}};
  HDC screen = nullptr;
  PALETTEENTRY before[256];

 private:
  CGPalette* saved_ = nullptr;
};

TEST_F(PaletteEffects, FlashAlternatesEveryHalfSecond) {
  CIntPair rok = pal.GetRange(21);
  CPaletteFlash flash(rok.first, rok.second);
  ASSERT_EQ(flash.MakeRamp(0x0000FF00u), 1);  // a green ramp
  EXPECT_EQ(flash.nKind, 2);
  EXPECT_EQ(flash.nPeriodMs, 500u);
  for (int i = rok.first; i < rok.first + rok.second; ++i) EXPECT_EQ(Shown(i).peFlags, PC_RESERVED);

  // Phase per 100 ms step, as the frames would see it.
  std::vector<bool> own;
  // Entry n of the list is the state at n * 100 ms. The checks below pick single steps within the
  // phases instead of every step.
  for (int step = 0; step < 25; ++step) {
    flash.Update();
    own.push_back(ShowsOwnColours(rok.first, rok.second));
    platform::AdvanceClock(100);
  }
  EXPECT_TRUE(own[0]);
  EXPECT_TRUE(own[5]);     // the first change of phase shows the own colours once more
  EXPECT_FALSE(own[7]);    // then the ramp for a period
  EXPECT_FALSE(own[11]);
  EXPECT_TRUE(own[13]);
  EXPECT_FALSE(own[19]);
  EXPECT_EQ(Shown(rok.first + rok.second - 1).peGreen, 255);  // the ramp's top is the colour
  // 255 / 10 gives 25 in whole numbers. Both ends can be checked here because the loop stops while
  // the ramp is showing.
  EXPECT_EQ(Shown(rok.first).peGreen, 25);                     // its foot a tenth of it
}

TEST_F(PaletteEffects, RangeIsGivenBackExactly) {
  {
    // The inner scope matters: the range is given back when the flash is destroyed, and the checks
    // come after that. Eight steps of 200 ms take it through both phases first.
    CPaletteFlash flash(192, 8);
    flash.MakeRamp(0x000000FFu);
    for (int step = 0; step < 8; ++step) {
      flash.Update();
      platform::AdvanceClock(200);
    }
  }
  for (int i = 192; i < 200; ++i) {
    EXPECT_TRUE(ShowsOwnColours(i, 1)) << i;
    EXPECT_EQ(Shown(i).peFlags, PC_NOCOLLAPSE) << i;
    EXPECT_EQ(pal.aEntries[i].peFlags, PC_NOCOLLAPSE) << i;
  }
}

TEST_F(PaletteEffects, AHeldRangeGivesAnInactiveEffect) {
  struct Case {
    int first, count;
  } overlaps[] = {{192, 8}, {196, 8}, {188, 8}};  // the same range, and ranges starting inside or before it
  CPaletteFlash owner(192, 8);
  ASSERT_EQ(owner.MakeRamp(0x00FF0000u), 1);
  owner.Update();
  // 600 ms is past the 500 ms period. Two updates follow because the first one after the change
  // still shows the own colours.
  platform::AdvanceClock(600);
  owner.Update();
  owner.Update();  // the ramp is showing
  for (const Case& c : overlaps) {
    {
      CPaletteFlash second(c.first, c.count);
      EXPECT_EQ(second.bActive, 0) << c.first;
      EXPECT_EQ(second.MakeRamp(0x00FFFFFFu), 0) << c.first;
    }
    // Checked after the second effect is gone, so its destruction must not release entries that it
    // never held.
    EXPECT_EQ(Shown(192).peFlags, PC_RESERVED) << c.first;  // the owner keeps the range
  }
  EXPECT_TRUE(ShowsOwnColours(180, 8));
}

TEST_F(PaletteEffects, FadeRunsGreenDownToNothingAndBack) {
  CPaletteFade fade(32, 16);
  ASSERT_EQ(fade.MakeRamp(0x00C8C8C8u), 1);
  EXPECT_EQ(fade.nKind, 3);
  // The brightest green in 32 to 47 is that of entry 47: 100 + 11 = 111. The step is a ninth of
  // it, 12 in whole numbers.
  EXPECT_EQ(fade.nMaxGreen, 100 + 47 / 4);
  EXPECT_EQ(fade.nGreenStep, 111 / 9);
  // Update returns 1 on the way down and something else once the bottom is reached. The cap keeps
  // a fade that never arrives from hanging the test.
  int downFrames = 0;
  while (fade.Update() == 1 && downFrames < 100) ++downFrames;
  EXPECT_LT(downFrames, 100);
  for (int i = 32; i < 48; ++i) EXPECT_EQ(Shown(i).peGreen, 0) << i;
  int upFrames = 0;
  while (fade.Update() == 0 && upFrames < 100) ++upFrames;
  // Green returns to the saved value, limited by the ramp colour's 0xC8 = 200. The saved greens
  // are 108 to 111, so the limit does not bite here.
  for (int i = 32; i < 48; ++i) EXPECT_EQ(Shown(i).peGreen, std::min<int>(fade.pSaved[i - 32].peGreen, 200)) << i;
  EXPECT_EQ(fade.nState, 1);
}

// With a highest green of 5, a ninth is 0 in whole numbers, and a step of 0 would never bring the
// fade down.
TEST_F(PaletteEffects, DimFadeStillReachesItsTarget) {
  for (int i = 64; i < 72; ++i) pal.aEntries[i].peGreen = 5;
  // Built again so that the dimmed entries reach the GDI palette before the fade takes its range.
  ASSERT_NE(pal.CreatePalette(3), nullptr);
  CPaletteFade fade(64, 8);
  fade.MakeRamp(0x00FFFFFFu);
  EXPECT_EQ(fade.nMaxGreen, 5);
  int frames = 0;
  while (fade.Update() == 1 && frames < 1000) ++frames;
  EXPECT_LT(frames, 1000);
  for (int i = 64; i < 72; ++i) EXPECT_EQ(Shown(i).peGreen, 0) << i;
}

TEST_F(PaletteEffects, AnimationReachesTheDibColourTable) {
  // The header with room for its whole colour table, as CreateDIBSection reads it.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } block{};
  // A 4 by 4 bitmap of 8 bits per pixel with 256 colours; the negative height makes it top-down.
  // Its colour table starts out all zero.
  block.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -4, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  const BITMAPINFO& info = *reinterpret_cast<const BITMAPINFO*>(&block);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // GetDIBColorTable reads the table of the bitmap selected into the DC, so the DIB has to be
  // selected before the effect runs.
  HGDIOBJ old = SelectObject(dc, dib);
  HDC savedDC = hFrameDC;
  int savedGDI = bGDIDisplay;
  hFrameDC = dc;
  bGDIDisplay = 1;
  {
    CPaletteFlash flash(200, 8);
    flash.MakeRamp(0x000000FFu);
    flash.Update();
    platform::AdvanceClock(600);
    flash.Update();
    flash.Update();
    RGBQUAD colour{};
    // 207 is the last entry of 200 to 207 and so the top of the ramp: pure red, which would also
    // reveal red and blue being swapped.
    ASSERT_EQ(GetDIBColorTable(dc, 207, 1, &colour), 1u);
    EXPECT_EQ(colour.rgbRed, 255);
    EXPECT_EQ(colour.rgbBlue, 0);
  }
  RGBQUAD colour{};
  GetDIBColorTable(dc, 207, 1, &colour);
  // The flash has ended, and entry 207 has its own red and blue back in the bitmap's table as
  // well.
  EXPECT_EQ(colour.rgbRed, 207);
  EXPECT_EQ(colour.rgbBlue, 50);
  hFrameDC = savedDC;
  bGDIDisplay = savedGDI;
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

}  // namespace
