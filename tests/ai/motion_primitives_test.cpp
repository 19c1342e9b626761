// The motion and placement primitives on the fake scene: where they put their owner, the processes
// they set up and the dromer words they write.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/MotionPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "input/PhysicsTuning.h"
#include "processes/Avoid.h"
#include "processes/ProcessPools.h"
#include "processes/SpeedBurst.h"
#include "processes/Steering.h"
#include "support/fake_scene.h"
#include "world/Surface.h"

namespace {

using namespace prim;

constexpr std::uint32_t kLocal = planword::kLocalReal;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class MotionPrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    ForgetBadPlanWords();
    UseProcessPools();
    InitArenaRefPoints();
    plan = &GivePlan(0, {12.5f, -20.0f, -90.0f});
    behavior.pOwner = M(0);
    plan->pCurrentBehavior = &behavior;
  }
  void Face(int id, Vec3 at, Vec3 facing) {
    At(id) = at;
    Motion(id).vFacing = facing;
  }

  CPlanInstance* plan = nullptr;
  Behavior behavior;
};

TEST_F(MotionPrimitivesTest, TeleportByArgumentCount) {
  CEllipsoidSurface& bowl = ArenaBowl();
  const ArenaPoint p3 = *ArenaRefPoints[3];
  const ArenaPoint p5 = *ArenaRefPoints[5];
  struct Case {
    const char* name;
    std::vector<std::uint32_t> words;
    int value;
    bool moves;
    Vec3 point;
  };
  const float h = bowl.HeightAt(30.0f, -40.0f);
  const float hl = bowl.HeightAt(12.5f, -20.0f);
  const Case cases[] = {
      {"point", {18, 3}, 0, true, {p3.x, p3.y, p3.z}},
      {"message data", {18, planword::kMessageData}, 5, true, {p5.x, p5.y, p5.z}},
      {"no argument: the value", {18}, 3, true, {p3.x, p3.y, p3.z}},
      {"x, y on the bowl", {18, 30, static_cast<std::uint32_t>(-40)}, 0, true, {30.0f, -40.0f, h}},
      {"local reals", {18, kLocal + 0, kLocal + 1}, 0, true, {12.5f, -20.0f, hl}},
      {"x, y, z", {18, 30, static_cast<std::uint32_t>(-40), kLocal + 2}, 0, true, {30.0f, -40.0f, -90.0f}},
      {"point past the table", {18, 10}, 0, false, {}},
      {"negative point", {18, static_cast<std::uint32_t>(-1)}, 0, false, {}},
      {"value past the table", {18, planword::kMessageData}, 12, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 start = {1.0f, 2.0f, 3.0f};
    At(0) = Motion(0).vPrevPosition = start;
    Motion(0).vVelocity = {4.0f, 5.0f, 6.0f};
    Motion(0).vNormal = {0.0f, 0.0f, 7.0f};
    auto in = Words(c.words);
    Teleport(&context, in.get(), nullptr, c.value);
    if (!c.moves) {
      ExpectNear(At(0), start);
      ExpectNear(Motion(0).vVelocity, {4.0f, 5.0f, 6.0f});
      continue;
    }
    ExpectNear(At(0), c.point);
    ExpectNear(Motion(0).vPrevPosition, c.point);
    ExpectNear(Motion(0).vVelocity, {0.0f, 0.0f, 0.0f});
    const Vec3* n = bowl.NormalAt(c.point);
    ASSERT_NE(n, nullptr);
    ExpectNear(Motion(0).vNormal, *n);
  }
}

TEST_F(MotionPrimitivesTest, TeleportKeepsAHiddenDromerHidden) {
  M(0)->SetVisible(0);
  auto in = Words({18, 20, 20});
  Teleport(&context, in.get(), nullptr, 0);
  EXPECT_EQ(M(0)->IsVisible(), 0);
  EXPECT_FLOAT_EQ(At(0).x, 20.0f);
}

TEST_F(MotionPrimitivesTest, LaunchByPresetOrVector) {
  const Vec3 saved = CameraPresets[2];
  CameraPresets[2] = {0.0f, 3.0f, 4.0f};
  struct Case {
    std::vector<std::uint32_t> words;
    bool moves;
    Vec3 v, facing;
  };
  const Case cases[] = {
      {{19, 2}, true, {0.0f, 3.0f, 4.0f}, {0.0f, 0.6f, 0.8f}},
      {{19, 6, 0, 8}, true, {6.0f, 0.0f, 8.0f}, {0.6f, 0.0f, 0.8f}},
      {{19, 0, 0, 0}, true, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // too short to turn the facing
      {{19, 5}, false, {}, {}},
      {{19, static_cast<std::uint32_t>(-1)}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1]);
    At(0) = {10.0f, 20.0f, -90.0f};
    Motion(0).vFacing = {1.0f, 0.0f, 0.0f};
    Motion(0).vVelocity = {9.0f, 9.0f, 9.0f};
    auto in = Words(c.words);
    Launch(&context, in.get(), nullptr, 0);
    if (!c.moves) {
      ExpectNear(Motion(0).vVelocity, {9.0f, 9.0f, 9.0f});
      continue;
    }
    ExpectNear(Motion(0).vVelocity, c.v);
    ExpectNear(Motion(0).vForce, c.v);
    ExpectNear(At(0), {10.0f, 20.0f, -90.0f});
    ExpectNear(Motion(0).vPrevPosition, Vec3{10.0f, 20.0f, -90.0f} - c.v);
    ExpectNear(Motion(0).vFacing, c.facing);
  }
  CameraPresets[2] = saved;
}

TEST_F(MotionPrimitivesTest, HopSidewaysDrawsSideThenSpeed) {
  for (int hop = 0; hop < 4; ++hop) {
    crt::srand(kSeed + hop);
    const int r1 = crt::rand(), r2 = crt::rand();
    crt::srand(kSeed + hop);
    HopSideways(&context, nullptr, nullptr, 0);
    const float s = (r1 & 1) != 0 ? 1.0f : -1.0f;
    const Vec3 facing = {s * 0.8f, 0.0f, 0.6f};
    ExpectNear(Motion(0).vFacing, facing);
    ExpectNear(Motion(0).vVelocity, facing * (static_cast<float>(50 + r2 % 50) * CurrentMotionTiming().fFrameTime));
  }
}

TEST_F(MotionPrimitivesTest, PlaceAheadAlongTheReferencesForwardAxis) {
  auto* armory = Add<CGoal>(52, {100.0f, 50.0f, -80.0f});
  ASSERT_NE(armory->GetMotion(), nullptr);
  float* r = armory->GetTransform()->GetMatrix();
  // A quarter turn: the forward axis (second column) points along -x.
  r[0] = 0.0f, r[1] = -1.0f, r[4] = 1.0f, r[5] = 0.0f;
  Add<CGoal>(53, {0.0f, 0.0f, 0.0f});  // forward +y
  struct Case {
    std::int16_t message;
    std::vector<std::uint32_t> words;
    int placed;
    Vec3 at;
  };
  const Case cases[] = {
      {5, {96, 10}, 0, {90.0f, 50.0f, -80.0f}},
      {5, {96, 10, 53}, 0, {0.0f, 10.0f, 0.0f}},
      {-1, {96, 3, 20}, 3, {80.0f, 50.0f, -80.0f}},
      {-1, {96, planword::kMessageData, 4, 53}, 2, {0.0f, 4.0f, 0.0f}},
      {5, {96, 10, 60}, -1, {}},       // no such reference
      {-1, {96, 70, 10}, -1, {}},      // no such model
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size());
    for (int id = 0; id < 4; ++id) At(id) = {1.0f, 1.0f, 1.0f};
    context.nMessage = c.message;
    auto in = Words(c.words);
    PlaceAhead(&context, in.get(), nullptr, 2);
    for (int id = 0; id < 4; ++id) ExpectNear(At(id), id == c.placed ? c.at : Vec3{1.0f, 1.0f, 1.0f});
  }
}

