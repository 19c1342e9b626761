// The shot, throw, pass, leap and rebound actions and the shot input on the fake scene: what each does
// to the motion records, the messages it sends and the random draws it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/MatchTally.h"
#include "ai/PrimitiveShared.h"
#include "ai/ShootingActions.h"
#include "net/NetGlobals.h"
#include "platform/crt.h"
#include "processes/Process.h"
#include "world/Camera.h"
#include "world/Surface.h"
#include "support/fake_scene.h"

namespace {

using namespace prim;

constexpr float T = 1.0f / 18.0f;
constexpr int kLongShotEnable = 9;

using Action = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A first child that keeps the target model it is given.
class TargetRecorder : public CProcess {
 public:
  void SetTargetModel(std::int16_t id) override { target = id; }
  std::int16_t target = -5;
};

// Dromer 0 (home, attacking goal 8 at y = -200) holds the locally controlled Rok in front of it.
class ShootingActionsTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    ForgetBadPlanWords();
    InitArenaRefPoints();
    savedNetwork_ = NetworkGameOn;
    NetworkGameOn = 0;
    head = Add<Camera>(Sceneman::kHeadCamera, {0.0f, 0.0f, 30.0f});
    for (int id = 0; id < 7; ++id) M(id)->nControlMode = CModel::kLocal;
    for (int id = 0; id < 6; ++id) D(id)->nFirstWord = (id & 1) != 0 ? 7 : 8;
    Place(0, {0.0f, -50.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    Place(kRok, {0.0f, -52.0f, 5.0f}, {0.0f, -1.0f, 0.0f});
    Motion(kRok).fTopSpeed = 20.0f;
    Hold(kRok, 0);
    plan = &GivePlan(kRok);
    plan->pCurrentBehavior = &behavior;
    context.pOwner = M(kRok);
    context.nMessage = 0;
    context.nSender = 0;
  }
  void TearDown() override {
    behavior.apChildren[0] = nullptr;
    NetworkGameOn = savedNetwork_;
    FakeSceneTest::TearDown();
  }
  void Place(int id, Vec3 at, Vec3 facing = {0.0f, 1.0f, 0.0f}) {
    At(id) = at;
    Motion(id).vFacing = facing;
  }
  void Rate(int id, int k, float v) { D(id)->GetRatings()->Set(k, v); }
  void Run(Action action, std::initializer_list<std::uint32_t> words, int value = 0) {
    auto in = Words(words);
    action(&context, in.get(), nullptr, value);
  }
  // The first n numbers the seeded generator gives, and the generator set back to the seed.
  std::vector<int> Draws(int n) {
    crt::srand(kSeed);
    std::vector<int> draws;
    for (int i = 0; i < n; ++i) draws.push_back(crt::rand());
    crt::srand(kSeed);
    return draws;
  }
  float Bowl() { return ArenaBowl().fB; }

  Spy<Camera>* head = nullptr;
  CPlanInstance* plan = nullptr;
  Behavior behavior;

 private:
  std::int32_t savedNetwork_ = 0;
};

TEST_F(ShootingActionsTest, ShotInputPacksEachByteOnItsOwn) {
  context.pOwner = M(0);
  context.nSender = -1;
  struct Case {
    const char* what;
    const char* plan;
    int meter;
    float x, y;
    bool local;
    bool sends;
    std::uint32_t value;
    int meterAfter;
  };
  const Case cases[] = {
      {"a person's aim", "Human", 100, 0.5f, 0.5f, true, true, 0x00643232u, 50},
      {"a low vertical aim keeps the power", "Human", 100, 0.5f, -0.3f, true, true, 0x006432E2u, 50},
      {"a left aim keeps the power", "Human", 80, -0.3f, 0.0f, true, true, 0x0050E200u, 50},
      {"no charge", "Human", 0, 1.0f, 1.0f, true, true, 0x00006464u, 50},
      {"the computer's plan", "Defense", 70, 0.5f, 0.5f, true, true, kComputerShot, 70},
      {"a remote dromer", "Human", 70, 0.5f, 0.5f, false, false, 0, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posts.clear();
    GivePlan(0).pName = c.plan;
    M(0)->nControlMode = c.local ? CModel::kLocal : 0;
    head->ShotPower = c.meter;
    head->ReticlePos[0] = c.x;
    head->ReticlePos[1] = c.y;
    Run(SendShotInput, {139});
    if (c.sends)
      EXPECT_EQ(posts, (std::vector<Posted>{{0, 0, static_cast<int>(c.value), 0}}));
    else
      EXPECT_TRUE(posts.empty());
    EXPECT_EQ(head->ShotPower, c.meterAfter);
  }
}

// The computer's shot: one draw for the power, then r1 (x) and r2 (z), and a lead against gravity.
TEST_F(ShootingActionsTest, ComputerShotDrawsInOrderAndIsFasterOnline) {
  Rate(0, id_RAT_OffensiveAbility, 6.0f);
  Vec3 velocity[2];
  for (int network = 0; network < 2; ++network) {
    SCOPED_TRACE(network);
    NetworkGameOn = network;
    posts.clear();
    const std::vector<int> d = Draws(4);
    Run(ShootAtGoal, {3}, static_cast<int>(kComputerShot));
    EXPECT_EQ(crt::rand(), d[3]);  // three draws

    float s = (6.0f * (static_cast<float>(d[0]) / 65534.0f + 0.5f) * 10.0f + 75.0f) * T;
    if (network) s *= 1.5f;
    const float r1 = static_cast<float>(d[1]) / 32767.0f - 0.5f, r2 = static_cast<float>(d[2]) / 32767.0f - 0.5f;
    Vec3 aim = {10.0f * r1, -Bowl() + 52.0f, 10.0f * r2 - 5.0f - 20.0f};
    const float t = Vec3Length(aim) / s;
    aim.z += T * T * 32.0f * t * t;
    Vec3Normalize(aim);
    EXPECT_NEAR(Motion(kRok).fSpeed, s, 1e-4f);
    ExpectNear(Motion(kRok).vFacing, aim);
    ExpectNear(Motion(kRok).vVelocity, aim * s);
    EXPECT_EQ(posts, (std::vector<Posted>{{8, 80, 0, CModel::kNoObject}, {5, 80, 0, CModel::kNoObject}}));
    velocity[network] = Motion(kRok).vVelocity;
    Place(kRok, {0.0f, -52.0f, 5.0f}, {0.0f, -1.0f, 0.0f});
  }
  EXPECT_NEAR(Vec3Length(velocity[1]) / Vec3Length(velocity[0]), 1.5f, 1e-4f);
}

// A person's shot: the power byte sets the strength, the aim bytes the offsets; the velocity is the
// computed vector, the facing its direction and the speed its length.
TEST_F(ShootingActionsTest, PlayerShotByPowerAndAim) {
  auto shoot = [&](Vec3 rokAt, std::uint32_t value) {
    Place(kRok, rokAt, {0.0f, -1.0f, 0.0f});
    posts.clear();
    Run(ShootAtGoal, {3}, static_cast<int>(value));
    return Motion(kRok).vVelocity;
  };
  struct Case {
    int power;
    float P;
  };
  const float b = Bowl();
  const Vec3 at = {0.0f, -52.0f, 5.0f};
  Rate(0, kLongShotEnable, 0.0f);
  for (const Case c : {Case{0, 87.5f}, Case{127, 151.0f}}) {
    SCOPED_TRACE(c.power);
    const Vec3 v = shoot(at, PackShotInput(c.power, 50, 50));
    // Centred aims: straight down the y line, no sideways part.
    const Vec3 aim = {0.0f, -b + 52.0f, -5.0f - 10.0f};
    const float D = Vec3Length(aim);
    const float g = (c.P * 0.015f + 0.1f) * 20.0f / D;
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, aim.y * g, 1e-3f);
    EXPECT_NEAR(v.z, aim.z * g + T * 32.0f * (T / g) * 0.5f, 1e-3f);
    EXPECT_NEAR(Motion(kRok).fSpeed, Vec3Length(v), 1e-4f);
    EXPECT_NEAR(Vec3Length(Motion(kRok).vFacing), 1.0f, 1e-5f);
    EXPECT_EQ(posts, (std::vector<Posted>{{8, 80, 0, CModel::kNoObject},
                                          {5, 80, static_cast<int>(1.0f / g), CModel::kNoObject}}));
  }
  // Aiming right (a = 1.0) moves the shot 8 units across toward -y: -x for this goal.
  const Vec3 right = shoot(at, PackShotInput(100, 100, 50));
  EXPECT_LT(right.x, -0.1f);
  // From the goal's own y line there is no across.
  const Vec3 level = shoot({0.0f, -b, 5.0f}, PackShotInput(100, 100, 50));
  EXPECT_EQ(level.x, 0.0f);
  EXPECT_EQ(level.y, 0.0f);
  // A long shooter beyond 150 of reach: five times the top speed, no lift for the lead.
  Rate(0, kLongShotEnable, 1.0f);
  const Vec3 aim = {0.0f, -b + 52.0f, -15.0f};
  const Vec3 far = shoot(at, PackShotInput(0, 50, 50));
  const float g = (87.5f * 0.015f + 0.1f) * 100.0f / Vec3Length(aim);
  EXPECT_NEAR(far.y, aim.y * g, 1e-3f);
  EXPECT_NEAR(far.z, aim.z * g + (2.0f * b >= Vec3Length(aim) ? T * 32.0f * (T / g) * 0.5f : 0.0f), 1e-3f);
}

TEST_F(ShootingActionsTest, ShotOutsideTheConeOrFromTheWrongSender) {
  MatchTally tally;
  ScopedTally installed(&tally);  // a shot counts only when it warns the goal
  // The holder faces away from its goal: the Rok goes its way at a scaled speed, and nobody is told.
  Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
  Motion(kRok).fSpeed = 2.0f;
  Rate(0, id_RAT_OffensiveAbility, 4.0f);
  Rate(0, id_RAT_ShotPower, 3.0f);
  const std::vector<int> d = Draws(2);
  Run(ShootAtGoal, {3}, static_cast<int>(kComputerShot));
  EXPECT_EQ(crt::rand(), d[1]);
  const float speed = (12.0f * static_cast<float>(d[0]) / 32767.0f + 10.0f) * T * 2.0f;
  EXPECT_NEAR(Motion(kRok).fSpeed, speed, 1e-4f);
  ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, speed, 0.0f});
  EXPECT_TRUE(posts.empty());

  // 250 from the goal the cone is 60 degrees wide each way; at 500 it is closed.
  struct Case {
    float distance, degrees;
    bool aimed;
  };
  for (const Case c : {Case{250.0f, 59.0f, true}, Case{250.0f, 61.0f, false}, Case{0.5f, 119.0f, true},
                       Case{500.0f, 0.0f, false}}) {
    SCOPED_TRACE(c.distance);
    const float a = c.degrees * 3.14159265f / 180.0f;
    Place(0, {0.0f, -200.0f + c.distance, 0.0f}, {std::sin(a), -std::cos(a), 0.0f});
    Place(kRok, {0.0f, -200.0f + c.distance, 5.0f});
    posts.clear();
    const int shots = tally.aShots[0];
    Run(ShootAtGoal, {3}, static_cast<int>(kComputerShot));
    EXPECT_EQ(!posts.empty(), c.aimed);
    EXPECT_EQ(tally.aShots[0] - shots, c.aimed ? 1 : 0);
  }
  const int shots = tally.aShots[0];

  // Held by 0, but 3 sends it: nothing moves.
  Place(0, {0.0f, -50.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
  Motion(kRok).vVelocity = {0.0f, 0.0f, 0.0f};
  context.nSender = 3;
  posts.clear();
  Run(ShootAtGoal, {3}, static_cast<int>(kComputerShot));
  ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(posts.empty());
  // A free Rok, or one run remotely, stays as it is.
  context.nSender = 0;
  Release(kRok);
  Run(ShootAtGoal, {3}, static_cast<int>(kComputerShot));
  Hold(kRok, 0);
  M(kRok)->nControlMode = 0;
  Run(ShootAtGoal, {3}, static_cast<int>(kComputerShot));
  ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(posts.empty());
  EXPECT_EQ(tally.aShots[0], shots);
  EXPECT_EQ(tally.aShots[3], 0);
}

TEST_F(ShootingActionsTest, ShotAtADromerKnocksItUp) {
  context.pOwner = M(2);
  GivePlan(2);
  Motion(2).vVelocity = {0.0f, 0.0f, 0.0f};
  Run(ShootAtGoal, {3, RealBits(2.0f)});
  ExpectNear(Motion(2).vVelocity, Vec3{0.0f, 0.0f, 20.0f * T});
  EXPECT_EQ(posts, (std::vector<Posted>{{2, 9, 0, CModel::kNoObject}}));
  // Faster than 10 T: half its speed upward.
  Motion(2).vVelocity = {3.0f, 4.0f, 0.0f};
  Run(ShootAtGoal, {3, RealBits(0.5f)});
  ExpectNear(Motion(2).vVelocity, Vec3{1.5f, 2.0f, 1.25f});
  // A factor that is no number is a plan error and leaves the dromer alone.
  posts.clear();
  Run(ShootAtGoal, {3, RealBits(std::nanf(""))});
  ExpectNear(Motion(2).vVelocity, Vec3{1.5f, 2.0f, 1.25f});
  EXPECT_TRUE(posts.empty());

  // The collision form strikes model B; a collision object without a model is a plan error.
  context.nMessage = -1;
  context.nColB = 3 * 3;
  Motion(3).vVelocity = {0.0f, 0.0f, 0.0f};
  Run(ShootAtGoal, {3, RealBits(1.0f)});
  ExpectNear(Motion(3).vVelocity, Vec3{0.0f, 0.0f, 10.0f * T});
  posts.clear();
  context.nColB = 27;
  Run(ShootAtGoal, {3, RealBits(1.0f)});
  EXPECT_TRUE(posts.empty());
  EXPECT_FALSE(ReportBadPlanWord(M(2)->GetCurrentPlan(), 27, "collision object without a model"));
}

TEST_F(ShootingActionsTest, ThrowForwardOnlyFromTheLocalHolder) {
  Motion(0).vFacing = {0.0f, 1.0f, 0.0f};
  const float scaled = D(0)->GetRatings()->GetScaled(id_RAT_ShotPower);
  Run(ThrowForward, {38});
  const float speed = (scaled * 0.04f + 0.8f) * 110.0f * T;
  const Vec3 facing = {0.0f, 1.0f / std::sqrt(1.25f), 0.5f / std::sqrt(1.25f)};
  ExpectNear(Motion(kRok).vFacing, facing);
  EXPECT_NEAR(Motion(kRok).fSpeed, speed, 1e-4f);
  ExpectNear(Motion(kRok).vVelocity, facing * speed);

  Motion(kRok).vVelocity = {0.0f, 0.0f, 0.0f};
  scene.nControlledId = 2;
  Run(ThrowForward, {38});
  ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, 0.0f, 0.0f});
}

