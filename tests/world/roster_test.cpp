// Tests of the team roster: substitutions onto the field slots, the bench players' recovery, who may
// be sent in, the bench pairs, the on-ice players' records, and the roster steps of a period's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/NetGlobals.h"
#include "world/Dromer.h"
#include "world/Ratings.h"
#include "world/scene_support.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

// Roster player r's ratings: every rating r + 1 (Speed r + 6), Damage 100; goalie definition 2.
std::unique_ptr<CObjectDef> PlayerDef(int definition) {
  auto def = std::make_unique<CObjectDef>("null");
  def->nType = 1;
  const bool goalie = definition == 2;
  def->nRatingsKind = goalie ? 2 : 1;
  const int count = goalie ? kGoalieRatingCount : kDromerRatingCount;
  def->apRatings[0] = new float[count];
  def->anRatingsCount[0] = static_cast<std::int16_t>(count);
  const int r = definition < 2 ? definition : definition - 1;
  for (int i = 0; i < count; ++i) def->apRatings[0][i] = static_cast<float>(r + 1);
  if (!goalie) {
    def->apRatings[0][id_RAT_Speed] = static_cast<float>(r + 6);
    def->apRatings[0][id_RAT_Damage] = 100.0f;
  }
  def->SetName(("Player_" + std::to_string(definition)).c_str());
  return def;
}

int ActiveIndex(const Sceneman& scene, const CModel* model) {
  for (int i = 0; i < scene.nActive; ++i)
    if (scene.apActive[i] == model) return i;
  return -1;
}

class RosterTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedNetwork_ = NetworkGameOn;
    savedGauntlet_ = GauntletFlag;
    NetworkGameOn = 0;
    GauntletFlag = 0;
    scene.Timing.nPeriod = 1;
    scene.Timing.uNow = 500000;
  }
  void TearDown() override {
    NetworkGameOn = savedNetwork_;
    GauntletFlag = savedGauntlet_;
    SceneTest::TearDown();
  }
  // A team of five dromer definitions on a side, its striker (roster 0) and defender (roster 1) built
  // as the team loader builds them, the records holding every roster player's ratings.
  CTeam* MakeTeam(int side) {
    auto team = std::make_unique<CTeam>();
    for (int d = 0; d < 5; ++d) team->apDefs[d] = PlayerDef(d);
    CTeam* raw = team.get();
    (side ? scene.pAwayTeam : scene.pHomeTeam) = std::move(team);
    scene.CreateModel(raw->apDefs[0].get(), side);
    scene.CreateModel(raw->apDefs[1].get(), side + 2);
    for (int r = 0; r < CTeam::kRoster; ++r) raw->aRoster[r].CopyFrom(raw->RosterDef(r), 0, false);
    return raw;
  }
  CDromer* Dromer(int id) { return dynamic_cast<CDromer*>(scene.GetModel(id)); }

 private:
  std::int32_t savedNetwork_ = 0, savedGauntlet_ = 0;
};

}  // namespace

using world_Roster = RosterTest;

