// The goals where the shots go: in the shipped match a computer shot, which aims at the bowl's end,
// enters the port of the goal it is aimed at and scores, from anywhere in the attacking half; the
// goalies start at their posts and count as in goal there; the points a goalie's leap reads lie in
// the mouth of the goal it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Coach.h"
#include "ai/MatchTally.h"
#include "ai/Plan.h"
#include "ai/ShootingActions.h"
#include "graphics/ModelDatabase.h"
#include "graphics/ModelRecords.h"
#include "core/Vector.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr int kRok = 6, kRokColObj = 27;
constexpr int kFramesPerSecond = 18;
constexpr int kGoalieOutOfGoal = 9;  // the coach's situation
constexpr float kRokRadius = 1.5f, kPortRadius = 4.0f;

const char* const kIdlePlan =
    "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Idle\"\n"
    "END_PLAN\n";
// A shooter that only stands and knows the goal it attacks, as the field plans tell their dromers.
const char* const kShooterPlan =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Aim\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_OwnerField id_PRN_OtherGoal\n"
    "END_PLAN\n";

// The port of goal 7 is collision object 20, goal 8's is 24.
int PortOf(int goal) { return goal == 7 ? 20 : 24; }

struct GoalPlacement : ::testing::Test {
  MatchFixture match;

  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    for (int i = 0; i < match.scene.nActive; ++i) match.scene.apActive[i]->UpdateTransforms();
    match.scene.RestartPlay();
  }
  Vec3 Centre(int colObj) const {
    Vec3 at;
    match.scene.GetColObj(colObj)->GetWorldCentre(at);
    return at;
  }
  int HolderOf(int object) const { return match.HolderOf(object); }
  bool RunUntilClockRuns(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      match.Run(1);
      if (match.scene.Timing.nRunning == 1) return true;
    }
    return false;
  }
  // Puts the dromer on the ice at (x, y) facing the bowl's end it attacks, with the Rok on its scoop.
  bool CarrierAt(int dromer, float x, float y) {
    CSurfaceMotion* d = match.Motion(dromer);
    const float end = dromer % 2 ? ArenaBowl().fB : -ArenaBowl().fB;  // the home side attacks goal 8
    d->vPosition = {x, y, ArenaBowl().HeightAt(x, y)};
    d->vFacing = {-x, end - y, 0.0f};
    Vec3Normalize(d->vFacing);
    match.Model(dromer)->UpdateTransforms();
    for (int i = 0; i < kFramesPerSecond && HolderOf(kRok) != dromer; ++i) {
      match.Motion(kRok)->vPosition = Centre(3 * dromer + 1);
      match.Model(kRok)->UpdateTransforms();
      match.Run(1);
    }
    return HolderOf(kRok) == dromer;
  }
};

