// Tests of the match configuration file, the arena and team loaders as far as they go, and the shipped data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/BufFile.h"
#include "graphics/ModComp.h"
#include "graphics/ModelDatabase.h"
#include "graphics/Palette.h"
#include "match_view.h"
#include "world/Config.h"
#include "world/Gauntlet.h"
#include "world/Team.h"
#include "world/ObjectDef.h"
#include "world/Model.h"
#include "world/ObjectIds.h"
#include "world/config_support.h"

namespace {

std::string Block(const std::string& keyword, const std::string& name) {
  return "DefineObject type = " + keyword + " modfile = m name = " + name + "\nEndObjectDefinition\n";
}

// A team file: the team line, five dromers, four body parts and a Rok; blocks can be swapped for tests.
std::string TeamFile(const std::string& sixthKeyword = "BodyPart", int blocks = 10) {
  std::string text = "DefineTeam name = Test_Team environment = Arena.ENV\n# the roster\n";
  const std::string keywords[10] = {"Dromer", "Dromer", "Dromer", "Dromer", "Dromer",
                                    sixthKeyword, "BodyPart", "BodyPart", "BodyPart", "Rok"};
  for (int i = 0; i < blocks; ++i) text += Block(keywords[i], "Block_" + std::to_string(i));
  return text;
}

const std::string kArena = Block("Drome", "Bowl") + Block("Rok", "Rok") + Block("NGoal", "N") + Block("SGoal", "S");

}  // namespace

using world_GameConfig = ConfigTest;

TEST_F(world_GameConfig, ReadsTheArenaAndBothTeams) {
  folder.Write("Arena.ENV", kArena);
  folder.Write("Home.HTM", TeamFile());
  folder.Write("Away.HTM", TeamFile());
  folder.Write("game.cfg",
               "# the first match\n"
               "Unknown = ignored\n"
               "ENVIRONMENT = Arena.ENV\n"
               "hometeam = Home.HTM\n"
               "AwayTeam\t=\tAway.HTM trailing words\n");
  EXPECT_TRUE(scene.ReadConfigFile("GAME.CFG"));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  EXPECT_EQ(scene.GetArenaCount(), 4);
  EXPECT_EQ(scene.anTeamBlocks[0], 10);
  EXPECT_EQ(scene.anTeamBlocks[1], 10);
  // Striker, defender and goalie of each side and their body parts reach the factory; the substitutes
  // and the teams' Roks do not, and the teams' Roks take no id from the arena's.
  const std::set<int> built = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 94, 95, 96, 97, 98, 99, 100, 101};
  for (int id = 0; id < Sceneman::kObjectSlots; ++id) EXPECT_EQ(scene.GetModel(id) != nullptr, built.count(id) == 1) << id;
  EXPECT_EQ(scene.nRegistered, 18);
  EXPECT_EQ(scene.GetModel(0)->nObjType, 1);
  EXPECT_EQ(scene.GetModel(94)->nObjType, 29);
  EXPECT_EQ(scene.GetModel(6)->nObjType, 2);
  EXPECT_EQ(scene.GetTypeCount(kwRok), 1);
  EXPECT_EQ(scene.GetTypeCount(kwDromer), 0);  // dromer ids come from the team loader
}

TEST_F(world_GameConfig, BadlyFormedLinesAreShownAndStopTheReading) {
  folder.Write("Arena.ENV", kArena);
  folder.Write("Home.HTM", TeamFile());
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"Environment Arena.ENV", "Badly formed Game Config file Environment declaration Arena.ENV!"},
      {"HomeTeam =", "Badly formed Game Config file HomeTeam declaration =!"},
      {"AWAYTEAM", "Badly formed Game Config file AwayTeam declaration !"},
      {"HomeTeam = " + std::string(120, 'h'), "Badly formed Game Config file HomeTeam declaration = " + std::string(120, 'h') + "!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    platform::ClearMessageBoxes();
    scene.anTeamBlocks[0] = 0;
    folder.Write("game.cfg", c.line + "\nHomeTeam = Home.HTM\n");
    EXPECT_FALSE(scene.ReadGameCfg("game.cfg"));
    ASSERT_EQ(platform::MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox(), c.message);
    EXPECT_EQ(scene.anTeamBlocks[0], 0);  // the line after it was not read
  }
}

