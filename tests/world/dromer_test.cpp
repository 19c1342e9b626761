// Tests of the skaters: their ratings' construction values, scaling by energy, the period boost and
// its removal, the energy and burst reserve over time, building a dromer from its definition, and its
// Damage message to the peers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "input/PhysicsTuning.h"
#include "net/NetGlobals.h"
#include "world/Dromer.h"
#include "world/Gauntlet.h"
#include "world/Ratings.h"
#include "world/scene_support.h"
#include "world/Sceneman.h"

namespace {

// Ratings that are not among the eight the boost touches.
constexpr int kUnboosted[] = {6, 7, 9, 10, 11, 12, 14, 15, 16, 30, 47, 62};

float SetValue(int set, int index) { return 1.0f + static_cast<float>(set) + 0.01f * static_cast<float>(index); }

// A dromer definition (kind 1) whose set s holds 1 + s + index / 100 in every rating, for the sets
// given; or a goalie one (kind 2) whose sets hold 16 values.
std::unique_ptr<CObjectDef> DromerDef(std::initializer_list<int> sets, int kind = 1) {
  auto def = std::make_unique<CObjectDef>("null");
  def->nType = 1;
  def->nRatingsKind = kind;
  const int count = kind == 1 ? kDromerRatingCount : kGoalieRatingCount;
  for (int set : sets) {
    def->apRatings[set] = new float[count];
    def->anRatingsCount[set] = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) def->apRatings[set][i] = SetValue(set, i);
  }
  return def;
}

class DromerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedNetwork_ = NetworkGameOn;
    savedGauntlet_ = GauntletFlag;
    savedEnergy_ = PhysicsTuning.EnergyOn;
    NetworkGameOn = 0;
    GauntletFlag = 0;
    PhysicsTuning.EnergyOn = 1;
    scene.Timing.nPeriod = 1;
    scene.Timing.fFrameTime = scene.Timing.fPrevFrameTime = 1.0f / 18.0f;
  }
  void TearDown() override {
    NetworkGameOn = savedNetwork_;
    GauntletFlag = savedGauntlet_;
    PhysicsTuning.EnergyOn = savedEnergy_;
    SceneTest::TearDown();
  }
  // Energy updates over the given simulated seconds at 18 frames a second.
  static void Seconds(CRatings& r, float seconds) {
    for (int f = 0; f < static_cast<int>(std::lround(seconds * 18.0f)); ++f) r.UpdateEnergy();
  }

 private:
  std::int32_t savedNetwork_ = 0, savedGauntlet_ = 0;
  std::uint8_t savedEnergy_ = 1;
};

}  // namespace

using world_Ratings = DromerTest;

TEST_F(world_Ratings, ANewRecordHasItsConstructionValues) {
  const CRatings r;
  for (int i = 0; i < kDromerRatingCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Get(i), i == id_RAT_Speed ? 7.0f : i == id_RAT_Damage ? 100.0f : 5.0f);
  }
  EXPECT_EQ(r.fEnergy, 100.0f);
  EXPECT_EQ(r.fReserve, 1.0f);
  EXPECT_EQ(r.fBoost, 1.0f);
  EXPECT_TRUE(r.bDraining);
  EXPECT_EQ(r.Get(-1), 0.0f);
  EXPECT_EQ(r.Get(kDromerRatingCount), 0.0f);
}

TEST_F(world_Ratings, TheScaledRatingFollowsTheEnergy) {
  struct Case {
    float energy, factor;
  } cases[] = {{100.0f, 1.0f}, {50.0f, 0.625f}, {0.0f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.energy);
    CRatings r;
    r.fEnergy = c.energy;
    r.Set(id_RAT_ShotPower, 8.0f);
    EXPECT_FLOAT_EQ(r.GetScaled(id_RAT_ShotPower), 8.0f * c.factor);
    EXPECT_FLOAT_EQ(r.GetScaled(id_RAT_Speed), 7.0f * c.factor);
  }
}

