// Tests of the steering processes: the shared turn and heading laws, the close distances and their
// message, the lead of a moving target, braking, the attach follower, the relative point and its plan
// arguments, and each type steering a model over the arena bowl with the glide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/BehaviorKinds.h"
#include "ai/PlanWords.h"
#include "platform/crt.h"
#include "processes/Steering.h"
#include "processes/SurfaceGlide.h"
#include "support/motion_rig.h"
#include "world/Dromer.h"
#include "world/ObjectDef.h"

namespace {

// Runs steering processes against models placed by hand and compares what they leave behind with
// values worked out in the cases. A process comes from its pool, is initialised and attached to an
// owner, and then runs either directly through Process or through the owner's Update. The owner's
// motion record is the shared state: steering reads position, velocity and facing there and leaves
// side push, force and azimuth in it. Messages collect in the scene, so table-driven tests that
// count them clear them before each case. Loops that reuse model ids release the agenda, then
// unregister the models, then delete them.
constexpr int kClose = steering::kCloseMessage;
constexpr int kStray = steering::kStrayMessage;

class processes_Steering : public MotionTest {
 protected:
  // The arena points are global and a process can write through a pointer to one of them, so they
  // are rebuilt for each test. Otherwise the outcome could depend on which test ran before.
  void SetUp() override {
    MotionTest::SetUp();
    InitArenaRefPoints();
  }

  template <class T>
  T* Take(CModel* owner, Behavior* behavior = nullptr) {
    // The cast holds because T::kType picks the pool of T itself. The pool keeps ownership: a test
    // never deletes the result but gives it back through ReleaseAgenda or Release. Init has to
    // come before Attach, since it names the owner whose agenda the process joins.
    auto* p = static_cast<T*>(ProcessPoolTable[T::kType]->Acquire());
    p->Init(owner, behavior);
    p->Attach();
    return p;
  }