TEST_F(world_Roster, ASubstitutionSwapsThePlayersOnTheSameModel) {
  CTeam* team = MakeTeam(0);
  CDromer* striker = Dromer(0);
  ASSERT_NE(striker, nullptr);
  const int place = ActiveIndex(scene, striker);
  ASSERT_GE(place, 0);
  ASSERT_NEAR(striker->rRatings.fBoost, 1.05f, 1e-6f);  // boosted when built, in period 1
  striker->rRatings.Set(id_RAT_Damage, 70.0f);
  striker->rRatings.fEnergy = 40.0f;
  striker->rStats.AddEvent(40);
  team->aRoster[2].Set(id_RAT_Damage, 80.0f);
  team->aStats[2].Set(5, 9.0f);

  ASSERT_TRUE(scene.SubstitutePlayer(0, 2));
  // The same model in the same slot and place of the active list, built from the new definition.
  EXPECT_EQ(scene.GetModel(0), striker);
  EXPECT_EQ(striker->nObjectId, 0);
  EXPECT_EQ(ActiveIndex(scene, striker), place);
  EXPECT_STREQ(striker->pName, "Player 3");
  EXPECT_EQ(team->anOnIce[0], 2);
  EXPECT_EQ(team->anOnIce[1], 1);

  // The leaving player's record: his own ratings without the boost, his statistics, his bench time.
  EXPECT_EQ(team->aRoster[0].Get(id_RAT_Speed), 6.0f);
  EXPECT_EQ(team->aRoster[0].Get(id_RAT_Stamina), 1.0f);
  EXPECT_EQ(team->aRoster[0].Get(id_RAT_Damage), 70.0f);
  EXPECT_EQ(team->aStats[0].Get(40), 1.0f);
  EXPECT_EQ(team->auBenchLeave[0], 500000u);

  // The entering one plays with his record, boosted once, at full energy.
  const CRatings& live = striker->rRatings;
  EXPECT_NEAR(live.fBoost, 1.05f, 1e-6f);
  EXPECT_FLOAT_EQ(live.Get(id_RAT_Speed), 8.0f * 1.05f);
  EXPECT_EQ(live.afSaved[id_RAT_Speed], 8.0f);
  EXPECT_EQ(live.Get(6), 3.0f);  // shot accuracy: not boosted
  EXPECT_EQ(live.Get(id_RAT_Damage), 80.0f);       // never benched: unchanged
  EXPECT_EQ(live.fEnergy, 100.0f);
  EXPECT_EQ(striker->rStats.Get(5), 9.0f);
  EXPECT_EQ(striker->rStats.Get(40), 0.0f);

  // And back: the first player returns with what he left with.
  scene.Timing.uNow += 1;
  ASSERT_TRUE(scene.SubstitutePlayer(0, 0));
  EXPECT_EQ(team->aRoster[2].Get(id_RAT_Speed), 8.0f);
  EXPECT_EQ(team->aStats[2].Get(5), 9.0f);
  EXPECT_FLOAT_EQ(striker->rRatings.Get(id_RAT_Speed), 6.0f * 1.05f);
  EXPECT_EQ(striker->rStats.Get(40), 1.0f);
  EXPECT_EQ(striker->nInputDevice, 86);
}

TEST_F(world_Roster, BenchPlayersRecoverTheThresholdEveryThirteenAndAHalfSeconds) {
  struct Case {
    int difficulty;
    std::uint32_t benchedMs;  // 0: never left the ice
    float stored, entering;
  } cases[] = {
      {0, 27000, 50.0f, 56.0f},  {1, 27000, 50.0f, 62.0f},  {2, 13500, 50.0f, 59.0f},
      {2, 4500, 10.0f, 13.0f},   {0, 13500, 99.0f, 100.0f}, {2, 600000, 0.0f, 100.0f},
      {1, 0, 42.0f, 42.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 1000000 + c.benchedMs);
    CTeam* team = MakeTeam(1);
    scene.nDifficulty = c.difficulty;
    team->aRoster[3].Set(id_RAT_Damage, c.stored);
    team->auBenchLeave[3] = c.benchedMs ? scene.Timing.uNow - c.benchedMs : 0;
    ASSERT_TRUE(scene.SubstitutePlayer(3, 3));  // the away defender's slot
    EXPECT_FLOAT_EQ(Dromer(3)->rRatings.Get(id_RAT_Damage), c.entering);
    EXPECT_FLOAT_EQ(team->aRoster[3].Get(id_RAT_Damage), c.entering);
    EXPECT_EQ(team->auBenchLeave[3], 0u);
    EXPECT_EQ(team->anOnIce[1], 3);
  }
}

TEST_F(world_Roster, ASubstitutionThatCannotBeMadeChangesNothing) {
  CTeam* team = MakeTeam(0);
  struct Case {
    int position, n;
  } cases[] = {{-1, 2}, {4, 2}, {0, -1}, {0, 4}, {2, 0},  // roster 0 plays striker already
               {1, 2}, {3, 2}};  // no away team
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position * 10 + c.n);
    EXPECT_FALSE(scene.SubstitutePlayer(c.position, c.n));
    EXPECT_EQ(team->anOnIce[0], 0);
    EXPECT_EQ(team->anOnIce[1], 1);
    EXPECT_EQ(team->auBenchLeave[0], 0u);
    EXPECT_EQ(team->auBenchLeave[1], 0u);
  }
  // A team without the entering player's definition keeps its line-up too.
  team->apDefs[3].reset();
  EXPECT_FALSE(scene.SubstitutePlayer(0, 2));
  EXPECT_EQ(team->anOnIce[0], 0);
  EXPECT_NEAR(Dromer(0)->rRatings.fBoost, 1.05f, 1e-6f);
}

