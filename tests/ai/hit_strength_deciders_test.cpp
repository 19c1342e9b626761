// Tests of the hit strength and reaction deciders, the signature checks and the duck test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "ai/HitStrengthDeciders.h"
#include "ai/PlanTables.h"
#include "ai/PrimitiveShared.h"
#include "support/volume_scene.h"
#include "world/AnimController.h"
#include "world/AssemblyFile.h"
#include "world/AnimLibrary.h"
#include "world/Animation.h"

namespace {

// A decider instruction of 30 words: n - 3 = 27 and n - 2 = 28 stand apart from every strength and
// reaction.
constexpr int kArgs = 30;
// The first word names the decider and the other 29 are its alternatives, numbered 0 to 28, so
// kLast is the last alternative and kNextToLast the one before it. Expected strengths stop at 20
// and reactions at 21, so 27 or 28 cannot be mistaken for either.
constexpr int kNextToLast = kArgs - 3, kLast = kArgs - 2;
// As a sender this id is not the hitter itself: the strength decider puts the goalie opposing the
// owner in its place.
constexpr int kGod = 23;

// Calls the deciders directly on a hand-built instruction, without a running plan. HitStrength
// records the hitter in the owner's nLastHitter and HitReaction reads and clears that field, so a
// reaction test must either run the strength first or set the field itself.
class HitStrengthTest : public VolumeSceneTest {
 public:
  void SetUp() override {
    VolumeSceneTest::SetUp();
    instruction_ = Words({52});
    // The argument vector and nArgCount are separate, so both must change together; the added
    // words are zero.
    instruction_->aArgs.resize(kArgs);
    instruction_->nArgCount = kArgs;
    // Immunity 0 lets each kind of hit through until a test raises it. Equal facings give a dot
    // product of 1, so the facing factor stays at 3/4 until a test turns somebody.
    for (int id = 0; id < 6; ++id) {
      D(id)->GetRatings()->Set(id_RAT_Immunity, 0.0f);
      Motion(id).vFacing = {0.0f, 1.0f, 0.0f};
    }
  }

  int Decide(PlanDecider decider, int value) {
    // Reset before each call, so a decider that writes nothing leaves -1, which cannot be confused
    // with alternative 0.
    choice = -1;
    decider(&context, instruction_.get(), &choice, value);
    return choice;
  }
  // The owner and sender stay in the shared context after the call, so a later Decide in the same
  // test sees them too.
  int Strength(int owner, int sender, int kind) {
    context.pOwner = M(owner);
    context.nSender = static_cast<std::int16_t>(sender);
    return Decide(HitStrength, kind);
  }
  void Rate(int id, int rating, float value) { D(id)->GetRatings()->Set(rating, value); }

  std::int16_t choice = -1;

