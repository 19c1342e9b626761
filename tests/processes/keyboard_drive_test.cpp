// Tests of the input-side processes: the keyboard drive's keys, skating and driving-state messages,
// its shared idle timer, the held-key check, and the speed burst's drain, rise, decay and release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "processes/KeyboardDrive.h"
#include "processes/RailFollow.h"
#include "processes/SpeedBurst.h"
#include "processes/SurfaceGlide.h"
#include "support/motion_rig.h"
#include "world/ObjectDef.h"

namespace {

constexpr std::uint16_t F = CSurfaceMotion::kForward, St = CSurfaceMotion::kStop, L = CSurfaceMotion::kRotateLeft,
                        R = CSurfaceMotion::kRotateRight;
constexpr int kDromer = 2, kKeyboard = CKeyboardController::kObjectId;

class processes_Input : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    ResetSharedState();
  }
  void TearDown() override {
    MotionTest::TearDown();
    ResetSharedState();
  }
  static void ResetSharedState() {
    CKeyboardDrive::nIdleStart = -1;
    CKeyboardDrive::nTurnCount = 0;
    CKeyboardDrive::nForwardCount = 0;
  }
  // Between the cases of a table: the models gone (their processes back in the pools), no messages,
  // the clock and the drive's shared state from the start.
  void Clear() {
    for (int id : {kDromer, 6, kKeyboard}) {
      if (CModel* model = scene.GetModel(id)) {
        if (model->GetMotion()) model->GetMotion()->pAttach = nullptr;
        scene.RemoveModel(id);
        delete model;
      }
    }
    scene.nMessages = 0;
    scene.Timing.uNow = scene.Timing.uPrevNow = 0;
    ResetSharedState();
  }

  RecordingKeyboard* AddKeyboard() {
    auto* keyboard = new RecordingKeyboard;
    scene.RegisterModel(kKeyboard, keyboard);
    return keyboard;
  }
  // A dromer with ratings, standing on the bowl at (x, y) facing +y, with the speed and acceleration
  // of a skater.
  MotionModel* AddDromer(float x = 0.0f, float y = 0.0f) {
    MotionModel* dromer = Add(kDromer, 1, &ArenaBowl(), x, y);
    dromer->pRatings = new CRatings;
    CSurfaceMotion& m = dromer->M();
    m.vFacing = {0.0f, 1.0f, 0.0f};
    m.fSpeedParam = 30.0f;
    m.fAccelParam = 12.0f;
    m.fFriction = 0.1f;
    return dromer;
  }
  template <class T>
  T* Take(CModel* owner) {
    auto* p = static_cast<T*>(ProcessPoolTable[T::kType]->Acquire());
    p->Init(owner, nullptr);
    p->Attach();
    return p;
  }
  // The messages queued since the last call, as "target:kind=value" in their order.
  std::vector<std::string> TakePosted() {
    std::vector<std::string> out;
    for (int i = 0; i < scene.nMessages; ++i)
      out.push_back(std::to_string(scene.anMsgTarget[i]) + ":" + std::to_string(scene.anMsgKind[i]) + "=" +
                    std::to_string(scene.anMsgValue[i]));
    scene.nMessages = 0;
    return out;
  }
  // One frame at world time ms.
  void Frame(CModel* model, std::uint32_t ms) {
    scene.Timing.uPrevNow = scene.Timing.uNow;
    scene.Timing.uNow = ms;
    model->GetMotion()->Update();
  }
  // Only the agenda's pass at world time ms, without the frame's rescaling and energy update.
  void Pass(CModel* model, std::uint32_t ms) {
    scene.Timing.uPrevNow = scene.Timing.uNow;
    scene.Timing.uNow = ms;
    if (CProcess* agenda = model->GetAgenda()) agenda->Process(0);
  }
};

std::string Join(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& item : items) s += (s.empty() ? "" : " ") + item;
  return s;
}