TEST_F(world_Roster, OnlyAFitBenchPlayerNobodyCalledForMayBeSentIn) {
  CTeam* team = MakeTeam(0);
  scene.nDifficulty = 0;  // down at 3 or below
  team->aRoster[2].Set(id_RAT_Damage, 50.0f);
  struct Case {
    const char* what;
    int position, n;
    float damage3;
    int strikerCalls, defenderCalls;
    bool result;
  } cases[] = {
      {"a fit bench player", 0, 2, 50.0f, -1, -1, true},
      {"the other bench player", 2, 3, 50.0f, -1, -1, true},
      {"one the defender called for", 0, 2, 50.0f, -1, 2, false},
      {"one the striker called for", 2, 2, 50.0f, 2, -1, false},
      {"the slot's own call does not count", 2, 2, 50.0f, -1, 2, true},
      {"one who is down", 0, 3, 2.0f, -1, -1, false},
      {"at the threshold is down", 0, 3, 3.0f, -1, -1, false},
      {"just above it", 0, 3, 3.5f, -1, -1, true},
      {"the striker on the ice", 2, 0, 50.0f, -1, -1, false},
      {"the defender on the ice", 0, 1, 50.0f, -1, -1, false},
      {"no roster player", 0, -1, 50.0f, -1, -1, false},
      {"past the roster", 0, 4, 50.0f, -1, -1, false},
      {"no field position", -1, 2, 50.0f, -1, -1, false},
      {"a goalie's slot", 4, 2, 50.0f, -1, -1, false},
      {"no away team", 1, 2, 50.0f, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    team->aRoster[3].Set(id_RAT_Damage, c.damage3);
    Dromer(0)->nPendingSubstitute = static_cast<std::int16_t>(c.strikerCalls);
    Dromer(2)->nPendingSubstitute = static_cast<std::int16_t>(c.defenderCalls);
    EXPECT_EQ(scene.CanSendIn(c.position, c.n), c.result);
  }
}

TEST_F(world_Roster, TheBenchPairIsTheOtherTwoInOrder) {
  CTeam team;
  for (int s = 0; s < CTeam::kRoster; ++s)
    for (int d = 0; d < CTeam::kRoster; ++d) {
      SCOPED_TRACE(s * 10 + d);
      team.anOnIce[0] = s;
      team.anOnIce[1] = d;
      std::vector<int> rest;
      for (int r = 0; r < CTeam::kRoster; ++r)
        if (r != s && r != d) rest.push_back(r);
      const std::int32_t* pair = GetBenchPair(&team);
      ASSERT_NE(pair, nullptr);
      if (s == d) {
        EXPECT_EQ(pair[0], -1);
        EXPECT_EQ(pair[1], -1);
      } else {
        EXPECT_EQ(pair[0], rest[0]);
        EXPECT_EQ(pair[1], rest[1]);
      }
    }
  team.anOnIce[0] = 0;
  team.anOnIce[1] = 2;
  EXPECT_EQ(GetBenchPair(&team)[0], 1);
  EXPECT_EQ(GetBenchPair(&team)[1], 3);
  team.anOnIce[1] = 7;  // an index no roster has
  EXPECT_EQ(GetBenchPair(&team)[0], -1);
  EXPECT_EQ(GetBenchPair(nullptr)[1], -1);
}

TEST_F(world_Roster, StoringTheOnIcePlayersRefreshesTheirRecordsWithoutTheBoost) {
  CTeam* home = MakeTeam(0);
  CTeam* away = MakeTeam(1);
  ASSERT_TRUE(scene.SubstitutePlayer(3, 2));  // the away defender is roster 2 now
  Dromer(0)->rRatings.Set(id_RAT_Damage, 61.0f);
  Dromer(0)->rStats.AddEvent(47);
  Dromer(3)->rRatings.Set(id_RAT_Damage, 33.0f);
  Dromer(3)->rStats.AddEvent(48);
  const CRatings benched = away->aRoster[1];
  scene.StoreOnIcePlayers();
  EXPECT_EQ(home->aRoster[0].Get(id_RAT_Damage), 61.0f);
  EXPECT_EQ(home->aRoster[0].Get(id_RAT_Speed), 6.0f);  // the live model plays at 6.3
  EXPECT_FLOAT_EQ(Dromer(0)->rRatings.Get(id_RAT_Speed), 6.3f);
  EXPECT_EQ(home->aStats[0].Get(47), 1.0f);
  EXPECT_EQ(away->aRoster[2].Get(id_RAT_Damage), 33.0f);
  EXPECT_EQ(away->aRoster[2].Get(id_RAT_Speed), 8.0f);
  EXPECT_EQ(away->aStats[2].Get(48), 1.0f);
  EXPECT_EQ(away->aRoster[1].Get(id_RAT_Speed), benched.Get(id_RAT_Speed));  // benched: untouched
  EXPECT_EQ(away->aStats[1].Get(48), 0.0f);
}

using world_PeriodStart = RosterTest;

TEST_F(world_PeriodStart, TheStartingLineUpComesBackWhenFitAndEveryoneIsBoostedForThePeriod) {
  CTeam* home = MakeTeam(0);
  CTeam* away = MakeTeam(1);
  ASSERT_TRUE(scene.SubstitutePlayer(0, 2));  // home: roster 2 for the striker
  ASSERT_TRUE(scene.SubstitutePlayer(3, 3));  // away: roster 3 for the defender
  home->aRoster[0].Set(id_RAT_Damage, 20.0f);  // benched but fit: comes back
  away->aRoster[1].Set(id_RAT_Damage, 0.0f);   // knocked out: stays on the bench
  Dromer(3)->rRatings.Set(id_RAT_Damage, 0.0f);  // and so is his substitute, who keeps playing
  Dromer(1)->rRatings.fEnergy = 12.0f;
  Dromer(1)->rRatings.bDraining = false;
  scene.Timing.nPeriod = 2;
  scene.Timing.uNow += 90000;
  scene.PrepareNextPeriod();

  EXPECT_EQ(home->anOnIce[0], 0);
  EXPECT_EQ(home->anOnIce[1], 1);
  EXPECT_EQ(away->anOnIce[0], 0);
  EXPECT_EQ(away->anOnIce[1], 3);
  EXPECT_STREQ(Dromer(0)->pName, "Player 0");
  // Damage back to full (knocked out stays out), bench times cleared but for the one who just left.
  EXPECT_EQ(Dromer(0)->rRatings.Get(id_RAT_Damage), 100.0f);
  EXPECT_EQ(Dromer(3)->rRatings.Get(id_RAT_Damage), 0.0f);
  EXPECT_EQ(home->aRoster[2].Get(id_RAT_Damage), 100.0f);
  EXPECT_EQ(away->aRoster[1].Get(id_RAT_Damage), 0.0f);
  EXPECT_EQ(home->auBenchLeave[2], scene.Timing.uNow);
  for (int r : {0, 1, 3}) EXPECT_EQ(home->auBenchLeave[r], 0u) << r;
  for (int r = 0; r < CTeam::kRoster; ++r) EXPECT_EQ(away->auBenchLeave[r], 0u) << r;
  // Every field dromer plays this period's boost once, at full energy.
  for (int id = 0; id < 4; ++id) {
    SCOPED_TRACE(id);
    const CRatings& r = Dromer(id)->rRatings;
    EXPECT_NEAR(r.fBoost, 1.10f, 1e-6f);
    const float speed = id == 3 ? 9.0f : id < 2 ? 6.0f : 7.0f;
    EXPECT_EQ(r.afSaved[id_RAT_Speed], speed);
    EXPECT_FLOAT_EQ(r.Get(id_RAT_Speed), speed * 1.10f);
    EXPECT_EQ(r.fEnergy, 100.0f);
  }
  // The energy reset puts a recovering player back to draining at his next update.
  Dromer(1)->rRatings.UpdateEnergy();
  EXPECT_TRUE(Dromer(1)->rRatings.bDraining);
}

TEST_F(world_PeriodStart, AGauntletMatchStartsTheHomeStatisticsAfresh) {
  struct Case {
    int gauntlet, period;
    bool cleared;
  } cases[] = {{1, 1, true}, {0, 1, false}, {1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauntlet * 10 + c.period);
    CTeam* home = MakeTeam(0);
    CTeam* away = MakeTeam(1);
    GauntletFlag = c.gauntlet;
    scene.Timing.nPeriod = static_cast<std::int16_t>(c.period);
    for (CTeam* team : {home, away})
      for (CPlayerStats& s : team->aStats) s.AddEvent(40);
    for (int id = 0; id < 4; ++id) Dromer(id)->rStats.AddEvent(40);
    scene.RestartPlay();
    const float home40 = c.cleared ? 0.0f : 1.0f;
    for (int r = 0; r < CTeam::kRoster; ++r) {
      EXPECT_EQ(home->aStats[r].Get(40), home40) << r;
      EXPECT_EQ(away->aStats[r].Get(40), 1.0f) << r;
    }
    EXPECT_EQ(Dromer(0)->rStats.Get(40), home40);
    EXPECT_EQ(Dromer(2)->rStats.Get(40), home40);
    EXPECT_EQ(Dromer(1)->rStats.Get(40), 1.0f);
    EXPECT_EQ(Dromer(3)->rStats.Get(40), 1.0f);
  }
}
