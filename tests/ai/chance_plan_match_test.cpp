// The rating and chance deciders and the camera path, text and other primitives called from compiled
// plans in the shipped match: a defender's plan records each decider's choice in a local real, and the
// main camera's plan sets its track.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "input/PhysicsTuning.h"
#include "processes/CameraTracks.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "ui/InfoBar.h"
#include "world/Camera.h"

namespace {

// Compiles small plans from text, puts them in place of an object's current plan in a loaded
// match, runs a few steps and checks what changed. One table drives both the defender's plan and
// its checks: a row's index is also the index of the local real that receives its choice, so the
// plan builder and the checking loop must walk the table in the same order. The camera test swaps
// in three plans in turn and reads the mode of the track under the current behavior. In both tests
// a match step has to follow each replacement before its effects are read.
struct Decision {
  const char* decider;
  int alternatives;
  const char* with;  // the WITH instruction's parameter, or none
  int least, most;   // what the local real may hold: 0 for no choice, else the alternative from 1
};

// Rows with equal bounds pin one choice: an AlwaysZero row takes choice 0, its first alternative,
// which stores 1. The wider rows accept a range, since the test does not fix which alternative
// comes up.
const Decision kDecisions[] = {
    {"ChooseAtRandom", 3, nullptr, 1, 3},
    {"ChooseByShotMeter", 3, nullptr, 2, 3},
    {"ChooseBySpeed", 4, nullptr, 1, 4},
    {"DoesRokSlip", 2, nullptr, 1, 2},
    {"IsMultiplierEnough", 2, nullptr, 1, 2},
    {"ChooseFightMove", 9, nullptr, 1, 9},
    {"ChooseOffWingJob", 3, nullptr, 1, 3},
    {"ChooseHalfpipeTrick", 7, nullptr, 1, 7},
    {"UsesTurnstiles", 2, nullptr, 1, 2},
    {"ShouldAttackOpponent", 2, nullptr, 1, 2},
    {"AlwaysZero", 2, nullptr, 1, 1},
    {"AlwaysZero76", 2, nullptr, 1, 1},
    {"AlwaysZero77", 2, nullptr, 1, 1},
    {"AlwaysZero79", 2, nullptr, 1, 1},
    {"ChooseByRating", 3, "13", 1, 3},
    {"IsRatingTen", 2, "13", 1, 2},
    {"IsWithinRange", 2, "100000000", 1, 1},  // the event value 0: dromer 0
    {"IsNearMine", 2, "5000", 0, 1},          // no choice without a mine
    {"IsTargetFree", 2, "3", 2, 2},           // dromer 3 up and free
    {"IsTargetUp", 2, "3", 2, 2},
    {"HasNoBodyChecks", 2, "3", 2, 2},
    {"NoChoice131", 2, nullptr, 0, 0},
    {"NoChoice132", 2, nullptr, 0, 0},
};

// Decision i's alternative k (from 1) stores the bits of k in local real i.
std::string DecisionPlan() {
  std::string reals, body;
  const int count = static_cast<int>(std::size(kDecisions));
  for (int i = 0; i < count; ++i) {
    const Decision& d = kDecisions[i];
    reals += " \"r" + std::to_string(i) + "\"";
    std::string alternatives;
    // Counting from 1 keeps the first alternative apart from 0, which stands for no choice. Row
    // 0's third alternative becomes "DO_ACTION _3_ id_ACT_SetLocalReal 0 3", where _3_ counts the
    // action id, the index and the value.
    for (int k = 1; k <= d.alternatives; ++k)
      alternatives += " DO_ACTION _3_ id_ACT_SetLocalReal " + std::to_string(i) + " " + std::to_string(k);
    // The number after AMONG counts the decider too, and in the WITH form also the parameter,
    // which is wrapped as an action of its own. ChooseByRating with 3 alternatives therefore gets
    // _5_, while ChooseAtRandom with 3 gets _4_.
    if (d.with) {
      body += "    DECIDE_BY_WITH_AMONG _" + std::to_string(d.alternatives + 2) + "_ id_DEC_" + d.decider +
              " DO_ACTION _1_ " + d.with + alternatives + "\n";
    } else {
      // The plain form's choice 0 is its first alternative; the WITH form's choice 1.
      body += "    DECIDE_BY_AMONG _" + std::to_string(d.alternatives + 1) + "_ id_DEC_" + d.decider + alternatives +
              "\n";
    }
  }
  // The three text actions must keep this order, because the test checks the info bar queue by
  // position.
  const std::string actions =
      "    DO_ACTION _2_ id_ACT_SetMaxSpeedTuning 1.5\n"
      "    DO_ACTION _2_ id_ACT_ShowScoreText 1\n"
      "    DO_ACTION _2_ id_ACT_ShowInfoText 0\n"
      "    DO_ACTION _3_ id_ACT_ShowNamedText 3 0\n"
      "    DO_ACTION _2_ id_ACT_ShowTeamText 0\n"
      "    DO_ACTION _1_ id_ACT_ClearBehaviorAnimations\n"
      "    DO_ACTION _2_ id_ACT_NoAction 1\n"
      "    DO_ACTION _1_ id_ACT_NoAction106\n"
      "    DO_ACTION _1_ id_ACT_NoAction131\n"
      "    DO_ACTION _1_ id_ACT_NoAction132\n"
      "    DO_ACTION _1_ id_ACT_SetEndFlag7\n";
  // The 11 is the number of lines in the actions above and must change with them; with 23
  // decisions the interactor declares 34 instructions.
  return "DECLARE_LOCAL_REALS _" + std::to_string(count) + "_" + reals + "\n" +
         "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Chance\"\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _" + std::to_string(count + 11) + "_\n" + body +
         actions + "END_PLAN\n";
}

// The count must equal the number of DO_ACTION lines passed in, since nothing here derives it from
// the text.
std::string CameraPlan(const std::string& actions, int count) {
  return "DECLARE_BEHAVIOR _3_ id_BEH_TrackTrajectory \"Path\"\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _" + std::to_string(count) + "_\n" + actions +
         "END_PLAN\n";
}

// Copies the float's bit pattern without converting its value. A stored 3 is the integer 3 in the
// bits, which read as a float would be a tiny number near 4.2e-45.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

TEST(ai_ChancePlanMatch, TheDecidersAndTheTextAndScoreActionsRunFromACompiledPlan) {
  const PhysicsTuningValues savedTuning = PhysicsTuning;
  {
    MatchFixture match;
    ASSERT_TRUE(match.Load()) << match.Boxes();
    match.Run(2);
    const int blue = match.scene.GetBlueScore();
    CInfoBarList list;
    ASSERT_TRUE(list.Load("infobtxt.lst"));
    ASSERT_GT(list.GetCount(), 0);
    // Remembers the global list pointer before it is redirected below. Being declared after the
    // list, this object is destroyed first, also when an ASSERT returns early, so the global never
    // outlives the local list it points to.
    struct ListInUse {
      CInfoBarList* saved = pInfoBarList;
      ~ListInUse() {
        InfoBarQueue.clear();
        pInfoBarList = saved;
      }
    } inUse;
    pInfoBarList = &list;
    // Messages queued by the first steps would upset the exact queue size expected later.
    InfoBarQueue.clear();
    CModel* defender = match.Model(2);
    ReplaceCurrentPlan(defender, DecisionPlan());
    match.Run(1);

    const CPlanInstance* plan = defender->GetCurrentPlan();
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->afLocalReals.size(), std::size(kDecisions));
    for (std::size_t i = 0; i < std::size(kDecisions); ++i) {
      const Decision& d = kDecisions[i];
      // An ordinary float here would fail the upper bound: 1.0f has the bits 0x3F800000, far above
      // any alternative's number.
      const std::uint32_t chosen = Bits(plan->afLocalReals[i]);
      EXPECT_GE(chosen, static_cast<std::uint32_t>(d.least)) << d.decider;
      EXPECT_LE(chosen, static_cast<std::uint32_t>(d.most)) << d.decider;
    }
    EXPECT_EQ(PhysicsTuning.MaxSpeed, 1.5f);
    EXPECT_EQ(match.scene.GetBlueScore(), blue + 1) << "one goal";
    // Text 0 alone, after dromer 3's name and after the home team's name.
    ASSERT_EQ(InfoBarQueue.size(), 3u);
    EXPECT_EQ(InfoBarQueue[0].nKind, list.GetValue(0));
    EXPECT_EQ(InfoBarQueue[1].nKind, 2);
    EXPECT_EQ(InfoBarQueue[2].nKind, 1);
    for (const InfoBarMessage& m : InfoBarQueue) EXPECT_EQ(m.nDuration, 1500);
    ASSERT_NE(plan->pCurrentBehavior, nullptr);
    EXPECT_EQ(plan->pCurrentBehavior->nAnimation, -1);
    EXPECT_EQ(plan->pCurrentBehavior->nBaseAnimation, -1);
    EXPECT_EQ(match.scene.GetEndFlag(7), 1);
    // Flag 8 must still be clear in the step that set flag 7; it goes up only during the two
    // further steps below, so these checks have to come before them.
    EXPECT_EQ(match.scene.GetEndFlag(8), 0);
    match.Run(2);
    EXPECT_EQ(match.scene.GetEndFlag(8), 1) << "the early end ends the period";
    EXPECT_EQ(match.scene.Timing.nRunning, 0);
    EXPECT_EQ(match.Boxes(), "");
  }
  PhysicsTuning = savedTuning;
}

