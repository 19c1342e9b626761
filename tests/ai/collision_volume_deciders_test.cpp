// Tests of the collision-volume deciders: boxes and cylinders in model A's frame, swept along the
// frame's moves of both models.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/Behavior.h"
#include "ai/CollisionVolumeDeciders.h"
#include "ai/PlanTables.h"
#include "ai/PrimitiveShared.h"
#include "platform/platform.h"
#include "support/volume_scene.h"

namespace {

constexpr int kGoal = 7;
constexpr int kFlyKind = 3;

class CollisionVolumeTest : public VolumeSceneTest {
 public:
  void SetUp() override {
    VolumeSceneTest::SetUp();
    for (int id = 0; id <= 8; ++id) StandAt(id, At(id));
    instruction_ = Words({66, 0, 0, 0});
  }
  int Decide(PlanDecider decider, int value = 0) {
    choice = -1;
    decider(&context, instruction_.get(), &choice, value);
    return choice;
  }
  // The model's current behaviour is of this kind.
  void BehaveAs(int id, int kind) {
    CPlanInstance& plan = GivePlan(id);
    auto& behavior = behaviors_.emplace_back(std::make_unique<Behavior>());
    behavior->nKind = static_cast<std::int16_t>(kind);
    plan.pCurrentBehavior = behavior.get();
  }

  std::int16_t choice = -1;

