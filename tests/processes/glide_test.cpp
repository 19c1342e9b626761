// Tests of the surface glide (the local step's slope pull, top speed and friction, the spin of a slow
// reversal, the remote pass) and of the spin-down process; and dromers gliding through a whole match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "ai/PlanWords.h"
#include "net/DirectPlay.h"
#include "processes/AnimAdvance.h"
#include "processes/SpinDown.h"
#include "processes/SurfaceGlide.h"
#include "support/match_fixture.h"
#include "support/motion_rig.h"
#include "world/BoundBubble.h"
#include "world/ObjectDef.h"
#include "world/anim_support.h"

namespace {

class processes_Glide : public MotionTest {
 protected:
  CSurfaceGlide* Glide(CModel* owner) {
    auto* glide = static_cast<CSurfaceGlide*>(ProcessPoolTable[CSurfaceGlide::kType]->Acquire());
    glide->Init(owner, nullptr);
    glide->Attach();
    return glide;
  }
  static CSpinDown* FindSpin(CModel* owner) {
    for (CProcess* p = owner->GetAgenda(); p; p = p->pNext)
      if (p->nType == CSpinDown::kType) return static_cast<CSpinDown*>(p);
    return nullptr;
  }
};

TEST_F(processes_Glide, FrictionOfOneOrMoreHoldsTheModel) {
  struct Case {
    const char* name;
    CSurface* surface;
    float friction;
  } const cases[] = {{"plane 1.0", &flat, 1.0f}, {"plane 1.5", &flat, 1.5f}, {"bowl 1.0", &ArenaBowl(), 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* model = Add(30, 24, c.surface, 10.0f, 20.0f);
    CSurfaceMotion& m = model->M();
    m.fFriction = c.friction;
    m.vVelocity = {3.0f, 0.0f, 0.0f};
    m.vForce = m.vSidePush = {1.0f, 1.0f, 1.0f};
    model->tOrient.aZAngle[0] = std::cos(0.3f);
    model->tOrient.aZAngle[1] = std::sin(0.3f);
    model->tOrient.RotateZ();
    const Vec3 at = m.vPosition;
    Glide(model)->Process(0);
    const Vec3 y = {-std::sin(0.3f), std::cos(0.3f), 0.0f};  // the model's own y axis
    EXPECT_VEC_NEAR(m.vPosition, at, 0.0f);
    EXPECT_VEC_NEAR(m.vFacing, y, 1e-6f);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{y.x * 0.01f, y.y * 0.01f, 0.0f}), 1e-7f);
    EXPECT_VEC_NEAR(m.vForce, (Vec3{}), 0.0f);
    EXPECT_VEC_NEAR(m.vSidePush, (Vec3{}), 0.0f);
    EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{y.x * 0.18f, y.y * 0.18f, 0.0f}), 1e-5f);
    scene.RemoveModel(30);
    delete model;
  }
}