TEST_F(MotionPrimitivesTest, SpeedBurstStrengthAndStop) {
  struct Case {
    int n;
    float reserve;
    float strength;
  };
  const Case cases[] = {{8, 1.0f, 11.0f}, {8, 0.2f, 1.0f}, {8, 0.3f, 1.0f}, {4, 0.31f, 21.0f}, {-80, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    SCOPED_TRACE(c.reserve);
    D(0)->GetRatings()->fReserve = c.reserve;
    Motion(0).fThrust = 1.0f;
    Motion(0).fFriction = 0.5f;
    Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
    Motion(0).vVelocity = {0.05f, 0.0f, 0.0f};
    auto in = Words({6, static_cast<std::uint32_t>(c.n)});
    SpeedBurst(&context, in.get(), nullptr, 0);
    const auto bursts = Agenda(0, CSpeedBurst::kType);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<CSpeedBurst*>(bursts[0])->fTarget, c.strength);
    EXPECT_FLOAT_EQ(Motion(0).fSpeedFactor, 1.05f);
    EXPECT_FLOAT_EQ(Motion(0).fThrust, 1.25f);
    EXPECT_FLOAT_EQ(Motion(0).fFriction, 0.1f);
    ExpectNear(Motion(0).vVelocity, {0.0f, 1.0f, 0.0f});
  }
  // A fast owner keeps its velocity.
  Motion(0).vVelocity = {0.2f, 0.0f, 0.0f};
  auto start = Words({6, 8});
  SpeedBurst(&context, start.get(), nullptr, 0);
  ExpectNear(Motion(0).vVelocity, {0.2f, 0.0f, 0.0f});

  auto stop = Words({6, 0});
  SpeedBurst(&context, stop.get(), nullptr, 0);
  EXPECT_TRUE(Agenda(0, CSpeedBurst::kType).empty());
  EXPECT_FLOAT_EQ(Motion(0).fSpeedFactor, 1.0f);
}

