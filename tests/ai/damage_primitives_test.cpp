// Tests of the damage, ratings and statistics primitives on the fake scene, and from a compiled plan in
// the shipped match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ai/DamagePrimitives.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "ai/PlanWords.h"
#include "ai/PrimitiveShared.h"
#include "net/NetGlobals.h"
#include "platform/platform.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "world/BoundBubble.h"
#include "world/PlayerStats.h"

namespace {

constexpr std::uint32_t kData = planword::kMessageData;
constexpr int kMessage = 5;  // any message id: a message firing
constexpr int kTurnstile = 33, kHurdle = 46, kMine = prim::kMine;
constexpr int kColSlotA = 60, kColSlotB = 61, kEmptySlot = 62;
constexpr int kLongShot = 9, kLongPass = 11;  // the two switch ratings
constexpr std::uint32_t kLocalDromerResolver = planword::kResolver + 15;

std::uint32_t W(int n) { return static_cast<std::uint32_t>(n); }

// The fatal reports shown (plan errors are shown as well, but are no fatal report).
std::vector<std::string> Fatals() {
  std::vector<std::string> texts;
  for (const auto& box : platform::MessageBoxes())
    if (std::string(box.text).rfind("ERROR", 0) == 0) texts.push_back(box.text);
  return texts;
}

class DamagePrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    ForgetBadPlanWords();
    InitPlanResolvers();
    damage::ResetSpeedSnapshots();
    savedNetwork_ = NetworkGameOn;
    NetworkGameOn = 0;
    for (int id : {kTurnstile, kHurdle, kMine}) Add<CModel>(id);
    context.nMessage = kMessage;
    plan_ = &GivePlan(0);
    platform::ClearMessageBoxes();
  }
  void TearDown() override {
    NetworkGameOn = savedNetwork_;
    damage::ResetSpeedSnapshots();
    platform::ClearMessageBoxes();
    FakeSceneTest::TearDown();
    bubbles_.clear();
  }

  // Calls the primitive with these arguments after its number.
  void Fire(PlanAction action, const std::vector<std::uint32_t>& args = {}, int value = 0) {
    std::vector<std::uint32_t> words{0};
    words.insert(words.end(), args.begin(), args.end());
    auto in = Words(words);
    action(&context, in.get(), &choice, value);
  }
  // A collision firing between the owners a and b.
  void Collide(int a, int b) {
    PutColObj(kColSlotA, a);
    PutColObj(kColSlotB, b);
    context.nMessage = -1;
    context.nColA = kColSlotA;
    context.nColB = kColSlotB;
  }
  CBoundBubble* PutColObj(int slot, int owner) {
    auto& bubble = bubbles_.emplace_back(std::make_unique<CBoundBubble>());
    bubble->pOwner = M(owner);
    bubble->nIndex = static_cast<std::int16_t>(slot);
    bubble->Register();
    return bubble.get();
  }
  float Rating(int id, int k) { return M(id)->GetRatings()->Get(k); }
  void SetRating(int id, int k, float v) { M(id)->GetRatings()->Set(k, v); }
  float Stat(int id, int n) { return M(id)->GetStats()->Get(n); }
  // Whether the word was reported for the owner's plan already.
  bool Reported(std::uint32_t word, const char* what) { return !ReportBadPlanWord(plan_, word, what); }

  std::int16_t choice = -1;
  CPlanInstance* plan_ = nullptr;

 private:
  int savedNetwork_ = 0;
  std::deque<std::unique_ptr<CBoundBubble>> bubbles_;
};

// Damage and healing.