TEST_F(processes_Glide, TheSlopePullsDromersOnlyUphillAndOthersFully) {
  const Vec3 n = Unit({0.6f, 0.0f, 0.8f});
  CPlaneSurface slope(n, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f);
  const float g = 0.1f;
  const Vec3 G = {g * n.x * n.z, g * n.y * n.z, -g * (n.x * n.x + n.y * n.y)};  // down the slope
  const Vec3 downhill = {0.8f, 0.0f, -0.6f};
  const Vec3 uphillAcross = Unit({-0.8f, 1.0f, 0.6f});
  const float d = Dot3(uphillAcross, G);
  ASSERT_LT(d, 0.0f);
  struct Case {
    const char* name;
    int id, type;
    Vec3 facing;
    float speed;  // distance per frame
    Vec3 pull;
    int slowMessages;
  } const cases[] = {
      {"a fast dromer downhill: none", 0, 1, downhill, 2.0f, {0, 0, 0}, 0},
      {"a fast dromer uphill: along its facing", 0, 1, uphillAcross, 2.0f,
       {uphillAcross.x * d, uphillAcross.y * d, uphillAcross.z * d}, 0},
      {"a slow dromer: none, and it reports", 0, 1, uphillAcross, 0.5f, {0, 0, 0}, 1},
      {"another model: the full pull", 30, 24, uphillAcross, 0.5f, G, 0},
      {"a body part is slow like a dromer", 95, 29, uphillAcross, 0.5f, {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    MotionModel* model = Add(c.id, c.type, &slope, 0.0f, 0.0f);
    CSurfaceMotion& m = model->M();
    m.fGravityStep = g;
    m.fTopSpeed = 100.0f;
    m.vFacing = c.facing;
    m.vVelocity = Mul3(c.facing, c.speed);
    Glide(model)->Process(0);
    const Vec3 expected = Add3(Mul3(c.facing, c.speed), c.pull);
    EXPECT_VEC_NEAR(m.vVelocity, expected, 1e-5f);
    EXPECT_EQ(Posted(c.id, CSurfaceGlide::kSlowMessage), c.slowMessages);
    scene.RemoveModel(c.id);
    delete model;
  }
}

TEST_F(processes_Glide, TheTopSpeedOfTheFrame) {
  struct Case {
    const char* name;
    float height;
    int carrier;  // of the Rok; -1 when nobody carries it
    float speedRating, tuning;
    float maxS;
  } const cases[] = {
      {"on the surface: the speed factor", 0.0f, -1, 7.0f, 1.0f, 2.0f},
      {"above it: no speed factor", 2.0f, -1, 7.0f, 1.0f, 1.0f},
      {"carrying the Rok", 0.0f, 0, 7.0f, 1.0f, 1.8f},
      {"another carries it", 0.0f, 1, 7.0f, 1.0f, 2.0f},
      {"Speed 9", 0.0f, -1, 9.0f, 1.0f, 2.2f},
      {"Maximum Speed 1.2", 0.0f, -1, 7.0f, 1.2f, 2.4f},
      {"all at once above", 2.0f, 0, 9.0f, 1.2f, 0.9f * 1.1f * 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    PhysicsTuning.MaxSpeed = c.tuning;
    CPlaneSurface floor(Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 0.0f, c.height}, 0.0f, 1.0f);
    CAttachRecord attach;
    MotionModel* rok = nullptr;
    if (c.carrier >= 0) {
      rok = Add(6, 2, &flat, 0.0f, 0.0f);
      attach.nOwnerId = static_cast<std::int16_t>(c.carrier);
      rok->M().pAttach = &attach;
    }
    MotionModel* dromer = Add(0, 1, &floor, 0.0f, 0.0f);
    dromer->pRatings = new CRatings;
    dromer->pRatings->Set(id_RAT_Speed, c.speedRating);
    CSurfaceMotion& m = dromer->M();
    m.fTopSpeed = 1.0f;
    m.fSpeedFactor = 2.0f;
    m.vFacing = {1.0f, 0.0f, 0.0f};
    m.vVelocity = {5.0f, 0.0f, 0.0f};
    Glide(dromer)->Process(0);
    EXPECT_NEAR(m.fSpeed, c.maxS, 1e-5f);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{c.maxS, 0.0f, 0.0f}), 1e-5f);  // no friction to take off
    EXPECT_EQ(Posted(0, CSurfaceGlide::kAboveSurfaceMessage), c.height > 0.0f ? 1 : 0);
    scene.RemoveModel(0);
    delete dromer;
    if (rok) {
      rok->M().pAttach = nullptr;
      scene.RemoveModel(6);
      delete rok;
    }
  }
}

