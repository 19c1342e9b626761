// Tests of the team files and the arena files as the scene manager loads, unloads and switches them
// between matches, and of the announcer waves it keeps in the sound folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "net/NetGlobals.h"
#include "support/recording_hud.h"
#include "world/Model.h"
#include "world/ObjectDef.h"
#include "world/ObjectIds.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"
#include "world/Team.h"
#include "world/scene_support.h"

namespace {

std::string Block(const std::string& keyword, const std::string& name, const std::string& lines = "") {
  return "DefineObject type = " + keyword + " modfile = m name = " + name + "\n" + lines + "EndObjectDefinition\n";
}

// A whole team file: five dromers (the field dromers with a speed of `speed` in set 0 and speed + 10
// in set 1), four body parts and the team's Rok.
std::string TeamFile(const std::string& name, const std::string& arena, int speed = 1) {
  std::string text = "DefineTeam name = " + name + " idlogo = " + name + "_logo environment = " + arena + "\n";
  const std::string sets = "SetRatings1 id_RAT_Speed = " + std::to_string(speed) + " id_RAT_Damage = 90\n" +
                           "SetRatings2 id_RAT_Speed = " + std::to_string(speed + 10) + " id_RAT_Damage = 80\n";
  for (int i = 0; i < 5; ++i) text += Block("Dromer", name + "_" + std::to_string(i), i == 2 ? "" : sets);
  for (int i = 0; i < 4; ++i) text += Block("BodyPart", "Part_" + std::to_string(i));
  return text + Block("Rok", name + "_Rok");
}

// An arena: the drome, the Rok, the two goals and `ramps` ramps.
std::string ArenaFile(const std::string& name, int ramps) {
  std::string text = Block("Drome", name + "_Bowl") + Block("Rok", name + "_Rok") + Block("NGoal", "N") + Block("SGoal", "S");
  for (int i = 0; i < ramps; ++i) text += Block("Ramp", "Ramp_" + std::to_string(i));
  return text;
}

class world_Team : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedSounds_ = GameApp.SoundsFolder;
    GameApp.SoundsFolder = (folder.Root().string() + "/Sounds").c_str();
    folder.Write("Sounds/placeholder", "");
  }
  void TearDown() override {
    NetworkGameOn = 0;
    GameApp.SoundsFolder = savedSounds_;
    SceneTest::TearDown();
  }

  // A catalogue of teams: the i-th named Team<i>, at home in Arena<i>.ENV (written with i ramps).
  void WriteCatalogue(int teams) {
    std::string list;
    for (int i = 0; i < teams; ++i) {
      const std::string n = std::to_string(i);
      folder.Write("Team" + n + ".HTM", TeamFile("Team" + n, "Arena" + n + ".ENV", 10 * i));
      folder.Write("Arena" + n + ".ENV", ArenaFile("Arena" + n, i));
      list += "Team" + n + ".HTM\n";
    }
    // The installation's announcer waves, each holding its own name.
    for (const char* code : {"CH", "HT", "JA", "VG", "WS"})
      for (int n : {2, 4, 6}) {
        const std::string name = std::string("satun") + code + std::to_string(n) + ".wav";
        folder.Write("Install/Sounds/" + name, "install " + name);
      }
    folder.Write("teams.cat", list);
    scene.pTeamCatalog = std::make_unique<CTeamCatalog>();
    ASSERT_EQ(scene.pTeamCatalog->GetCount(), teams) << LastBox();
  }

  // The models of one side: the three dromers, then the four body parts.
  static std::vector<int> SideIds(int side) {
    return side ? std::vector<int>{1, 3, 5, 98, 99, 100, 101} : std::vector<int>{0, 2, 4, 94, 95, 96, 97};
  }

 private:
  CRefString savedSounds_;
};

}  // namespace

