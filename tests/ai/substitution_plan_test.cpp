// Substitution in the shipped match, through the coach and the plans: a hurt field dromer skates to
// the bench and off the ice, the bench player goes in for it on the same model, and the substitute
// plays its role's plan. Checked through the world's state: positions, the team record's roster and
// the model's ratings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "core/Vector.h"
#include "support/match_fixture.h"
#include "world/Dromer.h"
#include "world/Gauntlet.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Team.h"

namespace {

constexpr int kRok = 6;
constexpr int kFramesPerSecond = 18;
constexpr int kSubstitute = 87;
constexpr float kBowlX = 105.0f, kBowlY = 187.5f;

// The number of the model's plan of that name, -1 when it has none (without FindPlan's message).
std::int16_t PlanNumber(const CModel* model, const std::string& name) {
  for (int i = 0; model->ppPlanNames && i < model->nPlans; ++i)
    if (model->ppPlanNames[i] && name == model->ppPlanNames[i]) return static_cast<std::int16_t>(i);
  return -1;
}

bool OnTheIce(const Vec3& p) {
  return (p.x / kBowlX) * (p.x / kBowlX) + (p.y / kBowlY) * (p.y / kBowlY) <= 1.0f;
}

struct SubstitutionMatch : ::testing::Test {
  MatchFixture match;
  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    ASSERT_TRUE(match.RestartToFaceOff());
  }
  CTeam* TeamOf(int id) { return (id & 1) ? match.scene.pAwayTeam.get() : match.scene.pHomeTeam.get(); }
  CDromer* Dromer(int id) { return dynamic_cast<CDromer*>(match.Model(id)); }
  float Damage(int id) { return match.Model(id)->GetRatings()->Get(id_RAT_Damage); }
  void Hurt(int id, float damage) { match.Model(id)->GetRatings()->Set(id_RAT_Damage, damage); }
  int HolderOf(int object) const { return match.HolderOf(object); }
  // Holds the Rok at the dromer's scoop, as a touch would, until it hangs there (at most a second).
  bool PickUpBy(int dromer) {
    for (int i = 0; i < kFramesPerSecond; ++i) {
      Vec3 scoop;
      match.scene.GetColObj(3 * dromer + 1)->GetWorldCentre(scoop);
      match.Motion(kRok)->vPosition = scoop;
      match.Model(kRok)->UpdateTransforms();
      match.Run(1);
      if (HolderOf(kRok) == dromer) return true;
    }
    return false;
  }

  // What a substitution did, frame by frame.
  struct Seen {
    int offFrame = -1;   // the first frame the dromer stood off the ice
    int swapFrame = -1;  // the first frame its slot had another roster player
    int backFrame = -1;  // the first frame after the swap it was on the ice again
    Vec3 offAt{};        // where it stood off the ice
    std::string leftFrom;  // its plan on the last frame on the ice
    bool rokLeftIce = false;  // off the ice on the dromer's scoop
  };
  // Runs up to `seconds` of game time, until the substitute has been on the ice for a second.
  Seen Watch(int id, int seconds) {
    Seen seen;
    const CTeam* team = TeamOf(id);
    const int slot = id >> 1;
    const int before = team->anOnIce[slot];
    for (int f = 0; f < seconds * kFramesPerSecond; ++f) {
      match.Run(1);
      const Vec3 at = match.Position(id);
      // (A loose Rok may fly up over the rim in play; a held one never goes off with its holder.)
      if (!OnTheIce(match.Position(kRok)) && HolderOf(kRok) == id) seen.rokLeftIce = true;
      if (OnTheIce(at)) {
        if (seen.offFrame < 0) seen.leftFrom = PlanName(match.Model(id));
        if (seen.swapFrame >= 0 && seen.backFrame < 0) seen.backFrame = f;
      } else if (seen.offFrame < 0) {
        seen.offFrame = f;
        seen.offAt = at;
      }
      if (seen.swapFrame < 0 && team->anOnIce[slot] != before) seen.swapFrame = f;
      if (seen.backFrame >= 0 && f - seen.backFrame >= kFramesPerSecond) break;
    }
    return seen;
  }
};

