// Tests of the animation player: keys into matrices, the controller's frame walk, loops, triggers,
// queueing and blends, and the model's animation operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/AnimLibrary.h"
#include "world/AssemblyFile.h"
#include "world/Dromer.h"
#include "world/anim_support.h"

namespace {

// Key writing ------------------------------------------------------------------------------------

TEST(world_AnimKeys, RotationEntriesUnpack) {
  struct Case {
    std::uint16_t packed;
    float value;
  } const cases[] = {
      {0x7800, 1.0f},
      {0xF000, -0.5f},
      {0x7350, 0.70703125f},
      {0x0000, 0.000030517578125f},
      {0x8000, -0.000030517578125f},
  };
  for (const Case& c : cases) EXPECT_EQ(UnpackRotationEntry(c.packed), c.value) << std::hex << c.packed;
}

TEST(world_AnimKeys, EachFormatWritesWhatItHolds) {
  // Three keys: translation n = (n + 1, 10 (n + 1), 100 (n + 1)), rotation n a quarter turn about z
  // (entries -1, 0 and 1 only, which unpack exactly, 0 as 2^-15).
  constexpr float kMark = 7.0f;
  constexpr float kZero = 0.000030517578125f;
  enum What { kNothing, kTranslation, kRotation, kBoth, kIdentityAndTranslation, kSingleTranslation };
  struct Case {
    int format;
    bool load;
    What wrote;
    bool result;
  } const cases[] = {
      {1, false, kTranslation, true}, {1, true, kIdentityAndTranslation, true},
      {2, false, kRotation, false},   {2, true, kRotation, false},
      {3, false, kBoth, true},        {3, true, kBoth, true},
      {4, false, kRotation, false},   {4, true, kRotation, false},
      {5, false, kNothing, false},    {5, true, kSingleTranslation, true},
      {6, false, kTranslation, true}, {6, true, kTranslation, true},
      {9, false, kNothing, false},    {9, true, kNothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format << (c.load ? " load" : " update"));
    TrackSpec spec;
    spec.format = c.format;
    spec.oneTranslation = c.format == 2 || c.format == 4 || c.format == 5;
    spec.translation = [](int n) { return Vec3{n + 1.0f, 10.0f * (n + 1), 100.0f * (n + 1)}; };
    if (c.format >= 2 && c.format <= 4) spec.angle = [](int) { return 1.5707963f; };
    CAnimTrack track;
    FillTrack(track, spec, 3);
    float m[16];
    std::fill(m, m + 16, kMark);
    const int key = 2;
    EXPECT_EQ(c.load ? track.LoadTransform(m, key) : track.UpdateTransform(m, key), c.result);
    const bool translated = c.wrote == kTranslation || c.wrote == kBoth || c.wrote == kIdentityAndTranslation;
    const float t0 = c.wrote == kSingleTranslation ? 1.0f : 3.0f;
    const bool anyTranslation = translated || c.wrote == kSingleTranslation;
    EXPECT_EQ(m[3], anyTranslation ? t0 : kMark);
    EXPECT_EQ(m[7], anyTranslation ? 10.0f * t0 : kMark);
    EXPECT_EQ(m[11], anyTranslation ? 100.0f * t0 : kMark);
    const bool rotated = c.wrote == kRotation || c.wrote == kBoth;
    const float quarter[9] = {kZero, -1.0f, 0.0f, 1.0f, kZero, 0.0f, 0.0f, 0.0f, 1.0f};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int e = 0; e < 9; ++e) {
      const float want = rotated ? quarter[e] : c.wrote == kIdentityAndTranslation ? identity[e] : kMark;
      // Entry 0 packs to 0 and unpacks to 2^-15 wherever the sine or cosine is 0.
      const float got = m[(e / 3) * 4 + e % 3];
      if (rotated && want == 0.0f)
        EXPECT_EQ(got, kZero) << e;
      else
        EXPECT_EQ(got, want) << e;
    }
    EXPECT_EQ(m[12], kMark);  // the fourth row is never written
    EXPECT_EQ(m[15], kMark);
  }
}

