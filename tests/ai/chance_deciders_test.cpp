// The rating and chance deciders on the fake scene: the draws they take, the ratings they weigh and the
// WITH parameter they read.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ai/ChanceDeciders.h"
#include "ai/Coach.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "net/NetGlobals.h"
#include "world/BoundBubble.h"
#include "world/Camera.h"
#include "support/fake_scene.h"

namespace {

using namespace prim;

// Written to the choice before each question. Reading it back means the decider made no choice at
// all, which differs from choosing 0.
constexpr std::int16_t kUnset = -9;
// A damage rating low enough for a dromer to count as down; the tests use 100 for one that is up.
constexpr float kDown = 1.0f;

using Decider = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

// A DECIDE_BY_AMONG with n alternatives.
std::unique_ptr<Instruction> Among(int n) {
  // Argument 0 is the slot and the alternatives follow it, so nArgCount comes to n + 1. A decider
  // has to leave the slot out when it counts what it can choose from.
  auto in = std::make_unique<Instruction>();
  in->nOpcode = kOpDecideByAmong;
  PlanArg slot;
  slot.nWord = 0;
  in->aArgs.push_back(std::move(slot));
  for (int i = 0; i < n; ++i) {
    PlanArg alternative;
    alternative.kind = PlanArg::Kind::Node;
    alternative.pNode = Words({8});
    in->aArgs.push_back(std::move(alternative));
  }
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  return in;
}

// A DECIDE_BY_WITH_AMONG whose WITH instruction holds p, with n alternatives after it.
std::unique_ptr<Instruction> With(std::uint32_t p, int n) {
  auto in = Among(n);
  in->nOpcode = kOpDecideByWithAmong;
  PlanArg with;
  with.kind = PlanArg::Kind::Node;
  with.pNode = Words({p});
  // The order must be slot, WITH instruction, alternatives, so the new argument goes in at
  // position 1. The count is taken again afterwards and comes to n + 2.
  in->aArgs.insert(in->aArgs.begin() + 1, std::move(with));
  in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
  return in;
}

// Fixture for deciders, which read ratings, positions and scores and write one choice. The coach
// results and the network flag are globals, so they are zeroed both before and after each test.
class ChanceDecidersTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    // Velocities are per frame, so deciders that compare speeds per second depend on this rate.
    scene.Timing.fFrameRate = 18.0f;
    // The dromers start on a line from x = 300 to x = 800, all facing +y and far from the origin,
    // so a test around the origin only has to place the ones it needs nearby.
    for (int id = 0; id < 6; ++id) Place(id, {300.0f + 100.0f * id, 0.0f, 0.0f});
    for (int& r : CoachSituationResults) r = 0;
    NetworkGameOn = 0;
  }
  void TearDown() override {
    for (int& r : CoachSituationResults) r = 0;
    NetworkGameOn = 0;
    FakeSceneTest::TearDown();
  }
  void Place(int id, Vec3 at, Vec3 facing = {0.0f, 1.0f, 0.0f}) {
    At(id) = at;
    Motion(id).vFacing = facing;
  }
  void Rate(int id, int k, float v) { M(id)->GetRatings()->Set(k, v); }
  void Down(int id) { Rate(id, id_RAT_Damage, kDown); }
  // Returns kUnset if the decider writes nothing. The instruction may be left out for deciders
  // that take no arguments.
  std::int16_t Ask(Decider decider, const Instruction* in = nullptr, int value = 0) {
    std::int16_t choice = kUnset;
    decider(&context, in, &choice, value);
    return choice;
  }
  // Seeds the generator so that its next draw gives rand % m == r.
  void ForceNextDraw(int m, int r) {
    // The search has no upper limit, so r must be a remainder that can occur, 0 to m - 1;
    // otherwise the loop would not end.
    for (unsigned seed = 1;; ++seed) {
      crt::srand(seed);
      if (crt::rand() % m == r) {
        // The trial draw has used up the first number, so the same seed is set again and the
        // decider gets that number as its own first draw.
        crt::srand(seed);
        return;
      }
    }
  }
  // The context fires for a touch of a's and b's collision objects (slots 110 and 111).
  void Collide(int a, int b) {
    // Each object gets its owner and its table index before it is registered. The context then
    // refers to them by these indices, 110 for a's and 111 for b's.
    for (auto [slot, owner] : {std::pair{110, a}, std::pair{111, b}}) {
      auto& bubble = bubbles_.emplace_back(std::make_unique<CBoundBubble>());
      bubble->pOwner = M(owner);
      bubble->nIndex = static_cast<std::int16_t>(slot);
      bubble->Register();
    }
    context.nMessage = -1;
    context.nColA = 110;
    context.nColB = 111;
  }

 private:
  std::deque<std::unique_ptr<CBoundBubble>> bubbles_;
};

