// The palette manager: ramps and numbered ranges, Custom.pal and .qmp reading, the logical palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "graphics/Display.h"
#include "graphics/Palette.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "palette_support.h"

namespace {

// Each family is one wide range followed by four equal sub-ranges: number 1 is the 64 entries from
// 32, and numbers 2 to 5 are its quarters of 16, so number 5 starts at 32 + 3 * 16 = 80. Families
// 6, 11 and 16 repeat this with 32 entries in quarters of 8. Numbers 21 to 23 stand alone, and a
// number outside 1 to 23 yields the empty pair {0, 0}.
TEST(PaletteRanges, NumberedRangesFollowTheFamilies) {
  CGPalette pal{CGPalette::NoDefinition{}};
  struct Case {
    int n, first, count;
  } cases[] = {{1, 32, 64},   {2, 32, 16},   {5, 80, 16},   {6, 96, 32},   {7, 96, 8},    {10, 120, 8},
               {11, 128, 32}, {12, 128, 8},  {15, 152, 8},  {16, 160, 32}, {17, 160, 8},  {20, 184, 8},
               {21, 192, 8},  {22, 200, 8},  {23, 208, 16}, {0, 0, 0},     {24, 0, 0},    {-1, 0, 0}};
  for (const Case& c : cases) {
    CIntPair r = pal.GetRange(c.n);
    EXPECT_EQ(r.first, c.first) << c.n;
    EXPECT_EQ(r.second, c.count) << c.n;
  }
}

// Kind 0 hands the base back, kind 1 gives the ramp's top whatever the intensity, kind 2 scales
// with the intensity, and the unlisted kind 7 gives 0. The ramp length depends on the base: 32 is
// in the 16-step range, so its top is 47, while 128 starts an 8-step ramp that ends at 135. Half
// intensity on base 32 truncates 7.5 to give 39; with power shading it gives 35, as 0.25 * 15 =
// 3.75 would.
TEST(PaletteRanges, ShadeIndexAndRampBases) {
  CGPalette pal{CGPalette::NoDefinition{}};
  struct Case {
    int power, kind;
    float intensity;
    int base, expected;
  } cases[] = {{0, 0, 0.7f, 40, 40},  {0, 1, 0.0f, 32, 47},  {0, 1, 0.0f, 128, 135}, {0, 2, 1.0f, 32, 47},
               {0, 2, 1.0f, 128, 135}, {0, 2, 0.5f, 32, 39}, {0, 7, 1.0f, 32, 0},    {1, 2, 0.0f, 32, 32},
               {1, 2, 1.0f, 32, 47},  {1, 2, 1.0f, 128, 135}, {1, 2, 0.5f, 32, 35}};
  for (const Case& c : cases) {
    // A global switch that ShadeIndex reads, so it is put back to 0 after the loop for the tests
    // that follow.
    bPowerShading = c.power;
    EXPECT_EQ(pal.ShadeIndex(c.kind, c.intensity, c.base), c.expected) << c.kind << " " << c.base;
  }
  bPowerShading = 0;
  // 104 starts sub-range 8 but lies in the 16-step range, so it is no ramp base.
  for (int i : {0, 20, 32, 48, 96, 128, 136, 232, 240, 255}) EXPECT_TRUE(pal.IsRampBase(i)) << i;
  // 33 and 130 lie inside a ramp, and 239 is the last index of the shaded range. Indices outside
  // that range, such as 20 or 255, count as their own base.
  for (int i : {33, 104, 130, 239}) EXPECT_FALSE(pal.IsRampBase(i)) << i;

  // Red carries the index, so the colour GetRampTop returns tells which entry it came from.
  // Outside the shaded range, as for 10 and 250, that is the entry itself.
  for (int i = 0; i < 256; ++i) pal.aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
  EXPECT_EQ(pal.GetRampTop(32).peRed, 47);
  EXPECT_EQ(pal.GetRampTop(128).peRed, 135);
  EXPECT_EQ(pal.GetRampTop(10).peRed, 10);
  EXPECT_EQ(pal.GetRampTop(250).peRed, 250);
}

TEST(PaletteRanges, MakeRampRunsGeometricallyUpToTheColour) {
  PALETTEENTRY ramp[8];
  // The ramp starts at a tenth of the colour, so green runs from 10 to 100 and blue from 20 to
  // 200. A zero channel has to stay zero all the way, and the flags byte is copied to every step.
  CGPalette::MakeRamp(ramp, 8, 0x04C86400u, 0.1f);  // red 0, green 100, blue 200, flags 4
  EXPECT_EQ(ramp[0].peGreen, 10);
  EXPECT_EQ(ramp[0].peBlue, 20);
  EXPECT_EQ(ramp[7].peRed, 0);
  EXPECT_EQ(ramp[7].peGreen, 100);
  EXPECT_EQ(ramp[7].peBlue, 200);
  for (int i = 1; i < 8; ++i) {
    EXPECT_GT(ramp[i].peBlue, ramp[i - 1].peBlue);
    EXPECT_EQ(ramp[i].peFlags, 4);
  }
  // Roughly constant ratio: 10^(1/7) is about 1.39.
  EXPECT_NEAR(ramp[4].peBlue / static_cast<double>(ramp[3].peBlue), 1.39, 0.05);
}

// Gives the shared fixture a suite name of its own: a temporary data root, and fatal reports that
// arrive as exceptions.
class PaletteFiles : public PaletteFileTest {};

TEST_F(PaletteFiles, CustomPalTakesColoursFromTheGifAndMovesTheRanges) {
  folder.Write("Base.gif", GifWithColours(256));
  // The first word names the GIF; then come the version (771 is 0x303) and the entry count. The
  // next rows are the first and last index of the shaded, the 8-step and the 16-step range, and
  // the top step of each ramp kind, 7 and 15. The last six rows are the first index and count of
  // ranges 1, 6, 11, 16, 21 and 22.
  folder.Write("Custom.pal",
               "Base.gif   trailing words\n771 256\n048 223\n144 223\n048 143\n007 015\n"
               "048 096\n112 016\n144 040\n184 024\n216 004\n220 004\n");
  CGPalette pal{CGPalette::NoDefinition{}};
  EXPECT_EQ(pal.LoadCustomPal(), 256);
  EXPECT_STREQ(static_cast<const char*>(pal.BasePaletteFile), "Base.gif");
  EXPECT_EQ(pal.nEntryCount, 256);
  EXPECT_EQ(pal.aEntries[77].peRed, 77);
  EXPECT_EQ(pal.aEntries[77].peGreen, 255 - 77);
  EXPECT_EQ(pal.aEntries[77].peBlue, 77 / 2);
  EXPECT_EQ(pal.GetRange(1).first, 48);
  // Sub-ranges are spaced by the ramp length, not by a quarter of the family: 48 + (15 + 1) = 64,
  // although range 1 now has 96 entries.
  EXPECT_EQ(pal.GetRange(3).first, 64);
  EXPECT_EQ(pal.GetRange(11).second, 40);
  EXPECT_EQ(pal.GetRange(21).first, 216);
  EXPECT_EQ(pal.GetRange(22).first, 220);
  EXPECT_EQ(pal.GetRange(23).first, 208);  // General is not in the file
  EXPECT_EQ(pal.nTeamFirst, 128);          // nor the team-colour range
  EXPECT_EQ(pal.ShadeIndex(1, 0, 40), 47);  // 40 is outside the moved 16-step range now
  // 48 opens the moved 16-step range, so its top is 48 + 15 = 63, while 40 above gets the 8-step
  // top, 40 + 7 = 47.
  EXPECT_EQ(pal.ShadeIndex(1, 0, 48), 63);
  EXPECT_TRUE(pal.IsRampBase(40));
  EXPECT_FALSE(pal.IsRampBase(136));  // in the shaded range, 16-step, not a multiple of 16
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

// Ramps far longer than the palette push the later sub-ranges of a family out of it: they stay past the
// palette's end, however far, and never wrap round to indices inside it.
TEST_F(PaletteFiles, SubRangesPushedPastThePaletteStayPastIt) {
  folder.Write("Base.gif", GifWithColours(256));
  // A top step of 999999999 makes each ramp 1000000000 long. Sub-range 4 would then start at
  // 900000000 + 2 * 1000000000, which is more than a 32-bit int can hold.
  folder.Write("Custom.pal",
               "Base.gif\n771 256\n032 239\n128 239\n032 127\n999999999 999999999\n"
               "900000000 064\n096 032\n128 032\n160 032\n192 008\n200 008\n");
  CGPalette pal{CGPalette::NoDefinition{}};
  EXPECT_EQ(pal.LoadCustomPal(), 256);
  int previous = 255;
  // The numbers left out are the whole families and the sub-ranges 7, 12 and 17, which start at
  // 96, 128 and 160, still inside the palette.
  for (int n : {2, 3, 4, 5, 8, 9, 10, 13, 14, 15, 18, 19, 20}) {
    const CIntPair r = pal.GetRange(n);
    EXPECT_GE(r.first, previous) << n;
    EXPECT_EQ(r.second, 1000000000) << n;
    // A new family starts over from its own base, so after 5, 10 and 15 the lower bound drops back
    // to the palette's last index. Within a family the starts may be equal but must not fall.
    previous = n == 5 || n == 10 || n == 15 ? 255 : r.first;
  }
}

TEST_F(PaletteFiles, CustomPalFailuresAreFatalWithTheirTexts) {
  const std::string ranges = "032 239\n128 239\n032 127\n007 015\n032 064\n096 032\n128 032\n160 032\n192 008\n200 008\n";
  struct Case {
    const char* name;
    std::string pal;
    int gifColours;  // 0: no GIF file
    const char* text;
  } cases[] = {
      {"no file", "", -1, "Palette definition file not found or corrupt."},
      {"wrong version", "Base.gif\n770 256\n" + ranges, 256,
       "Palette definition file contains wrong version 302.\nExpecting 303."},
      {"no gif", "Base.gif\n771 256\n" + ranges, 0, "Palette definition file not found or corrupt."},
      {"cut ranges", "Base.gif\n771 256\n032 239\n128 239\n", 256, "Palette definition file not found or corrupt."},
      {"16 colours", "Base.gif\n771 256\n" + ranges, 16, "Palette definition file corrupt."},
      {"path outside", "../Base.gif\n771 256\n" + ranges, 256, "Palette definition file not found or corrupt."},
  };
  for (const Case& c : cases) {
    // A fresh root for each case keeps files of an earlier case from being found. A colour count
    // of -1 writes neither file, and 0 writes Custom.pal without its GIF.
    TempFolder root;
    GameApp.DataRoot = (root.Root().string() + "/").c_str();
    if (c.gifColours >= 0) root.Write("Custom.pal", c.pal);
    if (c.gifColours > 0) root.Write("Base.gif", GifWithColours(c.gifColours));
    // Emptied first, so that the text compared below can only come from this load.
    platform::ClearMessageBoxes();
    CGPalette pal{CGPalette::NoDefinition{}};
    EXPECT_THROW(pal.LoadCustomPal(), FatalReport) << c.name;
    EXPECT_EQ(LastBox(), c.text) << c.name;
  }
}

TEST_F(PaletteFiles, FragmentsMergeWithTheTeamShift) {
  CGPalette pal{CGPalette::NoDefinition{}};
  // The team shift adds 32 to indices 128 to 159 only: 140 lands on 172 and 159 on 191, while 200
  // stays where it is. The result is 4 although the row for 300 is skipped.
  folder.Write("models/Home.qmp",
               "771 4\t# Version & NumPaletteEntries\n140 010 020 030\t# Index\n200 040 050 060\n"
               "300 001 002 003\n159 070 080 090\n");
  EXPECT_EQ(pal.LoadPaletteEntries("Home", 1), 4);
  EXPECT_EQ(pal.aEntries[172].peRed, 10);
  EXPECT_EQ(pal.aEntries[172].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(pal.aEntries[140].peRed, 0);
  EXPECT_EQ(pal.aEntries[200].peGreen, 50);
  EXPECT_EQ(pal.aEntries[191].peBlue, 90);
  // The out-of-range index is reported and skipped, the rest still read.
  EXPECT_NE(LastBox().find("300"), std::string::npos);

  // A second load merges into the same table, now without a shift, so 140 itself gets the colour.
  EXPECT_EQ(pal.LoadPaletteEntries("Home", 0), 4);
  EXPECT_EQ(pal.aEntries[140].peRed, 10);
}

TEST_F(PaletteFiles, FragmentVersionsAndCutFiles) {
  CGPalette pal{CGPalette::NoDefinition{}};
  // An older version, 0x302, is still read.
  folder.Write("models/Old.qmp", "770 1\n010 001 002 003\n");
  EXPECT_EQ(pal.LoadPaletteEntries("Old", 0), 1);
  EXPECT_EQ(pal.aEntries[10].peBlue, 3);

  folder.Write("models/New.qmp", "772 1\n011 001 002 003\n");
  EXPECT_EQ(pal.LoadPaletteEntries("New", 0), 1);
  // A newer version, 0x304, still returns its count of 1, but its colours are not taken over.
  EXPECT_EQ(pal.aEntries[11].peBlue, 0);
  EXPECT_EQ(LastBox(), "Palette definition file " + ModelsPath("New.qmp") +
                           " contains wrong version 304.\nExpecting 303. Changes will be ignored.");

  folder.Write("models/Cut.qmp", "771 3\n012 001 002 003\n013 004 005");
  EXPECT_EQ(pal.LoadPaletteEntries("Cut", 0), 0);
  // Rows are stored as they are read, so the complete row before the cut stays in the table even
  // though the result is 0. The incomplete row leaves its entry alone.
  EXPECT_EQ(pal.aEntries[12].peBlue, 3);
  EXPECT_EQ(pal.aEntries[13].peRed, 0);

  EXPECT_EQ(pal.LoadPaletteEntries("Absent", 0), 0);
  EXPECT_EQ(LastBox(), "CGPalette::LoadPaletteEntries could not open " + ModelsPath("Absent.qmp") + "!");
}

TEST_F(PaletteFiles, BuildPaletteWithoutStaticColours) {
  CGPalette pal{CGPalette::NoDefinition{}};
  for (int i = 0; i < 256; ++i) pal.aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), 7, 9, 0};
  pal.aEntries[40].peFlags = PC_RESERVED;
  HDC screen = GetDC(nullptr);
  pal.hDC = screen;
  // With SYSPAL_NOSTATIC only black and white stay reserved, which is why entries 0 and 255 are
  // forced below and the others keep the table's colours. The setting belongs to the system, so it
  // is put back straight after the build.
  UINT previous = SetSystemPaletteUse(screen, SYSPAL_NOSTATIC);
  ASSERT_NE(pal.CreatePalette(3), nullptr);
  SetSystemPaletteUse(screen, previous);
  PALETTEENTRY logical[256];
  ASSERT_EQ(GetPaletteEntries(pal.hPalette, 0, 256, logical), 256u);
  EXPECT_EQ(logical[0].peRed + logical[0].peGreen + logical[0].peBlue, 0);
  EXPECT_EQ(logical[255].peRed + logical[255].peGreen + logical[255].peBlue, 3 * 255);
  EXPECT_EQ(logical[100].peRed, 100);
  EXPECT_EQ(logical[100].peFlags, PC_NOCOLLAPSE);
  // An entry already marked PC_RESERVED keeps its flag; the unmarked ones get PC_NOCOLLAPSE.
  EXPECT_EQ(logical[40].peFlags, PC_RESERVED);
  EXPECT_EQ(pal.aEntries[100].peFlags, PC_NOCOLLAPSE);  // the table is read back from the palette
  DeleteObject(pal.hPalette);
  ReleaseDC(nullptr, screen);
}

TEST_F(PaletteFiles, BuildPaletteKeepsTwentyStaticColoursDistinct) {
  platform::DisplayMode saved = platform::CurrentDisplayMode();
  if (!SetTestDisplayDepth(8)) GTEST_SKIP() << "no 8-bit mode";
  CGPalette pal{CGPalette::NoDefinition{}};
  HDC screen = GetDC(nullptr);
  pal.hDC = screen;
  PALETTEENTRY system[256];
  GetSystemPaletteEntries(screen, 0, 256, system);
  for (int i = 0; i < 256; ++i) pal.aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), 3, 3, 0};
  // An exact copy of a static colour would make the two entries indistinguishable. The build has
  // to change it, and since red is expected to survive, the difference must be in green or blue.
  pal.aEntries[100] = system[250];  // clashes with an upper static colour
  pal.aEntries[100].peFlags = 0;
  ASSERT_NE(pal.BuildPalette(pal.aEntries, 256), nullptr);
  PALETTEENTRY logical[256];
  GetPaletteEntries(pal.hPalette, 0, 256, logical);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(logical[i].peFlags, 0) << i;
  for (int i = 246; i < 256; ++i) {
    EXPECT_EQ(logical[i].peFlags, 0) << i;
    EXPECT_FALSE(logical[100].peRed == logical[i].peRed && logical[100].peGreen == logical[i].peGreen &&
                 logical[100].peBlue == logical[i].peBlue)
        << i;
  }
  EXPECT_EQ(logical[100].peRed, system[250].peRed);
  EXPECT_EQ(logical[50].peRed, 50);
  DeleteObject(pal.hPalette);
  ReleaseDC(nullptr, screen);
  RestoreTestDisplay(saved);
}

}  // namespace