TEST_F(world_Team, ATeamIsLoadedUnloadedAndAnotherTakesTheSameIds) {
  folder.Write("Hawks.HTM", TeamFile("Hawks", "A.ENV"));
  folder.Write("Owls.HTM", TeamFile("Owls", "A.ENV"));
  RecordingHud hud;
  const SceneCounts empty = CountsOf(scene);

  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    ASSERT_TRUE(side ? scene.LoadAwayTeam("Hawks.HTM") : scene.LoadHomeTeam("Hawks.HTM"));
    CTeam* team = side ? scene.pAwayTeam.get() : scene.pHomeTeam.get();
    ASSERT_NE(team, nullptr);
    EXPECT_STREQ(team->FileName, "Hawks.HTM");
    EXPECT_STREQ(team->szName, "Hawks");
    const std::vector<int> ids = SideIds(side);
    const int liveSlots[7] = {0, 1, 2, 5, 6, 7, 8};
    for (int n = 0; n < 7; ++n) {
      CModel* live = team->apLive[liveSlots[n]];
      ASSERT_NE(live, nullptr) << n;
      EXPECT_EQ(live->nObjectId, ids[static_cast<std::size_t>(n)]);
      EXPECT_EQ(scene.GetModel(ids[static_cast<std::size_t>(n)]), live);
    }
    for (int i : {3, 4, 9}) EXPECT_EQ(team->apLive[i], nullptr) << "substitutes and the Rok are not built";
    for (int i = 0; i < CTeam::kDefinitions; ++i) {
      const bool kept = i < 5 || i == 9;  // the body parts' definitions go once they are built
      EXPECT_EQ(team->apDefs[i] != nullptr, kept) << i;
      if (kept) {
        EXPECT_EQ(team->apDefs[i]->nAway, side) << i;
      }
    }
    EXPECT_EQ(team->anOnIce[0], 0);
    EXPECT_EQ(team->anOnIce[1], 1);
  }
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"SetHomeLogo Hawks_logo", "SetAwayLogo Hawks_logo"}));
  EXPECT_EQ(scene.nRegistered, 14);

  // Unloaded, nothing of the home side is left, in the table, the active list or the human dromers.
  scene.apHumanDromers[0] = scene.apHumanDromers[1] = scene.GetModel(0);
  EXPECT_TRUE(scene.UnloadHomeTeam());
  EXPECT_EQ(scene.pHomeTeam, nullptr);
  EXPECT_EQ(scene.nHomeIndex, -1);
  EXPECT_FALSE(scene.UnloadHomeTeam()) << "no team left to unload";
  for (int id : SideIds(0)) EXPECT_EQ(scene.GetModel(id), nullptr) << id;
  const std::vector<int> home = SideIds(0);
  for (int i = 0; i < scene.nActive; ++i)
    EXPECT_EQ(std::count(home.begin(), home.end(), scene.apActive[i]->nObjectId), 0) << "only the away side steps";
  EXPECT_EQ(scene.apHumanDromers[0], nullptr);
  EXPECT_EQ(scene.apHumanDromers[1], nullptr);
  EXPECT_EQ(scene.nRegistered, 7);

  // Another team takes the same ids.
  ASSERT_TRUE(scene.LoadHomeTeam("Owls.HTM"));
  for (int id : SideIds(0)) ASSERT_NE(scene.GetModel(id), nullptr) << id;
  EXPECT_STREQ(scene.GetModel(0)->pName, "Owls 0");
  EXPECT_STREQ(scene.GetModel(94)->pName, "Part 0");

  EXPECT_TRUE(scene.UnloadHomeTeam());
  EXPECT_TRUE(scene.UnloadAwayTeam());
  EXPECT_EQ(CountsOf(scene), empty);
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
}