TEST_F(DamagePrimitivesTest, ApplyDamageScalesByDifficultyAndCreditsTheKnock) {
  struct Case {
    const char* what;
    int difficulty;
    bool network;
    const char* plan;  // the target's running plan
    bool immune;
    float damage;
    std::uint32_t amount;
    int value;
    float want;
    int knocker;  // the target's knocker after; 77 is its word before
  };
  const Case cases[] = {
      {"half at difficulty 0", 0, false, "Fake", false, 50, W(-10), 0, 45, -1},
      {"three quarters at 1", 1, false, "Fake", false, 50, W(-10), 0, 43, -1},
      {"whole at 2", 2, false, "Fake", false, 50, W(-10), 0, 40, -1},
      {"truncated toward zero", 0, false, "Fake", false, 50, W(-3), 0, 49, -1},
      {"healing is whole", 0, false, "Fake", false, 50, W(7), 0, 57, -1},
      {"healing stops at 100", 0, false, "Fake", false, 95, W(20), 0, 100, -1},
      {"a down dromer is healed", 0, false, "Fake", false, 2, W(20), 0, 22, -1},
      {"a down dromer takes no more", 0, false, "Fake", false, 2, W(-5), 0, 2, 77},
      {"down at its threshold", 2, false, "Fake", false, 9, W(-5), 0, 9, 77},
      {"zero hurts nothing, down", 0, false, "Fake", false, 3, W(0), 0, 3, 77},
      {"exactly 0 credits the owner", 2, false, "Fake", false, 10, W(-10), 0, 0, 0},
      {"1 left clears the knocker", 2, false, "Fake", false, 11, W(-10), 0, 1, -1},
      {"below 0 held at 0", 2, false, "Fake", false, 10, W(-50), 0, 0, 0},
      {"from the message: credit the sender", 2, false, "Fake", false, 10, kData, -10, 0, 3},
      {"from the message: healing", 2, false, "Fake", false, 10, kData, 30, 40, -1},
      {"immune", 2, false, "Fake", true, 50, W(-10), 0, 50, 77},
      {"network, computer target: half", 2, true, "Fake", false, 50, W(-10), 0, 45, -1},
      {"network, player target: whole", 2, true, "Human", false, 50, W(-10), 0, 40, -1},
      {"network, player at 0: own factor", 0, true, "Human", false, 50, W(-10), 0, 45, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene.nDifficulty = c.difficulty;
    NetworkGameOn = c.network ? 1 : 0;
    GivePlan(1).pName = c.plan;
    D(1)->nImmune = c.immune ? 1 : 0;
    D(1)->nKnocker = 77;
    SetRating(1, id_RAT_Damage, c.damage);
    context.nSender = 3;
    Fire(ApplyDamage, {1, c.amount}, c.value);
    EXPECT_FLOAT_EQ(Rating(1, id_RAT_Damage), c.want);
    EXPECT_EQ(D(1)->nKnocker, c.knocker);
  }
}

TEST_F(DamagePrimitivesTest, ApplyDamageTargetsByFiring) {
  scene.nDifficulty = 2;
  // The value names the target in a message firing.
  Fire(ApplyDamage, {kData, W(-10)}, 2);
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Damage), 90.0f);
  // A collision firing with one argument hurts model B; with two, the one named.
  Collide(0, 3);
  Fire(ApplyDamage, {W(-20)});
  EXPECT_FLOAT_EQ(Rating(3, id_RAT_Damage), 80.0f);
  Fire(ApplyDamage, {4, W(-30)});
  EXPECT_FLOAT_EQ(Rating(4, id_RAT_Damage), 70.0f);
  EXPECT_FLOAT_EQ(Rating(3, id_RAT_Damage), 80.0f);
}

TEST_F(DamagePrimitivesTest, TargetsThatAreNoDromerAreRefused) {
  // The Rok, a goal, and no object at all: reported, nothing changes, nothing fails.
  for (int id : {6, 7, 90}) {
    SCOPED_TRACE(id);
    Fire(ApplyDamage, {W(id), W(-10)});
    Fire(CreditKnock, {W(id)});
    Fire(SetKnocker, {W(id)});
    Fire(SetImmunity, {W(id), 5});
    EXPECT_TRUE(Reported(W(id), "dromer"));
  }
  Collide(0, 6);
  Fire(ApplyDamage, {W(-10)});
  Fire(SetImmunity, {W(5)});
  for (int id = 0; id < 6; ++id) EXPECT_FLOAT_EQ(Rating(id, id_RAT_Damage), 100.0f) << id;
  EXPECT_TRUE(Fatals().empty());
}

