// The goalies' plan in the shipped match, checked through the world's state: a shot at the mouth is met
// by the goalie, a caught Rok is cleared to a team-mate, the coach's call brings an attacking goalie
// back to its goal, and every behaviour answers the kinds that reach a goalie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "core/Vector.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

constexpr int kRok = 6;
constexpr int kFramesPerSecond = 18;
// Where a goalie holds its goal: goalie 4 the north goal (7), goalie 5 the south (8), on the end wall
// below the goal's mouth, whose middle (the goal's port) stands about 15 above the wall there.
constexpr float kPostY = 182.0f;
constexpr float kMouthY = 182.9f;
constexpr float kMouthZ = -10.2f;
constexpr float kMouthRadius = 4.0f;
// Goalie ratings by their indexes in the data's symbol list.
constexpr int kReactionTime = 2;
constexpr int kCatchingAbility = 13;

// The field dromers stand still, so that only the goalies act; their attacked goal is set, as their
// own plans set it.
const char* const kIdle =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Idle\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_OwnerField id_PRN_OtherGoal\n"
    "END_PLAN\n";

// Switches the model's running plan to its behaviour of that name; false when it has none.
bool GoTo(CModel* model, const std::string& name) {
  CPlanInstance* plan = model ? model->GetCurrentPlan() : nullptr;
  for (std::uint32_t n = 0; plan && plan->FindBehavior(n); ++n)
    if (name == plan->FindBehavior(n)->pName) return plan->GoToBehavior(n);
  return false;
}

float SurfaceZ(float x, float y) { return ArenaBowl().HeightAt(x, y); }

// An exhibition as matchsim plays it (the home team on the north half), running after its first
// faceoff, with the field dromers idle.
struct GoalieMatch : ::testing::Test {
  MatchFixture match;
  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    std::string error;
    ASSERT_TRUE(match.runner.StartExhibition(MatchRunner::Exhibition{}, &error)) << error;
    for (int id = 0; id < 4; ++id) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdle));
    for (int i = 0; i < match.scene.nActive; ++i) match.scene.apActive[i]->UpdateTransforms();
    for (int i = 0; i < 10 * kFramesPerSecond && match.scene.Timing.nRunning != 1; ++i) match.Run(1);
    ASSERT_EQ(match.scene.Timing.nRunning, 1);
    // The goalies settle at their mouths.
    match.Run(3 * kFramesPerSecond);
  }
  int RokHolder() const { return match.HolderOf(kRok); }
  // The goalie catches the Rok (the Rok hangs itself on its scoop, as at a catch); false when it did not.
  bool Catch(int goalie) {
    if (!GoTo(match.Model(kRok), "Loose")) return false;
    match.Model(kRok)->PostMessage(21, goalie, goalie, 0);
    match.Run(1);
    return RokHolder() == goalie;
  }
  // Frames run while the goalie still holds the Rok, at most the seconds given.
  int HeldFor(int goalie, int seconds) {
    int frames = 0;
    for (; RokHolder() == goalie && frames < seconds * kFramesPerSecond; ++frames) match.Run(1);
    return frames;
  }
  // Distance over the ice from the goalie to its post.
  float FromPost(int goalie) const {
    const Vec3 p = match.Position(goalie);
    const float y = goalie == 4 ? kPostY : -kPostY;
    return std::hypot(p.x, p.y - y);
  }
  // A shot from (x, y) on the ice at goalie 4's goal, `corner` off the middle of its mouth, as a shot
  // flies (aimed high enough that its fall brings it to the mouth's height): the Rok in its shot flight
  // and the goalie warned (message 80), as the shot action warns the goal's keeper.
  void ShootAtNorthGoal(float x, float y, float corner) {
    CSurfaceMotion* r = match.Motion(kRok);
    constexpr float kSpeed = 7.0f;
    const Vec3 from = {x, y, SurfaceZ(x, y) + 1.5f};
    Vec3 to = {corner, kMouthY, kMouthZ};
    const float frames = Vec3Length(to - from) / kSpeed;
    const float step = r->fGravityStep > 0.01f ? r->fGravityStep : 32.0f / (kFramesPerSecond * kFramesPerSecond);
    to.z += 0.5f * step * frames * frames;
    Vec3 v = to - from;
    Vec3Normalize(v);
    v = v * kSpeed;
    ASSERT_TRUE(GoTo(match.Model(kRok), "Shot"));
    r->vPosition = from;
    r->vPrevPosition = from - v;
    r->vVelocity = v;
    r->fSpeed = Vec3Length(v);
    match.Model(kRok)->UpdateTransforms();
    match.Model(4)->PostMessage2(80, 0);
  }
  // After a goal, the next faceoff; then the Rok off every scoop, loose and away from everyone, and
  // the goalies back at their goals.
  void ClearTheIce() {
    for (int i = 0; i < 6 * kFramesPerSecond && match.scene.Timing.nRunning != 1; ++i) match.Run(1);
    ASSERT_EQ(match.scene.Timing.nRunning, 1);
    ASSERT_TRUE(GoTo(match.Model(kRok), "Loose"));
    CSurfaceMotion* r = match.Motion(kRok);
    r->pAttach = nullptr;
    for (int goalie : {4, 5}) GoTo(match.Model(goalie), "Return");  // an idle goalie has no such behaviour
    r->vPosition = r->vPrevPosition = Vec3{40.0f, -20.0f, SurfaceZ(40.0f, -20.0f) + 1.0f};
    r->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
    match.Model(kRok)->UpdateTransforms();
    match.Run(3 * kFramesPerSecond);
  }
};

