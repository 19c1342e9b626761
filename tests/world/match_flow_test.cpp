// The match flow over the shipped data: an exhibition of two catalogue teams in every arena the
// catalogue names, each played for its three periods and unloaded before the next pair is loaded.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/GameApp.h"
#include "core/temp_folder.h"
#include "resources/resources.h"
#include "support/match_fixture.h"
#include "world/BoundBubble.h"
#include "world/Team.h"
#include "world/config_support.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class world_MatchFlow : public ConfigTest {};

constexpr int kJumbotron = 17;  // the page the scene manager hands over to after every period
constexpr int kStartClock = 0;  // the message that starts the period clock

}  // namespace

TEST_F(world_MatchFlow, EveryArenaOfTheCatalogueHostsAWholeMatchAndLeavesNothingBehind) {
  MatchFixture::Options options;
  options.stepMs = 180;  // below the clock's 200 ms stall limit: the pauses between periods pass quickly
  MatchFixture match(options);
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  Sceneman& scene = match.scene;
  ASSERT_NE(scene.pTeamCatalog, nullptr);
  const CTeamCatalog& catalogue = *scene.pTeamCatalog;
  ASSERT_GE(catalogue.GetCount(), 2);

  // The announcer waves go to a sound folder of the test's own, from the installation when it has them.
  TempFolder sounds;
  const CRefString savedSounds = GameApp.SoundsFolder;
  GameApp.SoundsFolder = sounds.Root().string().c_str();
  const bool installed = std::filesystem::exists(ZENTRIK_DATA_DIR "/Install/Sounds");

  // What stays from match to match: the objects of common.cfg.
  scene.UnloadHomeTeam();
  scene.UnloadAwayTeam();
  scene.UnloadEnvironment();
  const SceneCounts common = CountsOf(scene);
  EXPECT_EQ(common.slots.count(0), 0u);
  EXPECT_EQ(common.slots.count(10), 0u);

  std::set<std::string> played;
  for (int arena = 0; arena < catalogue.GetCount(); ++arena) {
    const std::string environment = catalogue.GetTeam(arena)->szEnvironment;
    if (!played.insert(Lower(environment)).second) continue;
    const int home = arena, away = (arena + 1) % catalogue.GetCount();
    SCOPED_TRACE(environment + ": " + catalogue.GetTeam(home)->szName + " v " + catalogue.GetTeam(away)->szName);
    platform::ClearMessageBoxes();

    // The front end's way into a match.
    ASSERT_TRUE(scene.SetTeams(home, away)) << MatchFixture::Boxes();
    ASSERT_TRUE(scene.SetEnvironment(arena)) << MatchFixture::Boxes();
    ASSERT_NE(scene.pHomeTeam, nullptr);
    ASSERT_NE(scene.pAwayTeam, nullptr);
    EXPECT_STREQ(scene.pHomeTeam->FileName, catalogue.GetTeam(home)->FileName);
    EXPECT_STREQ(scene.pAwayTeam->FileName, catalogue.GetTeam(away)->FileName);
    ASSERT_NE(scene.GetModel(10), nullptr) << "the arena's drome";
    for (int id : {0, 1, 2, 3, 4, 5}) ASSERT_NE(scene.GetModel(id), nullptr) << id;
    int arenaModels = 0;
    for (int n = 0; n < scene.GetArenaCount(); ++n) arenaModels += scene.GetModel(scene.GetArenaId(n)) ? 1 : 0;
    EXPECT_GT(arenaModels, 0);
    EXPECT_EQ(scene.nRegistered, common.registered + 14 + arenaModels);
    EXPECT_EQ(scene.apHumanDromers[0], scene.GetModel(0));

    scene.nPeriodLength = 3000;  // short periods: the hand-over between them is what is played here
    scene.ResetPeriodNumber();
    // The start gun's work until its plan exists: the clock runs once play is restarted.
    auto startPeriod = [&] {
      scene.RestartPlay();
      scene.BroadcastMessage(kStartClock, 0, Sceneman::kReferee);
      GameApp.FrontEndState = kFrontEndInMatch;
    };
    startPeriod();
    scene.nRunState = 1;
    int periods = 0, frames = 0;
    while (scene.Timing.nPeriod < 4 && frames < 4000) {
      match.Run(1);
      ++frames;
      if (GameApp.FrontEndState != kJumbotron) continue;
      // The jumbotron between periods: a key starts the next one.
      ++periods;
      if (scene.Timing.nPeriod < 4) startPeriod();
    }
    EXPECT_EQ(periods, 3);
    EXPECT_EQ(scene.Timing.nPeriod, 4);
    EXPECT_EQ(scene.bReloadTeams, 1) << "the end of the match asks for the teams to be loaded anew";

    std::string boxes;
    for (const auto& box : platform::MessageBoxes())
      if (installed || box.text != resources::FindString(171)) boxes += box.text + "\n";
    EXPECT_EQ(boxes, "");
    if (installed) {
      int waves = 0;
      for (const auto& e : std::filesystem::directory_iterator(sounds.Root())) waves += e.is_regular_file() ? 1 : 0;
      EXPECT_EQ(waves, (home < 14 ? 3 : 0) + (away < 14 && away != home ? 3 : 0));
    }

    // Unloaded, the scene is as it was before the match.
    EXPECT_TRUE(scene.UnloadHomeTeam());
    EXPECT_TRUE(scene.UnloadAwayTeam());
    scene.UnloadEnvironment();
    EXPECT_EQ(CountsOf(scene), common);
  }
  EXPECT_FALSE(played.empty());
  GameApp.SoundsFolder = savedSounds;
}

