// Tests of the motion record: set-up from a definition, the rescale to the frame time, placements on
// a plane and on the bowl, free flight and the bounce, keyboard skating, and the network follower.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "graphics/ModComp.h"
#include "support/motion_rig.h"
#include "world/Camera.h"
#include "world/ObjectDef.h"

namespace {

// The class adds nothing to MotionTest. It gives the tests their suite name and is the base of the
// skating and follower fixtures below, so set-up added here would run for those too.
class world_Motion : public MotionTest {};

// Per-frame values are converted by the ratio r of the new frame time to the previous one: a speed
// once, an acceleration twice. When the frame time doubles, r is 2, so the speed 3 becomes 6 and
// the acceleration 0.25 becomes 1. The per-second parameters are multiplied by the new frame time
// alone, so errors cannot build up in them.
TEST_F(world_Motion, TheRescaleFollowsTheFrameTime) {
  struct Case {
    const char* name;
    float S, prevS;
  } const cases[] = {{"steady", S, S}, {"doubled", 2 * S, S}, {"halved", S / 2, S}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Timing.fFrameTime = c.S;
    scene.Timing.fPrevFrameTime = c.prevS;
    CSurfaceMotion m;
    m.fSpeed = 3.0f;
    m.vVelocity = {1.0f, -2.0f, 0.5f};
    m.fAccel = 0.25f;
    m.fSpeedParam = 10.0f;
    m.fAccelParam = 4.0f;
    m.fTopSpeed = m.fAccelStep = m.fGravityStep = 99.0f;  // stale values of another frame time
    m.ScaleToFrameTime();
    const float r = c.S / c.prevS;
    EXPECT_FLOAT_EQ(m.fSpeed, 3.0f * r);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{r, -2.0f * r, 0.5f * r}), 1e-6f);
    EXPECT_FLOAT_EQ(m.fAccel, 0.25f * r * r);
    EXPECT_FLOAT_EQ(m.fTopSpeed, 10.0f * c.S);
    EXPECT_FLOAT_EQ(m.fAccelStep, 4.0f * c.S * c.S);
    EXPECT_FLOAT_EQ(m.fGravityStep, 32.0f * c.S * c.S);
  }
}

TEST_F(world_Motion, ASceneWithoutTimingCountsAtTheNominalRate) {
  Sceneman fresh;  // timing never set up: all zero
  // The motion code reads its timing through this global pointer. It has to point back at the
  // fixture's scene before the local one goes out of scope.
  pSceneman = &fresh;
  CSurfaceMotion m;
  m.vVelocity = {1.0f, 0.0f, 0.0f};
  m.fSpeedParam = 18.0f;
  // With no timing the step falls back to 18 frames a second: the parameter 18 gives a top speed
  // of 18 / 18 = 1 per frame. The ratio of frame times counts as 1, so the velocity is kept and no
  // division by the zero previous time takes place.
  m.ScaleToFrameTime();
  EXPECT_FLOAT_EQ(m.vVelocity.x, 1.0f);
  EXPECT_FLOAT_EQ(m.fTopSpeed, 1.0f);
  pSceneman = &scene;
}

// The azimuth is in degrees and runs clockwise seen from above, so the facing is (cos a, -sin a).
// For -90 the stored angle becomes 270, whose sine is -1, which gives the facing (0, 1, 0).
TEST_F(world_Motion, TheDefinitionSetsTheRecordAndTheAzimuthIsCorrected) {
  struct Case {
    float azim, stored;
    Vec3 facing;
    float radians;
  } const cases[] = {
      {-90.0f, 270.0f, {0.0f, 1.0f, 0.0f}, 4.712389f},
      {0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 0.0f},
      {90.0f, 90.0f, {0.0f, -1.0f, 0.0f}, 1.5707964f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.azim);
    CObjectDef def;
    def.vPos[0] = 3.0f, def.vPos[1] = -4.0f, def.vPos[2] = 5.0f;
    def.fSpeed = 1.8f, def.fAccel = 0.36f, def.fFric = 0.02f, def.fElas = 0.5f, def.fAzim = c.azim;
    MotionModel owner(30);
    CSurfaceMotion& m = owner.M();
    m.InitFromDef(&owner, &def);
    // The correction is written back into the caller's definition, which is why the table has a
    // column for the stored angle as well as one for the radians of the record.
    EXPECT_EQ(def.fAzim, c.stored);
    EXPECT_VEC_NEAR(m.vFacing, c.facing, 1e-6f);
    EXPECT_NEAR(m.fAzimuth, c.radians, 1e-6f);
    EXPECT_EQ(m.pOwner, &owner);
    EXPECT_EQ(m.pSurface, &ArenaBowl());
    EXPECT_VEC_NEAR(m.vPosition, (Vec3{3.0f, -4.0f, 5.0f}), 0.0f);
    // Both positions start equal, so the first frame does not see a jump from some earlier place.
    EXPECT_VEC_NEAR(m.vPrevPosition, m.vPosition, 0.0f);
    EXPECT_FLOAT_EQ(m.fTopSpeed, 1.8f * S);
    EXPECT_FLOAT_EQ(m.fAccelStep, 0.36f * S * S);
    EXPECT_FLOAT_EQ(m.fGravityStep, 32.0f * S * S);
    // fGravity stays in units per second squared, while fGravityStep above is the same value for
    // one frame: 32 x S x S.
    EXPECT_EQ(m.fGravity, 32.0f);
    EXPECT_EQ(m.fSpeedFactor, 1.0f);
    EXPECT_EQ(m.fFriction, 0.02f);
    EXPECT_EQ(m.fElasticity, 0.5f);
  }
}