TEST_F(processes_Glide, FrictionNeverTurnsAModelRound) {
  // Friction loss 12 S g 2 fric = 0.0133 a frame; last frame's velocity +x, this frame's pushes
  // send it back.
  struct Case {
    const char* name;
    int id, type;
    std::uint16_t keys;
    Vec3 force;
    bool stopped;
    int slowMessages;
    int spinSign;  // 0: no spin-down
  } const cases[] = {
      {"undriven dromer reversing left", 0, 1, 0, {-0.05f, -0.001f, 0.0f}, true, 1, 1},
      {"undriven dromer reversing right", 0, 1, 0, {-0.05f, 0.001f, 0.0f}, true, 1, -1},
      {"driven dromer keeps going", 0, 1, CSurfaceMotion::kForward, {-0.05f, 0.0f, 0.0f}, false, 0, 0},
      {"another model keeps going", 30, 24, 0, {-0.05f, 0.0f, 0.0f}, false, 0, 0},
      {"slow undriven dromer not reversing", 0, 1, 0, {0.0f, 0.0f, 0.0f}, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    MotionModel* model = Add(c.id, c.type, &flat, 0.0f, 0.0f);
    CSurfaceMotion& m = model->M();
    m.fFriction = 0.1f;
    m.fGravityStep = 0.1f;
    m.fTopSpeed = 10.0f;
    m.nKeys = c.keys;
    m.vFacing = {1.0f, 0.0f, 0.0f};
    m.vVelocity = {0.01f, 0.0f, 0.0f};
    m.vForce = c.force;
    Glide(model)->Process(0);
    const Vec3 V = {0.01f + c.force.x, c.force.y, 0.0f};
    if (c.stopped)
      EXPECT_VEC_NEAR(m.vVelocity, (Vec3{}), 0.0f);
    else
      EXPECT_VEC_NEAR(m.vVelocity, V, 1e-6f);
    EXPECT_EQ(Posted(c.id, CSurfaceGlide::kSlowMessage), c.slowMessages);
    CSpinDown* spin = FindSpin(model);
    ASSERT_EQ(spin != nullptr, c.spinSign != 0);
    if (spin) {
      // arccos of facing . previous facing, signed by the turn; the spin ran once already this frame.
      const float angle = c.spinSign * std::acos(Unit(V).x);
      EXPECT_NEAR(spin->fAngle, angle * 0.92f, 1e-5f);
      EXPECT_NEAR(model->tOrient.At(1, 0), std::sin(angle), 1e-5f);
    }
    scene.RemoveModel(c.id);
    delete model;
  }
}

TEST_F(processes_Glide, ARemoteModelFollowsWhatWasReceived) {
  CDirectPlay session;  // lead time 4 ms
  struct Case {
    const char* name;
    std::int32_t age;  // ms before the computed now; negative: stamped after it
    bool session;
    float targetX;  // ahead of the model
  } const cases[] = {
      {"two frames old", 110, false, 5.0f + 110.0f / (S * 1000.0f)},
      {"stamped now", 0, false, 5.0f},
      {"stamped after now: no time elapsed", -45, false, 5.0f},
      {"far in the future", -2000000000, false, 5.0f},
      {"very old: at most a second", 5000, false, 5.0f + 1000.0f / (S * 1000.0f)},
      {"with a session: its lead", 0, true, 5.0f + 18.0f * 0.004f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Timing.uPrevNow = 10000;
    const std::uint32_t now = 10000 + 55;  // previous now + the frame time in whole ms
    MotionModel* model = Add(40, 24, &ArenaBowl(), 0.0f, -40.0f);
    model->nControlMode = CModel::kRemote;
    CSurfaceMotion& m = model->M();
    const Vec3 start = m.vPosition;
    ASSERT_TRUE(m.SetNetInput(Add3(start, {5.0f, 0.0f, 0.0f}), {18.0f, 0.0f, 0.0f},
                              now - static_cast<std::uint32_t>(c.age)));
    pDirectPlay = c.session ? &session : nullptr;
    Glide(model)->ProcessRemote(0);
    pDirectPlay = nullptr;
    EXPECT_EQ(m.bNetFresh, 0);
    EXPECT_VEC_NEAR(m.vTarget, Add3(start, {c.targetX, 0.0f, 0.0f}), 1e-4f);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{1.0f + 0.25f * S * S * c.targetX, 0.0f, 0.0f}), 1e-4f);
    EXPECT_LT(m.vPosition.x - start.x, 2.0f);  // pulled toward the target, never thrown
    EXPECT_NEAR(m.vPosition.z, ArenaBowl().HeightAt(m.vPosition.x, m.vPosition.y), 1e-3f);
    scene.RemoveModel(40);
    delete model;
  }
}