TEST_F(ShootingActionsTest, PassAimsFromTheRokAtTheReceiver) {
  MatchTally tally;
  ScopedTally installed(&tally);  // a pass counts for the holder when a held Rok is thrown
  TargetRecorder child;
  behavior.apChildren[0] = &child;
  Place(kRok, {10.0f, 0.0f, 0.0f});
  Place(2, {10.0f, 50.0f, 0.0f});
  const float scaled = D(0)->GetRatings()->GetScaled(id_RAT_ShotPower);
  Run(PassToReceiver, {4}, 2);
  const float speed = (scaled * 0.02f + 0.9f) * 100.0f * T;
  ExpectNear(Motion(kRok).vFacing, Vec3{0.0f, 1.0f, 0.0f});
  EXPECT_NEAR(Motion(kRok).fSpeed, speed, 1e-4f);
  ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, speed, 0.0f});
  EXPECT_EQ(child.target, 2);

  // The argument's receiver, over the value.
  Place(3, {10.0f, -30.0f, 0.0f});
  Run(PassToReceiver, {4, 3}, 2);
  ExpectNear(Motion(kRok).vFacing, Vec3{0.0f, -1.0f, 0.0f});
  EXPECT_EQ(child.target, 3);

  // A receiver that is no field dromer is a plan error and changes nothing.
  for (auto [words, value] : std::vector<std::pair<std::vector<std::uint32_t>, int>>{
           {{4}, 4}, {{4}, -1}, {{4, 6}, 2}, {{4, 0xFFFF}, 2}}) {
    child.target = -5;
    Motion(kRok).vVelocity = {0.0f, 0.0f, 0.0f};
    Motion(kRok).fSpeed = 0.0f;
    auto in = std::make_unique<Instruction>();
    for (std::uint32_t w : words) {
      PlanArg arg;
      arg.nWord = w;
      in->aArgs.push_back(std::move(arg));
    }
    in->nArgCount = static_cast<std::int16_t>(in->aArgs.size());
    PassToReceiver(&context, in.get(), nullptr, value);
    ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Motion(kRok).fSpeed, 0.0f);
    EXPECT_EQ(child.target, -5);
  }

  // Held by 0 and sent by 3: nothing.
  context.nSender = 3;
  Run(PassToReceiver, {4}, 2);
  EXPECT_EQ(child.target, -5);
  EXPECT_EQ(Motion(kRok).fSpeed, 0.0f);
  // A free Rok is not thrown, but its next behaviour still gets the receiver and it keeps moving.
  Release(kRok);
  Run(PassToReceiver, {4}, 2);
  EXPECT_EQ(child.target, 2);
  EXPECT_EQ(Motion(kRok).fSpeed, 10.0f);
  ExpectNear(Motion(kRok).vVelocity, Vec3{0.0f, 0.0f, 0.0f});
  EXPECT_EQ(std::vector<int>(tally.aPasses, tally.aPasses + MatchTally::kDromers),
            (std::vector<int>{2, 0, 0, 0, 0, 0}));

  // Any other owner goes at its top speed; a receiver where it stands gives it no direction.
  context.pOwner = M(0);
  GivePlan(0).pCurrentBehavior = &behavior;
  Place(0, {10.0f, 50.0f, 0.0f});
  Motion(0).fTopSpeed = 7.0f;
  Place(2, {40.0f, 90.0f, 0.0f});
  Run(PassToReceiver, {4}, 2);
  ExpectNear(Motion(0).vFacing, Vec3{0.6f, 0.8f, 0.0f});
  ExpectNear(Motion(0).vVelocity, Vec3{4.2f, 5.6f, 0.0f});
  Place(2, {10.0f, 50.0f, 0.0f});
  Motion(0).fTopSpeed = 0.0f;
  Run(PassToReceiver, {4}, 2);
  ExpectNear(Motion(0).vFacing, Vec3{0.0f, 0.0f, 0.0f});
  EXPECT_EQ(Motion(0).fSpeed, 10.0f);
  EXPECT_EQ(tally.aPasses[0], 2);  // a dromer skating to its receiver passes nothing
}

