// The possession deciders on the fake scene: who holds the Rok, by role and side, whether possession
// changed, who is nearest and whether the owner can reach it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PossessionDeciders.h"
#include "ai/PrimitiveShared.h"
#include "platform/platform.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "support/slot_counter.h"

namespace {

using namespace prim;

constexpr std::int16_t kUnset = -9;
constexpr float kDown = 1.0f;
constexpr int kNone = -1;

using Decider = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
  return texts;
}

class PossessionDecidersTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    platform::ClearMessageBoxes();
    Add<CMine>(kMine, {500.0f, 0.0f, 0.0f});
    Add<CMine>(kSwarf, {-500.0f, 0.0f, 0.0f});
    // Everyone far from the Rok unless a case says otherwise.
    for (int id = 0; id < 6; ++id) At(id) = {300.0f + 100.0f * id, 0.0f, 0.0f};
  }
  CRok& TheRok() { return *dynamic_cast<CRok*>(M(kRok)); }
  void Owner(int id) { context.pOwner = M(id); }
  void Down(int id) { D(id)->GetRatings()->Set(id_RAT_Damage, kDown); }
  // The Rok hangs on the holder (kNone: free) and its holder word says so.
  void RokWith(int holder) {
    if (holder == kNone) Release(kRok);
    else Hold(kRok, holder);
    TheRok().nHolder = holder;
  }
  std::int16_t Ask(Decider decider, int value = 0, const Instruction* instruction = nullptr) {
    std::int16_t choice = kUnset;
    decider(&context, instruction, &choice, value);
    return choice;
  }
};

// A decision by a decider among alternatives that each set the owner's plan-set word to 100 + their
// number, as the interpreter runs it.
PlanArg DecideAmongPlanWords(std::uint32_t decider, int alternatives) {
  auto in = std::make_unique<Instruction>();
  in->nOpcode = kOpDecideByAmong;
  PlanArg id;
  id.nWord = decider;
  in->aArgs.push_back(std::move(id));
  for (int i = 0; i < alternatives; ++i) {
    PlanArg alternative;
    alternative.kind = PlanArg::Kind::Node;
    alternative.pNode = Words({103, static_cast<std::uint32_t>(100 + i)});
    in->aArgs.push_back(std::move(alternative));
  }
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  PlanArg decision;
  decision.kind = PlanArg::Kind::Node;
  decision.pNode = std::move(in);
  return decision;
}