TEST(world_AnimKeys, AKeyOutsideTheTrackWritesNothing) {
  TrackSpec spec;
  spec.translation = [](int n) { return Vec3{1.0f * n, 0.0f, 0.0f}; };
  spec.angle = [](int) { return 0.0f; };
  CAnimTrack track;
  FillTrack(track, spec, 3);
  for (int key : {-1, 3, 1000}) {
    float m[16];
    std::fill(m, m + 16, 7.0f);
    EXPECT_FALSE(track.LoadTransform(m, key)) << key;
    EXPECT_FALSE(track.UpdateTransform(m, key)) << key;
    EXPECT_TRUE(std::all_of(m, m + 16, [](float v) { return v == 7.0f; })) << key;
  }
}

// The controller --------------------------------------------------------------------------------

// Two tracks: the root stands at pelvis height 5 and turns by 0.01 per key; track 1 moves along x by
// one unit per key, so component 1's x is the frame written.
class world_AnimPlay : public AnimTest {
 protected:
  static constexpr float kPelvis = 5.0f;
  void SetUp() override {
    AnimTest::SetUp();
    TrackSpec root, walker;
    root.translation = [](int) { return Vec3{0.0f, kPelvis, 0.0f}; };
    root.angle = [](int n) { return 0.01f * n; };
    walker.translation = [](int n) { return Vec3{static_cast<float>(n), 0.0f, 0.0f}; };
    walker.angle = [](int n) { return 0.02f * n; };
    anim = MakeAnimation({root, walker});
    owner = std::make_unique<AnimModel>(30, 2, &log);
  }
  int Written() { return static_cast<int>(owner->Part(1).tLocal.At(0, 3)); }
  // The frame written by each of n steps; -1 for a step that wrote nothing new.
  std::vector<int> Run(int steps) {
    std::vector<int> frames;
    for (int i = 0; i < steps; ++i) {
      owner->Part(1).tLocal.At(0, 3) = -1.0f;
      owner->C().Advance();
      frames.push_back(Written());
    }
    return frames;
  }

  std::unique_ptr<CAnimation> anim;
  std::unique_ptr<AnimModel> owner;
};