TEST_F(processes_Glide, TheRemotePassWithoutNewsWithStuckModelsAndLocally) {
  CEllipsoidSurface& bowl = ArenaBowl();
  MotionModel* model = Add(40, 24, &bowl, 0.0f, -40.0f);
  model->nControlMode = CModel::kRemote;
  CSurfaceMotion& m = model->M();
  CSurfaceGlide* glide = Glide(model);
  const Vec3 start = m.vPosition;

  // No new data: the target runs on by the velocity.
  m.vNetPosition = Add3(start, {3.0f, 0.0f, 0.0f});
  m.vVelocity = {0.5f, 0.0f, 0.0f};
  glide->ProcessRemote(0);
  EXPECT_VEC_NEAR(m.vTarget, Add3(start, {3.5f, 0.0f, 0.0f}), 1e-5f);
  EXPECT_VEC_NEAR(m.vNetPosition, m.vTarget, 0.0f);

  // What is no number is dropped: the model holds where it is.
  const Vec3 before = m.vPosition;
  m.vNetPosition = {std::nanf(""), 0.0f, 0.0f};
  m.bNetFresh = 1;
  glide->ProcessRemote(0);
  EXPECT_EQ(m.bNetFresh, 0);
  EXPECT_TRUE(std::isfinite(m.vPosition.x) && std::isfinite(m.vTarget.x) && std::isfinite(m.vVelocity.x));
  EXPECT_LT(std::fabs(m.vPosition.x - before.x), 1.0f);

  // Stuck fast: put on the received position, facing along the received velocity in the surface.
  m.fFriction = 1.0f;
  const Vec3 at = Add3(start, {7.0f, 1.0f, 0.0f});
  ASSERT_TRUE(m.SetNetInput(at, {0.0f, -9.0f, 0.0f}, scene.Timing.uPrevNow));
  const Vec3 n = m.vNormal;
  glide->ProcessRemote(0);
  EXPECT_VEC_NEAR(m.vPosition, at, 0.0f);
  const Vec3 down = {0.0f, -1.0f, 0.0f};
  EXPECT_VEC_NEAR(m.vFacing, Unit(Add3(down, Mul3(n, -Dot3(down, n)))), 1e-5f);

  // The local flag makes the remote pass skate like a local model.
  m.fFriction = 0.0f;
  m.fTopSpeed = 10.0f;
  glide->nLocal = 1;
  m.vPosition = start;
  m.vNormal = *bowl.NormalAt(start);
  m.vVelocity = {0.5f, 0.0f, 0.0f};
  m.vNetVelocity = {};
  glide->ProcessRemote(0);
  EXPECT_NEAR(m.vPosition.x, start.x + 0.5f, 1e-2f);
  EXPECT_NEAR(m.vPosition.z, bowl.HeightAt(m.vPosition.x, m.vPosition.y), 1e-3f);
  EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{}), 0.0f);  // left to the peer that drives it
}

TEST_F(processes_Glide, ASpinDownDecaysReportsAndLeaves) {
  MotionModel* model = Add(0, 1, &flat, 0.0f, 0.0f);
  auto* spin = static_cast<CSpinDown*>(ProcessPoolTable[CSpinDown::kType]->Acquire());
  spin->Init(model, nullptr);
  EXPECT_FLOAT_EQ(spin->fFactor, 0.92f);
  spin->fAngle = 1.0f;
  spin->Attach();
  int frames = 0;
  float turned = 0.0f, angle = 1.0f;
  while (FindSpin(model) && frames < 100) {
    model->M().Update();
    turned += angle;
    angle *= 0.92f;
    ++frames;
  }
  EXPECT_EQ(frames, 28);
  EXPECT_TRUE(spin->bFree);
  EXPECT_EQ(Posted(0, CSpinDown::kDoneMessage), 1);
  EXPECT_NEAR(model->tOrient.At(1, 0), std::sin(turned), 1e-4f);

  // No angle: it ends on its first frame.
  scene.ClearMessages();
  spin = static_cast<CSpinDown*>(ProcessPoolTable[CSpinDown::kType]->Acquire());
  spin->Init(model, nullptr);
  spin->Attach();
  model->M().Update();
  EXPECT_EQ(FindSpin(model), nullptr);
  EXPECT_EQ(Posted(0, CSpinDown::kDoneMessage), 1);
}