TEST_F(GoalPlacement, AComputerShotFromTheAttackingHalfEntersThePortAndScores) {
  // Nobody plays but the shooter, and it only holds the Rok: no goalie, no checker, no steal. The
  // arena's Rok is given a flight speed, as a team's Rok has.
  for (int id : {2, 3, 4, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  for (int id : {0, 1}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kShooterPlan)) << id;
  match.Motion(kRok)->fSpeedParam = 90.0f;
  struct Case {
    int shooter, goal;
    float x, y;
  };
  // The home striker attacks goal 8 at the south end, the away striker goal 7 at the north end: from
  // centre ice, from the sides and from close in.
  const Case cases[] = {{0, 8, 0, -40},  {0, 8, -20, -70}, {0, 8, 30, -100}, {0, 8, -40, -130}, {0, 8, 0, -160},
                        {1, 7, 0, 40},   {1, 7, 20, 70},   {1, 7, -30, 100}, {1, 7, 40, 130},   {1, 7, 0, 160}};
  constexpr int kTries = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dromer " << c.shooter << " from " << c.x << " " << c.y);
    // A shot spreads a little about its aim, so one in a while misses the mouth: most go in.
    int scored = 0;
    for (int t = 0; t < kTries; ++t) {
      match.scene.RestartPlay();
      ASSERT_TRUE(RunUntilClockRuns(8));
      ASSERT_TRUE(CarrierAt(c.shooter, c.x, c.y));
      const int blue = match.scene.GetBlueScore(), red = match.scene.GetRedScore();
      const int shots = match.runner.Tally().aShots[c.shooter];
      // The shooter's plan sends the Rok its shot input; the computer's has a negative power.
      match.Model(kRok)->PostMessage(81, static_cast<int>(kComputerShot), c.shooter, 0);
      float nearest = 1e9f;
      for (int i = 0; i < 4 * kFramesPerSecond && match.scene.GetBlueScore() == blue &&
                      match.scene.GetRedScore() == red;
           ++i) {
        match.Run(1);
        nearest = std::min(nearest, Vec3Length(Centre(kRokColObj) - Centre(PortOf(c.goal))));
      }
      EXPECT_EQ(match.runner.Tally().aShots[c.shooter], shots + 1) << "an aimed shot";
      if (match.scene.GetBlueScore() == blue && match.scene.GetRedScore() == red) continue;
      ++scored;
      EXPECT_LE(nearest, kRokRadius + kPortRadius) << "through the port";
      EXPECT_EQ(match.scene.GetBlueScore(), blue + (c.goal == 8 ? 1 : 0)) << "for the shooter's side";
      EXPECT_EQ(match.scene.GetRedScore(), red + (c.goal == 7 ? 1 : 0));
      match.Run(1);
      EXPECT_EQ(BehaviorName(match.Model(c.goal)), "Scored");
      EXPECT_EQ(BehaviorName(match.Model(kRok)), "SitInGoal");
    }
    EXPECT_GE(scored, kTries - 1);
    // Out of the way of the next faceoff.
    match.Motion(c.shooter)->vPosition = {60.0f, 0.0f, ArenaBowl().HeightAt(60.0f, 0.0f)};
    match.Model(c.shooter)->UpdateTransforms();
  }
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(GoalPlacement, ThePortsStandInTheEndWallsMouthsTowardTheCentreOnTheIceSide) {
  CEllipsoidSurface& bowl = ArenaBowl();
  for (int goal : {7, 8}) {
    SCOPED_TRACE(goal);
    const float end = goal == 7 ? bowl.fB : -bowl.fB;  // goal 7 at the north end, goal 8 at the south
    const Vec3 port = Centre(PortOf(goal)), at = match.Position(goal);
    EXPECT_TRUE(bowl.IsInside(port)) << "on the ice side of the wall";
    EXPECT_GT(port.y * end, 0.95f * bowl.fB * bowl.fB) << "at the bowl's end";
    EXPECT_LT(port.z, -5.0f);
    EXPECT_GT(port.z, -20.0f);
    // The goal stands in the wall behind its port.
    EXPECT_GT(at.y * end, port.y * end);
    EXPECT_NEAR(at.z, bowl.HeightAt(at.x, at.y), 1.0f) << "on the wall";
  }
}

// The drome draws the goals (its fourth part): each goal's frame stands around its port, its posts at the
// goal object's foot.
TEST_F(GoalPlacement, TheDromeDrawsEachGoalWhereItsPortIs) {
  CModel* drome = match.Model(10);
  ASSERT_TRUE(drome && drome->pModelEntry);
  CModelComponent* goals = nullptr;
  ASSERT_EQ(pModelDatabase->GetComponent(drome->pModelEntry, 0, 3, &goals), 1);
  for (int goal : {7, 8}) {
    SCOPED_TRACE(goal);
    const float end = goal == 7 ? 1.0f : -1.0f;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vec3& v : goals->aVertices) {
      if (v.y * end <= 0.0f) continue;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    const Vec3 port = Centre(PortOf(goal)), foot = match.Position(goal);
    EXPECT_LT(lo.x, port.x - 5.0f);
    EXPECT_GT(hi.x, port.x + 5.0f);
    EXPECT_LT(lo.z, port.z - 3.0f);
    EXPECT_GT(hi.z, port.z + 3.0f);
    EXPECT_NEAR(lo.z, foot.z, 0.5f) << "standing on its foot";
    // The mouth is the frame's side toward the centre; the port stands just out of it.
    const float mouth = end > 0 ? lo.y : hi.y;
    EXPECT_NEAR(mouth, foot.y, 0.5f);
    EXPECT_GT((mouth - port.y) * end, 0.0f);
    EXPECT_LT((mouth - port.y) * end, kPortRadius);
  }
}

TEST_F(GoalPlacement, GoaliesAtTheirPostsAreInGoalAndTheirLeapsReadPointsInTheirMouths) {
  // At the start each goalie stands before the goal it keeps: goalie 4 the north goal (7), goalie 5
  // the south goal (8), whichever end its team file starts it at.
  for (int goalie : {4, 5}) {
    const Vec3 post = {0.0f, (goalie == 4 ? 1.0f : -1.0f) * 182.0f, ArenaBowl().HeightAt(0.0f, 182.0f)};
    match.Motion(goalie)->vPosition = post;
    match.Model(goalie)->UpdateTransforms();
  }
  EXPECT_EQ(CoachSituationTable[kGoalieOutOfGoal](), 0) << "both at their posts";
  match.Motion(5)->vPosition = {0.0f, -150.0f, ArenaBowl().HeightAt(0.0f, -150.0f)};
  EXPECT_EQ(CoachSituationTable[kGoalieOutOfGoal](), 1) << "one out at the Rok";

  // Points 8 and 9 are the goals of goalies 4 and 5.
  for (int goal : {7, 8}) {
    const ArenaPoint& p = *ArenaRefPoints[goal + 1];
    EXPECT_LT(Vec3Length(Vec3{p.x, p.y, p.z} - Centre(PortOf(goal))), kPortRadius + kRokRadius) << goal;
  }
}

}  // namespace
