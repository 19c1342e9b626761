// The palette and HUD picture generators: their output loads through the game's own readers, keeps
// the layout the palette manager and the HUD rely on, and is the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Bitmap.h"
#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "graphics/Palette.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "world/ObjectDef.h"
#include "pagearttable.h"
#include "teamtable.h"
#include "tools/tool_support.h"

namespace {

namespace fs = std::filesystem;

struct FatalReport {};
void ThrowOnFatal() { throw FatalReport{}; }

// name, size, and whether the picture is keyed (top-left pixel transparent) or wholly opaque.
struct PictureCase {
  const char* name;
  int width, height;
  bool keyed;
};
const PictureCase kPictures[] = {
    {"frdamgA", 224, 50, true},  {"hudlos", 72, 24, false},   {"frmsg", 256, 26, true},   {"frper", 88, 54, true},
    {"period", 9, 9, false},     {"frdamgB", 224, 50, true},  {"hudsea", 72, 24, false},  {"network", 24, 16, true},
    {"frshot", 174, 134, true},  {"Reticl2", 21, 21, true},   {"Reticl3", 21, 21, true},  {"Reticl4", 21, 21, true},
    {"frshotp", 104, 8, true},   {"nhshotp", 104, 8, true},   {"speed", 104, 12, true},   {"frspeed", 140, 16, true},
    {"speed01", 108, 16, true},  {"frradar", 100, 100, true}, {"320radr", 96, 96, false}, {"BDamgBar", 104, 12, true},
    {"RDamgBar", 104, 12, true},
};

bool RunTool(const char* tool, const fs::path& out) { return tooltest::RunTool(tool, tooltest::Quoted(out.string())) == 0; }

int PixelAt(BITMAPINFOHEADER* block, int x, int y) {
  int row = block->biHeight > 0 ? block->biHeight - 1 - y : y;
  return BitmapPixels(block)[static_cast<std::size_t>(row) * BitmapRowBytes(block->biWidth, 8) + x];
}

class tools_Generators : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedExit_ = GameApp.pExitCallback;
    savedRoot_ = GameApp.DataRoot;
    savedPictures_ = GameApp.PicturesFolder;
    GameApp.Start(GameApp.hMainWnd, nullptr, ThrowOnFatal);
    ASSERT_TRUE(RunTool("palettegen", out.Root()));
    ASSERT_TRUE(RunTool("hudart", out.Root()));
    GameApp.DataRoot = (out.Root().string() + "/").c_str();
    GameApp.PicturesFolder = out.Root().string().c_str();
  }
  void TearDown() override {
    GameApp.pExitCallback = savedExit_;
    GameApp.DataRoot = savedRoot_;
    GameApp.PicturesFolder = savedPictures_;
  }
  BitmapBlock Picture(const char* name) const { return LoadBitmapFile(out.At(std::string(name) + ".bmp").c_str()); }

  TempFolder out;

 private:
  void (*savedExit_)() = nullptr;
  CRefString savedRoot_, savedPictures_;
};

TEST_F(tools_Generators, TwoRunsWriteTheSameBytes) {
  TempFolder again;
  ASSERT_TRUE(RunTool("palettegen", again.Root()));
  ASSERT_TRUE(RunTool("hudart", again.Root()));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out.Root())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names.size(), std::size(kPictures) + 2);  // the pictures, Custom.pal and its GIF
  for (const std::string& name : names) {
    ASSERT_TRUE(again.Exists(name)) << name;
    EXPECT_EQ(out.Read(name), again.Read(name)) << name;
  }
}