TEST_F(ShootingActionsTest, LeapTowardLeadsTheTarget) {
  context.pOwner = M(0);
  GivePlan(0);
  Place(0, {0.0f, 0.0f, 0.0f});
  Motion(0).fTopSpeed = 100.0f;
  // A striker toward a model at rest: there in half a second's worth of frames (9).
  Place(2, {9.0f, 18.0f, 0.0f});
  Motion(2).fSpeed = 0.0f;
  Run(LeapToward, {37, 2});
  ExpectNear(Motion(0).vVelocity, Vec3{1.0f, 2.0f, 0.0f});
  Motion(0).fTopSpeed = 1.0f;
  Run(LeapToward, {37, 2});
  ExpectNear(Motion(0).vVelocity, Vec3{1.0f / std::sqrt(5.0f), 2.0f / std::sqrt(5.0f), 0.0f});
  // A moving target: where it will be in 9 frames.
  Motion(0).fTopSpeed = 100.0f;
  Motion(2).fSpeed = 1.0f;
  Motion(2).vVelocity = {1.0f, 0.0f, 0.0f};
  Run(LeapToward, {37, 2});
  ExpectNear(Motion(0).vVelocity, Vec3{2.0f, 2.0f, 0.0f});
  // Barely moving (F x speed at most 1): its place as it is.
  Motion(2).fSpeed = 1.0f / 18.0f;
  Run(LeapToward, {37, 2});
  ExpectNear(Motion(0).vVelocity, Vec3{1.0f, 2.0f, 0.0f});
  EXPECT_TRUE(Vec3IsFinite(Motion(0).vVelocity));
}