namespace {

TEST_F(PaletteFiles, WrittenFragmentsReadBackWithTheTeamShift) {
  CGPalette pal{CGPalette::NoDefinition{}};
  for (int i = 0; i < 256; ++i) pal.aEntries[i] = PALETTEENTRY{static_cast<BYTE>(i), 1, 2, 0};
  // The total is the entries of the seven separate ranges 1, 6, 11, 16, 21, 22 and 23, which is
  // 192.
  EXPECT_EQ(pal.SavePaletteFiles(), 64 + 32 + 32 + 32 + 8 + 8 + 16);
  std::string teamB = folder.Read("TeamB.qmp");
  EXPECT_EQ(teamB.substr(0, teamB.find('\n')), "771 032\t\t\t# Version & NumPaletteEntries");
  // TeamB's colours come from 160 to 191 but are written under the indices 128 to 159, so a load
  // with team 1 moves them back to where they came from.
  EXPECT_NE(teamB.find("\n128 160 001 002\t# Index\tRed Green Blue\n"), std::string::npos);

  // Fragments are saved in the data root but loaded from the models folder, so the text is copied
  // across.
  folder.Write("models/TeamB.qmp", teamB);
  CGPalette other{CGPalette::NoDefinition{}};
  EXPECT_EQ(other.LoadPaletteEntries("TeamB", 1), 32);
  EXPECT_EQ(other.aEntries[160].peRed, 160);
  EXPECT_EQ(other.aEntries[191].peRed, 191);
  EXPECT_EQ(other.aEntries[128].peRed, 0);

  // Three entries keep the expected text short. The built-in ranges are written in the same order
  // LoadCustomPal reads them, followed by one row per colour.
  pal.nEntryCount = 3;
  ASSERT_TRUE(pal.SaveCustomPal());
  EXPECT_EQ(folder.Read("Custom.pal"), std::string("\n771 003\n032 239\n128 239\n032 127\n007  15\n"
                                                   "000 000 001 002 000\n001 001 001 002 000\n002 002 001 002 000\n"));
}

TEST(PaletteTeams, ShiftTeamColorsMovesOnlyTheTeamRange) {
  struct Dib {
    BITMAPINFOHEADER header;
    // Three pixels of 8 bits pad to a 4-byte row, so the last byte of each row is no pixel; the
    // 128 in the second row would become 160 if padding were shifted. The header counts two
    // colours, so the pixels start after two table entries.
    RGBQUAD colours[2];
    std::uint8_t rows[2][4];
  } dib{{sizeof(BITMAPINFOHEADER), 3, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {}, {{127, 128, 159, 99}, {160, 140, 0, 128}}};
  CGPalette pal{CGPalette::NoDefinition{}};
  pal.ShiftTeamColors(&dib.header);
  const std::uint8_t expected[2][4] = {{127, 160, 191, 99}, {160, 172, 0, 128}};  // row padding untouched
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dib.rows[y][x], expected[y][x]) << y << "," << x;
}

}  // namespace