TEST_F(processes_Input, TheDriveReportsTheDrivingStateByFrame) {
  const std::string fwd = "2:67=0 86:72=0";
  struct Case {
    const char* name;
    std::vector<std::uint16_t> keys;  // by frame, 55 ms apart
    float speedFactor;
    std::vector<std::string> posted;  // by frame
  } const cases[] = {
      {"Forward held: the pair on the first frame and every eighth",
       std::vector<std::uint16_t>(17, F),
       1.0f,
       {fwd, "", "", "", "", "", "", "", fwd, "", "", "", "", "", "", "", fwd}},
      {"Forward let go for RotateLeft: the turn on the next frame, then every eighth",
       {F, L, L, L, L, L, L, L, L, L},
       1.0f,
       {fwd, "2:64=1", "", "", "", "", "", "", "", "2:64=1"}},
      {"RotateRight", {R, R}, 1.0f, {"2:64=2", ""}},
      {"Forward held past its first frame restarts the turn counter", {L, F, F, L}, 1.0f,
       {"2:64=1", fwd, "", "2:64=1"}},
      {"both turn keys count as left", {L | R}, 1.0f, {"2:64=1"}},
      {"Stop with RotateLeft", {St | L}, 1.0f, {"2:64=3"}},
      {"Stop with RotateRight, then every eighth", std::vector<std::uint16_t>(9, St | R), 1.0f,
       {"2:64=4", "", "", "", "", "", "", "", "2:64=4"}},
      {"Forward wins over the turn keys", {F | L, F | R}, 1.0f, {fwd, ""}},
      {"Stop alone says nothing", std::vector<std::uint16_t>(9, St), 1.0f, std::vector<std::string>(9, "")},
      {"idle: after the first frame more than 100 ms on, then again once the turn counter has come round",
       std::vector<std::uint16_t>(13, 0),
       1.0f,
       {"", "", "2:64=0", "", "", "", "", "", "", "", "", "", "2:64=0"}},
      {"a raised speed factor is no idleness", std::vector<std::uint16_t>(6, 0), 1.5f,
       std::vector<std::string>(6, "")},
      {"keys other than the driving ones are idleness too", {0x40, 0x40, 0x40}, 1.0f, {"", "", "2:64=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    RecordingKeyboard* keyboard = AddKeyboard();
    MotionModel* dromer = AddDromer();
    dromer->M().fSpeedFactor = c.speedFactor;
    Take<CKeyboardDrive>(dromer);
    ASSERT_EQ(c.keys.size(), c.posted.size());
    for (std::size_t f = 0; f < c.keys.size(); ++f) {
      keyboard->HeldKeys = c.keys[f];
      Frame(dromer, static_cast<std::uint32_t>(55 * (f + 1)));
      EXPECT_EQ(Join(TakePosted()), c.posted[f]) << "frame " << f + 1;
      // The dromer keeps the key word, and the controller's is written back unchanged.
      EXPECT_EQ(dromer->M().nKeys, c.keys[f]);
      EXPECT_EQ(dromer->M().nPrevKeys, c.keys[f]);
      EXPECT_EQ(keyboard->HeldKeys, c.keys[f]);
    }
  }
}

TEST_F(processes_Input, TheIdleTimerRunsOnTheWorldClockAndIsShared) {
  AddKeyboard();
  MotionModel* dromer = AddDromer();
  CKeyboardDrive* drive = Take<CKeyboardDrive>(dromer);
  Frame(dromer, 5000);  // starts the timer
  EXPECT_EQ(CKeyboardDrive::nIdleStart, 5000);
  Frame(dromer, 5100);  // 100 ms is not more than 100 ms
  EXPECT_TRUE(TakePosted().empty());
  Frame(dromer, 5101);
  EXPECT_EQ(Join(TakePosted()), "2:64=0");
  EXPECT_EQ(CKeyboardDrive::nIdleStart, -1);
  EXPECT_EQ(CKeyboardDrive::nTurnCount, 1);

  // A drive taken afresh finds the counters where the last one left them: the turn counter goes on
  // round before the timer starts again.
  drive->Release();
  Take<CKeyboardDrive>(dromer);
  for (int f = 0; f < 7; ++f) Frame(dromer, 6000 + 55 * f);
  EXPECT_EQ(CKeyboardDrive::nTurnCount, 0);
  EXPECT_EQ(CKeyboardDrive::nIdleStart, -1);
  Frame(dromer, 7000);
  EXPECT_EQ(CKeyboardDrive::nIdleStart, 7000);
  EXPECT_TRUE(TakePosted().empty());
}

TEST_F(processes_Input, TheDriveSkatesAndSteersByTheKeys) {
  struct Case {
    const char* name;
    float friction;
    std::uint16_t keys;
    bool turnedByKeys;  // the facing itself turned a tenth of a radian
    bool pushed;        // a force along the facing
  } const cases[] = {
      {"stuck fast, RotateLeft turns it in place", 1.0f, L, true, false},
      {"stuck fast, RotateRight", 1.5f, R, true, false},
      {"skating, RotateLeft leaves the facing to the glide", 0.1f, L, false, false},
      {"skating, Forward pushes", 0.1f, F, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    RecordingKeyboard* keyboard = AddKeyboard();
    MotionModel* dromer = AddDromer();
    CSurfaceMotion& m = dromer->M();
    m.fFriction = c.friction;
    Take<CKeyboardDrive>(dromer);
    keyboard->HeldKeys = c.keys;
    Frame(dromer, 55);
    const float turn = c.keys == R ? -0.1f : 0.1f;
    const Vec3 turned = {-std::sin(turn), std::cos(turn), 0.0f};
    EXPECT_VEC_NEAR(m.vFacing, (c.turnedByKeys ? turned : Vec3{0.0f, 1.0f, 0.0f}), 1e-5f);
    if (c.pushed) {
      EXPECT_GT(m.fThrust, 0.0f);
      EXPECT_GT(Dot3(m.vForce, m.vFacing), 0.0f);
    }
  }
}

TEST_F(processes_Input, WithoutAKeyboardTheDriveOnlyHandsThePassOn) {
  MotionModel* dromer = AddDromer();
  CSurfaceMotion& m = dromer->M();
  m.nKeys = F;
  m.nPrevKeys = L;
  Take<CKeyboardDrive>(dromer);
  EXPECT_EQ(m.nKeys, F);  // no key word to copy
  EXPECT_EQ(m.nPrevKeys, 0);
  m.nPrevKeys = L;
  // The burst behind it still runs: its reserve drains.
  auto* burst = Take<CSpeedBurst>(dromer);
  burst->fTarget = 1.5f;
  m.fSpeedFactor = 1.5f;
  for (int f = 1; f <= 12; ++f) Frame(dromer, 55 * f);
  EXPECT_TRUE(TakePosted().empty());
  EXPECT_EQ(m.nKeys, F);
  EXPECT_EQ(m.nPrevKeys, L);
  EXPECT_VEC_NEAR(m.vForce, (Vec3{}), 0.0f);
  EXPECT_EQ(m.fThrust, 0.0f);
  EXPECT_LT(dromer->GetRatings()->fReserve, 0.9f);

  // The remote pass never reads the keys either, with or without a keyboard, and hands on.
  RecordingKeyboard* keyboard = AddKeyboard();
  keyboard->HeldKeys = L;
  dromer->nControlMode = CModel::kRemote;
  ReleaseAgenda(dromer);
  Take<CKeyboardDrive>(dromer);
  Take<CRailFollow>(dromer);
  m.nKeys = F;
  m.fSpeed = 1.0f;
  m.vPosition = {CRailFollow::kRailA, 0.0f, 0.0f};
  m.vVelocity = {0.0f, 1.0f, 0.0f};
  Frame(dromer, 2000);
  EXPECT_EQ(m.nKeys, F);
  EXPECT_NEAR(m.vPosition.y, 1.0f, 0.01f);
  EXPECT_TRUE(TakePosted().empty());
}

TEST_F(processes_Input, TheHeldKeyCheckHandsThePassOnForAnyOwner) {
  RecordingKeyboard* keyboard = AddKeyboard();
  MotionModel* other = AddDromer();
  for (CModel* owner : {static_cast<CModel*>(keyboard), static_cast<CModel*>(other)}) {
    const std::vector<int> free = PoolFreeCounts();
    auto* check = Take<CHeldKeyCheck>(owner);
    EXPECT_EQ(check->nType, CHeldKeyCheck::kType);
    auto* burst = Take<CSpeedBurst>(owner);  // of a lower type: it runs first, then the check
    (void)burst;
    auto* rail = Take<CRailFollow>(owner);  // below the check's type, so the check is behind it
    (void)rail;
    ASSERT_EQ(owner->GetAgenda()->nType, CSpeedBurst::kType);
    owner->GetMotion()->vPosition = {CRailFollow::kRailA, 0.0f, 0.0f};
    owner->GetMotion()->vVelocity = {0.0f, 1.0f, 0.0f};
    owner->GetMotion()->fSpeed = 1.0f;
    check->Process(0);  // with nothing behind it, nothing else moves
    EXPECT_EQ(owner->GetMotion()->vPosition.y, 0.0f);
    ReleaseAgenda(owner);
    EXPECT_EQ(PoolFreeCounts(), free);
  }
}

// The dromer carrying the Rok, or not.
class processes_Burst : public processes_Input {
 protected:
  MotionModel* Burst(float factor, float target, bool rok) {
    MotionModel* dromer = AddDromer();
    dromer->M().fSpeedFactor = factor;
    auto* burst = Take<CSpeedBurst>(dromer);
    burst->fTarget = target;
    if (rok) {
      MotionModel* ball = Add(6, 3, &ArenaBowl(), 0.0f, 0.0f);
      carried.nOwnerId = kDromer;
      ball->M().pAttach = &carried;
    }
    return dromer;
  }
  static CSpeedBurst* FindBurst(CModel* owner) {
    for (CProcess* p = owner->GetAgenda(); p; p = p->pNext)
      if (p->nType == CSpeedBurst::kType) return static_cast<CSpeedBurst*>(p);
    return nullptr;
  }
  void TearDown() override {
    if (CModel* ball = scene.GetModel(6)) ball->GetMotion()->pAttach = nullptr;
    processes_Input::TearDown();
  }
  CAttachRecord carried;
};

TEST_F(processes_Burst, TheReserveDrainsUntilSpentThenTheFactorFallsBackToOne) {
  struct Case {
    const char* name;
    bool rok;
    float k;         // the share of the reserve a frame takes
    int spentFrame;  // the least n with (1 - k)^n below 0.05
  } const cases[] = {{"free", false, S, 53}, {"carrying the Rok", true, 1.5f * S, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    // The process's own drain: the energy update that refills the reserve each frame stays out.
    const std::vector<int> free = PoolFreeCounts();
    MotionModel* dromer = Burst(1.5f, 1.5f, c.rok);
    CSurfaceMotion& m = dromer->M();
    const CRatings& ratings = *dromer->GetRatings();
    double reserve = 1.0;
    int frame = 0;
    for (; frame < c.spentFrame - 1; ++frame) {
      Pass(dromer, 55 * (frame + 1));
      reserve *= 1.0 - c.k;
      ASSERT_NEAR(ratings.fReserve, reserve, 1e-4) << frame;
      ASSERT_EQ(m.fSpeedFactor, 1.5f) << frame;  // at the target and the reserve not spent: it holds
    }
    ASSERT_GT(ratings.fReserve, CSpeedBurst::kSpentReserve);
    Pass(dromer, 55 * ++frame);
    EXPECT_EQ(ratings.fReserve, CSpeedBurst::kSpentReserve);
    EXPECT_NEAR(m.fSpeedFactor, 1.5f * (1.0f - 0.8f * S), 1e-6f);
    EXPECT_EQ(FindBurst(dromer)->fTarget, 0.0f);
    // Then it decays by the same factor each frame down to 1, and the burst goes back to its pool.
    float factor = m.fSpeedFactor;
    while (FindBurst(dromer) && frame < 200) {
      Pass(dromer, 55 * ++frame);
      factor *= 1.0f - 0.8f * S;
      if (FindBurst(dromer)) {
        ASSERT_NEAR(m.fSpeedFactor, factor, 1e-5f);
        EXPECT_EQ(ratings.fReserve, CSpeedBurst::kSpentReserve);
      }
    }
    EXPECT_EQ(FindBurst(dromer), nullptr);
    EXPECT_EQ(m.fSpeedFactor, 1.0f);
    // 1.5 (1 - 0.8/18)^n first falls below 1.00001 at n = 9, the first decay being the spent frame's.
    EXPECT_EQ(frame, c.spentFrame + 8);
    EXPECT_EQ(PoolFreeCounts(), free);
  }
}

TEST_F(processes_Burst, TheFactorRisesByTheFrameTimeToTheTarget) {
  MotionModel* dromer = Burst(1.01f, 1.3f, false);
  CSurfaceMotion& m = dromer->M();
  std::vector<float> seen;
  for (int f = 1; f <= 8; ++f) {
    Frame(dromer, 55 * f);
    seen.push_back(m.fSpeedFactor);
  }
  // 1.01 + n/18 until it is no longer below 1.3 (6 frames), then it holds while the reserve lasts.
  for (int n = 0; n < 8; ++n) EXPECT_NEAR(seen[n], 1.01f + std::min(n + 1, 6) * S, 1e-5f) << n;
  ASSERT_NE(FindBurst(dromer), nullptr);
}

TEST_F(processes_Burst, ABurstWaitsForARaisedFactorAndAReleaseAlwaysRestoresOne) {
  struct Case {
    const char* name;
    float factor;
    bool viaAgenda;  // the plan's reset rather than the process's own release
  } const cases[] = {{"mid-burst", 1.4f, false}, {"mid-burst, plan reset", 1.4f, true}, {"slowed", 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    const std::vector<int> free = PoolFreeCounts();
    MotionModel* dromer = Burst(c.factor, 2.0f, false);
    CSpeedBurst* burst = FindBurst(dromer);
    Frame(dromer, 55);
    if (c.factor <= 1.0f) {
      // Not raised: nothing drains and nothing rises; the burst stays.
      EXPECT_EQ(dromer->GetRatings()->fReserve, 1.0f);
      EXPECT_EQ(dromer->M().fSpeedFactor, c.factor);
      EXPECT_EQ(FindBurst(dromer), burst);
    }
    if (c.viaAgenda)
      ReleaseAgenda(dromer);
    else
      burst->Release();
    EXPECT_EQ(dromer->M().fSpeedFactor, 1.0f);
    EXPECT_TRUE(burst->bFree);
    EXPECT_EQ(burst->pfSpeedFactor, nullptr);
    EXPECT_EQ(burst->fTarget, 0.0f);
    // A pass reaching a burst already back in its pool stops there.
    dromer->M().fSpeedFactor = 1.7f;
    burst->Process(0);
    EXPECT_EQ(dromer->M().fSpeedFactor, 1.7f);
    EXPECT_EQ(PoolFreeCounts(), free);
  }
}

// A dromer driven over the bowl by scripted keys through the drive, a burst and the glide: finite
// positions, no step beyond twice the top speed, and every process back in its pool afterwards.
TEST_F(processes_Input, AScriptedDriveStaysWithinTheTopSpeed) {
  RecordingKeyboard* keyboard = AddKeyboard();
  const std::vector<int> free = PoolFreeCounts();
  MotionModel* dromer = AddDromer(10.0f, -40.0f);
  CSurfaceMotion& m = dromer->M();
  Take<CKeyboardDrive>(dromer);
  Take<CSurfaceGlide>(dromer);
  MotionStepCheck check(m);
  float moved = 0.0f;
  for (int f = 1; f <= 300; ++f) {
    std::uint16_t keys = 0;
    if (f < 80) keys = F;
    else if (f < 100) keys = F | L;
    else if (f < 120) keys = R;
    else if (f < 140) keys = St | R;
    else if (f >= 160 && f < 220) keys = F;
    keyboard->HeldKeys = keys;
    if (f == 170) {
      m.fSpeedFactor = 1.3f;  // the plan's burst starts
      Take<CSpeedBurst>(dromer)->fTarget = 1.5f;
    }
    const Vec3 before = m.vPosition;
    Frame(dromer, 55 * f);
    check.AfterFrame();
    moved += Vec3Length(m.vPosition - before);
    TakePosted();
  }
  EXPECT_GT(moved, 50.0f);
  EXPECT_GT(check.fLongest, 0.5f * m.fTopSpeed);
  EXPECT_LT(dromer->GetRatings()->fReserve, 1.0f);
  ReleaseAgenda(dromer);
  EXPECT_EQ(m.fSpeedFactor, 1.0f);
  EXPECT_EQ(PoolFreeCounts(), free);
}

}  // namespace