TEST_F(world_GameConfig, AMissingArenaIsShownAndStopsTheReading) {
  folder.Write("Home.HTM", TeamFile());
  folder.Write("game.cfg", "Environment = Nowhere.ENV\nHomeTeam = Home.HTM\n");
  EXPECT_FALSE(scene.ReadGameCfg("game.cfg"));
  EXPECT_LE(platform::MessageBoxes().size(), 1u);  // the system's text for the failure, and no exit
  EXPECT_EQ(scene.anTeamBlocks[0], 0);
}

TEST_F(world_GameConfig, MissingConfigurationFilesEndTheProgram) {
  EXPECT_THROW(scene.ReadConfigFile("game.cfg"), FatalReport);
  EXPECT_EQ(platform::MessageBoxes().size(), 1u);
  EXPECT_THROW(scene.ReadConfigFile("common.cfg"), FatalReport);
}

TEST_F(world_GameConfig, BrokenTeamFilesAreFatal) {
  folder.Write("Short.HTM", TeamFile("BodyPart", 7));
  folder.Write("Wrong.HTM", TeamFile("Rok"));
  struct Case {
    const char* file;
    bool away;
    std::string message;
  } cases[] = {
      {"Absent.HTM", false, "Can't Open away team file Absent.HTM!"},
      {"Absent.HTM", true, "Can't Open away team file Absent.HTM!"},
      {"Short.HTM", true, "Team definition file incomplete Short.HTM!"},
      {"Wrong.HTM", false, "Team definition file invalid Wrong.HTM!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    scene.ResetNextFreeIds();
    if (c.away) {
      EXPECT_THROW(scene.LoadAwayTeam(c.file), FatalReport);
    } else {
      EXPECT_THROW(scene.LoadHomeTeam(c.file), FatalReport);
    }
    EXPECT_EQ(LastBox(), c.message);
    EXPECT_EQ(scene.bRokSwitch, 0);
  }
}

TEST_F(world_GameConfig, AnArenaHoldsAtMostAHundredObjects) {
  // Dromers take no id here, so the keyword ranges do not run out first.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += Block("Dromer", "D");
  folder.Write("Full.ENV", hundred);
  folder.Write("Over.ENV", hundred + Block("Dromer", "D"));
  bDromeRelight = false;
  EXPECT_TRUE(scene.LoadEnvFile("Full.ENV"));
  EXPECT_TRUE(bDromeRelight) << "a loaded arena is lit afresh";
  EXPECT_EQ(scene.GetArenaCount(), 100);
  EXPECT_EQ(scene.nRegistered, 0);  // dromers of an arena file have no id, so no slot
  EXPECT_TRUE(platform::MessageBoxes().empty());
  EXPECT_THROW(scene.LoadEnvFile("Over.ENV"), FatalReport);
  EXPECT_EQ(LastBox(), "Too many objects in .ENV file");
}

// The data that ships: game.cfg with its arena and teams, and common.cfg, read without a message.
TEST_F(world_GameConfig, TheShippedDataLoads) {
  GameApp.DataRoot = ZENTRIK_DATA_DIR "/";
  EXPECT_TRUE(scene.ReadConfigFile("game.cfg"));
  EXPECT_TRUE(scene.ReadConfigFile("common.cfg"));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  EXPECT_EQ(scene.GetArenaCount(), 21);
  EXPECT_EQ(scene.anTeamBlocks[0], 10);
  EXPECT_EQ(scene.anTeamBlocks[1], 10);
  for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 23, 24, 25, 26, 27, 33, 40, 46, 52, 54, 55, 56, 58, 60, 61, 62,
                 63, 72, 80, 86, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101})
    EXPECT_NE(scene.GetModel(id), nullptr) << id;
  EXPECT_EQ(scene.GetTypeCount(kwRok), 1);
  EXPECT_EQ(scene.GetTypeCount(kwExplosion), 4);
  // The first match is the one the scene manager's start indexes name (home 5, away 10, the arena of
  // team 1): a choice of any other teams or arena then loads them, and choosing these keeps them.
  const CTeamCatalog cat;  // the fixture's scene manager was made before the data root was set
  ASSERT_GT(cat.GetCount(), 10);
  ASSERT_TRUE(scene.pHomeTeam && scene.pAwayTeam);
  EXPECT_STREQ(scene.pHomeTeam->FileName, cat.GetTeam(scene.nHomeIndex)->FileName);
  EXPECT_STREQ(scene.pAwayTeam->FileName, cat.GetTeam(scene.nAwayIndex)->FileName);
  {
    CBufFile config;
    ASSERT_TRUE(config.Open(GameApp.DataRoot + "game.cfg", 1));
    CRefString entry;
    std::string arena;
    char value[64];
    while (config.ReadLine(entry) > 0)
      if (std::sscanf(entry, " Environment = %63s", value) == 1) arena = value;
    EXPECT_EQ(arena, cat.GetTeam(scene.nArenaIndex)->szEnvironment);
  }

  // Every catalogue entry names a team file with a named team line.
  CBufFile catalogue;
  ASSERT_TRUE(catalogue.Open(GameApp.DataRoot + "teams.cat", 1));
  CRefString line;
  int teams = 0;
  char token[kTokenSize];
  while (catalogue.ReadLine(line) > 0) {
    if (!GetNextToken(line, token, nullptr, " \t\r\n", kTokenSize, nullptr) || token[0] == '#') continue;
    ++teams;
    EXPECT_LT(std::string(token).size(), 32u);
    CBufFile team;
    ASSERT_TRUE(team.Open(GameApp.DataRoot + token, 1)) << token;
    bool named = false;
    CRefString teamLine;
    while (team.ReadLine(teamLine) > 0) {
      const char* rest = nullptr;
      char first[kTokenSize];
      if (GetNextToken(teamLine, first, nullptr, " \t", kTokenSize, &rest) && std::string(first) == "DefineTeam") {
        named = rest && std::string(rest).find("name = ") != std::string::npos;
        break;
      }
    }
    EXPECT_TRUE(named) << token;
  }
  EXPECT_EQ(teams, 14);
}