// Modes 1 and 2 run the local pass of the agenda and mode 3 the remote one. Modes 0 and 7 run
// neither. The counts also show that one Update makes a single pass.
TEST_F(world_Motion, TheFrameStepRunsTheAgendaPassOfTheControlMode) {
  struct Case {
    int mode;
    int local, remote;
  } const cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 0, 1}, {0, 0, 0}, {7, 0, 0}};
  // A process that counts its calls and then hands the pass on, as a link of an agenda chain must
  // do if the processes after it are to run.
  struct Counting : CProcess {
    int* local;
    int* remote;
    void Process(int pass) override {
      ++*local;
      RunNext(pass);
    }
    void ProcessRemote(int pass) override {
      ++*remote;
      RunNextRemote(pass);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int local = 0, remote = 0;
    MotionModel owner(30);
    Counting step;
    step.local = &local;
    step.remote = &remote;
    owner.nControlMode = c.mode;
    owner.M().pAgenda = &step;
    owner.M().Update();
    owner.M().pAgenda = nullptr;  // not a pooled process: nothing to give back
    EXPECT_EQ(local, c.local);
    EXPECT_EQ(remote, c.remote);
  }
}

TEST_F(world_Motion, ADromersFrameStepDrainsItsEnergy) {
  MotionModel dromer(0, 1);
  dromer.pRatings = new CRatings;
  dromer.pRatings->Set(id_RAT_Stamina, 5.0f);
  dromer.M().Update();
  // The energy starts at 100, and a stamina of 5 costs 1.25 a second, here for one frame of S
  // seconds.
  EXPECT_NEAR(dromer.pRatings->fEnergy, 100.0f - S * 1.25f, 1e-4f);
  MotionModel other(30);
  other.M().Update();  // no ratings: nothing to drain
}

