// The computer's field dromers in scenes of the shipped match, checked through the world's state: a
// chaser reaches a loose Rok, a carrier scores into an open goal, a checker takes the Rok from a
// carrier, and beside a person's dromer the teammate mode decides whether a carrier feeds the person
// and the attack mode how the person's goalie checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "core/Vector.h"
#include "processes/Timers.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/AnimController.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"
#include "world/Model.h"
#include "world/Rok.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

constexpr int kRok = 6;
constexpr int kFramesPerSecond = 18;
constexpr int kFighting0 = 47;  // the first of the five fighting ratings
constexpr int kGoalieIntelligence = 6;  // how far from its goal the coach lets a goalie go

// Stands where it is and answers nothing: the scene's other players keep out of the way.
const char* const kIdle = "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Idle\"\nEND_PLAN\n";
// Stands still too, but shows the hit it takes.
const char* const kIdleHit =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Idle\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ 28 Enable _1_ DO_ACTION _2_ id_ACT_PlayAnimation _MESSAGE_DATA_\n"
    "END_PLAN\n";

std::string AssemblyOf(const CModel* m) {
  const CAnimAssembly* a = m && m->pAnimController ? m->pAnimController->pAssembly : nullptr;
  return a ? a->szName : "";
}

struct FieldScene : ::testing::Test {
  MatchFixture match;
  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    ASSERT_TRUE(match.RestartToFaceOff());  // the faceoff starts the clock and puts the Rok in play
    match.Run(2 * kFramesPerSecond);
  }
  int RokHolder() const { return match.HolderOf(kRok); }
  void Idle(std::initializer_list<int> ids) {
    for (int id : ids) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdle)) << id;
  }
  // Puts a model on the ice at (x, y), still.
  void Place(int id, float x, float y) {
    CSurfaceMotion* m = match.Motion(id);
    m->vPosition = {x, y, ArenaBowl().HeightAt(x, y)};
    match.Model(id)->SetVelocity({0.0f, 0.0f, 0.0f});
    match.Model(id)->UpdateTransforms();
  }
  // Holds the Rok at the dromer's scoop until it hangs there; one waiting in a goal comes back at the
  // next faceoff first, and one on another scoop is dropped.
  bool PickUpBy(int dromer) {
    for (int i = 0; i < 8 * kFramesPerSecond && BehaviorName(match.Model(kRok)) == "SitInGoal"; ++i) match.Run(1);
    if (RokHolder() != -1 && RokHolder() != dromer) {
      match.Model(kRok)->PostMessage2(59, 0);
      match.Run(1);
    }
    for (int i = 0; i < kFramesPerSecond; ++i) {
      Vec3 scoop;
      match.scene.GetColObj(3 * dromer + 1)->GetWorldCentre(scoop);
      match.Motion(kRok)->vPosition = scoop;
      match.Model(kRok)->SetVelocity({0.0f, 0.0f, 0.0f});
      match.Model(kRok)->UpdateTransforms();
      match.Run(1);
      if (RokHolder() == dromer) return true;
    }
    return false;
  }
  // Frames until the condition holds, at most the seconds given; -1 if it never does.
  template <typename F>
  int RunUntil(int seconds, F done) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      match.Run(1);
      if (done()) return i;
    }
    return -1;
  }
};