TEST_F(world_Ratings, TheBoostRaisesEightRatingsUpToTheirCaps) {
  CGauntlet* gauntlet = new CGauntlet(8, 2, 14);
  scene.pGauntlet.reset(gauntlet);
  struct Case {
    const char* what;
    int gauntlet, progress, period, network, slot;
    float factor;
  } cases[] = {
      {"period 1", 0, 0, 1, 0, 0, 1.05f},
      {"period 2", 0, 0, 2, 0, 2, 1.10f},
      {"period 3, away", 0, 0, 3, 0, 3, 1.15f},
      {"gauntlet at progress 3, period 1", 1, 3, 1, 0, 0, 1.0f},
      {"gauntlet at progress 5, period 2", 1, 5, 2, 0, 1, 1.11f},
      {"gauntlet at progress 0, period 1", 1, 0, 1, 0, 2, 0.91f},
      {"network, home", 0, 0, 2, 1, 2, 1.10f},
      {"network, away", 0, 0, 2, 1, 1, 1.0f},
      {"home goalie", 0, 0, 2, 0, 4, 1.0f},
      {"away goalie", 0, 0, 2, 0, 5, 1.0f},
      {"no field slot", 0, 0, 2, 0, -1, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GauntletFlag = c.gauntlet;
    gauntlet->nProgress = static_cast<std::int16_t>(c.progress);
    scene.Timing.nPeriod = static_cast<std::int16_t>(c.period);
    NetworkGameOn = c.network;
    CRatings r;
    r.Set(id_RAT_Speed, 14.0f);
    r.Set(id_RAT_Stamina, 11.5f);
    r.Set(id_RAT_Checking, 10.0f);
    r.Set(id_RAT_RokHandling, 13.0f);  // above its cap already
    r.Set(id_RAT_OffensiveAbility, -2.0f);
    for (int i : kUnboosted) r.Set(i, 14.0f);
    r.ApplyBoost(c.slot);
    EXPECT_NEAR(r.fBoost, c.factor, 1e-5f);
    if (c.factor == 1.0f) {
      EXPECT_EQ(r.Get(id_RAT_Speed), 14.0f);
      EXPECT_EQ(r.Get(id_RAT_Stamina), 11.5f);
      EXPECT_EQ(r.Get(id_RAT_RokHandling), 13.0f);
    } else {
      EXPECT_FLOAT_EQ(r.Get(id_RAT_Speed), std::min(15.0f, 14.0f * c.factor));
      EXPECT_FLOAT_EQ(r.Get(id_RAT_Stamina), std::min(12.0f, 11.5f * c.factor));
      EXPECT_FLOAT_EQ(r.Get(id_RAT_Checking), std::min(15.0f, 10.0f * c.factor));
      EXPECT_FLOAT_EQ(r.Get(id_RAT_RokHandling), std::min(12.0f, 13.0f * c.factor));
      EXPECT_FLOAT_EQ(r.Get(id_RAT_WeightClass), std::min(12.0f, 5.0f * c.factor));
      EXPECT_EQ(r.Get(id_RAT_OffensiveAbility), 0.0f);  // never below 0
    }
    for (int i : kUnboosted) EXPECT_EQ(r.Get(i), 14.0f) << "rating " << i;
    r.RemoveBoost();
    EXPECT_EQ(r.fBoost, 1.0f);
    EXPECT_EQ(r.Get(id_RAT_Speed), 14.0f);
    EXPECT_EQ(r.Get(id_RAT_Stamina), 11.5f);
    EXPECT_EQ(r.Get(id_RAT_RokHandling), 13.0f);
    EXPECT_EQ(r.Get(id_RAT_OffensiveAbility), -2.0f);
    EXPECT_EQ(r.Get(id_RAT_WeightClass), 5.0f);
  }
}

TEST_F(world_Ratings, BoostsWithoutARemovalAccumulateAndTheOriginalsStayRestorable) {
  CRatings r;
  r.Set(id_RAT_Speed, 10.0f);
  r.Set(id_RAT_Balance, 6.0f);
  scene.Timing.nPeriod = 1;
  r.ApplyBoost(0);
  r.ApplyBoost(0);  // a second boost in the same period, no removal between
  EXPECT_NEAR(r.fBoost, 1.10f, 1e-6f);
  EXPECT_FLOAT_EQ(r.Get(id_RAT_Speed), 11.0f);  // the originals times the factor, not compounded
  EXPECT_FLOAT_EQ(r.Get(id_RAT_Balance), 6.6f);
  r.RemoveBoost();
  EXPECT_EQ(r.Get(id_RAT_Speed), 10.0f);
  EXPECT_EQ(r.Get(id_RAT_Balance), 6.0f);

  // The round trip of every period start: the ratings come back exactly, whatever boost was on.
  for (int period : {1, 2, 3, 2}) {
    SCOPED_TRACE(period);
    scene.Timing.nPeriod = static_cast<std::int16_t>(period);
    r.RemoveBoost();
    r.ApplyBoost(2);
    EXPECT_NEAR(r.fBoost, 1.0f + 0.05f * static_cast<float>(period), 1e-6f);
    EXPECT_FLOAT_EQ(r.Get(id_RAT_Speed), 10.0f * r.fBoost);
  }
  r.RemoveBoost();
  EXPECT_EQ(r.Get(id_RAT_Speed), 10.0f);
  r.RemoveBoost();  // without a boost: nothing
  EXPECT_EQ(r.Get(id_RAT_Speed), 10.0f);
}

TEST_F(world_Ratings, ABoostThatComesBackToNoneRestoresTheOriginals) {
  CGauntlet* gauntlet = new CGauntlet(8, 2, 14);
  scene.pGauntlet.reset(gauntlet);
  GauntletFlag = 1;
  CRatings r;
  r.Set(id_RAT_RokHandling, 14.0f);  // above its cap: a boost clamps it
  gauntlet->nProgress = 4;
  scene.Timing.nPeriod = 1;
  r.ApplyBoost(0);  // + 0.03
  EXPECT_EQ(r.Get(id_RAT_RokHandling), 12.0f);
  gauntlet->nProgress = 2;
  r.ApplyBoost(0);  // - 0.03: back to 1.0, so a removal would do nothing
  EXPECT_EQ(r.fBoost, 1.0f);
  EXPECT_EQ(r.Get(id_RAT_RokHandling), 14.0f);
}

TEST_F(world_Ratings, TheRecordKeepsTheUnboostedRatings) {
  CRatings live;
  live.Set(id_RAT_Speed, 10.0f);
  live.Set(id_RAT_Damage, 40.0f);
  scene.Timing.nPeriod = 2;
  live.ApplyBoost(0);
  CRatings record;
  record.CopyUnboosted(live);
  EXPECT_EQ(record.Get(id_RAT_Speed), 10.0f);
  EXPECT_EQ(record.Get(id_RAT_Damage), 40.0f);
  EXPECT_EQ(record.fBoost, 1.0f);
  EXPECT_FLOAT_EQ(live.Get(id_RAT_Speed), 11.0f);  // the live model keeps playing boosted
}

TEST_F(world_Ratings, EnergyDrainsAndRecoversAtTheStaminaRates) {
  struct Case {
    float stamina, start;
    bool draining;
    float seconds, end;
  } cases[] = {
      {5.0f, 100.0f, true, 4.0f, 95.0f},    // 1.25 a second
      {5.0f, 50.0f, false, 4.0f, 57.0f},    // 1.75 a second
      {13.3333f, 80.0f, true, 10.0f, 80.0f},  // the drain all but stops
      {9.0f, 40.0f, false, 2.0f, 42.3f},    // 2.5 - 1.35
      {5.0f, 2.0f, true, 4.0f, 9.0f},       // below 30: recovering from the first frame
      {5.0f, 99.0f, false, 2.0f, 98.264f},  // 11 frames up to 100, then 25 draining
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamina * 1000 + c.start);
    CRatings r;
    r.Set(id_RAT_Stamina, c.stamina);
    r.fEnergy = c.start;
    r.bDraining = c.draining;
    Seconds(r, c.seconds);
    EXPECT_NEAR(r.fEnergy, c.end, 0.02f);
  }
}