namespace {

namespace fs = std::filesystem;

// The shipped data folder through the game's own loaders, with the model database and a palette, as
// a match loads it.
class world_ShippedData : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    savedDatabase_ = pModelDatabase;
    savedPalette_ = pGPalette;
    savedScene_ = pSceneman;
    for (int i = 0; i < kFolders; ++i) savedFolders_[i] = *Folder(i);
    UseDataFolders(ZENTRIK_DATA_DIR);
    pModelDatabase = &database_;
    pGPalette = &palette_;
  }
  void TearDown() override {
    database_.FreeAll();
    pModelDatabase = savedDatabase_;
    pGPalette = savedPalette_;
    pSceneman = savedScene_;
    for (int i = 0; i < kFolders; ++i) *Folder(i) = savedFolders_[i];
    ConfigTest::TearDown();
  }
  static fs::path Data() { return fs::path(ZENTRIK_DATA_DIR); }
  static fs::path Models() { return Data() / "Models" / "Mdlshd"; }
  // The files named in teams.cat, in catalogue order.
  static std::vector<std::string> CatalogueFiles() {
    CTeamCatalog catalogue;
    std::vector<std::string> files;
    for (const auto& team : catalogue.apTeams) files.emplace_back(static_cast<const char*>(team->FileName));
    return files;
  }
  // The type keyword of every object block of a data file.
  static std::set<std::string> Keywords(const fs::path& file) {
    std::ifstream in(file);
    std::set<std::string> keywords;
    std::string line;
    const std::regex type(R"(^\s*DefineObject\b.*\btype\s*=\s*(\w+))", std::regex::icase);
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, type)) keywords.insert(m[1]);
    return keywords;
  }

  CModelDatabase database_;
  CGPalette palette_{CGPalette::NoDefinition{}};

 private:
  static constexpr int kFolders = 7;
  static CRefString* Folder(int i) {
    CRefString* folders[kFolders] = {&GameApp.DataRoot,     &GameApp.ModelsFolder, &GameApp.AnimFolder, &GameApp.PlansFolder,
                                     &GameApp.SoundsFolder, &GameApp.TexturesFolder, &GameApp.PicturesFolder};
    return folders[i];
  }
  CModelDatabase* savedDatabase_ = nullptr;
  CGPalette* savedPalette_ = nullptr;
  Sceneman* savedScene_ = nullptr;
  CRefString savedFolders_[kFolders];
};

}  // namespace

