// Tests of the rail follower: standing still, a whole lap of the bowl's rim with the change of halves
// at its ends, the heights of the two passes, the remote pass's half-way rule and the rail that
// outlives the process's uses.
#include <gtest/gtest.h>

#include <cmath>

#include "processes/RailFollow.h"
#include "support/motion_rig.h"

namespace {

constexpr float kA = CRailFollow::kRailA, kB = CRailFollow::kRailB;

// x of the rim at y on the half of that sign.
float RimX(float y, float side) { return side * kA * std::sqrt(std::max(0.0f, 1.0f - y * y / (kB * kB))); }

class processes_Rail : public MotionTest {
 protected:
  // A model standing on the rim at y on the half of that sign, at the local pass's height.
  MotionModel* OnRail(int id, float y, float side, float speed, int mode = CModel::kLocal) {
    auto* model = new MotionModel(id, 24);
    scene.RegisterModel(id, model);
    model->nControlMode = mode;
    CSurfaceMotion& m = model->M();
    m.vPosition = m.vPrevPosition = {RimX(y, side), y, mode == CModel::kRemote ? 0.0f : CRailFollow::kLocalZ};
    m.fSpeed = speed;
    m.fSpeedParam = speed / S;  // the top speed the frame derives from it equals the speed
    m.vFacing = {0.0f, side, 0.0f};
    m.vVelocity = m.vFacing * speed;
    return model;
  }
  CRailFollow* Follow(CModel* owner) {
    auto* rail = static_cast<CRailFollow*>(ProcessPoolTable[CRailFollow::kType]->Acquire());
    rail->Init(owner, nullptr);
    rail->Attach();
    return rail;
  }
};

TEST_F(processes_Rail, AModelWithoutSpeedStaysWhereItIsAndKeepsItsFacing) {
  struct Case {
    const char* name;
    int mode;
  } const cases[] = {{"local", CModel::kLocal}, {"remote", CModel::kRemote}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> free = PoolFreeCounts();
    MotionModel* model = OnRail(30, 60.0f, 1.0f, 0.0f, c.mode);
    CSurfaceMotion& m = model->M();
    m.vVelocity = {0.0f, 0.0f, 0.0f};
    m.vFacing = Unit({0.3f, 1.0f, 0.0f});
    const Vec3 at = m.vPosition, facing = m.vFacing;
    Follow(model);
    MotionStepCheck check(m);
    for (int frame = 0; frame < 30; ++frame) {
      m.Update();
      check.AfterFrame();
    }
    EXPECT_VEC_NEAR(m.vPosition, at, 1e-5f);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{}), 0.0f);
    // No direction of travel: the heading it had, never a zero or undefined one.
    EXPECT_VEC_NEAR(m.vFacing, facing, 0.0f);
    scene.RemoveModel(30);
    delete model;
    EXPECT_EQ(PoolFreeCounts(), free);
  }
}

TEST_F(processes_Rail, ASteadyPushGoesRoundTheWholeRimAndBack) {
  const std::vector<int> free = PoolFreeCounts();
  const float speed = 2.0f;
  MotionModel* model = OnRail(30, 0.0f, 1.0f, speed);
  CSurfaceMotion& m = model->M();
  const Vec3 start = m.vPosition;
  Follow(model);
  MotionStepCheck check(m);
  float side = 1.0f, top = 0.0f, bottom = 0.0f;
  std::vector<float> changes;  // y where the point went over to the other half
  int lap = 0;
  for (int frame = 1; frame <= 700 && !lap; ++frame) {
    const Vec3 before = m.vPosition;
    m.Update();
    SCOPED_TRACE(frame);
    const Vec3 p = m.vPosition;
    // Going over to the other half at an end is a reflection there: the point lands a little further
    // round than its speed alone would take it.
    const bool over = p.x != 0.0f && (p.x > 0.0f) != (side > 0.0f);
    check.AfterFrame(over);
    if (over) {
      EXPECT_LT(Vec3Length(p - before), 3.0f * speed);
    }
    ASSERT_NEAR(p.z, CRailFollow::kLocalZ, 0.0f);
    ASSERT_NEAR(p.x * p.x / (kA * kA) + p.y * p.y / (kB * kB), 1.0f, 1e-3f);
    ASSERT_NEAR(Vec3Length(m.vFacing), 1.0f, 1e-5f);
    // The speed stays, the velocity lies along the step just made, and the peers get it per second.
    ASSERT_NEAR(m.fSpeed, speed, 1e-5f);
    EXPECT_VEC_NEAR(m.vVelocity, m.vFacing * speed, 1e-5f);
    EXPECT_VEC_NEAR(m.vNetVelocity, m.vVelocity * (1.0f / S), 1e-3f);
    EXPECT_VEC_NEAR(m.vNormal, (Vec3{0.0f, 0.0f, 1.0f}), 0.0f);
    top = std::max(top, p.y);
    bottom = std::min(bottom, p.y);
    if (over) {
      changes.push_back(p.y);
      side = -side;
    }
    if (changes.size() == 2 && side > 0.0f && p.y >= start.y) lap = frame;
  }
  // Round once: up the positive half, over at +b, down the negative half, over at -b, back up.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_GT(changes[0], kB - 5.0f);
  EXPECT_LT(changes[1], -kB + 5.0f);
  EXPECT_GT(top, kB - 1.0f);
  EXPECT_LT(bottom, -kB + 1.0f);
  // The rim is about 937 long: a lap at 2 a frame is some 470 frames, and ends where it began.
  EXPECT_GT(lap, 440);
  EXPECT_LT(lap, 500);
  EXPECT_LT(Vec3Length(m.vPosition - start), 2.0f * speed);
  EXPECT_GT(check.fLongest, 0.9f * speed);
  scene.RemoveModel(30);
  delete model;
  EXPECT_EQ(PoolFreeCounts(), free);
}