// Every arena gadget's bubble stands above its model's place, at its height above the floor, whatever
// the frame its model is built in.
TEST(world_ArenaBubbles, EachGadgetsBubbleStandsAboveItsPlace) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  match.Run(1);
  int checked = 0;
  for (int n = 0; n < match.scene.GetArenaCount(); ++n) {
    const int id = match.scene.GetArenaId(n);
    CModel* model = match.Model(id);
    if (!model || !model->pColObj || id == 6 || id == 7 || id == 8 || id == 10) continue;  // Rok, goals, drome
    SCOPED_TRACE(id);
    model->UpdateTransforms();  // as a frame that draws it would
    Vec3 centre;
    model->pColObj->GetWorldCentre(centre);
    const Vec3 at = match.Motion(id)->vPosition;
    EXPECT_NEAR(centre.x, at.x, 1e-3f);
    EXPECT_NEAR(centre.y, at.y, 1e-3f);
    EXPECT_GE(centre.z, at.z - 1e-3f);
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

// The test teams load as a match's sides: the home side's field players grow with the difficulty, the
// away side's stay as they are.
TEST(world_TestTeams, TheRisingSideGrowsWithTheDifficultyTheLevelSideStays) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  match.scene.UnloadHomeTeam();
  match.scene.UnloadAwayTeam();
  ASSERT_TRUE(match.scene.LoadHomeTeam("TestRise.HTM")) << MatchFixture::Boxes();
  ASSERT_TRUE(match.scene.LoadAwayTeam("TestFlat.HTM")) << MatchFixture::Boxes();
  const int skills[] = {id_RAT_WeightClass, id_RAT_Stamina, id_RAT_Checking, id_RAT_Balance,
                        id_RAT_Speed,       id_RAT_ShotPower, id_RAT_RokHandling};
  // A side's field players' skills summed, at a difficulty.
  auto side = [&](int difficulty, int first) {
    EXPECT_TRUE(match.scene.SetDifficulty(difficulty));
    float sum = 0.0f;
    for (int id = first; id < 4; id += 2) {
      const CRatings* ratings = match.Model(id) ? match.Model(id)->GetRatings() : nullptr;
      EXPECT_NE(ratings, nullptr) << id;
      if (ratings)
        for (int k : skills) sum += ratings->Get(k);
    }
    return sum;
  };
  const float rise[3] = {side(0, 0), side(1, 0), side(2, 0)};
  const float flat[3] = {side(0, 1), side(1, 1), side(2, 1)};
  EXPECT_LT(rise[0], rise[1]);
  EXPECT_LT(rise[1], rise[2]);
  EXPECT_EQ(flat[0], flat[1]);
  EXPECT_EQ(flat[1], flat[2]);
  match.Run(20);
  EXPECT_EQ(MatchFixture::Boxes(), "");
}