// The credit of knock-downs.

TEST_F(DamagePrimitivesTest, CreditKnockCountsBySender) {
  struct Case {
    const char* what;
    int sender;
    int credited;  // the sender's credited id
    float damage;  // dromer 1's
    int dromer;    // whose counter grows, -1 none
    int counter;
  };
  const Case cases[] = {
      {"the Rok for an opponent", 6, 0, 2, 0, 47},
      {"the Rok for a team-mate", 6, 3, 2, -1, 0},
      {"the Rok for nobody", 6, -1, 2, -1, 0},
      {"the Rok's credit past the dromers", 6, 52, 2, -1, 0},
      {"a turnstile", kTurnstile, 2, 0, 2, 47},
      {"the mine", kMine, 4, 2, 4, 47},
      {"a laser hurdle", kHurdle, 0, 0, -1, 0},
      {"a field dromer, down", 0, 0, 2, 0, 47},
      {"a field dromer, knocked out", 2, 0, 0, 2, 48},
      {"a field dromer of the same side", 3, 0, 0, -1, 0},
      {"a goalie", 4, 0, 0, -1, 0},
      {"the victim still up", 0, 0, 50, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int id = 0; id < 6; ++id) D(id)->rStats.Clear();
    M(c.sender)->SetHolderID(c.credited);
    SetRating(1, id_RAT_Damage, c.damage);
    context.nSender = static_cast<std::int16_t>(c.sender);
    Fire(CreditKnock, {1});
    for (int id = 0; id < 6; ++id) {
      EXPECT_FLOAT_EQ(Stat(id, 47), id == c.dromer && c.counter == 47 ? 1.0f : 0.0f) << id;
      EXPECT_FLOAT_EQ(Stat(id, 48), id == c.dromer && c.counter == 48 ? 1.0f : 0.0f) << id;
    }
  }
}

TEST_F(DamagePrimitivesTest, SetKnockerAndCreditedId) {
  struct Case {
    float damage;
    std::vector<std::uint32_t> args;
    int value;
    int want;
  };
  const Case cases[] = {
      {50, {2}, 0, -1},         // up: nobody
      {0, {2}, 0, 0},           // knocked out: the owner
      {0, {2, 54}, 0, 54},      // or the credit given
      {0, {2, kData}, 33, 33},  // from the value
      {-5, {kData, 6}, 2, 6},
      {0, {2, kData}, 500, -1},  // the value names no object: nobody
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    D(2)->nKnocker = 77;
    SetRating(2, id_RAT_Damage, c.damage);
    Fire(SetKnocker, c.args, c.value);
    EXPECT_EQ(D(2)->nKnocker, c.want);
  }

  Fire(SetCreditedId, {3});
  EXPECT_EQ(M(0)->nHolderId, 3);
  Fire(SetCreditedId, {kData}, 5);
  EXPECT_EQ(M(0)->nHolderId, 5);
}

TEST_F(DamagePrimitivesTest, WhoKnockedOwnerByKnockerDamageAndBrutality) {
  struct Case {
    int knocker;
    int up, down, downBrutal;
  };
  const Case cases[] = {
      {6, 8, 3, 3},  {33, 5, 9, 1}, {39, 5, 9, 1}, {46, 6, 3, 4}, {51, 6, 3, 4}, {54, 7, 2, 2},
      {-1, 0, 9, 9}, {0, 0, 9, 9},  {32, 0, 9, 9}, {40, 0, 9, 9}, {45, 0, 9, 9}, {52, 0, 9, 9},
  };
  for (const Case& c : cases) {
    D(0)->nKnocker = static_cast<std::int16_t>(c.knocker);
    for (int brutality : {0, 1}) {
      scene.nBrutality = brutality;
      for (float damage : {50.0f, 1.0f, 0.0f, -3.0f}) {
        choice = -1;
        SetRating(0, id_RAT_Damage, damage);
        Fire(WhoKnockedOwner);
        const int want = damage > 0.0f ? c.up : brutality ? c.downBrutal : c.down;
        EXPECT_EQ(choice, want) << "knocker " << c.knocker << " brutality " << brutality << " damage " << damage;
      }
    }
  }
  // Not a dromer: no choice.
  context.pOwner = M(6);
  choice = -1;
  Fire(WhoKnockedOwner);
  Fire(HasImmunity);
  EXPECT_EQ(choice, -1);
}

