// The pass and shot deciders and the shooting actions called from a compiled plan in the shipped match:
// the away defender's plan is swapped for one that runs each of them when its behaviour starts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "support/slot_counter.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {


// The start message of the one behaviour runs a Block of ten deciders and six actions, and _16_
// has to follow when a line is added or removed. Each decider gets an empty Block as its choice,
// so the answer does not matter and the next line still runs.
constexpr const char* kProbe =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Probe\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ Block _16_ {\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_ShouldPassAhead Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_SeekPassReceiver Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerOpen Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_CanPassTo Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_ShouldPass Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhichFreeRokJob Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_ShouldShoot Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerOutOfReach Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsGoalThreatened Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsSenderFreeForRok Block _0_\n"
    "    DO_ACTION _1_ id_ACT_SendShotInput\n"
    "    DO_ACTION _1_ id_ACT_ThrowForward\n"
    "    DO_ACTION _2_ id_ACT_ShootAtGoal 1.0\n"
    "    DO_ACTION _1_ id_ACT_ReboundDown\n"
    "    DO_ACTION _2_ id_ACT_LeapToward _1_\n"
    "    DO_ACTION _2_ id_ACT_PassToReceiver _1_\n"
    "  }\n"
    "END_PLAN\n";

TEST(ai_PassShootMatch, APlanCallsEachPrimitive) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  // The counters go in before the match runs, and their numbers are repeated in the check below;
  // the lists have to stay in step.
  counter.Actions<3, 4, 37, 38, 135, 139>();
  counter.Deciders<146, 179, 193, 194, 211, 212, 222, 260, 267, 277>();

  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  ASSERT_NE(dromer, nullptr);
  // Swapping the plan before the run lets the behaviour's start fall inside the counted frames.
  ASSERT_TRUE(ReplaceCurrentPlan(dromer, kProbe));
  match.Run(2);

  // An empty result means that each listed slot was called; otherwise the text names the ones left
  // out.
  EXPECT_EQ(counter.Missing({3, 4, 37, 38, 135, 139, 146, 179, 193, 194, 211, 212, 222, 260, 267, 277}), "") << "slots never called";
  // The pass sends the defender toward its striker.
  const Vec3 toStriker = match.Model(1)->GetMotion()->vPosition - dromer->GetMotion()->vPosition;
  // A positive product means that the facing is less than 90 degrees away from the striker's
  // direction.
  EXPECT_GT(Vec3Dot(dromer->GetMotion()->vFacing, toStriker), 0.0f);
  EXPECT_TRUE(Vec3IsFinite(dromer->GetMotion()->vVelocity));
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