// 400 draws over four alternatives should give about 100 each, so asking for more than 50 leaves
// wide room for chance. Choices count from 0, and an empty list still answers 0.
TEST_F(ChanceDecidersTest, ChooseAtRandomSpreadsOverEveryAlternative) {
  auto in = Among(4);
  std::map<int, int> seen;
  for (int i = 0; i < 400; ++i) ++seen[Ask(ChooseAtRandom, in.get())];
  ASSERT_EQ(seen.size(), 4u);
  for (auto [choice, count] : seen) {
    EXPECT_GE(choice, 0);
    EXPECT_LT(choice, 4);
    EXPECT_GT(count, 50) << choice;
  }
  EXPECT_EQ(Ask(ChooseAtRandom, Among(0).get()), 0);
}

// With five alternatives the choice runs from 1 for an empty meter to 4, the last, for a full one,
// and 0 is not used. With a single alternative or none the answer is 0 whatever the meter shows.
TEST_F(ChanceDecidersTest, ChooseByShotMeterFillsFromOneToTheLast) {
  auto* head = Add<Camera>(Sceneman::kHeadCamera);
  struct Case {
    int meter, n;
    std::int16_t expected;
  } cases[] = {{0, 5, 1}, {50, 5, 3}, {100, 5, 4}, {21, 5, 2}, {0, 1, 0}, {100, 1, 0}, {50, 0, 0}};
  for (const Case& c : cases) {
    head->ShotPower = c.meter;
    EXPECT_EQ(Ask(ChooseByShotMeter, Among(c.n).get()), c.expected) << c.meter << " among " << c.n;
  }
}

TEST_F(ChanceDecidersTest, ChooseBySpeedTakesTheFirstHalfWhenSlowAndGuardsFewAlternatives) {
  auto in = Among(6);
  Motion(0).vVelocity = {1.0f, 0.0f, 0.0f};  // 18 units a second: slow
  std::map<int, int> slow, fast;
  for (int i = 0; i < 300; ++i) ++slow[Ask(ChooseBySpeed, in.get())];
  // 50 / 18 units a frame at 18 frames a second is a speed of 50. Exactly this speed already
  // counts as fast and opens all six alternatives, while the slow runs stay within the first
  // three.
  Motion(0).vVelocity = {0.0f, 50.0f / 18.0f, 0.0f};  // exactly the threshold
  for (int i = 0; i < 300; ++i) ++fast[Ask(ChooseBySpeed, in.get())];
  EXPECT_EQ(slow.size(), 3u);
  EXPECT_EQ(slow.rbegin()->first, 2);
  EXPECT_EQ(fast.size(), 6u);

  // One alternative while slow, or none at all: 0, no division.
  Motion(0).vVelocity = {0.0f, 0.0f, 0.0f};
  // Half of one alternative rounds down to zero, which must not be used as the divisor for a
  // random choice.
  EXPECT_EQ(Ask(ChooseBySpeed, Among(1).get()), 0);
  Motion(0).vVelocity = {10.0f, 0.0f, 0.0f};
  EXPECT_EQ(Ask(ChooseBySpeed, Among(0).get()), 0);
}

