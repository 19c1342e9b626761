// Tests of the hit and collision primitives on the fake scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai/HitPrimitives.h"
#include "ai/MatchTally.h"
#include "ai/MessagePrimitives.h"
#include "ai/PlanPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "processes/ProcessPools.h"
#include "processes/SpinDown.h"
#include "support/fake_scene.h"
#include "world/BoundBubble.h"
#include "world/Team.h"

namespace {

// Each test places models on a fake scene, gives them velocities, registers two collision objects
// and calls a plan action directly with hand-built argument words. The results are read back from
// the models' motion, from the recorded posts and from the choice a decider writes. Posts pile up
// across calls, so a table-driven test clears them before each case that checks them. Animation
// ids, the last victim and the random seed are global state, which the fixture or the test sets
// before the call that depends on it.
constexpr int kSoundMan = hit::kSoundMan;
constexpr int kRokId = prim::kRok, kGoalId = 7;
constexpr int kTurnstile = 33, kLimboPole = 40, kHurdle = 66, kMultiplier = 27;

// Animation ids that tell row and column apart: 100 + 10 x row + column.
std::int16_t Anim(int row, int column) { return static_cast<std::int16_t>(100 + 10 * row + column); }

class HitPrimitivesTest : public FakeSceneTest {
 public:
  void SetUp() override {
    FakeSceneTest::SetUp();
    // The animation table is a global shared by the whole test program, so its contents are kept
    // here and put back in TearDown. Without that, later tests would read the made-up ids.
    std::copy(&HitAnimIds[0][0], &HitAnimIds[0][0] + kHitAnimRows * kHitAnimColumns, &saved_[0][0]);
    for (int r = 0; r < kHitAnimRows; ++r)
      for (int c = 0; c < kHitAnimColumns; ++c) HitAnimIds[r][c] = Anim(r, c);
    Add<CModel>(kSoundMan);
    UseProcessPools();
    // These globals outlive a test; -1 keeps a victim recorded by an earlier one from passing for
    // this one's.
    hit::LastVictimId = hit::LastOtherId = -1;
  }
  void TearDown() override {
    // Runs before the base class takes the scene down, and must copy the same rows x columns as
    // SetUp saved.
    std::copy(&saved_[0][0], &saved_[0][0] + kHitAnimRows * kHitAnimColumns, &HitAnimIds[0][0]);
    FakeSceneTest::TearDown();
  }

  // Calls the primitive with these arguments after its number.
  void Fire(PlanAction action, const std::vector<std::uint32_t>& args = {}, int value = 0) {
    // The leading 0 fills the place of the primitive's number, so args[0] lands in word 1, where
    // the action's own arguments start.
    std::vector<std::uint32_t> words{0};
    words.insert(words.end(), args.begin(), args.end());
    auto in = Words(words);
    action(&context, in.get(), &choice, value);
  }
  // Top speed is set with the velocity because the reaction's row is graded by the ratio of the
  // two: speed 2 against the default top of 4 gives row 2.
  void Move(int id, Vec3 velocity, float top = 4.0f) {
    M(id)->SetVelocity(velocity);
    Motion(id).fTopSpeed = top;
  }
  // Keeps the order of posting, which the comparisons with expected lists rely on.
  std::vector<Posted> PostsTo(int target) const {
    std::vector<Posted> out;
    for (const Posted& p : posts)
      if (p.target == target) out.push_back(p);
    return out;
  }
  // Counts ids below 6 as dromers, so callouts sent to the sound man drop out and can be checked
  // apart.
  std::vector<Posted> PostsToDromers() const {
    std::vector<Posted> out;
    for (const Posted& p : posts)
      if (p.target < 6) out.push_back(p);
    return out;
  }
  // Walks the linked agenda and returns the first spin-down found, or null when the model has
  // none.
  CSpinDown* SpinDownOf(int id) {
    for (CProcess* p = Motion(id).pAgenda; p; p = p->pNext)
      if (auto* s = dynamic_cast<CSpinDown*>(p)) return s;
    return nullptr;
  }

