// Tests of the processes that plans add one by one: the timer, easing to a point, the wait and idle
// processes, the shot meter and the shot charge, the pass indicator, the explosion's and the coach's
// processes; and all of them together over a long scripted scene.
#include <gtest/gtest.h>

#include <vector>
#include <string>

#include "ai/ArenaRefPoints.h"
#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "ai/PlanTables.h"
#include "ai/PlanWords.h"
#include "platform/platform.h"
#include "processes/PlanProcesses.h"
#include "processes/Timers.h"
#include "processes/process_fakes.h"
#include "support/motion_rig.h"
#include "support/recording_hud.h"
#include "world/Explosion.h"
#include "world/ObjectDef.h"

namespace {

// Runs the plan processes on agendas inside a small scene and checks what they post, move, show
// and hand on. A test usually takes a process from its pool, attaches it, sets the clock and calls
// Pass, which starts the agenda at its head; a logging fake behind it then tells whether the pass
// was handed on. Messages, message boxes and HUD calls are gathered by the rig and compared with
// tables. Many tests end by releasing the agendas and comparing the pools' free counts with those
// taken at set-up, which exposes a process that was not given back.
constexpr int kTail = 34;  // a logging fake behind every type of this file
constexpr std::uint32_t kStart = 10000;
// Boxes() compares whole strings, so this has to match the reported text to the character.
constexpr char kChasingTail[] = "Timer Chasing Tail will be Terminated.";

class processes_PlanProcesses : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The pool of this type is destroyed and rebuilt with two logging fakes, so that Tail() has
    // something to take.
    ProcessPoolTable[kTail] = ProcessPoolTable[kTail]->Destroy();
    ProcessPoolTable[kTail] = CreatePoolOf<FakeOf<kTail>>(2);
    ProcessPoolTable[kTail]->Prefill();
    // The log is static and would otherwise carry entries over from an earlier test.
    FakeProcess::Log().clear();
    scene.Timing.uNow = kStart;
    // Taken after the pool swap, because the swap itself can change the free counts that later
    // comparisons rely on.
    startCounts = PoolFreeCounts();
  }

  // Builds the instruction a plan would hand over, with nArgCount kept equal to the number of
  // words. The count matters as much as the contents, since the processes read a word's meaning
  // from how many there are.
  static Instruction Words(const std::vector<std::uint32_t>& words) {
    Instruction instruction;
    instruction.nArgCount = static_cast<std::int16_t>(words.size());
    for (std::uint32_t w : words) {
      PlanArg arg;
      arg.nWord = w;
      instruction.aArgs.push_back(std::move(arg));
    }
    return instruction;
  }
  // Sets a process up from plan words with no behaviour behind it and puts it on the agenda. The
  // value stands for the message value, which a timer uses when its fourth word is the not-given
  // marker.
  template <class T>
  T* TakeWith(CModel* owner, const Instruction& instruction, int value = 0) {
    auto* p = static_cast<T*>(ProcessPoolTable[T::kType]->Acquire());
    p->InitWithArgs(owner, nullptr, &instruction, value);
    p->Attach();
    return p;
  }
  FakeProcess* Tail(CModel* owner) {
    FakeProcess* p = TakeFake(kTail, owner);
    p->Attach();
    return p;
  }
  // Counts over the whole shared log, whichever model the fake belongs to, so a test that needs a
  // fresh count has to clear the log itself.
  static int TailPasses(bool remote) {
    int n = 0;
    for (const FakeProcess::Pass& pass : FakeProcess::Log()) n += pass.remote == remote ? 1 : 0;
    return n;
  }
  // Calls the agenda's first process and no other; the rest run when the one before hands the pass
  // on. An empty agenda is skipped.
  static void Pass(CModel* owner, bool remote) {
    if (CProcess* p = owner->GetAgenda()) remote ? p->ProcessRemote(0) : p->Process(0);
  }
  static int Boxes(const std::string& text) {
    int n = 0;
    for (const auto& box : platform::MessageBoxes()) n += box.text == text ? 1 : 0;
    return n;
  }
  static int BoxCount() { return static_cast<int>(platform::MessageBoxes().size()); }
  // Follows pNext to the end, so it must not be used on an agenda linked back onto itself, where a
  // search for an absent type would not finish.
  static bool Holds(const CModel* owner, int type) {
    for (const CProcess* p = owner->GetAgenda(); p; p = p->pNext)
      if (p->nType == type) return true;
    return false;
  }
  // The queued messages of a kind to a target with a value.
  int PostedWith(int target, int kind, int value) const {
    int n = 0;
    for (int i = 0; i < scene.nMessages; ++i)
      n += scene.anMsgTarget[i] == target && scene.anMsgKind[i] == kind && scene.anMsgValue[i] == value ? 1 : 0;
    return n;
  }
  // Registered under the id by which the processes look for it. Tests that go on to run without a
  // head camera take it out with DiscardModel.
  RecordingCamera* AddHeadCamera() {
    auto* head = new RecordingCamera(Sceneman::kHeadCamera);
    scene.RegisterModel(Sceneman::kHeadCamera, head);
    return head;
  }
  static void GiveRating(CModel* model, int index, float value) {
    // Created on first use only, so a second rating on the same model keeps the first.
    if (!model->pRatings) model->pRatings = new CRatings;
    model->pRatings->Set(index, value);
  }

  std::vector<int> startCounts;
};