// Low shots from in front at the middle and the corners of the mouth: the goalie moves on the warning
// and meets them, a sure goalie (catching and reaction 10) keeps more of them out than a poor one
// (2), the poor one is beaten, and a goalie with an idle plan stops none.
TEST_F(GoalieMatch, AShotAtTheMouthFromInFrontIsMetByTheGoalie) {
  const float spots[][2] = {{0, 152}, {-6, 152}, {6, 150}, {-4, 142}, {4, 146}, {0, 138}};
  const float corners[] = {-3.0f, 0.0f, 3.0f};
  const int shots = static_cast<int>(std::size(spots) * std::size(corners));
  // Shots that the goalie kept out of the mouth, and those it caught.
  auto keep = [&](bool idleGoalie) {
    int out = 0, caught = 0;
    for (const auto& s : spots)
      for (float corner : corners) {
        SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " at " << corner);
        ShootAtNorthGoal(s[0], s[1], corner);
        const int red = match.scene.GetRedScore();
        bool in = false, moved = false, held = false;
        for (int i = 0; i < 2 * kFramesPerSecond && !in; ++i) {
          match.Run(1);
          held = held || RokHolder() == 4;
          const Vec3 at = match.Position(kRok);
          // Into the mouth, or into the goal's port (which stops it there and scores).
          in = (at.y >= kMouthY && std::hypot(at.x, at.z - kMouthZ) < kMouthRadius + 1.0f && RokHolder() != 4) ||
               BehaviorName(match.Model(kRok)) == "SitInGoal" || match.scene.GetRedScore() != red;
          const std::string b = BehaviorName(match.Model(4));
          moved = moved || b == "Set" || b == "Save";
        }
        if (!idleGoalie) {
          EXPECT_TRUE(moved) << "the goalie did not react to the shot";
        }
        if (!in) ++out;
        if (held) ++caught;
        ClearTheIce();
      }
    return std::pair{out, caught};
  };
  CRatings* ratings = match.Model(4)->GetRatings();
  for (int k : {kCatchingAbility, kReactionTime}) ratings->Set(k, 10.0f);
  const auto [sure, sureCatches] = keep(false);
  for (int k : {kCatchingAbility, kReactionTime}) ratings->Set(k, 2.0f);
  const auto [poor, poorCatches] = keep(false);
  EXPECT_GE(sure, shots / 2);
  EXPECT_GE(sureCatches, shots / 3);
  EXPECT_GT(sure, poor) << "of " << shots;
  EXPECT_LT(poor, shots);
  EXPECT_GT(poor, 0);
  EXPECT_LT(poorCatches, sureCatches);
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(4), kIdle));
  EXPECT_EQ(keep(true).first, 0);
  EXPECT_EQ(match.Boxes(), "");
}

