// The camera path, HUD text and other primitives on the fake scene: the camera track they set, the
// texts they queue, the local real, the tuning value, the score and the period's early end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/CameraPathPrimitives.h"
#include "ai/PlanPrimitives.h"
#include "core/GameApp.h"
#include "input/PhysicsTuning.h"
#include "platform/platform.h"
#include "processes/CameraTracks.h"
#include "ui/ScoreText.h"
#include "world/Camera.h"
#include "world/MatchHooks.h"
#include "world/Team.h"
#include "support/fake_scene.h"

namespace {

using Action = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

// What the info-bar hooks were asked.
struct Queued {
  // Empty for a text queued without a prefix, so one list can hold the calls of both queueing
  // hooks in the order they came.
  std::string prefix;
  int n, kind, duration;
  bool operator==(const Queued&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Queued& q) {
  return os << "(" << q.prefix << ", " << q.n << ", kind " << q.kind << ", " << q.duration << " ms)";
}
// The hooks below are lambdas without captures, so they can only reach variables at namespace
// scope. SetUp must empty both lists or one test would see the texts of another.
std::vector<Queued> queued;
std::vector<int> valuesRead;
constexpr int kTexts = 4;

// Fixture that swaps the process-wide hooks and tuning for recording ones and puts the saved
// copies back afterwards. Each test gets a main camera at (1, 2, 3), the position ExpectMainAt is
// compared with when a primitive must not move it.
class CameraPathPrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    savedHooks_ = MatchHooks;
    savedTuning_ = PhysicsTuning;
    queued.clear();
    valuesRead.clear();
    MatchHooks.InfoBarMessageCount = [] { return kTexts; };
    MatchHooks.InfoBarMessageValue = [](int n) {
      valuesRead.push_back(n);
      // The value depends on the message number, so the kind seen in the queue shows which message
      // was read: message 2 gives kind 12.
      return 10 + n;
    };
    MatchHooks.QueueInfoBarMessage = [](int n, int kind, int ms) { queued.push_back({"", n, kind, ms}); };
    MatchHooks.QueueInfoBarPrefixed = [](const char* prefix, int n, int kind, int ms) {
      queued.push_back({prefix, n, kind, ms});
    };
    main_ = Add<Camera>(Sceneman::kMainCamera, {1.0f, 2.0f, 3.0f});
  }
  void TearDown() override {
    MatchHooks = savedHooks_;
    PhysicsTuning = savedTuning_;
    FakeSceneTest::TearDown();
  }
  // The first word is the primitive's slot and the rest are its arguments. The choice pointer is
  // null, so this helper suits only primitives that write no choice. The value is what an argument
  // of kMessageData is replaced by.
  void Do(Action action, std::initializer_list<std::uint32_t> words, int value = 0) {
    auto in = Words(words);
    action(&context, in.get(), nullptr, value);
  }
  // The model runs a behaviour whose first child is the given process.
  Behavior& RunBehavior(int id, CProcess* first) {
    // An existing plan is reused, so a second call for the same model only puts a new behaviour in
    // place of the current one.
    CPlanInstance* plan = M(id)->GetCurrentPlan();
    if (!plan) plan = &GivePlan(id);
    // The plan keeps a raw pointer. Holding each behaviour through its own unique_ptr keeps that
    // address valid when the vector grows.
    auto& b = behaviors_.emplace_back(std::make_unique<Behavior>());
    b->apChildren[0] = first;
    plan->pCurrentBehavior = b.get();
    return *b;
  }

  void ExpectMainAt(Vec3 v) {
    const Vec3& at = At(Sceneman::kMainCamera);
    EXPECT_EQ(at.x, v.x);
    EXPECT_EQ(at.y, v.y);
    EXPECT_EQ(at.z, v.z);
  }

  Camera* main_ = nullptr;

 private:
  MatchCalls savedHooks_{};
  PhysicsTuningValues savedTuning_{};
  std::vector<std::unique_ptr<Behavior>> behaviors_;
};

// A mode no test expects from a primitive. A track still holding it was not written to.
constexpr std::int32_t kUnsetMode = -5;