TEST_F(world_AnimPlay, LoopCountsRepeatLoopOrPlayOnce) {
  struct Case {
    const char* name;
    SegmentSpec first;
    std::vector<int> frames;  // written by the first 20 steps
    int segmentAfter;         // past the last one once the assembly has ended
  } const cases[] = {
      {"3 times", {0, 4, 18.0f, 3}, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 10, 11, 12, -1, -1}, 2},
      {"for ever", {0, 4, 18.0f, 0}, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, 0},
      {"once", {0, 4, 18.0f, -1}, {0, 1, 2, 3, 4, 10, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, 2},
      // Four frames in 2/18 s: two a game frame.
      {"in a time",
       {0, 4, 18.0f, -2, 0.0f, 2.0f * S},
       {0, 2, 4, 10, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       2},
      // No time at all: the whole range in one game frame.
      {"in no time",
       {0, 4, 18.0f, -2, 0.0f, 0.0f},
       {0, 4, 10, 11, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    owner = std::make_unique<AnimModel>(30, 2, &log);
    auto a = MakeAssembly("AA_Loop", anim.get(), {c.first, {10, 12, 18.0f, -1}});
    ASSERT_TRUE(owner->C().SetAnimation(a.get(), 0.0f, 0, nullptr));
    EXPECT_TRUE(std::isfinite(owner->C().fFrameStep));
    EXPECT_EQ(Run(20), c.frames);
    EXPECT_EQ(owner->C().nSegmentIndex, c.segmentAfter);
    const bool ended = c.frames.back() == -1;
    EXPECT_EQ(owner->C().GetState(), ended ? CAnimController::kIdle : CAnimController::kPlaying);
    // The end reaches the owner as message 40 with value 0, once.
    const std::vector<AnimMessage> end = {{30, 40, 0, CModel::kNoObject}};
    EXPECT_EQ(log, ended ? end : std::vector<AnimMessage>());
  }
}

TEST_F(world_AnimPlay, ASegmentEndingBelowItsStartPlaysBackward) {
  auto a = MakeAssembly("AA_Back", anim.get(), {{8, 3, 36.0f, -1}});
  owner->C().Play(a.get(), 0.0f, 0);
  EXPECT_EQ(owner->C().nDirection, CAnimController::kBackward);
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, -2.0f);
  EXPECT_EQ(Run(5), (std::vector<int>{8, 6, 4, 3, -1}));
  EXPECT_EQ(Count(CAnimController::kEndMessage), 1);
}

TEST_F(world_AnimPlay, TheStepFollowsTheFrameTime) {
  auto a = MakeAssembly("AA_Time", anim.get(), {{0, 20, 18.0f, -1}});
  owner->C().Play(a.get(), 0.0f, 0);
  EXPECT_EQ(Run(2), (std::vector<int>{0, 1}));
  SetFrameTimes(S, 2.0f * S);  // the frame took twice as long
  EXPECT_EQ(Run(1), (std::vector<int>{2}));
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, 2.0f);
  SetFrameTimes(2.0f * S, 2.0f * S);
  EXPECT_EQ(Run(2), (std::vector<int>{4, 6}));
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, 2.0f);
}

TEST_F(world_AnimPlay, AJumpedOverTriggerIsPulledBackToAndFiresOnce) {
  auto a = MakeAssembly("AA_Trig", anim.get(), {{0, 20, 36.0f, -1}});
  AddTestTrigger(*a, 0, 5, 77);
  AddTestTrigger(*a, 0, 9, 78);
  owner->C().Play(a.get(), 0.0f, 0);
  owner->C().SetTriggerMessage(1, 30, 78, 12);  // the second one carries a value
  EXPECT_EQ(Run(7), (std::vector<int>{0, 2, 4, 5, 7, 9, 11}));
  EXPECT_EQ(log, (std::vector<AnimMessage>{{30, 77, 0, 30}, {30, 78, 12, 30}}));
}