TEST_F(processes_PlanProcesses, ATimerPostsOnceOnTheFirstFrameAfterItsDelay) {
  constexpr int kKind = 40;
  constexpr int kOwner = 30;
  // Three active models let the broadcast rows show both sides: 31 and 32 are reached and the
  // owner, though active, is left out.
  for (int id : {kOwner, 31, 32}) {
    AddModel(id, 24, 0.0f, static_cast<float>(id));
    scene.Activate(id);
  }
  // The first word is a delay in hundredths of a second: 50 is 500 ms, so the timer set at 10000
  // is still waiting at 10500 and posts at 10501. With three words the value is 0 and the message
  // value 9 is ignored. A bad target is reported, yet the timer still runs to its end and posts
  // nothing.
  struct Case {
    const char* name;
    std::vector<std::uint32_t> words;
    int messageValue;
    int value;               // what the deliveries carry
    std::vector<int> reach;  // the models that get it
    bool reported;
  } const cases[] = {
      {"one model, four words", {50, kKind, 31, 7}, 0, 7, {31}, false},
      {"three words: value 0", {50, kKind, 32}, 9, 0, {32}, false},
      {"the not-given marker takes the message value", {50, kKind, 31, planword::kMessageData}, -12, -12, {31}, false},
      {"everyone but the owner", {50, kKind, 0xFFFF, 5}, 0, 5, {31, 32}, false},
      {"the owner itself as the target", {50, kKind, kOwner, 5}, 0, 5, {kOwner}, false},
      {"no object 102", {50, kKind, 102, 5}, 0, 5, {}, true},
      {"a target far outside", {50, kKind, 5000, 5}, 0, 5, {}, true},
  };
  for (const Case& c : cases) {
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (remote ? ", remote pass" : ", local pass"));
      CModel* owner = scene.GetModel(kOwner);
      platform::ClearMessageBoxes();
      ForgetBadPlanWords();  // each pass stands for a plan of its own: its bad word is told again
      FakeProcess::Log().clear();
      scene.Timing.uNow = kStart;
      auto* timer = TakeWith<CTimer>(owner, Words(c.words), c.messageValue);
      Tail(owner);
      EXPECT_EQ(BoxCount(), c.reported ? 1 : 0);
      int passes = 0;
      for (std::uint32_t at : {100u, 499u, 500u, 501u, 502u, 900u}) {
        SCOPED_TRACE(at);
        // Emptied before each pass, so the counts below belong to this frame and a second post at
        // 502 or 900 would show.
        scene.ClearMessages();
        scene.Timing.uNow = kStart + at;
        Pass(owner, remote);
        ++passes;
        EXPECT_EQ(TailPasses(remote), passes) << "the rest of the agenda runs every frame";
        const bool fires = at == 501;
        for (int id : {kOwner, 31, 32}) {
          const bool reached = std::find(c.reach.begin(), c.reach.end(), id) != c.reach.end();
          EXPECT_EQ(PostedWith(id, kKind, c.value), fires && reached ? 1 : 0) << id;
        }
        // The total catches a message sent to a target outside the three that are looked at one by
        // one.
        EXPECT_EQ(scene.nMessages, fires ? static_cast<int>(c.reach.size()) : 0);
        EXPECT_EQ(Holds(owner, CTimer::kType), at < 501);
      }
      // The timer can still be read after it has left the agenda, because release returns it to
      // its pool instead of deleting it.
      EXPECT_TRUE(timer->bFree);
      EXPECT_EQ(timer->nKind, CTimer::kNoKind);
      EXPECT_EQ(timer->nTarget, CTimer::kNoTarget);
      EXPECT_EQ(BoxCount(), c.reported ? 1 : 0) << "a bad target is told once, at set-up";
      ReleaseAgenda(owner);
      EXPECT_EQ(PoolFreeCounts(), startCounts);
    }
  }
  // A plan that sets the same bad timer again and again tells of it once, not at every set-up.
  platform::ClearMessageBoxes();
  ForgetBadPlanWords();
  CModel* owner = scene.GetModel(kOwner);
  // ForgetBadPlanWords is deliberately not called between the rounds; the remembered bad word is
  // what keeps the second and third set-ups quiet.
  for (int i = 0; i < 3; ++i) {
    TakeWith<CTimer>(owner, Words({50, 40, 5000, 1}));
    ReleaseAgenda(owner);
  }
  EXPECT_EQ(BoxCount(), 1);
}

