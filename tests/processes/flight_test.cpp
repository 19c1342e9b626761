// Tests of the flight processes: the bounce off the arena bowl's wall and rim, the speed cap and the
// climb limit, the steered flight into a dromer's hand, and the network following both share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "processes/Flight.h"
#include "support/motion_rig.h"

namespace {

// Each test puts a model in the rig's scene, attaches a pooled process to it, runs one pass and
// compares the model's motion state and posted messages with values worked out by hand. Velocities
// are distance per frame and S is the frame time, so 80 a second is 80 * S; network velocities are
// per second, 18 times the frame value. The longer runs step the model frame by frame and check
// that its motion stays bounded. Message counts build up in the shared scene, so a loop that
// reuses a model id clears them between cases. The steered tests extend this fixture with a target
// whose hand has a known rotation.
class processes_Flight : public MotionTest {
 protected:
  // T::kType picks the pool, so the cast holds only if that pool hands out T objects. Init comes
  // before Attach because it binds the process to its owner and may already change the motion, as
  // the climb limit does.
  template <class T>
  T* Take(CModel* owner) {
    auto* p = static_cast<T*>(ProcessPoolTable[T::kType]->Acquire());
    p->Init(owner, nullptr);
    p->Attach();
    return p;
  }
  // A model in the air at p with velocity v (distance per frame), on the bowl as its surface.
  MotionModel* Flyer(int id, const Vec3& p, const Vec3& v, CSurface* surface = &ArenaBowl()) {
    auto* model = new MotionModel(id, 2);
    scene.RegisterModel(id, model);
    CSurfaceMotion& m = model->M();
    m.pSurface = surface;
    m.vPosition = m.vPrevPosition = p;
    m.vVelocity = v;
    m.fSpeed = Vec3Length(v);
    // A model at rest has no direction to normalise, so it keeps its default facing. The steered
    // tests start this way and set fSpeed on their own.
    if (m.fSpeed > 0.0f) m.vFacing = Unit(v);
    m.fGravityStep = 32.0f * S * S;
    // High enough that the cap of twice the top speed, 100 a frame, stays out of the way unless a
    // test lowers it.
    m.fTopSpeed = 50.0f;
    m.fElasticity = 1.0f;
    return model;
  }
  // The processes are released while their owner still exists, and the model leaves the scene
  // before it is deleted. The tests that compare pool counts depend on this release.
  void Drop(CModel* model) {
    ReleaseAgenda(model);
    scene.RemoveModel(model->GetID());
    delete model;
  }
  // Left side of the ellipsoid equation: below 1 is inside, 1 is on the wall and above 1 is
  // outside. It does not tell the bowl from the space over its rim, which begins at z = 0.
  static float Ellipse(const Vec3& p) {
    const CEllipsoidSurface& b = ArenaBowl();
    return p.x * p.x * b.fInvA2 + p.y * p.y * b.fInvB2 + p.z * p.z * b.fInvC2;
  }
  // Velocity lost to gravity in one frame, the same value Flyer stores in fGravityStep: 32 / 324,
  // or about 0.099. A local step lowers the position by half of it, the mean over the frame.
  const float g = 32.0f * S * S;
};

TEST_F(processes_Flight, InitLimitsTheClimbToEightyUnitsASecond) {
  struct Case {
    float vz, expected;  // distance per second
  } const cases[] = {{200.0f, 80.0f}, {80.5f, 80.0f}, {80.0f, 80.0f}, {30.0f, 30.0f}, {-300.0f, -300.0f}};
  // Only the upward part is limited: 200 a second becomes 80, while a fall of 300 and the sideways
  // velocity pass unchanged. The network target must start at the model's own position, or the
  // first remote pass would pull it elsewhere.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vz);
    MotionModel* model = Flyer(30, {0.0f, 0.0f, -50.0f}, {1.0f, 2.0f, c.vz * S});
    auto* fly = Take<CProjectAndBounce>(model);
    EXPECT_NEAR(model->M().vVelocity.z, c.expected * S, 1e-6f);
    EXPECT_EQ(model->M().vVelocity.x, 1.0f);
    EXPECT_VEC_NEAR(fly->vNetTarget, model->M().vPosition, 0.0f);
    EXPECT_EQ(fly->nLocal, 0);
    Drop(model);
  }
}