TEST_F(world_AnimPlay, ATriggerFiresInItsOwnSegmentAndInARepeatsFirstPassOnly) {
  auto a = MakeAssembly("AA_Trig", anim.get(), {{0, 3, 18.0f, -1}, {10, 14, 18.0f, 3}});
  AddTestTrigger(*a, 0, 1, 77);
  AddTestTrigger(*a, 1, 12, 78);
  owner->C().Play(a.get(), 0.0f, 0);
  Run(4);
  EXPECT_EQ(log, (std::vector<AnimMessage>{{30, 77, 0, 30}}));
  Run(14);  // segment 1 three times, but for its last frame
  EXPECT_EQ(log, (std::vector<AnimMessage>{{30, 77, 0, 30}, {30, 78, 0, 30}}));
  Run(1);
  EXPECT_EQ(Count(40), 1);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(world_AnimPlay, TriggersOfALoopingSegmentStaySilent) {
  auto a = MakeAssembly("AA_Loop", anim.get(), {{0, 4, 18.0f, 0}});
  AddTestTrigger(*a, 0, 2, 77);
  owner->C().Play(a.get(), 0.0f, 0);
  Run(20);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(owner->C().nTriggerIndex, 0);  // armed again at every wrap
}

TEST_F(world_AnimPlay, ATriggerOfAnotherModelReachesThatModel) {
  auto* other = new AnimModel(40, 1, &log);
  scene.RegisterModel(40, other);
  auto a = MakeAssembly("AA_Trig", anim.get(), {{0, 20, 18.0f, -1}});
  AddTestTrigger(*a, 0, 1, 77);
  owner->C().Play(a.get(), 0.0f, 0);
  EXPECT_TRUE(owner->AnimSetTrigger(0, 40, 55, 3));
  Run(3);
  EXPECT_EQ(log, (std::vector<AnimMessage>{{40, 55, 3, 30}}));
}

TEST_F(world_AnimPlay, ASyncTriggerStartsTheQueuedAssemblyAtItsSegmentAndFrame) {
  auto b = MakeAssembly("AA_B", anim.get(), {{0, 4, 18.0f, -1}, {10, 20, 18.0f, -1}});
  auto c = MakeAssembly("AA_C", anim.get(), {{0, 4, 18.0f, -1}});
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 20, 18.0f, 0}});
  AddTestTrigger(*a, 0, 3, CAnimTrigger::kSync, c.get(), 0, 1);  // names another assembly
  AddTestTrigger(*a, 0, 6, CAnimTrigger::kSync, b.get(), 1, 13);
  owner->C().Play(a.get(), 0.0f, 0);
  EXPECT_TRUE(owner->C().SetAnimation(b.get(), 0.0f, CAnimController::kQueue, nullptr));
  EXPECT_EQ(owner->C().pAssembly, a.get());  // waits while A plays
  EXPECT_EQ(Run(6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(owner->C().pAssembly, a.get());  // the trigger naming C sent nothing and started nothing
  EXPECT_EQ(owner->C().nQueuePending, 1);
  owner->C().Advance();  // frame 6: the sync trigger
  EXPECT_EQ(owner->C().pAssembly, b.get());
  EXPECT_EQ(owner->C().nSegmentIndex, 1);
  EXPECT_EQ(owner->C().nFrame, 13);
  EXPECT_EQ(owner->C().nQueuePending, 0);
  EXPECT_EQ(Run(2), (std::vector<int>{13, 14}));
  EXPECT_TRUE(log.empty());
}

TEST_F(world_AnimPlay, ASyncTriggerOnTheLastFrameLeavesTheNewClipAtItsStart) {
  auto b = MakeAssembly("AA_B", anim.get(), {{0, 4, 18.0f, -1}, {10, 20, 18.0f, -1}});
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 3, 18.0f, -1}});
  AddTestTrigger(*a, 0, 3, CAnimTrigger::kSync, b.get(), 0, 2);
  owner->C().Play(a.get(), 0.0f, 0);
  owner->C().Play(b.get(), 0.0f, CAnimController::kQueue);
  EXPECT_EQ(Run(4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(owner->C().pAssembly, b.get());
  EXPECT_EQ(owner->C().nSegmentIndex, 0);  // the end of A is not an end of B's first segment
  EXPECT_EQ(owner->C().nFrame, 2);
  EXPECT_EQ(Run(2), (std::vector<int>{2, 3}));
  EXPECT_TRUE(log.empty());
}

TEST_F(world_AnimPlay, QueueingStartsAtOnceWhenIdleAndWaitsWhilePlaying) {
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 2, 18.0f, -1}});
  auto b = MakeAssembly("AA_B", anim.get(), {{10, 12, 18.0f, -1}});
  EXPECT_TRUE(owner->C().SetAnimation(a.get(), 0.0f, CAnimController::kQueue, nullptr));
  EXPECT_EQ(owner->C().pAssembly, a.get());
  EXPECT_EQ(owner->C().GetState(), CAnimController::kPlaying);
  EXPECT_EQ(owner->C().nQueuePending, 0);
  owner->C().Play(b.get(), 0.0f, CAnimController::kQueue);
  EXPECT_EQ(owner->C().pAssembly, a.get());
  // A ends (message 40), and B follows on the same step.
  EXPECT_EQ(Run(3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(owner->C().pAssembly, b.get());
  EXPECT_EQ(owner->C().pPrevAssembly, a.get());
  EXPECT_EQ(log, (std::vector<AnimMessage>{{30, 40, 0, CModel::kNoObject}}));
  EXPECT_EQ(Run(3), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(Count(40), 2);
  EXPECT_EQ(owner->C().GetState(), CAnimController::kIdle);
}

TEST_F(world_AnimPlay, ReplayingTheCurrentAssemblyNeitherRestartsItNorMovesTheModel) {
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 20, 18.0f, -1}});
  auto b = MakeAssembly("AA_B", anim.get(), {{0, 20, 18.0f, -1}});
  CSurfaceMotion& m = *owner->GetMotion();
  m.vPosition = {1.0f, 2.0f, 0.0f};
  owner->C().Play(a.get(), 0.0f, 0);
  Run(4);
  owner->C().SetLink(30, 66, 1);
  owner->Part(0).tLocal.SetTranslation(3.0f, kPelvis, 0.0f);  // as a root track that moved would leave it
  const Vec3 at = m.vPosition;
  owner->C().Play(a.get(), 0.0f, 0);
  EXPECT_EQ(owner->C().nFrame, 4);
  EXPECT_EQ(owner->C().Link.nKind, 40);  // the link is reset
  EXPECT_EQ(m.vPosition.x, at.x);
  EXPECT_EQ(owner->Part(0).tLocal.vTranslation.x, 3.0f);
  // Another assembly keeps the ground the interrupted clip covered.
  owner->C().Play(b.get(), 0.0f, 0);
  EXPECT_EQ(owner->C().nFrame, 0);
  EXPECT_NEAR(m.vPosition.x, at.x + 3.0f, 1e-4f);
  EXPECT_EQ(owner->Part(0).tLocal.vTranslation.x, 0.0f);
}

