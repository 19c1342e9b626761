// The process and motion-setting primitives on the fake scene: the processes they attach and their
// settings, the motion fields they write, and what they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ai/Behavior.h"
#include "ai/PlanPrimitives.h"
#include "ai/ProcessPrimitives.h"
#include "ai/PrimitiveShared.h"
#include "input/KeyboardController.h"
#include "processes/Avoid.h"
#include "processes/CameraTracks.h"
#include "processes/ProcessPools.h"
#include "processes/SpeedBurst.h"
#include "processes/SpinDown.h"
#include "processes/Steering.h"
#include "support/compile_plan.h"
#include "support/fake_scene.h"
#include "support/match_fixture.h"
#include "support/slot_counter.h"
#include "world/AnimController.h"
#include "world/Camera.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Read afresh at each use, so the expected values follow the timing in force at that moment.
float T() { return CurrentMotionTiming().fFrameTime; }

class RecordingController : public CAnimController {
 public:
  // The rate is stored as well as recorded, so a second call multiplies what the first one left.
  void SetRate(float factor) override { rates.push_back(fSpeedFactor = factor); }
  std::vector<float> rates;
};

class ProcessPrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    ForgetBadPlanWords();
    UseProcessPools();
    // The plan points at the fixture's own behaviour rather than one of its own, so a test can
    // choose the first child process the primitives find there.
    plan = &GivePlan(0);
    behavior.pOwner = M(0);
    plan->pCurrentBehavior = &behavior;
  }
  // Null stands for several pulls as well as for none, so a primitive that attaches twice fails
  // the check.
  CAttract* OnlyPull(int id) {
    const auto pulls = Agenda(id, CAttract::kType);
    return pulls.size() == 1 ? static_cast<CAttract*>(pulls[0]) : nullptr;
  }
  // The behaviour's first child: a process of the type from its pool, set up for the owner.
  template <class P>
  P* Child(CModel* owner) {
    auto* p = static_cast<P*>(ProcessPoolTable[P::kType]->Acquire());
    p->Init(owner, &behavior);
    // The process goes in as a child and is not put on the owner's agenda, which is why tests can
    // expect Agenda to be empty while it exists. An earlier child is simply overwritten, so a test
    // that is done with one releases it to its pool.
    behavior.apChildren[0] = p;
    return p;
  }
  void Face(int id, Vec3 at, Vec3 facing, Vec3 velocity = {}) {
    At(id) = at;
    Motion(id).vFacing = facing;
    Motion(id).vVelocity = velocity;
  }

  CPlanInstance* plan = nullptr;
  Behavior behavior;
};

