// The pass, shot and free-Rok deciders on the fake scene: the choices for the match situations, the
// random draws they take, and the plan errors for receivers that are not field dromers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/PassingDeciders.h"
#include "ai/PrimitiveShared.h"
#include "platform/crt.h"
#include "processes/Avoid.h"
#include "processes/ProcessPools.h"
#include "support/fake_scene.h"

namespace {

using namespace prim;

// A value that no case expects as a choice, so a decider that returns without writing can be told
// from one that chose 0.
constexpr std::int16_t kUnset = -9;
// A damage rating of 1 counts as down; the tests use 100 for a dromer on his feet.
constexpr float kDown = 1.0f;
constexpr int kLongPassEnable = 11;
constexpr int kPass0 = 30, kPass1 = 31, kPass2 = 32;
// The first of four neighbouring ratings, one for each mix of distance and score.
constexpr int kFreeRok = 33;
constexpr int kCarryRokThrowDist = 54;

using Decider = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

// Owner 0 (home, attacking goal 8 toward -y) unless a case says otherwise; everyone far apart.
class PassingDecidersTest : public FakeSceneTest {
 protected:
  // The dromers stand on a line from x = 300 with 100 between neighbours, and the owner is then
  // moved to the origin. A test places just the dromers it is about; the others are too far off to
  // press or mark anyone.
  void SetUp() override {
    FakeSceneTest::SetUp();
    // A bad plan word is reported once and then remembered, so the memory is emptied to keep one
    // test from hiding another's report.
    ForgetBadPlanWords();
    UseProcessPools();
    InitArenaRefPoints();
    for (int id = 0; id < 6; ++id) {
      D(id)->nFirstWord = (id & 1) != 0 ? 7 : 8;
      Place(id, {300.0f + 100.0f * id, 0.0f, 0.0f});
    }
    Place(0, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    plan = &GivePlan(0);
    behavior.pOwner = M(0);
    plan->pCurrentBehavior = &behavior;
    // Mode 1 switches off the special treatment of a person's partner; the tests of that rule set
    // the mode to 0.
    scene.SetTeammateMode(1);
  }
  void Place(int id, Vec3 at, Vec3 facing = {0.0f, 1.0f, 0.0f}) {
    At(id) = at;
    Motion(id).vFacing = facing;
  }
  void Down(int id) { D(id)->GetRatings()->Set(id_RAT_Damage, kDown); }
  void Rate(int id, int k, float v) { D(id)->GetRatings()->Set(k, v); }
  // The owner's partner counts as a person when his plan is named "Human". The owner's own plan is
  // put back afterwards, so he goes on running the fixture's plan.
  void PartnerIsHuman(int partner) {
    CPlanInstance& human = GivePlan(partner);
    human.pName = "Human";
    M(0)->pCurrentPlan = plan;
  }
  // The deciders answer through the pointer. The value is the argument a plan would pass, such as
  // the receiver's id.
  std::int16_t Ask(Decider decider, int value = 0) {
    std::int16_t choice = kUnset;
    decider(&context, nullptr, &choice, value);
    return choice;
  }
  // Whether the call drew from the generator: the number that comes next after it.
  template <class F>
  int DrawsDuring(F call) {
    // The first four numbers are noted, the seed is set again and the call is made. If the next
    // number is the second one noted, the call drew once and the result is 1. Three draws are the
    // most it can tell; beyond that it returns -1. The four numbers have to differ, because the
    // first match counts.
    crt::srand(kSeed);
    std::vector<int> sequence;
    for (int i = 0; i < 4; ++i) sequence.push_back(crt::rand());
    crt::srand(kSeed);
    call();
    const int next = crt::rand();
    for (int i = 0; i < 4; ++i)
      if (sequence[static_cast<std::size_t>(i)] == next) return i;
    return -1;
  }

  CPlanInstance* plan = nullptr;
  Behavior behavior;
};

TEST_F(PassingDecidersTest, ShouldPassFlipsOnEveryEighthDrawAndDrawsOnce) {
  Rate(0, kPass0, 0.0f);
  Rate(0, kPass1, 0.0f);
  Rate(0, kPass2, 25.0f);
  // The free partner at (0, -50) is 50 away from both opponents, while the marked one at (47, -50)
  // has dromer 3 just 3 away.
  Place(1, {0.0f, -100.0f, 0.0f});
  Place(3, {50.0f, -50.0f, 0.0f});
  struct Case {
    const char* what;
    Vec3 partner;
    int ahead;  // the choice before the flip
  };
  const Case cases[] = {
      {"partner ahead and free", {0.0f, -50.0f, 0.0f}, 0},
      {"partner behind, opponents far", {0.0f, 50.0f, 0.0f}, 1},
      {"partner ahead but marked", {47.0f, -50.0f, 0.0f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(2, c.partner);
    // The same 40 numbers that the decider will draw are read first, so the test knows beforehand
    // which calls flip. The 41st is kept to check where the generator stands in the end.
    crt::srand(kSeed);
    std::vector<int> draws;
    for (int i = 0; i < 40; ++i) draws.push_back(crt::rand());
    const int after = crt::rand();
    crt::srand(kSeed);
    int flips = 0;
    for (int draw : draws) {
      const bool flip = draw % 8 == 0;
      flips += flip;
      // Choices are 0 and 1, so 1 - ahead is the other one. A number such as 16 flips and 17 does
      // not.
      EXPECT_EQ(Ask(ShouldPass), flip ? 1 - c.ahead : c.ahead);
    }
    // Without a single flip in the sample the test would not have tried the rule at all.
    EXPECT_GT(flips, 0);
    // The generator stands just past the 40th number, so 40 calls took one draw each.
    EXPECT_EQ(crt::rand(), after);
  }
  // With team-mates left to people, a person's partner always gets the pass, and the draw is still taken.
  scene.SetTeammateMode(0);
  PartnerIsHuman(2);
  Place(2, {0.0f, 50.0f, 0.0f});
  EXPECT_EQ(DrawsDuring([&] { EXPECT_EQ(Ask(ShouldPass), 0); }), 1);
}

TEST_F(PassingDecidersTest, ShouldShootByReachConeAndChance) {
  // Goal 8 lies 100 away along -y.
  Place(0, {0.0f, -100.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
  // DrawsDuring starts from the same seed, so this r is the one the decider gets. A reach of 120
  // becomes 60 + r x 60, which passes the distance of 100 when r is above two thirds.
  crt::srand(kSeed);
  const float r = static_cast<float>(crt::rand()) / 32767.0f;
  struct Case {
    const char* what;
    float reachRating;
    Vec3 facing;
    int choice;
    bool draws;
  };
  // The cases without a draw fail earlier: a rating of 99 cannot reach 100, and a goal behind or
  // 60 degrees off lies outside the cone. The order matters, since an extra draw would shift each
  // later random choice.
  const Case cases[] = {
      {"400 reads as 150: always past 100", 400.0f, {0.0f, -1.0f, 0.0f}, 0, true},
      {"9 reads as 150", 9.9f, {0.0f, -1.0f, 0.0f}, 0, true},
      {"120 by chance", 120.0f, {0.0f, -1.0f, 0.0f}, 60.0f + r * 60.0f > 100.0f ? 0 : 1, true},
      {"out of reach", 99.0f, {0.0f, -1.0f, 0.0f}, 1, false},
      {"goal behind: no draw", 300.0f, {0.0f, 1.0f, 0.0f}, 1, false},
      {"goal 60 degrees off: no draw", 300.0f, {0.8660254f, -0.5f, 0.0f}, 1, false},
      {"facing not unit still counts", 300.0f, {0.0f, -5.0f, 0.0f}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rate(0, kCarryRokThrowDist, c.reachRating);
    Motion(0).vFacing = c.facing;
    std::int16_t choice = kUnset;
    EXPECT_EQ(DrawsDuring([&] { choice = Ask(ShouldShoot); }), c.draws ? 1 : 0);
    EXPECT_EQ(choice, c.choice);
  }
  // A person's partner with team-mates to people: never shoot.
  scene.SetTeammateMode(0);
  PartnerIsHuman(2);
  Rate(0, kCarryRokThrowDist, 300.0f);
  Motion(0).vFacing = {0.0f, -1.0f, 0.0f};
  // The same rating and facing as in a case that shoots, so the refusal comes from the partner
  // rule alone.
  EXPECT_EQ(Ask(ShouldShoot), 1);
}

TEST_F(PassingDecidersTest, PartnerOutOfReachAtTheSquaredDistance) {
  float x = std::sqrt(22000.0f);
  while (x * x < 22000.0f) x = std::nextafter(x, 1000.0f);
  while (std::nextafter(x, 0.0f) * std::nextafter(x, 0.0f) >= 22000.0f) x = std::nextafter(x, 0.0f);
  // The loops settle on the smallest float whose square, rounded as a float, is at least 22000,
  // about 148.3. Its lower neighbour is still in reach and the number itself is not, so the limit
  // belongs to the far side.
  const float inside = std::nextafter(x, 0.0f);
  Rate(2, kLongPassEnable, 0.0f);
  Place(2, {inside, 0.0f, 0.0f});
  EXPECT_EQ(Ask(IsPartnerOutOfReach), 0);
  Place(2, {x, 0.0f, 0.0f});
  EXPECT_EQ(Ask(IsPartnerOutOfReach), 1);
  Rate(2, kLongPassEnable, 1.0f);
  // The long pass rating lifts the distance limit at the very spot that was just out of reach.
  EXPECT_EQ(Ask(IsPartnerOutOfReach), 0);
  Rate(2, kLongPassEnable, 0.0f);
  Place(2, {10.0f, 0.0f, 0.0f});
  // With the marker set, a partner 10 away is out of reach too, so this rule does not depend on
  // distance.
  D(2)->nPlanSetMarker = 5;
  EXPECT_EQ(Ask(IsPartnerOutOfReach), 1);
}

// Receiver 2 ahead of owner 0 (facing -y); each later rule overrides the ones before it.
TEST_F(PassingDecidersTest, CanPassToOverrideOrder) {
  // Distance comes first, and the long pass rating may lift it. A receiver behind then refuses the
  // pass, a person's partner allows it again, and a receiver who is down refuses it for good.
  // Choice 0 passes and 1 holds.
  struct Case {
    const char* what;
    Vec3 receiver;
    bool longPass, teammateModeOff, down;
    int choice;
  };
  const Case cases[] = {
      {"near and ahead", {0.0f, -50.0f, 0.0f}, false, false, false, 0},
      {"far without long passes", {0.0f, -170.0f, 0.0f}, false, false, false, 1},
      {"far with long passes", {0.0f, -170.0f, 0.0f}, true, false, false, 0},
      {"near but behind", {0.0f, 50.0f, 0.0f}, false, false, false, 1},
      {"far with long passes but behind", {0.0f, 170.0f, 0.0f}, true, false, false, 1},
      {"behind, a person's partner", {0.0f, 50.0f, 0.0f}, false, true, false, 0},
      {"a person's partner who is down", {0.0f, -50.0f, 0.0f}, false, true, true, 1},
      {"down", {0.0f, -50.0f, 0.0f}, false, false, true, 1},
  };
  // The name is set once for the whole table; the teammate mode of each case decides whether it
  // counts.
  PartnerIsHuman(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(2, c.receiver);
    Rate(2, kLongPassEnable, c.longPass ? 1.0f : 0.0f);
    Rate(2, id_RAT_Damage, c.down ? kDown : 100.0f);
    scene.SetTeammateMode(c.teammateModeOff ? 0 : 1);
    EXPECT_EQ(Ask(CanPassTo, 2), c.choice);
  }
}

TEST_F(PassingDecidersTest, CanPassToHoldsForAReceiverThatIsNoFieldDromer) {
  Place(2, {0.0f, -50.0f, 0.0f});
  EXPECT_EQ(Ask(CanPassTo, 2), 0);
  // A goalie's number, the Rok's, a negative one and one far past the models: each gives the
  // answer for "no pass" and is not used to look up a dromer.
  for (int bad : {4, 6, -1, 0x7FFF}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Ask(CanPassTo, bad), 1);
    // False means that this word has been reported before, which shows that the decider itself
    // made the report.
    EXPECT_FALSE(ReportBadPlanWord(plan, static_cast<std::uint32_t>(bad), "pass receiver"));
  }
}

TEST_F(PassingDecidersTest, WhichFreeRokJobByRatingDistanceAndScore) {
  Place(kRok, {0.0f, 0.0f, 0.0f});
  struct Case {
    const char* what;
    Vec3 partner;
    int blue, red;
    int rating;
    float value;
    int choice;
  };
  // The partner at the Rok's own spot makes the distances equal, and that counts as far; a tied
  // score counts as losing. The rating's fraction is cut off, so 3.9 gives 3, while 4 and -1 are
  // outside the four jobs and give 0.
  const Case cases[] = {
      {"close, winning", {0.0f, 50.0f, 0.0f}, 2, 1, kFreeRok, 2.0f, 2},
      {"close, tied: losing", {0.0f, 50.0f, 0.0f}, 1, 1, kFreeRok + 1, 3.9f, 3},
      {"far, winning", {0.0f, 0.0f, 0.0f}, 2, 1, kFreeRok + 2, 1.0f, 1},
      {"far, losing", {0.0f, 0.0f, 0.0f}, 0, 1, kFreeRok + 3, 4.0f, 0},
      {"negative", {0.0f, 50.0f, 0.0f}, 2, 1, kFreeRok, -1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other three ratings hold 9, which is no valid job, so reading the wrong one changes the
    // answer.
    for (int k = kFreeRok; k < kFreeRok + 4; ++k) Rate(0, k, 9.0f);
    Rate(0, c.rating, c.value);
    Place(2, c.partner);
    scene.nBlueScore = c.blue;
    scene.nRedScore = c.red;
    EXPECT_EQ(Ask(WhichFreeRokJob), c.choice);
  }
  Rate(0, kFreeRok, 2.0f);
  scene.nBlueScore = 2, scene.nRedScore = 1;
  Place(2, {0.0f, 50.0f, 0.0f});
  Down(1);
  // One opponent down does not change the job. The second one going down does, and the rating is
  // then passed over.
  EXPECT_EQ(Ask(WhichFreeRokJob), 2);
  Down(3);
  EXPECT_EQ(Ask(WhichFreeRokJob), 0);
}

TEST_F(PassingDecidersTest, PassAheadAndPartnerOpen) {
  // Ahead means further along -y for owner 0.
  Place(2, {0.0f, -30.0f, 0.0f});
  EXPECT_EQ(Ask(ShouldPassAhead), 2);  // not holding: by energy
  D(0)->GetRatings()->fEnergy = 49.0f;
  EXPECT_EQ(Ask(ShouldPassAhead), 1);
  Hold(kRok, 0);
  // Once the owner holds the Rok, energy no longer decides but the lead does: a partner 30 ahead
  // gets the pass, one 20 ahead does not.
  EXPECT_EQ(Ask(ShouldPassAhead), 0);
  Place(2, {0.0f, -20.0f, 0.0f});
  EXPECT_EQ(Ask(ShouldPassAhead), 1);

  struct Case {
    const char* what;
    Vec3 partner, s1, s2;
    int choice;
  };
  // The limits lie between neighbouring cases: an opponent at 9 presses the owner and one at 10
  // does not, and a partner with an opponent at 7 is marked while 8 leaves him free.
  const Case cases[] = {
      {"partner level, owner free", {30.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {0.0f, -10.0f, 0.0f}, 1},
      {"partner level, owner pressed, partner free", {30.0f, 0.0f, 0.0f}, {0.0f, 9.0f, 0.0f}, {0.0f, -10.0f, 0.0f}, 0},
      {"partner level, owner pressed, partner marked", {30.0f, 0.0f, 0.0f}, {0.0f, 9.0f, 0.0f}, {30.0f, 7.0f, 0.0f}, 1},
      {"partner ahead and free", {0.0f, -30.0f, 0.0f}, {0.0f, 100.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 0},
      {"partner ahead, 8 from the striker", {0.0f, -30.0f, 0.0f}, {8.0f, -30.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 0},
      {"partner ahead, 7 from the striker", {0.0f, -30.0f, 0.0f}, {7.0f, -30.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(2, c.partner);
    Place(1, c.s1);
    Place(3, c.s2);
    EXPECT_EQ(Ask(IsPartnerOpen), c.choice);
  }
  Place(2, {0.0f, -30.0f, 0.0f});
  Place(1, {0.0f, 100.0f, 0.0f});
  Place(3, {100.0f, 0.0f, 0.0f});
  Down(2);
  // The partner stands where he was open a moment ago, so his being down is what closes the pass.
  EXPECT_EQ(Ask(IsPartnerOpen), 1);
}

TEST_F(PassingDecidersTest, SeekPassReceiverPullsOrChoosesByColumn) {
  Add<CModel>(24);
  // The pass search's crossing: 1 comes in ahead from the right (column 0).
  auto skate = [&](int id, Vec3 at, Vec3 facing) {
    // Facing and velocity are set alike, so the dromer moves the way he looks at 1 unit a frame.
    Place(id, at, facing);
    Motion(id).vVelocity = facing;
  };
  skate(0, {0.0f, 0.0f, 0.0f}, {0.6f, 0.8f, 0.0f});
  skate(1, {12.0f, 12.0f, 0.0f}, {-0.6f, 0.8f, 0.0f});
  skate(3, {0.0f, -100.0f, 0.0f}, {-0.6f, 0.8f, 0.0f});
  // A wrong column is put in first, so the 0 found afterwards must come from the search.
  HitClassColumn = 5;
  EXPECT_EQ(Ask(SeekPassReceiver, 0x10), 1);
  EXPECT_EQ(HitClassColumn, 0);
  // With the value 0x10 the decider tells model 24 about the pass. The next call, with 3, posts
  // nothing and pulls the owner toward the receiver.
  EXPECT_EQ(posts, (std::vector<Posted>{{24, 15, 0, CModel::kNoObject}}));

  posts.clear();
  EXPECT_EQ(Ask(SeekPassReceiver, 3), 0);
  EXPECT_TRUE(posts.empty());
  CAttract* pull = nullptr;
  // The pull is an item on the owner's agenda, so the list is walked to find it by type.
  for (CProcess* p = M(0)->GetAgenda(); p; p = p->pNext)
    if (p->nType == CAttract::kType) pull = static_cast<CAttract*>(p);
  ASSERT_NE(pull, nullptr);
  EXPECT_EQ(pull->pTarget, M(1));
  EXPECT_FLOAT_EQ(pull->fGain, 1.85f);
  EXPECT_FLOAT_EQ(pull->fNearLimit, 1.0f);
  EXPECT_FLOAT_EQ(pull->fFacingLimit, 0.7f);

  // No receiver: the last search's column still chooses, and nobody is told.
  skate(1, {0.0f, 100.0f, 0.0f}, {-0.6f, 0.8f, 0.0f});
  posts.clear();
  // The column is shared and outlives a search that finds nobody. A leftover 4 gives choice 2
  // here, where column 0 gave 1.
  HitClassColumn = 4;
  EXPECT_EQ(Ask(SeekPassReceiver, 0), 2);
  EXPECT_TRUE(posts.empty());
}

TEST_F(PassingDecidersTest, GoalThreatByArrivalTime) {
  const ArenaPoint P = *ArenaRefPoints[8];
  context.pOwner = M(4);
  Rate(4, 6, 5.0f);  // 0.5 s of judgement
  Place(4, {P.x + 20.0f, P.y, P.z});
  Place(kRok, {P.x, P.y + 18.0f, P.z});
  // The Rok 18 away: at 1 unit a frame that is 1 s at 18 frames a second.
  Motion(4).vVelocity = {1.0f, 0.0f, 0.0f};
  // The dromer is 20 from the point and the Rok 18, so the Rok is nearer and the answer is 1.
  // Moving him to 15 makes him the nearer one and gives 2.
  EXPECT_EQ(Ask(IsGoalThreatened), 1);
  Place(4, {P.x + 15.0f, P.y, P.z});
  EXPECT_EQ(Ask(IsGoalThreatened), 2);
  Motion(4).vVelocity = {0.3f, 0.0f, 0.0f};  // 3.33 s
  EXPECT_EQ(Ask(IsGoalThreatened), 0);
  Motion(4).vVelocity = {0.0f, 0.0f, 0.0f};
  // Standing still gives no arrival time, and the tiny speed below has to end the same way.
  EXPECT_EQ(Ask(IsGoalThreatened), 0);
  Motion(4).vVelocity = {1e-8f, 0.0f, 0.0f};
  EXPECT_EQ(Ask(IsGoalThreatened), 0);
}

TEST_F(PassingDecidersTest, SenderFreeForRokByPlanAndHolder) {
  context.pOwner = M(kRok);
  context.nMessage = 3;
  context.nSender = 2;
  struct Case {
    const char* what;
    const char* plan;  // null: no name
    int heldBy;        // -1: free
    int choice;
  };
  const Case cases[] = {
      {"an attacking plan", "Attack", -1, 1},       {"side line, any case", "SIDELN", -1, 0},
      {"defence", "defense", -1, 0},               {"off wing", "OffWing", -1, 0},
      {"a plan without a name", nullptr, -1, 0},   {"held by the sender", "Attack", 2, 1},
      {"held by a third dromer", "Attack", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GivePlan(2).pName = c.plan;
    if (c.heldBy >= 0)
      Hold(kRok, c.heldBy);
    else
      Release(kRok);
    EXPECT_EQ(Ask(IsSenderFreeForRok), c.choice);
  }
  // A collision firing takes model B; an object without a model is a plan error and decides nothing.
  GivePlan(kRok);
  Release(kRok);
  // With no message the other side comes from the collision object, three to a model: object 9 is
  // dromer 3's. Object 27 would be model 9, which is not there, so the choice stays unset.
  context.nMessage = -1;
  context.nColB = 3 * 3;  // dromer 3's body
  GivePlan(3).pName = "Attack";
  EXPECT_EQ(Ask(IsSenderFreeForRok), 1);
  GivePlan(3).pName = "Defense";
  EXPECT_EQ(Ask(IsSenderFreeForRok), 0);
  context.nColB = 27;
  EXPECT_EQ(Ask(IsSenderFreeForRok), kUnset);
}

}  // namespace
