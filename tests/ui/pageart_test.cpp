// The front end's pictures and texts in the build: every picture a page can load is in the pictures
// folder, reads through the game's own readers at the size of its place on the page and carries the
// base palette; the team files name pictures that are there; the pages' texts are in the string table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "basepalette.h"
#include "core/Bitmap.h"
#include "core/GameApp.h"
#include "pagearttable.h"
#include "platform/platform.h"
#include "platform/win32.h"
#include "resources/resources.h"
#include "ui/DIBitmap.h"
#include "ui/TeamArt.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPictures = fs::path(ZENTRIK_DATA_DIR) / "assets8";

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// The game's pictures folder and a main window, as the front end has them.
class ui_PageArt : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearMessageBoxes();
    savedPictures_ = GameApp.PicturesFolder;
    savedWindow_ = GameApp.hMainWnd;
    GameApp.PicturesFolder = kPictures.string().c_str();
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ui_PageArt";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "ui_PageArt", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    GameApp.hMainWnd = window_;
  }
  void TearDown() override {
    GameApp.PicturesFolder = savedPictures_;
    GameApp.hMainWnd = savedWindow_;
    DestroyWindow(window_);
  }

  // Every name the table has, for the checks of the pages' own tables.
  static const std::set<std::string>& TableNames() {
    static const std::set<std::string> names = [] {
      std::set<std::string> out;
      for (const pageart::Art& art : pageart::AllPageArt()) out.insert(art.name);
      return out;
    }();
    return names;
  }
  static void ExpectPicture(const std::string& name) {
    EXPECT_TRUE(TableNames().count(name)) << name << " is missing from the picture table";
    EXPECT_TRUE(fs::exists(kPictures / (name + ".bmp"))) << name;
  }

 private:
  CRefString savedPictures_;
  HWND savedWindow_ = nullptr, window_ = nullptr;
};

TEST_F(ui_PageArt, EveryPictureReadsAtItsSizeOnTheBasePalette) {
  const std::vector<assetlib::Rgb> palette = basepalette::Colours();
  const std::vector<pageart::Art> table = pageart::AllPageArt();
  ASSERT_GT(table.size(), 1000u);
  for (const pageart::Art& art : table) {
    SCOPED_TRACE(art.name);
    BitmapBlock block = LoadPicture(&GameApp, art.name.c_str());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->biBitCount, 8);
    EXPECT_EQ(block->biWidth, art.width);
    EXPECT_EQ(std::abs(block->biHeight), art.height);
    ASSERT_EQ(BitmapColorCount(*block), 256u);
    const RGBQUAD* colours = BitmapColorTable(block.get());
    bool same = true;
    for (int i = 0; i < 256; ++i)
      same = same && colours[i].rgbRed == palette[i].red && colours[i].rgbGreen == palette[i].green &&
             colours[i].rgbBlue == palette[i].blue;
    EXPECT_TRUE(same) << "not on the base palette";
    // The pages draw through GDI: the picture becomes a bitmap of its size with a palette.
    HPALETTE picturePalette = nullptr;
    HBITMAP bitmap = LoadDIBitmap(art.name.c_str(), &picturePalette);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, art.width);
    EXPECT_EQ(info.bmHeight, art.height);
    EXPECT_NE(picturePalette, nullptr);
    DeleteObject(bitmap);
    if (picturePalette) DeleteObject(picturePalette);
  }
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

TEST_F(ui_PageArt, NamesAreUniqueWhateverTheCase) {
  // A folder that ignores case would let one picture overwrite another.
  std::map<std::string, std::string> seen;
  for (const pageart::Art& art : pageart::AllPageArt()) {
    std::string key = art.name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto [it, fresh] = seen.emplace(key, art.name);
    EXPECT_TRUE(fresh) << art.name << " and " << it->second;
  }
}

TEST_F(ui_PageArt, StatesAndFramesLookDifferent) {
  // A button's three states, and each frame of an animation against the one before, differ in their
  // pixels, so a player sees the highlight, the press and the motion.
  std::map<std::string, std::vector<std::string>> groups;
  const std::vector<pageart::Art> table = pageart::AllPageArt();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const pageart::Art& art = table[i];
    if (art.role == pageart::Role::Button && i + 2 < table.size() && art.state == 0 && table[i + 1].state == 1)
      groups["button " + art.name] = {art.name, table[i + 1].name, table[i + 2].name};
    if (art.frames > 1 && art.role != pageart::Role::Bar && i > 0 && table[i - 1].role == art.role &&
        table[i - 1].frame + 1 == art.frame && table[i - 1].frames == art.frames)
      groups["frames " + art.name] = {table[i - 1].name, art.name};
  }
  EXPECT_GT(groups.size(), 500u);
  auto pixels = [](const std::string& name) {
    BitmapBlock block = LoadPicture(&GameApp, name.c_str());
    if (!block) return std::string();
    const std::size_t size = BitmapRowBytes(block->biWidth, 8) * static_cast<std::size_t>(std::abs(block->biHeight));
    return std::string(reinterpret_cast<const char*>(BitmapPixels(block.get())), size);
  };
  for (const auto& [what, names] : groups)
    for (std::size_t a = 0; a < names.size(); ++a)
      for (std::size_t b = a + 1; b < names.size(); ++b)
        EXPECT_TRUE(pixels(names[a]) != pixels(names[b])) << what << ": " << names[a] << " and " << names[b] << " alike";
}