TEST_F(world_Team, TheRosterTakesTheRatingsOfTheDifficulty) {
  // Roster 0, 1, 2, 3 are the team file's dromers 0, 1, 3 and 4; set 0 has speed 5, set 1 speed 15.
  // Dromer 4 is written without ratings.
  std::string file = TeamFile("Hawks", "A.ENV", 5);
  const std::string lastDromer = "name = Hawks_4\n";
  const std::size_t at = file.find(lastDromer) + lastDromer.size();
  file.erase(at, file.find("EndObjectDefinition", at) - at);
  folder.Write("Hawks.HTM", file);
  struct Case {
    int difficulty;
    int network;
    float speed, damage;
  } const cases[] = {
      {0, 0, 5.0f, 90.0f},   // set 0
      {1, 0, 15.0f, 80.0f},  // set 1
      {2, 0, 5.0f, 90.0f},   // set 2 is absent: set 0
      {1, 1, 5.0f, 90.0f},   // a network game plays set 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 10 + c.network);
    scene.nDifficulty = c.difficulty;
    NetworkGameOn = c.network;
    scene.UnloadHomeTeam();
    ASSERT_TRUE(scene.LoadHomeTeam("Hawks.HTM"));
    const CTeam& team = *scene.pHomeTeam;
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(team.aRoster[r].Get(id_RAT_Speed), c.speed) << r;
      EXPECT_EQ(team.aRoster[r].Get(id_RAT_Damage), c.damage) << r;
      EXPECT_EQ(team.aStats[r].Get(0), 0.0f) << r;
    }
    // Without any set the roster player keeps the record's starting values.
    EXPECT_EQ(team.aRoster[3].Get(id_RAT_Speed), 7.0f);
    EXPECT_EQ(team.aRoster[3].Get(id_RAT_Damage), 100.0f);
  }
}

// A team file places its players for the home half: the away side stands mirrored across the centre
// line, facing the mirrored way, and its substitutes' definitions come on there too.
TEST_F(world_Team, TheAwaySideStartsOnTheOtherHalf) {
  std::string text = "DefineTeam name = Kites idlogo = k environment = A.ENV\n";
  for (int i = 0; i < 5; ++i)
    text += Block("Dromer", "Kite_" + std::to_string(i),
                  "SetMotionParams pos = " + std::to_string(10 + i) + ".0 " + std::to_string(40 + 20 * i) +
                      ".0 -90.0 azim = 30.0\n");
  for (int i = 0; i < 4; ++i) text += Block("BodyPart", "Part_" + std::to_string(i));
  folder.Write("Kites.HTM", text + Block("Rok", "Kite_Rok"));
  ASSERT_TRUE(scene.LoadHomeTeam("Kites.HTM"));
  ASSERT_TRUE(scene.LoadAwayTeam("Kites.HTM"));
  constexpr float kHalf = 0.5f;  // sin 30
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const float own = side ? -1.0f : 1.0f;
    const CTeam* team = side ? scene.pAwayTeam.get() : scene.pHomeTeam.get();
    for (int n = 0; n < 3; ++n) {
      const CSurfaceMotion* motion = scene.GetModel(side + 2 * n)->GetMotion();
      EXPECT_FLOAT_EQ(motion->vPosition.x, 10.0f + n) << n;
      EXPECT_FLOAT_EQ(motion->vPosition.y, own * (40.0f + 20 * n)) << n;
      EXPECT_FLOAT_EQ(motion->vPosition.z, -90.0f) << n;
      EXPECT_NEAR(motion->vFacing.y, -own * kHalf, 1e-5f) << n;
    }
    for (int i : {3, 4}) EXPECT_FLOAT_EQ(team->apDefs[i]->vPos[1], own * (40.0f + 20 * i)) << i;
  }
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
}