TEST_F(world_Motion, PlacementsOnAPlaneAndOnTheBowl) {
  // The plane rises by 0.6 / 0.8 = 0.75 for each unit of x and passes through height 2 at x = 0.
  // At x = 4 the height is therefore 2 + 3 = 5.
  CPlaneSurface tilted(Unit({-0.6f, 0.0f, 0.8f}), Vec3{0.0f, 0.0f, 2.0f}, 0.0f, 1.0f);
  struct Case {
    const char* name;
    CSurface* surface;
    float x, y;
  } const cases[] = {{"tilted plane", &tilted, 4.0f, -1.0f}, {"bowl", &ArenaBowl(), -12.0f, -40.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel owner(30);
    CSurfaceMotion& m = owner.M();
    m.pSurface = c.surface;
    // The start height of 50 is far from both surfaces, so a correct z afterwards can only have
    // come from the surface. The speed and the three pushes are also set beforehand, to show that
    // the placement clears them.
    m.vPosition = m.vPrevPosition = {c.x, c.y, 50.0f};
    m.fSpeed = 2.0f;
    m.fThrust = m.fTurn = m.fLift = 1.0f;
    m.InitOnSurfaceB();
    const float h = c.surface->HeightAt(c.x, c.y);
    EXPECT_VEC_NEAR(m.vPosition, (Vec3{c.x, c.y, h}), 1e-5f);
    EXPECT_FLOAT_EQ(m.vPrevPosition.z, h);
    EXPECT_VEC_NEAR(m.vNormal, *c.surface->NormalAt(m.vPosition), 1e-6f);
    // Along +x, lifted into the tangent plane; the unnormalised lift is kept as the previous facing.
    EXPECT_NEAR(Dot3(m.vFacing, m.vNormal), 0.0f, 1e-5f);
    EXPECT_GT(m.vFacing.x, 0.0f);
    EXPECT_NEAR(m.vFacing.y, 0.0f, 1e-6f);
    // The lift leaves x at 1 and changes z alone, so the previous facing is longer than 1 on a
    // slope. Code that reads it must not take it for a unit vector.
    EXPECT_EQ(m.vPrevFacing.x, 1.0f);
    EXPECT_VEC_NEAR(Unit(m.vPrevFacing), m.vFacing, 1e-6f);
    EXPECT_EQ(m.fSpeed, 0.0f);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{0.0f, 0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(m.fThrust + m.fTurn + m.fLift, 0.0f);
  }
  // The tilted plane lifts (1, 0) to (1, 0, 0.75).
  MotionModel owner(30);
  owner.M().pSurface = &tilted;
  owner.M().InitOnSurfaceB();
  // The lifted vector has the length 1.25, and dividing (1, 0, 0.75) by it gives (0.8, 0, 0.6).
  EXPECT_VEC_NEAR(owner.M().vFacing, (Vec3{0.8f, 0.0f, 0.6f}), 1e-6f);
}

// UpdateNormal and InitOnSurfaceC report the text of step B, so the text alone does not tell which
// of the three calls failed. The table fixes the exact wording, and a changed message has to be
// changed here as well.
TEST_F(world_Motion, AMissingNormalIsFatalWithTheStepsText) {
  NoNormalSurface none;
  struct Case {
    const char* text;
    void (*run)(CSurfaceMotion&);
  } const cases[] = {
      {"BAD SURFACE NORMAL - InitOnSurface B!", [](CSurfaceMotion& m) { m.InitOnSurfaceB(); }},
      {"BAD SURFACE NORMAL - InitOnSurface A!", [](CSurfaceMotion& m) { m.InitOnSurface(1, 2, 3, 0, 0); }},
      {"BAD SURFACE NORMAL - InitOnSurface B!", [](CSurfaceMotion& m) { m.UpdateNormal({1, 2, 3}); }},
      {"BAD SURFACE NORMAL - InitOnSurface B!", [](CSurfaceMotion& m) { m.InitOnSurfaceC(0); }},
      {"BAD SURFACE NORMAL - SetFlat!",
       [](CSurfaceMotion& m) {
         // SetFlat writes the surface height into the point it is given, so it needs a named
         // variable and not a temporary.
         Vec3 p = {1, 2, 3};
         m.SetFlat(p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MotionModel owner(30);
    owner.M().pSurface = &none;
    // The record starts with a usable normal of its own, so the failure must come from asking the
    // surface and not from a zero normal left in the record.
    owner.M().vNormal = {0.0f, 0.0f, 1.0f};
    // Under the test rig a fatal report arrives as an exception, which lets the test go on to read
    // the text of the message box.
    EXPECT_THROW(c.run(owner.M()), FatalReport);
    EXPECT_EQ(LastBox(), c.text);
  }
  // The bowl has no normal at its centre.
  MotionModel owner(30);
  EXPECT_THROW(owner.M().UpdateNormal({0.0f, 0.0f, 0.0f}), FatalReport);
}

// The normal (1, 0, 0) has no upward part, so the model cannot be stood up along it. What remains
// is a plain turn by the azimuth about z.
TEST_F(world_Motion, SetFlatWithAHorizontalNormalOnlyYaws) {
  CPlaneSurface upright(Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f);
  MotionModel owner(30);
  CSurfaceMotion& m = owner.M();
  m.pSurface = &upright;
  m.fAzimuth = 0.5f;
  // This translation should be gone afterwards: the expected matrix has zeros there, because
  // SetFlat builds the orientation anew instead of turning the old one.
  owner.tOrient.SetTranslation(7.0f, 8.0f, 9.0f);
  Vec3 p = {3.0f, 4.0f, 9.0f};
  m.SetFlat(p);
  EXPECT_EQ(p.z, 0.0f);  // the caller's point takes the surface height
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{3.0f, 4.0f, 0.0f}), 0.0f);
  EXPECT_VEC_NEAR(m.vNormal, (Vec3{1.0f, 0.0f, 0.0f}), 0.0f);
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  // The matrix of a turn by 0.5 radians about z, with cosine about 0.878 and sine about 0.479. The
  // minus sign stands in the first row, so a positive azimuth turns x towards y.
  const float expected[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(owner.tOrient.aMatrix[i], expected[i], 1e-6f) << i;

  // A level floor puts the normal into the third column before the yaw.
  MotionModel level(31);
  level.M().pSurface = &flat;
  Vec3 q = {1.0f, 1.0f, 5.0f};
  level.M().SetFlat(q);
  EXPECT_NEAR(level.tOrient.At(2, 2), 1.0f, 1e-6f);
  EXPECT_NEAR(level.tOrient.At(1, 1), -1.0f, 1e-6f);  // a = (1, 0, 0) x n = (0, -1, 0)
}

TEST_F(world_Motion, FlightAndTheBounce) {
  CSurfaceMotion m;
  m.fGravityStep = 0.0f;
  m.fGravity = 0.0f;
  m.vVelocity = {1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(m.FlyStep());
  // Gravity switched off comes back before it is applied.
  EXPECT_EQ(m.fGravity, 32.0f);
  EXPECT_FLOAT_EQ(m.fGravityStep, 32.0f * S * S);
  // The position moves by the velocity from before the gravity step: z is still exactly 0 here
  // although the velocity already points down. Exchanging the two steps would change every flight
  // path by a small amount.
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{1.0f, 0.0f, 0.0f}), 0.0f);
  EXPECT_FLOAT_EQ(m.vVelocity.z, -32.0f * S * S);

  // A body at rest keeps its facing and reports it has stopped.
  CSurfaceMotion still;
  still.vFacing = {0.0f, 1.0f, 0.0f};
  // A gravity scale of 0 leaves the velocity at zero. The facing is normally the direction of the
  // velocity, and a zero vector has none, so the old facing must stay.
  EXPECT_FALSE(still.FlyStepScaled(0.0f));
  EXPECT_VEC_NEAR(still.vFacing, (Vec3{0.0f, 1.0f, 0.0f}), 0.0f);

  // Friction sum 1 and elasticity product 1: only the reversed normal part is left.
  CSurfaceMotion b;
  b.pSurface = &flat;
  b.fFriction = 1.0f;
  b.fElasticity = 1.0f;
  b.vNormal = {0.0f, 0.0f, 1.0f};
  // The velocity splits into (1, 2, 0) along the floor and (0, 0, -3) into it. The friction
  // removes the first part, and the second turns round to 3 upwards, which also gives the new
  // speed and facing.
  b.vVelocity = {1.0f, 2.0f, -3.0f};
  EXPECT_TRUE(b.SlideOnSurface());
  EXPECT_VEC_NEAR(b.vVelocity, (Vec3{0.0f, 0.0f, 3.0f}), 1e-6f);
  EXPECT_FLOAT_EQ(b.fSpeed, 3.0f);
  EXPECT_VEC_NEAR(b.vFacing, (Vec3{0.0f, 0.0f, 1.0f}), 1e-6f);
}

// A turn is 0.1 radians for one frame, positive to the left. With both rotate keys held the left
// one wins; they do not cancel out.
TEST_F(world_Motion, TurningByKeys) {
  struct Case {
    std::uint16_t keys;
    float angle;
  } const cases[] = {{0, 0.0f},
                     {CSurfaceMotion::kRotateLeft, 0.1f},
                     {CSurfaceMotion::kRotateRight, -0.1f},
                     {CSurfaceMotion::kRotateLeft | CSurfaceMotion::kRotateRight, 0.1f},
                     {CSurfaceMotion::kForward, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MotionModel owner(30);
    owner.M().vFacing = {1.0f, 0.0f, 0.0f};
    owner.M().nKeys = c.keys;
    owner.M().TurnByKeys();
    EXPECT_VEC_NEAR(owner.M().vFacing, (Vec3{std::cos(c.angle), std::sin(c.angle), 0.0f}), 1e-6f);
    if (c.angle != 0.0f) {
      EXPECT_NEAR(owner.tOrient.At(1, 0), std::sin(c.angle), 1e-6f);
    }
  }
}

TEST_F(world_Motion, TurningHangsTheMainCameraBehindTheBungeeUnlessItFliesATrajectory) {
  struct Case {
    std::int16_t cameraBehavior;  // -1: the camera runs no plan
    bool moved;
  } const cases[] = {{-1, true}, {3, true}, {10, false}};
  // One camera serves all three cases, so its position and plan are set again in each turn of the
  // loop.
  auto* camera = new Camera(Sceneman::kMainCamera, nullptr);
  camera->BungeeLength = 20.0f;  // the camera's own length, not the default
  scene.RegisterModel(Sceneman::kMainCamera, camera);  // the scene deletes it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraBehavior);
    const Vec3 start = {1.0f, 2.0f, 3.0f};
    camera->GetMotion()->vPosition = start;
    Behavior behavior;
    behavior.nKind = c.cameraBehavior;
    CPlanInstance plan;
    plan.pCurrentBehavior = &behavior;
    if (c.cameraBehavior >= 0) camera->pCurrentPlan = &plan;

    MotionModel owner(0, 1);
    // The camera hangs from component 9, so the model needs at least ten components. The
    // translation of that one, (5, 6, 7), is the point the bungee is tied to.
    std::vector<CModComp> parts(10);
    parts[9].tWorld.At(0, 3) = 5.0f;
    parts[9].tWorld.At(1, 3) = 6.0f;
    parts[9].tWorld.At(2, 3) = 7.0f;
    owner.pComponents = parts.data();
    owner.nComponents = 10;
    owner.M().vFacing = {1.0f, 0.0f, 0.0f};
    owner.M().nKeys = CSurfaceMotion::kRotateLeft;
    owner.M().TurnByKeys();
    // This column is read after the turn, since the camera is placed with the new orientation. It
    // then stands the bungee length of 20 back along this axis.
    const Vec3 C = {owner.tOrient.At(0, 1), owner.tOrient.At(1, 1), owner.tOrient.At(2, 1)};
    const Vec3 behind = Add3(Vec3{5.0f, 6.0f, 7.0f}, Mul3(C, -20.0f));
    EXPECT_VEC_NEAR(camera->GetMotion()->vPosition, c.moved ? behind : start, 1e-5f);
    // The vector owns the components and is destroyed before the model, being declared after it.
    // The model has to let go of them first, or it would be left with a pointer to freed memory.
    owner.pComponents = nullptr;
    owner.nComponents = 0;
    // The plan and its behaviour live for one turn of the loop, while the camera lives on.
    camera->pCurrentPlan = nullptr;
  }
}

// One frame of keyboard skating as the keyboard drive runs it.
struct SkateFrame {
  std::uint16_t keys;
  float thrust, turn;  // expected after the frame
};

// Fixture with one dromer on level ground, moving along +x at speed 1. Its helpers work out the
// expected step sizes from the same tuning values the skating code reads, so the tests hold when
// the defaults change.
class world_Skate : public world_Motion {
 protected:
  void SetUp() override {
    world_Motion::SetUp();
    dromer = std::make_unique<MotionModel>(0, 1);
    dromer->pRatings = new CRatings;
    dromer->pRatings->Set(id_RAT_Balance, 5.0f);  // r = 5 at full energy
    CSurfaceMotion& m = dromer->M();
    m.fAccelStep = 0.01f;
    m.fSpeed = 1.0f;
    m.vFacing = m.vPrevFacing = {1.0f, 0.0f, 0.0f};
    m.vNormal = {0.0f, 0.0f, 1.0f};
    scene.Timing.uNow = 20000;
  }
  void Frame(CSurfaceMotion& m, std::uint16_t keys) {
    m.nKeys = keys;
    m.SkatePropulsion();
    // The skating step tells a key just released from one that was not held by comparing with the
    // keys of the frame before. The tests call the step directly, so they must pass the keys on
    // themselves.
    m.nPrevKeys = m.nKeys;
    // One frame is 55 ms, or about 18 frames a second. The Shoot tail is measured against this
    // clock and not in frames.
    scene.Timing.uNow += 55;
  }
  // A, D and G for r = 5.
  float A() const { return 1.2f * 0.01f * PhysicsTuning.ForceIncrement; }
  // D is what a held rotate key adds to the turn per frame, in proportion to the current speed.
  float D() const { return 1.0f * S * S * dromer->M().fSpeed; }
  // G is the largest thrust allowed in either direction.
  float G() const { return 0.5f * 0.01f * PhysicsTuning.MaxAcceleration; }
  // T is the push a rotate key gives at once, before the growth by D sets in.
  float T() const { return dromer->M().fSpeed * PhysicsTuning.NetStiffness * 0.072f; }

  std::unique_ptr<MotionModel> dromer;
};

TEST_F(world_Skate, FrameScripts) {
  using K = CSurfaceMotion;
  // At speed 1 this makes T = 0.5 x 0.072 = 0.036, so 4T is 0.144 and stays under 0.2.
  PhysicsTuning.NetStiffness = 0.5f;  // so that 4T stays below the cap of 0.2 x speed
  // G becomes 0.5 x 0.01 x 10 = 0.05. The last script expects three full steps of A, so 3A has to
  // fit below this.
  PhysicsTuning.MaxAcceleration = 10.0f;
  // These are read after the tuning is set, because T depends on NetStiffness.
  const float a = A(), d = D(), t = T();
  // In the decay script a push keeps 0.15 of itself per frame: 0.1, 0.015, 0.00225, and the next
  // value, about 0.0003, is cut to 0. In the stop script a change of direction starts afresh at 4T
  // + D and does not carry over the earlier turn.
  struct Case {
    const char* name;
    float thrust0, turn0;
    std::vector<SkateFrame> frames;
  } const cases[] = {
      {"release zeroes both pushes", 0, 0,
       {{K::kForward | K::kRotateRight, a, t + d}, {K::kForward | K::kRotateRight, 2 * a, t + 2 * d}, {0, 0, 0}}},
      {"no key held decays what is left", 0.1f, -0.02f, {{0, 0.015f, -0.003f}, {0, 0.00225f, 0}, {0, 0, 0}}},
      {"stop with a rotate key turns by 4T at once", 0, 0,
       {{K::kStop | K::kRotateLeft, 0, -(4 * t + d)}, {K::kStop | K::kRotateRight, 0, 4 * t + d}}},
      {"a plain rotate turns by T", 0, 0, {{K::kRotateRight, 0, t + d}, {K::kRotateRight, 0, t + 2 * d}}},
      {"forward thrust grows", 0, 0, {{K::kForward, a, 0}, {K::kForward, 2 * a, 0}, {K::kForward, 3 * a, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSurfaceMotion& m = dromer->M();
    m.fThrust = c.thrust0;
    m.fTurn = c.turn0;
    // The dromer is shared by all scripts. Without clearing the previous keys, the first frame of
    // a script could count as the release of a key from the script before and zero the pushes.
    m.nKeys = m.nPrevKeys = 0;
    m.bShootHeld = m.bShootTail = 0;
    int n = 0;
    for (const SkateFrame& f : c.frames) {
      SCOPED_TRACE(n++);
      Frame(m, f.keys);
      EXPECT_NEAR(m.fThrust, f.thrust, 1e-6f);
      EXPECT_NEAR(m.fTurn, f.turn, 1e-6f);
    }
  }
}

TEST_F(world_Skate, TheThrustNeverExceedsG) {
  CSurfaceMotion& m = dromer->M();
  for (int i = 0; i < 20; ++i) {
    Frame(m, CSurfaceMotion::kForward | CSurfaceMotion::kShoot);
    EXPECT_LE(std::fabs(m.fThrust), G() + 1e-7f);
  }
  // After 20 frames the thrust sits exactly on the cap, which shows that it was reached and that
  // the bound above was not met by a thrust that hardly grew.
  EXPECT_FLOAT_EQ(m.fThrust, G());
  m.fThrust = -1.0f;  // a push backwards is capped the same way
  Frame(m, CSurfaceMotion::kStop);
  EXPECT_FLOAT_EQ(m.fThrust, -G());
}

TEST_F(world_Skate, TheShootTailLastsASecondAndBelongsToItsRecord) {
  // The cap is now G = 0.5, which leaves room for the push of the Shoot frame and the 19 pushes of
  // the tail.
  PhysicsTuning.MaxAcceleration = 100.0f;  // no cap in the way
  CSurfaceMotion& m = dromer->M();
  MotionModel other(1, 1);
  other.pRatings = new CRatings;
  CSurfaceMotion& o = other.M();
  o.fAccelStep = 0.01f;

  // Shoot for one frame, then Stop (which keeps the thrust from decaying) while the tail runs.
  Frame(m, CSurfaceMotion::kShoot);
  const std::uint32_t released = scene.Timing.uNow;
  std::vector<std::uint32_t> pushed;  // the frames (ms after the release) whose thrust grew
  // The 25 frames run to 24 x 55 = 1320 ms after the release, well past the end of the tail, so
  // pushes that came too late would show up.
  for (int i = 0; i < 25; ++i) {
    const float before = m.fThrust;
    const std::uint32_t at = scene.Timing.uNow;
    m.nKeys = CSurfaceMotion::kStop;
    m.SkatePropulsion();
    // The second dromer is stepped in between on purpose. If the tail were kept in a place both
    // records share, its thrust would grow here too.
    o.nKeys = CSurfaceMotion::kStop;
    o.SkatePropulsion();
    if (m.fThrust > before + 1e-6f) {
      EXPECT_NEAR(m.fThrust - before, A(), 1e-6f);
      pushed.push_back(at - released);
    }
    scene.Timing.uNow += 55;
  }
  // Reading the first or last element of an empty vector is undefined, so the test has to stop
  // here if nothing was pushed.
  ASSERT_FALSE(pushed.empty());
  EXPECT_EQ(pushed.front(), 0u);
  // The frames lie 55 ms apart: 18 x 55 = 990 is still within the second, and the next one at 1045
  // is not. Counting the frame at 0, that makes 19 pushes.
  EXPECT_EQ(pushed.back(), 990u);
  EXPECT_EQ(pushed.size(), 19u);
  // The other dromer's Shoot was never pressed: none of that push reaches it.
  EXPECT_EQ(o.fThrust, 0.0f);
}

TEST_F(world_Skate, SteerAddsThePushesAlongTheFacingAndToItsRight) {
  CSurfaceMotion& m = dromer->M();
  m.fThrust = 0.5f;
  m.fTurn = 0.25f;
  m.vForce = {0.0f, 0.0f, 1.0f};
  m.Steer();
  EXPECT_VEC_NEAR(m.vForce, (Vec3{0.5f, -0.25f, 1.0f}), 1e-6f);  // right of +x with z up is -y
  m.fSpeedFactor = 2.0f;
  m.vForce = {};
  m.Steer();
  // The speed factor counts twice for the thrust and once for the turn: 0.5 x 2 x 2 = 2 forwards
  // and 0.25 x 2 = 0.5 to the right.
  EXPECT_VEC_NEAR(m.vForce, (Vec3{2.0f, -0.5f, 0.0f}), 1e-6f);
  m.vSidePush = {};
  m.AddSpin(0, 1.0f);
  m.AddSpin(1, 3.0f);
  EXPECT_VEC_NEAR(m.vSidePush, (Vec3{0.0f, 2.0f, 0.0f}), 1e-6f);
}

class world_Follow : public world_Motion {
 protected:
  // Puts a remotely controlled model at the origin of the flat floor as object 40, with the given
  // point as its target.
  MotionModel* Follower(Vec3 target) {
    MotionModel* model = Add(40, 24, &flat, 0.0f, 0.0f);
    model->nControlMode = CModel::kRemote;
    model->M().vTarget = target;
    return model;
  }
};

// The snap begins beyond a distance of 50; exactly 50 is still pulled. The pull is worked out from
// the distance before the snap, so a snapped model lands on the target and then moves on by that
// pull.
TEST_F(world_Follow, FarTargetsAreSnappedToNearOnesArePulled) {
  struct Case {
    float distance;
    bool snapped;
  } const cases[] = {{49.0f, false}, {50.0f, false}, {51.0f, true}, {500.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    MotionModel* model = Follower({c.distance, 0.0f, 0.0f});
    CSurfaceMotion& m = model->M();
    m.FollowPoint();
    const float pull = S * S * c.distance * 0.25f;  // the newest of four pulls, three still zero
    EXPECT_FLOAT_EQ(m.vVelocity.x, pull);
    EXPECT_VEC_NEAR(m.vForce, (Vec3{}), 0.0f);  // used up by the step onto the surface
    EXPECT_FLOAT_EQ(m.vPosition.x, (c.snapped ? c.distance : 0.0f) + pull);
    EXPECT_EQ(m.vPosition.z, 0.0f);
    // The scene must forget the model before it is deleted, and the next case uses number 40
    // again.
    scene.RemoveModel(40);
    delete model;
  }
}

TEST_F(world_Follow, TheFacingIsTheMeanOfTheLastFourVelocitiesAndTheRingWraps) {
  MotionModel* model = Follower({0.0f, 0.0f, 0.0f});  // on the target: no pull
  CSurfaceMotion& m = model->M();
  m.vRecentVelocity[0] = {1.0f, 0.0f, 0.0f};
  m.vRecentVelocity[1] = {0.0f, 1.0f, 0.0f};
  m.vRecentVelocity[2] = {0.0f, 1.0f, 0.0f};
  m.vRecentVelocity[3] = {9.0f, 9.0f, 0.0f};  // the oldest, replaced now
  // The ring index names the slot written next. From 3 it has to wrap to 0, or the next frame
  // would write past the fourth slot.
  m.nRing = 3;
  m.vVelocity = {-1.0f, 0.0f, 0.0f};
  m.vNetVelocity = {0.0f, 18.0f, 0.0f};
  m.FollowPoint();
  EXPECT_EQ(m.nRing, 0);
  EXPECT_VEC_NEAR(m.vRecentVelocity[3], (Vec3{-1.0f, 0.0f, 0.0f}), 0.0f);
  EXPECT_VEC_NEAR(m.vFacing, (Vec3{0.0f, 1.0f, 0.0f}), 1e-6f);  // (1 + 0 + 0 - 1, 0 + 1 + 1 + 0)
  // The top speed follows the speed received from the network, 18 a second turned into a frame
  // step, with a margin of 1.232 so that a follower lagging behind can catch up.
  EXPECT_FLOAT_EQ(m.fTopSpeed, 18.0f * S * 1.232f);
  // A step that stops records no velocity: the ring keeps what it had.
  m.vVelocity = {0.0f, 0.0f, 0.0f};
  m.FollowPoint();
  // The index moves on even when nothing is recorded, so slot 0 keeps its old value for another
  // round and still counts in the mean.
  EXPECT_EQ(m.nRing, 1);
  EXPECT_VEC_NEAR(m.vRecentVelocity[0], (Vec3{1.0f, 0.0f, 0.0f}), 0.0f);
}

// The check covers both vectors before either is stored: one bad component, such as the infinite
// velocity in the third case, also rejects the good position. NaN needs care here because it
// compares false with every number.
TEST_F(world_Follow, ReceivedValuesAreCheckedBeforeTheyAreStored) {
  CSurfaceMotion m;
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    Vec3 position, velocity;
    bool taken;
  } const cases[] = {
      {{1, 2, 3}, {4, 5, 6}, true},
      {{nan, 2, 3}, {4, 5, 6}, false},
      {{1, 2, 3}, {4, inf, 6}, false},
      {{1e6f, 2, 3}, {4, 5, 6}, false},
      {{1, 2, 3}, {4, 5, -1e7f}, false},
  };
  for (const Case& c : cases) {
    // The record is shared by the cases, so it is cleared for each one. Otherwise values taken in
    // the first case would look like values wrongly stored in a later one.
    m.vNetPosition = m.vNetVelocity = {0.0f, 0.0f, 0.0f};
    m.bNetFresh = 0;
    m.nNetTime = 0;
    EXPECT_EQ(m.SetNetInput(c.position, c.velocity, 1234), c.taken);
    EXPECT_EQ(m.bNetFresh, c.taken ? 1 : 0);
    EXPECT_EQ(m.nNetTime, c.taken ? 1234u : 0u);
    EXPECT_EQ(m.vNetPosition.x, c.taken ? c.position.x : 0.0f);
  }
}

TEST_F(world_Motion, RootMotionMovesAlongTheSurfaceAndAMissKeepsThePosition) {
  MotionModel owner(30);
  CModComp root;
  owner.pComponents = &root;
  owner.nComponents = 1;
  CSurfaceMotion& m = owner.M();
  m.pSurface = &flat;
  m.vNormal = {0.0f, 0.0f, 1.0f};
  m.vPosition = {1.0f, 1.0f, 0.0f};
  root.tLocal.SetTranslation(2.0f, 5.0f, 3.0f);  // the world matrix is the identity: x and z count
  m.ApplyRootMotion();
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{3.0f, 1.0f, 0.0f}), 1e-6f);  // z = 3 projected back onto the floor
  // The part that moved the model is taken out of the root's own translation, so it is not applied
  // a second time when the skeleton is drawn. The height y = 5 is not used for the move and stays.
  EXPECT_VEC_NEAR(root.tLocal.vTranslation, (Vec3{0.0f, 5.0f, 0.0f}), 0.0f);
  // A normal along the floor meets it nowhere: the moved point stays as it is.
  m.vNormal = {1.0f, 0.0f, 0.0f};
  // The projection runs along the normal, and a line in direction (1, 0, 0) at height 2 never
  // meets the floor. The point therefore keeps z = 2.
  root.tLocal.SetTranslation(0.0f, 0.0f, 2.0f);
  m.ApplyRootMotion();
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{3.0f, 1.0f, 2.0f}), 1e-6f);
  // The component is a local variable that is destroyed before the model, so the model must not
  // keep pointing at it.
  owner.pComponents = nullptr;
  owner.nComponents = 0;
}

}  // namespace