// One holder at a time, seen by owner 1 (partner 3, opposing striker 0 and defender 2) or by goalie 4
// (partner 0), with the local player on dromer 3 and the Rok's previous holder word 1.
TEST_F(PossessionDecidersTest, WhoHoldsTheRokByHolder) {
  struct Case {
    const char* name;
    int owner, holder;
    int whoHolds, byRole, side, local, carrying, changed;
  };
  const Case cases[] = {
      {"nobody", 1, kNone, 2, 0, 2, 1, 5, 0},
      {"the owner", 1, 1, 1, 1, 1, 1, 0, 0},
      {"the partner", 1, 3, 0, 2, 1, 0, 5, 0},
      {"the opposing striker", 1, 0, 2, 3, 0, 1, 5, 1},
      {"the opposing defender", 1, 2, 2, 4, 0, 1, 5, 1},
      {"goalie 4", 1, 4, 2, kUnset, 0, 1, 5, 1},
      {"goalie 5", 1, 5, 2, kUnset, 1, 1, 5, 0},
      {"goalie 4 itself", 4, 4, 1, 1, 0, 1, 0, 1},
      {"goalie 4's partner", 4, 0, 0, 2, 0, 1, 5, 1},
      {"goalie 4's other team-mate", 4, 2, 2, kUnset, 0, 1, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner(c.owner);
    scene.nControlledId = 3;
    TheRok().nPrevHolder = 1;
    TheRok().nMarkSide = 0;  // charged for the away side: a carried Rok counts
    RokWith(c.holder);
    EXPECT_EQ(Ask(WhoHoldsRok), c.whoHolds);
    EXPECT_EQ(Ask(WhoHoldsRokByRole), c.byRole);
    EXPECT_EQ(Ask(WhichSideHoldsRok), c.side);
    EXPECT_EQ(Ask(IsRokWithLocalDromer), c.local);
    EXPECT_EQ(Ask(IsOwnerCarrying, 4), c.carrying);
    EXPECT_EQ(Ask(DidPossessionChange), c.changed);
  }
}

// While a goalie holds, the decision by role runs none of its five alternatives, live or replayed.
TEST_F(PossessionDecidersTest, WhoHoldsRokByRoleRunsNoAlternativeForAGoalie) {
  InitPlanPrimitives();
  const PlanArg decision = DecideAmongPlanWords(130, 5);
  Owner(1);
  for (auto [holder, word] : std::vector<std::pair<int, int>>{{kNone, 100}, {1, 101}, {3, 102}, {0, 103}, {2, 104},
                                                              {4, 7}, {5, 7}}) {
    RokWith(holder);
    D(1)->nPlanSetMarker = 7;
    std::int16_t choice = -1;
    context.Process(&decision, 1, 0, &choice);
    EXPECT_EQ(D(1)->nPlanSetMarker, word) << holder;
    // A peer replaying what a message event carries runs the same alternative, or none.
    D(1)->nPlanSetMarker = 7;
    auto replay = static_cast<std::int16_t>(choice & 0x3FFF);
    context.Process(&decision, 1, 0, &replay);
    EXPECT_EQ(D(1)->nPlanSetMarker, word) << holder << " replayed";
  }
}

TEST_F(PossessionDecidersTest, PossessionChangeIsByParityOfTheHolderWords) {
  const int words[][3] = {{2, 0, 0}, {0, 2, 0}, {1, 3, 0}, {1, 0, 1}, {2, 3, 1}, {-1, 0, 1}};
  for (auto [holder, previous, changed] : words) {
    TheRok().nHolder = holder;
    TheRok().nPrevHolder = previous;
    EXPECT_EQ(Ask(DidPossessionChange), changed) << holder << " after " << previous;
  }
}

TEST_F(PossessionDecidersTest, OwnerCarriesSwarfMineOrAChargedRok) {
  struct Case {
    const char* name;
    int swarf, mine, rok, side, chosen;
  };
  const Case cases[] = {
      {"nothing", kNone, kNone, kNone, 1, 8},
      {"the swarf", 0, kNone, kNone, -1, 0},
      {"the mine", kNone, 0, kNone, -1, 0},
      {"a Rok charged for home", kNone, kNone, 0, 1, 0},
      {"a Rok charged for away", kNone, kNone, 0, 0, 0},
      {"a neutral Rok", kNone, kNone, 0, -1, 8},
      {"the partner's swarf", 2, kNone, kNone, -1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto [object, holder] : {std::pair{kSwarf, c.swarf}, std::pair{kMine, c.mine}, std::pair{kRok, c.rok}}) {
      if (holder == kNone) Release(object);
      else Hold(object, holder);
    }
    TheRok().nMarkSide = c.side;
    EXPECT_EQ(Ask(IsOwnerCarrying, 7), c.chosen);
  }
  // Value + 1 for any value, the largest too (it wraps; the choice keeps its low 16 bits).
  EXPECT_EQ(Ask(IsOwnerCarrying, -1), 0);
  EXPECT_EQ(Ask(IsOwnerCarrying, 0x7FFFFFFF), 0);
  EXPECT_EQ(Ask(IsOwnerCarrying, 0x1FFFE), -1);
}

TEST_F(PossessionDecidersTest, DoesOwnerHoldRokByFiring) {
  RokWith(2);
  struct Case {
    const char* name;
    int owner, value, chosen;
  };
  for (const Case& c : {Case{"holds", 2, 0, 0}, Case{"holds, value", 2, 5, 2}, Case{"not", 0, 0, 1},
                        Case{"not, value", 0, -1, 3}}) {
    Owner(c.owner);
    EXPECT_EQ(Ask(DoesOwnerHoldRok, c.value), c.chosen) << c.name;
  }
  // A collision firing asks about model B: slots 6-8 are dromer 2's, 3-5 dromer 1's.
  Owner(0);
  context.nMessage = -1;
  context.nColA = 0;
  context.nColB = 7;
  EXPECT_EQ(Ask(DoesOwnerHoldRok, 3), 0);
  context.nColB = 4;
  EXPECT_EQ(Ask(DoesOwnerHoldRok, 3), 1);
}

TEST_F(PossessionDecidersTest, IsRokHeldByValueOrModelB) {
  RokWith(3);
  for (auto [value, chosen] : std::vector<std::pair<int, int>>{{3, 0}, {0x10003, 0}, {1, 1}, {-1, 1}, {102, 1}})
    EXPECT_EQ(Ask(IsRokHeldBy, value), chosen) << value;
  RokWith(kNone);
  EXPECT_EQ(Ask(IsRokHeldBy, -1), 1);  // a free Rok is held by nobody, not by -1
  RokWith(3);
  context.nMessage = -1;
  context.nColB = 10;  // dromer 3's
  EXPECT_EQ(Ask(IsRokHeldBy, 0), 0);
  context.nColB = 1;
  EXPECT_EQ(Ask(IsRokHeldBy, 3), 1);
}

// A collision object without a model (the start gun's 47 and the Rok's 27, empty here, 26, one past the
// table, none) is a plan error, reported once, and no choice.
TEST_F(PossessionDecidersTest, UnmappedModelBIsAPlanErrorAndNoChoice) {
  RokWith(0);
  GivePlan(0);
  context.nMessage = -1;
  int reported = 0;
  for (int slot : {47, 27, 26, 117, -1}) {
    SCOPED_TRACE(slot);
    context.nColB = static_cast<std::int16_t>(slot);
    EXPECT_EQ(Ask(DoesOwnerHoldRok), kUnset);
    EXPECT_EQ(Ask(IsRokHeldBy), kUnset);
    EXPECT_EQ(Boxes().size(), static_cast<std::size_t>(++reported));
  }
}

TEST_F(PossessionDecidersTest, OwnerHeldByAndRokClaimed) {
  Hold(1, 3);
  struct Case {
    int value, heldBy;
  };
  for (auto [value, heldBy] : {Case{3, 1}, Case{0x70003, 1}, Case{2, 0}, Case{-1, 0}}) {
    Owner(1);
    EXPECT_EQ(Ask(IsOwnerHeldBy, value), heldBy) << value;
  }
  Hold(1, 23);  // held by the referee: not a dromer
  EXPECT_EQ(Ask(IsOwnerHeldBy, 23), 0);
  Owner(0);
  EXPECT_EQ(Ask(IsOwnerHeldBy, 0), 0);  // owner 0 hangs on nobody

  TheRok().nHolder = 2;
  Release(kRok);
  EXPECT_EQ(Ask(IsRokClaimed, 999), 1);
  EXPECT_EQ(Ask(IsRokClaimed, 2), 0);
  EXPECT_EQ(Ask(IsRokClaimed, 0x10002), 0);
  EXPECT_EQ(Ask(IsRokClaimed, 3), 1);
  Hold(kRok, 5);
  EXPECT_EQ(Ask(IsRokClaimed, 3), 0);
  EXPECT_EQ(Ask(IsRokClaimed, 999), 1);
}

TEST_F(PossessionDecidersTest, RokAttachedAndHolderAttackingOwner) {
  // Dromer 1 attacks goal 8, dromer 2 goal 0 (not set).
  D(1)->nFirstWord = 8;
  D(2)->nFirstWord = 0;
  Owner(1);
  EXPECT_EQ(Ask(IsRokAttached), 0);
  Owner(2);
  EXPECT_EQ(Ask(IsRokAttached), 1);
  Hold(kRok, 2);
  EXPECT_EQ(Ask(IsRokAttached), 2);
  Release(kRok);
  Owner(kRok);
  TheRok().nHolder = 0;
  EXPECT_EQ(Ask(IsRokAttached), 1);
  TheRok().nHolder = 3;
  EXPECT_EQ(Ask(IsRokAttached), 0);

  // Goal 8 runs the plan: holder 1 attacks it, holder 2 does not, holders outside 0-3 give 1.
  Owner(8);
  for (auto [holder, chosen] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {4, 1}, {-1, 1}, {102, 1}}) {
    TheRok().nHolder = holder;
    EXPECT_EQ(Ask(IsHolderAttackingOwner), chosen) << holder;
  }
}