// A Rok the goalie catches (the Rok hangs itself on the goalie's scoop) leaves it within a few seconds
// as a pass toward its partner, the side's striker.
TEST_F(GoalieMatch, ACaughtRokIsClearedToATeamMate) {
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    const int partner = goalie % 2;
    ASSERT_TRUE(Catch(goalie));
    EXPECT_EQ(BehaviorName(match.Model(goalie)), "Clear");
    const int passes = match.runner.Tally().aPasses[goalie];
    const int frames = HeldFor(goalie, 4);
    ASSERT_NE(RokHolder(), goalie) << "still held after " << frames << " frames";
    EXPECT_EQ(match.runner.Tally().aPasses[goalie], passes + 1);
    const Vec3 toward = match.Position(partner) - match.Position(kRok);
    EXPECT_GT(Vec3Dot(match.Motion(kRok)->vVelocity, toward), 0.0f);
    // The goalie goes back to its goal.
    match.Run(3 * kFramesPerSecond);
    EXPECT_LT(FromPost(goalie), 16.0f);
    ClearTheIce();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// After a clear by a pass, a goalie's next catch with no pass on (both team-mates out of reach at the far
// end) is still cleared, by a throw up the ice.
TEST_F(GoalieMatch, ACatchWithNoPassOnIsThrownClearEvenAfterAPass) {
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      if (round == 2) {
        for (int mate : {goalie % 2, goalie % 2 + 2}) {
          const float y = goalie == 4 ? -150.0f : 150.0f;
          CSurfaceMotion* m = match.Motion(mate);
          m->vPosition = m->vPrevPosition = Vec3{mate < 2 ? -10.0f : 10.0f, y, SurfaceZ(0.0f, y)};
          match.Model(mate)->UpdateTransforms();
        }
      }
      ASSERT_TRUE(Catch(goalie));
      const int passes = match.runner.Tally().aPasses[goalie];
      const int frames = HeldFor(goalie, 4);
      ASSERT_NE(RokHolder(), goalie) << "still held after " << frames << " frames";
      EXPECT_EQ(match.runner.Tally().aPasses[goalie] - passes, round == 1 ? 1 : 0);
      ClearTheIce();
    }
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A goalie called back before it cleared comes to its post with the Rok still on its scoop: its stance
// clears it, and the stance's own look (whose value is the Rok) is never taken for the pass's receiver.
TEST_F(GoalieMatch, AGoalieCalledBackWithTheRokClearsItFromItsPost) {
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    ASSERT_TRUE(Catch(goalie));
    match.Model(goalie)->PostMessage2(69, 0);  // the coach's call, before the clearing pass
    match.Run(1);
    ASSERT_NE(BehaviorName(match.Model(goalie)), "Clear");
    const int frames = HeldFor(goalie, 8);
    ASSERT_NE(RokHolder(), goalie) << "still held after " << frames << " frames";
    ClearTheIce();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// The coach's call (message 69, posted by the running coach to a goalie out of its circle in one of
// the attacks) takes the goalie back to its goal at once, long before the attack's own time is up,
// and there it takes its stance again.
TEST_F(GoalieMatch, TheCoachsCallBringsAnAttackingGoalieBackToItsGoal) {
  for (int goalie : {4, 5}) {
    for (const char* attack : {"Attack", "SecondaryAttack", "SecondaryLeadAttack", "SecondaryOtherAttack"}) {
      SCOPED_TRACE(testing::Message() << goalie << " " << attack);
      const float y = goalie == 4 ? 140.0f : -140.0f;
      CSurfaceMotion* m = match.Motion(goalie);
      m->vPosition = m->vPrevPosition = Vec3{20.0f, y, SurfaceZ(20.0f, y)};
      m->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
      match.Model(goalie)->UpdateTransforms();
      ASSERT_TRUE(GoTo(match.Model(goalie), attack));
      int frames = 0;
      while (BehaviorName(match.Model(goalie)) == attack && frames < kFramesPerSecond) {
        match.Run(1);
        ++frames;
      }
      EXPECT_LE(frames, 2);
      EXPECT_EQ(BehaviorName(match.Model(goalie)), "Return");
      match.Run(5 * kFramesPerSecond);
      EXPECT_LT(FromPost(goalie), 16.0f);
      EXPECT_EQ(BehaviorName(match.Model(goalie)), "Hold Place");
    }
  }
  EXPECT_EQ(match.Boxes(), "");
}

// A Rok that comes within reach of a goalie in its stance sends it out when its own side does not hold
// it: a loose one into "Attack", one an opponent carries into "SecondaryLeadAttack"; a team-mate's it
// leaves alone. A loose Rok slides down the end wall at once, so the goalie looks at its quickest.
TEST_F(GoalieMatch, ARokNearTheGoalSendsTheGoalieOutUnlessItsSideHoldsIt) {
  match.Model(4)->GetRatings()->Set(kReactionTime, 10.0f);
  struct Case {
    int carrier;  // -1: loose
    const char* out;
  };
  for (const Case& c : {Case{-1, "Attack"}, Case{1, "SecondaryLeadAttack"}, Case{0, "Hold Place"}}) {
    SCOPED_TRACE(c.carrier);
    if (c.carrier >= 0) {
      // The carrier stands 14 out from the goalie with the Rok on its scoop.
      CSurfaceMotion* m = match.Motion(c.carrier);
      m->vPosition = m->vPrevPosition = Vec3{0.0f, kPostY - 14.0f, SurfaceZ(0.0f, kPostY - 14.0f)};
      match.Model(c.carrier)->UpdateTransforms();
      match.Model(kRok)->PostMessage(21, c.carrier, c.carrier, 0);
      match.Run(1);
      ASSERT_EQ(RokHolder(), c.carrier);
    } else {
      CSurfaceMotion* r = match.Motion(kRok);
      r->vPosition = r->vPrevPosition = Vec3{0.0f, kPostY - 8.0f, SurfaceZ(0.0f, kPostY - 8.0f) + 1.0f};
      r->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
      match.Model(kRok)->UpdateTransforms();
    }
    ASSERT_TRUE(GoTo(match.Model(4), "Hold Place"));
    std::string seen = "Hold Place";
    for (int i = 0; i < kFramesPerSecond && seen == "Hold Place"; ++i) {
      match.Run(1);
      seen = BehaviorName(match.Model(4));
    }
    EXPECT_EQ(seen, c.out);
    ClearTheIce();
    if (c.carrier >= 0) {
      CSurfaceMotion* m = match.Motion(c.carrier);
      m->vPosition = m->vPrevPosition = Vec3{0.0f, 0.0f, SurfaceZ(0.0f, 0.0f)};
      match.Model(c.carrier)->UpdateTransforms();
    }
  }
  EXPECT_EQ(match.Boxes(), "");
}

// At its post a goalie is inside the coach's range of its goal (the home goalie's easiest set too), so
// a loose Rok a little way out draws it out for a while before the coach's call brings it back.
TEST_F(GoalieMatch, AGoalieAtItsPostGoesOutAtALooseRokNearItsGoalAndComesBack) {
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    match.Model(goalie)->GetRatings()->Set(kReactionTime, 10.0f);
    const float side = goalie == 4 ? 1.0f : -1.0f;
    EXPECT_LT(FromPost(goalie), 4.0f);
    ASSERT_TRUE(GoTo(match.Model(kRok), "Loose"));
    CSurfaceMotion* r = match.Motion(kRok);
    const float y = side * (kPostY - 12.0f);
    r->vPosition = r->vPrevPosition = Vec3{4.0f, y, SurfaceZ(4.0f, y) + 1.0f};
    r->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
    match.Model(kRok)->UpdateTransforms();
    ASSERT_TRUE(GoTo(match.Model(goalie), "Hold Place"));
    int out = 0;
    float farthest = 0.0f;
    for (int i = 0; i < 3 * kFramesPerSecond; ++i) {
      match.Run(1);
      if (BehaviorName(match.Model(goalie)) == "Attack") ++out;
      farthest = std::max(farthest, FromPost(goalie));
    }
    EXPECT_GE(out, 6) << "called back at once";
    EXPECT_GT(farthest, 5.0f);
    match.Run(8 * kFramesPerSecond);
    EXPECT_LT(FromPost(goalie), 8.0f);
    ClearTheIce();
  }
  EXPECT_EQ(match.Boxes(), "");
}

// Message 25 (a person's key for its goalie) sends a goalie in its stance out at the nearer opposing
// skater: the striker or the defender.
TEST_F(GoalieMatch, MessageTwentyFiveSendsTheGoalieAtAnOpposingSkater) {
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    ASSERT_TRUE(GoTo(match.Model(goalie), "Hold Place"));
    match.Model(goalie)->PostMessage(25, 0, goalie - 4, 0);
    match.Run(1);
    const std::string b = BehaviorName(match.Model(goalie));
    EXPECT_TRUE(b == "SecondaryAttack" || b == "SecondaryOtherAttack") << b;
    match.Run(3 * kFramesPerSecond);
  }
}

// Whatever a goalie is doing, the kinds sent to it are queued: the Rok's (2, 3), the hits (17, 28,
// 112), the coach's call back (69) and the network's (139-141).
TEST_F(GoalieMatch, EveryGoalieBehaviourAnswersTheKindsSentToIt) {
  CModel* goalie = match.Model(5);
  CPlanInstance* plan = goalie->GetCurrentPlan();
  ASSERT_NE(plan, nullptr);
  EXPECT_STREQ(plan->pName, "Goalie");
  int behaviours = 0;
  for (std::uint32_t n = 0; plan->FindBehavior(n); ++n, ++behaviours) {
    ASSERT_TRUE(plan->GoToBehavior(n));
    SCOPED_TRACE(BehaviorName(goalie));
    for (int kind : {2, 3, 17, 28, 69, 112, 139, 140, 141}) EXPECT_NE(goalie->abKindSlot[kind], 0) << kind;
  }
  EXPECT_EQ(behaviours, 9);
}

}  // namespace