 private:
  std::unique_ptr<Instruction> instruction_;
};

// Kind 1 results in these tests fit 9 + base, cut to a whole number: base 3 gives 12 here, the
// goalie's base 2 gives 11. The other kinds with a strength multiply a kind factor, a facing
// factor, the weight ratio hitter/owner and the base.
TEST_F(HitStrengthTest, StrengthByKindFacingsAndWeights) {
  // Hitter 1 (checking 4, damage 50: base 3) 10 from owner 0.
  StandAt(0, {0.0f, 0.0f, 0.0f});
  StandAt(1, {10.0f, 0.0f, 0.0f});
  Rate(1, id_RAT_Checking, 4.0f);
  Rate(1, id_RAT_Damage, 50.0f);
  struct Case {
    const char* name;
    int kind;
    float hitterWeight, ownerWeight, hitterFacingY;
    int strength;
  };
  // Fractions are cut, not rounded: 10/7 x 3/4 x 8/2 x 3 = 12.86 gives 12. The last two rows
  // divide by a zero weight: 8/0 is infinite and must end at the cap of 20, 0/0 is not a number
  // and must end at 0. Both need handling before the conversion, because C++ leaves converting
  // such values to an integer undefined.
  const Case cases[] = {
      {"kind 1 ignores weights and facings", 1, 8.0f, 2.0f, 1.0f, 12},
      {"kind 1, other weights and facing", 1, 1.0f, 9.0f, -1.0f, 12},
      {"kind 0 same facing: 4/6 x 3/4 x 4 x 3", 0, 8.0f, 2.0f, 1.0f, 6},
      {"kind 0 facing each other: 4/6 x 5/4 x 4 x 3", 0, 8.0f, 2.0f, -1.0f, 10},
      {"kind 2: 10/7 x 3/4 x 4 x 3", 2, 8.0f, 2.0f, 1.0f, 12},
      {"kind 5: same as kind 2", 5, 8.0f, 2.0f, 1.0f, 12},
      {"kind 3 facing each other is capped", 3, 8.0f, 2.0f, -1.0f, 20},
      {"kind 4 light hitter", 4, 3.0f, 8.0f, 1.0f, 1},
      {"kind 6 has no strength", 6, 8.0f, 2.0f, 1.0f, 0},
      {"kind 7 has no strength", 7, 8.0f, 2.0f, 1.0f, 0},
      {"weightless owner: infinite ratio at the cap", 2, 8.0f, 0.0f, 1.0f, 20},
      {"weightless hitter and owner: no number, 0", 0, 0.0f, 0.0f, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rate(1, id_RAT_WeightClass, c.hitterWeight);
    Rate(0, id_RAT_WeightClass, c.ownerWeight);
    Motion(1).vFacing = {0.0f, c.hitterFacingY, 0.0f};
    EXPECT_EQ(Strength(0, 1, c.kind), c.strength);
    EXPECT_EQ(D(0)->nLastHitter, 1);
  }
}

TEST_F(HitStrengthTest, StrengthScalesTheHittersRatingsByEnergy) {
  StandAt(0, {0.0f, 0.0f, 0.0f});
  StandAt(1, {10.0f, 0.0f, 0.0f});
  Rate(1, id_RAT_Checking, 4.0f);
  Rate(1, id_RAT_Damage, 50.0f);
  // The base fits k1 x (0.5 + k3/200): 1 x (0.5 + 0.0625) = 0.5625, so kind 1 gives 9.56, cut to
  // 9. At the unscaled ratings the same hit would give 12.
  D(1)->GetRatings()->fEnergy = 0.0f;  // a quarter of each: k1 1, k3 12.5, base 0.5625
  EXPECT_EQ(Strength(0, 1, 1), 9);
}

TEST_F(HitStrengthTest, ReachImmunityAndSenders) {
  StandAt(0, {0.0f, 0.0f, 0.0f});
  struct Case {
    const char* name;
    int difficulty;
    Vec3 hitterAt;
    float immunity;
    int sender, kind;
    int choice, lastHitter;
  };
  // Reach is tested on the squared distance and includes the limit: 100 + 100 + 100 = 300 still
  // hits at difficulty 0, while 10.01 on one axis makes about 300.2 and misses. Difficulties 1 and
  // 2 use 150. A miss or an immune owner takes the last alternative, a sender that is no skater
  // the one before it.
  const Case cases[] = {
      {"squared 300 at difficulty 0 reaches", 0, {10.0f, 10.0f, 10.0f}, 0.0f, 1, 1, 12, 1},
      {"past 300 at difficulty 0", 0, {10.0f, 10.0f, 10.01f}, 0.0f, 1, 1, kLast, 1},
      {"squared 150 at difficulty 1 reaches", 1, {10.0f, 5.0f, 5.0f}, 0.0f, 1, 1, 12, 1},
      {"past 150 at difficulty 1", 1, {10.0f, 5.0f, 5.01f}, 0.0f, 1, 1, kLast, 1},
      {"past 150 at difficulty 2", 2, {10.0f, 10.0f, 0.0f}, 0.0f, 1, 1, kLast, 1},
      {"immune to kind 2", 0, {10.0f, 0.0f, 0.0f}, 5.0f, 1, 2, kLast, 1},
      {"immune, not to kind 6", 0, {10.0f, 0.0f, 0.0f}, 5.0f, 1, 6, 0, 1},
      {"immune, not to kind 7", 0, {10.0f, 0.0f, 0.0f}, 5.0f, 1, 7, 0, 1},
      {"the Rok", 0, {10.0f, 0.0f, 0.0f}, 0.0f, prim::kRok, 1, kNextToLast, prim::kRok},
      {"a mine", 0, {10.0f, 0.0f, 0.0f}, 0.0f, prim::kMine, 1, kNextToLast, prim::kMine},
      {"a turnstile", 0, {10.0f, 0.0f, 0.0f}, 0.0f, 33, 1, kNextToLast, 33},
      {"no sender", 0, {10.0f, 0.0f, 0.0f}, 0.0f, -1, 1, kNextToLast, -1},
  };
  Rate(1, id_RAT_Checking, 4.0f);
  Rate(1, id_RAT_Damage, 50.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.nDifficulty = static_cast<std::int16_t>(c.difficulty);
    StandAt(1, c.hitterAt);
    Rate(0, id_RAT_Immunity, c.immunity);
    // 9 is no sender in the table, so the check below proves that the decider writes the field on
    // each path, including misses, immunity and the -1 of a missing sender.
    D(0)->nLastHitter = 9;
    EXPECT_EQ(Strength(0, c.sender, c.kind), c.choice);
    EXPECT_EQ(D(0)->nLastHitter, c.lastHitter);
  }
}

TEST_F(HitStrengthTest, TheRefereeHitsWithTheOpposingGoalie) {
  // Goalie constants k1 2, k2 10, k3 100: base 2; kind 1 gives 11 whatever its own ratings.
  Rate(5, id_RAT_Checking, 9.0f);
  StandAt(2, {0.0f, 0.0f, 0.0f});
  StandAt(5, {10.0f, 0.0f, 0.0f});
  // Owner 2 is on the home side, so the hitter is away goalie 5. The checking of 9 set above must
  // not count: the goalie's constants replace its ratings.
  EXPECT_EQ(Strength(2, kGod, 1), 11);
  EXPECT_EQ(D(2)->nLastHitter, 5);
  // Kind 2 with owner weight 5, same facings: 10/7 x 3/4 x 10/5 x 2.
  EXPECT_EQ(Strength(2, kGod, 2), 4);
  // The same from the other side: away owner 1 is hit by home goalie 4, again at squared distance
  // 100, within reach.
  StandAt(1, {0.0f, 0.0f, 0.0f});
  StandAt(4, {0.0f, 10.0f, 0.0f});
  EXPECT_EQ(Strength(1, kGod, 1), 11);
  EXPECT_EQ(D(1)->nLastHitter, 4);
}

// Where hitter 1 stands around owner 0, who faces +y.
struct Around {
  const char* name;
  // The owner stands at the origin, so this position is also the direction to the hitter. Its dot
  // product with the +y facing is y / length: for {-10, 3} that is 3 / 10.44 = 0.29.
  Vec3 at;
};
const Around kAhead{"ahead", {0.0f, 10.0f, 0.0f}};            // dot 1, side 0: counts as right
const Around kLeft{"left front", {-10.0f, 3.0f, 0.0f}};       // dot 0.29
const Around kRight{"right front", {10.0f, 3.0f, 0.0f}};      // dot 0.29
const Around kBehindLeft{"behind left", {-10.0f, -3.0f, 0.0f}};  // dot -0.29
const Around kBehind{"behind", {0.0f, -10.0f, 0.0f}};         // dot -1, side 0: right

TEST_F(HitStrengthTest, ReactionByStrengthKindAndSide) {
  StandAt(0, {0.0f, 0.0f, 0.0f});
  // Attack: checking 5 + weight 5 = 10; defence: weight x (1 + 100 x 0.01). Strong when 12 > defence.
  Rate(1, id_RAT_Checking, 5.0f);
  Rate(1, id_RAT_WeightClass, 5.0f);
  struct Case {
    bool strong;
    int kind;
    int ahead, left, right, behindLeft, behind;
  };
  // Columns follow the order ahead, left, right, behind left, behind. Kinds 6 and 7 react alike
  // for strong and weak hits, and kinds 8 and 9 have no reaction, so they fall to the last
  // alternative.
  const Case cases[] = {
      {true, 1, 4, 2, 3, 5, 5},         {true, 2, 6, 6, 6, 7, 7},         {true, 3, 6, 6, 6, 7, 7},
      {true, 4, 8, 8, 8, 8, 9},         {true, 5, 8, 8, 8, 8, 9},         {true, 6, 10, 10, 10, 11, 11},
      {true, 7, 10, 10, 10, 11, 11},    {true, 8, kLast, kLast, kLast, kLast, kLast},
      {false, 1, 13, 12, 13, 14, 14},   {false, 2, 15, 15, 15, 16, 17},   {false, 3, 15, 15, 15, 16, 17},
      {false, 4, 20, 18, 19, 21, 21},   {false, 5, 20, 18, 19, 21, 21},   {false, 6, 10, 10, 10, 11, 11},
      {false, 7, 10, 10, 10, 11, 11},   {false, 9, kLast, kLast, kLast, kLast, kLast},
  };
  for (const Case& c : cases) {
    // Weight 5 gives a defence of 5 x 2 = 10, below 12, so the hit is strong. Weight 6 gives
    // exactly 12, and since the comparison is strict the hit is weak.
    Rate(0, id_RAT_WeightClass, c.strong ? 5.0f : 6.0f);
    const std::pair<Around, int> sides[] = {
        {kAhead, c.ahead}, {kLeft, c.left}, {kRight, c.right}, {kBehindLeft, c.behindLeft}, {kBehind, c.behind}};
    for (const auto& [where, reaction] : sides) {
      SCOPED_TRACE(std::string(c.strong ? "strong" : "weak") + " kind " + std::to_string(c.kind) + " " + where.name);
      StandAt(1, where.at);
      // Needed before each call, because the previous reaction cleared it and without a hitter the
      // answer would be kLast.
      D(0)->nLastHitter = 1;
      EXPECT_EQ(Decide(HitReaction, c.kind), reaction);
      EXPECT_EQ(D(0)->nLastHitter, -1);
      EXPECT_EQ(D(0)->nKnocker, -1);
    }
  }
}

TEST_F(HitStrengthTest, ReactionConsumesTheLastHitter) {
  StandAt(0, {0.0f, 0.0f, 0.0f});
  StandAt(1, kBehind.at);
  context.nSender = 1;
  Rate(1, id_RAT_Checking, 4.0f);
  Rate(1, id_RAT_Damage, 50.0f);
  EXPECT_EQ(Decide(HitStrength, 1), 12);
  EXPECT_EQ(Decide(HitReaction, 1), 5);  // strong from behind
  EXPECT_EQ(Decide(HitReaction, 1), kLast);  // nobody left to react to
  // Kind 0 consumes the hitter too.
  D(0)->nLastHitter = 1;
  EXPECT_EQ(Decide(HitReaction, 0), kLast);
  EXPECT_EQ(D(0)->nLastHitter, -1);
}

// The rows also fix the order of the checks: an owner who is down takes the next-to-last
// alternative even when immune, and immunity is looked at before strength and side.
TEST_F(HitStrengthTest, ReactionOfADownImmuneOrCoincidentOwner) {
  StandAt(0, {0.0f, 0.0f, 0.0f});
  StandAt(1, kAhead.at);
  struct Case {
    const char* name;
    float damage, immunity;
    int hitter, kind;
    Vec3 hitterAt;
    int reaction, knocker;
  };
  const Case cases[] = {
      {"down, kind 1: the knock-down goes to object 33", 3.0f, 0.0f, 1, 1, kAhead.at, kNextToLast, 33},
      {"down, kind 2: no credit", 3.0f, 0.0f, 1, 2, kAhead.at, kNextToLast, -1},
      {"down and immune", 1.0f, 5.0f, 1, 2, kAhead.at, kNextToLast, -1},
      {"up and immune to kind 4", 100.0f, 5.0f, 1, 4, kAhead.at, kLast, -1},
      {"immune, not to kind 6", 100.0f, 5.0f, 1, 6, kBehind.at, 11, -1},
      {"a goalie attacks with 35", 100.0f, 0.0f, 5, 2, kBehind.at, 7, -1},
      {"a hitter on the owner: behind and right", 100.0f, 0.0f, 1, 1, {0.0f, 0.0f, 0.0f}, 14, -1},
      {"a hitter no longer in the scene", 100.0f, 0.0f, 90, 2, kAhead.at, kLast, -1},
  };
  Rate(0, id_RAT_WeightClass, 10.0f);  // defence 20 when up: hitter 1 (attack 10) is weak, a goalie (35) strong
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rate(0, id_RAT_Damage, c.damage);
    Rate(0, id_RAT_Immunity, c.immunity);
    // Hitter 90 stands for an id with no object behind it, so it cannot be placed.
    if (c.hitter < 6) StandAt(c.hitter, c.hitterAt);
    // A knock-down leaves its credit in this field, so the 33 from the first row would otherwise
    // show up in the later ones.
    D(0)->nKnocker = -1;
    D(0)->nLastHitter = static_cast<std::int16_t>(c.hitter);
    EXPECT_EQ(Decide(HitReaction, c.kind), c.reaction);
    EXPECT_EQ(D(0)->nKnocker, c.knocker);
    EXPECT_EQ(D(0)->nLastHitter, -1);
  }
}

// A library of the seven check assemblies, the duck and one other, in a fixed order.
class TeamCheckTest : public HitStrengthTest {
 public:
  // The base fixture comes first. AA_Skate_Std gives the tests a valid assembly that no signature
  // check names.
  void SetUp() override {
    HitStrengthTest::SetUp();
    for (const char* name : {"AA_Skate_Std", "AA_Hipcheck", "AA_ClthslneL", "AA_ClthslneR", "AA_ShlchekL",
                             "AA_ShlchekR", "AA_LegtripL", "AA_LegtripR", "AA_QuikDuck"}) {
      CAnimAssembly* current = nullptr;
      library_.pAssemblyFile->NewAssembly(&current, name, "x");
    }
    saved_ = pAnimLibrary;
    pAnimLibrary = &library_;
  }
  void TearDown() override {
    // The global must stop pointing at library_ before the fixture, and library_ with it, is
    // destroyed.
    pAnimLibrary = saved_;
    HitStrengthTest::TearDown();
  }
  int Index(const char* name) const { return library_.FindAssemblyIndex(name); }
  CAnimAssembly* Assembly(const char* name) const { return library_.FindAssembly(name); }

