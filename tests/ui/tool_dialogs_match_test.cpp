// The animation peek opened by a compiled plan in the shipped match: the match is paused while the
// dialog shows the dromers' animations, and runs on when it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Plan.h"
#include "platform/platform.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "ui/ToolDialogs.h"
#include "world/AnimLibrary.h"
#include "world/Model.h"

TEST(ui_ToolDialogsMatch, APlanOpensTheAnimationPeekWithTheMatchPaused) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  // The plans play no assemblies yet: dromer 2 is given one by hand, then another.
  ASSERT_NE(pAnimLibrary, nullptr);
  const int first = pAnimLibrary->FindAssemblyIndex("AA_Skate_Std");
  const int second = pAnimLibrary->FindAssemblyIndex("AA_Skatefast");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  match.Model(2)->AnimSet(first, -1.0f, -1);
  match.Run(2);
  match.Model(2)->AnimSet(second, -1.0f, -1);
  match.Run(2);
  // Dromer 3 switches to a plan whose first behaviour opens the peek as it starts.
  CModel* dromer = match.Model(3);
  ASSERT_GT(dromer->nPlans, 1);
  const std::int16_t j = dromer->GetCurrentPlan() == &dromer->pPlans[0] ? 1 : 0;
  const std::vector<std::uint32_t> words =
      Compile("DECLARE_BEHAVIOR _3_ _0_ \"Peek\"\n"
              "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ DO_ACTION _1_ id_ACT_OpenAnimationPeek\n"
              "END_PLAN\n");
  std::string error;
  ASSERT_TRUE(dromer->pPlans[j].LoadText(words.data(), words.size(), &error)) << error;

  int opened = 0, runStateInside = -1;
  std::vector<std::string> animations, previous;
  platform::DialogScript script;
  script.Do([&](HWND d) {
    ++opened;
    runStateInside = match.scene.GetRunState();
    for (int p = 0; p < 6; ++p) {
      char text[64] = {};
      GetDlgItemTextA(d, tooldlg::kCurrentAnimation + p, text, sizeof text);
      animations.push_back(text);
      GetDlgItemTextA(d, tooldlg::kPreviousAnimation + p, text, sizeof text);
      previous.push_back(text);
    }
  }).Click(IDOK);
  platform::QueueDialogScript(std::move(script));
  ASSERT_TRUE(dromer->SetPlan(j));
  ASSERT_TRUE(dromer->GetCurrentPlan()->GoToBehavior(0));
  match.Run(5);
  EXPECT_EQ(opened, 1);
  EXPECT_NE(runStateInside, 1);  // paused while it is open
  EXPECT_EQ(match.scene.GetRunState(), 1);
  ASSERT_EQ(animations.size(), 6u);
  EXPECT_EQ(animations[2], "AA_Skatefast");
  EXPECT_EQ(previous[2], "AA_Skate_Std");
  EXPECT_EQ(match.Boxes(), "");
}