// Every team of the catalogue loads for either side: the team line with its logo, ten blocks of the
// right kinds, every model, material list and palette fragment there, each rating set a difficulty
// asks for, and the team's Rok with the nine looks the game switches between.
TEST_F(world_ShippedData, EveryCatalogueTeamLoadsWithItsModelsColoursAndLogo) {
  const std::vector<std::string> files = CatalogueFiles();
  ASSERT_EQ(files.size(), 14u);
  std::set<std::string> names, logos;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    for (int side = 0; side < 2; ++side) {
      Sceneman local;
      pSceneman = &local;
      local.ResetNextFreeIds();
      platform::ClearMessageBoxes();
      try {
        ASSERT_TRUE(side ? local.LoadAwayTeam(files[i].c_str()) : local.LoadHomeTeam(files[i].c_str()));
      } catch (const FatalReport&) {
        FAIL() << LastBox();
      }
      EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
      const CTeam* team = side ? local.pAwayTeam.get() : local.pHomeTeam.get();
      ASSERT_NE(team, nullptr);
      EXPECT_EQ(local.anTeamBlocks[side], 10);
      // The side's dromers (striker, defender, goalie) and body parts.
      for (int id : {side, 2 + side, 4 + side, 94 + 4 * side, 95 + 4 * side, 96 + 4 * side, 97 + 4 * side}) {
        const CModel* model = local.GetModel(id);
        ASSERT_NE(model, nullptr) << "object " << id;
        EXPECT_NE(model->pModelEntry, nullptr) << "object " << id << " has no geometry";
      }
      // The goalie casts no shadow; the field players do.
      for (int id : {side, 2 + side}) EXPECT_TRUE(local.GetModel(id)->pModelRecord->bHasShadow) << "object " << id;
      EXPECT_FALSE(local.GetModel(4 + side)->pModelRecord->bHasShadow);
      if (side) continue;
      names.insert(team->szName);
      logos.insert(team->szLogo);
      EXPECT_TRUE(fs::is_regular_file(Data() / "assets8" / (std::string(team->szLogo) + ".bmp"))) << team->szLogo;
      for (int k = 0; k < 5; ++k) {
        const CObjectDef* def = team->apDefs[k].get();
        ASSERT_NE(def, nullptr) << "block " << k;
        EXPECT_EQ(def->nRatingsKind, k == 2 ? 2 : 1) << "block " << k;
        for (int set = 0; set < 3; ++set) EXPECT_GT(def->GetRatingsCount(set), 0) << "block " << k << " set " << set;
        ASSERT_NE(def->pMaterialList, nullptr);
        EXPECT_TRUE(def->bOwnPalette) << "block " << k;
        EXPECT_TRUE(fs::is_regular_file(Models() / (std::string(def->pMaterialList) + ".qmp"))) << def->pMaterialList;
      }
      // Only the first team's goalie has the special set.
      EXPECT_EQ(team->apDefs[2]->GetRatingsCount(3) > 0, i == 0);
      const CObjectDef* rok = team->apDefs[9].get();
      ASSERT_NE(rok, nullptr);
      EXPECT_EQ(rok->nKeywordIndex, kwRok);
      CModelEntry* rokModel = database_.LoadModel(rok->pModelFile);
      ASSERT_NE(rokModel, nullptr) << rok->pModelFile;
      EXPECT_EQ(rokModel->pRecord->PartCount(), 9);
      EXPECT_NE(database_.GetMaterialList(rokModel, rok->pMaterialList), nullptr);
      local.Destroy();
    }
  }
  EXPECT_EQ(names.size(), files.size()) << "two teams share a name";
  EXPECT_EQ(logos.size(), files.size()) << "two teams share a logo";
}

