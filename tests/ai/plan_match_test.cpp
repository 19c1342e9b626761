// The shipped match with its plans: every model of the match's active list runs a plan (every object of
// the data set names one), and the plans tick every frame without a message.
#include <gtest/gtest.h>

#include <string>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "support/match_fixture.h"
#include "world/Model.h"
#include "world/Sceneman.h"

TEST(ai_PlanMatch, EveryActiveModelRunsAPlanAndTicksEachFrameWithoutAMessage) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  std::string running;
  int withPlans = 0;
  for (int i = 0; i < match.scene.nActive; ++i) {
    const CModel* model = match.scene.apActive[i];
    const int id = model->GetID();
    ASSERT_GT(model->nPlans, 0) << id;
    ++withPlans;
    const CPlanInstance* plan = model->GetCurrentPlan();
    ASSERT_NE(plan, nullptr) << id;
    ASSERT_NE(plan->pCurrentBehavior, nullptr) << id;
    EXPECT_EQ(plan->nRearmCountdown, CPlanInstance::kRearmFrames) << id;
    running += std::to_string(id) + ":" + plan->pName + " ";
  }
  // Six dromers, the Rok, the referee and eight body parts; the field dromers by their start plans.
  EXPECT_GE(withPlans, 16) << running;
  EXPECT_EQ(match.Model(0)->GetCurrentPlan()->pName, std::string("Human"));
  EXPECT_EQ(match.Model(1)->GetCurrentPlan()->pName, std::string("Defense"));
  EXPECT_EQ(match.Model(2)->GetCurrentPlan()->pName, std::string("Defender"));
  EXPECT_EQ(match.Model(4)->GetCurrentPlan()->pName, std::string("Goalie"));

  constexpr int kFrames = 200;
  match.Run(kFrames);
  for (int i = 0; i < match.scene.nActive; ++i) {
    const CModel* model = match.scene.apActive[i];
    const int id = model->GetID();
    // Nothing fired: the countdown went down once a frame from its start.
    EXPECT_EQ(model->GetCurrentPlan()->nRearmCountdown, static_cast<std::int16_t>(CPlanInstance::kRearmFrames - kFrames))
        << id;
  }
  EXPECT_EQ(match.Boxes(), "");
}