TEST_F(world_Ratings, EachDromerKeepsItsOwnDrainState) {
  CRatings tired, fresh;
  tired.fEnergy = 30.5f;
  fresh.fEnergy = 90.0f;
  Seconds(tired, 1.0f);
  Seconds(fresh, 1.0f);
  EXPECT_FALSE(tired.bDraining);
  EXPECT_TRUE(fresh.bDraining);  // one player's tiredness switches no other
  EXPECT_NEAR(fresh.fEnergy, 88.75f, 0.01f);
  Seconds(tired, 2.0f);
  Seconds(fresh, 2.0f);
  EXPECT_GT(tired.fEnergy, 30.0f);
  EXPECT_NEAR(fresh.fEnergy, 86.25f, 0.01f);
  // The period's reset to full energy puts a recovering player back to draining.
  tired.fEnergy = 100.0f;
  tired.UpdateEnergy();
  EXPECT_TRUE(tired.bDraining);
  EXPECT_LT(tired.fEnergy, 100.0f);
}

TEST_F(world_Ratings, TheEnergySwitchStopsOnlyTheEnergy) {
  PhysicsTuning.EnergyOn = 0;
  CRatings r;
  r.fEnergy = 20.0f;
  r.fReserve = 0.5f;
  Seconds(r, 1.0f);
  EXPECT_EQ(r.fEnergy, 20.0f);
  EXPECT_TRUE(r.bDraining);
  EXPECT_GT(r.fReserve, 0.5f);
}