TEST_F(tools_Generators, ThePaletteLoadsWithTheDefaultLayoutAndTheHudColours) {
  CGPalette pal{CGPalette::NoDefinition{}};
  ASSERT_EQ(pal.LoadCustomPal(), 256);
  EXPECT_TRUE(platform::MessageBoxes().empty());
  EXPECT_STREQ(static_cast<const char*>(pal.BasePaletteFile), "Palette.gif");
  const CGPalette defaults{CGPalette::NoDefinition{}};
  for (int n = 1; n <= 23; ++n) {
    EXPECT_EQ(pal.GetRange(n).first, defaults.GetRange(n).first) << n;
    EXPECT_EQ(pal.GetRange(n).second, defaults.GetRange(n).second) << n;
  }
  EXPECT_EQ(pal.nRamp16First, 32);
  EXPECT_EQ(pal.nRamp8Last, 239);

  auto is = [&](int i, int r, int g, int b) {
    return pal.aEntries[i].peRed == r && pal.aEntries[i].peGreen == g && pal.aEntries[i].peBlue == b;
  };
  EXPECT_TRUE(is(0, 0, 0, 0));
  EXPECT_TRUE(is(248, 128, 128, 128));  // default element background
  EXPECT_TRUE(is(251, 255, 255, 0));    // default element foreground, the HUD's yellow
  EXPECT_TRUE(is(255, 255, 255, 255));  // the transparent key: white, as palette building makes it
  // White elsewhere would take nearest-colour look-ups of white away from the key.
  for (int i = 0; i < 255; ++i) EXPECT_FALSE(is(i, 255, 255, 255)) << i;

  // Shading walks a ramp from dark to bright: every step brighter than the one before.
  auto level = [&](int i) { return pal.aEntries[i].peRed + pal.aEntries[i].peGreen + pal.aEntries[i].peBlue; };
  for (int base = 32; base < 240; base += pal.RampLength(base))
    for (int i = base + 1; i < base + pal.RampLength(base); ++i) EXPECT_GT(level(i), level(i - 1)) << i;
  // The home ramps are blue, their away twins red.
  for (int k = 0; k < 32; k += 8) {
    PALETTEENTRY home = pal.GetRampTop(128 + k), away = pal.GetRampTop(160 + k);
    EXPECT_GT(home.peBlue, home.peRed) << k;
    EXPECT_GT(away.peRed, away.peBlue) << k;
  }
}

TEST_F(tools_Generators, HudPicturesLoadOnThePaletteWithTheirKeysAndWindows) {
  CGPalette pal{CGPalette::NoDefinition{}};
  ASSERT_EQ(pal.LoadCustomPal(), 256);
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    BitmapBlock block = Picture(c.name);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->biBitCount, 8);
    EXPECT_EQ(block->biWidth, c.width);
    EXPECT_EQ(block->biHeight, c.height);
    ASSERT_EQ(BitmapColorCount(*block), 256u);
    const RGBQUAD* table = BitmapColorTable(block.get());
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(table[i].rgbRed, pal.aEntries[i].peRed) << i;
      ASSERT_EQ(table[i].rgbGreen, pal.aEntries[i].peGreen) << i;
      ASSERT_EQ(table[i].rgbBlue, pal.aEntries[i].peBlue) << i;
    }
    int transparent = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) transparent += PixelAt(block.get(), x, y) == 255;
    if (c.keyed)
      EXPECT_EQ(PixelAt(block.get(), 0, 0), 255);
    else
      EXPECT_EQ(transparent, 0);
  }

  // The windows other HUD parts show through, where the layout puts them.
  struct Spot {
    const char* name;
    int x, y;
    bool transparent;
  } const spots[] = {
      {"frshot", 25, 25, true},   {"frshot", 148, 108, true}, {"frshot", 24, 24, false}, {"frshot", 149, 109, false},
      {"frshot", 35, 16, true},   {"frshot", 138, 23, true},  {"frradar", 2, 30, true},  {"frradar", 97, 30, true},
      {"frradar", 1, 30, false},  {"frdamgA", 2, 22, true},   {"frdamgA", 78, 24, true}, {"frdamgA", 185, 43, true},
      {"frdamgA", 195, 15, false}, {"frdamgB", 2, 4, true},   {"frdamgB", 78, 4, true},  {"frdamgB", 185, 24, true},
      {"frspeed", 2, 2, true},    {"frspeed", 105, 13, true}, {"frspeed", 120, 8, false}, {"speed01", 2, 2, false},
      {"speed01", 105, 13, false}, {"speed01", 106, 8, true},  {"BDamgBar", 2, 2, false}, {"frper", 19, 40, false},
  };
  for (const Spot& s : spots) {
    BitmapBlock block = Picture(s.name);
    ASSERT_TRUE(block) << s.name;
    EXPECT_EQ(PixelAt(block.get(), s.x, s.y) == 255, s.transparent) << s.name << " " << s.x << "," << s.y;
  }
}

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