TEST_F(MotionPrimitivesTest, ChargeOpponentChoosesTheFirstCloseAlignedOne) {
  struct Case {
    const char* name;
    float y1, y3;        // how far ahead candidates 1 and 3 stand
    Vec3 facing1;        // candidate 1's facing (3 faces +y)
    int holder;          // of the Rok
    int charged;         // -1 none
  };
  const Case cases[] = {
      {"30 vs 20 ahead", 30.0f, 20.0f, {0.0f, 1.0f, 0.0f}, -1, 3},
      {"both close: the first", 20.0f, 10.0f, {0.0f, 1.0f, 0.0f}, -1, 1},
      {"first turned away", 20.0f, 10.0f, {1.0f, 0.0f, 0.0f}, -1, 3},
      {"both too far", 30.0f, 26.0f, {0.0f, 1.0f, 0.0f}, -1, -1},
      {"behind", -10.0f, -20.0f, {0.0f, 1.0f, 0.0f}, -1, -1},
      {"owner holds the Rok", 20.0f, 10.0f, {0.0f, 1.0f, 0.0f}, 0, -1},
      {"partner holds it", 30.0f, 20.0f, {0.0f, 1.0f, 0.0f}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseAgenda(M(0));
    posts.clear();
    Face(0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(1, {0.0f, c.y1, 0.0f}, c.facing1);
    Face(3, {0.0f, c.y3, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(2, {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    if (c.holder >= 0) Hold(kRok, c.holder); else Release(kRok);
    ChargeOpponent(&context, nullptr, nullptr, 0);
    const auto stations = Agenda(0, CRelativePos::kType);
    const auto pulls = Agenda(0, CAttract::kType);
    if (c.charged < 0) {
      EXPECT_TRUE(posts.empty());
      EXPECT_TRUE(stations.empty());
      EXPECT_TRUE(pulls.empty());
      continue;
    }
    EXPECT_EQ(posts, (std::vector<Posted>{{c.charged, 15, 2, 0}}));
    ASSERT_EQ(stations.size(), 1u);
    auto* station = static_cast<CRelativePos*>(stations[0]);
    EXPECT_EQ(station->pReference, M(c.charged));
    EXPECT_EQ(station->nMode, 1);
    EXPECT_EQ(station->pTargetPoint, ArenaRefPoints[1]);
    ExpectNear(station->vOffset, {-7.0f, 3.0f, 0.0f});
    ASSERT_EQ(pulls.size(), 1u);
    auto* pull = static_cast<CAttract*>(pulls[0]);
    EXPECT_EQ(pull->pTarget, M(c.charged));
    EXPECT_EQ(pull->pPoint, ArenaRefPoints[1]);
    EXPECT_FLOAT_EQ(pull->fGain, 0.1f);
    EXPECT_FLOAT_EQ(pull->fFarLimit, 35.0f);
    EXPECT_FLOAT_EQ(pull->fFacingLimit, c.holder >= 0 ? -0.5f : 0.0f);
    EXPECT_EQ(pull->nFrames, c.holder >= 0 ? 200 : 100);
    EXPECT_EQ(pull->bMatchSpeed, 1);
  }
}

TEST_F(MotionPrimitivesTest, CheckTargetQueryIgnoresDownAndFarOpponents) {
  struct Case {
    const char* name;
    float y1, y3;
    float damage1;
    int choice;
  };
  const Case cases[] = {
      {"first ahead", 40.0f, 10.0f, 100.0f, 0},
      {"first down", 10.0f, 20.0f, 2.0f, 1},
      {"first too far", 45.0f, 20.0f, 100.0f, 1},
      {"none", 50.0f, -20.0f, 100.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseAgenda(M(0));
    Face(0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(1, {3.0f, c.y1, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(3, {-3.0f, c.y3, 0.0f}, {0.0f, 1.0f, 0.0f});
    D(1)->GetRatings()->Set(id_RAT_Damage, c.damage1);
    std::int16_t choice = -5;
    CheckTargetQuery(&context, nullptr, &choice, 0);
    EXPECT_EQ(choice, c.choice);
    const auto stations = Agenda(0, CRelativePos::kType);
    if (c.choice == 2) {
      EXPECT_TRUE(stations.empty());
      continue;
    }
    ASSERT_EQ(stations.size(), 1u);
    const int target = c.choice == 0 ? 1 : 3;
    auto* station = static_cast<CRelativePos*>(stations[0]);
    EXPECT_EQ(station->pReference, M(target));
    ExpectNear(station->vOffset, At(0) - At(target));
  }
}

TEST_F(MotionPrimitivesTest, LastHitterIsAnotherDromerOrNone) {
  struct Case {
    int owner, id, stored;
  };
  const Case cases[] = {{0, 0, -1}, {0, 6, -1}, {0, 5, 5}, {0, -1, -1}, {3, 0, 0}, {3, 3, -1}, {2, 102, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    SCOPED_TRACE(c.id);
    context.pOwner = M(c.owner);
    D(c.owner)->nLastHitter = 4;
    auto in = Words({98, static_cast<std::uint32_t>(c.id)});
    SetLastHitter(&context, in.get(), nullptr, 0);
    EXPECT_EQ(D(c.owner)->nLastHitter, c.stored);
  }
  // Not a dromer: nothing to write.
  context.pOwner = M(kRok);
  auto in = Words({98, 1});
  SetLastHitter(&context, in.get(), nullptr, 0);
}

TEST_F(MotionPrimitivesTest, PlanWordOfTheOwnerOrANamedModel) {
  auto one = Words({103, 77});
  SetPlanWord(&context, one.get(), nullptr, 0);
  EXPECT_EQ(D(0)->nPlanSetMarker, 77);
  auto named = Words({103, 5, 3});
  SetPlanWord(&context, named.get(), nullptr, 0);
  EXPECT_EQ(D(3)->nPlanSetMarker, 5);
  EXPECT_EQ(D(0)->nPlanSetMarker, 77);
  auto byValue = Words({103, 0, planword::kMessageData});
  SetPlanWord(&context, byValue.get(), nullptr, 3);
  EXPECT_EQ(D(3)->nPlanSetMarker, 0);
  // Missing models and models that keep no word are left alone.
  auto missing = Words({103, 9, 60});
  SetPlanWord(&context, missing.get(), nullptr, 0);
  auto rok = Words({103, 9, 6});
  SetPlanWord(&context, rok.get(), nullptr, 0);
  EXPECT_EQ(D(0)->nPlanSetMarker, 77);
}

}  // namespace