TEST_F(world_Ratings, TheBurstReserveGrowsBackByItsFactorEachFrame) {
  const float S = 1.0f / 18.0f;
  struct Case {
    float stamina;
  } cases[] = {{5.0f}, {2.0f}, {12.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamina);
    CRatings r;
    r.Set(id_RAT_Stamina, c.stamina);
    r.fReserve = 0.05f;
    const float k = 1.0f + S * ((c.stamina - 4.0f) * 0.15f + 0.5f);
    float expected = 0.05f;
    for (int f = 0; f < 10; ++f) {
      r.UpdateEnergy();
      expected = std::min(1.0f, expected * k);
      ASSERT_NEAR(r.fReserve, expected, 1e-6f) << "frame " << f;
    }
    for (int f = 0; f < 2000; ++f) r.UpdateEnergy();
    EXPECT_EQ(r.fReserve, 1.0f);  // full, and never above
  }
}

using world_Dromer = DromerTest;

TEST_F(world_Dromer, AFieldDromerTakesTheSetOfTheDifficultyAndItsBoost) {
  struct Case {
    int difficulty, id;
    std::initializer_list<int> sets;
    int expectSet;  // -1: construction values
  } cases[] = {
      {0, 0, {0, 1, 2}, 0}, {1, 2, {0, 1, 2}, 1}, {2, 3, {0, 1, 2}, 2},
      {2, 1, {0}, 0},   // the difficulty's set is missing: the first one
      {1, 0, {}, -1},   // no sets at all: the construction values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 10 + c.id);
    scene.nDifficulty = c.difficulty;
    scene.Timing.nPeriod = 2;
    auto def = DromerDef(c.sets);
    CDromer dromer(c.id, def.get());
    const CRatings& r = dromer.rRatings;
    EXPECT_NEAR(r.fBoost, 1.10f, 1e-6f);
    for (int i : kUnboosted) {
      const float raw = c.expectSet < 0 ? (i == id_RAT_Damage ? 100.0f : 5.0f) : SetValue(c.expectSet, i);
      EXPECT_EQ(r.Get(i), raw) << "rating " << i;
    }
    const float speed = c.expectSet < 0 ? 7.0f : SetValue(c.expectSet, id_RAT_Speed);
    EXPECT_FLOAT_EQ(r.Get(id_RAT_Speed), speed * 1.10f);
    EXPECT_EQ(r.afSaved[id_RAT_Speed], speed);
  }
}

TEST_F(world_Dromer, AGoalieTakesSixteenRatingsAndNoBoost) {
  struct Case {
    int difficulty, id, network;
    bool special;
    int expectSet;
  } cases[] = {
      {0, 4, 0, true, 3},   // the home goalie's special set
      {0, 4, 1, true, 0},   // not in a network game
      {1, 4, 0, true, 1},   // not above difficulty 0
      {0, 5, 0, true, 0},   // not for the away goalie
      {0, 4, 0, false, 0},  // not without the set
      {2, 5, 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty * 100 + c.id * 10 + c.network);
    scene.nDifficulty = c.difficulty;
    scene.Timing.nPeriod = 3;
    NetworkGameOn = c.network;
    auto def = c.special ? DromerDef({0, 1, 2, 3}, 2) : DromerDef({0, 1, 2}, 2);
    CDromer goalie(c.id, def.get());
    const CRatings& r = goalie.rRatings;
    EXPECT_EQ(r.fBoost, 1.0f);
    for (int i = 0; i < kGoalieRatingCount; ++i) EXPECT_EQ(r.Get(i), SetValue(c.expectSet, i)) << i;
    for (int i = kGoalieRatingCount; i < kDromerRatingCount; ++i) EXPECT_EQ(r.Get(i), 5.0f) << i;
  }
}