TEST_F(tools_Generators, HudPicturesLoadAsBitmapHandles) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = "tools_Generators";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "tools_Generators", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  HWND savedWindow = GameApp.hMainWnd;
  HDC savedDC = GameApp.hWindowDC;
  GameApp.hMainWnd = hwnd;
  GameApp.hWindowDC = GetDC(hwnd);
  for (const PictureCase& c : kPictures) {
    HBITMAP bitmap = GameApp.LoadBitmapHandle(c.name);
    ASSERT_NE(bitmap, nullptr) << c.name;
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << c.name;
    EXPECT_EQ(info.bmWidth, c.width) << c.name;
    EXPECT_EQ(info.bmHeight, c.height) << c.name;
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  EXPECT_TRUE(platform::MessageBoxes().empty());
  ReleaseDC(hwnd, GameApp.hWindowDC);
  GameApp.hMainWnd = savedWindow;
  GameApp.hWindowDC = savedDC;
  DestroyWindow(hwnd);
}

// The team generator: the same bytes on every run; the announcer's waves are 16-bit PCM that a sound
// reader takes, each a call you can hear (no silence), longer for the longer calls; the logos are the
// HUD's logo size on the base palette, drawn only in entries no team or arena fragment rewrites.
class tools_Teamgen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RunTool("teamgen", out.Root())); }
  static std::vector<std::string> Files(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
  }
  TempFolder out;
};

TEST_F(tools_Teamgen, TwoRunsWriteTheSameBytes) {
  TempFolder again;
  ASSERT_TRUE(RunTool("teamgen", again.Root()));
  const std::vector<std::string> files = Files(out.Root());
  ASSERT_EQ(files, Files(again.Root()));
  EXPECT_GE(files.size(), 14u * 6 + 5 * 3 + 1);  // per team: its file, two fragments, a logo, three waves
  for (const std::string& name : files) EXPECT_EQ(out.Read(name), again.Read(name)) << name;
}

std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

TEST_F(tools_Teamgen, AnnouncerWavesAreAudibleSixteenBitCalls) {
  const char* codes[] = {"CH", "HT", "JA", "VG", "LD", "LA", "MC", "MN", "NM", "NY", "SE", "TO", "TR", "WS"};
  for (const char* code : codes) {
    double previous = 0;
    for (int n : {2, 4, 6}) {
      const std::string name = std::string("Install/Sounds/satun") + code + std::to_string(n) + ".wav";
      SCOPED_TRACE(name);
      ASSERT_TRUE(out.Exists(name));
      const std::string b = out.Read(name);
      ASSERT_GE(b.size(), 44u);
      EXPECT_EQ(b.substr(0, 4), "RIFF");
      EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
      EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
      EXPECT_EQ(Le(b, 20, 2), 1u);   // PCM
      EXPECT_EQ(Le(b, 22, 2), 1u);   // mono
      EXPECT_EQ(Le(b, 34, 2), 16u);  // bits
      const std::uint32_t rate = Le(b, 24, 4);
      EXPECT_EQ(Le(b, 28, 4), rate * 2);
      ASSERT_EQ(b.substr(36, 4), "data");
      const std::uint32_t bytes = Le(b, 40, 4);
      ASSERT_EQ(bytes + 44, b.size());
      double energy = 0;
      for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
        const double v = static_cast<std::int16_t>(Le(b, i, 2));
        energy += v * v;
      }
      const double seconds = bytes / 2.0 / rate, rms = std::sqrt(energy / (bytes / 2.0));
      EXPECT_GT(rms, 1000.0);
      EXPECT_GT(seconds, 0.25);
      EXPECT_LT(seconds, 3.0);
      EXPECT_GT(seconds, previous);
      previous = seconds;
    }
  }
}