TEST_F(ChanceDecidersTest, DoesRokSlipAgainstHandlingAndDamage) {
  // Handling 10 at full energy: a = 100 x 1.0; with damage 100 the keep limit is 100: never slips.
  Rate(0, id_RAT_RokHandling, 10.0f);
  M(0)->GetRatings()->fEnergy = 100.0f;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Ask(DoesRokSlip), 0);
  // Handling 0: every draw above 0 slips.
  Rate(0, id_RAT_RokHandling, 0.0f);
  // A slip needs a draw strictly above the limit: at limit 0 a draw of 0 keeps the Rok and 1 loses
  // it. The same edge is tried at 30 and 31 below.
  ForceNextDraw(100, 0);
  EXPECT_EQ(Ask(DoesRokSlip), 0);
  ForceNextDraw(100, 1);
  EXPECT_EQ(Ask(DoesRokSlip), 1);
  // Handling 4, damage 50: limit (40 + 20) x 0.5 = 30.
  Rate(0, id_RAT_RokHandling, 4.0f);
  Rate(0, id_RAT_Damage, 50.0f);
  ForceNextDraw(100, 30);
  EXPECT_EQ(Ask(DoesRokSlip), 0);
  ForceNextDraw(100, 31);
  EXPECT_EQ(Ask(DoesRokSlip), 1);
}