// Ratings and immunity.

TEST_F(DamagePrimitivesTest, AdjustRatingSwitchesAndClamps) {
  struct Case {
    int k;
    float before;
    std::uint32_t delta;
    float want;
  };
  const Case cases[] = {
      {kLongPass, 0.0f, 5, 1.0f},  {kLongPass, 1.0f, 0, 0.0f},
      {kLongShot, 1.0f, W(-1), 0.0f}, {kLongShot, 0.0f, 1, 1.0f},
      {id_RAT_Speed, 7.0f, 5, 10.0f},             {id_RAT_Checking, 5.0f, W(-7), 0.0f},
      {id_RAT_Checking, 5.0f, 2, 7.0f},           {id_RAT_Checking, 5.0f, 0x10003u, 8.0f},  // 16 bits
      {62, 5.0f, 0xFFFFu, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    SetRating(3, c.k, c.before);
    Fire(AdjustRating, {W(c.k), c.delta, 3});
    EXPECT_FLOAT_EQ(Rating(3, c.k), c.want);
  }
}

TEST_F(DamagePrimitivesTest, AdjustRatingTargetsAndRefusesIndexesPastTheRatings) {
  // A message firing names the target in argument 3, also by the value.
  Fire(AdjustRating, {W(id_RAT_Checking), 2, kData}, 4);
  EXPECT_FLOAT_EQ(Rating(4, id_RAT_Checking), 7.0f);
  // A collision firing: model B with two arguments, else argument 3.
  Collide(0, 5);
  Fire(AdjustRating, {W(id_RAT_Checking), 1});
  EXPECT_FLOAT_EQ(Rating(5, id_RAT_Checking), 6.0f);
  Fire(AdjustRating, {W(id_RAT_Checking), 1, 2});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Checking), 6.0f);
  EXPECT_FLOAT_EQ(Rating(5, id_RAT_Checking), 6.0f);

  // Past the 63 ratings (into the saved copies) and below: a plan error, nothing written.
  const CRatings before = *M(2)->GetRatings();
  for (int k : {63, 64, 200, -1}) {
    Fire(AdjustRating, {W(k), 3, 2});
    EXPECT_TRUE(Reported(W(k), "rating")) << k;
  }
  const CRatings& after = *M(2)->GetRatings();
  for (int k = 0; k < kDromerRatingCount; ++k) {
    EXPECT_EQ(after.afRating[k], before.afRating[k]) << k;
    EXPECT_EQ(after.afSaved[k], before.afSaved[k]) << k;
  }
  EXPECT_EQ(after.fEnergy, before.fEnergy);
}

TEST_F(DamagePrimitivesTest, SetImmunityAndHasImmunity) {
  // An unsigned count, by the named dromer or model B of a one-argument collision firing.
  Fire(SetImmunity, {2, 7});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Immunity), 7.0f);
  Fire(SetImmunity, {kData, 0xFFFFFFFEu}, 3);
  EXPECT_FLOAT_EQ(Rating(3, id_RAT_Immunity), 4294967294.0f);
  Collide(0, 4);
  Fire(SetImmunity, {9});
  EXPECT_FLOAT_EQ(Rating(4, id_RAT_Immunity), 9.0f);
  Fire(SetImmunity, {1, 0});
  EXPECT_FLOAT_EQ(Rating(1, id_RAT_Immunity), 0.0f);

  for (int id : {1, 2, 3, 4}) {
    context.pOwner = M(id);
    choice = -1;
    Fire(HasImmunity);
    EXPECT_EQ(choice, id == 1 ? 0 : 1) << id;
  }
}