TEST_F(tools_Teamgen, LogosAreHudLogosInColoursNoFragmentRewrites) {
  GameApp.Start(GameApp.hMainWnd, nullptr, ThrowOnFatal);
  ASSERT_TRUE(RunTool("palettegen", out.Root()));
  CRefString savedRoot = GameApp.DataRoot;
  GameApp.DataRoot = (out.Root().string() + "/").c_str();
  CGPalette pal{CGPalette::NoDefinition{}};
  ASSERT_EQ(pal.LoadCustomPal(), 256);
  GameApp.DataRoot = savedRoot;
  std::set<std::string> looks;
  int logos = 0;
  for (const auto& entry : fs::directory_iterator(out.Root() / "assets8")) {
    SCOPED_TRACE(entry.path().filename().string());
    ++logos;
    BitmapBlock block = LoadBitmapFile(entry.path().string().c_str());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->biBitCount, 8);
    EXPECT_EQ(block->biWidth, 72);
    EXPECT_EQ(block->biHeight, 24);
    ASSERT_EQ(BitmapColorCount(*block), 256u);
    const RGBQUAD* table = BitmapColorTable(block.get());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i].rgbGreen, pal.aEntries[i].peGreen) << i;
    std::string pixels;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 72; ++x) {
        const int p = PixelAt(block.get(), x, y);
        pixels.push_back(static_cast<char>(p));
        EXPECT_FALSE((p >= 32 && p <= 79) || (p >= 128 && p <= 191) || p == 255) << x << "," << y << ": " << p;
      }
    looks.insert(pixels);
  }
  EXPECT_EQ(logos, 14);
  EXPECT_EQ(looks.size(), 14u) << "two teams share a logo";
}

// A team file's dromers: for each, whether it is a goalie and its three ratings sets by name, as the
// SetRatings<n> / SetGoalieRatings<n> lines write them.
struct DromerSets {
  std::string name;
  bool goalie = false;
  std::map<std::string, int> sets[3];
};

std::vector<DromerSets> ReadDromers(const std::string& text) {
  std::vector<DromerSets> dromers;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "DefineObject") {
      if (line.find("type = Dromer") == std::string::npos) continue;
      DromerSets d;
      const std::size_t at = line.find(" name = ");
      d.name = line.substr(at + 8, line.find(' ', at + 8) - at - 8);
      d.goalie = line.find("modfile = goalie") != std::string::npos;
      dromers.push_back(d);
      continue;
    }
    int set = -1;
    for (int n = 0; n < 3; ++n)
      if (keyword == "SetRatings" + std::to_string(n + 1) || keyword == "SetGoalieRatings" + std::to_string(n + 1))
        set = n;
    if (set < 0 || dromers.empty()) continue;
    std::string name, equals;
    int value = 0;
    while (words >> name && name != "EndRatings" && words >> equals >> value) dromers.back().sets[set][name] = value;
  }
  return dromers;
}

// What the computer players' choices take from a field dromer's ratings, and the values they take
// them in: outside them a decider falls back to a default or reads nonsense (a fighting weight above
// 100, an immunity nobody earned).
struct RatingRange {
  int first, last;  // rating indexes
  int least, most;
};
const RatingRange kFieldRanges[] = {
    {0, 8, 1, 10},      // the 1-10 scale of the body and the skills
    {9, 9, 0, 1},       // long shots: a switch
    {10, 10, 0, 0},     // immunity: only what a pick-up grants
    {11, 11, 0, 1},     // long passes: a switch
    {12, 12, 1, 5},     // the score spread that makes the coach send a carrier to a multiplier
    {13, 13, 1, 10},    // Rok handling
    {14, 14, 10, 150},  // the reach to the swarf, in units
    {15, 15, 100, 100}, // full damage at the start
    {16, 16, 0, 1},     // the callout's gender bit
    {17, 26, 0, 1},     // speed bursts 0-4, leading and trailing: switches
    {27, 29, 1, 10},
    {30, 30, 0, 60},    // how far ahead a partner is worth a pass
    {31, 32, 1, 800},   // squared distances, cut at 800 by the pass decider
    {33, 36, 0, 3},     // free-Rok jobs
    {37, 38, 0, 2},     // off-wing jobs
    {39, 40, -4, 4},    // multiplier hunger
    {41, 42, 0, 1},     // turnstile use
    {43, 46, 1, 10},
    {47, 51, 0, 100},   // fighting move weights in percent
    {52, 53, 1, 127},   // trick bit masks of seven tricks
    {54, 54, 10, 350},  // shot reach; outside it the shot decider uses its own
    {55, 56, 1, 350},
    {57, 58, 1, 400},   // squared aggression reach; outside it the decider uses its own
    {59, 62, 1, 100},
};