TEST_F(world_Dromer, TheOtherFieldsTakeTheirStartValues) {
  auto def = DromerDef({0});
  def->fAzim = 90.0f;
  def->fElev = 0.0f;
  for (int id = 0; id < 6; ++id) {
    SCOPED_TRACE(id);
    CDromer d(id, def.get());
    EXPECT_EQ(d.nInputDevice, id % 2 == 0 ? 86 : 87);
    EXPECT_EQ(d.nFirstWord, 0);
    EXPECT_EQ(d.GetPlanSetMarker(), 0);
    d.nFirstWord = 7;  // the partner a plan gave it: its own word, apart from the plan-set marker
    EXPECT_EQ(d.GetPartnerId(), 7);
    EXPECT_EQ(d.GetPlanSetMarker(), 0);
    EXPECT_EQ(d.nLinkId, -1);
    EXPECT_EQ(d.nLinkValue, 0);
    EXPECT_EQ(d.nPendingSubstitute, -1);
    EXPECT_EQ(d.nLastHitter, -1);
    EXPECT_EQ(d.nKnocker, -1);
    EXPECT_EQ(d.nAnimMessageFlag + d.nImmune + d.nRootMotionFlag, 0);
    EXPECT_EQ(d.GetRatings(), &d.rRatings);
    EXPECT_EQ(d.GetStats(), &d.rStats);
    // A quarter turn about z: the model's x axis points along the world's y.
    EXPECT_NEAR(d.tOrient.At(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(d.tOrient.At(1, 0)), 1.0f, 1e-6f);
    EXPECT_NEAR(d.tOrient.At(2, 2), 1.0f, 1e-6f);
  }
  CDromer bare(0, nullptr);  // no definition: every construction value
  EXPECT_EQ(bare.rRatings.Get(id_RAT_Speed), 7.0f);
  EXPECT_EQ(bare.rRatings.fBoost, 1.0f);
}

TEST_F(world_Dromer, TheOrientationTakesTheElevationThenTheAzimuth) {
  auto def = DromerDef({0});
  def->fElev = 30.0f;
  def->fAzim = 45.0f;
  CDromer d(0, def.get());
  CTransform expected;
  const float e = 30.0f * 0.017453292f, a = 45.0f * 0.017453292f;
  expected.aXAngle[0] = std::cos(e);
  expected.aXAngle[1] = std::sin(e);
  expected.RotateX();
  expected.aZAngle[0] = std::cos(a);
  expected.aZAngle[1] = std::sin(a);
  expected.RotateZ();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(d.tOrient.aMatrix[i], expected.aMatrix[i], 1e-6f) << i;
  EXPECT_GT(std::fabs(d.tOrient.At(2, 1)), 0.1f);  // the tilt is there
}

TEST_F(world_Dromer, TheDamageMessageGoesOutEveryTwoSecondsForLocalFieldDromers) {
  NetworkGameOn = 1;
  auto def = DromerDef({0});
  struct Case {
    int id;
    std::int32_t control;
    int network;
    bool sends;
  } cases[] = {
      {0, CModel::kLocal, 1, true},   {3, CModel::kLocal, 1, true},   {4, CModel::kLocal, 1, false},
      {5, CModel::kLocal, 1, false},  {1, CModel::kRemote, 1, false}, {2, CModel::kLocal, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    NetworkGameOn = c.network;
    scene.ClearMessages();
    CDromer d(c.id, def.get());
    d.nControlMode = c.control;
    d.abKindSlot[CDromer::kDamageMessage] = 1;  // an interactor answers it
    d.rRatings.Set(id_RAT_Damage, 300.7f);  // the low 8 bits of 300
    std::vector<int> sentAt;
    for (std::uint32_t t = 100000; t <= 106100; t += 50) {
      scene.Timing.uNow = t;
      const int before = scene.nMessages;
      d.NetSync();
      if (scene.nMessages == before) continue;
      sentAt.push_back(static_cast<int>(t));
      const int m = scene.nMessages - 1;
      EXPECT_EQ(scene.anMsgKind[m], 141);
      EXPECT_EQ(scene.anMsgValue[m], 300 & 0xFF);
      EXPECT_EQ(scene.anMsgSender[m], c.id);
      EXPECT_EQ(scene.anMsgTarget[m], c.id);
    }
    if (c.sends)
      EXPECT_EQ(sentAt, (std::vector<int>{100000, 102050, 104100}));  // more than 2000 ms apart
    else
      EXPECT_TRUE(sentAt.empty());
  }
}
