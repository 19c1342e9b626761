// The hit and collision primitives called from a compiled plan in the shipped match: dromer 1's plan
// fires on every touch of its body with dromer 0's and runs each of them.
#include <gtest/gtest.h>

#include <string>

#include "ai/HitPrimitives.h"
#include "ai/Plan.h"
#include "world/BoundBubble.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/Model.h"
#include "world/Sceneman.h"

namespace {

// The plan's one interactor fires on a touch of dromer 1's body (collision object a) with dromer 0's
// (b), so B, the victim of most rows, is dromer 0, the locally controlled dromer.
std::string HitPlan(int a, int b, const std::string& block) {
  return "GLOBAL_INTERACTORS _1_\n"
         "  SET_COLLISION_INTERACTOR _3_ _" + std::to_string(a) + "_ _" + std::to_string(b) + "_ " + block + "\n"
         "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Hits\"\n"
         "END_PLAN\n";
}

const char* const kKnockOnDecision =
    "Enable _1_ DECIDE_BY_AMONG _3_ id_DEC_AlwaysOne Block _0_ DO_ACTION _2_ id_ACT_Knock -200";
const char* const kEveryHit =
    "Enable _8_\n"
    "    DO_ACTION _1_ id_ACT_DromerCollision\n"
    "    DO_ACTION _2_ id_ACT_Bounce 50\n"
    "    DO_ACTION _1_ id_ACT_ObjectHit\n"
    "    DO_ACTION _2_ id_ACT_HurdleHit 1\n"
    "    DO_ACTION _1_ id_ACT_TurnstileHit\n"
    "    DO_ACTION _1_ id_ACT_NoAction120\n"
    "    DECIDE_BY_AMONG _5_ id_DEC_LimboPoleCheck Block _0_ Block _0_ Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_AlwaysOne Block _0_ DO_ACTION _1_ id_ACT_Knock";

// Gives dromer 1 the plan in place of its running one, then brings dromer 0 against it, moving at
// (-1, 0, 0), until a hit on dromer 0 is recorded (at most two seconds); the frames it took, or -1.
int TouchUntilHit(MatchFixture& match, const std::string& block) {
  CModel* striker = match.Model(1);
  CPlanInstance* running = striker->GetCurrentPlan();
  if (!running) return -1;
  const std::int16_t n = running->nPlanNumber;
  running->Reset();
  *striker->ppPlanWords[n] = Compile(HitPlan(striker->pColObj->nIndex, match.Model(0)->pColObj->nIndex, block));
  striker->CompilePlans();
  if (!striker->SetPlan(n)) return -1;
  hit::LastVictimId = hit::LastOtherId = -1;
  for (int frame = 0; frame < 36; ++frame) {
    match.Run(1);  // its collision step may fire the interactor already
    if (hit::LastVictimId >= 0) return frame;
    match.Motion(0)->vPosition = match.Motion(1)->vPosition + Vec3{1.0f, 0.0f, 0.0f};
    match.Model(0)->SetVelocity({-1.0f, 0.0f, 0.0f});
    match.Model(0)->UpdateTransforms();
    striker->UpdateTransforms();
    // The scene's collision step, as the frame runs it, for the touch.
    match.scene.RunCollisionInteractors();
    if (hit::LastVictimId >= 0) return frame;
  }
  return -1;
}

}  // namespace

TEST(ai_HitPlanMatch, TouchesRunTheHitPrimitivesOfThePlan) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  ASSERT_EQ(match.scene.nControlledId, 0);
  ASSERT_NE(match.Model(0)->pColObj, nullptr);
  ASSERT_NE(match.Model(1)->pColObj, nullptr);
  // Dromer 0 moves only as the test and the hits move it: a person's plan would glide it on.
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(0), "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"x\"\nEND_PLAN\n"));

  // The decider picks the knock, with its factor: dromer 0 is thrown back at twice its speed.
  ASSERT_GE(TouchUntilHit(match, kKnockOnDecision), 0);
  EXPECT_EQ(hit::LastVictimId, 0);
  EXPECT_EQ(hit::LastOtherId, 1);
  EXPECT_GT(match.Motion(0)->vVelocity.x, 1.5f);

  // Every row of the group on one touch, end to end.
  ASSERT_GE(TouchUntilHit(match, kEveryHit), 0);
  for (int id : {0, 1}) EXPECT_TRUE(Vec3IsFinite(match.Motion(id)->vVelocity)) << id;
  EXPECT_EQ(match.Boxes(), "");
}