// The speed changes.

TEST_F(DamagePrimitivesTest, ScaleOpponentSpeedSnapshotSequence) {
  const float speeds[4] = {5.0f, 6.0f, 4.0f, 8.0f};
  for (int id = 0; id < 4; ++id) SetRating(id, id_RAT_Speed, speeds[id]);

  // Percent 0 on side dromer 0 at 5.0: its opponents 1 and 3 get 5.99.
  Fire(ScaleOpponentSpeed, {0, 0, 0});
  EXPECT_FLOAT_EQ(Rating(1, id_RAT_Speed), 5.99f);
  EXPECT_FLOAT_EQ(Rating(3, id_RAT_Speed), 5.99f);
  EXPECT_FALSE(damage::OpponentSpeeds.bTake);
  // A second change keeps the first snapshot: 5.0 x 1.5 -> 8 (not 5.99 x 1.5).
  Fire(ScaleOpponentSpeed, {0, 50, 0});
  EXPECT_FLOAT_EQ(Rating(1, id_RAT_Speed), 8.99f);
  // The end gives each opponent its own saved speed back, and asks for a new snapshot.
  Fire(ScaleOpponentSpeed, {1, 0, 0});
  EXPECT_FLOAT_EQ(Rating(1, id_RAT_Speed), 6.0f);
  EXPECT_FLOAT_EQ(Rating(3, id_RAT_Speed), 8.0f);
  EXPECT_FLOAT_EQ(Rating(0, id_RAT_Speed), 5.0f);
  EXPECT_TRUE(damage::OpponentSpeeds.bTake);

  // A new snapshot: dromer 3 (odd) is now at 3.0; its opponents 0 and 2 become trunc(2 x 3.0 + 0.5) + 0.99.
  SetRating(3, id_RAT_Speed, 3.0f);
  Fire(ScaleOpponentSpeed, {0, 100, 3});
  EXPECT_FLOAT_EQ(Rating(0, id_RAT_Speed), 6.99f);
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 6.99f);
  EXPECT_FLOAT_EQ(damage::OpponentSpeeds.afSpeed[3], 3.0f);
  // Kept within 0.99-10.99.
  Fire(ScaleOpponentSpeed, {0, 1000, 3});
  EXPECT_FLOAT_EQ(Rating(0, id_RAT_Speed), 10.99f);
  Fire(ScaleOpponentSpeed, {0, W(-1000), 3});
  EXPECT_FLOAT_EQ(Rating(0, id_RAT_Speed), 0.99f);
  Fire(ScaleOpponentSpeed, {1, 0, 3});
  EXPECT_FLOAT_EQ(Rating(0, id_RAT_Speed), 5.0f);
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 4.0f);
}

TEST_F(DamagePrimitivesTest, SpeedChangesReadTheSideDromerAndRefuseOthers) {
  for (int id = 0; id < 4; ++id) SetRating(id, id_RAT_Speed, 5.0f);
  // A collision firing with two arguments takes model B; the value names it in a message firing.
  Collide(0, 2);
  Fire(ScaleOwnSpeed, {0, 20});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 6.99f);
  context.nMessage = kMessage;
  Fire(ScaleOwnSpeed, {0, 20, kData}, 1);
  EXPECT_FLOAT_EQ(Rating(1, id_RAT_Speed), 6.99f);

  // The snapshots hold field dromers 0-3 only: a goalie or no object is a plan error.
  damage::ResetSpeedSnapshots();
  for (int id : {4, 5, 90}) {
    Fire(ScaleOwnSpeed, {0, 20, W(id)});
    Fire(ScaleOpponentSpeed, {0, 20, W(id)});
    EXPECT_TRUE(Reported(W(id), "field dromer")) << id;
  }
  EXPECT_TRUE(damage::OwnSpeeds.bTake);
  EXPECT_TRUE(damage::OpponentSpeeds.bTake);
  EXPECT_FLOAT_EQ(Rating(4, id_RAT_Speed), 7.0f);
}