TEST_F(PossessionDecidersTest, PartnerNearerAndOwnerSituation) {
  // Owner 0 at 10 from the Rok; partner 2 at the given distance.
  struct Case {
    const char* name;
    float partner;
    bool partnerDown;
    int holder, chosen;
  };
  const Case cases[] = {
      {"partner nearer", 5.0f, false, kNone, 1},
      {"as near", 10.0f, false, kNone, 1},
      {"owner nearer", 20.0f, false, kNone, 0},
      {"partner nearer but down", 5.0f, true, kNone, 0},
      {"owner nearer, the partner holds", 20.0f, false, 2, 1},
      {"partner down, the owner holds", 5.0f, true, 0, 1},
      {"owner nearer, an opponent holds", 20.0f, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(0) = {0.0f, 10.0f, 0.0f};
    At(2) = {0.0f, -c.partner, 0.0f};
    D(2)->GetRatings()->Set(id_RAT_Damage, c.partnerDown ? kDown : 100.0f);
    RokWith(c.holder);
    EXPECT_EQ(Ask(IsPartnerNearerRok), c.chosen);
  }

  struct Situation {
    const char* name;
    int owner;
    bool down, immune;
    int holder, chosen;
  };
  const Situation situations[] = {
      {"down", 0, true, true, 0, 5},        {"immune", 0, false, true, 0, 4},
      {"holds", 0, false, false, 0, 2},     {"partner holds", 0, false, false, 2, 3},
      {"striker, free Rok", 1, false, false, kNone, 0}, {"defender", 3, false, false, 0, 1},
      {"goalie, partner holds", 4, false, false, 0, 3}, {"goalie", 5, false, false, kNone, 1},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.name);
    Owner(s.owner);
    D(s.owner)->GetRatings()->Set(id_RAT_Damage, s.down ? kDown : 100.0f);
    D(s.owner)->nImmune = s.immune ? 1 : 0;
    RokWith(s.holder);
    EXPECT_EQ(Ask(OwnerRokSituation), s.chosen);
  }
}

