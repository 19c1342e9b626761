// Tests of the match configuration file, the arena and team loaders as far as they go, and the shipped data.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "core/BufFile.h"
#include "graphics/ModComp.h"
#include "world/Config.h"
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
  EXPECT_EQ(scene.GetArenaCount(), 13);
  EXPECT_EQ(scene.anTeamBlocks[0], 10);
  EXPECT_EQ(scene.anTeamBlocks[1], 10);
  for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 23, 24, 25, 26, 27, 33, 54, 55, 60, 61, 62, 63, 72, 80, 86, 91,
                 92, 93, 94, 95, 96, 97, 98, 99, 100, 101})
    EXPECT_NE(scene.GetModel(id), nullptr) << id;
  EXPECT_EQ(scene.GetTypeCount(kwRok), 1);
  EXPECT_EQ(scene.GetTypeCount(kwExplosion), 4);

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
  EXPECT_EQ(teams, 2);
}