TEST_F(world_Team, SwitchingTeamsLoadsOnlyWhatChanged) {
  WriteCatalogue(3);
  ASSERT_TRUE(scene.SetTeams(0, 1));
  EXPECT_EQ(scene.nHomeIndex, 0);
  EXPECT_EQ(scene.nAwayIndex, 1);
  ASSERT_NE(scene.pHomeTeam, nullptr);
  ASSERT_NE(scene.pAwayTeam, nullptr);
  EXPECT_STREQ(scene.pHomeTeam->szName, "Team0");
  EXPECT_STREQ(scene.pAwayTeam->szName, "Team1");
  EXPECT_EQ(scene.apHumanDromers[0], scene.GetModel(0)) << "the new striker is played from here";

  // The same home index keeps its team; the new away index loads its own.
  scene.pHomeTeam->anOnIce[0] = 3;  // a mark that a reloaded record would not have
  ASSERT_TRUE(scene.SetTeams(0, 2));
  EXPECT_EQ(scene.pHomeTeam->anOnIce[0], 3);
  EXPECT_STREQ(scene.pAwayTeam->szName, "Team2");
  EXPECT_EQ(scene.nRegistered, 14);

  // The reload flag reloads both, and is cleared.
  scene.pHomeTeam->anOnIce[0] = scene.pAwayTeam->anOnIce[0] = 3;  // only a reloaded record has 0 again
  scene.bReloadTeams = 1;
  ASSERT_TRUE(scene.SetTeams(0, 2));
  EXPECT_EQ(scene.pHomeTeam->anOnIce[0], 0);
  EXPECT_EQ(scene.pAwayTeam->anOnIce[0], 0);
  EXPECT_STREQ(scene.pHomeTeam->szName, "Team0");
  EXPECT_EQ(scene.bReloadTeams, 0);
  EXPECT_EQ(scene.nRegistered, 14);
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();

  // An index beyond the catalogue, on either side, is fatal.
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    platform::ClearMessageBoxes();
    EXPECT_THROW(scene.SetTeams(side ? 0 : 3, side ? 3 : 2), FatalReport);
    EXPECT_EQ(LastBox(), "Error initializing home team\n");
  }
}

TEST_F(world_Team, AnArenaIsUnloadedLastObjectFirstAndItsIdsComeBack) {
  folder.Write("Three.ENV", ArenaFile("Three", 3));
  folder.Write("One.ENV", ArenaFile("One", 1));
  const SceneCounts empty = CountsOf(scene);
  ASSERT_TRUE(scene.LoadEnvFile("Three.ENV"));
  EXPECT_EQ(scene.GetArenaCount(), 7);
  const int ids[7] = {10, 6, 7, 8, 12, 13, 14};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(scene.GetArenaId(n), ids[n]) << n;
  EXPECT_EQ(scene.GetArenaId(7), -1);
  ASSERT_NE(scene.GetArenaRokDef(), nullptr);
  EXPECT_STREQ(scene.GetArenaRokDef()->pName, "Three Rok");
  EXPECT_EQ(scene.GetTypeCount(kwRamp), 3);
  EXPECT_FALSE(scene.IsActive(scene.GetModel(10))) << "the drome is never stepped";

  // Loading another arena unloads this one first: its ramps start again at 12.
  ASSERT_TRUE(scene.LoadEnvFile("One.ENV"));
  EXPECT_EQ(scene.GetArenaCount(), 5);
  EXPECT_EQ(scene.GetArenaId(4), 12);
  EXPECT_EQ(scene.GetModel(13), nullptr);
  EXPECT_EQ(scene.GetTypeCount(kwRamp), 1);
  EXPECT_STREQ(scene.GetModel(10)->pName, "One Bowl");

  scene.UnloadEnvironment();
  EXPECT_EQ(scene.GetArenaCount(), 0);
  EXPECT_EQ(scene.GetArenaRokDef(), nullptr);
  EXPECT_EQ(CountsOf(scene), empty);
  scene.UnloadEnvironment();  // nothing loaded: nothing to do
  EXPECT_EQ(CountsOf(scene), empty);
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();
}