TEST_F(PossessionDecidersTest, WhoIsNearestRok) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> near;  // dromer, squared distance to the Rok
    std::vector<int> down;
    int chosen;
  };
  const Case cases[] = {
      {"the first of a tie", {{2, 100.0f}, {5, 100.0f}}, {}, 2},
      {"the nearer", {{2, 100.0f}, {5, 81.0f}}, {}, 5},
      {"a down field dromer is skipped", {{1, 4.0f}, {3, 50.0f}}, {1}, 3},
      {"a down goalie is not", {{4, 4.0f}, {3, 50.0f}}, {4}, 4},
      {"just inside the cut-off", {{3, 599.0f}}, {}, 3},
      {"at the cut-off: nobody", {{3, 600.0f}}, {}, 4},
      {"nobody near", {}, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int id = 0; id < 6; ++id) {
      At(id) = {300.0f + 100.0f * id, 0.0f, 0.0f};
      D(id)->GetRatings()->Set(id_RAT_Damage, 100.0f);
    }
    for (auto [id, q] : c.near) At(id) = {0.0f, std::sqrt(q), 0.0f};
    for (int id : c.down) Down(id);
    EXPECT_EQ(Ask(WhoIsNearestRok), c.chosen);
  }
}

// WITH parameter p as a DECIDE_BY_WITH_AMONG gives it.
std::unique_ptr<Instruction> WithParam(std::uint32_t p) {
  auto in = std::make_unique<Instruction>();
  in->nOpcode = kOpDecideByWithAmong;
  PlanArg id;
  id.nWord = 104;
  in->aArgs.push_back(std::move(id));
  PlanArg with;
  with.kind = PlanArg::Kind::Node;
  with.pNode = Words({p});
  in->aArgs.push_back(std::move(with));
  in->nArgCount = 2;
  return in;
}