TEST_F(tools_Teamgen, EveryFieldDromerHasEveryRatingInRangeAtEachDifficulty) {
  int teams = 0;
  for (const auto& entry : fs::directory_iterator(out.Root())) {
    if (entry.path().extension() != ".HTM") continue;
    ++teams;
    const std::vector<DromerSets> dromers = ReadDromers(out.Read(entry.path().filename().string()));
    ASSERT_EQ(dromers.size(), 5u) << entry.path();
    for (const DromerSets& d : dromers)
      for (int set = 0; set < 3; ++set) {
        SCOPED_TRACE(entry.path().filename().string() + " " + d.name + " set " + std::to_string(set + 1));
        if (d.goalie) {
          EXPECT_EQ(d.sets[set].size(), static_cast<std::size_t>(kGoalieRatingCount));
          continue;
        }
        // Every name is the game's own, and each of the 63 is given.
        ASSERT_EQ(d.sets[set].size(), static_cast<std::size_t>(kDromerRatingCount));
        int fighting = 0;
        for (const RatingRange& range : kFieldRanges)
          for (int k = range.first; k <= range.last; ++k) {
            const auto it = d.sets[set].find(DromerRatingNames[k]);
            ASSERT_NE(it, d.sets[set].end()) << DromerRatingNames[k];
            EXPECT_GE(it->second, range.least) << DromerRatingNames[k];
            EXPECT_LE(it->second, range.most) << DromerRatingNames[k];
            if (k >= 47 && k <= 51) fighting += it->second;
          }
        EXPECT_EQ(fighting, 100) << "the fight move weights are shares of one draw";
      }
  }
  EXPECT_EQ(teams, 16);
}

// The two test teams are outside the catalogue, which keeps the shipped teams in their order; the
// first one's sets rise with the difficulty from the same middle as the second one's three equal sets.
TEST_F(tools_Teamgen, TheTestTeamsRiseAndStayLevelOutsideTheCatalogue) {
  std::istringstream catalogue(out.Read("teams.cat"));
  std::vector<std::string> listed;
  for (std::string line; std::getline(catalogue, line);)
    if (!line.empty() && line[0] != '#') listed.push_back(line);
  ASSERT_EQ(listed.size(), teamtable::kTeams.size());
  for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], std::string(teamtable::kTeams[i].file) + ".HTM");

  // The 1-10 skills summed over a side, per set (the players' own quirks cancel in it).
  auto strength = [&](const char* file, int set) {
    int sum = 0;
    for (const DromerSets& d : ReadDromers(out.Read(file)))
      for (const auto& [name, value] : d.sets[set])
        if (d.goalie || name == "id_RAT_Speed" || name == "id_RAT_ShotPower" || name == "id_RAT_Checking" ||
            name == "id_RAT_PassAccuracy" || name == "id_RAT_RokHandling" || name == "id_RAT_ShotAccuracy" || name == "id_RAT_Balance")
          sum += value;
    return sum;
  };
  EXPECT_LT(strength("TestRise.HTM", 0), strength("TestRise.HTM", 1));
  EXPECT_LT(strength("TestRise.HTM", 1), strength("TestRise.HTM", 2));
  EXPECT_EQ(strength("TestRise.HTM", 1), strength("TestFlat.HTM", 1));
  for (const DromerSets& d : ReadDromers(out.Read("TestFlat.HTM"))) {
    EXPECT_EQ(d.sets[0], d.sets[1]) << d.name;
    EXPECT_EQ(d.sets[1], d.sets[2]) << d.name;
  }
}

// The front-end pictures: one file for each name of the table, and the same bytes on every run.
TEST(tools_PageArt, TwoRunsWriteTheSameFilesOneForEachName) {
  TempFolder first, second;
  ASSERT_TRUE(RunTool("pageart", first.Root()));
  ASSERT_TRUE(RunTool("pageart", second.Root()));
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(first.Root())) names.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (const pageart::Art& art : pageart::AllPageArt()) expected.insert(art.name + ".bmp");
  EXPECT_EQ(names, expected);
  for (const std::string& name : names) {
    ASSERT_TRUE(second.Exists(name)) << name;
    EXPECT_EQ(first.Read(name), second.Read(name)) << name;
  }
}

}  // namespace
