// Tests of the avoidance process (the geometry of the push, the models shared out between the
// avoidance processes of one agenda, the program-wide count behind a model, the release when clear)
// and of the attraction process (its arguments, the spring, the speed match and the end conditions).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "ai/ArenaRefPoints.h"
#include "ai/PlanTables.h"
#include "ai/PlanWords.h"
#include "processes/Avoid.h"
#include "processes/SurfaceGlide.h"
#include "support/motion_rig.h"
#include "world/ObjectDef.h"

namespace {

// A model whose plan word names its partner.
class PartnerModel : public MotionModel {
 public:
  // The id and type go straight to MotionModel. Only the partner word is kept here, so a test can
  // choose which way the avoidance takes its owner to be heading.
  PartnerModel(int id, int type, std::int32_t partner) : MotionModel(id, type), nPartner(partner) {}
  std::int32_t GetPlanSetMarker() const override { return nPartner; }
  // Returned unchanged by GetPlanSetMarker. Owner sets it to 0 unless the test passes something
  // else, such as CAvoid::kTowardNorthGoal.
  std::int32_t nPartner;
};

// Argument words are plain 32-bit values, so a float travels as its bit pattern. memcpy keeps
// those bits exactly, NaN and infinity included, where a cast would convert the number instead.
std::uint32_t FloatWord(float f) {
  std::uint32_t w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

// An instruction whose argument words are these, the process type first.
Instruction Words(std::initializer_list<std::uint32_t> words) {
  Instruction in;
  // The count includes the leading process type. Words({8, 3}) therefore has nArgCount 2, although
  // the table below calls it "one argument".
  in.nArgCount = static_cast<std::int16_t>(words.size());
  for (std::uint32_t w : words) {
    PlanArg arg;
    arg.nWord = w;
    in.aArgs.push_back(std::move(arg));
  }
  return in;
}

// CAvoid::nBehindFrames is static and outlives every process and model. It is zeroed before and
// after each test, so no test starts with a count left by another.
class processes_Avoid : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    CAvoid::nBehindFrames = 0;
  }
  void TearDown() override {
    CAvoid::nBehindFrames = 0;
    MotionTest::TearDown();
  }
  // The owner on the flat floor at the origin, facing +x at speed per second, or another model at (x, y).
  MotionModel* Owner(int id = 0, std::int32_t partner = 0, float speed = 3.6f) {
    auto* model = new PartnerModel(id, 1, partner);
    scene.RegisterModel(id, model);
    CSurfaceMotion& m = model->M();
    // The flat surface keeps the height out of the geometry, which leaves the expected forces to
    // depend on x and y alone.
    m.pSurface = &flat;
    m.vFacing = {1.0f, 0.0f, 0.0f};
    // The argument is in units per second and S scales it to what the motion stores. Facing, speed
    // and velocity are set together because the velocity must stay equal to the facing times the
    // speed.
    m.fSpeed = speed * S;
    m.vVelocity = m.vFacing * m.fSpeed;
    return model;
  }
  MotionModel* At(int id, float x, float y) { return Add(id, 2, &flat, x, y); }
  // Fills the two slots by hand instead of through argument words, so a test can leave either one
  // empty. The slots are set before Attach, and Attach's result is not checked here, unlike in the
  // sharing test.
  CAvoid* Avoid(CModel* owner, CModel* first, CModel* second = nullptr) {
    auto* a = static_cast<CAvoid*>(ProcessPoolTable[CAvoid::kType]->Acquire());
    a->Init(owner, nullptr);
    a->pAvoid[0] = first;
    a->pAvoid[1] = second;
    a->Attach();
    return a;
  }
  void Drop(CModel* model) {
    // The agenda goes first, while the owner its processes refer to still exists. The scene entry
    // is removed next, because its id is read from the model, and only then is the model deleted.
    ReleaseAgenda(model);
    scene.RemoveModel(model->GetID());
    delete model;
  }
};

