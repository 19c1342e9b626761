// The control and partner deciders on the fake scene: who sent it, who plays the owner and its
// partner, whether the partner may take over, the side's lead and the local dromer's motion.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ai/ControlDeciders.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "support/slot_counter.h"

namespace {

using namespace prim;

constexpr std::int16_t kUnset = -9;
constexpr float kDown = 1.0f;
constexpr int kKeyboard = 86;
constexpr int kNone = -1;

using Decider = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

class ControlDecidersTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    Add<CMine>(kKeyboard);  // a model at the keyboard controller's id
    for (int id = 0; id < 6; ++id) Plan(id, "Fake");
    Plan(kKeyboard, "Fake");
  }
  void Owner(int id) { context.pOwner = M(id); }
  // The model runs a plan of that name.
  void Plan(int id, const char* name) {
    GivePlan(id).pName = name;
  }
  // Up, not immune, no substitute waiting.
  void Fit(int id) {
    D(id)->GetRatings()->Set(id_RAT_Damage, 100.0f);
    D(id)->nImmune = 0;
    D(id)->nPendingSubstitute = -1;
  }
  std::int16_t Ask(Decider decider, int value = 0) {
    std::int16_t choice = kUnset;
    decider(&context, nullptr, &choice, value);
    return choice;
  }
};

// Owners 0-5 and the keyboard controller, running a plan of their own or "Input" (the local player on
// dromer 1); the partner that 155/250 ask about and the one 253/255 ask about (kNone: no choice).
TEST_F(ControlDecidersTest, PartnerComputerReadyAndFit) {
  struct Owned {
    int owner;
    const char* plan;
    int computerPartner, ownPartner;
  };
  const Owned owners[] = {
      {0, "Fake", 2, 2},  {1, "Fake", 3, 3},  {2, "Fake", 0, 0},  {3, "Fake", 1, 1},
      {4, "Fake", 0, 0},  {5, "Fake", 1, 1},  {kKeyboard, "Input", 3, kNone},
      {2, "Input", 3, 0}, {kKeyboard, "Fake", kNone, kNone}, {0, "input", 2, 2},
  };
  enum Condition { kFit, kPartnerDown, kOwnerImmune, kPartnerImmune, kPartnerPending };
  struct Expect {
    Condition condition;
    const char* name;
    int computer[4];  // 155, 250, 253, 255 for a partner whose plan is not "Human"
    int human[4];     // the same for a partner that runs "Human"
  };
  const Expect expects[] = {
      {kFit, "fit", {1, 1, 1, 1}, {0, 0, 0, 1}},
      {kPartnerDown, "partner down", {1, 0, 0, 0}, {0, 0, 0, 0}},
      {kOwnerImmune, "owner immune", {1, 1, 0, 0}, {0, 0, 0, 0}},
      {kPartnerImmune, "partner immune", {1, 1, 0, 0}, {0, 0, 0, 0}},
      {kPartnerPending, "partner's substitute pending", {1, 0, 0, 0}, {0, 0, 0, 0}},
  };
  const Decider deciders[4] = {IsPartnerComputer, IsPartnerComputerAndUp, IsPartnerReadyToSwap, IsPartnerFit};
  scene.nControlledId = 1;
  for (const Owned& o : owners)
    for (const char* partnerPlan : {"Human", "Input", "Other"})
      for (const Expect& e : expects)
        for (int d = 0; d < 4; ++d) {
          const int partner = d < 2 ? o.computerPartner : o.ownPartner;
          SCOPED_TRACE(testing::Message() << "owner " << o.owner << " running " << o.plan << ", partner plan "
                                          << partnerPlan << ", " << e.name << ", decider " << d);
          if (e.condition == kOwnerImmune && o.owner == kKeyboard) continue;
          // Every other dromer fit and of the other kind, so that asking the wrong one shows.
          const bool human = std::string(partnerPlan) == "Human";
          for (int id = 0; id < 6; ++id) {
            Fit(id);
            Plan(id, human ? "Fake" : "Human");
          }
          Plan(o.owner, o.plan);
          Owner(o.owner);
          if (partner != kNone) {
            Plan(partner, partnerPlan);
            if (e.condition == kPartnerDown) D(partner)->GetRatings()->Set(id_RAT_Damage, kDown);
            if (e.condition == kPartnerImmune) D(partner)->nImmune = 1;
            if (e.condition == kPartnerPending) D(partner)->nPendingSubstitute = 2;
          }
          if (e.condition == kOwnerImmune) D(o.owner)->nImmune = 1;
          const int expected = partner == kNone ? kUnset : human ? e.human[d] : e.computer[d];
          EXPECT_EQ(Ask(deciders[d]), expected);
        }
}

TEST_F(ControlDecidersTest, WhoSentIt) {
  struct Case {
    int owner, sender, chosen;
  };
  for (auto [owner, sender, chosen] : {Case{0, 0, 2}, Case{0, 2, 0}, Case{0, 1, 1}, Case{0, 4, 1}, Case{4, 4, 2},
                                       Case{4, 0, 0}, Case{2, 0, 0}, Case{5, 1, 0}, Case{1, 5, 1}, Case{0, -1, 1},
                                       Case{kKeyboard, kKeyboard, 2}, Case{kKeyboard, 2, 1}}) {
    Owner(owner);
    context.nSender = static_cast<std::int16_t>(sender);
    EXPECT_EQ(Ask(WhoSentIt), chosen) << owner << " from " << sender;
  }
}

