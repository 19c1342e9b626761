// The motion primitives and the tactic deciders called from a compiled plan in the shipped match: the
// away defender's plan is swapped for one that runs each of them when its behaviour starts.
#include <gtest/gtest.h>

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

constexpr const char* kProbe =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Probe\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ Block _23_ {\n"
    "    DO_ACTION _2_ id_ACT_Launch _0_\n"
    "    DO_ACTION _1_ id_ACT_HopSideways\n"
    "    DO_ACTION _2_ id_ACT_SpeedBurst _8_\n"
    "    DO_ACTION _2_ id_ACT_SpeedBurst _0_\n"
    "    DO_ACTION _1_ id_ACT_ChargeOpponent\n"
    "    DO_ACTION _3_ id_ACT_PlaceAhead 10 52\n"
    "    DO_ACTION _2_ id_ACT_SetLastHitter _1_\n"
    "    DO_ACTION _2_ id_ACT_SetPlanWord 77\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_CheckTargetQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_PassLaneCoveredQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_RokChaserQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_MarkTargetQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_LocalPassHintQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_LocalHoldsRokQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_NoChoice Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_TrailingInLaneQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_NearestOpponentQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_HolderThreatQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_OpponentCloseQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_OpponentInFrontQuery Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_RokNearerGoalPointQuery Block _0_\n"
    "    DECIDE_BY_AMONG _6_ id_DEC_PassTargetQuery Block _0_ DO_ACTION _2_ id_ACT_SetPlanWord 101 Block _0_ "
    "DO_ACTION _2_ id_ACT_SetPlanWord 103 Block _0_\n"
    "    DO_ACTION _3_ id_ACT_Teleport 30 -40\n"
    "  }\n"
    "END_PLAN\n";

TEST(ai_MotionTacticsMatch, APlanCallsEachPrimitive) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  counter.Actions<6, 17, 18, 19, 46, 96, 98, 103>();
  counter.Deciders<161, 165, 166, 167, 168, 169, 170, 171, 195, 200, 264, 268, 279, 280>();

  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  ASSERT_NE(dromer, nullptr);
  ASSERT_TRUE(ReplaceCurrentPlan(dromer, kProbe));
  match.Run(2);

  EXPECT_EQ(counter.Missing({6, 17, 18, 19, 46, 96, 98, 103, 161, 165, 166, 167, 168, 169, 170, 171, 195, 200, 264,
                             268, 279, 280}),
            "")
      << "slots never called";
  EXPECT_EQ(dromer->nLastHitter, 1);
  // The pass target of the away defender is its own striker (1) or itself (3).
  EXPECT_TRUE(dromer->nPlanSetMarker == 101 || dromer->nPlanSetMarker == 103) << dromer->nPlanSetMarker;
  EXPECT_NEAR(dromer->GetMotion()->vPosition.x, 30.0f, 2.0f);
  EXPECT_NEAR(dromer->GetMotion()->vPosition.y, -40.0f, 2.0f);
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