TEST_F(DamagePrimitivesTest, ScaleOwnSpeedRestoresFromTheDromersOwnSnapshot) {
  for (int id = 0; id < 4; ++id) SetRating(id, id_RAT_Speed, 5.0f);
  // Dromer 0 has no saved speed; dromer 2's own snapshot decides its restore.
  SetRating(0, id_RAT_Speed, -1.0f);
  Fire(ScaleOwnSpeed, {0, 20, 2});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 6.99f);  // trunc(1.2 x 5.0 + 0.5) + 0.99, no added 0.00999
  Fire(ScaleOwnSpeed, {1, 20, 2});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 5.0f);
  EXPECT_TRUE(damage::OwnSpeeds.bTake);

  // A speed changed since by something else is left alone, and the next call takes a new snapshot.
  Fire(ScaleOwnSpeed, {0, 20, 2});
  SetRating(2, id_RAT_Speed, 3.0f);
  Fire(ScaleOwnSpeed, {1, 20, 2});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 3.0f);
  EXPECT_TRUE(damage::OwnSpeeds.bTake);
  Fire(ScaleOwnSpeed, {0, 0, 2});
  EXPECT_FLOAT_EQ(Rating(2, id_RAT_Speed), 3.99f);

  // A dromer with no saved speed (-1.0) keeps what it has.
  damage::ResetSpeedSnapshots();
  SetRating(3, id_RAT_Speed, -1.0f);
  Fire(ScaleOwnSpeed, {1, 0, 3});
  EXPECT_FLOAT_EQ(Rating(3, id_RAT_Speed), -1.0f);
  EXPECT_FALSE(damage::OwnSpeeds.bTake);
}

// The radius, and the statistics.

TEST_F(DamagePrimitivesTest, SetColObjRadiusByRatingFollowsTheOwnersRating) {
  CBoundBubble* bubble = PutColObj(kColSlotA, 1);
  bubble->fRadius = 9.0f;
  SetRating(0, id_RAT_Checking, 5.0f);
  Fire(SetColObjRadiusByRating, {W(kColSlotA), W(id_RAT_Checking), 1, 3});
  EXPECT_FLOAT_EQ(bubble->fRadius, 2.0f);
  // Low and high from the plan's local reals.
  GivePlan(0, {0.5f, 1.5f});
  Fire(SetColObjRadiusByRating, {W(kColSlotA), W(id_RAT_Checking), planword::kLocalReal + 0, planword::kLocalReal + 1});
  EXPECT_FLOAT_EQ(bubble->fRadius, 1.0f);
  plan_ = M(0)->pCurrentPlan;

  // Either index out of its table: a plan error, the radius kept.
  Fire(SetColObjRadiusByRating, {W(Sceneman::kCollisionSlots), W(id_RAT_Checking), 1, 3});
  EXPECT_TRUE(Reported(W(Sceneman::kCollisionSlots), "collision object"));
  Fire(SetColObjRadiusByRating, {W(-1), W(id_RAT_Checking), 1, 3});
  EXPECT_TRUE(Reported(W(-1), "collision object"));
  Fire(SetColObjRadiusByRating, {W(kColSlotA), 63, 1, 3});
  EXPECT_TRUE(Reported(63, "rating"));
  EXPECT_FLOAT_EQ(bubble->fRadius, 1.0f);
  EXPECT_TRUE(Fatals().empty());

  // An empty slot inside the table is fatal.
  EXPECT_THROW(Fire(SetColObjRadiusByRating, {W(kEmptySlot), W(id_RAT_Checking), 1, 3}), FatalReport);
  EXPECT_EQ(Fatals(), std::vector<std::string>{"ERROR: GetColObjPtr: NULL Pointer\n"});
}

