// The match-state deciders and the dromer flag and substitution primitives called from compiled plans
// in the shipped match: the away defender's plan is swapped for one that runs each of them when its
// behaviour starts.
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
#include "world/Team.h"

namespace {


// Swaps a compiled plan into the away defender of a loaded match and checks that the listed
// primitive slots get called from it. Probe wraps a body in one behaviour whose start message runs
// it; the count passed in has to equal the body's statements, 17 for kMatchState and 12 for
// kSubstitution. RunProbe installs the plan and runs two frames, so the slot counters have to be
// in place before it. Marker words written by the second alternative of a decider show which way
// it chose.
std::string Probe(const std::string& body, int count) {
  return "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Probe\"\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ Block _" +
         std::to_string(count) + "_ {\n" + body + "  }\nEND_PLAN\n";
}

// Two alternatives: a decider with a single one would be taken for the setting use of a dual primitive.
constexpr const char* kMatchState =
    "    DECIDE_BY_AMONG _3_ id_DEC_AreFieldDromersOnSpots Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_WhichTeamKnockedOut Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_WhichTeamDown Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsOwnTeamDown Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_WhichSideWins Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_WhichCatalogueTeam Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsSideTrailingBy5 Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsSequenceOpen Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_WhichQuadrant Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsOwnerClimbing Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ChooseByValue Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ChooseByValue34 Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ChooseByValueBits0 Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ChooseByValueBits4 Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ChooseByValueBits16 Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ChooseByValuePair Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsScoreClose Block _0_ DO_ACTION _2_ id_ACT_SetPlanWord 101\n";

// The order matters: the flag and the pending substitute are set before the deciders that read
// them. With the immune flag at 1 its decider takes the second alternative, which writes 111. The
// number after DECIDE_BY_AMONG counts the decider and its alternatives, so _6_ is one decider with
// five.
constexpr const char* kSubstitution =
    "    DO_ACTION _2_ id_ACT_AnimationMessageFlag 0\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_AnimationMessageFlag Block _0_ Block _0_\n"
    "    DO_ACTION _2_ id_ACT_ImmuneFlag 1\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_ImmuneFlag Block _0_ DO_ACTION _2_ id_ACT_SetPlanWord 111\n"
    "    DO_ACTION _2_ id_ACT_SetRootMotionFlag 0\n"
    "    DO_ACTION _2_ id_ACT_PendingSubstitute 2\n"
    "    DECIDE_BY_AMONG _6_ id_DEC_PendingSubstitute Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_HasPendingSubstitute Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_Substitute Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_CanPartnerSendIn Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _6_ id_DEC_ChooseSubstitute Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "    DO_ACTION _2_ id_ACT_Substitute 0\n";

// Gives the away defender the probe in place of its running plan and runs two frames.
CDromer* RunProbe(MatchFixture& match, const std::string& plan) {
  // The cast gives null for an empty slot and for a model that is no dromer. Both cases, and a
  // plan that cannot be put in place, come back as null, so callers have to check before using the
  // result.
  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  if (!dromer || !ReplaceCurrentPlan(dromer, plan)) return nullptr;
  match.Run(2);
  return dromer;
}

}  // namespace

TEST(ai_MatchStatePlanMatch, APlanCallsEachMatchStateDecider) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  // One slot for each of the 17 statements. The same numbers have to be repeated in the Missing
  // call below, since a slot counted here but left out there would go unchecked.
  counter.Deciders<147, 148, 152, 178, 180, 183, 184, 185, 186, 226, 228, 229, 234, 270, 271, 272, 273>();
  CDromer* dromer = RunProbe(match, Probe(kMatchState, 17));
  ASSERT_NE(dromer, nullptr);
  EXPECT_EQ(counter.Missing({147, 148, 152, 178, 180, 183, 184, 185, 186, 226, 228, 229, 234, 270, 271, 272, 273}), "")
      << "slots never called";
  // In this plan 101 is written only by the second alternative of the score decider, so the marker
  // proves that it chose 1 and not merely that it was called.
  EXPECT_EQ(dromer->nPlanSetMarker, 101) << "the scores are close at the start";
  EXPECT_EQ(match.Boxes(), "");
}

TEST(ai_MatchStatePlanMatch, APlanSetsTheFlagsAndSubstitutes) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  counter.Actions<109, 111, 117, 118, 134>();
  // The five actions and seven deciders make up the 12 statements of the body. SetPlanWord is an
  // alternative inside one of them and is not counted.
  counter.Deciders<241, 242, 251, 252, 254, 256, 257>();
  const CTeam* away = match.scene.pAwayTeam.get();
  ASSERT_NE(away, nullptr);
  // Has to be asked before the probe runs, because afterwards roster player 2 is on the ice.
  // Without a free player there the substitution below would have nothing to bring in.
  ASSERT_TRUE(match.scene.CanSendIn(3, 2)) << "the shipped away team has roster player 2 on the bench";
  CDromer* dromer = RunProbe(match, Probe(kSubstitution, 12));
  ASSERT_NE(dromer, nullptr);
  EXPECT_EQ(counter.Missing({109, 111, 117, 118, 134, 241, 242, 251, 252, 254, 256, 257}), "") << "slots never called";
  EXPECT_EQ(dromer->nImmune, 1);
  EXPECT_EQ(dromer->nPlanSetMarker, 111);
  EXPECT_EQ(away->anOnIce[1], 2) << "roster player 2 came on as the away defender";
  EXPECT_EQ(match.Boxes(), "");
}