TEST_F(processes_Rail, TheLocalPassHoldsTheModelBelowTheRimAndTheRemoteOnIt) {
  struct Case {
    const char* name;
    int mode;
    float z;
  } const cases[] = {{"local", CModel::kLocal, -1.0f}, {"remote", CModel::kRemote, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* model = OnRail(30, -40.0f, -1.0f, 1.5f, c.mode);
    CSurfaceMotion& m = model->M();
    m.vPosition.z = 7.0f;  // wherever it was: the first frame puts it on its height
    m.vNetVelocity = {9.0f, 9.0f, 9.0f};
    Follow(model);
    for (int frame = 0; frame < 20; ++frame) {
      m.Update();
      ASSERT_EQ(m.vPosition.z, c.z) << frame;
    }
    // Only the local pass tells the peers its velocity.
    if (c.mode == CModel::kRemote)
      EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{9.0f, 9.0f, 9.0f}), 0.0f);
    else
      EXPECT_VEC_NEAR(m.vNetVelocity, m.vVelocity * (1.0f / S), 1e-3f);
    scene.RemoveModel(30);
    delete model;
  }
}

TEST_F(processes_Rail, TheRemotePassGoesHalfWayToWhereThePeerSaysItIsOneFrameOn) {
  const std::vector<int> free = PoolFreeCounts();
  MotionModel* model = OnRail(30, 20.0f, 1.0f, 1.0f, CModel::kRemote);
  CSurfaceMotion& m = model->M();
  m.vNetVelocity = {1.0f, 1.0f, 1.0f};  // what the pass must leave alone when no news came
  Follow(model);

  // No news: on along the rail by the velocity.
  m.Update();
  EXPECT_NEAR(m.vPosition.y, 21.0f, 0.01f);
  EXPECT_NEAR(m.vPosition.x, RimX(m.vPosition.y, 1.0f), 1e-3f);
  EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{1.0f, 1.0f, 1.0f}), 0.0f);

  // The peer has it at y 30 going 36 a second along y: one frame on is y 32, half way from 21 is 26.5.
  const Vec3 there = {RimX(30.0f, 1.0f), 30.0f, 0.0f};
  ASSERT_TRUE(m.SetNetInput(there, Vec3{0.0f, 36.0f, 0.0f}, 0));
  m.Update();
  EXPECT_EQ(m.bNetFresh, 0);
  EXPECT_NEAR(m.vPosition.y, 26.5f, 0.05f);
  EXPECT_NEAR(m.vPosition.x, RimX(m.vPosition.y, 1.0f), 1e-3f);
  EXPECT_EQ(m.vPosition.z, 0.0f);
  // It faces the way it was sent, at its own speed.
  const Vec3 sent = Unit(Vec3{there.x, 32.0f, 0.0f} - Vec3{RimX(21.0f, 1.0f), 21.0f, 0.0f});
  EXPECT_VEC_NEAR(m.vFacing, sent, 1e-3f);
  EXPECT_NEAR(Vec3Length(m.vVelocity), 1.0f, 1e-5f);
  EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{0.0f, 36.0f, 0.0f}), 0.0f);

  // The news is used once: the next frame goes on by the velocity alone.
  const float y = m.vPosition.y;
  m.Update();
  EXPECT_NEAR(m.vPosition.y - y, 1.0f * m.vFacing.y / std::hypot(m.vFacing.x, m.vFacing.y), 0.05f);
  scene.RemoveModel(30);
  delete model;
  EXPECT_EQ(PoolFreeCounts(), free);
}

TEST_F(processes_Rail, TheRailOutlivesReleasesAndServesTheNextOwner) {
  MotionModel* first = OnRail(30, 0.0f, 1.0f, 2.0f);
  CRailFollow* rail = Follow(first);
  const CTrackCurve* curve = &rail->Rail();
  // Round past +b, so the rail's walker stands on the negative half.
  for (int frame = 0; frame < 150; ++frame) first->M().Update();
  ASSERT_LT(first->M().vPosition.x, 0.0f);
  rail->Release();
  EXPECT_TRUE(rail->bFree);
  EXPECT_EQ(rail->pvPosition, nullptr);

  // The same process again, for a model on the positive half: same rail, still the rim, and the
  // walker goes over to the owner's half rather than throwing it across the arena.
  MotionModel* second = OnRail(31, -50.0f, 1.0f, 2.0f);
  CRailFollow* again = Follow(second);
  ASSERT_EQ(again, rail);
  EXPECT_EQ(&again->Rail(), curve);
  ASSERT_NE(curve->First()->pfnX, nullptr);
  MotionStepCheck check(second->M());
  for (int frame = 0; frame < 10; ++frame) {
    second->M().Update();
    check.AfterFrame();
    EXPECT_GT(second->M().vPosition.x, 0.0f);
  }
  EXPECT_NEAR(second->M().vPosition.y, -30.0f, 0.5f);
}

}  // namespace