TEST_F(DamagePrimitivesTest, StatisticsNeedAResolverWord) {
  scene.nControlledId = 3;
  scene.Timing.uNow = 1234;
  Fire(AddStatEvent, {kLocalDromerResolver, 5});
  Fire(AddStatEvent, {kLocalDromerResolver, 5});
  EXPECT_FLOAT_EQ(Stat(3, 5), 2.0f);
  // A plain id, or the value, counts nothing.
  Fire(AddStatEvent, {3, 5});
  Fire(AddStatEvent, {kData, 5}, 3);
  EXPECT_FLOAT_EQ(Stat(3, 5), 2.0f);

  Fire(StampStatOnce, {kLocalDromerResolver, 7});
  const float first = Stat(3, 7);
  EXPECT_GT(first, 0.0f);
  scene.Timing.uNow = 9000;
  Fire(StampStatOnce, {kLocalDromerResolver, 7});
  EXPECT_FLOAT_EQ(Stat(3, 7), first);
  Fire(StampStat, {kLocalDromerResolver, 7});
  EXPECT_GT(Stat(3, 7), first);
  Fire(StampStat, {3, 6});
  EXPECT_FLOAT_EQ(Stat(3, 6), 0.0f);

  // A resolver naming nobody, or a model without statistics: nothing, and no counter past the record.
  scene.nControlledId = 6;
  Fire(AddStatEvent, {kLocalDromerResolver, 5});
  Fire(StampStat, {kLocalDromerResolver, 5});
  scene.nControlledId = 3;
  Fire(AddStatEvent, {kLocalDromerResolver, CPlayerStats::kCounters});
  Fire(AddStatEvent, {kLocalDromerResolver, W(-1)});
  for (int n = 0; n < CPlayerStats::kCounters; ++n)
    if (n != 5 && n != 7) {
      EXPECT_FLOAT_EQ(Stat(3, n), 0.0f) << n;
    }
}

// From a compiled plan in the shipped match.

// Dromer 1's plan: hurt and credit, immunity and ratings, the speed changes, the radius and the
// statistics, each on its own message. The deciders' choices show as the dromer's credited id.
std::string DamagePlan(int colObj) {
  std::string knockedBy;
  for (int i = 0; i < 10; ++i) knockedBy += " DO_ACTION _2_ id_ACT_SetCreditedId " + std::to_string(40 + i);
  return "DECLARE_BEHAVIOR _6_ id_BEH_SetInPlace \"Damage\"\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind124 Enable _3_\n"
         "    DO_ACTION _3_ id_ACT_ApplyDamage 1 _MESSAGE_DATA_\n"
         "    DO_ACTION _2_ id_ACT_CreditKnock 1\n"
         "    DECIDE_BY_AMONG _11_ id_DEC_WhoKnockedOwner" + knockedBy + "\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind125 Enable _4_\n"
         "    DO_ACTION _3_ id_ACT_SetImmunity 1 2\n"
         "    DECIDE_BY_AMONG _3_ id_DEC_HasImmunity DO_ACTION _2_ id_ACT_SetCreditedId 60"
         " DO_ACTION _2_ id_ACT_SetCreditedId 61\n"
         "    DO_ACTION _4_ id_ACT_AdjustRating 11 5 1\n"
         "    DO_ACTION _3_ id_ACT_SetKnocker 1 54\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind126 Enable _2_\n"
         "    DO_ACTION _4_ id_ACT_ScaleOpponentSpeed _MESSAGE_DATA_ 0 1\n"
         "    DO_ACTION _4_ id_ACT_ScaleOwnSpeed _MESSAGE_DATA_ 20 1\n"
         "  SET_MESSAGE_INTERACTOR _2_ id_MSG_Kind127 Enable _4_\n"
         "    DO_ACTION _5_ id_ACT_SetColObjRadiusByRating " + std::to_string(colObj) + " 4 1 3\n"
         "    DO_ACTION _3_ id_ACT_AddStatEvent id_PRN_LocalDromer 5\n"
         "    DO_ACTION _3_ id_ACT_StampStatOnce id_PRN_LocalDromer 7\n"
         "    DO_ACTION _3_ id_ACT_StampStat id_PRN_LocalDromer 8\n"
         "END_PLAN\n";
}