TEST_F(processes_Glide, ASpinDownLastsUntilItsAngleFallsInsideATenth) {
  struct Case {
    float angle, factor;
    int frames;  // the least n with |angle| x factor^n < 0.1, at least one
  } const cases[] = {
      {-1.0f, 0.92f, 28}, {0.5f, 0.5f, 3}, {2.0f, 0.5f, 5}, {0.1f, 0.92f, 1}, {-0.05f, 0.92f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.angle << " x " << c.factor);
    MotionModel* model = Add(0, 1, &flat, 0.0f, 0.0f);
    auto* spin = static_cast<CSpinDown*>(ProcessPoolTable[CSpinDown::kType]->Acquire());
    spin->Init(model, nullptr);
    spin->fAngle = c.angle;
    spin->fFactor = c.factor;
    spin->Attach();
    int frames = 0;
    float turned = 0.0f, angle = c.angle;
    while (FindSpin(model) && frames < 100) {
      EXPECT_EQ(Posted(0, CSpinDown::kDoneMessage), 0) << "reported before its last frame";
      model->M().Update();
      turned += angle;
      angle *= c.factor;
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_NEAR(model->tOrient.At(1, 0), std::sin(turned), 1e-4f);
    ASSERT_EQ(scene.nMessages, 1);
    EXPECT_EQ(scene.anMsgKind[0], CSpinDown::kDoneMessage);
    EXPECT_EQ(scene.anMsgValue[0], 0);
    EXPECT_EQ(scene.anMsgSender[0], CModel::kNoObject);
    scene.ClearMessages();
    scene.RemoveModel(0);
    delete model;
  }
}

TEST_F(processes_Glide, ASpinDownTakesItsAngleAndFactorFromThePlan) {
  auto word = [](float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
  };
  MotionModel owner(30);
  struct Case {
    int args;
    float angle, factor;
  } const cases[] = {{3, 0.5f, 0.8f}, {2, 0.5f, 0.92f}, {1, 0.0f, 0.92f}, {0, 0.0f, 0.92f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Instruction instruction;
    instruction.nArgCount = static_cast<std::int16_t>(c.args);
    instruction.aArgs.resize(c.args);
    const float words[3] = {9.0f, 0.5f, 0.8f};
    for (int i = 0; i < c.args; ++i) instruction.aArgs[i].nWord = word(words[i]);
    CSpinDown spin;
    spin.InitWithArgs(&owner, nullptr, &instruction, 0);
    EXPECT_EQ(spin.fAngle, c.angle);
    EXPECT_EQ(spin.fFactor, c.factor);
  }
  // A count that claims more words than there are reads none beyond them.
  Instruction lying;
  lying.nArgCount = 3;
  CSpinDown spin;
  spin.InitWithArgs(&owner, nullptr, &lying, 0);
  EXPECT_EQ(spin.fAngle, 0.0f);
}

TEST_F(processes_Glide, AnAnimationAdvanceStepsTheAnimationInBothPassesAndHandsOn) {
  auto anim = MakeAnimation({TrackSpec{}});
  auto walk = MakeAssembly("AA_Walk", anim.get(), {{0, 20, 18.0f, -1}});
  struct Case {
    int id;
    std::int32_t mode;
  } const cases[] = {{30, CModel::kLocal}, {31, CModel::kRemote}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MotionModel* model = Add(c.id, 24, &flat, 0.0f, 0.0f);
    model->nControlMode = c.mode;
    model->pAnimController->Play(walk.get(), 0.0f, 0);
    auto* advance = static_cast<CAnimAdvance*>(ProcessPoolTable[CAnimAdvance::kType]->Acquire());
    advance->Init(model, nullptr);
    advance->Attach();
    auto* spin = static_cast<CSpinDown*>(ProcessPoolTable[CSpinDown::kType]->Acquire());
    spin->Init(model, nullptr);
    spin->fAngle = 1.0f;
    spin->Attach();
    ASSERT_EQ(model->GetAgenda(), advance);  // type 14 runs before 17
    for (int i = 0; i < 3; ++i) model->M().Update();
    EXPECT_EQ(model->pAnimController->nFrame, 3);
    EXPECT_NEAR(spin->fAngle, 0.92f * 0.92f * 0.92f, 1e-6f);  // the next process ran each frame
  }
}

class processes_Match : public ConfigTest {};

TEST_F(processes_Match, DromersGlideInTheDromeWithFrictionAndTopSpeed) {
  MatchFixture match;
  ASSERT_TRUE(match.Load()) << MatchFixture::Boxes();
  const CEllipsoidSurface& bowl = ArenaBowl();
  Vec3 start[6];
  for (int id = 0; id < 6; ++id) {
    SCOPED_TRACE(id);
    CModel* dromer = match.Model(id);
    ASSERT_NE(dromer, nullptr);
    TakeOffPlan(dromer);  // only the glide below moves it
    CSurfaceMotion& m = *dromer->GetMotion();
    // Every one a skater in speed, thrust and friction (a goalie's are its own), for which the pushes
    // below are made.
    m.fSpeedParam = match.Motion(0)->fSpeedParam;
    m.fAccelParam = match.Motion(0)->fAccelParam;
    m.fFriction = match.Motion(0)->fFriction;
    // The goalies start high on the end walls, where a push would carry them over the rim: they set
    // off out in the bowl as the skaters do, from rest (no sweep from where they were built), on paths
    // that keep off the ramps.
    if (id >= 4) m.vPosition = m.vPrevPosition = {12.0f, id == 4 ? 100.0f : -100.0f, ArenaBowl().HeightAt(12.0f, 100.0f)};
    m.InitOnSurfaceB();
    start[id] = m.vPosition;
    auto* glide = static_cast<CSurfaceGlide*>(ProcessPoolTable[CSurfaceGlide::kType]->Acquire());
    glide->Init(dromer, nullptr);
    glide->Attach();
  }
  auto pushing = [](int frame, int id) { return frame < 30 + 4 * id; };
  float fastest[6] = {};
  int onIce = 0;
  constexpr int kFrames = 1200;  // skaters coast a long way: friction takes its time
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int id = 0; id < 6; ++id) {
      // Each pushes with its thrust along its own heading, roughly toward the middle of the bowl
      // (a push up a wall would take it to the rim), as a steering process would, then coasts.
      CSurfaceMotion& m = *match.Motion(id);
      if (pushing(frame, id)) {
        const float heading = std::atan2(-start[id].y, -start[id].x) + 0.2f * id - 0.5f + 0.01f * frame;
        const float push = m.fAccelStep;
        m.vForce = {push * std::cos(heading), push * std::sin(heading), 0.0f};
      }
    }
    // The top speed each may reach: the glide holds it to the one its rating gave when it moved, and a
    // lane crossed in the frame changes the rating after that, for the next step.
    auto topSpeed = [&match](int id) {
      const CRatings* ratings = match.Model(id)->GetRatings();
      const float R = ratings ? 0.65f + 0.05f * ratings->GetScaled(id_RAT_Speed) : 1.0f;
      return match.scene.Timing.fFrameTime * match.Motion(id)->fSpeedParam * R * PhysicsTuning.MaxSpeed;
    };
    float topBefore[6];
    for (int id = 0; id < 6; ++id) topBefore[id] = topSpeed(id);
    match.Run(1);
    for (int id = 0; id < 6; ++id) {
      const CSurfaceMotion& m = *match.Motion(id);
      const Vec3 p = m.vPosition;
      SCOPED_TRACE(::testing::Message() << "dromer " << id << " frame " << frame);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      // Inside the bowl's rim, on the ice or above it (a ramp in the way takes one up off the ice), never
      // in it.
      ASSERT_LT(p.x * p.x * bowl.fInvA2 + p.y * p.y * bowl.fInvB2, 1.0f);
      ASSERT_GE(p.z, ArenaBowl().HeightAt(p.x, p.y) - 0.01f);
      // (One that comes to rest on a ramp's face stays there, on the ramp's surface.)
      onIce += std::fabs(p.z - ArenaBowl().HeightAt(p.x, p.y)) < 0.01f || m.pSurface != &ArenaBowl();
      ASSERT_LE(m.fSpeed, std::max(topBefore[id], topSpeed(id)) * 1.001f);
      fastest[id] = std::max(fastest[id], m.fSpeed);
    }
  }
  for (int id = 0; id < 6; ++id) {
    SCOPED_TRACE(id);
    // It got going, and friction brought it to rest after the pushing stopped.
    EXPECT_GT(fastest[id], 0.5f * match.Motion(id)->fTopSpeed);
    const Vec3 moved = Add3(match.Position(id), Mul3(start[id], -1.0f));
    // Their plans hold them at the places they were built at, so a push moves some only a little.
    EXPECT_GT(std::sqrt(Dot3(moved, moved)), 1.0f);
    EXPECT_LT(match.Motion(id)->fSpeed, 0.05f * match.Motion(id)->fTopSpeed);
    EXPECT_EQ(match.AgendaTypes(id).front(), CSurfaceGlide::kType);
  }
  EXPECT_GT(onIce, 6 * kFrames * 9 / 10) << "most of the time they glide on the ice or a ramp";
  EXPECT_EQ(match.nFrames, kFrames);
  EXPECT_TRUE(MatchFixture::Boxes().empty()) << MatchFixture::Boxes();

  // Two dromers brought together touch through their bubbles.
  CModel* a = match.Model(0);
  CModel* b = match.Model(1);
  ASSERT_NE(a->pColObj, nullptr);
  ASSERT_NE(b->pColObj, nullptr);
  b->GetMotion()->vPosition = a->GetMotion()->vPosition;
  a->UpdateTransforms();
  b->UpdateTransforms();
  const auto touching = match.Touching();
  const std::pair<int, int> pair = std::minmax<int>(a->pColObj->nIndex, b->pColObj->nIndex);
  EXPECT_NE(std::find(touching.begin(), touching.end(), pair), touching.end());
}

}  // namespace