TEST_F(world_AnimPlay, ChangingSegmentKeepsThePositionAndThePelvisHeight) {
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 3, 18.0f, -1}, {5, 8, 18.0f, -1}, {10, 12, 18.0f, -1}});
  CSurfaceMotion& m = *owner->GetMotion();
  m.vPosition = m.vPrevPosition = {4.0f, -3.0f, 0.0f};
  owner->C().Play(a.get(), 0.0f, 0);
  const Vec3 at = m.vPosition;
  for (int i = 0; i < 10; ++i) {
    owner->C().Advance();
    owner->UpdateTransforms();
    EXPECT_EQ(owner->Part(0).tLocal.vTranslation.y, kPelvis) << i;
    EXPECT_NEAR(m.vPosition.x, at.x, 1e-5f) << i;
    EXPECT_NEAR(m.vPosition.y, at.y, 1e-5f) << i;
  }
  EXPECT_EQ(owner->C().nSegmentIndex, 2);
}

TEST_F(world_AnimPlay, ALoopingDromerWithItsCycleFlagTellsTheLinkAtEachWrap) {
  struct Case {
    int id;
    std::uint8_t flag;
    int messages;
  } const cases[] = {{0, 1, 3}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flag " << int(c.flag));
    CDromer dromer(c.id, nullptr);
    dromer.bAnimCycle = c.flag;
    auto a = MakeAssembly("AA_A", anim.get(), {{0, 2, 18.0f, 0}});
    auto* sink = new AnimModel(40, 1, &log);
    scene.RegisterModel(40, sink);
    dromer.pAnimController->Play(a.get(), 0.0f, 0);
    dromer.pAnimController->SetLink(40, 66, 9);
    log.clear();
    for (int i = 0; i < 9; ++i) dromer.pAnimController->Advance();  // three passes
    EXPECT_EQ(Count(66), c.messages);
    scene.RemoveModel(40);
    delete sink;
  }
}

