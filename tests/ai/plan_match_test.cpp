// The shipped match with its plans: every model of the match's active list runs a plan (every object of
// the data set names one), the plans switch their behaviours (the home defender on a tour of the
// kinds) until each of the 25 kinds has been current, each with its children on its owner's agenda,
// and the coach calls the attacking goalies back to goal; the Rok flies its shot when its holder shoots.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/BoundBubble.h"
#include "world/Collision.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Surface.h"

namespace {

// A tour of the skating and standing kinds, a second each, that the shipped skaters' plans keep
// current only in their situations: the home defender runs it here.
const char* const kKindTour =
    "DECLARE_BEHAVIOR _5_ id_BEH_GlideToObject \"ToRok\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_FirstChildTarget _6_\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"ToCentre\"\n"
    "DECLARE_BEHAVIOR _5_ id_BEH_GlideToPosition \"ToCentre\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_ChildTargetPoints id_REF_Centre\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Between\"\n"
    "DECLARE_BEHAVIOR _5_ id_BEH_GlideBetweenFacing \"Between\"\n"
    "  SET_BEHAVIOR_PARAM _5_ id_BPAR_ThreeTargetsAndRate _6_ id_PRN_OtherGoal _6_ _2_\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Coast\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_Glide \"Coast\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"CoastHere\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_GlideLCL \"CoastHere\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Dodge\"\n"
    "DECLARE_BEHAVIOR _5_ id_BEH_Avoidance \"Dodge\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_AvoidModel id_PRN_OppStriker\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Beside\"\n"
    "DECLARE_BEHAVIOR _6_ id_BEH_UpdateRelativePos \"Beside\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_RelativeReference _6_\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_RelativeTargetPoint id_REF_Scratch\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"OnTheSpot\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_SetMovingInPlace \"OnTheSpot\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Rail\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_RailSlide \"Rail\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Hold_Place\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_SetInPlace \"Hold_Place\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Flat\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_SetFlatInPlace \"Flat\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Idle\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_DoNothing \"Idle\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Ready\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_OpenAndClose \"Ready\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"Hop\"\n"
    "DECLARE_BEHAVIOR _4_ id_BEH_Fly \"Hop\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ SET_TIMEOUTMSG _4_ 100 id_MSG_NextBehavior id_PRN_Self 0\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_NextBehavior CHANGE_TO_BEHAVIOR _1_ \"ToRok\"\n"
    "END_PLAN\n";

bool OnAgenda(const CModel& model, const CProcess* process) {
  for (const CProcess* p = model.GetAgenda(); p; p = p->pNext)
    if (p == process) return true;
  return false;
}

}  // namespace

