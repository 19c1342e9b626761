// The sound, animation and camera primitives called from compiled plans in the shipped match: a
// defender and the main camera are given plans that run each primitive when their behaviour starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Behavior.h"
#include "ai/CameraPrimitives.h"
#include "ai/Plan.h"
#include "input/PhysicsTuning.h"
#include "processes/CameraTracks.h"
#include "sound/SoundSystem.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/AnimController.h"
#include "world/Camera.h"

namespace {

// A sound list of 20 sounds that records what is played; no sound plays for long.
class RecordingSound : public CSoundSystem {
 public:
  void PlaySound(int index) override { played.push_back(index); }
  void PlayGroup(int group) override { groups.push_back(group); }
  int GetSoundCount() const override { return 20; }
  // Indices 0 to 19 share group 1 and any other index has none, so nothing a plan plays here falls
  // outside a known group.
  int GetSoundGroup(int index) const override { return index >= 0 && index < 20 ? 1 : -1; }
  // The call is recorded before the range is judged, so an index the list refuses still shows up
  // in levels. The first level is dropped; the checks compare the second one.
  bool SetSoundLevels(int index, std::int32_t first, std::int32_t second) override {
    levels.push_back({index, second});
    return index >= 0 && index < 20;
  }
  std::vector<int> played, groups;
  std::vector<std::pair<int, int>> levels;
};

// The number after each DO_ACTION counts the words that follow it, the action's own id included: 2
// for an id and one argument. Enable's 13 counts the statements below it, and the whole
// DECIDE_BY_AMONG is one of them, so adding or removing a line means changing it. The three
// choices of the decider play different sounds, 10, 11 and 12, so the recorded number tells which
// one ran.
const char* const kDromerPlan =
    "DECLARE_BEHAVIOR _3_ id_BEH_SetInPlace \"Stay\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _13_\n"
    "    DO_ACTION _2_ id_ACT_PlaySoundNumber 3\n"
    "    DO_ACTION _2_ id_ACT_PlaySoundGroup 4\n"
    "    DO_ACTION _2_ id_ACT_PlaySoundGroupIfOn 5\n"
    "    DO_ACTION _2_ id_ACT_PlaySoundIfOn 6\n"
    "    DO_ACTION _2_ id_ACT_PlaySoundAt 7\n"
    "    DECIDE_BY_AMONG _4_ id_DEC_SoundStateQuery DO_ACTION _2_ id_ACT_PlaySoundNumber 10\n"
    "      DO_ACTION _2_ id_ACT_PlaySoundNumber 11 DO_ACTION _2_ id_ACT_PlaySoundNumber 12\n"
    "    DO_ACTION _4_ id_ACT_PlayAnimation AA_Idle -1.0 -1\n"
    "    DO_ACTION _1_ id_ACT_RestartBehaviorAnimation\n"
    "    DO_ACTION _5_ id_ACT_SetPartAnimation 0 142 0 0\n"
    "    DO_ACTION _2_ id_ACT_SetAnimationState 1\n"
    "    DO_ACTION _2_ id_ACT_SetAnimationSpeed 100\n"
    "    DO_ACTION _2_ id_ACT_ScaleAnimationSpeed 100\n"
    "    DO_ACTION _4_ id_ACT_SetAnimationEndMessage id_PRN_Self 41 0\n"
    "END_PLAN\n";

// Several statements set the same value and the last one wins, so their order matters. TrackObject
// 3 near the end decides the tracked model, and the closing SetMinHeight 11 fixes the height
// whichever branch the query takes. As in the other plan, Enable's 27 counts the statements, with
// the decider as one.
const char* const kCameraPlan =
    "DECLARE_BEHAVIOR _3_ id_BEH_Tracking \"Start\"\n"
    "  SET_MESSAGE_INTERACTOR _2_ id_MSG_BehaviorStart Enable _27_\n"
    "    DO_ACTION _2_ id_ACT_TrackObject 2\n"
    "    DO_ACTION _1_ id_ACT_TrackLocalDromer\n"
    "    DO_ACTION _1_ id_ACT_TrackSender\n"
    "    DO_ACTION _1_ id_ACT_CycleWatchedA\n"
    "    DO_ACTION _1_ id_ACT_CycleWatchedB\n"
    "    DO_ACTION _2_ id_ACT_WatchObject _6_\n"
    "    DO_ACTION _5_ id_ACT_SetCameraPreset 4 10 -20 30\n"
    "    DO_ACTION _2_ id_ACT_SetCameraOffset 4\n"
    "    DO_ACTION _4_ id_ACT_MoveCameraOffset 10 0 0\n"
    "    DO_ACTION _4_ id_ACT_TurnCamera 0 0 1\n"
    "    DO_ACTION _1_ id_ACT_OffsetFromPosition\n"
    "    DO_ACTION _2_ id_ACT_AimCameraAt 6\n"
    "    DO_ACTION _1_ id_ACT_LeadTrackedModel\n"
    "    DO_ACTION _2_ id_ACT_SetBungeeLength 150\n"
    "    DO_ACTION _2_ id_ACT_AddBungeeLength 5\n"
    "    DO_ACTION _2_ id_ACT_SetTrackingHeight 7\n"
    "    DO_ACTION _2_ id_ACT_SetLookHeight 25\n"
    "    DO_ACTION _2_ id_ACT_SetSteadyCamFactor 20\n"
    "    DO_ACTION _2_ id_ACT_SetScanningModes 1\n"
    "    DO_ACTION _2_ id_ACT_SetSolarWindFactor 12.5\n"
    "    DO_ACTION _1_ id_ACT_ApplySteadyCamFactor\n"
    "    DO_ACTION _3_ id_ACT_SetCameraViewMode 25 2\n"
    "    DO_ACTION _1_ id_ACT_SetCameraViewMode\n"
    "    DO_ACTION _2_ id_ACT_SetShotCameraCaption \"Replay\"\n"
    "    DECIDE_BY_AMONG _3_ id_DEC_HeadCameraFlagQuery DO_ACTION _2_ id_ACT_SetMinHeight 11\n"
    "      DO_ACTION _2_ id_ACT_SetMinHeight 22\n"
    "    DO_ACTION _2_ id_ACT_TrackObject 3\n"
    "    DO_ACTION _2_ id_ACT_SetMinHeight 11\n"
    "END_PLAN\n";

TEST(ai_PrimitiveMatch, SoundAnimationAndCameraPrimitivesRunFromCompiledPlans) {
  RecordingSound sound;
  // The global pointer is aimed at a local object, so the old one must be put back before the test
  // ends.
  CSoundSystem* savedSound = pSoundSystem;
  pSoundSystem = &sound;
  const Vec3 savedPreset = CameraPresets[4];
  // The order here is the one the restore at the end reads by index, so a new value has to be
  // added in both places.
  const float saved[] = {TrackingHeight, MinHeight, LookHeight, SteadyCamBufferFactor, SolarWindFactor};
  // Both counters start from 0 so that the single step each cycle action takes reads as 1
  // afterwards.
  WatchCycleA = WatchCycleB = 0;
  {
    // The inner block ends the match before the globals are restored, so it runs and shuts down
    // while the recorder is still installed.
    MatchFixture::Options options;
    options.watch.reset();  // the main camera follows its own plan
    MatchFixture match(options);
    ASSERT_TRUE(match.Load()) << match.Boxes();
    Camera* camera = match.GetCamera(Sceneman::kMainCamera);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(match.GetCamera(Sceneman::kHeadCamera), nullptr);
    match.Run(2);  // past the restart of play at the period's start
    ReplaceCurrentPlan(match.Model(2), kDromerPlan);
    ReplaceCurrentPlan(camera, kCameraPlan);
    match.Run(3);

    // Sounds 3, 6 and 7 come from the direct actions and 12 from the decider's third choice. The
    // two group actions are recorded apart, in groups.
    EXPECT_EQ(sound.played, (std::vector<int>{3, 6, 7, 12}));
    EXPECT_EQ(sound.groups, (std::vector<int>{4, 5}));
    EXPECT_EQ(match.Model(2)->GetCurrentPlan()->pCurrentBehavior->pName, std::string("Stay"));
    EXPECT_EQ(pSoundSystem, &sound);
    // Three of the four sounds set levels: 3, 7 and 12. Sound 6, from PlaySoundIfOn, sets none.
    ASSERT_EQ(sound.levels.size(), 3u);
    EXPECT_EQ(sound.levels[0], std::make_pair(3, 0));
    EXPECT_EQ(sound.levels[1].first, 7);
    EXPECT_LT(sound.levels[1].second, 0) << "dromer 2 is away from the local dromer";
    EXPECT_EQ(sound.levels[2], std::make_pair(12, 0));
    // The plan names its own model as the receiver of message 41, so the link's target is the id
    // of the plan's owner, 2.
    if (const CAnimController* controller = match.Model(2)->pAnimController) {
      EXPECT_EQ(controller->Link.nTarget, 2);
      EXPECT_EQ(controller->Link.nKind, 41);
    }

    EXPECT_EQ(camera->ModelToTrack, 3);
    EXPECT_EQ(match.scene.nControlledId, 3);
    EXPECT_EQ(camera->nWatchedModel, 6);
    EXPECT_EQ(WatchCycleA, 1);
    EXPECT_EQ(WatchCycleB, 1);
    // Whole-number arguments are taken in tenths: -20 becomes -2.0, and 150 plus 5 becomes a
    // length of 15.5. The 12.5 given to SetSolarWindFactor is kept as it stands.
    EXPECT_NEAR(CameraPresets[4].y, -2.0f, 1e-6f);
    EXPECT_NEAR(camera->BungeeLength, 15.5f, 1e-5f);
    EXPECT_NEAR(TrackingHeight, 0.7f, 1e-6f);
    EXPECT_NEAR(LookHeight, 2.5f, 1e-6f);
    EXPECT_NEAR(SteadyCamBufferFactor, 2.0f, 1e-6f);
    EXPECT_EQ(ScanningModes, 1);
    EXPECT_EQ(SolarWindFactor, 12.5f);
    // At least 18 frames a second with a factor of 2.0.
    EXPECT_GE(camera->PositionRingLength, 18);
    EXPECT_GE(camera->FacingRingLength, 14);
    // The plan belongs to the main camera, yet the mode 2 given together with 25 lands on the head
    // camera. The main camera's own mode is set separately.
    EXPECT_EQ(match.GetCamera(Sceneman::kHeadCamera)->ViewMode, 2);
    EXPECT_EQ(camera->ViewMode, 0) << "the caption's view mode last";
    EXPECT_NEAR(MinHeight, 1.1f, 1e-6f);
    EXPECT_EQ(match.Boxes(), "");
    // The changed settings stay in force for a longer run, which must not raise a message box
    // either.
    match.Run(36);
    EXPECT_EQ(match.Boxes(), "");
  }
  pSoundSystem = savedSound;
  CameraPresets[4] = savedPreset;
  TrackingHeight = saved[0];
  MinHeight = saved[1];
  LookHeight = saved[2];
  SteadyCamBufferFactor = saved[3];
  SolarWindFactor = saved[4];
  // This one is not among the saved values, so it goes back to a fixed 0, as do the two cycle
  // counters.
  ScanningModes = 0;
  WatchCycleA = WatchCycleB = 0;
}

constexpr int kSoundManId = 24;

// The shipped sound man turns each kind the match sends it into one of the groups the sound system
// plays (0-14); a group outside them would sound nothing.
TEST(ai_PrimitiveMatch, TheSoundManPlaysAGroupForEachKindItIsSent) {
  RecordingSound sound;
  CSoundSystem* savedSound = pSoundSystem;
  pSoundSystem = &sound;
  {
    MatchFixture match;
    ASSERT_TRUE(match.Load()) << match.Boxes();
    match.Run(2);
    const struct {
      int kind, group;
    } cases[] = {{11, 2}, {12, 1}, {15, 8}, {47, 9}, {73, 14}, {117, 12}, {118, 13}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.kind);
      // Groups recorded by the opening run or by the case before would otherwise be counted with
      // this one.
      sound.groups.clear();
      ASSERT_TRUE(match.scene.PostMessage(kSoundManId, c.kind, 0, 6, 0));
      match.Run(1);
      // The whole list is compared, so a second group played for the same kind fails as well as a
      // wrong one.
      EXPECT_EQ(sound.groups, std::vector<int>{c.group});
    }
    EXPECT_EQ(match.Boxes(), "");
  }
  pSoundSystem = savedSound;
}

}  // namespace