TEST_F(world_AnimPlay, SingleStepMovesOneFrameThenHolds) {
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 20, 54.0f, -1}});
  owner->C().Play(a.get(), 0.0f, 0);
  EXPECT_TRUE(owner->C().SetState(CAnimController::kSingleStep));
  EXPECT_EQ(Run(3), (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(owner->C().nFrame, 1);  // one frame, whatever the step
  EXPECT_EQ(owner->C().GetState(), CAnimController::kHeld);
  // From idle, SetState starts the current assembly again.
  owner->C().nPlayState = CAnimController::kIdle;
  EXPECT_TRUE(owner->C().SetState(CAnimController::kPlaying));
  EXPECT_EQ(owner->C().nFrame, 0);
  EXPECT_TRUE(owner->C().Stop());
  EXPECT_EQ(owner->C().pAssembly, nullptr);
  EXPECT_FALSE(owner->C().Advance());
  EXPECT_FALSE(owner->C().SetState(CAnimController::kPlaying));  // nothing to start
}

TEST_F(world_AnimPlay, RatesScaleTheStep) {
  auto a = MakeAssembly("AA_A", anim.get(), {{0, 20, 18.0f, -1}, {12, 2, 18.0f, -1}});
  owner->C().Play(a.get(), 0.0f, 0);
  owner->C().SetRate(2.5f);
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, 2.5f);
  EXPECT_FLOAT_EQ(owner->C().GetSpeedFactor(), 2.5f);
  owner->C().SetClipRate(0, 10.0f * S);  // twenty frames in ten game frames
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, 2.0f);
  owner->C().SetClipRate(1, S);  // not the current segment: only kept
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, 2.0f);
  EXPECT_FLOAT_EQ(owner->C().afSegmentDurations[1], S);
  owner->C().StartClip(1, 0.0f, -1);
  owner->C().SetRate(0.5f);
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, -0.5f);  // backward
  owner->C().SetClipRate(1, 5.0f * S);
  EXPECT_FLOAT_EQ(owner->C().fFrameStep, -2.0f);
}

// Blends ------------------------------------------------------------------------------------------

class world_AnimBlend : public world_AnimPlay {
 protected:
  // Component i's angle about z, read from its local matrix.
  float Angle(int i) { return std::atan2(owner->Part(i).tLocal.At(1, 0), owner->Part(i).tLocal.At(0, 0)); }
  // The clip's keys: root 0.01 n, track 1 0.02 n. Start the components from rest at the root's height.
  void Rest() {
    for (int i = 0; i < 2; ++i) owner->Part(i).tLocal.Reset();
    owner->Part(0).tLocal.SetTranslation(0.0f, kPelvis, 0.0f);
  }
};