TEST_F(ui_PageArt, ThePagesTeamTableNamesPicturesThatAreThere) {
  for (const TeamArt& team : TeamArtCodes) {
    SCOPED_TRACE(team.pszCode);
    const std::string turntable = team.pszTurntable;
    ASSERT_EQ(turntable.substr(5), "01");
    for (int n = 1; n <= 10; ++n) ExpectPicture(turntable.substr(0, 5) + (n < 10 ? "0" : "") + std::to_string(n));
    for (const char* name : {team.pszSlate, team.apszCaptains[0], team.apszCaptains[1], team.pszText, team.pszCorner,
                             team.pszArena})
      ExpectPicture(name);
  }
}

// The value of key in a team file's DefineTeam line, as "key = value".
std::string TeamValue(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  std::string word, previous, beforeThat;
  while (words >> word) {
    if (previous == "=" && beforeThat == key) return word;
    beforeThat = previous;
    previous = word;
  }
  return {};
}

TEST_F(ui_PageArt, EveryCatalogueTeamNamesPicturesThatAreThere) {
  std::ifstream catalogue(fs::path(ZENTRIK_DATA_DIR) / "teams.cat");
  ASSERT_TRUE(catalogue);
  std::string file;
  int teams = 0;
  while (std::getline(catalogue, file)) {
    if (file.empty() || file[0] == '#') continue;
    SCOPED_TRACE(file);
    std::ifstream team(fs::path(ZENTRIK_DATA_DIR) / file);
    ASSERT_TRUE(team);
    std::string line;
    while (std::getline(team, line) && line.rfind("DefineTeam", 0) != 0) {
    }
    ASSERT_EQ(line.rfind("DefineTeam", 0), 0u);
    // The pages show the select logo and the drome exterior, the HUD the logo.
    for (const char* key : {"tslogo", "dromext"}) {
      const std::string name = TeamValue(line, key);
      ASSERT_FALSE(name.empty()) << key;
      ExpectPicture(name);
    }
    EXPECT_TRUE(fs::exists(kPictures / (TeamValue(line, "idlogo") + ".bmp")));
    ++teams;
  }
  EXPECT_EQ(teams, 14);
}

TEST_F(ui_PageArt, FixedNamesOfThePagesAreInTheTable) {
  // Names the pages build by rule rather than from a list: the award and finale animations, the
  // drome exterior's ladder numbers, the key pictures, the volume bars and the jumbotron's ads.
  for (const char* stem : {"rtw", "anvil", "crush", "archr", "super", "razor"})
    for (int n = 0; n <= 30; ++n) ExpectPicture(stem + std::string(n < 10 ? "0" : "") + std::to_string(n));
  for (int n = 1; n <= 60; ++n) ExpectPicture("finan" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  for (int n = 1; n <= 11; ++n) ExpectPicture("match" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  for (const char* name : {"matchFN", "matchSP", "key-", "Dromext", "torsta2"}) ExpectPicture(name);
  for (char c = 'a'; c <= 'z'; ++c) ExpectPicture(std::string("key") + c);
  for (int n = 0; n <= 8; ++n) ExpectPicture("opbar" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) ExpectPicture("jumbad0" + std::to_string(n));
  for (int n = 1; n <= 5; ++n) ExpectPicture("credit" + std::to_string(n));
  int keys = 26;
  for (const pageart::KeyCap& key : pageart::kNamedKeys) {
    ExpectPicture(key.name);
    ++keys;
  }
  EXPECT_EQ(keys, 49);
}

TEST(ui_PageTexts, ThePagesTextsAreInTheStringTable) {
  const struct {
    unsigned id;
    const char* text;
  } cases[] = {
      {36, "Out of memory!"},
      {162, "Do You Really Want to Quit?"},
      {163, "Afraid of losing your head?"},
      {164, "Can't hack it?"},
      {165, "Quit"},
      {166,
       "To configure your joystick or gamepad, exit Zentrik and use the Joystick Control Panel to set up your input "
       "device. If your input device allows you to assign keystrokes to gamepad buttons, close this message and "
       "press F1. "},
      {169, "Consult the Game Pad Setup section of the Zentrik Help file for specific instructions. "},
  };
  for (const auto& c : cases) {
    const char* text = resources::FindString(c.id);
    ASSERT_NE(text, nullptr) << c.id;
    EXPECT_STREQ(text, c.text) << c.id;
    // Through the loader the pages use, whole.
    char buffer[512];
    EXPECT_EQ(LoadStringA(platform::ProgramInstance(), c.id, buffer, sizeof buffer), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
}

}  // namespace