  // A model on the flat floor at (x, y), facing +x, at rest.
  MotionModel* Place(int id, float x, float y, bool ratings = false) {
    MotionModel* model = Add(id, 24, &flat, x, y);
    model->M().vFacing = {1.0f, 0.0f, 0.0f};
    if (ratings) model->pRatings = new CRatings;
    return model;
  }
  // A dromer that takes every message kind.
  CDromer* PlaceDromer(int id, float x, float y) {
    auto* d = new CDromer(id, nullptr);
    for (auto& slot : d->abKindSlot) slot = 1;
    scene.RegisterModel(id, d);
    CSurfaceMotion& m = *d->GetMotion();
    m.pSurface = &flat;
    // Current and previous position start equal, so the dromer begins without a step behind it.
    m.vPosition = m.vPrevPosition = {x, y, 0.0f};
    m.vNormal = {0.0f, 0.0f, 1.0f};
    m.vFacing = {1.0f, 0.0f, 0.0f};
    return d;
  }
  // Speed is a field of its own and does not follow the velocity when that is written, so both are
  // set together. Setting only one would leave a process that reads the other with a stale value.
  static void SetMoving(MotionModel* model, const Vec3& velocity) {
    model->M().vVelocity = velocity;
    model->M().fSpeed = Vec3Length(velocity);
  }
  // What the turn gain will draw next: the random term, with the generator put back.
  static int NextR50(unsigned seed) {
    // The result is 0 to 49. Reseeding after the peek makes the next draw of the code under test
    // the same number, so call this just before Process, with no other draw in between.
    crt::srand(seed);
    const int r = crt::rand() % 50;
    crt::srand(seed);
    return r;
  }
  // The words go in as raw 32-bit values, so a negative argument is given in its unsigned form,
  // such as 0xFFFFFFFF for -1. The first word is the process type; the arguments follow it.
  static Instruction AgendaInstruction(std::vector<std::uint32_t> words) {
    Instruction in;
    in.nOpcode = 0x1A;
    in.nArgCount = static_cast<std::int16_t>(words.size());
    in.aArgs.resize(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) in.aArgs[i].nWord = words[i];
    return in;
  }
};

// The shared laws.

TEST_F(processes_Steering, TheTurnRulePushesTowardTheSideOfTheDirection) {
  // The amount is (1 - F.D) K, with F the facing. Half right and behind gives F.D = -0.7071, so
  // 1.7071 x 0.5 = 0.854 toward -y, while a quarter turn gives exactly K. Straight behind the
  // amount would be 2K, but without a sideways part there is no side to push to, so the result is
  // zero.
  const float K = 0.5f;
  struct Case {
    const char* name;
    Vec3 D;
    Vec3 push;  // facing +x on a floor with normal +z: side 0 pushes toward -y (the right)
  } const cases[] = {
      {"left", {0.0f, 1.0f, 0.0f}, {0.0f, K, 0.0f}},
      {"right", {0.0f, -1.0f, 0.0f}, {0.0f, -K, 0.0f}},
      {"ahead", {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"behind: no side to turn to", {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"within the dead band", Unit({1.0f, 0.0009f, 0.0f}), {0.0f, 0.0f, 0.0f}},
      {"half right, behind: amount |1 - F.D| K", Unit({-1.0f, -1.0f, 0.0f}),
       {0.0f, -(1.0f + std::sqrt(0.5f)) * K, 0.0f}},
      {"half left, ahead", Unit({1.0f, 1.0f, 0.0f}), {0.0f, (1.0f - std::sqrt(0.5f)) * K, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSurfaceMotion m;
    m.vFacing = {1.0f, 0.0f, 0.0f};
    m.vNormal = {0.0f, 0.0f, 1.0f};
    steering::TurnToward(m, c.D, K);
    EXPECT_VEC_NEAR(m.vSidePush, c.push, 1e-6f);
  }
}

TEST_F(processes_Steering, TheHeadingRuleSignsTheAngleByTheSide) {
  // The size is the angle between facing and direction, and left is positive. Straight behind has
  // no side and comes out as -pi, not +pi. An arc cosine of 1.0000002 would be NaN, so the product
  // has to be held within range before the angle is taken.
  struct Case {
    const char* name;
    Vec3 D;
    float azimuth;
  } const cases[] = {
      {"left", {0.0f, 1.0f, 0.0f}, 1.5707964f},
      {"right", {0.0f, -1.0f, 0.0f}, -1.5707964f},
      {"half left", Unit({1.0f, 1.0f, 0.0f}), 0.7853982f},
      {"ahead", {1.0f, 0.0f, 0.0f}, 0.0f},
      // A direction a rounding past unit length: still an angle, never NaN.
      {"ahead, a little over unit length", {1.0000002f, 0.0f, 0.0f}, 0.0f},
      {"behind", {-1.0f, 0.0f, 0.0f}, -3.1415927f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSurfaceMotion m;
    m.vFacing = {1.0f, 0.0f, 0.0f};
    // 9 is no angle the rule can give, so the cases that expect 0 show that the field was really
    // written.
    m.fAzimuth = 9.0f;
    steering::HeadToward(m, c.D);
    EXPECT_NEAR(m.fAzimuth, c.azimuth, 1e-5f);
  }
}

// The close distances.

TEST_F(processes_Steering, TheCloseMessageComesOnceEachTimeASeekerEntersItsRange) {
  struct Case {
    const char* name;
    int type;
  } const cases[] = {{"seek object", CSeekObject::kType}, {"seek point", CSeekPoint::kType},
                     {"seek between", CSeekBetween::kType}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    MotionModel* target = Place(40, 0.0f, 0.0f);
    MotionModel* facing = Place(41, 0.0f, 100.0f);
    CGlideBetweenFacing glide;
    // Both ends are the same model at the origin, so the point between them is the origin at any
    // rate. This lets all three seekers share one list of owner positions.
    glide.pFirstTarget = glide.pSecondTarget = target;
    glide.pFacingModel = facing;
    glide.fRate = 0.5f;
    MotionModel* owner = Place(30, 5.0f, 0.0f);
    CProcess* p = nullptr;
    if (c.type == CSeekObject::kType) {
      p = Take<CSeekObject>(owner);
      p->SetTargetModel(40);
    } else if (c.type == CSeekPoint::kType) {
      p = Take<CSeekPoint>(owner);  // toward the origin
    } else {
      p = Take<CSeekBetween>(owner, &glide);
    }
    // In, still in, out, in again.
    const float xs[] = {5.0f, 4.0f, 60.0f, 3.0f};
    // At 5 the owner enters and a message is posted; at 4 it is still inside and nothing comes; 60
    // is outside and arms the message again; 3 posts the second one. The position is written by
    // hand, so no glide is needed.
    for (float x : xs) {
      owner->M().vPosition = {x, 0.0f, 0.0f};
      p->Process(0);
    }
    EXPECT_EQ(Posted(30, kClose), 2);
    for (int i = 0; i < scene.nMessages; ++i) {
      if (scene.anMsgKind[i] == kClose) {
        EXPECT_EQ(scene.anMsgValue[i], 0);
      }
    }
    // A new target arms the message again, even without leaving.
    const ArenaPoint origin = {0.0f, 0.0f, 0.0f};
    // The owner still stands at 3, inside the range, so setting even the same target again yields
    // a third message. The seek between takes its models from the behaviour and is given no new
    // target here, so its count stays at 2.
    if (c.type == CSeekObject::kType) p->SetTargetModel(40);
    if (c.type == CSeekPoint::kType) p->SetTarget(&origin);
    p->Process(0);
    EXPECT_EQ(Posted(30, kClose), c.type == CSeekBetween::kType ? 2 : 3);
    // The processes go back first, because they refer to the owner and to the glide behaviour,
    // which lives only for this pass of the loop. The ids are free again for the next case.
    ReleaseAgenda(owner);
    for (int id : {30, 40, 41}) scene.RemoveModel(id);
    delete owner;
    delete target;
    delete facing;
  }
}

TEST_F(processes_Steering, SeekObjectClosesByTheTargetAndLeadsAMovingOne) {
  constexpr float kPerSecond = S;  // a speed of n units a second is n x S a frame
  // The limits in the names are squared distances, hence the square roots: 2 for the Rok at rest,
  // 50 for another slow model, 25 for any model above about 3 units a second. The lead is |D|^2 /
  // 200 frames, used from 300 up and capped at 5. In the last case 100 - 5 x 18 = 10, whose square
  // of 100 is over 25.
  struct Case {
    const char* name;
    int target;
    float distance;  // along +x from the owner
    Vec3 velocity;   // the target's, per frame
    bool close;
  } const cases[] = {
      {"the Rok at rest, inside 2", 6, std::sqrt(1.9f), {}, true},
      {"the Rok at rest, outside 2", 6, std::sqrt(2.1f), {}, false},
      {"a slow model inside 50", 40, std::sqrt(49.0f), {0.0f, 2.9f * kPerSecond, 0.0f}, true},
      {"a slow model outside 50", 40, std::sqrt(51.0f), {0.0f, 2.9f * kPerSecond, 0.0f}, false},
      {"a moving model inside 25", 40, std::sqrt(24.0f), {0.0f, 3.1f * kPerSecond, 0.0f}, true},
      {"a moving model outside 25", 40, std::sqrt(26.0f), {0.0f, 3.1f * kPerSecond, 0.0f}, false},
      {"the moving Rok inside 25", 6, std::sqrt(24.0f), {0.0f, 3.1f * kPerSecond, 0.0f}, true},
      // |D|^2 400 leads by 2 frames: 20 - 2 x 9.5 = 1.
      {"led two frames toward the owner", 40, 20.0f, {-9.5f, 0.0f, 0.0f}, true},
      // |D|^2 289 is under 300: no lead (1.445 frames would put it at -0.3).
      {"no lead below 300", 40, 17.0f, {-12.0f, 0.0f, 0.0f}, false},
      // |D|^2 10000 would lead by 50 frames; 5 at most: 100 - 5 x 19.5 = 2.5.
      {"at most five frames of lead", 40, 100.0f, {-19.5f, 0.0f, 0.0f}, true},
      {"five frames, not fewer", 40, 100.0f, {-18.0f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    MotionModel* owner = Place(30, 0.0f, 0.0f);
    MotionModel* target = Place(c.target, c.distance, 0.0f);
    SetMoving(target, c.velocity);
    auto* seek = Take<CSeekObject>(owner);
    seek->SetTargetModel(static_cast<std::int16_t>(c.target));
    // The owner moves straight along its facing toward the target, so the brake for a target off
    // the facing stays out and only the close brake can show: 0.2 x 0.15 = 0.03 against the
    // motion.
    SetMoving(owner, {0.2f, 0.0f, 0.0f});
    seek->Process(0);
    EXPECT_EQ(Posted(30, kClose), c.close ? 1 : 0);
    // Close: the owner's velocity brakes by 0.15 of itself.
    EXPECT_VEC_NEAR(owner->M().vForce, (Vec3{c.close ? -0.03f : 0.0f, 0.0f, 0.0f}), 1e-6f);
    ReleaseAgenda(owner);
    scene.RemoveModel(30);
    scene.RemoveModel(c.target);
    delete owner;
    delete target;
  }
}

TEST_F(processes_Steering, SeekObjectBrakesWhenAFastTargetLiesOffItsFacing) {
  // The brake is the velocity times 6 x speed x (c - 2) x S^2. At speed 2 that is -24 S^2 across
  // the facing (c = 0) and -36 S^2 facing away (c = -1), so it grows as the target falls behind. A
  // target at exactly 5 a second does not count as fast.
  struct Case {
    const char* name;
    Vec3 facing;
    float targetPerSecond;
    float c;  // the horizontal facing . direction; NAN when no braking is expected
  } const cases[] = {
      {"across, fast target", {0.0f, 1.0f, 0.0f}, 10.0f, 0.0f},
      {"away, fast target", {-1.0f, 0.0f, 0.0f}, 10.0f, -1.0f},
      {"across, a target of 5 a second", {0.0f, 1.0f, 0.0f}, 5.0f, NAN},
      {"toward it", {1.0f, 0.0f, 0.0f}, 10.0f, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* owner = Place(30, 0.0f, 0.0f);
    MotionModel* target = Place(40, 200.0f, 0.0f);
    // The lead moves the aimed point only downward, so the horizontal direction stays +x and c
    // depends on the owner's facing alone.
    SetMoving(target, {0.0f, 0.0f, -c.targetPerSecond * S});  // moves, but not across the lead test
    CSurfaceMotion& m = owner->M();
    m.vFacing = c.facing;
    SetMoving(owner, c.facing * 2.0f);
    // The 7 tells replacing from adding. Braking overwrites the whole force, so the 7 is gone in
    // those cases; without braking it stays. A process that adds to the force must therefore run
    // after the seeker, or its share is lost.
    m.vForce = {0.0f, 0.0f, 7.0f};
    auto* seek = Take<CSeekObject>(owner);
    seek->SetTargetModel(40);
    seek->Process(0);
    const Vec3 expected =
        std::isnan(c.c) ? Vec3{0.0f, 0.0f, 7.0f} : m.vVelocity * (6.0f * 2.0f * (c.c - 2.0f) * S * S);
    EXPECT_VEC_NEAR(m.vForce, expected, 1e-5f);
    ReleaseAgenda(owner);
    scene.RemoveModel(30);
    scene.RemoveModel(40);
    delete owner;
    delete target;
  }
}

TEST_F(processes_Steering, SeekObjectTurnsByTheAimBaseOfItsOwner) {
  // Ids 0 and 3 stand for field dromers and 4 and 5 for goalies, so the id alone picks the factor.
  // Without ratings, or for another id, b is 50 and the middle factor of K is 0.1 x 50 + 1.5 =
  // 6.5.
  struct Case {
    const char* name;
    int id;
    bool ratings;
    float balanceFactor;  // b = factor x Balance term; 0: b = 50
  } const cases[] = {
      {"a field dromer: its Balance", 0, true, 1.0f},  {"field dromer 3", 3, true, 1.0f},
      {"a goalie: ten times it", 4, true, 10.0f},        {"goalie 5", 5, true, 10.0f},
      {"another model: 50", 30, true, 0.0f},           {"a dromer without ratings: 50", 0, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* owner = Place(c.id, 0.0f, 0.0f, c.ratings);
    if (c.ratings) owner->pRatings->Set(id_RAT_Balance, 7.0f);
    // At 30 units the squared distance is 900, well outside both close ranges. The target lies
    // square to the facing, so F.D is 0 and the side push is the whole gain K.
    MotionModel* target = Place(40, 0.0f, 30.0f);  // to the left, at rest
    auto* seek = Take<CSeekObject>(owner);
    seek->SetTargetModel(40);
    // Drawn after the process is set up, so nothing done during Init or SetTargetModel can shift
    // the sequence. The random term raises the gain by 0 to 49 percent.
    const int r50 = NextR50(1234);
    seek->Process(0);
    const float b = c.balanceFactor > 0.0f ? c.balanceFactor * owner->pRatings->GetScaled(id_RAT_Balance) : 50.0f;
    const float K = (1.0f + 0.01f * static_cast<float>(r50)) * (0.1f * b + 1.5f) * S * S * 40.0f;
    EXPECT_VEC_NEAR(owner->M().vSidePush, (Vec3{0.0f, K, 0.0f}), 1e-6f);
    ReleaseAgenda(owner);
    scene.RemoveModel(c.id);
    scene.RemoveModel(40);
    delete owner;
    delete target;
  }
}

TEST_F(processes_Steering, ASeekerWithoutItsTargetOnlyHandsThePassOn) {
  MotionModel* owner = Place(30, 0.0f, 0.0f);
  auto* seek = Take<CSeekObject>(owner);
  auto* push = Take<CPushForward>(owner);
  owner->M().fAccelStep = 0.5f;
  // These ids cover a negative one, an empty slot, one just past the table and one far past it.
  // Each has to end as a null target and not as a read outside the table.
  for (std::int16_t id : {std::int16_t{-1}, std::int16_t{50}, std::int16_t{102}, std::int16_t{30000}}) {
    SCOPED_TRACE(id);
    seek->SetTargetModel(id);  // no model there
    EXPECT_EQ(seek->pTarget, nullptr);
  }
  // Only the first process is called. The push was attached after it and runs because the seeker
  // hands the pass on, which it must do even when it has nothing to steer toward.
  seek->Process(0);
  EXPECT_VEC_NEAR(owner->M().vSidePush, (Vec3{}), 0.0f);
  EXPECT_VEC_NEAR(owner->M().vForce, (Vec3{0.5f, 0.0f, 0.0f}), 0.0f);  // the push after it still ran
  ReleaseAgenda(owner);
  // Reading the process after its release is valid, since the pool keeps the object and only marks
  // it free.
  EXPECT_TRUE(push->bFree);
}

// The seek point.

TEST_F(processes_Steering, SeekPointBrakesBeforeItsPoint) {
  // Within 15 units the brake is 15 S^2 of the velocity, whatever the facing. Farther out, a point
  // off the facing brakes by 4 x speed x (c - 2) x S^2, here -16 S^2. A point ahead brakes by 6 x
  // speed x S^2, but only at enough speed and not for a field dromer that is not busy.
  struct Case {
    const char* name;
    int id;
    bool dromer;
    std::int16_t busy;
    Vec3 facing;
    float speed, distance;  // the point along +x
    float brake;            // the expected force is the velocity times this
  } const cases[] = {
      {"toward it, far, object 30 fast: early brake", 30, false, 0, {1, 0, 0}, 2.0f, 20.0f, -6.0f * 2.0f * S * S},
      {"toward it, object 30 slow: none", 30, false, 0, {1, 0, 0}, 0.05f, 20.0f, 0.0f},
      {"a field dromer: none", 0, true, 0, {1, 0, 0}, 2.0f, 20.0f, 0.0f},
      {"a busy field dromer: early brake", 0, true, 1, {1, 0, 0}, 2.0f, 20.0f, -6.0f * 2.0f * S * S},
      {"a goalie: early brake", 4, true, 0, {1, 0, 0}, 2.0f, 20.0f, -6.0f * 2.0f * S * S},
      {"across it: the turn brake", 0, true, 0, {0, 1, 0}, 2.0f, 20.0f, 4.0f * 2.0f * (0.0f - 2.0f) * S * S},
      {"within 15: the close brake", 30, false, 0, {1, 0, 0}, 2.0f, 14.0f, -15.0f * S * S},
      {"within 15 and across: the close brake", 30, false, 0, {0, 1, 0}, 2.0f, 14.0f, -15.0f * S * S},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* owner = nullptr;
    CDromer* dromer = nullptr;
    if (c.dromer) {
      dromer = PlaceDromer(c.id, 0.0f, 0.0f);
      dromer->nBusyWord = c.busy;
    } else {
      owner = Place(c.id, 0.0f, 0.0f);
    }
    // One arm is cast to the base class so that both arms of the conditional have a common pointer
    // type.
    CModel* model = dromer ? static_cast<CModel*>(dromer) : owner;
    CSurfaceMotion& m = *model->GetMotion();
    m.vFacing = c.facing;
    m.vVelocity = c.facing * c.speed;
    m.fSpeed = c.speed;
    m.vForce = {0.0f, 0.0f, 0.0f};
    auto* seek = Take<CSeekPoint>(model);
    const ArenaPoint point = {c.distance, 0.0f, 0.0f};
    seek->SetTarget(&point);
    seek->Process(0);
    EXPECT_VEC_NEAR(m.vForce, m.vVelocity * c.brake, 1e-6f);
    ReleaseAgenda(model);
    scene.RemoveModel(c.id);
    delete model;
  }
}

TEST_F(processes_Steering, SeekPointTargetsTakeTheSurfaceHeight) {
  // On the plane through the origin with this normal, z = -0.75 x whatever y is: -6 at x = 8 and
  // -9 at x = 12. The 99 passed in as the height must therefore be dropped, not kept or added.
  const Vec3 n = Unit({0.6f, 0.0f, 0.8f});
  CPlaneSurface slope(n, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f);
  MotionModel* owner = Add(30, 24, &slope, 0.0f, 0.0f);
  auto* seek = Take<CSeekPoint>(owner);
  // Fresh from the pool it aims at the origin.
  EXPECT_EQ(seek->GetTarget()->x, 0.0f);
  EXPECT_EQ(seek->GetTarget()->y, 0.0f);
  EXPECT_EQ(seek->GetTarget()->z, 0.0f);
  const ArenaPoint point = {8.0f, -3.0f, 99.0f};
  seek->SetTarget(&point);
  EXPECT_NEAR(seek->GetTarget()->z, slope.HeightAt(8.0f, -3.0f), 1e-5f);
  // Shifted through GetTarget and given back.
  ArenaPoint* target = seek->GetTarget();
  target->x += 4.0f;
  // SetTarget receives the very pointer that GetTarget returned, so it has to cope with source and
  // destination being the same point. The shifted x survives and the height is taken anew at 12.
  seek->SetTarget(target);
  EXPECT_EQ(seek->GetTarget()->x, 12.0f);
  EXPECT_NEAR(seek->GetTarget()->z, slope.HeightAt(12.0f, -3.0f), 1e-5f);
  ReleaseAgenda(owner);
}

TEST_F(processes_Steering, SeekPointAimsAtItsTargetModelAtOnce) {
  MotionModel* owner = Place(30, 0.0f, 0.0f);
  MotionModel* target = Place(40, 0.0f, 10.0f);
  CSurfaceMotion& m = owner->M();
  // Speed, azimuth and normal start with values that SetTargetModel must replace or use. It turns
  // the facing to the model at +y, sets the velocity to facing x speed = (0, 0.5, 0) and puts the
  // previous position one such step back, at (0, -0.5, 0). The azimuth returns to 0 and the normal
  // comes from the surface.
  m.fSpeed = 0.5f;
  m.fAzimuth = 1.0f;
  m.vNormal = {};
  auto* seek = Take<CSeekPoint>(owner);
  const ArenaPoint point = {7.0f, 7.0f, 0.0f};
  seek->SetTarget(&point);
  seek->SetTargetModel(40);
  EXPECT_EQ(seek->pTarget, target);
  EXPECT_VEC_NEAR(m.vFacing, (Vec3{0.0f, 1.0f, 0.0f}), 1e-6f);
  EXPECT_VEC_NEAR(m.vPrevPosition, (Vec3{0.0f, -0.5f, 0.0f}), 1e-6f);
  EXPECT_VEC_NEAR(m.vVelocity, (Vec3{0.0f, 0.5f, 0.0f}), 1e-6f);
  EXPECT_EQ(m.fAzimuth, 0.0f);
  EXPECT_VEC_NEAR(m.vNormal, (Vec3{0.0f, 0.0f, 1.0f}), 0.0f);
  EXPECT_EQ(seek->GetTarget()->x, 7.0f);  // the point stays

  // Then it heads toward the model while it steers toward the point.
  m.vFacing = {1.0f, 0.0f, 0.0f};
  // The model lies square to the left, a quarter turn, while the point (7, 7) lies only half left.
  // A result of pi/2 instead of pi/4 shows that the heading follows the model.
  seek->Process(0);
  EXPECT_NEAR(m.fAzimuth, 1.5707964f, 1e-5f);

  seek->SetTargetModel(CModel::kNoObject);
  EXPECT_EQ(seek->pTarget, nullptr);
  // Back to the pool: the heading goes with it.
  seek->Release();
  EXPECT_EQ(m.fAzimuth, 0.0f);
  EXPECT_EQ(seek->pTarget, nullptr);
  EXPECT_EQ(seek->GetTarget()->x, 0.0f);

  // Aiming at a model places the owner on its surface anew, which needs a normal. A surface that
  // gives none ends in a fatal report instead of going on with a zero vector.
  NoNormalSurface none;
  m.pSurface = &none;
  auto* again = Take<CSeekPoint>(owner);
  EXPECT_THROW(again->SetTargetModel(40), FatalReport);
  EXPECT_EQ(LastBox(), "BAD SURFACE NORMAL - InitOnSurface B.");
  // The surface without normals ends with this function while the owner is not deleted here, so
  // the owner must not be left pointing at it.
  m.pSurface = &flat;
}

// The seek between.

TEST_F(processes_Steering, SeekBetweenWeighsTheWayAlongTheArenaByAFifth) {
  // The weighted distance counts y at a fifth: 60 along is 12 and closer than 20 across. The cases
  // put the close limit between 12 and 20 and the stray limit between 30 and 50, and between the
  // two limits neither message comes.
  struct Case {
    const char* name;
    Vec3 point;  // B, with the owner at the origin
    bool close, stray;
  } const cases[] = {
      {"60 along: 12", {0.0f, 60.0f, 0.0f}, true, false},
      {"20 across: 20", {20.0f, 0.0f, 0.0f}, false, false},
      {"150 along: 30", {0.0f, 150.0f, 0.0f}, false, false},
      {"50 across: too far", {50.0f, 0.0f, 0.0f}, false, true},
      {"250 along: too far", {0.0f, 250.0f, 0.0f}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    // B lies a quarter of the way from the second model to the first.
    MotionModel* first = Place(40, c.point.x * 4.0f, c.point.y * 4.0f);
    MotionModel* second = Place(41, 0.0f, 0.0f);
    // The facing model stands straight behind the owner, away from each point of the table, so the
    // azimuth of -pi can only come from it and not from the point steered to.
    MotionModel* facing = Place(42, -10.0f, 0.0f);
    MotionModel* owner = Place(30, 0.0f, 0.0f);
    CGlideBetweenFacing glide;
    glide.pFirstTarget = first;
    glide.pSecondTarget = second;
    glide.pFacingModel = facing;
    glide.fRate = 0.25f;
    SetMoving(owner, {0.0f, 0.2f, 0.0f});
    auto* seek = Take<CSeekBetween>(owner, &glide);
    seek->Process(0);
    EXPECT_EQ(Posted(30, kClose), c.close ? 1 : 0);
    EXPECT_EQ(Posted(30, kStray), c.stray ? 1 : 0);
    for (int i = 0; i < scene.nMessages; ++i)
      if (scene.anMsgKind[i] == kStray) {
        EXPECT_EQ(scene.anMsgValue[i], steering::kStrayValue);
      }
    // Only a close point brakes, by 10 S^2 of the velocity. A stray point posts its message but
    // leaves the force alone.
    EXPECT_VEC_NEAR(owner->M().vForce, (Vec3{0.0f, c.close ? -0.2f * 10.0f * S * S : 0.0f, 0.0f}), 1e-7f);
    EXPECT_NEAR(owner->M().fAzimuth, -3.1415927f, 1e-5f);  // the facing model lies behind
    ReleaseAgenda(owner);
    EXPECT_EQ(owner->M().fAzimuth, 0.0f);
    for (int id : {30, 40, 41, 42}) scene.RemoveModel(id);
    for (MotionModel* model : {owner, first, second, facing}) delete model;
  }
}

TEST_F(processes_Steering, SeekBetweenTurnsByTheBalanceAndNeedsAllThreeModels) {
  MotionModel* first = Place(40, 0.0f, 40.0f);
  MotionModel* second = Place(41, 0.0f, 40.0f);
  MotionModel* facing = Place(42, 0.0f, 80.0f);
  MotionModel* owner = Place(30, 0.0f, 0.0f, true);
  owner->pRatings->Set(id_RAT_Balance, 6.0f);
  // The rate is left unset because both ends stand at the same place, (0, 40), and the point
  // between them is there at any rate. It is square to the facing, so the side push is the full
  // gain. Unlike the gain of the seek object, this one has no random term and no frame-time
  // factor.
  CGlideBetweenFacing glide;
  glide.pFirstTarget = first;
  glide.pSecondTarget = second;
  glide.pFacingModel = facing;
  auto* seek = Take<CSeekBetween>(owner, &glide);
  seek->Process(0);
  const float K = 0.12f * owner->pRatings->GetScaled(id_RAT_Balance) + 0.2f;
  EXPECT_VEC_NEAR(owner->M().vSidePush, (Vec3{0.0f, K, 0.0f}), 1e-6f);  // the point lies to the left

  // The process reads the models from the behaviour on each pass, so clearing a pointer takes
  // effect at once. Each is put back before the next is cleared, so exactly one is missing at a
  // time.
  for (CModel** missing : {&glide.pFirstTarget, &glide.pSecondTarget, &glide.pFacingModel}) {
    CModel* kept = *missing;
    *missing = nullptr;
    // The push of the earlier pass would still be in the record, so it is cleared, and 5 marks the
    // azimuth. If a model is missing, neither the turn nor the heading may be written, not even
    // the half whose models are there.
    owner->M().vSidePush = {};
    owner->M().fAzimuth = 5.0f;
    seek->Process(0);
    EXPECT_VEC_NEAR(owner->M().vSidePush, (Vec3{}), 0.0f);
    EXPECT_EQ(owner->M().fAzimuth, 5.0f);
    *missing = kept;
  }
  // A behaviour of another kind holds no models for it.
  Behavior other;
  auto* stray = Take<CSeekBetween>(owner, &other);
  owner->M().vSidePush = {};
  // The call starts at the second seeker. The first one, attached before it with all its models in
  // place, does not run and so cannot add a push that would hide the result.
  stray->Process(0);
  EXPECT_VEC_NEAR(owner->M().vSidePush, (Vec3{}), 0.0f);
  ReleaseAgenda(owner);
}

// The attach follower.

TEST_F(processes_Steering, AttachFollowWithoutARecordStandsStill) {
  MotionModel* owner = Place(30, 3.0f, 4.0f);
  CSurfaceMotion& m = owner->M();
  // Velocity, speed and net velocity all start nonzero, so each zero expected below shows that the
  // follower cleared that field. The facing is kept, since a model at rest has no direction of
  // motion to take one from.
  m.vVelocity = {1.0f, 2.0f, 0.0f};
  m.fSpeed = 5.0f;
  m.vNetVelocity = {9.0f, 9.0f, 9.0f};
  Take<CAttachFollow>(owner);
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    owner->nControlMode = remote ? CModel::kRemote : CModel::kLocal;
    owner->M().Update();
    EXPECT_VEC_NEAR(m.vPosition, (Vec3{3.0f, 4.0f, 0.0f}), 0.0f);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{}), 0.0f);
    EXPECT_EQ(m.fSpeed, 0.0f);
    EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{}), 0.0f);
    EXPECT_VEC_NEAR(m.vFacing, (Vec3{1.0f, 0.0f, 0.0f}), 0.0f);
  }
  ReleaseAgenda(owner);
}

TEST_F(processes_Steering, AttachFollowRidesTheCarriersAttachPoint) {
  MotionModel* carrier = Place(0, 10.0f, 20.0f);
  MotionModel* rok = Place(6, 0.0f, 0.0f);
  // The carrier turned a quarter to the left: its x axis points along +y.
  carrier->tOrient.aZAngle[0] = 0.0f;
  carrier->tOrient.aZAngle[1] = 1.0f;
  carrier->tOrient.RotateZ();
  CAttachRecord attach;
  // The attach point is (2, 0, 1) in the carrier's frame. The quarter turn makes it (0, 2, 1), and
  // with the carrier at (10, 20, 0) it lands at (10, 22, 1).
  attach.nOwnerId = 0;
  attach.vPoint[0] = 2.0f;
  attach.vPoint[2] = 1.0f;
  attach.pTransform = &carrier->tWorld;
  rok->M().pAttach = &attach;
  auto* follow = Take<CAttachFollow>(rok);

  // Transforms not yet built this frame: the carrier builds them first.
  carrier->nFlags &= ~CModel::kTransformsBuilt;
  follow->Process(0);
  EXPECT_NE(carrier->nFlags & CModel::kTransformsBuilt, 0u);
  CSurfaceMotion& m = rok->M();
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{10.0f, 22.0f, 1.0f}), 1e-5f);
  // The velocity is the step from the old position. The Rok started at the origin, so the step
  // equals the new position; the facing is its unit vector and the net velocity is 18 times the
  // step.
  EXPECT_VEC_NEAR(m.vVelocity, (Vec3{10.0f, 22.0f, 1.0f}), 1e-5f);
  EXPECT_NEAR(m.fSpeed, Vec3Length({10.0f, 22.0f, 1.0f}), 1e-4f);
  EXPECT_VEC_NEAR(m.vFacing, Unit({10.0f, 22.0f, 1.0f}), 1e-6f);
  EXPECT_VEC_NEAR(m.vNetVelocity, (Vec3{180.0f, 396.0f, 18.0f}), 1e-3f);

  // Built already: the transform is taken as it stands, even when the carrier moved since.
  carrier->M().vPosition = {11.0f, 20.0f, 0.0f};
  // The set flag vouches for the stored transform, so the carrier's move to x = 11 is not seen
  // yet. Code that moves a carrier by hand has to clear the flag, or its followers lag behind.
  follow->ProcessRemote(0);
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{10.0f, 22.0f, 1.0f}), 1e-5f);
  EXPECT_VEC_NEAR(m.vVelocity, (Vec3{}), 0.0f);
  EXPECT_VEC_NEAR(m.vFacing, Unit({10.0f, 22.0f, 1.0f}), 1e-6f);  // kept while it does not move

  carrier->nFlags &= ~CModel::kTransformsBuilt;
  // With the flag cleared the transform is rebuilt and the Rok moves from x = 10 to 11. That step
  // of (1, 0, 0) also turns its facing to +x.
  follow->ProcessRemote(0);
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{11.0f, 22.0f, 1.0f}), 1e-5f);
  EXPECT_VEC_NEAR(m.vFacing, (Vec3{1.0f, 0.0f, 0.0f}), 1e-6f);