TEST_F(world_AnimBlend, BlendValuesChooseWhetherAndHowLong) {
  // The clip starts at frame 10: the root is to turn by 0.1, track 1 by 0.2; the slerp segments hold
  // half those angles.
  const float meanHalfAngle = (0.05f + 0.1f) / 2.0f;
  struct Case {
    const char* name;
    float blend, fast;
    bool blends;
    float length;
  } const cases[] = {
      {"none", 0.0f, 2.0f, false, 0.0f},
      {"negative zero", -0.0f, 2.0f, false, 0.0f},
      {"given", 2.0f, 0.0f, true, meanHalfAngle * 2.0f},
      {"the segment's own", -1.0f, 3.0f, true, meanHalfAngle * 3.0f},
      {"the segment's own is none", -1.0f, 0.0f, false, 0.0f},
      {"capped", 40.0f, 0.0f, true, 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner = std::make_unique<AnimModel>(30, 2, &log);
    Rest();
    auto a = MakeAssembly("AA_A", anim.get(), {{10, 20, 18.0f, -1, c.fast}});
    owner->C().Play(a.get(), c.blend, 0);
    // A segment that plays once has loop count -1: only a blend may mark the clip as blending.
    EXPECT_EQ(owner->C().nBlendMark == -1, c.blends);
    if (!c.blends) {
      EXPECT_EQ(Run(1), (std::vector<int>{10}));  // the first step plays the frame
      continue;
    }
    EXPECT_NEAR(owner->C().fBlendLength, c.length, 2e-4f);
    EXPECT_EQ(Run(1), (std::vector<int>{-1}));  // blending: no frame is played
    EXPECT_EQ(owner->C().nFrame, 10);
  }
}

TEST_F(world_AnimBlend, EachComponentTurnsFromItsPoseIntoTheClip) {
  Rest();
  owner->Part(1).tLocal.aZAngle[0] = std::cos(0.3f);  // track 1's component starts turned the other way
  owner->Part(1).tLocal.aZAngle[1] = std::sin(0.3f);
  owner->Part(1).tLocal.RotateZ();
  auto a = MakeAssembly("AA_A", anim.get(), {{10, 20, 18.0f, -1}});
  owner->C().Play(a.get(), 1.0f, 0);
  ASSERT_EQ(owner->C().nBlendMark, -1);
  const float length = owner->C().fBlendLength;
  EXPECT_NEAR(length, (0.05f + 0.05f) / 2.0f, 2e-4f);  // from 0 to 0.1 and from 0.3 to 0.2: half-angles 0.05
  int steps = 0;
  while (owner->C().nBlendMark == -1 && steps < 20) {
    owner->C().Advance();
    ++steps;
    const float t = std::min(1.0f, steps * S / length);
    EXPECT_NEAR(Angle(0), 0.1f * t, 1e-3f) << steps;
    EXPECT_NEAR(Angle(1), 0.3f - 0.1f * t, 1e-3f) << steps;
    EXPECT_EQ(owner->Part(0).tLocal.vTranslation.y, kPelvis);  // the root had no way to go
  }
  int expected = 0;
  for (float progress = 0.0f; !(progress > length);) {
    progress += S;
    ++expected;
  }
  EXPECT_EQ(steps, expected);                 // the step that passes the length ends it, at the clip's pose
  EXPECT_EQ(Run(1), (std::vector<int>{10}));  // then the clip plays from its start
}

TEST_F(world_AnimBlend, TheRootSlidesIntoItsFirstKey) {
  Rest();
  owner->Part(0).tLocal.SetTranslation(0.0f, 2.0f, 0.0f);  // 3 below the clip's pelvis height
  auto a = MakeAssembly("AA_A", anim.get(), {{10, 20, 18.0f, -1}});
  owner->C().Play(a.get(), 0.05f, 0);
  EXPECT_NEAR(owner->C().fBlendLength, 0.05f * 3.0f, 1e-6f);  // the root's reach outlasts the turns
  owner->C().Advance();
  EXPECT_NEAR(owner->Part(0).tLocal.vTranslation.y, 2.0f + 3.0f * (S / 0.15f), 1e-5f);
}

// The owner's parts --------------------------------------------------------------------------------

TEST_F(world_AnimPlay, TracksBeyondTheOwnersComponentsAreLeftAlone) {
  owner = std::make_unique<AnimModel>(30, 2, &log, 1);  // two parts in memory, one counted
  owner->Part(1).tLocal.At(0, 3) = 42.0f;
  auto a = MakeAssembly("AA_A", anim.get(), {{3, 20, 18.0f, -1}});
  owner->C().Play(a.get(), 1.0f, 0);
  for (int i = 0; i < 10; ++i) owner->C().Advance();
  EXPECT_EQ(owner->Part(1).tLocal.At(0, 3), 42.0f);
  EXPECT_EQ(owner->Part(1).nFlags, 0);
  EXPECT_EQ(owner->Part(0).tLocal.vTranslation.y, kPelvis);  // component 0 plays
}

TEST_F(world_AnimPlay, OnlyTheFirstTwentyTracksBlend) {
  std::vector<TrackSpec> tracks(22);
  for (TrackSpec& t : tracks) {
    t.format = 2;
    t.angle = [](int n) { return 0.05f * n; };
  }
  auto wide = MakeAnimation(tracks);
  owner = std::make_unique<AnimModel>(30, 22, &log);
  auto a = MakeAssembly("AA_A", wide.get(), {{6, 20, 18.0f, -1}});
  owner->C().Play(a.get(), 1.0f, 0);
  ASSERT_EQ(owner->C().nBlendMark, -1);
  owner->C().Advance();
  EXPECT_GT(std::fabs(owner->Part(19).tLocal.At(1, 0)), 1e-3f);  // blending
  EXPECT_EQ(owner->Part(20).tLocal.At(1, 0), 0.0f);              // not blended
  EXPECT_EQ(owner->Part(21).tLocal.At(1, 0), 0.0f);
  while (owner->C().nBlendMark == -1) owner->C().Advance();
  owner->C().Advance();  // the first frame reaches every track
  EXPECT_NEAR(owner->Part(21).tLocal.At(1, 0), std::sin(0.3f), 1e-3f);
}

TEST_F(world_AnimBlend, ARootWithoutTranslationsStaysWhereItIs) {
  TrackSpec turning;
  turning.format = 2;
  turning.angle = [](int n) { return 0.05f * n; };  // rotations, no translation at all
  auto still = MakeAnimation({turning, turning});
  Rest();
  owner->Part(0).tLocal.SetTranslation(1.0f, 2.0f, 3.0f);
  auto a = MakeAssembly("AA_A", still.get(), {{4, 20, 18.0f, -1}});
  owner->C().Play(a.get(), 1.0f, 0);
  ASSERT_EQ(owner->C().nBlendMark, -1);
  for (int i = 0; i < 3; ++i) {
    owner->C().Advance();
    const Vec3 t = owner->Part(0).tLocal.vTranslation;
    EXPECT_EQ(t.x, 1.0f);
    EXPECT_EQ(t.y, 2.0f);
    EXPECT_EQ(t.z, 3.0f);
  }
}

// The model's operations ---------------------------------------------------------------------------

TEST_F(world_AnimPlay, AModelMakesItsControllerAndPlaysTheLibrarysAssembliesByNumber) {
  CModel plain(31, nullptr);
  ASSERT_NE(plain.pAnimController, nullptr);
  EXPECT_EQ(plain.pAnimController->pOwner, &plain);

  CAnimLibrary library;
  CAssemblyFile& assemblies = *library.pAssemblyFile;  // owns them from here
  assemblies.apAssemblies[0] = MakeAssembly("AA_First", anim.get(), {{0, 20, 18.0f, -1}}).release();
  CAnimAssembly* second = assemblies.apAssemblies[1] = MakeAssembly("AA_Second", anim.get(), {{10, 20, 18.0f, -1}}).release();
  assemblies.nAssemblies = 2;
  CAnimLibrary* saved = pAnimLibrary;
  pAnimLibrary = &library;
  for (int n : {-1, 2, 300}) {
    EXPECT_EQ(owner->AnimSet(n, 0.0f, 0), 0) << n;
    EXPECT_EQ(owner->C().pAssembly, nullptr) << n;
  }
  // No assembly set: no trigger message is kept.
  EXPECT_EQ(owner->AnimSetTrigger(0, 30, 5, 0), 0);
  EXPECT_EQ(owner->AnimSet(1, 0.0f, 0), 1);
  EXPECT_EQ(owner->C().pAssembly, second);
  EXPECT_EQ(owner->C().nFrame, 10);
  for (int t : {-1, 10, 11}) EXPECT_EQ(owner->AnimSetTrigger(t, 30, 5, 0), 0) << t;
  EXPECT_EQ(owner->AnimSetTrigger(9, 40, 5, 6), 1);
  EXPECT_EQ(owner->C().aTriggerMessages[9].nTarget, 40);
  EXPECT_EQ(owner->C().aTriggerMessages[9].nValue, 6);
  pAnimLibrary = saved;
}

}  // namespace