// Each row runs one Process call on a fresh owner, whose force starts without a push from another
// row. The range test adds the whole parts of |x| and |y|: 79.9 and 0.9 give 79, below the range
// of 80, while 80.2 and 0.3 give 80, which is already out.
TEST_F(processes_Avoid, TheGeometryOfThePush) {
  const float S2 = S * S;
  // The push for an avoided model toward D (unit) at distance L, in the first slot or the second.
  auto push = [&](Vec3 d, bool first) {
    const float L = Vec3Length(d);
    Vec3Normalize(d);
    // The two branches meet at L = 0.5, where -6.5 / 0.5 is -13. Nearer than that the factor stays
    // at -13: the row at (0.3, -0.1) has L about 0.316, for which the division would give about
    // -20.6.
    const float k = L > 0.5f ? -6.5f / L : -13.0f;
    // The second slot pushes only along the line to the model, with factor 80 and no sideways
    // part.
    if (!first) return d * (S2 * k * 80.0f);
    // P points to the side on which the model lies. The negative k turns it round, so the owner is
    // steered to the other side. A model exactly ahead, with d.y = 0, takes the -y branch.
    const Vec3 P = d.y > 0.0f ? Vec3{0.0f, 1.0f, 0.0f} : Vec3{0.0f, -1.0f, 0.0f};  // across the facing +x
    // For (20, -5), L is about 20.62, d about (0.970, -0.243) and k about -0.315. P is (0, -1), so
    // P + d is (0.970, -1.243), and the push comes to about (-18.4, 23.5) times S2: back and to
    // +y, away from the model.
    return (P + d) * (S2 * k * 60.0f);
  };
  struct Case {
    const char* name;
    float x, y;
    bool secondSlot;
    float friction, speed;  // the owner's; speed per second
    bool pushed;
  } const cases[] = {
      {"behind, close by", -3.0f, 1.0f, false, 0.0f, 3.6f, false},
      {"behind, in the second slot", -3.0f, 1.0f, true, 0.0f, 3.6f, false},
      {"79.9 and 0.9 count as 79", 79.9f, 0.9f, false, 0.0f, 3.6f, true},
      {"80.2 and 0.3 count as 80", 80.2f, 0.3f, false, 0.0f, 3.6f, false},
      {"40 and 79.5 count as 119", 40.0f, -79.5f, false, 0.0f, 3.6f, false},
      {"to the right", 20.0f, -5.0f, false, 0.0f, 3.6f, true},
      {"within half a unit: doubled", 0.3f, -0.1f, false, 0.0f, 3.6f, true},
      {"the second slot: no sideways part", 20.0f, 5.0f, true, 0.0f, 3.6f, true},
      {"friction 0.8: no push", 20.0f, 5.0f, false, 0.8f, 3.6f, false},
      {"friction 0.79", 20.0f, 5.0f, false, 0.79f, 3.6f, true},
      {"below 2 units a second: no push", 20.0f, 5.0f, false, 0.0f, 1.9f, false},
      {"2.1 units a second", 20.0f, 5.0f, false, 0.0f, 2.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The messages are counted exactly below, so those of the row before must be gone.
    scene.ClearMessages();
    MotionModel* owner = Owner(0, 0, c.speed);
    // The rows at 0.79 and 0.8 enclose the friction limit, and the speeds of 1.9 and 2.1 do the
    // same for the lowest speed that still pushes. Both limits stop the push but not the message.
    owner->M().fFriction = c.friction;
    MotionModel* other = At(20, c.x, c.y);
    CAvoid* avoid = c.secondSlot ? Avoid(owner, nullptr, other) : Avoid(owner, other);
    avoid->Process(0);
    const Vec3 expected = c.pushed ? push(Vec3{c.x, c.y, 0.0f}, !c.secondSlot) : Vec3{0.0f, 0.0f, 0.0f};
    EXPECT_VEC_NEAR(owner->M().vForce, expected, 1e-6f);
    EXPECT_EQ(Posted(0, CAvoid::kOffCourseMessage), 1);  // a push away from the facing, or none
    Drop(owner);
    Drop(other);
  }
}

// The owner faces +x, so forceX is the part of the force along the facing. The message goes out
// while that part is small: 0.29 still posts, 0.3 no longer does.
TEST_F(processes_Avoid, AForceAlongTheFacingIsNotOffCourse) {
  struct Case {
    float forceX;
    int posted;
  } const cases[] = {{0.0f, 1}, {0.29f, 1}, {0.3f, 0}, {2.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forceX);
    scene.ClearMessages();
    MotionModel* owner = Owner();
    owner->M().vForce = {c.forceX, 0.0f, 0.0f};
    // With both slots empty the process adds no push of its own, so the preset force is what the
    // check sees. The check runs even with nothing to avoid.
    Avoid(owner, nullptr)->Process(0);
    EXPECT_EQ(Posted(0, CAvoid::kOffCourseMessage), c.posted);
    Drop(owner);
  }
}

// The word count picks the form. Three words name two models, five give model, flag, range and
// strength, and counts of two or four leave the slots empty and the defaults in place. Ids without
// a model give a null slot and not an error.
TEST_F(processes_Avoid, InitWithArgsByArgumentCount) {
  MotionModel* owner = Owner();
  MotionModel* three = At(3, 10.0f, 0.0f);
  MotionModel* four = At(4, 20.0f, 0.0f);
  // These reach the process as raw bits through FloatWord. The row that uses them expects the
  // default range of 80 and strength of -6.5 to survive.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Instruction in;
    CModel *first, *second;
    std::uint8_t release;
    float range, strength;
  };
  Case cases[] = {
      {"two models", Words({8, 3, 4}), three, four, 0, 80.0f, -6.5f},
      {"an id outside the table", Words({8, 3, 200}), three, nullptr, 0, 80.0f, -6.5f},
      {"an empty slot", Words({8, 50, 4}), nullptr, four, 0, 80.0f, -6.5f},
      {"model, flag, range, strength", Words({8, 3, 1, FloatWord(50.0f), FloatWord(-3.0f)}), three, nullptr, 1, 50.0f,
       -3.0f},
      {"the message's model", Words({8, planword::kMessageData, 0x101, FloatWord(60.0f), FloatWord(-1.0f)}), four,
       nullptr, 1, 60.0f, -1.0f},
      {"non-finite words keep the defaults", Words({8, 3, 0, FloatWord(nan), FloatWord(inf)}), three, nullptr, 0,
       80.0f, -6.5f},
      {"one argument", Words({8, 3}), nullptr, nullptr, 0, 80.0f, -6.5f},
      {"four arguments", Words({8, 3, 4, 1}), nullptr, nullptr, 0, 80.0f, -6.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = static_cast<CAvoid*>(ProcessPoolTable[CAvoid::kType]->Acquire());
    // The last argument, 4, is the message data that planword::kMessageData resolves to, hence
    // model four in that row. The flag word 0x101 must come out as exactly 1.
    a->InitWithArgs(owner, nullptr, &c.in, 4);
    EXPECT_EQ(a->pAvoid[0], c.first);
    EXPECT_EQ(a->pAvoid[1], c.second);
    EXPECT_EQ(a->bReleaseWhenClear, c.release);
    EXPECT_EQ(a->fRange, c.range);
    EXPECT_EQ(a->fStrength, c.strength);
    // The process was never attached, so it is handed back to the pool directly and not through
    // the owner's agenda.
    a->Release();
  }
}

TEST_F(processes_Avoid, TheAvoidanceProcessesOfOneAgendaShareOutTheirModels) {
  platform::ClearMessageBoxes();
  // Taken before anything is acquired. The same counts at the end show that the attached
  // processes, the refused one and the lower one all went back to their pools.
  const std::vector<int> start = PoolFreeCounts();
  MotionModel* owner = Owner();
  MotionModel* a = At(3, 10.0f, 0.0f);
  MotionModel* b = At(4, 20.0f, 0.0f);
  MotionModel* c = At(5, 30.0f, 0.0f);
  MotionModel* d = At(20, 40.0f, 0.0f);
  MotionModel* e = At(21, 50.0f, 0.0f);
  // A lower type in front, so that the avoidance processes go in behind it.
  CProcess* lower = ProcessPoolTable[CAttract::kType]->Acquire();
  lower->Init(owner, nullptr);
  lower->Attach();
  // Returns the process even when Attach refuses it. The pointer then leads to an entry that is
  // free in the pool, which is good for reading bFree and nothing more.
  auto take = [&](std::initializer_list<std::uint32_t> words, bool attached) {
    const Instruction in = Words(words);
    auto* p = static_cast<CAvoid*>(ProcessPoolTable[CAvoid::kType]->Acquire());
    p->InitWithArgs(owner, nullptr, &in, 0);
    EXPECT_EQ(p->Attach(), attached);
    return p;
  };
  CAvoid* first = take({8, 3, 4}, true);
  CAvoid* second = take({8, 3, 5}, true);
  EXPECT_EQ(second->pAvoid[0], nullptr);  // the first avoids it already
  EXPECT_EQ(second->pAvoid[1], c);
  // Both of its models are already avoided by the first process, in the other order. Nothing is
  // left for it, so Attach returns false and the process is freed, while the first stays in the
  // agenda.
  CAvoid* third = take({8, 4, 3}, false);
  EXPECT_EQ(third->bFree, 1);
  EXPECT_TRUE(first->IsInAgenda());

  second->AddModel(4);  // the first has it
  EXPECT_EQ(second->pAvoid[0], nullptr);
  // Slot 0 was emptied by the sharing and slot 1 holds c, so the new model goes into slot 0 and
  // the process is full from here on.
  second->AddModel(20);
  EXPECT_EQ(second->pAvoid[0], d);
  // Both slots are taken by now, yet none of these ids raises the fatal report. Ids that bring no
  // new model must therefore be turned away before a free slot is looked for; 3 is such a case,
  // being avoided by the first process.
  for (std::int16_t none : {std::int16_t{102}, std::int16_t{-1}, std::int16_t{60}, std::int16_t{3}}) second->AddModel(none);
  EXPECT_TRUE(platform::MessageBoxes().empty());
  // Model 21 exists and nobody avoids it, so it really needs a slot and there is none. The two
  // checks after the message show that the failed call left both slots as they were.
  EXPECT_THROW(second->AddModel(21), FatalReport);
  EXPECT_EQ(LastBox(), "Can't avoid more than a coupla things.");
  EXPECT_EQ(second->pAvoid[0], d);
  EXPECT_EQ(second->pAvoid[1], c);
  // The owner is dropped first, because the processes in its agenda point at the other models.
  for (CModel* m : {static_cast<CModel*>(owner), static_cast<CModel*>(a), static_cast<CModel*>(b),
                    static_cast<CModel*>(c), static_cast<CModel*>(d), static_cast<CModel*>(e)})
    Drop(m);
  EXPECT_EQ(PoolFreeCounts(), start);
}

TEST_F(processes_Avoid, TheCountBehindAModelIsSharedByEveryAvoidance) {
  // Both owners head for the south goal (s = -1) with a model in front and to their +y: behind it.
  MotionModel* one = Owner(0);
  MotionModel* two = Owner(1);
  MotionModel* other = At(20, 10.0f, 3.0f);
  CAvoid* a = Avoid(one, other);
  CAvoid* b = Avoid(two, other);
  // The calls alternate between the two processes, but the count goes on across both. Call n finds
  // the value n - 1, so call 22 finds 21, the first value above 20; it posts and sets the count
  // back to 0.
  for (int call = 1; call <= 22; ++call) {
    SCOPED_TRACE(call);
    (call % 2 ? a : b)->Process(0);
    const int expected = call == 22 ? 1 : 0;  // the value before the increase was above 20
    EXPECT_EQ(Posted(0, CAvoid::kStuckMessage) + Posted(1, CAvoid::kStuckMessage), expected);
  }
  // Call 22 is even and so belongs to b, whose owner has id 1. The message goes to whoever reaches
  // the limit, not to whoever began the count.
  EXPECT_EQ(Posted(1, CAvoid::kStuckMessage), 1);
  EXPECT_EQ(CAvoid::nBehindFrames, 0);

  // Toward the north goal the same model lies ahead on the way: no count.
  scene.ClearMessages();
  MotionModel* north = Owner(2, CAvoid::kTowardNorthGoal);
  CAvoid* c = Avoid(north, other);
  // Thirty calls are more than the 22 that were enough above, so a count that ran here would have
  // posted.
  for (int call = 0; call < 30; ++call) c->Process(0);
  EXPECT_EQ(CAvoid::nBehindFrames, 0);
  EXPECT_EQ(Posted(2, CAvoid::kStuckMessage), 0);
}

// Out of range is judged as in the push test: 100 and 5 give 105, beyond 80, while 50 and 5 give
// 55. Without the flag the process stays attached even when the model is far off.
TEST_F(processes_Avoid, ReleaseWhenClearDetachesOnceTheModelIsOutOfRange) {
  struct Case {
    const char* name;
    std::uint8_t release;
    float x, y;
    bool detached;
  } const cases[] = {
      {"in front beyond the range", 1, 100.0f, 5.0f, true},
      {"in front within it", 1, 50.0f, 5.0f, false},
      {"without the flag", 0, 100.0f, 5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> start = PoolFreeCounts();
    MotionModel* owner = Owner();
    MotionModel* other = At(20, c.x, c.y);
    CAvoid* a = Avoid(owner, other);
    a->bReleaseWhenClear = c.release;
    a->Process(0);
    // bFree shows the process back in its pool and the null agenda shows it unlinked from the
    // owner. Both must change together, or the agenda would hold a freed entry.
    EXPECT_EQ(a->bFree == 1, c.detached);
    EXPECT_EQ(owner->GetAgenda() == nullptr, c.detached);
    Drop(owner);
    Drop(other);
    EXPECT_EQ(PoolFreeCounts(), start);
  }
}

// Attraction.

class processes_Attract : public processes_Avoid {
 protected:
  void SetUp() override {
    processes_Avoid::SetUp();
    // The resolver table is global and one test overwrites entries 16 and 17, so the whole table
    // is saved here and put back in TearDown. The reference points are rebuilt at both ends
    // because the point form of the arguments writes into them.
    std::copy(std::begin(ValueResolverTable), std::end(ValueResolverTable), savedResolvers_);
    InitArenaRefPoints();
  }
  void TearDown() override {
    std::copy(std::begin(savedResolvers_), std::end(savedResolvers_), ValueResolverTable);
    InitArenaRefPoints();
    processes_Avoid::TearDown();
  }
  CAttract* Attract(CModel* owner, CModel* target) {
    auto* a = static_cast<CAttract*>(ProcessPoolTable[CAttract::kType]->Acquire());
    a->Init(owner, nullptr);
    // Only the target is set by hand. The tests change the gain, limits and flags after this
    // returns, which is in time because they are read in Process.
    a->pTarget = target;
    a->Attach();
    return a;
  }

 private:
  ValueResolver savedResolvers_[kValueResolverCount] = {};
};

TEST_F(processes_Attract, InitWithArgsNamesAModelOrAPoint) {
  MotionModel* owner = Owner();
  MotionModel* three = At(3, 10.0f, 0.0f);
  MotionModel* four = At(4, 20.0f, 0.0f);
  // Stands for a model that is known only when the instruction is read: the word kResolver + 16
  // calls this entry, which names model 4. Entry 17 is emptied to show that a missing resolver
  // gives no target and no crash.
  ValueResolverTable[16] = [](CModel*, const Instruction*) -> std::int16_t { return 4; };
  ValueResolverTable[17] = nullptr;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Instruction in;
    CModel* target;
    bool point;
    float gain, facing, nearLimit;
    std::int16_t frames;
    std::uint8_t lead;
  };
  Case cases[] = {
      {"no argument", Words({7}), nullptr, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"a model", Words({7, 3}), three, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"every argument",
       Words({7, 3, FloatWord(2.5f), FloatWord(0.1f), FloatWord(4.0f), 1}), three, false, 2.5f, 0.1f, 4.0f, 25, 1},
      {"a lead word of 2", Words({7, 3, FloatWord(2.5f), FloatWord(0.1f), FloatWord(4.0f), 2}), three, false, 2.5f,
       0.1f, 4.0f, 25, 0},
      {"a non-finite gain", Words({7, 3, FloatWord(nan)}), three, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"the low 16 bits", Words({7, 0x70003}), three, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"a late-bound model", Words({7, planword::kResolver + 16}), four, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"an empty resolver", Words({7, planword::kResolver + 17}), nullptr, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"a resolver beyond the table", Words({7, planword::kResolver + 300}), nullptr, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"an id outside the table", Words({7, 200}), nullptr, false, 1.0f, 0.5f, 0.0f, 25, 0},
      {"a point", Words({7, 0xFFFF, 30, static_cast<std::uint32_t>(-40)}), nullptr, true, 2.0f, -1.0f, 0.0f, 75, 0},
  };
  // The id is read from the low 16 bits, so 0x70003 names model 3. The word 0xFFFF selects the
  // point form instead, where the next two words are signed whole coordinates and the defaults
  // differ: gain 2, facing limit -1 and 75 frames.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a = static_cast<CAttract*>(ProcessPoolTable[CAttract::kType]->Acquire());
    a->InitWithArgs(owner, nullptr, &c.in, 0);
    EXPECT_EQ(a->pTarget, c.target);
    // The point is not owned by the process. It is the shared entry kPointGoal, which is why it
    // can still be read below after the process was released.
    EXPECT_EQ(a->pPoint, c.point ? ArenaRefPoints[CAttract::kPointGoal] : nullptr);
    EXPECT_EQ(a->fGain, c.gain);
    EXPECT_EQ(a->fFacingLimit, c.facing);
    EXPECT_EQ(a->fNearLimit, c.nearLimit);
    EXPECT_EQ(a->nFrames, c.frames);
    EXPECT_EQ(a->bLead, c.lead);
    EXPECT_EQ(a->fRestLength, 0.0f);
    EXPECT_EQ(a->fFarLimit, 1000.0f);
    EXPECT_EQ(a->bMatchSpeed, 0);
    a->Release();
  }
  const ArenaPoint& p = *ArenaRefPoints[CAttract::kPointGoal];
  EXPECT_EQ(p.x, 30.0f);
  EXPECT_EQ(p.y, -40.0f);
  // The words give only x and y; the height is looked up on the bowl at that place.
  EXPECT_EQ(p.z, ArenaBowl().HeightAt(30.0f, -40.0f));
}

