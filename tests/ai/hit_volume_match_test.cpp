// The hit strength and collision-volume deciders called from compiled plans in the shipped match: the
// away defender's plan reacts to two messages, and the away striker's plan fires on a touch of its
// body with the home striker's.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/AnimLibrary.h"
#include "world/BoundBubble.h"
#include "world/Dromer.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"

namespace {

// What each counted decider chose, call by call.
std::map<int, std::vector<int>>& Choices() {
  static std::map<int, std::vector<int>> choices;
  return choices;
}

PlanDecider gDeciders[kPlanDeciders];

template <int Slot>
void RecordDecider(Interactor* context, const Instruction* instruction, std::int16_t* choice, int value) {
  gDeciders[Slot - kDeciderSlotBase](context, instruction, choice, value);
  Choices()[Slot].push_back(choice ? *choice : -1);
}
template <int... Slots>
void RecordDeciders() {
  ((gDeciders[Slots - kDeciderSlotBase] = PlanDeciderTable[Slots - kDeciderSlotBase],
    PlanDeciderTable[Slots - kDeciderSlotBase] = RecordDecider<Slots>),
   ...);
}
struct RestoreTables {
  ~RestoreTables() {
    for (int d = 0; d < kPlanDeciders; ++d)
      if (gDeciders[d]) PlanDeciderTable[d] = gDeciders[d];
  }
};

// Message 139 is a hit (value: its kind), 138 asks for the side's signature check (value: the assembly).
constexpr const char* kHitProbe =
    "DECLARE_BEHAVIOR _4_ id_BEH_SetInPlace \"Probe\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NetStats Enable _1_ Block _3_ {\n"
    "    DECIDE_BY_AMONG _30_ id_DEC_HitStrength Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "      Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "      Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "      Block _0_ Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _4_ id_DEC_HitReaction Block _0_ Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _4_ id_DEC_HitReaction Block _0_ Block _0_ Block _0_\n"
    "  }\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind138 Enable _1_\n"
    "    DECIDE_BY_AMONG _12_ id_DEC_WhichTeamCheck Block _0_ Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "      Block _0_ Block _0_ Block _0_ Block _0_ Block _0_\n"
    "END_PLAN\n";

TEST(ai_HitVolumeMatch, HitDecidersRunFromACompiledPlan) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  Choices().clear();
  RestoreTables restore;
  RecordDeciders<196, 244, 263>();

  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  ASSERT_NE(dromer, nullptr);
  ReplaceCurrentPlan(dromer, kHitProbe);
  dromer->GetRatings()->Set(id_RAT_Immunity, 0.0f);
  match.Run(1);

  // The referee's kind-1 hit comes from the home goalie (constants: base 2, strength 11), beside it.
  match.Motion(4)->vPosition = match.Motion(3)->vPosition + Vec3{3.0f, 0.0f, 0.0f};
  dromer->PostMessage(139, 1, 23, 0);
  // The away side's signature check, with its catalogue entry as the hip-check side's.
  match.scene.nAwayIndex = 4;
  ASSERT_NE(pAnimLibrary, nullptr);
  const int hip = pAnimLibrary->FindAssemblyIndex("AA_Hipcheck");
  ASSERT_GE(hip, 0);
  dromer->PostMessage(138, hip, 3, 0);
  match.Run(1);

  ASSERT_EQ(Choices()[196].size(), 1u);
  EXPECT_EQ(Choices()[196][0], 11);
  // The reaction takes the recorded goalie (a strong hit: 2-5 by where it stands), the second finds
  // none left: the last of its 3 alternatives.
  ASSERT_EQ(Choices()[244].size(), 2u);
  EXPECT_GE(Choices()[244][0], 2);
  EXPECT_LE(Choices()[244][0], 5);
  EXPECT_EQ(Choices()[244][1], 2);
  EXPECT_EQ(dromer->nLastHitter, -1);
  ASSERT_EQ(Choices()[263].size(), 1u);
  EXPECT_EQ(Choices()[263][0], 10);
  EXPECT_EQ(match.Boxes(), "");
}

// The away striker's plan fires on a touch of its body (a) with the home striker's (b).
std::string VolumeProbe(int a, int b) {
  auto among = [](const char* decider, int alternatives) {
    std::string s = "    DECIDE_BY_AMONG _" + std::to_string(alternatives + 1) + "_ id_DEC_" + decider;
    for (int i = 0; i < alternatives; ++i) s += " Block _0_";
    return s + "\n";
  };
  return "GLOBAL_INTERACTORS _1_\n"
         "  SET_COLLISION_INTERACTOR _3_ _" + std::to_string(a) + "_ _" + std::to_string(b) + "_ Enable _1_ Block _11_ {\n" +
         among("CheckColObjs", 1) + among("IsModelBMoving", 2) + among("IsModelBSlow", 2) + among("HitKind", 3) +
         among("IsBodyContact", 2) + among("IsSlabContact", 2) + among("GoalFrameContact", 3) +
         among("IsCylinderContact", 2) + among("IsWideCylinderContact", 2) + among("IsDucking", 2) +
         among("WhichGoalColObjHit", 3) +
         "  }\n"
         "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Touch\"\n"
         "END_PLAN\n";
}

TEST(ai_HitVolumeMatch, CollisionVolumeDecidersRunOnATouch) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  Choices().clear();
  RestoreTables restore;
  RecordDeciders<190, 160, 192, 210, 203, 205, 207, 208, 206, 197, 266>();

  CModel* striker = match.Model(1);
  ASSERT_NE(match.scene.GetColObj(20), nullptr);
  ASSERT_NE(striker->pColObj, nullptr);
  ASSERT_NE(match.Model(0)->pColObj, nullptr);
  ReplaceCurrentPlan(striker, VolumeProbe(striker->pColObj->nIndex, match.Model(0)->pColObj->nIndex));
  bool fired = false;
  for (int frame = 0; frame < 36 && !fired; ++frame) {
    match.Run(1);
    fired = !Choices()[190].empty();
    if (fired) break;
    // The home striker stands against the away striker, moving slowly toward it.
    match.Motion(0)->vPosition = match.Motion(1)->vPosition + Vec3{1.0f, 0.0f, 0.0f};
    match.Model(0)->SetVelocity({-0.3f, 0.0f, 0.0f});
    match.Model(0)->UpdateTransforms();
    striker->UpdateTransforms();
    // The Rok sits in goal 7's collision object.
    Vec3 goal;
    match.scene.GetColObj(20)->GetWorldCentre(goal);
    match.Motion(6)->vPosition = goal;
    match.Model(6)->UpdateTransforms();
    match.scene.RunCollisionInteractors();
    fired = !Choices()[190].empty();
  }
  ASSERT_TRUE(fired);
  std::string missing;
  for (int slot : {190, 160, 192, 210, 203, 205, 207, 208, 206, 197, 266})
    if (Choices()[slot].empty()) missing += std::to_string(slot) + " ";
  EXPECT_EQ(missing, "") << "slots never called";
  EXPECT_EQ(Choices()[190][0], 0);
  EXPECT_EQ(Choices()[197][0], 1);  // nobody ducks
  EXPECT_EQ(Choices()[266][0], 1);  // the Rok in goal 7
  for (int slot : {160, 192, 203, 205, 206, 208}) EXPECT_TRUE(Choices()[slot][0] == 0 || Choices()[slot][0] == 1) << slot;
  for (int slot : {210, 207}) EXPECT_TRUE(Choices()[slot][0] >= 0 && Choices()[slot][0] <= 2) << slot;
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