  // A record naming no model of the table leaves it where it is.
  attach.nOwnerId = 77;
  // The transform pointer in the record is still valid, so it is the unknown id that stops the
  // follower. The speed falls from 1 to 0.
  follow->Process(0);
  EXPECT_VEC_NEAR(m.vPosition, (Vec3{11.0f, 22.0f, 1.0f}), 1e-5f);
  EXPECT_EQ(m.fSpeed, 0.0f);
  // The record is local to this test, so the model lets go of it before it ends.
  rok->M().pAttach = nullptr;
  ReleaseAgenda(rok);
}

// The relative point.

TEST_F(processes_Steering, RelativePosModesKeepThePointByTheReference) {
  CDromer* owner = PlaceDromer(0, 0.0f, 0.0f);
  owner->nFirstWord = 2;  // its partner
  MotionModel* partner = Place(2, -30.0f, 30.0f);
  MotionModel* reference = Place(40, 40.0f, 10.0f);
  reference->tOrient.aZAngle[0] = 0.0f;
  reference->tOrient.aZAngle[1] = 1.0f;
  reference->tOrient.RotateZ();
  // Mode 1 places the point through the reference's transforms, so they are built here after the
  // quarter turn has been set.
  reference->UpdateTransforms();
  ArenaPoint point = {1.0f, 2.0f, 3.0f};
  auto* rel = Take<CRelativePos>(owner);
  rel->SetReferenceModel(40);
  rel->SetTargetPoint(&point);
  EXPECT_EQ(point.z, 0.0f);  // onto the owner's floor

  // Mode 0: five units from the reference toward (0, the partner's y).
  const Vec3 v = Unit({-40.0f, 20.0f, 0.0f}) * 5.0f;
  // The aim is (0, 30), the partner's y on the middle line, and the partner's x of -30 plays no
  // part. From (40, 10) the way is (-40, 20); at length 5 that is (-4.47, 2.24), so the point
  // lands near (35.5, 12.2).
  rel->Process(0);
  EXPECT_NEAR(point.x, 40.0f + v.x, 1e-4f);
  EXPECT_NEAR(point.y, 10.0f + v.y, 1e-4f);
  EXPECT_EQ(Posted(0, kStray), 0);  // 12.2 along y from the owner
  // Only y counts for the stray message: the point is more than 35 away in x and none came. With
  // the owner at -20 the gap in y is 32.2, over 25, and unlike the close message this one repeats
  // on each frame.
  owner->GetMotion()->vPosition.y = -20.0f;
  for (int frame = 0; frame < 3; ++frame) rel->Process(0);
  EXPECT_EQ(Posted(0, kStray), 3);  // every frame it lies over 25 away

  // Mode 1: the offset in the reference's frame.
  rel->nMode = 1;
  // The reference's quarter turn makes (2, 1, 0.5) into (-1, 2, 0.5), and adding (40, 10, 0) gives
  // (39, 12, 0.5). The height comes from the offset here and is not put back on the floor.
  rel->SetOffset(2.0f, 1.0f, 0.5f);
  rel->Process(0);
  EXPECT_NEAR(point.x, 39.0f, 1e-5f);
  EXPECT_NEAR(point.y, 12.0f, 1e-5f);
  EXPECT_NEAR(point.z, 0.5f, 1e-5f);

  // Any other mode, or a missing reference: the point stays.
  const ArenaPoint kept = point;
  rel->nMode = 2;
  rel->Process(0);
  rel->nMode = 0;
  rel->SetReferenceModel(CModel::kNoObject);
  rel->Process(0);
  EXPECT_EQ(point.x, kept.x);
  EXPECT_EQ(point.y, kept.y);
  EXPECT_EQ(point.z, kept.z);
  // The process holds the address of the local point, so it is released while that point still
  // exists.
  ReleaseAgenda(owner);
  (void)partner;
}