TEST_F(PossessionDecidersTest, CanReachRok) {
  // A goalie's reach is the value itself; a field dromer's is scaled by its handling and Damage:
  // H = 14, D = 100 gives ((14 + 14) * 0.5 - 7) * 0.05 + 1 = 1.35.
  struct Case {
    const char* name;
    int owner;
    std::uint32_t p;
    float distance;  // along +y from the Rok
    Vec3 velocity;
    int value, holder, chosen;
  };
  const Case cases[] = {
      {"goalie within the value", 4, 0, 9.0f, {0, 0, 0}, 100, kNone, 1},
      {"goalie at the value", 4, 0, 10.0f, {0, 0, 0}, 100, kNone, 1},
      {"goalie beyond the value", 4, 0, 10.5f, {0, 0, 0}, 100, kNone, 2},
      {"within the cap of 150", 4, 0, 12.2f, {0, 0, 0}, 100000, kNone, 1},
      {"beyond the cap whatever the value", 4, 0, 12.3f, {0, 0, 0}, 100000, kNone, 2},
      {"the cap for a field dromer too", 0, 0, 12.5f, {0, 0, 0}, 100000, kNone, 2},
      {"p widens the reach: (sqrt 81 + 1)^2 = 100", 4, 1, 10.0f, {0, 0, 0}, 81, kNone, 1},
      {"p = 0 does not", 4, 0, 10.0f, {0, 0, 0}, 81, kNone, 2},
      {"field dromer scaled: 100 x 1.35", 0, 0, 11.5f, {0, 0, 0}, 100, kNone, 1},
      {"field dromer beyond its scaled reach", 0, 0, 11.7f, {0, 0, 0}, 100, kNone, 2},
      {"moving toward the Rok", 4, 0, 5.0f, {0, -3, 0}, 100, kNone, 2},
      {"moving across", 4, 0, 5.0f, {3, 0, 0}, 100, kNone, 1},
      {"moving away", 4, 0, 5.0f, {0, 3, 0}, 100, kNone, 1},
      {"the owner holds it", 4, 0, 5.0f, {0, 0, 0}, 100, 4, 2},
      {"another holds it", 4, 0, 5.0f, {0, 0, 0}, 100, 1, 1},
      {"a negative value is a large unsigned one", 4, 0, 5.0f, {0, 0, 0}, -1, kNone, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner(c.owner);
    D(c.owner)->GetRatings()->Set(id_RAT_RokHandling, 14.0f);
    At(c.owner) = {0.0f, c.distance, 0.0f};
    Motion(c.owner).vVelocity = c.velocity;
    TheRok().nHolder = c.holder;
    const auto with = WithParam(c.p);
    EXPECT_EQ(Ask(CanReachRok, c.value, with.get()), c.chosen);
  }
}

TEST_F(PossessionDecidersTest, RokInAttackHalf) {
  struct Case {
    int owner;
    float y;
    int chosen;
  };
  for (const Case& c : {Case{0, -5.0f, 1}, Case{0, 5.0f, 0}, Case{0, 0.0f, 0}, Case{3, 5.0f, 1}, Case{3, -5.0f, 0},
                        Case{3, 0.0f, 0}, Case{4, -1.0f, 1}}) {
    Owner(c.owner);
    At(kRok).y = c.y;
    EXPECT_EQ(Ask(IsRokInAttackHalf), c.chosen) << c.owner << " at " << c.y;
  }
}

}  // namespace

// The possession deciders called from a compiled plan in a match of the shipped data.

namespace {


// The away defender's probe: each decider when its behaviour starts, the collision forms on a touch of
// two of its own bubbles; the last decision (not held: 0) leaves its word.
constexpr const char* kPossessionProbe =
    "DECLARE_BEHAVIOR _5_ id_BEH_SetInPlace \"Probe\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_RearmTime 10\n"
    "  SET_COLLISION_INTERACTOR _3_ 10 11 Enable _1_ Block _2_ {\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_DoesOwnerHoldRok Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokHeldBy Block _0_\n"
    "  }\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ Block _18_ {\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhoHoldsRok Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhoHoldsRokByRole Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokWithLocalDromer Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokWithLocalDromer30 Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhichSideHoldsRok Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokAttached Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_DoesOwnerHoldRok Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokHeldBy Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokClaimed Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsHolderAttackingOwner Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_DidPossessionChange Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsOwnerCarrying Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsPartnerNearerRok Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_OwnerRokSituation Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_WhoIsNearestRok Block _0_\n"
    "    DECIDE_BY_WITH_AMONG _4_ id_DEC_CanReachRok SET_DEBUG _1_ 1 Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _2_ id_DEC_IsRokInAttackHalf Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsOwnerHeldBy DO_ACTION _2_ id_ACT_SetPlanWord 243"
    " DO_ACTION _2_ id_ACT_SetPlanWord 1243\n"
    "  }\n"
    "END_PLAN\n";

constexpr int kPossessionSlots[] = {153, 156, 158, 159, 173, 174, 175, 176, 201, 204, 231, 243, 245, 246, 248, 262,
                                    274, 282};

TEST(ai_PossessionDecidersMatch, APlanCallsEachDecider) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  counter.Deciders<153, 156, 158, 159, 173, 174, 175, 176, 201, 204, 231, 243, 245, 246, 248, 262, 274, 282>();

  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  ASSERT_NE(dromer, nullptr);
  ASSERT_TRUE(ReplaceCurrentPlan(dromer, kPossessionProbe));
  match.Run(4);

  EXPECT_EQ(counter.Missing(kPossessionSlots), "") << "slots never called";
  EXPECT_GE(counter[158], 2);  // the message and the collision form
  EXPECT_GE(counter[204], 2);
  EXPECT_EQ(dromer->nPlanSetMarker, 243);
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