TEST_F(ShootingActionsTest, GoalieLeapMisjudgesWithSixDraws) {
  context.pOwner = M(4);
  GivePlan(4);
  Release(kRok);
  const ArenaPoint P = *ArenaRefPoints[8];
  Place(4, {P.x, P.y, P.z});
  Motion(4).fTopSpeed = 1000.0f;
  Rate(4, id_RAT_RokHandling, 100.0f);  // q large: the error at its least, 0.1
  // The Rok at rest: half a second, as for a field dromer, and nothing is infinite.
  Place(kRok, {P.x + 90.0f, P.y, P.z});
  Motion(kRok).vVelocity = {0.0f, 0.0f, 0.0f};
  const std::vector<int> d = Draws(7);
  Run(LeapToward, {37, 6});
  EXPECT_EQ(crt::rand(), d[6]);
  const Vec3 v = Motion(4).vVelocity;
  ASSERT_TRUE(Vec3IsFinite(v));
  Vec3 dir = {static_cast<float>(d[3] % 21 - 10), static_cast<float>(d[4] % 21 - 10),
              static_cast<float>(d[5] % 21 - 10)};
  Vec3Normalize(dir);
  if (dir.z > 0.0f) dir.z = -dir.z;
  const Vec3 expected = (Vec3{90.0f, 0.0f, 0.0f} + dir * (0.1f * 90.0f * 0.6f)) * (1.0f / 9.0f);
  ExpectNear(v, expected);

  // The Rok coming at 3 a frame from 90 away: 30 frames, t = 30 T; toward the Rok D = (1.5 x 0.08 + 0.65) t.
  Motion(kRok).vVelocity = {-3.0f, 0.0f, 0.0f};
  Motion(kRok).fSpeed = 3.0f;
  crt::srand(kSeed);
  Run(LeapToward, {37, 6});
  const float L = 18.0f * (1.5f * 0.08f + 0.65f) * 30.0f * T;
  const Vec3 lead = Vec3{90.0f - 3.0f * L, 0.0f, 0.0f};
  ExpectNear(Motion(4).vVelocity, (lead + dir * (0.1f * Vec3Length(lead) * 0.6f)) * (1.0f / L));

  // The Rok moving on the goal point itself leaves no lead time: the goalie goes at its top speed.
  Place(kRok, {P.x, P.y, P.z});
  Place(2, {P.x + 30.0f, P.y, P.z});
  Motion(2).fSpeed = 0.0f;
  Run(LeapToward, {37, 2});
  ASSERT_TRUE(Vec3IsFinite(Motion(4).vVelocity));
  EXPECT_NEAR(Vec3Length(Motion(4).vVelocity), 1000.0f, 0.1f);
  EXPECT_GT(Motion(4).vVelocity.x, 0.0f);
}

TEST_F(ShootingActionsTest, ReboundDownTurnsBackAndDrops) {
  struct Case {
    Vec3 before, after;
  };
  const Case cases[] = {
      {{4.0f, -8.0f, 2.0f}, {-1.0f, 2.0f, 0.0f}},
      {{4.0f, 0.0f, 0.1f}, {-1.0f, 0.0f, 0.05f - 10.0f * T}},
      {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f - 10.0f * T}},
  };
  for (const Case& c : cases) {
    Motion(kRok).vVelocity = c.before;
    Run(ReboundDown, {135});
    ExpectNear(Motion(kRok).vVelocity, c.after);
  }
}

}  // namespace