TEST_F(world_Team, AnArenaThatFailsToLoadIsTriedAgain) {
  WriteCatalogue(2);
  std::filesystem::remove(folder.At("Arena1.ENV"));
  ASSERT_TRUE(scene.SetEnvironment(0));
  EXPECT_EQ(scene.nArenaIndex, 0);
  EXPECT_STREQ(scene.GetModel(10)->pName, "Arena0 Bowl");
  EXPECT_TRUE(scene.SetEnvironment(0)) << "the same index: nothing to load";

  // A missing arena file: the old arena is gone, and no index claims an arena.
  EXPECT_FALSE(scene.SetEnvironment(1));
  EXPECT_EQ(platform::MessageBoxes().size(), 1u) << "the system's text, and no exit";
  EXPECT_EQ(scene.nArenaIndex, -1);
  EXPECT_EQ(scene.GetArenaCount(), 0);
  EXPECT_EQ(scene.GetModel(10), nullptr);

  // Once the file is there, the same index loads.
  folder.Write("Arena1.ENV", ArenaFile("Arena1", 1));
  ASSERT_TRUE(scene.SetEnvironment(1));
  EXPECT_EQ(scene.nArenaIndex, 1);
  EXPECT_STREQ(scene.GetModel(10)->pName, "Arena1 Bowl");
  // Back to the first arena after a failure on it.
  std::filesystem::rename(folder.At("Arena0.ENV"), folder.At("Later.ENV"));
  EXPECT_FALSE(scene.SetEnvironment(0));
  std::filesystem::rename(folder.At("Later.ENV"), folder.At("Arena0.ENV"));
  ASSERT_TRUE(scene.SetEnvironment(0));
  EXPECT_STREQ(scene.GetModel(10)->pName, "Arena0 Bowl");
  EXPECT_EQ(scene.GetTypeCount(kwRamp), 0);

  EXPECT_FALSE(scene.SetEnvironment(2)) << "beyond the catalogue";
  EXPECT_FALSE(scene.SetEnvironment(-5));
}

TEST_F(world_Team, OnlyTheMissingAnnouncerWavesAreCopiedAndOthersDeleted) {
  WriteCatalogue(1);
  // The sound folder: a wave already there (in other letters), waves of other teams, other files.
  folder.Write("Sounds/SATUNch4.WAV", "kept");
  folder.Write("Sounds/satunVG2.wav", "stale");
  folder.Write("Sounds/satunXX9.wav", "stale");
  folder.Write("Sounds/other.wav", "other");
  folder.Write("Sounds/satunCH2.txt", "not a wave");

  auto waves = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Root() / "Sounds")) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> others = {"other.wav", "satunCH2.txt", "placeholder"};
  auto with = [&](std::set<std::string> names) {
    names.insert(others.begin(), others.end());
    return names;
  };

  struct Step {
    int home, away;
    std::set<std::string> after;
  } const steps[] = {
      {0, 1, with({"satunCH2.wav", "SATUNch4.WAV", "satunCH6.wav", "satunHT2.wav", "satunHT4.wav", "satunHT6.wav"})},
      {2, 1, with({"satunJA2.wav", "satunJA4.wav", "satunJA6.wav", "satunHT2.wav", "satunHT4.wav", "satunHT6.wav"})},
      // A team beyond the code table has no waves: only the other team's are there.
      {13, 20, with({"satunWS2.wav", "satunWS4.wav", "satunWS6.wav"})},
      {-1, 13, with({"satunWS2.wav", "satunWS4.wav", "satunWS6.wav"})},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.home) + " " + std::to_string(s.away));
    EXPECT_TRUE(scene.PrepareAnnouncerWaves(s.home, s.away));
    EXPECT_EQ(waves(), s.after);
  }
  EXPECT_EQ(folder.Read("Sounds/satunWS4.wav"), "install satunWS4.wav");
  EXPECT_EQ(folder.Read("Sounds/other.wav"), "other");

  // The wave that was there already was not copied again.
  folder.Write("Sounds/SATUNch4.WAV", "kept");
  ASSERT_TRUE(scene.PrepareAnnouncerWaves(0, 13));
  EXPECT_EQ(folder.Read("Sounds/SATUNch4.WAV"), "kept");
  EXPECT_EQ(folder.Read("Sounds/satunCH2.wav"), "install satunCH2.wav");

  // All six there: nothing else happens, not even to a stale wave.
  folder.Write("Sounds/satunVG2.wav", "stale");
  ASSERT_TRUE(scene.PrepareAnnouncerWaves(0, 13));
  EXPECT_TRUE(folder.Exists("Sounds/satunVG2.wav"));
  EXPECT_TRUE(platform::MessageBoxes().empty()) << LastBox();

  // SetTeams prepares the waves of its teams.
  std::filesystem::remove(folder.At("Sounds/satunCH6.wav"));
  ASSERT_TRUE(scene.SetTeams(0, 0));
  EXPECT_EQ(waves(), with({"satunCH2.wav", "SATUNch4.WAV", "satunCH6.wav"}));
}