 private:
  CAnimLibrary library_;
  CAnimLibrary* saved_ = nullptr;
};

TEST_F(TeamCheckTest, EachCatalogueEntryHasItsSignatureCheck) {
  const char* const names[] = {"AA_Skate_Std", "AA_Hipcheck", "AA_ClthslneL", "AA_ClthslneR",
                               "AA_ShlchekL",  "AA_ShlchekR", "AA_LegtripL",  "AA_LegtripR"};
  using Row = std::map<std::string, int>;
  // Each row maps an assembly to the expected choice, and an assembly not listed expects 0. The
  // answer depends on the entry and the assembly together: AA_ShlchekL gives 3, 8, 2 or 6 under
  // entries 8, 9, 11 and 13. Some entries tell left from right, others give both the same choice.
  const std::pair<int, Row> table[] = {
      {1, {{"AA_ClthslneL", 4}, {"AA_ClthslneR", 5}}},
      {2, {}},
      {4, {{"AA_Hipcheck", 10}}},
      {5, {{"AA_LegtripL", 1}, {"AA_LegtripR", 1}}},
      {8, {{"AA_ShlchekL", 3}, {"AA_ShlchekR", 3}}},
      {9, {{"AA_ShlchekL", 8}, {"AA_ShlchekR", 9}}},
      {11, {{"AA_ShlchekL", 2}, {"AA_ShlchekR", 2}}},
      {13, {{"AA_ShlchekL", 6}, {"AA_ShlchekR", 7}}},
      {0, {}},
      {12, {}},
  };
  for (const auto& [c, row] : table) {
    // Owner 0 plays for the home entry, owner 3 for the away one.
    for (int owner : {0, 3}) {
      // The other side gets 7, which is not among the tested entries, so the two sides never share
      // one.
      scene.nHomeIndex = static_cast<std::int16_t>(owner == 0 ? c : 7);
      scene.nAwayIndex = static_cast<std::int16_t>(owner == 0 ? 7 : c);
      context.pOwner = M(owner);
      for (const char* name : names) {
        SCOPED_TRACE(std::to_string(c) + " " + std::to_string(owner) + " " + name);
        const auto found = row.find(name);
        EXPECT_EQ(Decide(WhichTeamCheck, Index(name)), found == row.end() ? 0 : found->second);
      }
    }
  }
}

TEST_F(TeamCheckTest, AnAssemblyTheLibraryLacksMatchesNoValue) {
  CAnimLibrary empty;
  pAnimLibrary = &empty;
  scene.nHomeIndex = 4;
  // A failed lookup also yields -1, so comparing the two indexes alone would match and choose 10.
  EXPECT_EQ(Decide(WhichTeamCheck, -1), 0);  // no "AA_Hipcheck": -1 is no assembly
  // Also drops the pointer to the local library before that goes out of scope; TearDown puts the
  // saved one back.
  pAnimLibrary = nullptr;
  EXPECT_EQ(Decide(WhichTeamCheck, 0), 0);
}

// Choice 0 means that model B is ducking, 1 that it is not. A missing controller or assembly
// counts as not ducking.
TEST_F(TeamCheckTest, DuckingByModelBsAssembly) {
  CollideVolumes(0, 3);
  CAnimController* own = D(3)->pAnimController;  // each model's own, which it deletes
  ASSERT_NE(own, nullptr);
  CAnimAssembly lower("aa_quikduck", "x");
  struct Case {
    const char* name;
    CAnimAssembly* b;  // what model B plays
    CAnimAssembly* a;  // and model A
    bool controller;
    int choice;
  };
  const Case cases[] = {
      {"quick duck", Assembly("AA_QuikDuck"), nullptr, true, 0},
      {"another assembly", Assembly("AA_Hipcheck"), nullptr, true, 1},
      {"the name compared exactly", &lower, nullptr, true, 1},
      {"nothing playing", nullptr, nullptr, true, 1},
      {"no controller", nullptr, nullptr, false, 1},
      {"model A's duck does not count", nullptr, Assembly("AA_QuikDuck"), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    own->pAssembly = c.b;
    D(0)->pAnimController->pAssembly = c.a;
    D(3)->pAnimController = c.controller ? own : nullptr;
    EXPECT_EQ(Decide(IsDucking, 0), c.choice);
    // Put back in each round, since the model deletes its controller and the null of one row would
    // otherwise lose it.
    D(3)->pAnimController = own;
  }
  // The controllers outlive this body, so they must not keep pointers to the local assembly or to
  // those of library_.
  own->pAssembly = nullptr;
  D(0)->pAnimController->pAssembly = nullptr;
}

// No collision object has index 500, so the decider returns without writing and the -1 set by
// Decide survives. That differs from choice 1, which would say that model B is not ducking.
TEST_F(HitStrengthTest, DuckingOnABadCollisionObjectChoosesNothing) {
  context.nMessage = -1;
  context.nColA = 1;
  context.nColB = 500;
  EXPECT_EQ(Decide(IsDucking, 0), -1);
}

}  // namespace