  // The context fires for a touch of a's and b's collision objects (slots 110 and 111, which no other
  // object of the fake scene uses).
  static constexpr int kColSlotA = 110, kColSlotB = 111;
  // A message number of -1 selects the collision form of a primitive; tests of the message form
  // set it to another value. The order of a and b matters: Collide(3, 0) followed by Knock makes 0
  // the victim and 3 the other.
  void Collide(int a, int b) {
    PutColObj(kColSlotA, a);
    PutColObj(kColSlotB, b);
    context.nMessage = -1;
    context.nColA = kColSlotA;
    context.nColB = kColSlotB;
  }
  // Table tests come here repeatedly with the same slot. Each bubble stays owned by the fixture
  // until the test ends, so a registered pointer does not dangle when a later bubble takes its
  // slot.
  void PutColObj(int slot, int owner) {
    auto& bubble = bubbles_.emplace_back(std::make_unique<CBoundBubble>());
    bubble->pOwner = M(owner);
    bubble->nIndex = static_cast<std::int16_t>(slot);
    bubble->Register();
  }

  // Where a decider writes its pick. Starting at -1 lets a test tell "nothing written" from pick
  // 0.
  std::int16_t choice = -1;

 private:
  std::int16_t saved_[kHitAnimRows][kHitAnimColumns];
  std::deque<std::unique_ptr<CBoundBubble>> bubbles_;
};

Posted To(int target, int kind, int value) { return {target, kind, value, CModel::kNoObject}; }

TEST_F(HitPrimitivesTest, HitSectorGoesRoundFromBehind) {
  // Dromer 0 at the origin faces +y; its left is -x.
  Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
  struct Case {
    Vec3 other;
    int sector;
  };
  // The cases fit eight sectors of 45 degrees, counted from straight behind by way of the left
  // side. For example (-10, -5) lies about 63 degrees round from behind, hence 1, and (10, 2)
  // about 259 degrees, hence 5.
  const Case cases[] = {
      {{-1.0f, -10.0f, 0.0f}, 0}, {{-10.0f, -5.0f, 0.0f}, 1}, {{-10.0f, 2.0f, 0.0f}, 2}, {{-1.0f, 10.0f, 0.0f}, 3},
      {{1.0f, 10.0f, 0.0f}, 4},   {{10.0f, 2.0f, 0.0f}, 5},   {{10.0f, -5.0f, 0.0f}, 6}, {{1.0f, -10.0f, 0.0f}, 7},
      {{0.0f, -10.0f, 0.0f}, 7},  // straight behind: 7, which the body check counts as 0
  };
  for (const Case& c : cases) {
    At(1) = c.other;
    EXPECT_EQ(hit::HitSector(M(0), M(1)), c.sector) << c.other.x << "," << c.other.y;
  }
}

// The jitter Knock adds: (r / 32767 - 0.5) x spread per component, drawn x, y, z from the seed.
Vec3 ExpectedKnock(Vec3 v) {
  // Seeds the generator, predicts the three draws, then seeds it again below so that Knock draws
  // the very same numbers. Dropping the second seeding would hand Knock the draws after these.
  crt::srand(FakeSceneTest::kSeed);
  // Taken once, before a component changes. A knocked speed of 1 gives a spread of 0.125, so a
  // component shifts by at most 0.0625 either way.
  const float spread = Vec3Length(v) * 0.125f;
  for (float* c : {&v.x, &v.y, &v.z}) *c += (static_cast<float>(crt::rand()) / 32767.0f - 0.5f) * spread;
  crt::srand(FakeSceneTest::kSeed);
  return v;
}

TEST_F(HitPrimitivesTest, KnockScalesAndJittersTheVictim) {
  struct Case {
    const char* name;
    bool collision;
    std::vector<std::uint32_t> args;
    int victim;
    Vec3 velocity;
    float factor;
  };
  // Factors are percentages: 150 gives 1.5, and no argument gives -0.5, which throws the victim
  // back at half speed. In message form the first argument is the victim and the second the
  // factor; with no arguments the victim comes from the event's value.
  const Case cases[] = {
      {"collision, default factor", true, {}, 1, {2.0f, 0.0f, 0.0f}, -0.5f},
      {"collision, 150 percent", true, {150}, 1, {0.0f, 2.0f, 1.0f}, 1.5f},
      {"collision, local real", true, {planword::kLocalReal + 0}, 1, {1.0f, 1.0f, 0.0f}, -0.25f},
      {"message, victim from the value", false, {}, 3, {2.0f, 0.0f, 0.0f}, -0.5f},
      {"message, victim and factor", false, {3, static_cast<std::uint32_t>(-200)}, 3, {0.0f, -1.0f, 0.0f}, -2.0f},
      {"zero velocity stays zero", true, {}, 1, {0.0f, 0.0f, 0.0f}, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    // Local real 0 holds -25, which the "local real" case reads as its percentage, giving a factor
    // of -0.25.
    GivePlan(0, {-25.0f});
    Move(c.victim, c.velocity);
    if (c.collision)
      Collide(0, c.victim);
    else
      context.nMessage = 5;
    // Must come before Fire, since it leaves the generator freshly seeded for the knock.
    const Vec3 expected = ExpectedKnock(c.velocity * c.factor);
    Fire(Knock, c.args, c.victim);
    const Vec3& v = Motion(c.victim).vVelocity;
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    EXPECT_FLOAT_EQ(v.z, expected.z);
    // The reaction's row comes from the speed before the knock: top speed 4.
    const int row = std::min(4, static_cast<int>(4.0f * Vec3Length(c.velocity) / 4.0f));
    // The factor alone keeps the victim on its old line, so the jitter decides the side: a
    // positive z means the new velocity points left of the old one, column 3, otherwise column 4.
    // The 1e-9 floor avoids dividing by zero in the standing case.
    const int column = Vec3Cross(c.velocity * (1.0f / std::max(Vec3Length(c.velocity), 1e-9f)), v).z > 0.0f ? 3 : 4;
    // With no speed there is no spread either, so the velocity stays exactly zero. The reaction is
    // not checked for this case.
    if (Vec3Length(c.velocity) == 0.0f) {
      EXPECT_EQ(v.x, 0.0f);
      continue;
    }
    // The animation goes out first, then the kind 17 post. A victim at speed 2 is in row 2, so the
    // first value is 123 or 124.
    EXPECT_EQ(PostsTo(c.victim), (std::vector<Posted>{To(c.victim, 28, Anim(row, column)), To(c.victim, 17, 0)}));
    EXPECT_EQ(prim::HitClassRow, row);
    EXPECT_EQ(prim::HitClassColumn, column);
    ASSERT_NE(SpinDownOf(c.victim), nullptr);
    // Half a turn, in radians.
    EXPECT_FLOAT_EQ(SpinDownOf(c.victim)->fAngle, 3.1415927f);
  }
}

TEST_F(HitPrimitivesTest, KnockOnTheLocalDromerIsCalledOut) {
  Move(0, {2.0f, 0.0f, 0.0f});
  Collide(3, 0);
  Fire(Knock);
  // Exactly one post is expected, so a knock adds no other call to the sound man.
  EXPECT_EQ(PostsTo(kSoundMan), (std::vector<Posted>{To(kSoundMan, 12, 0)}));
  EXPECT_EQ(hit::LastVictimId, 0);
  EXPECT_EQ(hit::LastOtherId, 3);
}

TEST_F(HitPrimitivesTest, KnockOnANonDromerOnlyMovesIt) {
  Move(kRokId, {2.0f, 0.0f, 0.0f});
  Collide(1, kRokId);
  Fire(Knock);
  EXPECT_TRUE(posts.empty());
  // The sign is enough here: 2 x -0.5 is -1, and the jitter moves it by no more than 0.0625.
  EXPECT_LT(Motion(kRokId).vVelocity.x, 0.0f);
}

// A top speed of 0 would be the divisor of the row's grade, so the row must fall back to 0.
TEST_F(HitPrimitivesTest, ReactionRowIsZeroWithoutATopSpeed) {
  Move(1, {2.0f, 0.0f, 0.0f}, 0.0f);
  Collide(0, 1);
  Fire(Knock);
  ASSERT_EQ(PostsTo(1).size(), 2u);
  // Undoes Anim: 124 / 10 is 12, and 12 % 10 is row 2. This works while rows and columns stay
  // below 10.
  EXPECT_EQ(PostsTo(1)[0].value / 10 % 10, 0);  // row 0
  EXPECT_EQ(prim::HitClassRow, 0);
}

TEST_F(HitPrimitivesTest, ReactionRowIsCappedAtFour) {
  // Ungraded this would be 4 x 9 / 1 = 36, far past the last row used.
  Move(1, {9.0f, 0.0f, 0.0f}, 1.0f);
  Collide(0, 1);
  Fire(Knock);
  EXPECT_EQ(prim::HitClassRow, 4);
}

TEST_F(HitPrimitivesTest, TurnstileDampsAndSendsItsAnimationWithoutSpin) {
  Move(kRokId, {1.0f, 0.0f, 0.0f});
  Add<CModel>(kTurnstile);
  Collide(kTurnstile, kRokId);
  scene.nBrutality = 1;  // no explosions in the scene: nothing more
  Fire(TurnstileHit);
  // Row 1 in the post below comes from the speed before damping, 4 x 1 / 4; the damped 0.3 would
  // give row 0.
  EXPECT_FLOAT_EQ(Motion(kRokId).vVelocity.x, 0.3f);
  // Any victim gets the reaction; the velocity kept its direction, so the column is 4.
  EXPECT_EQ(PostsTo(kRokId), (std::vector<Posted>{To(kRokId, 112, Anim(1, 4)), To(kRokId, 17, 0)}));
  EXPECT_EQ(SpinDownOf(kRokId), nullptr);

  posts.clear();
  // The collision slots are still set from above, so the message number alone must stop the
  // action.
  context.nMessage = 3;  // collision form only
  Fire(TurnstileHit);
  EXPECT_TRUE(posts.empty());
}

TEST_F(HitPrimitivesTest, NormalsOfGatesAndObjects) {
  struct GateCase {
    Vec3 local, normal;
  };
  const GateCase gates[] = {
      {{6.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},     // beside the right post, outside
      {{1.0f, 5.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},    // between the posts, against the right one
      {{-1.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},    // against the left post from inside
      {{-3.0f, 5.0f, -4.0f}, {0.0f, 0.0f, -1.0f}},  // in front of the left post
      {{40.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},    // far out: the whole gate
  };
  for (const GateCase& g : gates) {
    const Vec3 n = hit::GateNormal(g.local);
    EXPECT_FLOAT_EQ(n.x, g.normal.x) << g.local.x;
    EXPECT_FLOAT_EQ(n.z, g.normal.z) << g.local.x;
  }

  Add<CModel>(kMultiplier, {10.0f, 0.0f, 0.0f});
  Add<CModel>(kHurdle, {0.0f, 0.0f, 0.0f});
  struct Case {
    int object;
    Vec3 point, normal;
  };
  // The multiplier is treated as upright along z and ignores height, while the hurdle ignores y
  // and pushes in the x-z plane. A point with no sideways offset must give a zero normal, not a
  // division by zero.
  const Case cases[] = {
      {kMultiplier, {10.0f, 5.0f, 7.0f}, {0.0f, 1.0f, 0.0f}},  // the height does not count
      {kHurdle, {0.0f, 2.0f, -3.0f}, {0.0f, 0.0f, -1.0f}},
      {kHurdle, {6.0f, 2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {kGoalId, {3.0f, 200.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // any other kind pushes straight out
      {kMultiplier, {10.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f}},  // right above: no side
  };
  for (const Case& c : cases) {
    const Vec3 n = hit::ContactNormal(M(c.object), c.point);
    EXPECT_FLOAT_EQ(n.x, c.normal.x) << c.object;
    EXPECT_FLOAT_EQ(n.y, c.normal.y) << c.object;
    EXPECT_FLOAT_EQ(n.z, c.normal.z) << c.object;
  }
}

TEST_F(HitPrimitivesTest, ObjectAndHurdleHits) {
  struct Case {
    const char* name;
    PlanAction action;
    int object;
    Vec3 at, velocity, endAt, endVelocity;
    bool reaction;
  };
  // Objects at the origin; the victim, dromer 1, to their +x side. Elasticity 0.5 x 1.0, no friction.
  Add<CModel>(kMultiplier)->GetMotion()->fElasticity = 0.5f;
  Add<CModel>(kHurdle)->GetMotion()->fElasticity = 0.5f;
  // A soft touch moves the victim 0.5 along the normal, from 5 to 5.5, and sends no reaction. A
  // hard one leaves the place alone: at speed 2 and elasticity 0.5 the hurdle returns 1, while the
  // object ends at 0.
  const Case cases[] = {
      {"object, soft: pushed off", ObjectHit, kMultiplier, {5.0f, 0.0f, 0.0f}, {-0.01f, 0.0f, 0.0f},
       {5.5f, 0.0f, 0.0f}, {-0.01f, 0.0f, 0.0f}, false},
      {"object, soft and sliding: slowed", ObjectHit, kMultiplier, {5.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f},
       {5.5f, 0.0f, 0.0f}, {0.0f, 3.0f / 9.0f * 0.5f, 0.0f}, false},
      {"object, hard: bounce taken off", ObjectHit, kMultiplier, {5.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f},
       {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},
      {"hurdle, hard: bounces", HurdleHit, kHurdle, {6.0f, 2.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, {6.0f, 2.0f, 0.0f},
       {1.0f, 0.0f, 0.0f}, true},
      {"hurdle, soft", HurdleHit, kHurdle, {0.0f, 2.0f, -3.0f}, {0.0f, 0.0f, 0.1f}, {0.0f, 2.0f, -3.5f},
       {0.0f, 0.0f, 0.1f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    At(1) = c.at;
    Motion(1).fElasticity = 1.0f;
    Move(1, c.velocity);
    Collide(c.object, 1);
    // Taken before the action so that the check below can tell whether the victim's own surface
    // was put back.
    const CSurface* surface = Motion(1).pSurface;
    Fire(c.action);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(At(1)[i], c.endAt[i], 1e-5f) << i;
      EXPECT_NEAR(Motion(1).vVelocity[i], c.endVelocity[i], 1e-5f) << i;
    }
    EXPECT_EQ(PostsTo(1).size(), c.reaction ? 2u : 0u);
    EXPECT_EQ(Motion(1).pSurface, surface);  // the temporary wall is gone
  }
}

TEST_F(HitPrimitivesTest, HurdleMessageFormNeedsTheEventValue) {
  Add<CModel>(kHurdle);
  At(1) = {6.0f, 2.0f, 0.0f};
  Move(1, {-0.01f, 0.0f, 0.0f});
  // In message form the first argument names the hurdle and the victim, dromer 1, arrives as the
  // event's value. That is why the second argument must be the message-data word; the refused call
  // leaves the dromer in place for the second one.
  context.nMessage = 4;
  Fire(HurdleHit, {kHurdle, 5}, 1);  // second argument not _MESSAGE_DATA_: nothing
  EXPECT_FLOAT_EQ(At(1).x, 6.0f);
  Fire(HurdleHit, {kHurdle, planword::kMessageData}, 1);
  EXPECT_FLOAT_EQ(At(1).x, 6.5f);
}

TEST_F(HitPrimitivesTest, DromerCollisionBodyChecks) {
  Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
  struct Case {
    const char* name;
    int b;
    Vec3 va, vb;
    float top;
    std::uint32_t flags;
    std::vector<Posted> dromerPosts;
    bool calledOut;
    int checker = -1;  // the dromer whose check of an opponent is counted
  };
  // A (0) stands still facing +y; B moves along +x, 10 to A's right. A sees B in sector 5, B sees A
  // straight behind (7, counted as 0).
  const Case cases[] = {
      {"equal velocity sums: nothing", 1, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 2.0f, 0, {}, false},
      {"split dromer: nothing", 1, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f, 0x10, {}, false},
      {"opponents: the still one is knocked",
       1,
       {0.0f, 0.0f, 0.0f},
       {1.0f, 0.0f, 0.0f},
       2.0f,
       0,
       {To(0, 17, 0), To(1, 17, 0), To(0, 28, Anim(4, 5)), To(0, 17, Anim(4, 0)), To(1, 17, 0), To(0, 17, 0)},
       true,
       1},
      {"team-mates weigh a quarter: no hit", 2, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 2.0f, 0, {}, true},
      {"no top speed: no grade", 1, {0.0f, 0.1f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posts.clear();
    At(c.b) = {10.0f, 0.0f, 0.0f};
    Move(0, c.va, c.top);
    Move(c.b, c.vb, c.top);
    // Set again for each case, because the sector A sees B in depends on it.
    Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
    M(c.b)->nFlags = c.flags;
    const Vec3 before = Motion(c.b).vVelocity;
    // A fresh tally per case keeps checks from adding up. It is declared before the scope that
    // installs it, so it outlives that scope.
    MatchTally tally;
    ScopedTally installed(&tally);
    Collide(0, c.b);
    Fire(DromerCollision);
    EXPECT_EQ(PostsToDromers(), c.dromerPosts);
    std::vector<int> checks(MatchTally::kDromers, 0);
    // A checker of -1 leaves all the counts expected at zero.
    if (c.checker >= 0) checks[c.checker] = 1;
    EXPECT_EQ(std::vector<int>(tally.aChecks, tally.aChecks + MatchTally::kDromers), checks);
    const std::vector<Posted> sound = PostsTo(kSoundMan);
    // Only the last post is compared, so other posts to the sound man may come before it.
    EXPECT_EQ(!sound.empty() && sound.back() == To(kSoundMan, 12, 0), c.calledOut);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(Motion(c.b).vVelocity[i]));
    if (c.dromerPosts.empty() && !c.calledOut) {
      EXPECT_EQ(Motion(c.b).vVelocity.x, before.x);
    }
    M(c.b)->nFlags = 0;
  }
}

TEST_F(HitPrimitivesTest, BounceNeverSendsDownward) {
  struct Case {
    Vec3 at, velocity, stillVelocity;
    std::vector<std::uint32_t> args;
    Vec3 expected;
  };
  // The still model (7) at the origin; the bounced one (1) at `at`.
  const Case cases[] = {
      {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -2.0f}, {}, {}, {0.0f, 0.0f, 2.4f}},
      {{5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, -2.0f}, {}, {}, {1.0f, 0.0f, 0.0f}},  // -0.72 made 0
      {{5.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {}, {50}, {0.5f, 0.0f, 0.0f}},
      {{5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {}, {1.0f, 0.0f, 0.0f}},  // slow: S's velocity
  };
  for (const Case& c : cases) {
    At(7) = {0.0f, 0.0f, 0.0f};
    M(7)->SetVelocity(c.stillVelocity);
    At(1) = c.at;
    M(1)->SetVelocity(c.velocity);
    // The still model must be a and the bounced one b; the velocities are checked on b.
    Collide(7, 1);
    // The argument is a percentage: an x of -1 comes back as 1 without one, and as 0.5 with 50.
    Fire(Bounce, c.args);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Motion(1).vVelocity[i], c.expected[i], 1e-5f) << c.at.x << " " << i;
    EXPECT_GE(Motion(1).vVelocity.z, 0.0f);
  }
}

TEST_F(HitPrimitivesTest, LimboPoleSweptBoxes) {
  Add<CModel>(kLimboPole);
  struct Case {
    const char* name;
    Vec3 at, from;
    float damage;
    std::uint32_t later;  // ms after the previous case
    int choice;
  };
  // The pole at the origin, unturned and still; the dromer's box reaches 6 up from its position.
  const Case cases[] = {
      {"down dromer", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 2.0f, 1000, 0},
      {"under the bar: middle only", {0.0f, -3.0f, 0.0f}, {0.0f, -3.0f, 0.0f}, 100.0f, 1000, 0},
      {"clips an end", {4.0f, -3.0f, 0.0f}, {4.0f, -3.0f, 0.0f}, 100.0f, 1000, 1},
      {"misses", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -5.0f}, 100.0f, 1000, 0},
      {"hits the bar", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f, 1000, 2},
      {"again within 400 ms", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f, 399, 3},
      {"again later", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 100.0f, 401, 2},
      {"swept through the bar", {0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, -9.0f}, 100.0f, 1000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Added to the clock, not set, so each row's gap counts from the row before.
    scene.Timing.uNow += c.later;
    D(1)->GetRatings()->Set(id_RAT_Damage, c.damage);
    At(1) = c.at;
    // The previous and present positions are the two ends of the sweep; when they are equal the
    // box is tested standing still.
    Motion(1).vPrevPosition = c.from;
    Collide(kLimboPole, 1);
    choice = -1;
    Fire(LimboPoleCheck);
    EXPECT_EQ(choice, c.choice);
  }
}

TEST_F(HitPrimitivesTest, BadCollisionObjectsDoNothing) {
  const PlanAction actions[] = {Knock, TurnstileHit, HurdleHit, ObjectHit, DromerCollision, Bounce, LimboPoleCheck};
  // One bad side at a time: a negative index, a slot nothing is registered in, and an index far
  // out of range. The other side is slot 110, a real object of dromer 1, so an action that went on
  // regardless could show in its velocity.
  for (const auto& [a, b] : {std::pair{-1, 110}, std::pair{110, 117}, std::pair{500, 110}}) {
    PutColObj(110, 1);
    Move(1, {1.0f, 0.0f, 0.0f});
    context.nMessage = -1;
    context.nColA = static_cast<std::int16_t>(a);
    context.nColB = static_cast<std::int16_t>(b);
    for (PlanAction action : actions) {
      // Reset for each action so that a decider which writes a pick despite the bad touch is
      // caught.
      choice = -1;
      Fire(action);
      EXPECT_FLOAT_EQ(Motion(1).vVelocity.x, 1.0f);
      EXPECT_EQ(choice, -1);
    }
  }
  EXPECT_TRUE(posts.empty());
}

TEST_F(HitPrimitivesTest, CalloutsNameTheTeamOneTimeInFive) {
  // Without a catalog the count is 0, and the expected offset for gender 1 or more vanishes with
  // it.
  const int teams = scene.pTeamCatalog ? scene.pTeamCatalog->GetCount() : 0;
  scene.nHomeIndex = 5;
  scene.nAwayIndex = 10;
  struct Case {
    int m, o;
    float genderM, genderO;
  };
  // Team-mates call out only when their genders share no bit and the one drawn has gender 0;
  // opponents always, the team count added for gender 1 or more.
  const Case cases[] = {{0, 2, 0.0f, 0.0f}, {0, 2, 1.0f, 0.0f}, {0, 2, 1.0f, 1.0f}, {3, 1, 0.0f, 2.0f},
                        {0, 1, 0.0f, 1.0f}, {3, 2, 1.0f, 0.0f}};
  int calls = 0;
  for (const Case& c : cases) {
    D(c.m)->GetRatings()->Set(16, c.genderM);
    D(c.o)->GetRatings()->Set(16, c.genderO);
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << c.m << " " << c.o << " seed " << seed);
      crt::srand(seed);
      // The order of the draws matters: the first decides whether there is a call at all, the low
      // bit of the second picks whose gender and side are used.
      const int first = crt::rand(), second = crt::rand();
      std::vector<Posted> expected;
      const bool sameSide = (c.m & 1) == (c.o & 1);
      const bool pickM = (second & 1) != 0;
      const float gender = pickM ? c.genderM : c.genderO;
      // Even ids belong to the home side, index 5, and odd ones to the away side, index 10. Of
      // opponents 0 and 1, drawing 1 with gender 1 gives kind 118 with 10 plus the team count.
      const int side = ((pickM || sameSide ? c.m : c.o) & 1) ? 10 : 5;
      if (first % 5 == 0) {
        if (!sameSide)
          expected.push_back(To(kSoundMan, 118, side + (gender >= 1.0f ? teams : 0)));
        else if (!(static_cast<int>(c.genderM) & static_cast<int>(c.genderO)) && gender < 1.0f)
          expected.push_back(To(kSoundMan, 117, side));
      }
      posts.clear();
      // Seeded again after the prediction, so HitCallout sees the same two draws.
      crt::srand(seed);
      hit::HitCallout(M(c.m), M(c.o));
      EXPECT_EQ(posts, expected);
      calls += static_cast<int>(expected.size());
    }
  }
  // If no seed led to a call, every comparison above would match empty with empty; this makes sure
  // some did.
  EXPECT_GT(calls, 0);
}

TEST_F(HitPrimitivesTest, AlwaysOneAndNoAction) {
  Fire(AlwaysOne);
  EXPECT_EQ(choice, 1);
  // The choice is already 1 from the decider, and must still be 1 after an action that does
  // nothing.
  Fire(NoAction);
  EXPECT_EQ(choice, 1);
  EXPECT_TRUE(posts.empty());
}

}  // namespace