TEST_F(processes_PlanProcesses, ATimerLinkedToItselfIsTerminatedInBothPasses) {
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  AddModel(31, 24, 0.0f, 10.0f);
  // The delay is again 500 ms, so 100 catches the timer waiting and 600 catches it due. A due
  // timer posts its message once before it is terminated, and a waiting one posts nothing.
  struct Case {
    const char* name;
    bool remote;
    std::uint32_t at;  // after the set-up
    int posted;
  } const cases[] = {
      {"local, waiting", false, 100, 0},
      {"remote, waiting", true, 100, 0},
      {"local, due", false, 600, 1},
      {"remote, due", true, 600, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxes();
    scene.ClearMessages();
    scene.Timing.uNow = kStart;
    auto* timer = TakeWith<CTimer>(owner, Words({50, 40, 31, 1}));
    // Handing the pass on would now call the same timer again without end. It has to notice the
    // link, report it and leave the agenda empty.
    timer->pNext = timer;  // the agenda's link back onto the timer
    scene.Timing.uNow = kStart + c.at;
    Pass(owner, c.remote);
    EXPECT_EQ(Boxes(kChasingTail), 1);
    EXPECT_TRUE(timer->bFree);
    EXPECT_EQ(owner->GetAgenda(), nullptr);
    EXPECT_EQ(Posted(31, 40), c.posted);
    EXPECT_EQ(PoolFreeCounts(), startCounts);
  }
}

TEST_F(processes_PlanProcesses, TheEaseGainFollowsTheFrameRateAndTheStepIsCapped) {
  MotionModel* owner = AddModel(30, 24, 0.0f, -20.0f);
  // The gain is the share of the remaining way covered in one frame, so it falls as the rate
  // rises. Rates of 0 and 3 share the highest value, and 52 and 60 share the lowest.
  struct Case {
    float rate;
    float gain;
  } const cases[] = {{0.0f, 0.75f}, {3.0f, 0.75f}, {7.9f, 0.29f}, {18.0f, 0.0829f}, {51.0f, 0.0285f},
                     {52.0f, 0.0263f}, {60.0f, 0.0263f}};
  for (const Case& c : cases) {
    // The way from (0, -20) to (40, 30) is at least 64 long. Even the smallest gain, 0.0263, asks
    // for a step of about 1.7, so a top speed of 0.5 caps every row and 1000 caps none.
    for (float top : {1000.0f, 0.5f}) {
      SCOPED_TRACE(std::to_string(c.rate) + " frames a second, top speed " + std::to_string(top));
      EXPECT_FLOAT_EQ(CEaseToPoint::GainAt(c.rate), c.gain);
      // The helper is given 18 in the zero row, and the next line then writes the zero straight
      // into the timing, so GainAt's handling of zero is reached without passing zero to the
      // helper.
      SetFrameRate(c.rate > 0.0f ? c.rate : 18.0f);
      scene.Timing.fFrameRate = c.rate;
      CSurfaceMotion& m = owner->M();
      // The previous round moved the owner, so the start is put back before the step is measured.
      m.vPosition = {0.0f, -20.0f, ArenaBowl().HeightAt(0.0f, -20.0f)};
      m.fTopSpeed = top;
      auto* ease = TakeWith<CEaseToPoint>(owner, Words({CEaseToPoint::kType, 0, 40, 30, 200}));
      const Vec3 t = {40.0f, 30.0f, ArenaBowl().HeightAt(40.0f, 30.0f)};
      EXPECT_VEC_NEAR(ease->vTarget, t, 0.0f);
      EXPECT_EQ(ease->pFaceModel, nullptr) << "no object 200";
      const Vec3 p = m.vPosition;
      Tail(owner);
      Pass(owner, false);
      Vec3 step = (t - p) * c.gain;
      // The cap shortens the step to the top speed and keeps its direction.
      if (Vec3Length(step) > top) step = step * (top / Vec3Length(step));
      EXPECT_VEC_NEAR(m.vPosition, p + step, 1e-4f);
      EXPECT_LE(Vec3Length(m.vPosition - p), top * 1.0001f);
      // The normal must belong to the new position, not to the one the step started from.
      EXPECT_VEC_NEAR(m.vNormal, *ArenaBowl().NormalAt(m.vPosition), 1e-6f);
      EXPECT_EQ(TailPasses(false), 1);
      FakeProcess::Log().clear();
      ReleaseAgenda(owner);
    }
  }
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

TEST_F(processes_PlanProcesses, TheEaseAimsByTheReticleAndTheChecking) {
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  MotionModel* faced = AddModel(31, 24, -50.0f, 10.0f);
  GiveRating(owner, id_RAT_Checking, 3.0f);
  const float g = CEaseToPoint::GainAt(18.0f);
  // With the aim on, y moves outward by 16 times the reticle's distance from 0.5. At 0.75 that is
  // 4, so 30 becomes 34 and -30 becomes -34; at 0 it is -8, so -30 becomes -22. The checking
  // rating of 3 brings the gain to 0.6 of its value, with or without the head camera.
  struct Case {
    const char* name;
    bool head;
    // 0x100 has a zero low byte and leaves the aim off, while 0x201 turns it on.
    std::uint32_t aim;  // the whole word: only its low byte counts
    float reticle, y;
    float aimedY, gain;
  } const cases[] = {
      {"aim off", true, 0x100, 0.75f, 30.0f, 30.0f, g},
      {"right of the middle, positive y", true, 1, 0.75f, 30.0f, 34.0f, g * 0.6f},
      {"right of the middle, negative y", true, 1, 0.75f, -30.0f, -34.0f, g * 0.6f},
      {"left of the middle", true, 1, 0.25f, 30.0f, 26.0f, g * 0.6f},
      {"far left, negative y", true, 0x201, 0.0f, -30.0f, -22.0f, g * 0.6f},
      {"no head camera: the checking alone", false, 1, 1.0f, 30.0f, 30.0f, g * 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.head) AddHeadCamera()->ReticlePos[0] = c.reticle;
    CSurfaceMotion& m = owner->M();
    m.vPosition = {0.0f, 0.0f, ArenaBowl().HeightAt(0.0f, 0.0f)};
    m.fTopSpeed = 1000.0f;
    // Goes through a signed integer because converting a negative float straight to an unsigned
    // type is undefined in C++.
    const auto y = static_cast<std::uint32_t>(static_cast<std::int32_t>(c.y));
    auto* ease = TakeWith<CEaseToPoint>(owner, Words({CEaseToPoint::kType, c.aim, 40, y, 31}));
    EXPECT_EQ(ease->pFaceModel, faced);
    const Vec3 p = m.vPosition;
    Pass(owner, false);
    // The height comes from the stored y, not the shifted one: the reticle slides the aim sideways
    // without looking up the bowl again.
    const Vec3 aimed = {40.0f, c.aimedY, ArenaBowl().HeightAt(40.0f, c.y)};
    EXPECT_VEC_NEAR(m.vPosition, p + (aimed - p) * c.gain, 1e-4f);
    // The facing is measured from where the owner stands after the step.
    EXPECT_VEC_NEAR(m.vFacing, Unit(faced->M().vPosition - m.vPosition), 1e-5f);
    EXPECT_EQ(ease->vTarget.y, c.y) << "the reticle moves the aim, not the stored point";
    ReleaseAgenda(owner);
    // Removed so that the next row can register its own camera and the last row runs with none.
    if (c.head) scene.DiscardModel(Sceneman::kHeadCamera);
  }
}

TEST_F(processes_PlanProcesses, TheEaseTakesItsPointFromThePlanWords) {
  // The table has to be filled before entry 3 is dereferenced below.
  InitArenaRefPoints();
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  MotionModel* faced = AddModel(31, 24, 10.0f, 10.0f);
  const ArenaPoint r3 = *ArenaRefPoints[3];
  // The word count picks the form. One or two words give no point, four name a reference point and
  // a model to face, and five give x, y and the model. Six match no form, so the target stays zero
  // and nothing is faced. An unknown reference point is reported, but the model is still faced.
  struct Case {
    const char* name;
    std::vector<std::uint32_t> words;
    Vec3 target;
    CModel* face;
    std::uint8_t aim;
    bool reported;
  } const cases[] = {
      {"type alone", {15}, {0, 0, 0}, nullptr, 0, false},
      {"aim only", {15, 0x1FF}, {0, 0, 0}, nullptr, 0xFF, false},
      {"reference point 3, facing 31", {15, 0, 3, 31}, {r3.x, r3.y, r3.z}, faced, 0, false},
      {"reference point 12: none", {15, 1, 12, 31}, {0, 0, 0}, faced, 1, true},
      {"whole numbers on the bowl", {15, 0, static_cast<std::uint32_t>(-20), 35, 31},
       {-20.0f, 35.0f, ArenaBowl().HeightAt(-20.0f, 35.0f)}, faced, 0, false},
      {"six words", {15, 0, 1, 2, 3, 31}, {0, 0, 0}, nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxes();
    auto* ease = TakeWith<CEaseToPoint>(owner, Words(c.words));
    EXPECT_VEC_NEAR(ease->vTarget, c.target, 0.0f);
    EXPECT_EQ(ease->pFaceModel, c.face);
    EXPECT_EQ(ease->bAim, c.aim);
    EXPECT_EQ(BoxCount(), c.reported ? 1 : 0);
    ReleaseAgenda(owner);
  }
  // A resolver word the decoder kept names its model when the process takes it: late-bound, through the
  // value table, for the owner.
  const ValueResolver saved = ValueResolverTable[18];
  ValueResolverTable[18] = [](CModel*, const Instruction*) -> std::int16_t { return 31; };
  auto* ease = TakeWith<CEaseToPoint>(owner, Words({15, 0, 3, planword::kResolver | 18u}));
  EXPECT_EQ(ease->pFaceModel, faced);
  ReleaseAgenda(owner);
  ValueResolverTable[18] = saved;
}

// A behaviour of any kind that skates to a point of its own.
class PointBehavior : public Behavior {
 public:
  PointBehavior(std::int16_t kind, ArenaPoint point) : point_(point) { nKind = kind; }
  // Points into the behaviour itself, so the result is good for as long as the behaviour exists.
  const ArenaPoint* GetTargetPoint() const override { return &point_; }

 private:
  ArenaPoint point_;
};

TEST_F(processes_PlanProcesses, TheEaseStartsFromAGlideToPositionsPoint) {
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  // Both rows offer the same point. Kind 11 has it copied into the target, while kind 5 leaves the
  // target at zero, so it is the kind that decides and not the presence of a point.
  struct Case {
    const char* name;
    std::int16_t kind;
    Vec3 target;
  } const cases[] = {{"GlideToPosition", 11, {12.0f, -8.0f, 1.5f}}, {"another kind", 5, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointBehavior behavior(c.kind, {12.0f, -8.0f, 1.5f});
    auto* ease = static_cast<CEaseToPoint*>(ProcessPoolTable[CEaseToPoint::kType]->Acquire());
    ease->Init(owner, &behavior);
    EXPECT_VEC_NEAR(ease->vTarget, c.target, 0.0f);
    // Never attached, so it is released directly, while the behaviour on the stack still exists.
    ease->Release();
  }
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

TEST_F(processes_PlanProcesses, TheRemoteEaseMovesTheReceivedPosition) {
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  CSurfaceMotion& m = owner->M();
  m.fTopSpeed = 1000.0f;
  m.vNetPosition = {10.0f, 10.0f, ArenaBowl().HeightAt(10.0f, 10.0f)};
  // Set far from the received position, so a step that started from the wrong one would miss the
  // expected value by a wide margin.
  m.vPosition = {-30.0f, -30.0f, 0.0f};
  TakeWith<CEaseToPoint>(owner, Words({15, 0, 50, 10, 200}));
  const Vec3 t = {50.0f, 10.0f, ArenaBowl().HeightAt(50.0f, 10.0f)};
  // Worked out before the pass, which overwrites vNetPosition. The gain of 0.0829 moves x from 10
  // to about 13.3 on the way to 50.
  const Vec3 expected = m.vNetPosition + (t - m.vNetPosition) * CEaseToPoint::GainAt(18.0f);
  Pass(owner, true);
  EXPECT_VEC_NEAR(m.vNetPosition, expected, 1e-4f);
  EXPECT_VEC_NEAR(m.vPosition, expected, 1e-4f);
}

TEST_F(processes_PlanProcesses, TheWaitLivesOneFrameAndTheIdleStays) {
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  Take(CWaitProcess::kType, owner);
  Take(CIdleProcess::kType, owner);
  Tail(owner);
  Pass(owner, true);  // the remote pass only hands on
  EXPECT_TRUE(Holds(owner, CWaitProcess::kType));
  Pass(owner, false);
  EXPECT_FALSE(Holds(owner, CWaitProcess::kType));
  // Frames 0 and 2 are remote and frame 1 is local. With the two passes above, that makes three
  // remote and two local, and the tail's counts show that the wait handed the pass on even in the
  // frame in which it left.
  for (int frame = 0; frame < 3; ++frame) Pass(owner, frame % 2 == 0);
  EXPECT_TRUE(Holds(owner, CIdleProcess::kType));
  EXPECT_EQ(TailPasses(false), 2);
  EXPECT_EQ(TailPasses(true), 3);
  ReleaseAgenda(owner);
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

TEST_F(processes_PlanProcesses, TheShotChargeFillsThePowerWhileCharging) {
  RecordingHud hud;
  PartsModel* dromer = AddDromer(0, 0.0f, 0.0f);
  GiveRating(dromer, id_RAT_ShotPower, 5.0f);
  RecordingCamera* head = AddHeadCamera();
  // The power grows with the time since the process was taken, and the fraction is dropped: at
  // rating 5, 1470 ms gives 99 and 1471 ms gives 100, where it stays. The rating is that of the
  // controlled dromer, not the agenda's owner, so a controlled id of 40 falls back to rating 0
  // although the owner has 5.
  struct Case {
    const char* name;
    bool charging;
    int controlled;  // the controlled dromer; 40 has no model
    std::uint32_t after;
    int power;
  } const cases[] = {
      {"at once", true, 0, 0, 0},
      {"one short of full", true, 0, 1470, 99},
      {"full at rating 5", true, 0, 1471, 100},
      {"never past 100", true, 0, 60000, 100},
      {"without a dromer: rating 0", true, 40, 1000, 48},
      {"charging off", false, 0, 1471, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud.calls.clear();
    scene.nControlledId = static_cast<std::int16_t>(c.controlled);
    head->ShotCharging = c.charging ? 1 : 0;
    head->ViewMode = 0;
    head->ShotPower = 100;
    scene.Timing.uNow = kStart;
    Take(CShotCharge::kType, dromer);
    // Taking the process resets the old 100 to 1 before any pass. With charging off, that 1 is
    // what remains.
    EXPECT_EQ(head->ShotPower, 1);
    scene.Timing.uNow = kStart + c.after;
    Pass(dromer, false);
    EXPECT_EQ(head->ShotPower, c.power);
    // Charging also switches the view mode and the reticle kind; without it both are left alone.
    EXPECT_EQ(head->ViewMode, c.charging ? 2 : 0);
    EXPECT_EQ(hud.Count("SetReticleKind 2"), c.charging ? 1 : 0);
    ReleaseAgenda(dromer);
  }
  // Without the head camera: nothing to charge, and the agenda still runs.
  scene.DiscardModel(Sceneman::kHeadCamera);
  Take(CShotCharge::kType, dromer);
  Tail(dromer);
  scene.Timing.uNow += 500;
  Pass(dromer, false);
  EXPECT_EQ(TailPasses(false), 1);
  ReleaseAgenda(dromer);
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

TEST_F(processes_PlanProcesses, TheShotMeterShowsTheHeadCamerasPower) {
  MotionModel* owner = AddModel(30, 24, 0.0f, 0.0f);
  {
    // Kept in an inner block so that the HUD is gone before the last pass, which then runs with
    // neither HUD nor camera.
    RecordingHud hud;
    RecordingCamera* head = AddHeadCamera();
    head->ShotPower = 80;
    Take(CShotMeterDisplay::kType, owner);
    EXPECT_EQ(head->ShotPower, 1);
    Pass(owner, false);
    head->ShotPower = 57;
    Pass(owner, false);
    EXPECT_EQ(hud.calls,
              (std::vector<std::string>{"SetShotPower 1", "ShowShotPower", "SetShotPower 57", "ShowShotPower"}));
    scene.DiscardModel(Sceneman::kHeadCamera);
    Pass(owner, false);
    EXPECT_EQ(hud.calls.size(), 4u) << "no head camera: nothing shown";
  }
  Tail(owner);
  Pass(owner, false);  // neither HUD nor camera
  EXPECT_EQ(TailPasses(false), 1);
}

TEST_F(processes_PlanProcesses, ThePassIndicatorFollowsTheAngleToTheTeamMate) {
  RecordingHud hud;
  hud.nIndicatorWidth = 100;
  hud.nIndicatorHeight = 21;  // half 10
  MotionModel* rok = AddModel(6, 2, 0.0f, 0.0f);
  CAttachRecord carried;
  rok->M().pAttach = &carried;
  MotionModel* dromers[6];
  // All six are parked together, and a row then moves just the carrier and the expected mate. A
  // marker aimed at any other dromer would come out differently in most rows.
  for (int i = 0; i < 6; ++i) {
    dromers[i] = AddModel(i, 1, 0.0f, 0.0f);
    dromers[i]->M().vPosition = {100.0f, 100.0f, 0.0f};  // out of the way
  }
  // The marker's x is half the height plus or minus this swing times one minus the cosine of the
  // angle to the mate. At a right angle that is 10 + 34.14, cut to 44. For the half-right row the
  // cosine is 0.5, which gives 27, and for a mate behind it is -1, which gives 10 - 68.28, cut to
  // -58.
  const float swing = 3.414214f * 10.0f;
  struct Case {
    const char* name;
    int carrier, mate;
    Vec3 facing, toMate;
    int x;
  } const cases[] = {
      {"facing the mate", 0, 2, {0, 1, 0}, {0, 1, 0}, 10},
      {"facing the mate along x", 1, 3, {1, 0, 0}, {1, 0, 0}, 10},
      {"mate to the right", 2, 0, {0, 1, 0}, {1, 0, 0}, static_cast<int>(10.0f + swing)},
      {"mate to the left", 3, 1, {0, 1, 0}, {-1, 0, 0}, static_cast<int>(10.0f - swing)},
      {"half right", 0, 2, {0, 1, 0}, Unit({std::sqrt(3.0f), 1, 0}), static_cast<int>(10.0f + 0.5f * swing)},
      {"behind", 1, 3, {0, 1, 0}, {0, -1, 0}, static_cast<int>(10.0f - 2.0f * swing)},
      {"a goalie points at its striker", 4, 0, {0, 1, 0}, {1, 0, 0}, static_cast<int>(10.0f + swing)},
      {"the other goalie", 5, 1, {0, 1, 0}, {-1, 0, 0}, static_cast<int>(10.0f - swing)},
  };
  Take(CPassIndicator::kType, camera);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud.calls.clear();
    carried.nOwnerId = static_cast<std::int16_t>(c.carrier);
    scene.nControlledId = static_cast<std::int16_t>(c.carrier);
    CSurfaceMotion& h = dromers[c.carrier]->M();
    h.vPosition = {5.0f, -7.0f, 0.0f};
    h.vFacing = c.facing;
    dromers[c.mate]->M().vPosition = h.vPosition + c.toMate * 20.0f;
    Pass(camera, false);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"SetMarker " + std::to_string(c.x), "ShowMarker"}));
    // Parked again, because a later row may use this dromer as a bystander.
    dromers[c.mate]->M().vPosition = {100.0f, 100.0f, 0.0f};
  }
  // Nothing shown: the carrier not the controlled dromer, a free Rok, another owner than the main camera.
  hud.calls.clear();
  // The conditions are broken one at a time. Here the carrier is 1 while 0 is controlled; next the
  // two agree but the Rok is free; last both hold and the process sits on model 30.
  carried.nOwnerId = 1;
  scene.nControlledId = 0;
  Pass(camera, false);
  scene.nControlledId = 1;
  rok->M().pAttach = nullptr;
  Pass(camera, false);
  rok->M().pAttach = &carried;
  MotionModel* other = AddModel(30, 24, 0.0f, 0.0f);
  Take(CPassIndicator::kType, other);
  Pass(other, false);
  EXPECT_TRUE(hud.calls.empty());
  // The record is a local of this function, so the Rok must not keep pointing at it.
  rok->M().pAttach = nullptr;
}

TEST_F(processes_PlanProcesses, TheExplosionProcessStopsWhenTheExplosionDoes) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote pass" : "local pass");
    auto* explosion = new CExplosion(61, nullptr);
    scene.RegisterModel(61, explosion);
    explosion->nParticles = 3;
    const float lives[3] = {0.1f, 0.5f, 0.3f};
    // Current and starting life are set together, so the particles begin at full life.
    for (int i = 0; i < 3; ++i) explosion->aParticle[i].fLife = explosion->aParticle[i].fLifeStart = lives[i];
    explosion->bAlive = 1;
    // Cleared by hand, so that finding the flag set after the loop shows that the explosion hid
    // itself when it ended.
    explosion->nFlags &= ~CModel::kHidden;
    Take(CExplosionProcess::kType, explosion);
    Tail(explosion);
    FakeProcess::Log().clear();
    int frames = 0;
    // The limit of 100 turns an explosion that does not end into a failed check instead of a hang.
    while (Holds(explosion, CExplosionProcess::kType) && frames < 100) {
      Pass(explosion, remote);
      ++frames;
      // The process has to leave in the very pass in which the explosion goes inactive, neither a
      // frame early nor a frame late.
      EXPECT_EQ(Holds(explosion, CExplosionProcess::kType), explosion->IsActive()) << frames;
    }
    // The longest life, 0.5 s, ends in the ninth or tenth frame of 1/18 s.
    EXPECT_GE(frames, 9);
    EXPECT_LE(frames, 10);
    EXPECT_TRUE(explosion->nFlags & CModel::kHidden);
    EXPECT_EQ(TailPasses(remote), frames);
    ReleaseAgenda(explosion);
    scene.DiscardModel(61);
  }
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

TEST_F(processes_PlanProcesses, TheCoachProcessEndsTheAgendaOnTheCoachObjects) {
  // On 92 and 93 the local pass stops at this process and the tail is not reached, while the
  // remote pass is handed on. On 40 both get through. The process itself stays on the agenda in
  // all three rows.
  struct Case {
    int owner;
    int localTail, remoteTail;
  } const cases[] = {{92, 0, 1}, {93, 0, 1}, {40, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    FakeProcess::Log().clear();
    MotionModel* owner = AddModel(c.owner, 24, 0.0f, 0.0f);
    Take(CCoachProcess::kType, owner);
    Tail(owner);
    Pass(owner, false);
    Pass(owner, true);
    EXPECT_EQ(TailPasses(false), c.localTail);
    EXPECT_EQ(TailPasses(true), c.remoteTail);
    EXPECT_TRUE(Holds(owner, CCoachProcess::kType));
    ReleaseAgenda(owner);
  }
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

TEST_F(processes_PlanProcesses, EveryPlanProcessRunsLongOverAScriptedScene) {
  // Dromer 0, controlled, eases between points on the bowl with all the plan processes on its agenda;
  // its team-mate and the Rok move on paths, the Rok is carried now and then; an explosion goes off
  // again and again; the coach runs on 92.
  RecordingHud hud;
  hud.nIndicatorHeight = 20;
  PartsModel* dromer = AddDromer(0, 0.0f, 0.0f);
  GiveRating(dromer, id_RAT_ShotPower, 8.0f);
  GiveRating(dromer, id_RAT_Checking, 4.0f);
  dromer->M().fTopSpeed = 1.2f;
  PartsModel* mate = AddDromer(2, 10.0f, 10.0f);
  MotionModel* rok = AddModel(6, 2, 0.0f, 0.0f);
  MotionModel* coach = AddModel(92, 24, 0.0f, 0.0f);
  auto* explosion = new CExplosion(61, nullptr);
  scene.RegisterModel(61, explosion);
  RecordingCamera* head = AddHeadCamera();
  for (int id : {0, 2, 6}) scene.Activate(id);
  CAttachRecord carried;
  carried.nOwnerId = 0;
  scene.nControlledId = 0;
  Take(CShotMeterDisplay::kType, camera);
  Take(CPassIndicator::kType, camera);
  Take(CCoachProcess::kType, coach);
  Take(CIdleProcess::kType, dromer);
  Take(CShotMeterDisplay::kType, dromer);
  Take(CShotCharge::kType, dromer);
  Tail(dromer);
  int fired = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    SCOPED_TRACE(frame);
    // A frame is 55 ms, so the 200 ms timers set below are still waiting three frames later, at
    // 165 ms, and fire on the fourth, at 220 ms. That frame is a remote pass, as set-ups fall on
    // multiples of 150.
    scene.Timing.uNow += 55;
    // The queue is emptied per frame, which lets the sum below count a message once.
    scene.ClearMessages();
    const Vec2 p = PathAt(frame, 1.3f), r = PathAt(frame, 2.5f);
    MoveTo(mate, p.x, p.y);
    MoveTo(rok, r.x, r.y);
    // Free for 300 frames and then carried for 300. The pass indicator has something to show only
    // in the carried stretches, since dromer 0 is both carrier and controlled.
    rok->M().pAttach = (frame / 300) % 2 ? &carried : nullptr;
    head->ShotCharging = (frame / 120) % 2;
    head->ReticlePos[0] = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(frame));
    // Happens 20 times in 3000 frames, with the aim word alternating between 0 and 1. The
    // coordinates go through a signed integer because a path point can be negative.
    if (frame % 150 == 0) {
      const Vec2 to = PathAt(frame * 7, 0.4f);
      TakeWith<CEaseToPoint>(dromer, Words({15, static_cast<std::uint32_t>(frame / 150 % 2),
                                            static_cast<std::uint32_t>(static_cast<std::int32_t>(to.x)),
                                            static_cast<std::uint32_t>(static_cast<std::int32_t>(to.y)), 2}));
      TakeWith<CTimer>(dromer, Words({20, 40, 0xFFFF, 3}));
      Take(CWaitProcess::kType, dromer);
    }
    // The longer particle lives 2 s, about 36 frames of 1/18 s, so one explosion is over well
    // before the next is set up 200 frames later.
    if (frame % 200 == 0) {
      explosion->nParticles = 2;
      for (int i = 0; i < 2; ++i) explosion->aParticle[i].fLife = explosion->aParticle[i].fLifeStart = 1.0f + i;
      explosion->bAlive = 1;
      Take(CExplosionProcess::kType, explosion);
    }
    const Vec3 before = dromer->M().vPosition;
    // The remote pass steps from the received position and writes the result to vPosition, so a
    // stale value here would look like a jump in the step check.
    dromer->M().vNetPosition = before;  // what a peer would send: where the dromer stands
    Pass(dromer, frame % 5 == 4);
    Pass(camera, false);
    Pass(coach, false);
    Pass(explosion, false);
    fired += Posted(2, 40) + Posted(6, 40);
    // ASSERT ends the run at the first bad frame, whose number the trace gives, instead of
    // repeating the failure for the frames after it.
    ASSERT_TRUE(StepWithinTwiceTopSpeed(before, dromer->M().vPosition, dromer->M().fTopSpeed));
    ASSERT_TRUE(Vec3IsFinite(dromer->M().vFacing) && Vec3IsFinite(dromer->M().vNormal));
    ASSERT_TRUE(head->ShotPower >= 0 && head->ShotPower <= 100);
    ASSERT_EQ(Posted(0, 40), 0) << "the broadcast skips its owner";
  }
  EXPECT_EQ(fired, 2 * 20) << "each timer reached the team-mate and the Rok once";
  EXPECT_GT(hud.Count("ShowMarker"), 0);
  EXPECT_GT(hud.Count("ShowShotPower"), 0);
  rok->M().pAttach = nullptr;
  // Each of the four agendas has to be released before the free counts can match those from
  // set-up.
  for (CModel* owner : {static_cast<CModel*>(dromer), static_cast<CModel*>(camera), static_cast<CModel*>(coach),
                        static_cast<CModel*>(explosion)})
    ReleaseAgenda(owner);
  EXPECT_EQ(PoolFreeCounts(), startCounts);
}

}  // namespace