 private:
  std::unique_ptr<Instruction> instruction_;
  std::deque<std::unique_ptr<Behavior>> behaviors_;
};

TEST_F(CollisionVolumeTest, GoalFrameSweptThroughTheMouthAndPosts) {
  // Goal 7 at the origin, unturned; the Rok (bubble radius 1: a box 0.5 wide and 2 high) moves
  // through its plane z = 0.
  StandAt(kGoal, {0.0f, 0.0f, 0.0f});
  CollideVolumes(kGoal, prim::kRok, 1.0f);
  struct Case {
    const char* name;
    Vec3 from, to;
    int choice;
  };
  const Case cases[] = {
      {"through the middle", {0.0f, 4.0f, -3.0f}, {0.0f, 4.0f, 3.0f}, 2},
      {"resting in the mouth", {0.0f, 4.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, 2},
      {"grazing a post and the mouth", {3.5f, 4.0f, -3.0f}, {3.5f, 4.0f, 3.0f}, 0},
      {"through the far post", {-4.0f, 2.0f, 3.0f}, {-4.0f, 2.0f, -3.0f}, 0},
      {"under the crossbar", {0.0f, 7.9f, -3.0f}, {0.0f, 7.9f, 3.0f}, 2},
      {"into the crossbar", {0.0f, 9.5f, -3.0f}, {0.0f, 9.5f, 3.0f}, 0},
      {"short of the goal", {0.0f, 4.0f, -3.0f}, {0.0f, 4.0f, -1.0f}, 1},
      {"wide of the posts", {5.0f, 4.0f, -3.0f}, {5.0f, 4.0f, 3.0f}, 1},
      {"over the bar", {0.0f, 11.5f, -3.0f}, {0.0f, 11.5f, 3.0f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepFromTo(prim::kRok, c.from, c.to);
    EXPECT_EQ(Decide(GoalFrameContact), c.choice);
  }
}

TEST_F(CollisionVolumeTest, GoalFrameInTheGoalsOwnFrame) {
  // Goal 7 at (0, 200, 0) turned a quarter about z: its x axis is the world's y. A Rok crossing the
  // goal's plane along the world's x at the goal's middle goes through the mouth only when the turn
  // is taken into account.
  CTransform& t = *M(kGoal)->GetTransform();
  t.At(0, 0) = 0.0f, t.At(0, 1) = -1.0f;
  t.At(1, 0) = 1.0f, t.At(1, 1) = 0.0f;
  CollideVolumes(kGoal, prim::kRok, 1.0f);
  // In the goal's frame (x, y, z) = (world y - 200, -(world x), world z).
  SweepFromTo(prim::kRok, {-4.0f, 200.0f, 3.0f}, {-4.0f, 200.0f, 3.0f});
  EXPECT_EQ(Decide(GoalFrameContact), 1);  // frame y = 4, z = 3: in front of the mouth
  SweepFromTo(prim::kRok, {-4.0f, 200.0f, 3.0f}, {-4.0f, 200.0f, -3.0f});
  EXPECT_EQ(Decide(GoalFrameContact), 2);
  SweepFromTo(prim::kRok, {-4.0f, 204.0f, 3.0f}, {-4.0f, 204.0f, -3.0f});
  EXPECT_EQ(Decide(GoalFrameContact), 0);  // frame x = 4: a post
}

TEST_F(CollisionVolumeTest, HitKindBySweptBoxFlightAndSpeed) {
  // A's bounds a 2 x 6 x 2 block; B's box hangs 4 below its local point.
  GiveBounds(1, {-1.0f, 0.0f, -1.0f}, {1.0f, 6.0f, 1.0f});
  StandAt(1, {0.0f, 0.0f, 0.0f});
  CollideVolumes(1, 0);
  struct Case {
    const char* name;
    Vec3 at;
    float speed;  // per frame, along x
    int kind;
    int choice;
  };
  const Case cases[] = {
      {"touching, slow", {0.5f, 5.0f, 0.0f}, 2.7f, -1, 0},
      {"touching, fast (18 x 2.8 > 50)", {0.5f, 5.0f, 0.0f}, 2.8f, -1, 1},
      {"touching, flying", {0.5f, 5.0f, 0.0f}, 2.8f, kFlyKind, 2},
      {"touching, slow flight", {0.5f, 5.0f, 0.0f}, 0.0f, kFlyKind, 2},
      {"touching, another kind", {0.5f, 5.0f, 0.0f}, 0.0f, 12, 0},
      {"box hangs above A", {0.5f, 10.5f, 0.0f}, 2.8f, -1, 2},
      {"beside A", {2.0f, 5.0f, 0.0f}, 2.8f, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandAt(0, c.at);
    M(0)->SetVelocity({c.speed, 0.0f, 0.0f});
    M(0)->pCurrentPlan = nullptr;
    if (c.kind >= 0) BehaveAs(0, c.kind);
    EXPECT_EQ(Decide(HitKind), c.choice);
  }
}

TEST_F(CollisionVolumeTest, ModelAWithoutComponentsMeetsNothing) {
  CollideVolumes(1, 0);
  StandAt(0, At(1));
  EXPECT_EQ(Decide(HitKind), 2);
  EXPECT_EQ(Decide(IsBodyContact), 1);
}

TEST_F(CollisionVolumeTest, BodyContactSweptAcrossA) {
  GiveBounds(1, {-1.0f, 0.0f, -1.0f}, {1.0f, 6.0f, 1.0f});
  StandAt(1, {0.0f, 0.0f, 0.0f});
  CollideVolumes(1, 0);
  struct Case {
    const char* name;
    Vec3 from, to;
    int choice;
  };
  const Case cases[] = {
      {"standing against A", {1.4f, 3.0f, 0.0f}, {1.4f, 3.0f, 0.0f}, 0},
      {"standing clear", {1.6f, 3.0f, 0.0f}, {1.6f, 3.0f, 0.0f}, 1},
      {"2 above A's top", {0.0f, 8.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, 0},
      {"over 2 above", {0.0f, 8.1f, 0.0f}, {0.0f, 8.1f, 0.0f}, 1},
      {"passing through in a frame", {-5.0f, 3.0f, 0.0f}, {5.0f, 3.0f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SweepFromTo(0, c.from, c.to);
    EXPECT_EQ(Decide(IsBodyContact), c.choice);
  }
}

TEST_F(CollisionVolumeTest, SlabContactCentresItsHeightOnB) {
  // The slab: x within 4.5, y 0 to 5, z within 1.5; B's bubble radius 1.
  StandAt(1, {0.0f, 0.0f, 0.0f});
  CollideVolumes(1, 0, 1.0f);
  struct Case {
    const char* name;
    Vec3 at;
    int choice;
  };
  const Case cases[] = {
      {"on the slab", {0.0f, 3.0f, 1.0f}, 0},
      {"well above it, level in z", {0.0f, 8.0f, 0.0f}, 1},
      {"just above its top", {0.0f, 5.9f, 0.0f}, 0},
      {"behind it", {0.0f, 3.0f, 2.6f}, 1},
      {"past its end", {5.6f, 3.0f, 0.0f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandAt(0, c.at);
    EXPECT_EQ(Decide(IsSlabContact), c.choice);
  }
}

TEST_F(CollisionVolumeTest, CylindersNarrowAndWide) {
  // A's cylinder at its origin, 10 high; B's radius 1, 4 high from B's local point.
  StandAt(1, {0.0f, 0.0f, 0.0f});
  struct Case {
    const char* name;
    Vec3 at;
    int narrow, wide;
  };
  const Case cases[] = {
      {"centres 1.7 apart", {1.7f, 0.0f, 0.0f}, 1, 0},
      {"centres 1.4 apart in z", {0.0f, 2.0f, 1.4f}, 0, 0},
      {"centres 2.1 apart", {0.0f, 0.0f, 2.1f}, 1, 1},
      {"below A's base", {0.0f, -4.5f, 0.0f}, 1, 1},
      {"on top of A", {0.0f, 10.0f, 0.0f}, 0, 0},
  };
  for (const bool message : {false, true}) {
    if (message) {
      context.nMessage = 5;
      context.pOwner = M(1);
    } else {
      CollideVolumes(1, 0);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(message ? "message " : "collision ") + c.name);
      StandAt(0, c.at);
      EXPECT_EQ(Decide(IsCylinderContact, 0), c.narrow);
      EXPECT_EQ(Decide(IsWideCylinderContact, 0), c.wide);
    }
  }
  // A message firing naming no model chooses nothing.
  EXPECT_EQ(Decide(IsCylinderContact, 99), -1);
  EXPECT_EQ(Decide(IsWideCylinderContact, -3), -1);
}

TEST_F(CollisionVolumeTest, ModelBMovingAndSlow) {
  CollideVolumes(1, 0);
  struct Case {
    float speed;  // per frame
    int kind;
    int moving, slow;
  };
  const Case cases[] = {
      {0.5f, -1, 0, 1},  // 9 a second
      {0.6f, -1, 0, 0},  // 10.8 a second
      {0.99f, -1, 0, 0},
      {1.0f, -1, 1, 0},
      {5.0f, kFlyKind, 1, 1},
      {5.0f, 12, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " kind " + std::to_string(c.kind));
    Motion(0).fSpeed = c.speed;
    M(0)->pCurrentPlan = nullptr;
    if (c.kind >= 0) BehaveAs(0, c.kind);
    EXPECT_EQ(Decide(IsModelBMoving), c.moving);
    EXPECT_EQ(Decide(IsModelBSlow), c.slow);
  }
}

TEST_F(CollisionVolumeTest, ModelBSlowAtTheFrameRate) {
  CollideVolumes(1, 0);
  Motion(0).fSpeed = 0.5f;
  scene.Timing.fFrameTime = 1.0f / 24.0f;  // 12 a second
  EXPECT_EQ(Decide(IsModelBSlow), 0);
}

TEST_F(CollisionVolumeTest, CheckColObjsAndBadIndexes) {
  CollideVolumes(1, 0);
  EXPECT_EQ(Decide(CheckColObjs), 0);
  const PlanDecider deciders[] = {HitKind,           IsBodyContact,         IsSlabContact,  GoalFrameContact,
                                  IsCylinderContact, IsWideCylinderContact, IsModelBMoving, CheckColObjs};
  for (const auto& [a, b] : {std::pair{-1, kVolumeSlotB}, std::pair{kVolumeSlotA, 117}, std::pair{500, -7}}) {
    context.nColA = static_cast<std::int16_t>(a);
    context.nColB = static_cast<std::int16_t>(b);
    for (PlanDecider decider : deciders) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
      EXPECT_EQ(Decide(decider), -1);
    }
  }
  // The slow test looks at B alone.
  context.nColA = -1;
  context.nColB = kVolumeSlotB;
  EXPECT_EQ(Decide(IsModelBSlow), 1);
  context.nColB = 117;
  EXPECT_EQ(Decide(IsModelBSlow), -1);
}

TEST_F(CollisionVolumeTest, WhichGoalTheRoksObjectMeets) {
  // The Rok's object 27 of radius 1 against goal 7's 20 and goal 8's 24; the Rok's owner is local.
  CBoundBubble* rok = PutBubble(27, prim::kRok, 1.0f);
  CBoundBubble* goal7 = PutBubble(20, 7, 1.0f);
  CBoundBubble* goal8 = PutBubble(24, 8, 1.0f);
  auto centre = [](CBoundBubble* b, Vec3 at) {
    b->pDesc = std::make_unique<CBubbleDesc>();
    b->pDesc->vCentroid[0] = at.x, b->pDesc->vCentroid[1] = at.y, b->pDesc->vCentroid[2] = at.z;
  };
  centre(goal7, {0.0f, 200.0f, 0.0f});
  centre(goal8, {0.0f, -200.0f, 0.0f});
  M(prim::kRok)->nControlMode = 1;  // the test counts only for an owner controlled here
  for (const auto& [at, which] : {std::pair{Vec3{0.0f, 199.0f, 0.0f}, 1}, std::pair{Vec3{0.0f, -198.5f, 0.0f}, 2},
                                  std::pair{Vec3{0.0f, 0.0f, 0.0f}, 0}, std::pair{Vec3{0.0f, 198.0f, 0.0f}, 0}}) {
    SCOPED_TRACE(at.y);
    centre(rok, at);
    EXPECT_EQ(Decide(WhichGoalColObjHit), which);
  }
}

TEST_F(CollisionVolumeTest, WhichGoalWithoutTheRoksObjectIsFatal) {
  PutBubble(20, 7, 1.0f);
  PutBubble(24, 8, 1.0f);
  EXPECT_THROW(Decide(WhichGoalColObjHit), FatalReport);
  ASSERT_FALSE(platform::MessageBoxes().empty());
  EXPECT_EQ(platform::MessageBoxes().back().text, "ERROR: GetColObjPtr: NULL Pointer\n");
  EXPECT_EQ(choice, -1);
}

}  // namespace