// The force is the gain times the distance beyond the rest length, toward the goal: 2 * (10 - 4) =
// 12. With the lead, the goal is the target's position plus four times its velocity, (10, 0) + 4 *
// (0, 1) = (10, 4).
TEST_F(processes_Attract, TheSpringPullsTowardTheGoal) {
  struct Case {
    const char* name;
    float gain, rest;
    bool lead, point;
    Vec3 force;
  } const cases[] = {
      {"gain 2, rest 4", 2.0f, 4.0f, false, false, {12.0f, 0.0f, 0.0f}},
      {"led by four frames", 1.0f, 0.0f, true, false, {10.0f, 4.0f, 0.0f}},
      {"a point instead of the target", 1.0f, 0.0f, false, true, {0.0f, 7.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionModel* owner = Owner();
    MotionModel* target = At(3, 10.0f, 0.0f);
    target->M().vVelocity = {0.0f, 1.0f, 0.0f};
    owner->M().vForce = {0.0f, 0.0f, 0.0f};
    CAttract* a = Attract(owner, target);
    a->fGain = c.gain;
    a->fRestLength = c.rest;
    a->bLead = c.lead;
    a->fFacingLimit = -2.0f;  // no end by facing here
    ArenaPoint point = {0.0f, 7.0f, 0.0f};
    // The target stays set in this row as well, so the expected (0, 7) shows that a point takes
    // precedence over it.
    if (c.point) a->pPoint = &point;
    a->Process(0);
    EXPECT_VEC_NEAR(owner->M().vForce, c.force, 1e-5f);
    Drop(owner);
    Drop(target);
  }
}

TEST_F(processes_Attract, TheSpeedMatch) {
  struct Case {
    const char* name;
    bool match, point;
    float nearLimit, rest, ownerSpeed;
    float velocityScale;
    int posted;
  } const cases[] = {
      {"inside the near limit, faster", true, false, 20.0f, 0.0f, 2.0f, 0.5f, 1},
      {"inside, barely faster", true, false, 20.0f, 0.0f, 1.05f, 1.0f, 0},
      {"outside the near limit", true, false, 5.0f, 0.0f, 2.0f, 1.0f, 0},
      {"no match asked", false, false, 20.0f, 0.0f, 2.0f, 1.0f, 0},
      {"inside the rest length", false, false, 0.0f, 20.0f, 2.0f, 0.5f, 1},
      {"inside the rest length of a point", false, true, 0.0f, 20.0f, 2.0f, 1.0f, 1},
      {"a standing owner", false, false, 0.0f, 20.0f, 0.0f, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    MotionModel* owner = Owner();
    CSurfaceMotion& m = owner->M();
    // Replaces the speed given by Owner. The row with speed 0 expects the message but an
    // unchanged, finite velocity, so the scale must not be formed by dividing by that zero.
    m.fSpeed = c.ownerSpeed;
    m.vVelocity = {c.ownerSpeed, 0.0f, 0.0f};
    MotionModel* target = At(3, 10.0f, 0.0f);
    target->M().fSpeed = 1.0f;
    CAttract* a = Attract(owner, c.point ? nullptr : target);
    ArenaPoint point = {10.0f, 0.0f, 0.0f};
    if (c.point) a->pPoint = &point;
    a->bMatchSpeed = c.match;
    a->fNearLimit = c.nearLimit;
    a->fRestLength = c.rest;
    a->Process(0);
    EXPECT_VEC_NEAR(m.vVelocity, (Vec3{c.ownerSpeed * c.velocityScale, 0.0f, 0.0f}), 1e-6f);
    EXPECT_EQ(Posted(0, CAttract::kSpeedMatchMessage), c.posted);
    Drop(owner);
    Drop(target);
  }
}

// The target stands 10 ahead, so a near limit of 20 or a far limit of 5 ends the process. Facing
// is the cosine toward the goal: across gives 0, below the default 0.5, while a point directly
// behind gives -1, which is not below a limit of -1.
TEST_F(processes_Attract, EachEndConditionTellsTheTargetAndDetaches) {
  CAttachRecord attach;
  struct Case {
    const char* name;
    float nearLimit, farLimit;
    std::int16_t frames;
    Vec3 facing;
    int rokCarrier;  // -1: nobody
    float targetFriction;
    bool point;
    bool ends;
  } const cases[] = {
      {"none holds", 0.0f, 1000.0f, 25, {1, 0, 0}, -1, 0.0f, false, false},
      {"within the near limit", 20.0f, 1000.0f, 25, {1, 0, 0}, -1, 0.0f, false, true},
      {"beyond the far limit", 0.0f, 5.0f, 25, {1, 0, 0}, -1, 0.0f, false, true},
      {"the last frame was spent", 0.0f, 1000.0f, -1, {1, 0, 0}, -1, 0.0f, false, true},
      {"no frame left yet to spend", 0.0f, 1000.0f, 0, {1, 0, 0}, -1, 0.0f, false, false},
      {"facing away", 0.0f, 1000.0f, 25, {-1, 0, 0}, -1, 0.0f, false, true},
      {"facing across", 0.0f, 1000.0f, 25, {0, 1, 0}, -1, 0.0f, false, true},
      {"the owner holds the Rok", 0.0f, 1000.0f, 25, {1, 0, 0}, 0, 0.0f, false, true},
      {"another holds the Rok", 0.0f, 1000.0f, 25, {1, 0, 0}, 1, 0.0f, false, false},
      {"the target is stuck", 0.0f, 1000.0f, 25, {1, 0, 0}, -1, 0.6f, false, true},
      {"the target barely slides", 0.0f, 1000.0f, 25, {1, 0, 0}, -1, 0.5f, false, false},
      {"a point behind, facing limit -1", 0.0f, 1000.0f, 25, {-1, 0, 0}, -1, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    const std::vector<int> start = PoolFreeCounts();
    MotionModel* owner = Owner();
    owner->M().vFacing = c.facing;
    MotionModel* target = At(3, 10.0f, 0.0f);
    target->M().fFriction = c.targetFriction;
    MotionModel* rok = nullptr;
    if (c.rokCarrier >= 0) {
      rok = At(6, 50.0f, 50.0f);
      // The owner has id 0, so a carrier of 0 is the owner itself and 1 is somebody else. Only the
      // first ends the attraction.
      attach.nOwnerId = static_cast<std::int16_t>(c.rokCarrier);
      rok->M().pAttach = &attach;
    }
    CAttract* a = Attract(owner, c.point ? nullptr : target);
    ArenaPoint point = {10.0f, 0.0f, 0.0f};
    if (c.point) {
      a->pPoint = &point;
      a->fFacingLimit = -1.0f;
    }
    a->fNearLimit = c.nearLimit;
    a->fFarLimit = c.farLimit;
    // A frame count of 0 still runs and -1 ends, so the process stops on a negative count, not on
    // reaching zero.
    a->nFrames = c.frames;
    a->Process(0);
    EXPECT_EQ(Posted(3, CAttract::kEndMessage), c.ends && !c.point ? 1 : 0);
    EXPECT_EQ(a->bFree == 1, c.ends);
    EXPECT_EQ(owner->GetAgenda() == nullptr, c.ends);
    if (rok) {
      // The record is a local of this test, so the model must let go of it before it is dropped.
      rok->M().pAttach = nullptr;
      Drop(rok);
    }
    Drop(owner);
    Drop(target);
    EXPECT_EQ(PoolFreeCounts(), start);
  }
}

TEST_F(processes_Attract, TwentyFiveFramesRunTwentySixInRangeAndEndOnTheTwentySeventh) {
  MotionModel* owner = Owner();
  MotionModel* target = At(3, 10.0f, 0.0f);
  CAttract* a = Attract(owner, target);
  int frames = 0;
  // Call n finds 26 - n frames left: call 26 finds 0 and still runs, call 27 finds -1 and ends.
  // The limit of 100 only keeps a process that never ends from hanging the test.
  while (!a->bFree && frames < 100) {
    a->Process(0);
    ++frames;
  }
  EXPECT_EQ(frames, 27);
  EXPECT_EQ(Posted(3, CAttract::kEndMessage), 1);
}

TEST_F(processes_Attract, GlidingWithAvoidanceAndAttractionStaysWithinTheTopSpeed) {
  const std::vector<int> start = PoolFreeCounts();
  MotionModel* owner = Add(0, 1, &ArenaBowl(), -60.0f, -100.0f);
  MotionModel* target = Add(3, 2, &ArenaBowl(), 40.0f, 90.0f);
  MotionModel* obstacle = Add(20, 2, &ArenaBowl(), -10.0f, -20.0f);
  CSurfaceMotion& m = owner->M();
  m.fSpeedParam = 60.0f;
  m.fFriction = 0.01f;
  m.vFacing = Unit({0.5f, 0.8f, 0.0f});
  m.vVelocity = m.vFacing * 2.0f;
  m.fSpeed = 2.0f;
  auto* glide = static_cast<CSurfaceGlide*>(ProcessPoolTable[CSurfaceGlide::kType]->Acquire());
  glide->Init(owner, nullptr);
  glide->Attach();
  Avoid(owner, obstacle);
  CAttract* a = Attract(owner, target);
  // The target is about 215 away in the plane, so this weak gain still pulls with roughly 10.7.
  // The 2000 frames outlast the 300 steps and no cosine falls below -2, so neither of these ends
  // the pull early.
  a->fGain = 0.05f;
  a->nFrames = 2000;
  a->fFacingLimit = -2.0f;
  ExpectBoundedSteps(owner, 300);
  EXPECT_TRUE(Vec3IsFinite(m.vPosition));
  Drop(owner);
  Drop(target);
  Drop(obstacle);
  EXPECT_EQ(PoolFreeCounts(), start);
}

}  // namespace