TEST_F(processes_Flight, InsideTheBowlAFlyerIsOnlyIntegrated) {
  MotionModel* model = Flyer(30, {10.0f, 20.0f, -60.0f}, {1.0f, 0.5f, 0.2f});
  Take<CProjectAndBounce>(model)->Process(0);
  CSurfaceMotion& m = model->M();
  // The position takes the starting velocity and half of g, -60 + 0.2 - 0.5g, while the velocity
  // loses the whole g. The network velocity is then the new velocity, gravity included, times 18.
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{11.0f, 20.5f, -59.8f - 0.5f * g}), 1e-5f);
  EXPECT_VEC_NEAR(m.vVelocity, (Vec3{1.0f, 0.5f, 0.2f - g}), 1e-6f);
  EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{18.0f, 9.0f, (0.2f - g) * 18.0f}), 1e-4f);
  EXPECT_VEC_NEAR(m.vNormal, *ArenaBowl().NormalAt(m.vPosition), 1e-6f);
  EXPECT_EQ(Posted(30, CProjectAndBounce::kBounceMessage), 0);
  EXPECT_EQ(Posted(30, CProjectAndBounce::kOutOfBowlMessage), 0);
}

TEST_F(processes_Flight, CrossingTheWallPutsTheFlyerBackAndReportsTheBounce) {
  // A fall through the floor, a glancing pass through the side wall and a climb out through the end.
  struct Case {
    const char* name;
    Vec3 p, v;
  } const cases[] = {
      {"through the floor", {2.0f, 0.0f, -104.0f}, {1.0f, 0.0f, -3.0f}},
      {"through the side wall", {100.0f, 10.0f, -20.0f}, {4.0f, 1.0f, -1.0f}},
      {"out through the end, rising", {0.0f, 170.0f, -40.0f}, {0.5f, 8.0f, 2.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    MotionModel* model = Flyer(30, c.p, c.v);
    CSurfaceMotion& m = model->M();
    // A force that isn't zero shows that a bounce leaves it alone, unlike a flyer that ends the
    // frame outside the bowl.
    m.vForce = {0.5f, 0.5f, 0.5f};
    ASSERT_LE(Ellipse(c.p), 1.0f);
    // Where the step would end with no wall. The asserts make sure the case really starts inside
    // and crosses. The steepest climb here, 2 a frame, is under the limit of 80 * S, about 4.44,
    // so Init leaves c.v as given.
    const Vec3 through = c.p + c.v + Vec3{0.0f, 0.0f, -0.5f * g};
    ASSERT_GT(Ellipse(through), 1.0f);
    Take<CProjectAndBounce>(model)->Process(0);
    EXPECT_EQ(Posted(30, CProjectAndBounce::kBounceMessage), 1);
    EXPECT_EQ(Posted(30, CProjectAndBounce::kOutOfBowlMessage), 0);
    EXPECT_LE(Ellipse(m.vPosition), 1.0f + 1e-5f);
    // Turned back off the wall: the velocity now runs inward along the wall's normal there.
    EXPECT_GT(Vec3Dot(m.vVelocity, m.vNormal), 0.0f);
    // The corrected position must stay close to the uncorrected one, so a flyer put back at some
    // distant point of the wall would fail even though it is inside.
    EXPECT_LT(Vec3Length(m.vPosition - through), Vec3Length(c.v) + 1.0f);
    EXPECT_VEC_NEAR(m.vForce, (Vec3{0.5f, 0.5f, 0.5f}), 0.0f);
    Drop(model);
  }
}

TEST_F(processes_Flight, ALandingOnTheFloorIsABounceWhereverItFalls) {
  // Crossing points are found to float precision, so a good share of them lie a hair outside the
  // wall: each must still count as a bounce.
  std::srand(7);
  int crossings = 0;
  for (int i = 0; i < 300; ++i) {
    const float x = static_cast<float>(std::rand() % 1600 - 800) / 10.0f;
    const float y = static_cast<float>(std::rand() % 3000 - 1500) / 10.0f;
    const float z = ArenaBowl().HeightAt(x, y);
    // Skips points near or above the rim, where a drop would not be a plain landing on the floor.
    if (z > -5.0f) continue;
    const Vec3 p = {x, y, z + 1.5f}, v = {0.7f, -0.3f, -3.0f};
    // Keeps only starts inside the bowl whose step ends outside. Gravity is left out of this
    // check; it only pushes the end point further down.
    if (Ellipse(p) > 1.0f || Ellipse(p + v) <= 1.0f) continue;
    scene.ClearMessages();
    MotionModel* model = Flyer(30, p, v);
    Take<CProjectAndBounce>(model)->Process(0);
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    EXPECT_EQ(Posted(30, CProjectAndBounce::kBounceMessage), 1);
    EXPECT_EQ(Posted(30, CProjectAndBounce::kOutOfBowlMessage), 0);
    ++crossings;
    Drop(model);
  }
  // Guards against the filters above skipping nearly everything, which would let the loop pass
  // without testing much.
  EXPECT_GT(crossings, 100);
}

TEST_F(processes_Flight, AFlyerThatStaysOutsideBelowTheRimLosesItsForce) {
  // Without elasticity it slides along the wall, and the rest of the frame takes it out of the bowl.
  MotionModel* model = Flyer(30, {0.0f, 170.0f, -40.0f}, {0.5f, 8.0f, 2.0f});
  CSurfaceMotion& m = model->M();
  // The start and velocity are those of the rising case in the wall test, which bounces with
  // elasticity 1. Only this value differs, and it turns the bounce into an out-of-bowl message and
  // a cleared force.
  m.fElasticity = 0.0f;
  m.vForce = {0.5f, 0.5f, 0.5f};
  Take<CProjectAndBounce>(model)->Process(0);
  EXPECT_GT(Ellipse(m.vPosition), 1.0f);
  EXPECT_LT(m.vPosition.z, 0.0f);
  EXPECT_VEC_NEAR(m.vForce, (Vec3{}), 0.0f);
  EXPECT_EQ(Posted(30, CProjectAndBounce::kOutOfBowlMessage), 1);
  EXPECT_EQ(Posted(30, CProjectAndBounce::kBounceMessage), 0);
}

TEST_F(processes_Flight, AboveTheBowlTheRimTurnsTheFlyerBackKeepingItsClimb) {
  struct Case {
    const char* name;
    Vec3 p, v;
  } const cases[] = {
      {"over the end", {0.0f, 186.0f, 5.0f}, {0.0f, 3.0f, 1.0f}},
      {"over a side", {104.0f, 5.0f, 20.0f}, {2.0f, 0.0f, -0.5f}},
      {"over a corner", {70.0f, 135.0f, 2.0f}, {3.0f, 3.0f, 0.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* model = Flyer(30, c.p, c.v);
    CSurfaceMotion& m = model->M();
    Take<CProjectAndBounce>(model)->Process(0);
    // All three cases end above z = 0, for example 5 + 1 - 0.5g = 5.95 over the end. There only x
    // and y are moved to the rim, and the height and vertical velocity stay those of free flight.
    const Vec3 flown = c.p + c.v + Vec3{0.0f, 0.0f, -0.5f * g};
    Vec3 rim;
    ArenaBowl().NearestPoint(flown, rim);
    EXPECT_NEAR(m.vPosition.x, rim.x, 1e-4f);
    EXPECT_NEAR(m.vPosition.y, rim.y, 1e-4f);
    EXPECT_NEAR(m.vPosition.z, flown.z, 1e-5f);
    EXPECT_NEAR(m.vVelocity.z, c.v.z - g, 1e-6f);
    // At z = 0 the ellipsoid's normal is level, so this checks the horizontal turn alone, whatever
    // the flyer's climb.
    const Vec3 inward = *ArenaBowl().NormalAt(Vec3{rim.x, rim.y, 0.0f});
    EXPECT_GT(Vec3Dot(m.vVelocity, inward), 0.0f);
    Drop(model);
  }
}

TEST_F(processes_Flight, AFlyerOnAPlaneTakesTheBowlAsItsSurface) {
  struct Case {
    const char* name;
    CSurface* surface;
  } const cases[] = {{"a plane", &flat}, {"none", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* model = Flyer(30, {0.0f, 0.0f, -104.0f}, {1.0f, 0.0f, -3.0f}, c.surface);
    auto* fly = Take<CProjectAndBounce>(model);
    EXPECT_EQ(fly->pSurface, c.surface);
    // The surface is swapped during the first pass, not in Init, and the same pass already tests
    // against the bowl. Starting at -104 and falling 3, the flyer would otherwise go through the
    // floor unnoticed.
    fly->Process(0);
    EXPECT_EQ(fly->pSurface, &ArenaBowl());
    EXPECT_EQ(model->M().pSurface, &ArenaBowl());
    EXPECT_EQ(Posted(30, CProjectAndBounce::kBounceMessage), 1);  // the bowl's floor stopped it
    scene.ClearMessages();
    Drop(model);
  }
}

TEST_F(processes_Flight, TheSpeedNeverExceedsTwiceTheTopSpeed) {
  struct Case {
    Vec3 v;
    float top;
  } const cases[] = {{{20.0f, 0.0f, 0.0f}, 5.0f}, {{3.0f, -4.0f, 1.0f}, 1.0f}, {{1.0f, 1.0f, 0.0f}, 5.0f}};
  for (const Case& c : cases) {
    MotionModel* model = Flyer(30, {0.0f, 0.0f, -50.0f}, c.v);
    CSurfaceMotion& m = model->M();
    m.fTopSpeed = c.top;
    Take<CProjectAndBounce>(model)->Process(0);
    // The cap applies after gravity and shortens the whole vector, keeping its direction. With v =
    // 20 and a top speed of 5 the result is 10, while the last case, about 1.4 against a limit of
    // 10, is untouched.
    const Vec3 v = c.v + Vec3{0.0f, 0.0f, -g};
    const float expected = std::min(Vec3Length(v), 2.0f * c.top);
    EXPECT_NEAR(m.fSpeed, expected, 1e-5f);
    EXPECT_VEC_NEAR(m.vVelocity, Unit(v) * expected, 1e-5f);
    Drop(model);
  }
}

TEST_F(processes_Flight, BouncingRoundTheBowlStaysFiniteAndWithinTwiceTheTopSpeed) {
  // Taken before any process is acquired, so equal counts after Drop show that the process went
  // back to its pool.
  const std::vector<int> start = PoolFreeCounts();
  MotionModel* model = Flyer(30, {20.0f, -30.0f, -10.0f}, {5.0f, 7.0f, 4.0f});
  CSurfaceMotion& m = model->M();
  m.fSpeedParam = 120.0f;  // distance per second; Update gives the top speed per frame from it
  Take<CProjectAndBounce>(model);
  const CEllipsoidSurface& bowl = ArenaBowl();
  ExpectBoundedSteps(model, 400, [&](int) {
    // Back onto the rim is a designed jump.
    const Vec3& p = m.vPosition;
    // True when the flyer is at or above rim height and its x and y lie on the rim's ellipse,
    // which is where the rim correction puts it.
    return p.z >= 0.0f && std::fabs(p.x * p.x * bowl.fInvA2 + p.y * p.y * bowl.fInvB2 - 1.0f) < 1e-4f;
  });
  EXPECT_GT(Posted(30, CProjectAndBounce::kBounceMessage), 0);
  Drop(model);
  EXPECT_EQ(PoolFreeCounts(), start);
}

// The steered flight.

class processes_FlightSteer : public processes_Flight {
 protected:
  // A dromer with sixteen parts, standing at p facing +y, its hand turned a quarter round.
  PartsModel* Dromer(int id, const Vec3& p) {
    auto* d = new PartsModel(id, 1, 16);
    scene.RegisterModel(id, d);
    CSurfaceMotion& m = d->M();
    m.vPosition = m.vPrevPosition = p;
    m.vFacing = {0.0f, 1.0f, 0.0f};
    m.vVelocity = {0.0f, 0.4f, 0.0f};
    m.fSpeed = 0.4f;
    d->PlaceParts();
    // Set after PlaceParts has positioned the parts. Later PlaceParts calls must keep this
    // rotation, since the moving-target test still expects the hand offset to be turned by it.
    CTransform& hand = d->pComponents[CFlightSteer::kHandComponent].tWorld;
    hand.At(0, 0) = 0.0f;
    hand.At(0, 1) = -1.0f;
    hand.At(1, 0) = 1.0f;
    hand.At(1, 1) = 0.0f;
    return d;
  }
};

TEST_F(processes_FlightSteer, FliesStraightAtThePointInFrontOfTheTarget) {
  PartsModel* target = Dromer(2, {30.0f, 0.0f, -80.0f});
  MotionModel* rok = Flyer(6, {0.0f, 0.0f, -80.0f}, {0.0f, 0.0f, 0.0f});
  CSurfaceMotion& m = rok->M();
  m.fSpeed = 2.0f;
  auto* steer = Take<CFlightSteer>(rok);
  steer->SetTargetModel(2);
  ASSERT_EQ(steer->pTarget, target);
  steer->Process(0);
  // The aim point is six units along the target's facing: (30, 6, -80), seen from (0, 0, -80). The
  // step's length comes from fSpeed, as the velocity starts at zero, and gravity plays no part.
  const Vec3 D = Unit(Vec3{30.0f, 6.0f, 0.0f});
  EXPECT_VEC_NEAR(m.vVelocity, D * 2.0f, 1e-6f);
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{0.0f, 0.0f, -80.0f} + D * 2.0f), 1e-5f);
  EXPECT_VEC_NEAR(m.vNetVelocity, D * 36.0f, 1e-4f);
  EXPECT_EQ(scene.nMessages, 0);
}

TEST_F(processes_FlightSteer, OnArrivalADromerTakesItIntoItsHandAndAnythingElseIsTold) {
  struct Case {
    const char* name;
    int targetId, type;
    bool dromer;
  } const cases[] = {{"a dromer", 3, 1, true}, {"the Rok", 6, 2, false}, {"a goal", 7, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    const Vec3 at = {10.0f, 20.0f, -90.0f};
    CModel* target = nullptr;
    if (c.dromer) {
      target = Dromer(c.targetId, at);
    } else {
      target = Flyer(c.targetId, at, {0.1f, 0.0f, 0.0f});
      target->GetMotion()->vFacing = {0.0f, 1.0f, 0.0f};
    }
    // Within six units of the point six in front of the target.
    MotionModel* owner = Flyer(40, {11.0f, 24.0f, -90.0f}, {0.0f, -1.0f, 0.0f});
    CSurfaceMotion& m = owner->M();
    auto* steer = Take<CFlightSteer>(owner);
    steer->SetTargetModel(static_cast<std::int16_t>(c.targetId));
    steer->Process(0);
    if (c.dromer) {
      auto* d = static_cast<PartsModel*>(target);
      // (0, 0.25, 0) through the hand's quarter turn: (-0.25, 0, 0) from where the hand stands.
      EXPECT_VEC_NEAR(m.vPosition, (d->Part(CFlightSteer::kHandComponent) + Vec3{-0.25f, 0.0f, 0.0f}), 1e-5f);
      EXPECT_VEC_NEAR(m.vVelocity, d->M().vVelocity, 0.0f);
      EXPECT_VEC_NEAR(m.vFacing, d->M().vFacing, 0.0f);
      EXPECT_EQ(m.fSpeed, d->M().fSpeed);
      EXPECT_EQ(Posted(40, CFlightSteer::kCaughtMessage), 1);
      // The caught message carries the id of the model that made the catch.
      EXPECT_EQ(scene.anMsgValue[0], c.targetId);
      EXPECT_EQ(Posted(40, CFlightSteer::kArrivedMessage), 0);
    } else {
      EXPECT_VEC_NEAR(m.vPosition, (Vec3{11.0f, 24.0f, -90.0f}), 0.0f);  // where the last step put it
      EXPECT_EQ(Posted(40, CFlightSteer::kArrivedMessage), 1);
      EXPECT_EQ(Posted(40, CFlightSteer::kCaughtMessage), 0);
    }
    // The owner goes first, so no process is left holding a pointer to a deleted target.
    Drop(owner);
    Drop(target);
  }
}

TEST_F(processes_FlightSteer, SetTargetModelTakesOnlyModelsOfTheObjectTable) {
  PartsModel* target = Dromer(2, {30.0f, 0.0f, -80.0f});
  MotionModel* owner = Flyer(40, {0.0f, 0.0f, -80.0f}, {0.0f, 0.0f, 0.0f});
  auto* steer = Take<CFlightSteer>(owner);
  EXPECT_EQ(steer->pTarget, nullptr);
  struct Case {
    std::int16_t id;
    CModel* expected;
  } const cases[] = {{2, target}, {102, nullptr}, {2, target}, {-1, nullptr}, {2, target}, {50, nullptr},
                     {2, target}, {3000, nullptr}};
  for (const Case& c : cases) {
    steer->SetTargetModel(c.id);
    EXPECT_EQ(steer->pTarget, c.expected) << c.id;
  }
  // Without a target it only hands the pass on.
  owner->M().fSpeed = 3.0f;
  steer->Process(0);
  EXPECT_VEC_NEAR(owner->M().vPosition, (Vec3{0.0f, 0.0f, -80.0f}), 0.0f);
  EXPECT_EQ(scene.nMessages, 0);
}

TEST_F(processes_FlightSteer, AFlightToAMovingDromerStaysWithinTwiceTheTopSpeedUntilTheCatch) {
  const std::vector<int> start = PoolFreeCounts();
  PartsModel* target = Dromer(2, {40.0f, 60.0f, -60.0f});
  MotionModel* owner = Flyer(40, {-30.0f, -40.0f, -70.0f}, {0.0f, 0.0f, 0.0f});
  CSurfaceMotion& m = owner->M();
  m.fSpeedParam = 54.0f;
  m.fSpeed = 3.0f;  // distance per frame: 1.5 top speeds
  Take<CFlightSteer>(owner)->SetTargetModel(2);
  int caught = -1;
  // The way to the aim point is about 127 units, some 45 frames at 3 a frame with the target
  // drawing away, so 200 frames leave ample room.
  for (int frame = 0; frame < 200 && caught < 0; ++frame) {
    CSurfaceMotion& t = target->M();
    t.vPosition = t.vPosition + t.vVelocity;
    target->PlaceParts();
    // The target moves before the owner steps, so the owner steers at this frame's position. The
    // catch moves it from up to six units off the aim point into the hand, a jump the callback
    // allows.
    ExpectBoundedSteps(owner, 1, [&](int) { return Posted(40, CFlightSteer::kCaughtMessage) > 0; });
    if (Posted(40, CFlightSteer::kCaughtMessage) > 0) caught = frame;
  }
  EXPECT_GT(caught, 0);
  // The loop stops on the frame of the catch, so the hand has not moved on since the owner was
  // placed in it.
  EXPECT_VEC_NEAR(m.vPosition, (target->Part(CFlightSteer::kHandComponent) + Vec3{-0.25f, 0.0f, 0.0f}), 1e-4f);
  Drop(owner);
  EXPECT_EQ(PoolFreeCounts(), start);
}

// The remote pass of both.

TEST_F(processes_Flight, TheRemotePassFollowsTheReceivedPositionWithSplitGravity) {
  // Both types must give the same numbers, so the process is driven through the base class.
  for (int type : {CProjectAndBounce::kType, CFlightSteer::kType}) {
    SCOPED_TRACE(type);
    // Between receipts: the target point runs on by the velocity, the spring follows it.
    MotionModel* model = Flyer(30, {10.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
    CSurfaceMotion& m = model->M();
    CProcess* p = ProcessPoolTable[type]->Acquire();
    p->Init(model, nullptr);
    p->Attach();
    if (type == CProjectAndBounce::kType) {
      // A nonzero flag would make ProcessRemote fly the local step, and the numbers below would
      // not apply.
      ASSERT_EQ(static_cast<CProjectAndBounce*>(p)->nLocal, 0);
    }
    const float S2 = S * S;
    p->ProcessRemote(0);
    // Target (11, 0, -50 - 16 S^2); velocity (1 + S^2, 0, -16 S^2 (2 + S^2)).
    EXPECT_NEAR(m.vVelocity.z, -32.0f * S2, 16.0f * S2 * S2 + 1e-7f);
    EXPECT_NEAR(m.vVelocity.x, 1.0f + S2, 1e-6f);
    EXPECT_VEC_NEAR(m.vPrevPosition, (Vec3{10.0f, 0.0f, -50.0f}), 0.0f);
    EXPECT_NEAR(m.vPosition.x, 11.0f + S2, 1e-5f);
    // The remote step moves by the final velocity with both halves of gravity in it, where the
    // local step drops by only half of g.
    EXPECT_NEAR(m.vPosition.z, -50.0f + m.vVelocity.z, 1e-5f);
    EXPECT_NEAR(m.fSpeed, Vec3Length(m.vVelocity), 1e-6f);
    EXPECT_VEC_NEAR(m.vFacing, Unit(m.vVelocity), 1e-6f);
    EXPECT_VEC_NEAR(m.vNormal, *ArenaBowl().NormalAt(m.vPosition), 1e-6f);

    // A receipt: the velocity as received, the spring toward the received position.
    m.vNetPosition = {20.0f, 5.0f, -40.0f};
    m.vNetVelocity = {36.0f, 0.0f, 18.0f};
    m.bNetFresh = 1;
    const Vec3 at = m.vPosition;
    p->ProcessRemote(0);
    EXPECT_EQ(m.bNetFresh, 0);
    // 36 and 18 a second become 2 and 1 a frame. The spring pulls toward the received position
    // itself, not yet advanced by the velocity, and only one half of gravity appears, unlike
    // between receipts. The old position is saved first because the pass overwrites it.
    const Vec3 v = Vec3{2.0f, 0.0f, 1.0f} + (m.vNetPosition - at) * S2 + Vec3{0.0f, 0.0f, -16.0f * S2};
    EXPECT_VEC_NEAR(m.vVelocity, v, 1e-5f);
    EXPECT_VEC_NEAR(m.vPosition, at + v, 1e-4f);
    Drop(model);
  }
}

TEST_F(processes_Flight, ALocalFlagMakesTheRemotePassFlyTheLocalStep) {
  MotionModel* model = Flyer(30, {10.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
  CSurfaceMotion& m = model->M();
  auto* fly = Take<CProjectAndBounce>(model);
  fly->nLocal = 1;
  // Placed far off and marked fresh, so taking the receipt would clearly bend the flight: 7 a
  // second alone would add about 0.39 to y.
  m.vNetPosition = {80.0f, 80.0f, -10.0f};
  m.bNetFresh = 1;
  m.vNetVelocity = {7.0f, 7.0f, 7.0f};
  fly->ProcessRemote(0);
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{11.0f, 0.0f, -50.0f - 0.5f * g}), 1e-5f);
  // The receipt stays unread, and the network velocity is not replaced by the flown one as it is
  // in an ordinary local pass.
  EXPECT_EQ(m.bNetFresh, 1);
  EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{7.0f, 7.0f, 7.0f}), 0.0f);  // the local flag keeps it
}

}  // namespace