TEST(ai_ChancePlanMatch, TheMainCamerasPlanSetsItsTrack) {
  MatchFixture::Options options;
  options.watch.reset();  // the main camera follows its own plan
  MatchFixture match(options);
  ASSERT_TRUE(match.Load()) << match.Boxes();
  Camera* camera = match.GetCamera(Sceneman::kMainCamera);
  ASSERT_NE(camera, nullptr);
  match.Run(2);
  // Looks the track up afresh on each call, because replacing the plan also changes the current
  // behavior. It gives null when there is no plan or behavior, or when the first child is another
  // type.
  auto track = [&]() -> CTrackTraj* {
    const CPlanInstance* plan = camera->GetCurrentPlan();
    Behavior* b = plan ? plan->pCurrentBehavior : nullptr;
    return b ? dynamic_cast<CTrackTraj*>(b->apChildren[0]) : nullptr;
  };

  // A value other than -1 beforehand, so that the -1 checked below shows the plan's second action
  // ran.
  camera->nWatchedModel2 = 4;
  ReplaceCurrentPlan(camera, CameraPlan("    DO_ACTION _5_ id_ACT_SetCameraWave 1 10 20 30\n"
                                        "    DO_ACTION _1_ id_ACT_ClearWatchedModel2\n",
                                        2));
  match.Run(1);
  ASSERT_NE(track(), nullptr);
  EXPECT_EQ(track()->nMode, CTrackTraj::kWave);
  EXPECT_EQ(camera->nWatchedModel2, -1);

  // The same action picks the mode by its parameters: with 0 and 5 the track is held, and with
  // none, as in the next plan, it runs on the rail. Each expected mode differs from the one
  // before, so a track left unchanged would fail.
  ReplaceCurrentPlan(camera, CameraPlan("    DO_ACTION _3_ id_ACT_SetCameraPath 0 5\n", 1));
  match.Run(1);
  ASSERT_NE(track(), nullptr);
  EXPECT_EQ(track()->nMode, CTrackTraj::kHeld);

  ReplaceCurrentPlan(camera, CameraPlan("    DO_ACTION _1_ id_ACT_SetCameraPath\n", 1));
  match.Run(1);
  ASSERT_NE(track(), nullptr);
  EXPECT_EQ(track()->nMode, CTrackTraj::kRail);
  EXPECT_EQ(match.Boxes(), "");
}