// The away side's two field dromers (the home striker is the person's, whose partner the coach leaves
// alone), each brought off by the coach and replaced by a rested bench player, who then plays the
// role's own plan.
TEST_F(SubstitutionMatch, AHurtDromerIsOffTheIceWithin30sAndASubstitutePlaysInItsPlace) {
  struct Case {
    int id;
    const char* plan;  // what the substitute plays
  };
  for (const Case& c : {Case{1, "Defense"}, Case{3, "Defender"}}) {
    SCOPED_TRACE(c.id);
    CTeam* team = TeamOf(c.id);
    const int slot = c.id >> 1;
    const int hurt = team->anOnIce[slot];
    const float out = match.Model(c.id)->GetRatings()->Get(id_RAT_SubOutDamage);
    ASSERT_GT(out, 5.0f);
    const float damage = out - 5.0f;
    Hurt(c.id, damage);

    const Seen seen = Watch(c.id, 40);
    ASSERT_GE(seen.offFrame, 0) << "never left the ice";
    EXPECT_LE(seen.offFrame, 30 * kFramesPerSecond);
    // It went to the bench, on the way there.
    EXPECT_EQ(seen.leftFrom, "Sideln");
    const ArenaPoint* bench = ArenaRefPoints[7];
    EXPECT_LT(Vec3Length(seen.offAt - Vec3{bench->x, bench->y, bench->z}), 1.0f);
    ASSERT_GE(seen.swapFrame, seen.offFrame) << "swapped before it was off the ice";
    ASSERT_GE(seen.backFrame, seen.swapFrame);

    // The hurt player sits on the bench with his own record; the bench player plays, rested.
    const int on = team->anOnIce[slot];
    EXPECT_NE(on, hurt);
    EXPECT_FLOAT_EQ(team->aRoster[hurt].Get(id_RAT_Damage), damage);
    EXPECT_NE(team->auBenchLeave[hurt], 0u);
    EXPECT_GT(Damage(c.id), out);
    EXPECT_EQ(PlanName(match.Model(c.id)), c.plan);
    EXPECT_EQ(Dromer(c.id)->nPendingSubstitute, -1);
    // And it skates in from the bench.
    const Vec3 from = match.Position(c.id);
    match.Run(2 * kFramesPerSecond);
    EXPECT_GT(Vec3Length(match.Position(c.id) - from), 1.0f);
    EXPECT_TRUE(OnTheIce(match.Position(c.id)));
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A regular rested on the bench is called back by the coach: the substitute playing in his place goes
// to the bench the same way, and the regular plays again.
TEST_F(SubstitutionMatch, ARestedRegularComesBackOnForTheSubstitute) {
  CTeam* team = TeamOf(1);
  const int regular = team->anOnIce[0];
  ASSERT_LT(regular, 2);
  Hurt(1, match.Model(1)->GetRatings()->Get(id_RAT_SubOutDamage) - 5.0f);
  Seen seen = Watch(1, 40);
  ASSERT_GE(seen.backFrame, 0);
  ASSERT_NE(team->anOnIce[0], regular);
  // Rested beyond the sub-in mark, he is wanted back.
  team->aRoster[regular].Set(id_RAT_Damage, team->aRoster[regular].Get(id_RAT_SubInDamage) + 1.0f);
  seen = Watch(1, 40);
  ASSERT_GE(seen.offFrame, 0) << "the substitute never left the ice";
  EXPECT_LE(seen.offFrame, 30 * kFramesPerSecond);
  EXPECT_EQ(team->anOnIce[0], regular);
  EXPECT_EQ(PlanName(match.Model(1)), "Defense");
  EXPECT_EQ(match.Boxes(), "");
}

// A hurt dromer that has the Rok gives it to its partner: the Rok stays on the ice, also on a trip to the
// bench after one without the Rok.
TEST_F(SubstitutionMatch, AHurtCarrierLeavesTheRokOnTheIce) {
  for (const bool carrying : {false, true}) {
    SCOPED_TRACE(carrying ? "carrying" : "not carrying");
    if (carrying) {
      ASSERT_TRUE(PickUpBy(1));
    } else if (HolderOf(kRok) == 1) {
      match.Model(kRok)->PostMessage2(59, 0);
    }
    Hurt(1, match.Model(1)->GetRatings()->Get(id_RAT_SubOutDamage) - 5.0f);
    const Seen seen = Watch(1, 40);
    ASSERT_GE(seen.offFrame, 0) << "never left the ice";
    EXPECT_FALSE(seen.rokLeftIce);
    EXPECT_NE(HolderOf(kRok), 1);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// The person's bench key posts 87 to the person's dromer: it goes to the bench the same way and the
// substitute comes back under the keyboard.
TEST_F(SubstitutionMatch, APersonsDromerComesBackOnTheKeyboard) {
  ASSERT_EQ(PlanName(match.Model(0)), "Human");
  CTeam* team = TeamOf(0);
  const int hurt = team->anOnIce[0];
  const std::int32_t* bench = GetBenchPair(team);
  ASSERT_GE(bench[0], 0);
  match.Model(0)->PostMessage2(kSubstitute, bench[0]);
  const Seen seen = Watch(0, 40);
  ASSERT_GE(seen.offFrame, 0) << "never left the ice";
  EXPECT_EQ(team->anOnIce[0], bench[0]);
  EXPECT_NE(team->anOnIce[0], hurt);
  EXPECT_EQ(PlanName(match.Model(0)), "Human");
  EXPECT_EQ(match.scene.nControlledId, 0);
  EXPECT_EQ(match.Boxes(), "");
}

// A period that ends while a hurt dromer is on its way to the bench: the next period starts with the
// line-up rested and back, so the trip is dropped. The dromer plays its own plan again from the ice,
// and no bench call is left pending to keep that bench player from its partner.
TEST_F(SubstitutionMatch, APeriodThatEndsOnTheWayToTheBenchLeavesNoSubstitutePending) {
  CTeam* team = TeamOf(1);
  const int regular = team->anOnIce[0];
  Hurt(1, match.Model(1)->GetRatings()->Get(id_RAT_SubOutDamage) - 5.0f);
  int f = 0;
  for (; f < 30 * kFramesPerSecond && (OnTheIce(match.Position(1)) || PlanName(match.Model(1)) != "Sideln"); ++f)
    match.Run(1);
  ASSERT_EQ(BehaviorName(match.Model(1)), "OnBench") << "not off the ice on the bench plan";
  const int called = Dromer(1)->nPendingSubstitute;
  ASSERT_GE(called, 0);
  ASSERT_FALSE(match.scene.CanSendIn(3, called)) << "the partner may not call the same player";

  // The period's time runs out now, and its pause: the front end leaves the match for the jumbotron.
  match.scene.Timing.uPeriodStart = match.scene.Timing.uNow - static_cast<std::uint32_t>(match.scene.nPeriodLength) - 10000u;
  for (f = 0; f < kFramesPerSecond && !match.runner.PeriodOver(); ++f) match.Run(1);
  ASSERT_TRUE(match.runner.PeriodOver());
  ASSERT_EQ(PlanName(match.Model(1)), "Sideln");
  // The next period plays on with this match's teams and arena.
  ChosenHomeTeam = match.scene.nHomeIndex;
  ChosenVisitorTeam = match.scene.nAwayIndex;
  ChosenArena = match.scene.nArenaIndex;
  std::string error;
  ASSERT_TRUE(match.runner.NextPeriod(&error)) << error;

  EXPECT_EQ(PlanName(match.Model(1)), "Defense");
  EXPECT_EQ(Dromer(1)->nPendingSubstitute, -1);
  EXPECT_TRUE(match.scene.CanSendIn(3, called));
  EXPECT_EQ(team->anOnIce[0], regular);
  EXPECT_FLOAT_EQ(Damage(1), 100.0f);
  // It skates back onto the ice for the faceoff.
  for (f = 0; f < 5 * kFramesPerSecond && match.scene.Timing.nRunning != 1; ++f) match.Run(1);
  EXPECT_EQ(match.scene.Timing.nRunning, 1);
  EXPECT_TRUE(OnTheIce(match.Position(1)));
  EXPECT_EQ(match.Boxes(), "");
}

// Every field dromer's plan takes the 87 in whatever it does; on the way to the bench it takes none.
TEST_F(SubstitutionMatch, EveryFieldPlanAnswersTheBenchCallButTheWayToTheBench) {
  for (int id = 0; id < 4; ++id) {
    CModel* d = match.Model(id);
    for (const char* plan : {"Human", "Defense", "Defender", "Striker"}) {
      SCOPED_TRACE(std::to_string(id) + " " + plan);
      const std::int16_t n = PlanNumber(d, plan);
      if (n < 0) continue;  // a defender has no striker's plan
      ASSERT_TRUE(d->SetPlan(n));
      d->GetCurrentPlan()->GoToBehavior(0);
      for (int f = 0; f < 4 * kFramesPerSecond; f += kFramesPerSecond / 2) {
        EXPECT_NE(d->abKindSlot[kSubstitute], 0) << f;
        match.Run(kFramesPerSecond / 2);
      }
    }
    ASSERT_TRUE(d->SetPlan(PlanNumber(d, "Sideln")));
    d->GetCurrentPlan()->GoToBehavior(0);
    match.Run(1);
    EXPECT_EQ(d->abKindSlot[kSubstitute], 0) << id;
  }
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
