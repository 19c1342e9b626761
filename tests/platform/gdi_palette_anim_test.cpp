// Tests of palette entry changes: SetPaletteEntries, AnimatePalette, the system palette use and the
// colour table of an 8-bit DIB section.
#include <cstring>
#include <vector>

#include "platform/test_window.h"

namespace {

using platform_GdiPaletteAnim = testwin::PlatformTest;

// Writing three entries from index 1 of a three-entry palette leaves room for two. change[0] lands
// in entry 1 and change[1] in entry 2, change[2] is dropped, and the result counts the entries
// written. A null palette gives 0.
TEST_F(platform_GdiPaletteAnim, SetEntriesStopsAtThePaletteEnd) {
  HPALETTE palette = testwin::MakePalette({{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}});
  PALETTEENTRY change[3] = {{9, 9, 9, PC_RESERVED}, {8, 8, 8, 0}, {7, 7, 7, 0}};
  EXPECT_EQ(SetPaletteEntries(palette, 1, 3, change), 2u);
  PALETTEENTRY out[3];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 3, out), 3u);
  EXPECT_EQ(out[0].peRed, 1);
  EXPECT_EQ(out[1].peRed, 9);
  EXPECT_EQ(out[1].peFlags, PC_RESERVED);
  EXPECT_EQ(out[2].peRed, 8);
  EXPECT_EQ(SetPaletteEntries(nullptr, 0, 1, change), 0u);
  DeleteObject(palette);
}

TEST_F(platform_GdiPaletteAnim, AnimateChangesOnlyReservedEntriesAndShowsAtOnce) {
  HWND hwnd = testwin::Make();
  HDC dc = GetDC(hwnd);
  HPALETTE palette = testwin::MakePalette({{10, 10, 10, PC_RESERVED}, {20, 20, 20, PC_NOCOLLAPSE}, {30, 30, 30, PC_RESERVED}});
  HPALETTE original = SelectPalette(dc, palette, FALSE);
  // Realising first puts the three colours into system entries 0 to 2, so that system[i] can be
  // compared with logical[i] after the animation.
  RealizePalette(dc);
  // The flags here are 0 on purpose: if AnimatePalette copied them, entry 0 would lose PC_RESERVED
  // and could not be animated again.
  PALETTEENTRY next[3] = {{11, 12, 13, 0}, {21, 22, 23, 0}, {31, 32, 33, 0}};
  EXPECT_TRUE(AnimatePalette(palette, 0, 3, next));
  PALETTEENTRY logical[3], system[3];
  GetPaletteEntries(palette, 0, 3, logical);
  GetSystemPaletteEntries(dc, 0, 3, system);
  EXPECT_EQ(logical[0].peBlue, 13);
  EXPECT_EQ(logical[0].peFlags, PC_RESERVED);  // the flags stay the palette's
  EXPECT_EQ(logical[1].peRed, 20);             // not reserved: unchanged
  EXPECT_EQ(logical[2].peGreen, 32);
  EXPECT_EQ(system[0].peBlue, 13);  // no new realisation needed
  EXPECT_EQ(system[1].peRed, 20);
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_FALSE(AnimatePalette(palette, 5, 1, next));
  SelectPalette(dc, original, FALSE);
  DeleteObject(palette);
  ReleaseDC(hwnd, dc);
}

TEST_F(platform_GdiPaletteAnim, SystemPaletteUseAndDibColourTable) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetSystemPaletteUse(screen), SYSPAL_STATIC);
  // The setter returns the previous use, not the new one, so the change itself needs the separate
  // read that follows.
  EXPECT_EQ(SetSystemPaletteUse(screen, SYSPAL_NOSTATIC), SYSPAL_STATIC);
  EXPECT_EQ(GetSystemPaletteUse(screen), SYSPAL_NOSTATIC);
  EXPECT_EQ(SetSystemPaletteUse(screen, 7), SYSPAL_ERROR);
  SetSystemPaletteUse(screen, SYSPAL_STATIC);

  // The header with room for its whole colour table, as CreateDIBSection reads it.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[16];
  } block{};
  // The 16 is biClrUsed. Left at 0, an 8-bit header would mean a full table of 256 colours, more
  // than the block holds. The negative height makes the rows top-down.
  block.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -4, 1, 8, BI_RGB, 0, 0, 0, 16, 0};
  const BITMAPINFO& info = *reinterpret_cast<const BITMAPINFO*>(&block);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  RGBQUAD colours[4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  EXPECT_EQ(SetDIBColorTable(dc, 0, 1, colours), 0u);  // nothing selected yet
  HGDIOBJ old = SelectObject(dc, dib);
  // Entries 14 to 17 are asked for, but only 14 and 15 exist, so two are written. back[1] is then
  // entry 15, a copy of colours[1]; RGBQUAD runs blue, green, red, which makes its red 6.
  EXPECT_EQ(SetDIBColorTable(dc, 14, 4, colours), 2u);  // the table holds 16
  RGBQUAD back[2];
  ASSERT_EQ(GetDIBColorTable(dc, 14, 2, back), 2u);
  EXPECT_EQ(back[1].rgbRed, 6);
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

}  // namespace