TEST_F(ControlDecidersTest, OwnerIdentity) {
  scene.apHumanDromers[0] = M(1);
  scene.apHumanDromers[1] = M(4);
  struct Case {
    int owner, backOrGoalie, away, notPlayer;
  };
  for (auto [owner, back, away, notPlayer] : {Case{0, 0, 0, 1}, Case{1, 0, 1, 0}, Case{2, 1, 0, 1}, Case{3, 1, 1, 1},
                                              Case{4, 1, 0, 0}, Case{5, 1, 1, 1}}) {
    Owner(owner);
    EXPECT_EQ(Ask(IsOwnerBackOrGoalie), back) << owner;
    EXPECT_EQ(Ask(IsOwnerAway), away) << owner;
    EXPECT_EQ(Ask(IsOwnerNotPlayerDromer), notPlayer) << owner;
  }
}

TEST_F(ControlDecidersTest, WhichDromerIsOwner) {
  struct Case {
    int owner, local, chosen;
  };
  for (auto [owner, local, chosen] : {Case{0, 3, 0}, Case{3, 1, 3}, Case{5, 1, 5}, Case{kKeyboard, 3, 3},
                                      Case{kKeyboard, 0, 0}, Case{kKeyboard, -1, kUnset}, Case{kKeyboard, 6, kUnset},
                                      Case{kKeyboard, 200, kUnset}, Case{kRok, 2, 2}}) {
    Owner(owner);
    scene.nControlledId = static_cast<std::int16_t>(local);
    EXPECT_EQ(Ask(WhichDromerIsOwner), chosen) << owner << " with local " << local;
  }
}

TEST_F(ControlDecidersTest, LocalDromerAheadAndTurning) {
  // Local dromer 1 at the origin facing +y; its partner 3 ahead, behind or level.
  scene.nControlledId = 1;
  Motion(1).vFacing = {0.0f, 1.0f, 0.0f};
  At(1) = {0.0f, 0.0f, 0.0f};
  struct Ahead {
    Vec3 partner;
    int chosen;
  };
  for (auto [partner, chosen] : {Ahead{{0, 20, 0}, 0}, Ahead{{5, -20, 0}, 1}, Ahead{{30, 0, 0}, 1},
                                 Ahead{{-30, 0.5f, 0}, 0}}) {
    At(3) = partner;
    EXPECT_EQ(Ask(IsPartnerAheadOfLocal), chosen) << partner.x << ", " << partner.y;
  }
  At(3) = {0, 20, 0};
  Owner(2);  // the owner does not matter
  EXPECT_EQ(Ask(IsPartnerAheadOfLocal), 0);

  const std::vector<std::pair<int, int>> keyCases = {{0, 1},  {1, 1},  {2, 1},    {4, 0},
                                                     {8, 0},  {12, 0}, {0x45, 0}, {0x40, 1}};
  for (auto [keys, chosen] : keyCases) {
    Motion(1).nKeys = static_cast<std::uint16_t>(keys);
    EXPECT_EQ(Ask(IsLocalDromerNotTurning), chosen) << keys;
  }
  // Without a locally controlled dromer there is nothing to look at.
  scene.nControlledId = -1;
  EXPECT_EQ(Ask(IsLocalDromerNotTurning), kUnset);
  EXPECT_EQ(Ask(IsPartnerAheadOfLocal), kUnset);
}

TEST_F(ControlDecidersTest, DoesOwnerSideLead) {
  struct Case {
    int blue, red, owner, chosen;
  };
  for (auto [blue, red, owner, chosen] : {Case{3, 3, 0, 1}, Case{3, 3, 1, 1}, Case{0, 0, 4, 1}, Case{4, 3, 0, 0},
                                          Case{4, 3, 1, 1}, Case{4, 3, 2, 0}, Case{2, 5, 1, 0}, Case{2, 5, 5, 0},
                                          Case{2, 5, 0, 1}}) {
    scene.nBlueScore = blue;
    scene.nRedScore = red;
    Owner(owner);
    EXPECT_EQ(Ask(DoesOwnerSideLead), chosen) << blue << " to " << red << " for " << owner;
  }
}

}  // namespace

// The control deciders called from a compiled plan in a match of the shipped data.

namespace {


// The away defender's probe: each decider when its behaviour starts; the last two decisions (a back,
// away) leave their words.
constexpr const char* kControlProbe =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Probe\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ Block _12_ {\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhoSentIt Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhichDromerIsOwner Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsOwnerNotPlayerDromer Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerComputer Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerComputerAndUp Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerReadyToSwap Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerFit Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerAheadOfLocal Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsLocalDromerNotTurning Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_DoesOwnerSideLead Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsOwnerBackOrGoalie DO_ACTION _2_ id_ACT_SetPlanWord 1151"
    " DO_ACTION _2_ id_ACT_SetPlanWord 151\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsOwnerAway Block _0_ DO_ACTION _2_ id_ACT_SetLastHitter 1\n"
    "  }\n"
    "END_PLAN\n";

constexpr int kControlSlots[] = {150, 151, 154, 155, 157, 177, 187, 235, 236, 250, 253, 255};

TEST(ai_ControlDecidersMatch, APlanCallsEachDecider) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  counter.Deciders<150, 151, 154, 155, 157, 177, 187, 235, 236, 250, 253, 255>();

  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  ASSERT_NE(dromer, nullptr);
  ASSERT_TRUE(ReplaceCurrentPlan(dromer, kControlProbe));
  match.Run(2);

  EXPECT_EQ(counter.Missing(kControlSlots), "") << "slots never called";
  EXPECT_EQ(dromer->nPlanSetMarker, 151);
  EXPECT_EQ(dromer->nLastHitter, 1);
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