// Exactly two arguments choose by the first one: 1 gives the wave, 0 the held path. Any other
// count tried here falls back to the rail. The context's owner is left as the base fixture set it,
// so the track has to be found through the main camera.
TEST_F(CameraPathPrimitivesTest, SetCameraPathByItsArgumentCount) {
  CTrackTraj track;
  RunBehavior(Sceneman::kMainCamera, &track);
  struct Case {
    const char* name;
    std::initializer_list<std::uint32_t> words;
    std::int32_t mode;
  } cases[] = {
      {"wave", {28, 1, 5}, CTrackTraj::kWave},
      {"inset ellipse", {28, 0, 5}, CTrackTraj::kHeld},
      {"no arguments: the rail", {28}, CTrackTraj::kRail},
      {"one argument: the rail", {28, 1}, CTrackTraj::kRail},
      {"three arguments: the rail", {28, 1, 5, 6}, CTrackTraj::kRail},
  };
  for (const Case& c : cases) {
    // Without this reset a case could pass on the mode left by the case before it.
    track.nMode = kUnsetMode;
    Do(SetCameraPath, c.words);
    EXPECT_EQ(track.nMode, c.mode) << c.name;
  }
}

TEST_F(CameraPathPrimitivesTest, SetCameraWaveOnTheOwnersTrackAndTheMainCamerasPosition) {
  context.pOwner = main_;
  CTrackTraj track;
  RunBehavior(Sceneman::kMainCamera, &track);

  track.nMode = kUnsetMode;
  // A first argument of 0 must leave both mode and position alone, even though coordinates follow
  // it.
  Do(SetCameraWave, {27, 0, 10, 20, 30});
  EXPECT_EQ(track.nMode, kUnsetMode) << "off";
  ExpectMainAt({1.0f, 2.0f, 3.0f});

  // Without coordinates only the mode changes; the camera stays where it is.
  Do(SetCameraWave, {27, 1});
  EXPECT_EQ(track.nMode, CTrackTraj::kWave);
  ExpectMainAt({1.0f, 2.0f, 3.0f});

  track.nMode = kUnsetMode;
  // The last word is 4294967295 when read as unsigned. A float cannot hold that number and rounds
  // it to 4294967296, while a signed reading would have given -1.
  Do(SetCameraWave, {27, 1, 10, 20, 0xFFFFFFFFu});
  EXPECT_EQ(track.nMode, CTrackTraj::kWave);
  ExpectMainAt({10.0f, 20.0f, 4294967296.0f});  // unsigned counts
}

// Three ways of having no usable track are tried in turn: a first child of another track class, no
// first child, and no current plan. After the first, the camera's position is checked; for the
// other two it is enough that the calls return.
TEST_F(CameraPathPrimitivesTest, TheCameraPathsNeedACameraTrackFirst) {
  CTrack other;
  RunBehavior(Sceneman::kMainCamera, &other);
  context.pOwner = main_;
  Do(SetCameraWave, {27, 1, 10, 20, 30});
  Do(SetCameraPath, {28, 1, 0});
  Do(SetCameraPath, {28});
  ExpectMainAt({1.0f, 2.0f, 3.0f});
  RunBehavior(Sceneman::kMainCamera, nullptr);
  Do(SetCameraWave, {27, 1});
  Do(SetCameraPath, {28});
  M(Sceneman::kMainCamera)->pCurrentPlan = nullptr;
  Do(SetCameraPath, {28});  // no plan, no behaviour: nothing
}

TEST_F(CameraPathPrimitivesTest, ClearsOfTheWatchedModelAndTheBehavioursAnimations) {
  context.pOwner = main_;
  main_->nWatchedModel2 = 3;
  Do(ClearWatchedModel2, {110});
  EXPECT_EQ(main_->nWatchedModel2, -1);
  context.pOwner = M(2);
  Do(ClearWatchedModel2, {110});  // a dromer is no camera: nothing

  Behavior& b = RunBehavior(2, nullptr);
  // Values other than -1 go in first, so the -1 found afterwards must come from the primitive.
  b.nAnimation = 7;
  b.nBaseAnimation = 8;
  Do(ClearBehaviorAnimations, {123});
  EXPECT_EQ(b.nAnimation, -1);
  EXPECT_EQ(b.nBaseAnimation, -1);
}

// The argument word carries the bit pattern of a float and is not converted as a number. NaN and
// infinity are refused and the last good value, 1.25, stays.
TEST_F(CameraPathPrimitivesTest, SetMaxSpeedTuningTakesTheRealsBits) {
  Do(SetMaxSpeedTuning, {129, RealBits(1.25f)});
  EXPECT_EQ(PhysicsTuning.MaxSpeed, 1.25f);
  GivePlan(0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float bad : {nan, std::numeric_limits<float>::infinity()}) {
    Do(SetMaxSpeedTuning, {129, RealBits(bad)});
    EXPECT_EQ(PhysicsTuning.MaxSpeed, 1.25f);
  }
}