TEST_F(ProcessPrimitivesTest, SetFrictionOnADromerAndOnTheMainCamera) {
  struct Case {
    std::uint32_t percent;
    float friction, factor;
  };
  // The percentage becomes a fraction. Up to 25 the speed factor of 1.4 is kept, and from 26 it
  // goes back to 1.0.
  const Case cases[] = {{30, 0.3f, 1.0f}, {20, 0.2f, 1.4f}, {25, 0.25f, 1.4f}, {26, 0.26f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    Motion(0).fSpeedFactor = 1.4f;
    // The first word is the primitive's own slot number and the arguments start at the second,
    // here and in the other calls.
    SetFriction(&context, Words({29, c.percent}).get(), nullptr, 0);
    EXPECT_FLOAT_EQ(Motion(0).fFriction, c.friction);
    EXPECT_FLOAT_EQ(Motion(0).fSpeedFactor, c.factor);
  }

  // The main camera moves its track instead.
  Camera* camera = Add<Camera>(Sceneman::kMainCamera);
  context.pOwner = camera;
  GivePlan(Sceneman::kMainCamera).pCurrentBehavior = &behavior;
  behavior.pOwner = camera;
  auto* track = Child<CTrackTraj>(camera);
  // Kept for comparison: with a camera as owner the argument must not reach the friction.
  const float friction = camera->GetMotion()->fFriction;
  SetFriction(&context, Words({29, 40}).get(), nullptr, 0);
  // The track takes the 40 as it is, not divided by 100 as friction is.
  EXPECT_FLOAT_EQ(track->fPosition, 40.0f);
  EXPECT_FLOAT_EQ(camera->GetMotion()->fFriction, friction);
  ProcessPoolTable[CTrackTraj::kType]->Release(track);

  // A first child of another kind is left alone.
  auto* seek = Child<CSeekObject>(camera);
  SetFriction(&context, Words({29, 40}).get(), nullptr, 0);
  EXPECT_EQ(seek->nType, CSeekObject::kType);
  EXPECT_FLOAT_EQ(camera->GetMotion()->fFriction, friction);
}

TEST_F(ProcessPrimitivesTest, BodyChecksGravityAndThePushToTheCentre) {
  // The sense is reversed: 0 sets the flag bit and any other value clears it.
  SetBodyChecks(&context, Words({72, 0}).get(), nullptr, 0);
  EXPECT_NE(M(0)->nFlags & 0x10u, 0u);
  SetBodyChecks(&context, Words({72, 3}).get(), nullptr, 0);
  EXPECT_EQ(M(0)->nFlags & 0x10u, 0u);
  // This word stands for the value that came with the message, the last argument of the call. That
  // is 0 here, so the bit is set again.
  SetBodyChecks(&context, Words({72, planword::kMessageData}).get(), nullptr, 0);
  EXPECT_NE(M(0)->nFlags & 0x10u, 0u);

  SetGravity(&context, Words({65, 50}).get(), nullptr, 0);
  EXPECT_FLOAT_EQ(Motion(0).fGravity, 50.0f);

  // At (30, 40): (-30, -40, 1) normalised, z raised by 1, times T x 15.
  At(0) = {30.0f, 40.0f, -80.0f};
  Motion(0).vVelocity = {1.0f, 0.0f, 0.0f};
  PushTowardCentre(&context, nullptr, nullptr, 0);
  // 30 x 30 + 40 x 40 + 1 x 1 = 2501. The height of -80 plays no part, and the push is added to
  // the velocity of 1 along x.
  const float len = std::sqrt(2501.0f);
  const float k = T() * 15.0f;
  ExpectNear(Motion(0).vVelocity, {1.0f - 30.0f / len * k, -40.0f / len * k, (1.0f / len + 1.0f) * k});
}

TEST_F(ProcessPrimitivesTest, StopThrustOnAKeyboardAndOnADromer) {
  auto* keyboard = Add<CKeyboardController>(CKeyboardController::kObjectId);
  context.pOwner = keyboard;
  keyboard->HeldKeys = 0x3F;
  // For the keyboard the argument is a mask of keys to let go: 0x3F without 0x05 leaves 0x3A. With
  // no argument every key goes.
  StopThrust(&context, Words({43, 0x05}).get(), nullptr, 0);
  EXPECT_EQ(keyboard->HeldKeys, 0x3Au);
  StopThrust(&context, Words({43}).get(), nullptr, 0);
  EXPECT_EQ(keyboard->HeldKeys, 0u);

  context.pOwner = M(2);
  CSurfaceMotion& m = Motion(2);
  m.nKeys = 0x0C;
  m.fThrust = 3.0f, m.fTurn = -1.0f, m.fLift = 2.0f;
  m.fSpeedFactor = 1.05f;
  // A dromer loses all its keys whatever the mask says: 0x0C without 0x04 would leave 0x08, but 0
  // is expected. Thrust, turn and lift stop and the speed factor returns to 1.
  StopThrust(&context, Words({43, 0x04}).get(), nullptr, 0);
  EXPECT_EQ(m.nKeys, 0);
  EXPECT_EQ(m.fThrust, 0.0f);
  EXPECT_EQ(m.fTurn, 0.0f);
  EXPECT_EQ(m.fLift, 0.0f);
  EXPECT_EQ(m.fSpeedFactor, 1.0f);

  // The Rok is neither: nothing changes.
  context.pOwner = M(6);
  Motion(6).fThrust = 3.0f;
  StopThrust(&context, Words({43}).get(), nullptr, 0);
  EXPECT_EQ(Motion(6).fThrust, 3.0f);
}

TEST_F(ProcessPrimitivesTest, AnimationRateByDamage) {
  auto* controller = new RecordingController;
  // The pointer is about to be overwritten, so the controller it held is deleted first.
  delete M(0)->pAnimController;
  M(0)->pAnimController = controller;
  controller->fSpeedFactor = 2.0f;
  D(0)->GetRatings()->Set(id_RAT_Damage, 50.0f);
  SetAnimRateByDamage(&context, Words({85, 1}).get(), nullptr, 0);  // 0.5 x 0.4 + 1.05
  SetAnimRateByDamage(&context, Words({85, 0}).get(), nullptr, 0);  // 0.5 x 5 + 1.0
  ASSERT_EQ(controller->rates.size(), 2u);
  EXPECT_FLOAT_EQ(controller->rates[0], 2.0f * 1.25f);
  // The second factor works on the rate the first call left: 2.0 x 1.25 = 2.5, then 2.5 x 3.5 =
  // 8.75.
  EXPECT_FLOAT_EQ(controller->rates[1], 2.0f * 1.25f * 3.5f);
}

TEST_F(ProcessPrimitivesTest, SetPitchReplacesTheKeptPitch) {
  // A transform pitched by 30 degrees becomes one pitched by 60, whatever was kept before.
  CTransform expected;
  // The factor turns degrees into radians.
  expected.aXAngle[0] = std::cos(60.0f * 0.017453292f);
  expected.aXAngle[1] = std::sin(60.0f * 0.017453292f);
  expected.RotateX();

  CTransform& t = *M(0)->GetTransform();
  t.Init(0);
  t.aXAngle[0] = std::cos(30.0f * 0.017453292f);
  t.aXAngle[1] = std::sin(30.0f * 0.017453292f);
  t.RotateX();
  SetPitch(&context, Words({77, 60}).get(), nullptr, 0);
  // Adding to the old pitch would give 90 degrees, so comparing the whole matrix with a fresh 60
  // shows that the 30 is gone.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(t.aMatrix[i], expected.aMatrix[i], 1e-5f) << i;
  EXPECT_NEAR(t.aXAngle[1], expected.aXAngle[1], 1e-6f);

  // A collision firing pitches model A; a collision object outside the table pitches nothing.
  context.nMessage = -1;
  context.nColA = 500;
  const CTransform before = *M(0)->GetTransform();
  SetPitch(&context, Words({77, 10}).get(), nullptr, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(M(0)->GetTransform()->aMatrix[i], before.aMatrix[i]);
}

TEST_F(ProcessPrimitivesTest, SpeedBurstByRatingReserveSideAndDivisor) {
  struct Case {
    const char* name;
    float reserve;
    int blue, red;           // the score; owner 0 is blue
    float ratingA, ratingB;  // burst 1's pair, 19 and 20
    std::uint32_t n;
    bool bursts;
    float strength;
  };
  // A level score counts as trailing and reads the second rating of the pair; only a lead reads
  // the first. A rating that truncates to 0 stops the burst, and so does a reserve of 0.2. The
  // divisor of 0 must fall back to the plain strength of 1.0 instead of dividing.
  const Case cases[] = {
      {"low reserve: plain strength", 0.28f, 0, 0, 0.0f, 3.0f, 8, true, 1.0f},
      {"trailing reads b", 0.31f, 0, 0, 0.0f, 3.0f, 8, true, 11.0f},
      {"leading reads a", 0.31f, 2, 1, 3.0f, 0.0f, 8, true, 11.0f},
      {"leading, a is 0", 0.31f, 2, 1, 0.0f, 3.0f, 8, false, 0.0f},
      {"a rating below 1 truncates to 0", 0.31f, 0, 0, 0.0f, 0.9f, 8, false, 0.0f},
      {"reserve below 0.25", 0.2f, 0, 0, 3.0f, 3.0f, 8, false, 0.0f},
      {"divisor 0", 0.31f, 0, 0, 3.0f, 3.0f, 0, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    behavior.RemoveAgendaType(CSpeedBurst::kType);
    // Bursts left by the case before are taken off, so the count of one below belongs to this
    // call.
    for (CProcess* p : Agenda(0, CSpeedBurst::kType)) p->Detach();
    scene.nBlueScore = c.blue;
    scene.nRedScore = c.red;
    CRatings& r = *D(0)->GetRatings();
    r.fReserve = c.reserve;
    r.Set(19, c.ratingA);
    r.Set(20, c.ratingB);
    // Known starting values make both outcomes visible: a refused burst leaves thrust at 0, and a
    // granted one changes thrust and friction alike.
    Motion(0).fThrust = 0.0f;
    Motion(0).fFriction = 0.5f;
    SpeedBurstByRating(&context, Words({84, 1, c.n}).get(), nullptr, 0);
    const auto bursts = Agenda(0, CSpeedBurst::kType);
    if (!c.bursts) {
      EXPECT_TRUE(bursts.empty());
      EXPECT_EQ(Motion(0).fThrust, 0.0f);
      continue;
    }
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<CSpeedBurst*>(bursts[0])->fTarget, c.strength);
    EXPECT_FLOAT_EQ(Motion(0).fSpeedFactor, 1.05f);
    EXPECT_FLOAT_EQ(Motion(0).fThrust, 0.25f);
    EXPECT_FLOAT_EQ(Motion(0).fFriction, 0.1f);
    EXPECT_TRUE(std::isfinite(Motion(0).fSpeedFactor));
  }
  // A burst number past the five bursts reads no rating.
  for (CProcess* p : Agenda(0, CSpeedBurst::kType)) p->Detach();
  // Reserve and rating are both high enough for a burst, which leaves the burst number as the one
  // reason to refuse.
  D(0)->GetRatings()->fReserve = 1.0f;
  D(0)->GetRatings()->Set(60, 9.0f);  // what 18 + 2 x 21 would read
  SpeedBurstByRating(&context, Words({84, 21, 8}).get(), nullptr, 0);
  EXPECT_TRUE(Agenda(0, CSpeedBurst::kType).empty());
}

TEST_F(ProcessPrimitivesTest, ShotMeterSwitch) {
  Camera* head = Add<Camera>(Sceneman::kHeadCamera);
  const struct {
    std::vector<std::uint32_t> words;
    int value;
    std::uint8_t on;
  } cases[] = {
      {{95, 1}, 0, 1}, {{95, 2}, 0, 0}, {{95}, 0, 0}, {{95, planword::kMessageData}, 1, 1}, {{95, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 7 shows that switching off really writes a 0, also when the argument is
    // missing. The switch is on the head camera although the dromer owns the plan.
    head->ShotCharging = 7;
    SetShotMeterSwitch(&context, Words(c.words).get(), nullptr, c.value);
    EXPECT_EQ(head->ShotCharging, c.on);
  }
}

TEST_F(ProcessPrimitivesTest, SpinAwayTurnsAgainstThePassingSide) {
  struct Case {
    const char* name;
    Vec3 at, velocity;
    float spin;
  };
  // The owner at the origin facing +y; the other model comes down the y axis on one side.
  const Case cases[] = {
      {"passing on the owner's left", {-3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f},
      {"passing on the owner's right", {3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, -10.0f},
      {"left, coming from behind", {-3.0f, -10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, -10.0f},
      {"straight at it", {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (CProcess* p : Agenda(0, CSpinDown::kType)) p->Detach();
    Face(0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(1, c.at, {0.0f, -1.0f, 0.0f}, c.velocity);
    // The last argument is the id of the passing model.
    SpinAway(&context, nullptr, nullptr, 1);
    const auto spins = Agenda(0, CSpinDown::kType);
    ASSERT_EQ(spins.size(), 1u);
    const auto* spin = static_cast<CSpinDown*>(spins[0]);
    EXPECT_FLOAT_EQ(spin->fAngle, c.spin);
    EXPECT_FLOAT_EQ(spin->fFactor, 0.95f);
  }
  for (CProcess* p : Agenda(0, CSpinDown::kType)) p->Detach();
  // These ids have no model behind them, and no spin may be attached for them.
  for (int bad : {-1, 40, 5000}) SpinAway(&context, nullptr, nullptr, bad);
  EXPECT_TRUE(Agenda(0, CSpinDown::kType).empty());
}

TEST_F(ProcessPrimitivesTest, BreakFreeFromHolderDrawsXYZ) {
  // Not held, or held by another than the value: 1 and no draw.
  const int before = [] {
    crt::srand(kSeed);
    return crt::rand();
  }();
  crt::srand(kSeed);
  std::int16_t choice = -1;
  BreakFreeFromHolder(&context, nullptr, &choice, 2);
  EXPECT_EQ(choice, 1);
  // Now 0 is held, but by 3 and not by the 2 passed in, so the answer is still 1.
  Hold(0, 3);
  choice = -1;
  BreakFreeFromHolder(&context, nullptr, &choice, 2);
  EXPECT_EQ(choice, 1);
  // The generator was seeded once before both calls, so getting its first number here proves that
  // neither call drew one.
  EXPECT_EQ(crt::rand(), before);

  Motion(3).vVelocity = {1.0f, 2.0f, 0.0f};
  Motion(0).vVelocity = {8.0f, 0.0f, 16.0f};
  crt::srand(kSeed);
  // The draws must be made in the order x, y, z to match the primitive's. The sideways parts lie
  // between -1 and 1 and the upward part between 1 and 2.
  const float rx = crt::rand() / 32767.0f * 2.0f - 1.0f;
  const float ry = crt::rand() / 32767.0f * 2.0f - 1.0f;
  const float rz = crt::rand() / 32767.0f + 1.0f;
  const int next = crt::rand();
  crt::srand(kSeed);
  choice = -1;
  BreakFreeFromHolder(&context, nullptr, &choice, 3);
  EXPECT_EQ(choice, 0);
  const float k = T() * 15.0f;
  // The new velocity is four times the holder's, (4, 8, 0), plus an eighth of the owner's own, (1,
  // 0, 2), plus the random push. The order of the sums shows which part is which.
  const Vec3 v = {4.0f + 1.0f + rx * k, 8.0f + ry * k, 2.0f + rz * k};
  ExpectNear(Motion(0).vVelocity, v);
  // The previous position is moved back by the new velocity, so the two agree after the break.
  ExpectNear(Motion(0).vPrevPosition, At(0) - v);
  EXPECT_EQ(crt::rand(), next);  // exactly three draws
}

TEST_F(ProcessPrimitivesTest, IsPassingCloseByDistanceFromTheLine) {
  struct Case {
    const char* name;
    Vec3 at, facing;
    int choice;
  };
  const Case cases[] = {
      {"heading straight at the owner", {0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0},
      {"line 1.4 away", {1.4f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0},
      {"line 1.5 away", {1.5f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 1},
      {"crossing wide", {0.0f, 20.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1},
      {"on the owner", {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Face(0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // No velocity is given, so the facing alone has to settle the answer.
    Face(2, c.at, c.facing);
    std::int16_t choice = -1;
    IsPassingClose(&context, nullptr, &choice, 2);
    EXPECT_EQ(choice, c.choice);
  }
  // With no such model the choice is left as it was, not set to either answer.
  std::int16_t choice = -1;
  IsPassingClose(&context, nullptr, &choice, 77);
  EXPECT_EQ(choice, -1);
}

TEST_F(ProcessPrimitivesTest, RetargetSeekToANearerModel) {
  auto* seek = Child<CSeekObject>(M(0));
  struct Case {
    const char* name;
    int target;  // -1 none
    int value;
    Vec3 valueAt;
    int after;
  };
  // The present target is 30 away. A candidate at 5 replaces it, while one at exactly 30 does not,
  // so the new model must be strictly nearer.
  const Case cases[] = {
      {"nearer", 3, 1, {5.0f, 0.0f, 0.0f}, 1},
      {"farther", 3, 1, {40.0f, 0.0f, 0.0f}, 3},
      {"as near: kept", 3, 1, {30.0f, 0.0f, 0.0f}, 3},
      {"already the target", 3, 3, {30.0f, 0.0f, 0.0f}, 3},
      {"no target", -1, 1, {5.0f, 0.0f, 0.0f}, -1},
      {"no such model", 3, 90, {5.0f, 0.0f, 0.0f}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(0) = {0.0f, 0.0f, 0.0f};
    At(3) = {-30.0f, 0.0f, 0.0f};
    // The id 90 has no model to place.
    if (c.value < 6) At(c.value) = c.valueAt;
    seek->pTarget = c.target >= 0 ? M(c.target) : nullptr;
    RetargetSeek(&context, Words({79}).get(), nullptr, c.value);
    EXPECT_EQ(seek->pTarget, c.after >= 0 ? M(c.after) : nullptr);
  }
}

TEST_F(ProcessPrimitivesTest, AttractToSeekTargetAndClearAttractRange) {
  auto* seek = Child<CSeekObject>(M(0));
  seek->pTarget = M(3);
  // The pull takes its target from the seek that is the behaviour's first child, but is itself
  // attached to the owner's agenda.
  AttractToSeekTarget(&context, Words({80}).get(), nullptr, 0);
  CAttract* pull = OnlyPull(0);
  ASSERT_NE(pull, nullptr);
  EXPECT_EQ(pull->pTarget, M(3));
  EXPECT_FLOAT_EQ(pull->fGain, 1.85f);
  EXPECT_FLOAT_EQ(pull->fFacingLimit, 0.7f);
  EXPECT_FLOAT_EQ(pull->fNearLimit, 1.5f);
  // The first pull is taken off so that an empty agenda shows the second call, without a target,
  // attached nothing.
  pull->Detach();
  seek->pTarget = nullptr;
  AttractToSeekTarget(&context, Words({80}).get(), nullptr, 0);
  EXPECT_TRUE(Agenda(0, CAttract::kType).empty());
  ProcessPoolTable[CSeekObject::kType]->Release(seek);

  // A pull as the first child: its range goes; the seek primitives leave it alone.
  auto* child = Child<CAttract>(M(0));
  child->pTarget = M(3);
  child->fFarLimit = 35.0f;
  RetargetSeek(&context, Words({79}).get(), nullptr, 1);
  // The child here does have a target, so it is its kind and not a missing target that stops both
  // calls.
  AttractToSeekTarget(&context, Words({80}).get(), nullptr, 0);
  EXPECT_EQ(child->pTarget, M(3));
  EXPECT_TRUE(Agenda(0, CAttract::kType).empty());
  ClearAttractRange(&context, Words({35}).get(), nullptr, 0);
  EXPECT_EQ(child->fFarLimit, 0.0f);
  ProcessPoolTable[CAttract::kType]->Release(child);

  // A seek as the first child: no range to clear.
  seek = Child<CSeekObject>(M(0));
  seek->pTarget = M(3);
  ClearAttractRange(&context, Words({35}).get(), nullptr, 0);
  EXPECT_EQ(seek->pTarget, M(3));
  // With no first child at all, the call just has to return.
  behavior.apChildren[0] = nullptr;
  ClearAttractRange(&context, Words({35}).get(), nullptr, 0);
}

TEST_F(ProcessPrimitivesTest, AttractToOpponentByArgumentCount) {
  struct Case {
    std::vector<std::uint32_t> words;
    int target;
    float range, facing, near;
    int countdown;
  };
  // Owner 0 at the origin facing +y; opponent 1 ahead heading the same way, opponent 3 behind.
  const Case cases[] = {
      {{42}, 1, 100.0f, 0.2f, 0.0f, 20},
      {{42, 70}, 1, 100.0f, 0.2f, 0.0f, 20},
      {{42, 70, 50}, 1, 100.0f, 0.2f, 0.0f, 20},
      {{42, 70, 50, 75}, 1, 70.0f, 0.5f, 0.0f, 20},  // front 0.0, facing 0.5
      {{42, 70, 50, 75, 3}, 3, 70.0f, 0.5f, 0.0f, 20},  // the argument's model, behind or not
      {{42, 70, 50, 75, 3, 40}, 3, 70.0f, 0.5f, 0.0f, 40},
      {{42, 70, 50, 75, 3, 40, 4}, 3, 70.0f, 0.5f, 4.0f, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size());
    // Earlier pulls and messages are cleared so that OnlyPull and the list of posts show this case
    // alone.
    for (CProcess* p : Agenda(0, CAttract::kType)) p->Detach();
    posts.clear();
    Face(0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(1, {0.0f, 20.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(3, {0.0f, -20.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    AttractToOpponent(&context, Words(c.words).get(), nullptr, 0);
    CAttract* pull = OnlyPull(0);
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->pTarget, M(c.target));
    EXPECT_FLOAT_EQ(pull->fGain, 0.2f);
    EXPECT_FLOAT_EQ(pull->fRestLength, 0.0f);
    EXPECT_FLOAT_EQ(pull->fFarLimit, c.range);
    EXPECT_FLOAT_EQ(pull->fFacingLimit, c.facing);
    EXPECT_EQ(pull->nFrames, c.countdown);
    EXPECT_FLOAT_EQ(pull->fNearLimit, c.near);
    // Matching speed is not an argument of its own: it comes on with a near limit above 0.
    EXPECT_EQ(pull->bMatchSpeed, c.near > 0.0f ? 1 : 0);
    // One message goes to the model being pulled toward, and nothing else is posted.
    EXPECT_EQ(posts, (std::vector<Posted>{{c.target, 15, 2, 0}}));
  }

  // The search: the second opponent when the first is out of range or heading away; none, nothing.
  struct Search {
    const char* name;
    Vec3 firstAt, firstFacing;
    std::vector<std::uint32_t> words;
    int target;
  };
  const Search searches[] = {
      {"first beyond the range", {0.0f, 120.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {42}, 3},
      {"first heading away", {0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {42}, 3},
      {"first behind", {0.0f, -20.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {42}, 3},
      {"neither", {0.0f, -20.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {42, 70, 50, 75}, -1},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(s.name);
    for (CProcess* p : Agenda(0, CAttract::kType)) p->Detach();
    posts.clear();
    Face(0, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    Face(1, s.firstAt, s.firstFacing);
    Face(3, {10.0f, 30.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // Opponent 3 normally waits ahead at (10, 30) as the second choice. For the last case it goes
    // behind the owner, so both are ruled out.
    if (s.target < 0) At(3) = {0.0f, -40.0f, 0.0f};
    AttractToOpponent(&context, Words(s.words).get(), nullptr, 0);
    if (s.target < 0) {
      EXPECT_TRUE(Agenda(0, CAttract::kType).empty());
      EXPECT_TRUE(posts.empty());
      continue;
    }
    CAttract* pull = OnlyPull(0);
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->pTarget, M(s.target));
  }

  // A named model that does not exist: nothing.
  for (CProcess* p : Agenda(0, CAttract::kType)) p->Detach();
  posts.clear();
  // A model named outright is not replaced by a search: 90 gives nothing, with no look at the
  // opponents.
  AttractToOpponent(&context, Words({42, 70, 50, 75, 90}).get(), nullptr, 0);
  EXPECT_TRUE(Agenda(0, CAttract::kType).empty());
  EXPECT_TRUE(posts.empty());
}

TEST_F(ProcessPrimitivesTest, PullTwoToOwner) {
  // The second model comes from the message value, 3. The first is pulled with a range of 55 and
  // the second with 45.
  PullTwoToOwner(&context, Words({34, 1, planword::kMessageData}).get(), nullptr, 3);
  const struct {
    int id;
    float range;
  } pulled[] = {{1, 55.0f}, {3, 45.0f}};
  for (const auto& p : pulled) {
    SCOPED_TRACE(p.id);
    CAttract* pull = OnlyPull(p.id);
    ASSERT_NE(pull, nullptr);
    // The direction is the reverse of the other primitives: each pull belongs to the model being
    // drawn in and its target is the plan's owner.
    EXPECT_EQ(pull->pOwner, M(p.id));
    EXPECT_EQ(pull->pTarget, M(0));
    EXPECT_FLOAT_EQ(pull->fGain, 0.15f);
    EXPECT_FLOAT_EQ(pull->fRestLength, 10.0f);
    EXPECT_FLOAT_EQ(pull->fFarLimit, p.range);
    EXPECT_FLOAT_EQ(pull->fNearLimit, 0.0f);
    EXPECT_FLOAT_EQ(pull->fFacingLimit, 0.0f);
    EXPECT_EQ(pull->nFrames, 150);
  }
  EXPECT_TRUE(Agenda(0, CAttract::kType).empty());
  // A model that is not there is skipped; the other is still pulled.
  PullTwoToOwner(&context, Words({34, 90, 2}).get(), nullptr, 0);
  EXPECT_NE(OnlyPull(2), nullptr);
}

// The primitives called from a compiled plan in the shipped match: the away defender glides toward the
// home striker and runs each of them when that behaviour starts.

constexpr const char* kProbe =
    "DECLARE_BEHAVIOR _4_ id_BEH_GlideToObject \"Probe\"\n"
    "  SET_BEHAVIOR_PARAM _2_ id_BPAR_FirstChildTarget _0_\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _1_ Block _19_ {\n"
    "    DO_ACTION _2_ id_ACT_SetBodyChecks _0_\n"
    "    DO_ACTION _2_ id_ACT_SetBodyChecks _1_\n"
    "    DO_ACTION _2_ id_ACT_SetFriction 20\n"
    "    DO_ACTION _2_ id_ACT_SetGravity 40\n"
    "    DO_ACTION _1_ id_ACT_PushTowardCentre\n"
    "    DO_ACTION _1_ id_ACT_StopThrust\n"
    "    DO_ACTION _2_ id_ACT_SetAnimRateByDamage _1_\n"
    "    DO_ACTION _2_ id_ACT_SetPitch 0\n"
    "    DO_ACTION _3_ id_ACT_SpeedBurstByRating 0 8\n"
    "    DO_ACTION _2_ id_ACT_SetShotMeterSwitch _0_\n"
    "    DO_ACTION _1_ id_ACT_SpinAway\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_BreakFreeFromHolder Block _0_ Block _0_\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_IsPassingClose Block _0_ Block _0_\n"
    "    DO_ACTION _1_ id_ACT_RetargetSeek\n"
    "    DO_ACTION _1_ id_ACT_AttractToSeekTarget\n"
    "    DO_ACTION _5_ id_ACT_AttractToOpponent 100 50 60 2\n"
    "    DO_ACTION _1_ id_ACT_AttractToOpponent\n"
    "    DO_ACTION _3_ id_ACT_PullTwoToOwner 1 5\n"
    "    DO_ACTION _1_ id_ACT_ClearAttractRange\n"
    "  }\n"
    "END_PLAN\n";

TEST(ai_ProcessPrimitivesMatch, APlanCallsEachPrimitive) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << match.Boxes();
  SlotCounter counter;
  // The numbers are the slots of the primitives the plan calls. The counters must be in place
  // before the plan is given out, or its first calls would go uncounted.
  counter.Actions<29, 34, 35, 42, 43, 65, 72, 77, 79, 80, 84, 85, 95, 104, 133>();
  counter.Deciders<188, 189>();

  auto* dromer = dynamic_cast<CDromer*>(match.Model(3));
  ASSERT_NE(dromer, nullptr);
  // The plan acts when its behaviour starts, so the two steps that follow are enough for the whole
  // block to run.
  ASSERT_TRUE(ReplaceCurrentPlan(dromer, kProbe));
  match.Run(2);

  EXPECT_EQ(counter.Missing({29, 34, 35, 42, 43, 65, 72, 77, 79, 80, 84, 85, 95, 104, 133, 188, 189}), "") << "slots never called";
  // The plan sets the body checks to 0 and then to 1, so the bit is first set and then cleared.
  // Left set, it would show that the second call had no effect.
  EXPECT_EQ(dromer->nFlags & 0x10u, 0u);
  EXPECT_FLOAT_EQ(dromer->GetMotion()->fGravity, 40.0f);
  // No behaviour kind has a pull as its first child: the glide's seek is refused, once.
  const std::string boxes = match.Boxes();
  EXPECT_NE(boxes.find("first child process of another kind, slot 35"), std::string::npos) << boxes;
  // Each box ends in one line break, so a count of one means the plan raised no other complaint.
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;
}

}  // namespace