TEST(ai_PlanMatch, EveryModelRunsAPlanAndEveryKindBecomesCurrentWithItsChildren) {
  MatchFixture::Options options;
  options.watch.reset();  // the main camera follows its own plan
  MatchFixture match(options);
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
    running += std::to_string(id) + ":" + plan->pName + " ";
  }
  // Six dromers, the Rok, the referee and eight body parts; the field dromers by their start plans.
  EXPECT_GE(withPlans, 16) << running;
  EXPECT_EQ(match.Model(0)->GetCurrentPlan()->pName, std::string("Human"));
  EXPECT_EQ(match.Model(1)->GetCurrentPlan()->pName, std::string("Defense"));
  EXPECT_EQ(match.Model(2)->GetCurrentPlan()->pName, std::string("Defender"));
  EXPECT_EQ(match.Model(4)->GetCurrentPlan()->pName, std::string("Goalie"));
  // After the restart of play at the start, whose behaviour start would run a second timer beside the
  // tour's own.
  match.Run(2);
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(2), kKindTour));

  std::set<int> kinds;
  std::map<int, std::string> missingChildren;  // kind: the first owner found without them
  // Per goalie: frames of each stay in "Attack" that ended.
  std::map<int, std::vector<int>> attacks;
  std::map<int, int> inAttack = {{4, -1}, {5, -1}};
  constexpr int kFrames = 18 * 60;  // a minute of play
  // Until the dromers' plans shoot, the away striker's shot is played for it: once the Rok is in play
  // it is put on his scoop until he holds it, and then his shot goes to the Rok.
  bool shot = false;
  // The shot flies on to the goal in the end wall, past the home goalie: later, with both goalies in
  // their stance at their posts below their goals' mouths, a loose Rok is put before each goalie in
  // turn, for it to go out at.
  int tempted = 0;  // the goalies a Rok has been put before
  Vec3 lure{};
  int lured = 4, lureFrames = 0;
  auto holding = [&](int goalie) {
    const Behavior* b = match.Model(goalie)->GetCurrentPlan()->pCurrentBehavior;
    return b && b->pName == std::string("Hold Place");
  };
  for (int frame = 0; frame < kFrames; ++frame) {
    CSurfaceMotion* rok = match.Motion(6);
    if (!shot && frame > 18 * 10 && rok) {
      if (rok->pAttach && rok->pAttach->nOwnerId == 1) {
        match.Model(6)->PostMessage(81, static_cast<int>(0xFFFF0000u), 1, 0);
        shot = true;
      } else {
        match.scene.GetColObj(4)->GetWorldCentre(rok->vPosition);
        match.Model(6)->UpdateTransforms();
      }
    }
    // A Rok in play: one waiting in a goal goes back to the centre at the faceoff wherever it is put, and
    // one a skater carries is dropped first.
    const Behavior* rokNow = match.Model(6)->GetCurrentPlan()->pCurrentBehavior;
    const bool loose = rokNow && (rokNow->pName == std::string("Loose") || rokNow->pName == std::string("Shot"));
    const bool ready =
        shot && tempted < 2 && lureFrames == 0 && frame > 18 * (25 + 6 * tempted) && rok && holding(4) && holding(5);
    if (ready && rok->pAttach && rok->pAttach->nOwnerId < 4) match.Model(6)->PostMessage2(59, 0);
    if (ready && !rok->pAttach && loose) {
      for (int goalie : {4, 5}) {
        const float y = match.Position(goalie + 3).y > 0.0f ? 182.0f : -182.0f;  // its goal's end
        CSurfaceMotion* m = match.Motion(goalie);
        m->vPosition = m->vPrevPosition = Vec3{0.0f, y, ArenaBowl().HeightAt(0.0f, y)};
        m->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
        match.Model(goalie)->UpdateTransforms();
      }
      const Vec3 at = match.Position(4 + tempted);
      const float y = at.y > 0.0f ? at.y - 6.0f : at.y + 6.0f;
      lure = Vec3{at.x, y, ArenaBowl().HeightAt(at.x, y) + 1.0f};
      lured = 4 + tempted;
      lureFrames = 2 * 18;
      ++tempted;
    }
    // A loose Rok slides down the steep end wall at once: it is held before the goalie until the goalie
    // goes out at it (a goalie looks only as often as its reaction time lets it), for at most 2 s.
    if (lureFrames > 0 && rok && !rok->pAttach) {
      const Behavior* g = match.Model(lured)->GetCurrentPlan()->pCurrentBehavior;
      if (g && g->pName == std::string("Attack")) {
        lureFrames = 0;
      } else {
        --lureFrames;
        rok->vPosition = rok->vPrevPosition = lure;
        rok->vVelocity = Vec3{0.0f, 0.0f, 0.0f};
        match.Model(6)->UpdateTransforms();
      }
    }
    match.Run(1);
    for (int i = 0; i < match.scene.nActive; ++i) {
      const CModel* model = match.scene.apActive[i];
      const CPlanInstance* plan = model->GetCurrentPlan();
      const Behavior* b = plan ? plan->pCurrentBehavior : nullptr;
      if (!b) continue;
      kinds.insert(b->nKind);
      for (int c = 0; c < b->GetChildCount(); ++c)
        if (!OnAgenda(*model, b->apChildren[c]) && !missingChildren.count(b->nKind))
          missingChildren[b->nKind] = std::to_string(model->GetID()) + " " + b->pName;
    }
    for (auto& [goalie, since] : inAttack) {
      const Behavior* b = match.Model(goalie)->GetCurrentPlan()->pCurrentBehavior;
      const bool attacking = b && b->pName == std::string("Attack");
      if (attacking && since < 0) since = frame;
      if (!attacking && since >= 0) {
        attacks[goalie].push_back(frame - since);
        since = -1;
      }
    }
  }
  std::string unseen;
  for (int k = 0; k < kBehaviorKinds; ++k)
    if (!kinds.count(k)) unseen += std::to_string(k) + " ";
  EXPECT_TRUE(shot);
  EXPECT_EQ(tempted, 2);
  EXPECT_EQ(unseen, "") << "kinds never current";
  for (const auto& [kind, owner] : missingChildren) ADD_FAILURE() << "kind " << kind << " on " << owner;
  // An attack's own time out is four seconds (72 frames); the coach's call back ends it long before.
  for (int goalie : {4, 5}) {
    SCOPED_TRACE(goalie);
    ASSERT_FALSE(attacks[goalie].empty());
    EXPECT_LT(*std::min_element(attacks[goalie].begin(), attacks[goalie].end()), 18);
  }
  EXPECT_EQ(match.Boxes(), "");
}