// Ratings 39 and 40 hold the wish when leading and when not, and a level score counts as not
// leading. The multiplier's sign is turned for an odd holder, so -4 serves dromer 1 as 4. With
// nobody holding the Rok, or with a changed model, the answer is 1 before any wish matters.
TEST_F(ChanceDecidersTest, IsMultiplierEnoughByStateHolderAndWish) {
  auto* rok = dynamic_cast<CRok*>(M(kRok));
  struct Case {
    const char* name;
    int holder;  // -1 none
    int state;
    bool changedModel;
    float multiplier0, multiplier1;  // the owner's wishes leading / not leading
    int coach;
    int blue, red;
    std::int16_t expected;
  } cases[] = {
      {"not held", -1, 0, false, 4, 4, 0, 0, 0, 1},
      {"changed model", 0, 0, true, 4, 4, 0, 0, 0, 1},
      {"odd holder at -4 counts 4", 1, -4, false, 4, 4, 0, 0, 0, 1},
      {"even holder at 4", 0, 4, false, 4, 4, 0, 0, 0, 1},
      {"even holder at -4 wants 2", 0, -4, false, 2, 2, 0, 0, 0, 0},
      {"state 2 meets a wish of 2 (trailing)", 0, 2, false, 4, 2, 0, 0, 0, 1},
      {"leading reads the first wish", 0, 2, false, 4, 2, 0, 3, 1, 0},
      {"state 1 reads as 0", 0, 1, false, 1, 1, 0, 0, 0, 0},
      {"coach entry 0 wants 4", 0, 2, false, 0, 0, 1, 0, 0, 0},
      {"a wish outside -4..4 is 2", 0, 2, false, 9, 9, 0, 0, 0, 1},
      {"a wish outside -4..4 is 2 (state 0)", 0, 0, false, -5, -5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts with a free Rok; otherwise the "not held" case would depend on the order of
    // the table.
    Release(kRok);
    if (c.holder >= 0) Hold(kRok, c.holder);
    rok->nMultiplier = static_cast<std::int16_t>(c.state);
    rok->bTeamModel = c.changedModel ? 1 : 0;
    Rate(0, 39, c.multiplier0);
    Rate(0, 40, c.multiplier1);
    // A coach result of 1 in entry 0 overrides the ratings. In that case the wish of 0 would be
    // met by a multiplier of 2, but the coach wants 4, so the answer is 0.
    CoachSituationResults[0] = c.coach;
    scene.SetBlueScore(c.blue);
    scene.SetRedScore(c.red);
    EXPECT_EQ(Ask(IsMultiplierEnough), c.expected) << c.name;
  }
}

// The five weights are added up in order, here to 30, 60, 80, 90 and 100, and the first sum that
// reaches the draw wins: 30 still gives the first move, 31 the second. The last three moves have a
// left and a right form, so the draw of 61 gives 4 with the opponent on the right and 3 on the
// left.
TEST_F(ChanceDecidersTest, ChooseFightMoveWeighsTheFightingRatingsAfterOneDraw) {
  const float weights[] = {30, 30, 20, 10, 10};
  for (int k = 0; k < 5; ++k) Rate(0, 47 + k, weights[k]);
  // Owner 0 at the origin facing +y; the opposing defender 3 nearer, to the right (x > 0).
  Place(0, {0.0f, 0.0f, 0.0f});
  Place(1, {0.0f, 100.0f, 0.0f});
  Place(3, {5.0f, 5.0f, 0.0f});
  struct Case {
    int r;
    std::int16_t expected;
  } cases[] = {{45, 2}, {10, 1}, {30, 1}, {31, 2}, {61, 4}, {80, 4}, {81, 6}, {91, 8}, {99, 8}};
  for (const Case& c : cases) {
    ForceNextDraw(100, c.r);
    EXPECT_EQ(Ask(ChooseFightMove), c.expected) << "r % 100 = " << c.r;
  }
  // The opponent on the left turns the sided moves.
  Place(3, {-5.0f, 5.0f, 0.0f});
  ForceNextDraw(100, 61);
  EXPECT_EQ(Ask(ChooseFightMove), 3);
  // A tie in distance goes to the defender: striker 1 on the right, defender 3 on the left, both 5 away.
  Place(1, {3.0f, 4.0f, 0.0f});
  Place(3, {-3.0f, 4.0f, 0.0f});
  ForceNextDraw(100, 61);
  EXPECT_EQ(Ask(ChooseFightMove), 3);

  // Weights that fall short of the draw: choice 1.
  for (int k = 0; k < 5; ++k) Rate(0, 47 + k, 1.0f);
  // The weights now add up to only 5, so a draw of 45 passes all of them.
  ForceNextDraw(100, 45);
  EXPECT_EQ(Ask(ChooseFightMove), 1);
}

TEST_F(ChanceDecidersTest, ChooseFightMoveHoldingStandInAndAttackMode) {
  // The sums are 30, 60, 90 and so on, so the draw of 45 used in this test picks owner 0's second
  // move.
  for (int k = 0; k < 5; ++k) Rate(0, 47 + k, 30.0f);
  Rate(2, 47 + 2, 100.0f);  // dromer 2's repertoire: only move 2
  Place(0, {0.0f, 0.0f, 0.0f});
  Place(3, {-5.0f, 5.0f, 0.0f});
  auto* rok = dynamic_cast<CRok*>(M(kRok));

  // Holding the Rok with a side word of 0 or more, the mine or the swarf: 0, the draw taken all the
  // same.
  Hold(kRok, 0);
  rok->nMarkSide = 0;
  ForceNextDraw(100, 45);
  // Takes two numbers from the forced seed and keeps the second. After seeding again, the decider
  // must use just the first, so that the next number drawn outside equals this one.
  const int afterOne = [] {
    crt::rand();
    return crt::rand();
  }();
  ForceNextDraw(100, 45);
  EXPECT_EQ(Ask(ChooseFightMove), 0);
  EXPECT_EQ(crt::rand(), afterOne) << "exactly one draw";
  rok->nMarkSide = -1;
  ForceNextDraw(100, 45);
  EXPECT_EQ(Ask(ChooseFightMove), 2) << "a neutral Rok does not hold the fight off";
  Release(kRok);
  Add<CModel>(kMine, {50.0f, 0.0f, 0.0f});
  Hold(kMine, 0);
  EXPECT_EQ(Ask(ChooseFightMove), 0);
  Release(kMine);

  // A goalie owner fights as the locally controlled dromer, unless the attack mode is 1.
  context.pOwner = M(4);
  scene.nControlledId = 2;
  Place(2, {0.0f, 0.0f, 0.0f});
  Place(1, {-5.0f, 5.0f, 0.0f});
  Place(3, {0.0f, 200.0f, 0.0f});  // dromer 2's opponents are 1 (striker, near, left) and 3
  ForceNextDraw(100, 45);
  // Dromer 2's third move on its left side is 3. Owner 0's weights would have made it 2, so the
  // result tells whose ratings were read.
  EXPECT_EQ(Ask(ChooseFightMove), 3);
  scene.SetAttackMode(1);
  ASSERT_EQ(scene.GetAttackMode(), 1);
  // The generator is not seeded again here: in attack mode 1 the answer is expected to be 1
  // whatever is drawn.
  EXPECT_EQ(Ask(ChooseFightMove), 1);
}

// Rating 37 is read when leading and 38 otherwise, a level score included. Values outside 0 to 2
// become 0. Only a job of 1 is raised to 2 when both opponents, 1 and 3, are down.
TEST_F(ChanceDecidersTest, ChooseOffWingJobByScoreAndDownOpponents) {
  struct Case {
    const char* name;
    float win, lose;
    int blue, red;
    bool opponentsDown;
    std::int16_t expected;
  } cases[] = {
      {"trailing reads the second", 2, 1, 0, 0, false, 1},
      {"leading reads the first", 2, 1, 1, 0, false, 2},
      {"outside 0-2 is 0", 3, 3, 0, 0, false, 0},
      {"negative is 0", -1, -1, 0, 0, false, 0},
      {"1 becomes 2 with both opponents down", 0, 1, 0, 0, true, 2},
      {"0 stays with both down", 0, 0, 0, 0, true, 0},
  };
  for (const Case& c : cases) {
    Rate(0, 37, c.win);
    Rate(0, 38, c.lose);
    scene.SetBlueScore(c.blue);
    scene.SetRedScore(c.red);
    for (int id : {1, 3}) Rate(id, id_RAT_Damage, c.opponentsDown ? kDown : 100.0f);
    EXPECT_EQ(Ask(ChooseOffWingJob), c.expected) << c.name;
  }
  // One opponent down is not enough.
  Rate(0, 38, 1.0f);
  scene.SetBlueScore(0);
  Down(1);
  Rate(3, id_RAT_Damage, 100.0f);
  EXPECT_EQ(Ask(ChooseOffWingJob), 1);
}

TEST_F(ChanceDecidersTest, ChooseHalfpipeTrickPicksASetBitOfTheRepertoire) {
  // 5 is binary 101, so only tricks 0 and 2 are in the repertoire and each should come up about
  // half the time.
  Rate(0, 53, 5.0f);  // bits 0 and 2
  std::map<int, int> seen;
  for (int i = 0; i < 1000; ++i) ++seen[Ask(ChooseHalfpipeTrick)];
  ASSERT_EQ(seen.size(), 2u);
  // The standard deviation over 1000 even draws is about 16, so 80 allows five of them. The size
  // is asserted first because reading a missing key from the map would add it with a count of 0.
  EXPECT_NEAR(seen[0], 500, 80);
  EXPECT_NEAR(seen[2], 500, 80);

  // 64 is bit 6 alone, the highest trick, which leaves nothing to chance.
  Rate(0, 53, 64.0f);
  EXPECT_EQ(Ask(ChooseHalfpipeTrick), 6);

  // Outside 1-127: any of the seven tricks.
  for (float m : {0.0f, 128.0f, -3.0f}) {
    Rate(0, 53, m);
    std::map<int, int> any;
    // About 100 draws fall on each of the seven tricks, so one going missing by chance is
    // practically impossible.
    for (int i = 0; i < 700; ++i) ++any[Ask(ChooseHalfpipeTrick)];
    EXPECT_EQ(any.size(), 7u) << m;
    EXPECT_EQ(any.begin()->first, 0);
    EXPECT_EQ(any.rbegin()->first, 6);
  }
}

// The turnstile answer is the reverse of its rating: anything that truncates to 0 gives 1.
TEST_F(ChanceDecidersTest, TurnstilesAggressionAndTheZeroes) {
  Rate(0, 41, 0.5f);
  EXPECT_EQ(Ask(UsesTurnstiles), 1) << "0.5 truncates to 0";
  Rate(0, 41, 1.0f);
  EXPECT_EQ(Ask(UsesTurnstiles), 0);

  // Opponents 1 and 3 of owner 0: the nearer at squared distance 100 (10 away).
  Place(0, {0.0f, 0.0f, 0.0f});
  Place(1, {0.0f, 10.0f, 0.0f});
  Place(3, {0.0f, 30.0f, 0.0f});
  struct Case {
    float win, lose;
    int blue;
    std::int16_t expected;
  } cases[] = {{0, 100, 0, 1}, {0, 101, 0, 0}, {101, 0, 1, 0}, {500, 500, 0, 0}, {-1, -1, 0, 0}};
  // The rating is compared with the squared distance, here 100, and the answer is 0 only when the
  // rating is greater: 100 gives 1, 101 gives 0. The third case is leading and therefore reads the
  // first rating.
  for (const Case& c : cases) {
    Rate(0, 57, c.win);
    Rate(0, 58, c.lose);
    scene.SetBlueScore(c.blue);
    scene.SetRedScore(0);
    EXPECT_EQ(Ask(ShouldAttackOpponent), c.expected) << c.win << "/" << c.lose;
  }
  // 500 reads as 400: an opponent 20 away (400 squared) is not within it.
  Place(1, {0.0f, 20.0f, 0.0f});
  // Taken as it stands, 500 would exceed the squared distance of 400 and give 0. The expected 1
  // comes from lowering it to 400 first, which is not greater.
  Rate(0, 58, 500.0f);
  EXPECT_EQ(Ask(ShouldAttackOpponent), 1);

  EXPECT_EQ(Ask(AlwaysZero), 0);
}

// Here choices count from 1 to n. The expected values fit rating x n / 10 held within that range:
// 5 among 4 gives 2, 0 is lifted to 1 and 50 is cut to 4.
TEST_F(ChanceDecidersTest, ChooseByRatingClampsAndBoundsItsIndex) {
  struct Case {
    std::uint32_t p;
    float rating;
    int n;
    std::int16_t expected;
  } cases[] = {{13, 5.0f, 4, 2}, {13, 10.0f, 4, 4}, {13, 0.0f, 4, 1}, {13, 50.0f, 4, 4}, {62, 7.0f, 10, 7}};
  for (const Case& c : cases) {
    Rate(0, static_cast<int>(c.p), c.rating);
    EXPECT_EQ(Ask(ChooseByRating, With(c.p, c.n).get()), c.expected) << c.p << " " << c.rating;
  }
  GivePlan(0);
  // Index 62 was accepted above, so 63 is the first one outside the ratings. No choice may be
  // written for it or for anything larger, -1 as a word included.
  for (std::uint32_t p : {63u, 1000u, 0xFFFFFFFFu})
    EXPECT_EQ(Ask(ChooseByRating, With(p, 4).get()), kUnset) << "rating index " << p;
}

TEST_F(ChanceDecidersTest, IsRatingTenReadsModelBOrTheValuesModel) {
  GivePlan(0);
  Rate(3, id_RAT_Checking, 10.0f);
  Rate(2, id_RAT_Checking, 9.5f);
  auto in = With(id_RAT_Checking, 2);
  // Only a full 10 gives 1; dromer 2's 9.5 is not rounded up and gives 2.
  EXPECT_EQ(Ask(IsRatingTen, in.get(), 3), 1);
  EXPECT_EQ(Ask(IsRatingTen, in.get(), 2), 2);
  for (int bad : {-1, 102, 500, 40})  // 40 names no model here
    EXPECT_EQ(Ask(IsRatingTen, in.get(), bad), kUnset) << bad;
  EXPECT_EQ(Ask(IsRatingTen, With(63, 2).get(), 3), kUnset);

  // A collision firing reads model B: dromer 3's body.
  Collide(0, 3);
  // The value names dromer 2, whose 9.5 would give 2, so the 1 must come from dromer 3 in the
  // collision.
  EXPECT_EQ(Ask(IsRatingTen, in.get(), 2), 1) << "the value is not read";
  context.nColB = 500;
  EXPECT_EQ(Ask(IsRatingTen, in.get(), 3), kUnset) << "a collision object outside the table";
}

// The two deciders read their parameter differently. IsWithinRange takes a squared distance, so 25
// covers a dromer 5 away, while IsNearMine takes the distance itself, 10 for a mine 10 away. Both
// count the exact limit as inside.
TEST_F(ChanceDecidersTest, IsWithinRangeAndIsNearMine) {
  GivePlan(0);
  Place(0, {0.0f, 0.0f, 0.0f});
  Place(2, {3.0f, 4.0f, 0.0f});  // 25 squared
  EXPECT_EQ(Ask(IsWithinRange, With(25, 2).get(), 2), 1);
  EXPECT_EQ(Ask(IsWithinRange, With(24, 2).get(), 2), 2);
  EXPECT_EQ(Ask(IsWithinRange, With(25, 2).get(), 300), kUnset);

  // No mine: no choice.
  EXPECT_EQ(Ask(IsNearMine, With(100, 2).get(), 2), kUnset);
  Add<CModel>(kMine, {3.0f, 14.0f, 0.0f});  // 10 from dromer 2
  EXPECT_EQ(Ask(IsNearMine, With(10, 2).get(), 2), 1);
  EXPECT_EQ(Ask(IsNearMine, With(9, 2).get(), 2), 2);
  EXPECT_EQ(Ask(IsNearMine, With(0x7FFF0000u + 10, 2).get(), 2), 1) << "the low 16 bits";
  EXPECT_EQ(Ask(IsNearMine, With(10, 2).get(), -7), kUnset);
}

// In all three deciders 2 is the answer for a dromer without the obstacle and 1 for one with it. A
// network match makes IsTargetFree answer 2 even for a dromer who is down and marked.
TEST_F(ChanceDecidersTest, TargetFreeUpAndBodyChecks) {
  GivePlan(0);
  struct Case {
    const char* name;
    int planSet;
    bool down;
    bool network;
    std::int16_t expected;
  } cases[] = {
      {"up and free", 0, false, false, 2},
      {"down", 0, true, false, 1},
      {"plan-set word", 7, false, false, 1},
      {"network match: always 2", 7, true, true, 2},
  };
  auto literal = With(3, 2);
  auto fromValue = With(planword::kMessageData, 2);
  for (const Case& c : cases) {
    D(3)->nPlanSetMarker = c.planSet;
    Rate(3, id_RAT_Damage, c.down ? kDown : 100.0f);
    NetworkGameOn = c.network ? 1 : 0;
    EXPECT_EQ(Ask(IsTargetFree, literal.get()), c.expected) << c.name;
    // The same dromer is named once in the instruction and once by the event's value, and both
    // routes must agree.
    EXPECT_EQ(Ask(IsTargetFree, fromValue.get(), 3), c.expected) << c.name << " (event value)";
  }
  NetworkGameOn = 0;
  EXPECT_EQ(Ask(IsTargetFree, fromValue.get(), 400), kUnset);

  // The last case of the loop left dromer 3 down, so the rating has to be raised again before the
  // next decider is asked.
  Rate(3, id_RAT_Damage, 100.0f);
  EXPECT_EQ(Ask(IsTargetUp, literal.get()), 2);
  Down(3);
  EXPECT_EQ(Ask(IsTargetUp, literal.get()), 1);
  EXPECT_EQ(Ask(IsTargetUp, With(0xFFFF, 2).get()), kUnset) << "-1: nobody";

  EXPECT_EQ(Ask(HasNoBodyChecks, literal.get()), 2);
  // The bit is added without disturbing the model's other flags. Dromer 2, who never gets it, is
  // the counter-example at the end.
  M(3)->nFlags |= 0x10;
  EXPECT_EQ(Ask(HasNoBodyChecks, literal.get()), 1);
  EXPECT_EQ(Ask(HasNoBodyChecks, fromValue.get(), 3), 1);
  EXPECT_EQ(Ask(HasNoBodyChecks, fromValue.get(), 2), 2);
}

}  // namespace