TEST_F(CameraPathPrimitivesTest, SetLocalRealStoresTheBitsAndNeverPastItsTable) {
  // The three initial reals also fix the table's size, so indices 0 to 2 are valid and 3 is the
  // first one outside.
  CPlanInstance& plan = GivePlan(0, {0.0f, 0.0f, 0.0f});
  Do(SetLocalReal, {70, 2, RealBits(1.5f)});
  EXPECT_EQ(plan.afLocalReals[2], 1.5f);
  Do(SetLocalReal, {70, 2, 3});
  // Copying the bytes is the defined way to look at a float's bits. The word 3 becomes a tiny
  // float, far from 3.0, so a float comparison alone would say little.
  std::uint32_t bits;
  std::memcpy(&bits, &plan.afLocalReals[2], sizeof bits);
  EXPECT_EQ(bits, 3u) << "the bits of the integer, not 3.0";
  EXPECT_NE(plan.afLocalReals[2], 3.0f);
  // Only the low half of the index word counts: 0x12340001 selects entry 1.
  Do(SetLocalReal, {70, 0x12340001u, RealBits(2.5f)});
  EXPECT_EQ(plan.afLocalReals[1], 2.5f) << "the low 16 bits";

  // Index 3 lies just past the table and 0xFFFF is the largest 16-bit index. Neither may write an
  // entry or make the vector grow.
  for (std::uint32_t index : {3u, 0xFFFFu}) Do(SetLocalReal, {70, index, RealBits(9.0f)});
  EXPECT_EQ(plan.afLocalReals.size(), 3u);
  EXPECT_EQ(plan.afLocalReals[0], 0.0f);
  M(0)->pCurrentPlan = nullptr;
  Do(SetLocalReal, {70, 0, RealBits(9.0f)});  // no plan: nothing
}

// With four messages the valid numbers are 0 to 3. Number 4, 0xFFFFFFFF and any argument count
// other than one must queue nothing, and the value hook must not be called for them either, which
// is why the reads are recorded as well.
TEST_F(CameraPathPrimitivesTest, ShowInfoTextReadsTheValueOnlyWithinTheList) {
  struct Case {
    std::initializer_list<std::uint32_t> words;
    std::vector<Queued> expected;
    std::vector<int> read;
  } cases[] = {
      {{112, 2}, {{"", 2, 12, 1500}}, {2}},
      {{112, 0}, {{"", 0, 10, 1500}}, {0}},
      {{112, kTexts}, {}, {}},
      {{112, kTexts - 1}, {{"", 3, 13, 1500}}, {3}},
      {{112, 0xFFFFFFFFu}, {}, {}},
      {{112, 1, 1}, {}, {}},
      {{112}, {}, {}},
  };
  for (const Case& c : cases) {
    queued.clear();
    valuesRead.clear();
    Do(ShowInfoText, c.words);
    // The offset is 1 when there is an argument and 0 when there is only the slot, so the failure
    // text never reads past the list.
    EXPECT_EQ(queued, c.expected) << c.words.size() << " words, " << *(c.words.begin() + (c.words.size() > 1));
    EXPECT_EQ(valuesRead, c.read);
  }
  queued.clear();
  Do(ShowInfoText, {112, planword::kMessageData}, 1);
  EXPECT_EQ(queued, (std::vector<Queued>{{"", 1, 11, 1500}}));
}

// Dromer 3 and owner 1 yield kind 2, dromer 2 and owner 4 kind 1, so even numbers go with the home
// side and odd ones with the away side. Ids that name nobody, -1 or 400, queue nothing.
TEST_F(CameraPathPrimitivesTest, ShowNamedAndTeamTextsPrefixANameWithTheSidesKind) {
  char three[] = "Tessa", two[] = "Bram";
  M(3)->pName = three;
  M(2)->pName = two;
  Do(ShowNamedText, {119, 3, 5});
  Do(ShowNamedText, {119, planword::kMessageData, 6}, 2);
  Do(ShowNamedText, {119, 0xFFFF, 7});  // -1: nobody
  Do(ShowNamedText, {119, planword::kMessageData, 7}, 400);
  EXPECT_EQ(queued, (std::vector<Queued>{{"Tessa", 5, 2, 1500}, {"Bram", 6, 1, 1500}}));
  // The names are local arrays. The models must let go of them before the test returns, or their
  // pointers would dangle.
  M(3)->pName = nullptr;
  M(2)->pName = nullptr;

  queued.clear();
  scene.pHomeTeam = std::make_unique<CTeam>();
  scene.pAwayTeam = std::make_unique<CTeam>();
  std::strcpy(scene.pHomeTeam->szName, "Home Side");
  std::strcpy(scene.pAwayTeam->szName, "Away Side");
  context.pOwner = M(1);
  Do(ShowTeamText, {122, 8});
  context.pOwner = M(4);
  Do(ShowTeamText, {122, 9});
  Do(ShowTeamText, {122, 9, 9});  // only with one argument
  EXPECT_EQ(queued, (std::vector<Queued>{{"Away Side", 8, 2, 1500}, {"Home Side", 9, 1, 1500}}));
}