// Each arena a team names as its home loads with the objects every match needs and its own look: its
// own drome, coloured by its own palette fragment.
TEST_F(world_ShippedData, EveryArenaTheCatalogueNamesLoads) {
  CTeamCatalog catalogue;
  std::set<std::string> arenas, dromes;
  for (const auto& team : catalogue.apTeams) arenas.insert(team->szEnvironment);
  EXPECT_GE(arenas.size(), 4u);
  for (const std::string& arena : arenas) {
    SCOPED_TRACE(arena);
    Sceneman local;
    pSceneman = &local;
    local.ResetNextFreeIds();
    platform::ClearMessageBoxes();
    try {
      ASSERT_TRUE(local.LoadEnvFile(arena.c_str()));
    } catch (const FatalReport&) {
      FAIL() << LastBox();
    }
    EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
    for (int id : {6, 7, 8, 10, 26}) EXPECT_NE(local.GetModel(id), nullptr) << id;
    for (int keyword : {kwRamp, kwMultiplier, kwTurnstile, kwLaserHurdle, kwLimboPole, kwFastLane, kwSlowLane,
                        kwGreenRandomizer, kwRedRandomizer, kwMine, kwSwarf, kwArmory})
      EXPECT_GE(local.GetTypeCount(keyword), 1) << ObjectKeywords[keyword];
    for (int id = 0; id < 102; ++id) {
      if (const CModel* model = local.GetModel(id); model && id != 26) {
        EXPECT_NE(model->pModelEntry, nullptr) << "object " << id << " has no geometry";
      }
    }
    const CModel* drome = local.GetModel(10);
    ASSERT_NE(drome, nullptr);
    ASSERT_NE(drome->pModelRecord, nullptr);
    dromes.insert(drome->pModelRecord->szName);
    EXPECT_TRUE(fs::is_regular_file(Models() / (std::string(drome->pModelRecord->szName) + ".qmp")));
    local.Destroy();
  }
  EXPECT_EQ(dromes.size(), arenas.size()) << "two arenas share a drome";
}

// Object ids are handed back by counting down when an arena is unloaded, so a keyword that both an
// arena and common.cfg define would give back the wrong ids: none does.
TEST_F(world_ShippedData, NoObjectKeywordIsDefinedInBothAnArenaAndCommonCfg) {
  const std::set<std::string> common = Keywords(Data() / "common.cfg");
  ASSERT_TRUE(common.count("MainCamera") && common.count("Explosion"));
  int arenas = 0;
  for (const auto& entry : fs::directory_iterator(Data())) {
    if (entry.path().extension() != ".ENV") continue;
    ++arenas;
    const std::set<std::string> own = Keywords(entry.path());
    ASSERT_TRUE(own.count("Drome")) << entry.path();
    for (const std::string& keyword : own) EXPECT_FALSE(common.count(keyword)) << entry.path().filename() << ": " << keyword;
  }
  EXPECT_GE(arenas, 4);
}

// The ladder has a row per catalogue team, each naming only other teams of the catalogue.
TEST_F(world_ShippedData, TheGauntletLadderNamesOtherCatalogueTeams) {
  const int teams = static_cast<int>(CatalogueFiles().size());
  CGauntlet ladder(8, 2, teams);
  ASSERT_TRUE(ladder.Read("gauntlet.cfg"));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
  for (int row = 0; row < CGauntlet::kRows; ++row) {
    SCOPED_TRACE(row);
    int opponents = 0;
    for (int n = 0; n < CGauntlet::kOpponents; ++n) {
      const int opponent = ladder.GetOpponent(row, n);
      if (opponent == CGauntlet::kNone) continue;
      ++opponents;
      EXPECT_LT(opponent, teams);
      EXPECT_GE(opponent, 0);
      EXPECT_NE(opponent, row);
    }
    if (row < teams) EXPECT_GE(opponents, 10);
    else EXPECT_EQ(opponents, 0);
  }
}