TEST_F(processes_Steering, RelativePosTakesItsPlanArgumentsOrReportsThemOnce) {
  MotionModel* owner = Place(30, 0.0f, 0.0f);
  Place(40, 5.0f, 5.0f);
  // After the type come the model id, the point index and the mode. Indices 0 to 9 are valid; a
  // bad one is reported, yet model and mode are still taken. With fewer than three arguments
  // nothing is taken, not even a good model id. A missing model alone is no reason for a report.
  struct Case {
    const char* name;
    std::vector<std::uint32_t> words;  // the process type first
    bool reference;
    int point;  // -1: none
    std::int16_t mode;
    bool reported;
  } const cases[] = {
      {"model, point, mode", {2, 40, 3, 1}, true, 3, 1, false},
      {"a fourth argument is not used", {2, 40, 9, 0, 77}, true, 9, 0, false},
      {"an id outside the table: no model", {2, 102, 3, 1}, false, 3, 1, false},
      {"an empty slot: no model", {2, 50, 3, 1}, false, 3, 1, false},
      {"point 10", {2, 40, 10, 1}, true, -1, 1, true},
      {"point -1", {2, 40, 0xFFFFFFFFu, 1}, true, -1, 1, true},
      {"no mode", {2, 40, 3}, false, -1, 0, true},
      {"only the type and a model", {2, 40}, false, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxes();
    const Instruction in = AgendaInstruction(c.words);
    // Take is not used because it would call Init without arguments. Attach waits until the fields
    // have been checked as InitWithArgs left them.
    auto* rel = static_cast<CRelativePos*>(ProcessPoolTable[CRelativePos::kType]->Acquire());
    rel->InitWithArgs(owner, nullptr, &in, 0);
    EXPECT_EQ(rel->nType, CRelativePos::kType);
    EXPECT_EQ(rel->pOwner, owner);
    EXPECT_EQ(rel->pReference != nullptr, c.reference);
    EXPECT_EQ(rel->pTargetPoint, c.point >= 0 ? ArenaRefPoints[c.point] : nullptr);
    EXPECT_EQ(rel->nMode, c.mode);
    EXPECT_VEC_NEAR(rel->vOffset, (Vec3{}), 0.0f);
    rel->Attach();
    // Three frames show that the report does not repeat: one made on each pass would leave three
    // boxes.
    for (int frame = 0; frame < 3; ++frame) owner->M().Update();
    EXPECT_EQ(platform::MessageBoxes().size(), c.reported ? 1u : 0u);
    rel->Detach();
  }
  // The frames above ran on the shared arena points themselves and may have moved them, so they
  // are set up again.
  InitArenaRefPoints();
}

// Each type over the arena bowl with the glide, through the whole frame.

class processes_SteeringScene : public processes_Steering {
 protected:
  // A skater on the bowl at (x, y) facing the direction, with a top speed of 25 a second: slow enough
  // that its turning circle fits inside the close distances (a faster one circles a target at rest).
  MotionModel* Skater(int id, float x, float y, Vec3 facing) {
    MotionModel* model = Add(id, 24, &ArenaBowl(), x, y);
    model->pRatings = new CRatings;
    CSurfaceMotion& m = model->M();
    m.pOwner = model;
    m.fSpeedParam = 25.0f;
    m.fAccelParam = 40.0f;
    m.fFriction = 0.05f;
    m.fGravity = 32.0f;
    m.vFacing = Unit(facing);
    // This turns the per-second parameters into per-frame steps, the acceleration of 40 into 40
    // S^2, so it has to come after they are set. A later change to a parameter would not reach the
    // steps without another call.
    m.ScaleToFrameTime();
    return model;
  }
  // A closed path inside the bowl that moves less than a unit a frame.
  static Vec2 PathAt(int frame) {
    // The steepest step is at most 40 x 0.01 = 0.4 in x and 70 x 0.012 = 0.84 in y, together about
    // 0.93.
    const float k = static_cast<float>(frame);
    return {40.0f * std::sin(0.01f * k + 0.3f), 70.0f * std::sin(0.012f * k + 0.6f)};
  }
  void Glide(CModel* owner) {
    // Call this after the seeker is attached, since agenda order is run order. The seeker may
    // overwrite the force, the push then adds the acceleration, and the glide comes last to move
    // the model by what they left.
    Take<CPushForward>(owner);
    Take<CSurfaceGlide>(owner);
  }
};

TEST_F(processes_SteeringScene, EachSeekerReachesItsTargetFromAnyStart) {
  struct Case {
    const char* name;
    int type;
    Vec3 facing;
  } const cases[] = {
      {"object, facing it", CSeekObject::kType, {1, 0, 0}},   {"object, facing away", CSeekObject::kType, {-1, 0, 0}},
      {"object, across", CSeekObject::kType, {0, 1, 0}},      {"point, facing it", CSeekPoint::kType, {1, 0, 0}},
      {"point, facing away", CSeekPoint::kType, {-1, 0.1f, 0}}, {"point, across", CSeekPoint::kType, {0, -1, 0}},
      {"between, facing it", CSeekBetween::kType, {1, 0, 0}}, {"between, facing away", CSeekBetween::kType, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    // The turn gain draws random numbers, so a fixed seed makes each case skate the same path on
    // every run.
    crt::srand(5);
    const std::vector<int> free = PoolFreeCounts();
    MotionModel* owner = Skater(0, -50.0f, -30.0f, c.facing);
    MotionModel* target = Place(40, 40.0f, 20.0f);
    target->M().pSurface = &ArenaBowl();
    target->M().vPosition.z = ArenaBowl().HeightAt(40.0f, 20.0f);
    CGlideBetweenFacing glide;
    // One model fills all three roles, so the point between and the facing both lie at the target,
    // whatever the rate.
    glide.pFirstTarget = glide.pSecondTarget = glide.pFacingModel = target;
    if (c.type == CSeekObject::kType) {
      Take<CSeekObject>(owner)->SetTargetModel(40);
    } else if (c.type == CSeekPoint::kType) {
      const ArenaPoint point = {40.0f, 20.0f, 0.0f};
      Take<CSeekPoint>(owner)->SetTarget(&point);
    } else {
      Take<CSeekBetween>(owner, &glide);
    }
    Glide(owner);
    MotionStepCheck check(owner->M());
    int frame = 0;
    // The loop stops at the first close message or after 400 frames, and the count checked below
    // tells the two apart. The start is about 103 units from the target.
    for (; frame < 400 && Posted(0, kClose) == 0; ++frame) {
      owner->M().Update();
      check.AfterFrame();
    }
    EXPECT_EQ(Posted(0, kClose), 1) << "after " << frame << " frames";
    EXPECT_GT(check.fLongest, 0.5f);  // it did skate
    ReleaseAgenda(owner);
    scene.RemoveModel(0);
    scene.RemoveModel(40);
    delete owner;
    delete target;
    // Equal counts show that each process taken for this case went back to its pool.
    EXPECT_EQ(PoolFreeCounts(), free);
  }
}

TEST_F(processes_SteeringScene, FollowersHoldTheirPlaceByAMovingModel) {
  struct Case {
    const char* name;
    int type;
    std::int16_t mode;  // of the relative point
  } const cases[] = {{"attach follower", CAttachFollow::kType, 0},
                     {"relative point, mode 0", CRelativePos::kType, 0},
                     {"relative point, mode 1", CRelativePos::kType, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> free = PoolFreeCounts();
    CDromer* carrier = PlaceDromer(1, 0.0f, 0.0f);
    // The word holds the partner's id, from which mode 0 takes the y to aim at. The partner stands
    // at x = 0, y = -60.
    carrier->nFirstWord = 3;
    MotionModel* partner = Place(3, 0.0f, -60.0f);
    CSurfaceMotion& cm = *carrier->GetMotion();
    cm.pSurface = &ArenaBowl();
    MotionModel* rider = Skater(6, 30.0f, 30.0f, {1, 0, 0});
    CAttachRecord attach;
    attach.nOwnerId = 1;
    attach.vPoint[0] = 1.0f;
    attach.pTransform = &carrier->tWorld;
    ArenaPoint point = {0.0f, 0.0f, 0.0f};
    CRelativePos* rel = nullptr;
    if (c.type == CAttachFollow::kType) {
      rider->M().pAttach = &attach;
      Take<CAttachFollow>(rider);
    } else {
      rel = Take<CRelativePos>(carrier);
      rel->SetReferenceModel(6);
      rel->SetTargetPoint(&point);
      rel->nMode = c.mode;
      rel->SetOffset(0.0f, 4.0f, 0.0f);
      // The carrier keeps the point by the rider: here the rider moves and the carrier stands.
    }
    MotionStepCheck check(rider->M());
    for (int frame = 0; frame < 200; ++frame) {
      const Vec2 at = PathAt(frame);
      Vec3 p = {at.x, at.y, ArenaBowl().HeightAt(at.x, at.y)};
      if (c.type == CAttachFollow::kType) {
        cm.vPosition = p;
        // The position was written by hand, so the flag is cleared to make the follower have the
        // transform rebuilt. Without this the rider would stay at the place of the first frame.
        carrier->nFlags &= ~CModel::kTransformsBuilt;
        rider->M().Update();
        check.AfterFrame(frame == 0);  // the first frame snaps onto the carrier
        EXPECT_VEC_NEAR(rider->M().vPosition, (p + Vec3{1.0f, 0.0f, 0.0f}), 1e-4f);
      } else {
        rider->M().vPosition = p;
        // The rider's transforms must be current before the carrier updates, because the relative
        // point is worked out from them during that update.
        rider->UpdateTransforms();
        carrier->GetMotion()->Update();
        const Vec3 q = {point.x, point.y, point.z};
        EXPECT_TRUE(Vec3IsFinite(q));
        // In mode 0 the distance of 5 holds only in the horizontal plane, since the height is then
        // taken from the bowl. In mode 1 the rider is not turned, so the offset (0, 4, 0) is added
        // as it stands, with no height lookup.
        if (c.mode == 0) {
          EXPECT_NEAR(Vec3Length(Vec3{q.x - p.x, q.y - p.y, 0.0f}), 5.0f, 1e-3f);
          EXPECT_NEAR(q.z, ArenaBowl().HeightAt(q.x, q.y), 1e-4f);
        } else {
          EXPECT_VEC_NEAR(q, (p + Vec3{0.0f, 4.0f, 0.0f}), 1e-4f);
        }
      }
    }
    // The record lives only for this pass of the loop, so the rider drops it before going further.
    rider->M().pAttach = nullptr;
    ReleaseAgenda(rider);
    ReleaseAgenda(carrier);
    for (int id : {1, 3, 6}) scene.RemoveModel(id);
    delete carrier;
    delete partner;
    delete rider;
    EXPECT_EQ(PoolFreeCounts(), free);
  }
}

TEST_F(processes_SteeringScene, PushForwardAddsTheAccelerationAlongTheFacing) {
  const std::vector<int> free = PoolFreeCounts();
  MotionModel* owner = Skater(30, 0.0f, 0.0f, {0, 1, 0});
  auto* push = Take<CPushForward>(owner);
  CSurfaceMotion& m = owner->M();
  // The force already present along x must survive: the push adds 40 S^2 along the facing, here
  // +y, and does not replace what earlier processes left.
  m.vForce = {1.0f, 0.0f, 0.0f};
  push->Process(0);
  EXPECT_VEC_NEAR(m.vForce, (Vec3{1.0f, 40.0f * S * S, 0.0f}), 1e-6f);
  // With the glide it skates up to its top speed and no further.
  Take<CSurfaceGlide>(owner);
  MotionStepCheck check(m);
  for (int frame = 0; frame < 150; ++frame) {
    m.Update();
    check.AfterFrame();
  }
  // The longest step of the run has to pass half the top speed, so a skater that hardly gets going
  // fails even if each single step passes its check.
  EXPECT_GT(check.fLongest, 0.5f * m.fTopSpeed);
  ReleaseAgenda(owner);
  EXPECT_EQ(PoolFreeCounts(), free);
}

}  // namespace