TEST(ai_DamagePlanMatch, APlanHurtsCreditsAndChangesRatings) {
  damage::ResetSpeedSnapshots();
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  match.Run(2);
  ASSERT_EQ(match.scene.nControlledId, 0);
  auto* dromer = dynamic_cast<CDromer*>(match.Model(1));
  auto* local = dynamic_cast<CDromer*>(match.Model(0));
  ASSERT_NE(dromer, nullptr);
  ASSERT_NE(local, nullptr);
  auto* bubble = dynamic_cast<CBoundBubble*>(dromer->pColObj);
  ASSERT_NE(bubble, nullptr);
  ReplaceCurrentPlan(dromer, DamagePlan(bubble->nIndex));
  CRatings& r = *dromer->GetRatings();

  // Knocked out by dromer 0, the message's sender: its knock-out counted, the decider's 9 chosen.
  const float knockOuts = local->rStats.Get(48);
  dromer->HandleEvent(124, -1000, -1, 0, 0);
  EXPECT_FLOAT_EQ(r.Get(id_RAT_Damage), 0.0f);
  EXPECT_EQ(dromer->nKnocker, 0);
  EXPECT_FLOAT_EQ(local->rStats.Get(48), knockOuts + 1.0f);
  EXPECT_EQ(dromer->nHolderId, 49);

  r.Set(11, 0.0f);
  dromer->HandleEvent(125, 0, -1, 0, 0);
  EXPECT_FLOAT_EQ(r.Get(id_RAT_Immunity), 2.0f);
  EXPECT_EQ(dromer->nHolderId, 61);
  EXPECT_FLOAT_EQ(r.Get(11), 1.0f);
  EXPECT_EQ(dromer->nKnocker, 54);

  // Speeds changed and put back.
  float speeds[4];
  for (int id = 0; id < 4; ++id) speeds[id] = match.Model(id)->GetRatings()->Get(id_RAT_Speed);
  dromer->HandleEvent(126, 0, -1, 0, 0);
  const float opponent = std::clamp(std::trunc(1.00999f * speeds[1] + 0.5f) + 0.99f, 0.99f, 10.99f);
  EXPECT_FLOAT_EQ(match.Model(0)->GetRatings()->Get(id_RAT_Speed), opponent);
  EXPECT_FLOAT_EQ(match.Model(2)->GetRatings()->Get(id_RAT_Speed), opponent);
  EXPECT_FLOAT_EQ(r.Get(id_RAT_Speed), std::clamp(std::trunc(1.2f * speeds[1] + 0.5f) + 0.99f, 0.99f, 10.99f));
  dromer->HandleEvent(126, 1, -1, 0, 0);
  for (int id = 0; id < 4; ++id) EXPECT_FLOAT_EQ(match.Model(id)->GetRatings()->Get(id_RAT_Speed), speeds[id]) << id;

  // The body bubble sized by the speed rating; the local dromer's statistics.
  const float events = local->rStats.Get(5);
  dromer->HandleEvent(127, 0, -1, 0, 0);
  EXPECT_FLOAT_EQ(bubble->fRadius, 1.0f + 2.0f * speeds[1] * 0.1f);
  EXPECT_FLOAT_EQ(local->rStats.Get(5), events + 1.0f);
  EXPECT_GT(local->rStats.Get(8), 0.0f);
  EXPECT_EQ(match.Boxes(), "");
  damage::ResetSpeedSnapshots();
}

}  // namespace