// A loose Rok 30 units ahead is on the chaser's scoop within 10 s, wherever on the ice it lies (the
// computer striker's plan; the others stand still).
TEST_F(FieldScene, ALooseRokThirtyUnitsAheadIsOnTheChasersScoopWithinTenSeconds) {
  Idle({0, 2, 3, 4, 5});
  for (int id : {0, 2, 3, 4, 5}) Place(id, id & 1 ? 80.0f : -80.0f, id < 4 ? 120.0f : -120.0f);
  struct Case {
    float x, y, dx, dy;  // the chaser's spot, and the Rok's offset from it
  };
  for (const Case& c : {Case{0.0f, -40.0f, 0.0f, 30.0f}, Case{-30.0f, 60.0f, 30.0f, 0.0f},
                        Case{40.0f, -90.0f, -18.0f, 24.0f}, Case{10.0f, 20.0f, -21.0f, -21.0f},
                        Case{0.0f, -30.0f, 0.0f, 30.0f}, Case{30.0f, 0.0f, -30.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    // Dropped where the chaser now stands, then put ahead of it.
    match.Model(kRok)->PostMessage2(59, 0);
    Place(1, c.x, c.y);
    match.Run(1);
    ASSERT_EQ(RokHolder(), -1);
    Place(1, c.x, c.y);
    Place(kRok, c.x + c.dx, c.y + c.dy);
    match.Model(1)->PostMessage2(0, 0);  // as a faceoff sends it after the Rok
    EXPECT_GE(RunUntil(10, [&] { return RokHolder() == 1; }), 0)
        << BehaviorName(match.Model(1)) << " at " << match.Position(1).x << " " << match.Position(1).y;
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A pass flies on to the partner: the Rok keeps the speed it was given (a flight is held to twice the
// Rok's top speed) and ends on the partner's scoop.
TEST_F(FieldScene, APassFliesToThePartnersScoop) {
  Idle({0, 1, 3, 4, 5});
  for (int id : {1, 3, 4, 5}) Place(id, id & 1 ? 80.0f : -80.0f, id < 4 ? 120.0f : -120.0f);
  Place(2, 0.0f, 30.0f);
  Place(0, 0.0f, -20.0f);
  ASSERT_TRUE(PickUpBy(2));
  const Vec3 from = match.Position(kRok);
  match.Model(kRok)->PostMessage(4, 0, 2, 0);
  match.Run(kFramesPerSecond / 2);
  EXPECT_GT(Vec3Length(match.Position(kRok) - from), 20.0f);
  EXPECT_GE(RunUntil(2, [&] { return RokHolder() == 0; }), 0);
}

// The goals stand on the wall where the drome draws them, their ports toward the centre: a carrier
// before either goal faces its port.
TEST_F(FieldScene, BothGoalsStandOnTheWallWithTheirPortsTowardTheCentre) {
  struct Case {
    int goal, port;
  };
  for (const Case& c : {Case{7, 20}, Case{8, 24}}) {
    SCOPED_TRACE(c.goal);
    const Vec3 at = match.Position(c.goal);
    EXPECT_NEAR(at.z, ArenaBowl().HeightAt(at.x, at.y), 0.5f);
    Vec3 port;
    match.scene.GetColObj(c.port)->GetWorldCentre(port);
    EXPECT_LT(std::abs(port.y), std::abs(at.y));
  }
}

// With the Rok before an open goal (its goalie stands aside), the computer striker scores within 10 s.
TEST_F(FieldScene, AnOpenGoalIsScoredWithinTenSeconds) {
  Idle({0, 2, 3, 4, 5});
  for (int id : {0, 2, 3, 4, 5}) Place(id, id & 1 ? 80.0f : -80.0f, id < 4 ? -120.0f : 0.0f);
  struct Case {
    float x, y;
  };
  for (const Case& c : {Case{0.0f, 40.0f}, Case{25.0f, 60.0f}, Case{-20.0f, 70.0f}}) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    Place(1, c.x, c.y);
    ASSERT_TRUE(PickUpBy(1));
    const int red = match.scene.GetRedScore(), blue = match.scene.GetBlueScore();
    // The away striker attacks goal 7: a goal of its is the away side's.
    EXPECT_GE(RunUntil(10, [&] { return match.scene.GetRedScore() != red; }), 0)
        << BehaviorName(match.Model(1)) << " at " << match.Position(1).x << " " << match.Position(1).y;
    EXPECT_EQ(match.scene.GetRedScore(), red + 1);
    EXPECT_EQ(match.scene.GetBlueScore(), blue);
    // The next faceoff.
    ASSERT_GE(RunUntil(6, [&] { return BehaviorName(match.Model(kRok)) == "FaceOff"; }), 0);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A defender goes at an opponent who carries the Rok in its half: the carrier loses the Rok, to a
// steal or to a check that knocks it down, or its Damage, within 10 s.
TEST_F(FieldScene, ACarrierInReachLosesTheRokOrDamageWithinTenSeconds) {
  // The carrier stands, and drops what it carries when a check knocks it down, as the field plans do.
  const char* const kCarrier =
      "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Stand\"\n"
      "  SET_MESSAGE_INTERACTOR _2_ 28 Enable _1_ DO_ACTION _1_ id_ACT_DropHeldObjects\n"
      "END_PLAN\n";
  Idle({0, 3, 4, 5});
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(1), kCarrier));
  for (int id : {0, 3, 4, 5}) Place(id, id & 1 ? 80.0f : -80.0f, id < 4 ? -120.0f : 0.0f);
  struct Case {
    float cx, cy, dx, dy;  // the carrier's spot and the defender's
  };
  for (const Case& c : {Case{0.0f, 50.0f, 0.0f, 80.0f}, Case{-20.0f, 30.0f, 15.0f, 55.0f}}) {
    SCOPED_TRACE(testing::Message() << c.cx << " " << c.cy);
    Place(1, c.cx, c.cy);
    Place(2, c.dx, c.dy);
    ASSERT_TRUE(PickUpBy(1));
    const float damage = match.Model(1)->GetRatings()->Get(id_RAT_Damage);
    match.Model(2)->PostMessage2(0, 0);  // play on
    EXPECT_GE(RunUntil(10, [&] { return RokHolder() != 1 || match.Model(1)->GetRatings()->Get(id_RAT_Damage) < damage; }), 0)
        << BehaviorName(match.Model(2)) << " at " << match.Position(2).x << " " << match.Position(2).y;
  }
  EXPECT_EQ(match.Boxes(), "");
}

// Beside a person's dromer: with the teammate mode 0 a computer carrier never shoots and feeds the
// person; with 1 it plays for itself and shoots before the goal.
TEST_F(FieldScene, TheTeammateModeDecidesWhetherACarrierFeedsItsPersonPartner) {
  ASSERT_STREQ(match.Model(0)->GetCurrentPlan()->pName, "Human");
  Idle({1, 3, 4, 5});
  for (int id : {1, 3, 4, 5}) Place(id, id & 1 ? 80.0f : -80.0f, id < 4 ? 120.0f : 0.0f);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    match.scene.SetTeammateMode(mode);
    // The home defender on its way to the south goal it attacks, past the laser hurdle, its person
    // partner a little behind.
    Place(0, 25.0f, -55.0f);
    Place(2, 0.0f, -75.0f);
    ASSERT_TRUE(PickUpBy(2));
    const MatchTally& tally = match.runner.Tally();
    const int shots = tally.aShots[2], passes = tally.aPasses[2];
    RunUntil(4, [&] { return tally.aShots[2] != shots || tally.aPasses[2] != passes; });
    EXPECT_EQ(tally.aShots[2] - shots, mode == 0 ? 0 : 1) << BehaviorName(match.Model(2));
    EXPECT_EQ(tally.aPasses[2] - passes, mode == 0 ? 1 : 0);
    match.Model(kRok)->PostMessage2(59, 0);
    match.Run(3 * kFramesPerSecond);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// Beside a person's dromer, its goalie sent out at the opposing striker (the person's F9, message 25)
// checks it: in the attack mode with a plain shove; otherwise with a move from the person's own
// repertoire, and not at all while the person carries a Rok charged for its side.
TEST_F(FieldScene, TheAttackModeDecidesHowThePersonsGoalieChecks) {
  ASSERT_STREQ(match.Model(0)->GetCurrentPlan()->pName, "Human");
  Idle({2, 3, 5});
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(1), kIdleHit));
  struct Case {
    int attackMode;
    bool personCarries;
    const char* moves;  // the goalie's check animations that may show; "" for no check at all
  } const cases[] = {{1, false, "AA_Shove"}, {1, true, "AA_Shove"}, {0, false, "AA_ShlchekL AA_ShlchekR"}, {0, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attack mode " << c.attackMode << (c.personCarries ? ", the person carries" : ""));
    match.scene.SetAttackMode(c.attackMode);
    ASSERT_TRUE(match.RestartToFaceOff());
    Place(3, 80.0f, -120.0f);
    Place(5, 0.0f, -182.0f);
    Place(0, -40.0f, 20.0f);
    Place(2, 40.0f, 20.0f);
    if (c.personCarries) {
      ASSERT_TRUE(PickUpBy(0));
      dynamic_cast<CRok*>(match.Model(kRok))->nMarkSide = 1;  // charged for the person's side
    } else {
      ASSERT_TRUE(PickUpBy(2));  // its team-mate's, so that the goalie leaves it be
    }
    Place(4, 0.0f, 182.0f);  // at its post
    ASSERT_GE(RunUntil(5, [&] { return BehaviorName(match.Model(4)) == "Hold Place"; }), 0) << BehaviorName(match.Model(4));
    CRatings* person = match.Model(0)->GetRatings();
    for (int k = 0; k < 5; ++k) person->Set(kFighting0 + k, k == 2 ? 100.0f : 0.0f);  // shoulder checks only
    match.Model(4)->GetRatings()->Set(kGoalieIntelligence, 60.0f);  // the coach lets it out that far
    Place(1, 4.0f, 170.0f);  // in front of the person's goal, within the goalie's reach
    match.Run(1);
    for (int id : {1, 4}) match.Model(id)->AnimSet(pAnimLibrary->FindAssemblyIndex("AA_Ready"), -1.0f, -1);
    match.Model(4)->PostMessage2(25, 0);
    std::string goalieMove, strikerHit;
    RunUntil(3, [&] {
      const std::string g = AssemblyOf(match.Model(4)), h = AssemblyOf(match.Model(1));
      if (goalieMove.empty() && g.rfind("AA_Skate", 0) != 0 && g != "AA_Idle" && g != "AA_Ready") goalieMove = g;
      if (strikerHit.empty() && (h.rfind("AA_Hit", 0) == 0 || h.rfind("AA_Fall", 0) == 0)) strikerHit = h;
      return !goalieMove.empty() && !strikerHit.empty();
    });
    if (*c.moves) {
      EXPECT_NE(std::string(c.moves).find(goalieMove.empty() ? "-" : goalieMove), std::string::npos) << goalieMove;
      EXPECT_NE(strikerHit, "") << "the striker was not hit";
    } else {
      EXPECT_EQ(goalieMove, "");
      EXPECT_EQ(strikerHit, "");
    }
    EXPECT_EQ(RokHolder(), c.personCarries ? 0 : 2);
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A goalie's catch leaves no field skater without its look: the role decider gives no answer while a
// goalie holds the Rok, and the skaters go on looking until it is cleared.
TEST_F(FieldScene, TheSkatersKeepLookingWhileAGoalieHoldsTheRok) {
  const auto looking = [&](int id) {
    const std::vector<int> types = match.AgendaTypes(id);
    return std::find(types.begin(), types.end(), CTimer::kType) != types.end();
  };
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    ASSERT_TRUE(match.RestartToFaceOff());
    Idle({4, 5});  // the goalie holds on and never clears
    Place(4, 0.0f, 182.0f);
    Place(5, 0.0f, -182.0f);
    match.Run(2 * kFramesPerSecond);
    ASSERT_TRUE(PickUpBy(goalie));
    // A look lasts 0.3 s at most: after a second and a half held, every skater has looked again.
    for (int frame = 0; frame < 3 * kFramesPerSecond / 2; ++frame) {
      match.Run(1);
      ASSERT_EQ(RokHolder(), goalie) << frame;
    }
    for (int id = 1; id < 4; ++id) EXPECT_TRUE(looking(id)) << id << " in " << BehaviorName(match.Model(id));
  }
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