// Argument 1 scores for blue and 0 for red, while LastScorer ends up the other way round: 0 after
// the blue goal, 1 after the red ones. Three calls must add up to 1:2 on both the scene's score
// and the texts, so a goal counted twice would show.
TEST_F(CameraPathPrimitivesTest, AGoalThroughShowScoreTextCountsOnceOnScoreAndText) {
  MatchHooks.SetScoreText = SetScoreText;
  scene.ResetScores();
  Do(ShowScoreText, {89, 1});
  EXPECT_EQ(scene.GetBlueScore(), 1);
  EXPECT_EQ(scene.GetRedScore(), 0);
  EXPECT_STREQ(BlueScoreText, "1");
  EXPECT_EQ(LastScorer, 0);
  Do(ShowScoreText, {89, 0});
  Do(ShowScoreText, {89, planword::kMessageData}, 0);
  EXPECT_EQ(scene.GetBlueScore(), 1);
  EXPECT_EQ(scene.GetRedScore(), 2);
  EXPECT_STREQ(BlueScoreText, "1");
  EXPECT_STREQ(RedScoreText, "2");
  EXPECT_EQ(LastScorer, 1);
}

TEST_F(CameraPathPrimitivesTest, SetEndFlag7EndsTheRunningPeriodAtTheNextClockStep) {
  // The fixture does not look after the front-end state, so this test saves it and restores it at
  // the end.
  const std::int32_t savedState = GameApp.FrontEndState;
  scene.nPeriodLength = 20000;
  scene.SetTimingDefaults();
  scene.Timing.nRunning = 1;
  auto step = [&] {
    platform::AdvanceClock(50);
    scene.UpdateClock();
  };
  step();
  step();
  EXPECT_EQ(scene.GetEndFlag(8), 0) << "the period runs";
  EXPECT_EQ(scene.Timing.nRunning, 1);

  // All twelve flags are cleared first, so the loop after the call can tell that flag 7 is the
  // only one raised.
  for (int flag = 0; flag < 12; ++flag) scene.SetEndFlag(flag, 0);
  Do(SetEndFlag7, {130});
  EXPECT_EQ(scene.GetEndFlag(7), 1);
  for (int flag = 0; flag < 12; ++flag)
    if (flag != 7) {
      EXPECT_EQ(scene.GetEndFlag(flag), 0) << flag;
    }
  step();  // the period is made to run out ...
  EXPECT_EQ(scene.GetEndFlag(8), 0);
  // The end takes two clock steps after the flag. Flag 8 must still be 0 after the first, and only
  // the second raises it and stops the clock.
  step();  // ... and ends
  EXPECT_EQ(scene.GetEndFlag(8), 1);
  EXPECT_EQ(scene.Timing.nRunning, 0);
  GameApp.FrontEndState = savedState;
}

TEST_F(CameraPathPrimitivesTest, TheEmptyPrimitivesChangeNothing) {
  DestroyInteractorPools();
  InitPlanPrimitives();
  PrefillInteractorPools();
  for (std::uint32_t slot : {8u, 106u, 131u, 132u, 275u, 276u}) {
    // Any starting value would do as long as it is known: finding 4 afterwards means the primitive
    // left the choice alone.
    std::int16_t choice = 4;
    auto in = Words({slot, 1, 2});
    EXPECT_TRUE(CallPrimitive(slot, {&context, in.get(), &choice, 0})) << slot;
    EXPECT_EQ(choice, 4) << "no choice written, slot " << slot;
  }
  EXPECT_TRUE(posts.empty());
}

}  // namespace
