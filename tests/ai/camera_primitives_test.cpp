// The camera primitives on the fake scene with a main camera (9), a head camera (25) and a HUD that
// records what the cameras hand it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/CameraPrimitives.h"
#include "ai/Plan.h"
#include "ai/PlanPrimitives.h"
#include "graphics/Hud.h"
#include "input/PhysicsTuning.h"
#include "platform/platform.h"
#include "processes/CameraTracks.h"
#include "support/fake_scene.h"
#include "world/Camera.h"

namespace {

// Turns each call into a short string in one list, so a test can compare which calls came, with
// what values and in what order. The drawing overrides do nothing.
class RecordingHud : public CHud {
 public:
  void Draw(int) override {}
  void DrawText(int, HDC) override {}
  void SetShotCameraText(const char* text) override { calls.push_back(std::string("text ") + text); }
  void SetShotPower(float percent) override { calls.push_back("power " + std::to_string(static_cast<int>(percent))); }
  void SetReticleKind(int kind) override { calls.push_back("reticle " + std::to_string(kind)); }
  std::vector<std::string> calls;
};

using Primitive = void (*)(Interactor*, const Instruction*, std::int16_t*, int);

// An instruction of these words (argument 0 the slot).
std::unique_ptr<Instruction> Args(const std::vector<std::uint32_t>& words) {
  // Word 0 is the slot and counts as an argument, so nArgCount is one more than the number of real
  // arguments.
  auto in = std::make_unique<Instruction>();
  in->nOpcode = kOpDoAction;
  for (std::uint32_t w : words) in->aArgs.emplace_back().nWord = w;
  in->nArgCount = static_cast<std::int16_t>(words.size());
  return in;
}
// Negative numbers wrap modulo 2^32, so -6 travels as 0xFFFFFFFA and a primitive that reads the
// word as signed gets -6 back.
std::uint32_t Word(int n) { return static_cast<std::uint32_t>(n); }
// std::to_string prints six decimals, so vectors compared this way may differ by less than that.
// Negative zero prints with its sign and would not match zero.
std::string Show(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
#define EXPECT_VEC_EQ(a, b) EXPECT_EQ(Show(a), Show(b))

// Fixture with two cameras and a recording HUD. The presets, the tuning values, the HUD pointer
// and the watch counters are globals, so everything a test may change is saved in SetUp and put
// back in TearDown.
class CameraPrimitivesTest : public FakeSceneTest {
 protected:
  void SetUp() override {
    FakeSceneTest::SetUp();
    // A bad word is reported once per number. Words remembered from an earlier test would change
    // the box counts checked here.
    ForgetBadPlanWords();
    platform::ClearMessageBoxes();
    main = Add<Camera>(Sceneman::kMainCamera, {0.0f, -50.0f, 20.0f});
    head = Add<Camera>(Sceneman::kHeadCamera, {0.0f, 0.0f, 30.0f});
    cameraContext.pOwner = main;
    savedHud_ = pHud;
    pHud = &hud;
    for (int i = 0; i < kCameraPresetCount; ++i) savedPresets_[i] = CameraPresets[i];
    // The order matters: TearDown restores these five by index, so a value added here needs its
    // own line there at the same position.
    savedTuning_ = {TrackingHeight, MinHeight, LookHeight, SteadyCamBufferFactor, SolarWindFactor};
    savedScanning_ = ScanningModes;
    WatchCycleA = WatchCycleB = 0;
  }
  void TearDown() override {
    pHud = savedHud_;
    for (int i = 0; i < kCameraPresetCount; ++i) CameraPresets[i] = savedPresets_[i];
    TrackingHeight = savedTuning_[0];
    MinHeight = savedTuning_[1];
    LookHeight = savedTuning_[2];
    SteadyCamBufferFactor = savedTuning_[3];
    SolarWindFactor = savedTuning_[4];
    ScanningModes = savedScanning_;
    WatchCycleA = WatchCycleB = 0;
    platform::ClearMessageBoxes();
    FakeSceneTest::TearDown();
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& box : platform::MessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // Without an interactor the primitive fires from the main camera's plan. The temporary
  // instruction lives until the call has returned, so a primitive run this way must not keep a
  // pointer to it.
  void Run(Primitive primitive, const std::vector<std::uint32_t>& words, int value = 0, Interactor* in = nullptr) {
    primitive(in ? in : &cameraContext, Args(words).get(), nullptr, value);
  }

  Camera* main = nullptr;
  Camera* head = nullptr;
  FakeInteractor cameraContext;  // a firing of the main camera's plan
  RecordingHud hud;

 private:
  CHud* savedHud_ = nullptr;
  Vec3 savedPresets_[kCameraPresetCount];
  std::vector<float> savedTuning_;
  std::uint8_t savedScanning_ = 0;
};

TEST_F(CameraPrimitivesTest, WatchObjectTakesOnlyNamedModelsUpToEight) {
  struct Case {
    // The argument as the plan holds it; the value beside it matters only when the word is
    // kMessageData.
    std::uint32_t word;
    int value;
    int watched;
  };
  const Case cases[] = {
      {9, 0, -1},                               // the camera itself is no watchable object
      {0, 0, 0},  {8, 0, 8},  {6, 0, 6},
      {planword::kStraightAhead, 0, -1},
      {planword::kMessageData, -1, -1},         // a resolver's nobody
      {planword::kMessageData, 3, 3},
      {0xFFFFu, 0, -1},                         // -1 as a 16-bit literal
      {0x10003u, 0, 3},                         // the low 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // 77 is neither a valid result nor -1, so a refusal has to write -1 and cannot pass by leaving
    // the field alone.
    main->nWatchedModel = 77;
    Run(WatchObject, {25, c.word}, c.value);
    EXPECT_EQ(main->nWatchedModel, c.watched);
  }
  // Above the registered count, and an empty slot.
  scene.nRegistered = 4;
  // Dromer 5 still exists and is within the limit of eight. It is refused only because the
  // registered count has dropped to 4.
  Run(WatchObject, {25, 5});
  EXPECT_EQ(main->nWatchedModel, -1);
  scene.nRegistered = 30;
  scene.Deactivate(5);
  // The pointer is fetched before the slot is emptied, since afterwards M(5) could not give it.
  // The test then deletes the model itself.
  CModel* five = M(5);
  scene.RemoveModel(5);
  delete five;
  Run(WatchObject, {25, 5});
  EXPECT_EQ(main->nWatchedModel, -1);
  // Outside a firing the main camera is the camera.
  WatchObject(nullptr, Args({25, 2}).get(), nullptr, 0);
  EXPECT_EQ(main->nWatchedModel, 2);
}

// An id that names no model leaves the camera on what it follows: its view needs a model.
TEST_F(CameraPrimitivesTest, TrackObjectMakesADromerTheLocalOneAndKeepsItsModelForNone) {
  struct Case {
    std::uint32_t word;
    int value;
    // Tracking and control are separate results. Model 7 is followed but leaves dromer 0 in
    // control, while 3 and 5 are followed and also become the controlled dromer.
    int tracked;
    int controlled;
  };
  const Case cases[] = {
      {7, 0, 7, 0}, {3, 0, 3, 3}, {planword::kMessageData, 5, 5, 5},
      {planword::kMessageData, -1, 8, 0},  // a resolver's -1: no dromer
      {planword::kMessageData, 400, 8, 0}, {0xFFFFu, 0, 8, 0}, {60, 0, 8, 0},  // 60: an empty slot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Following model 8 under control of dromer 0 is the state that each refused id must leave
    // untouched.
    main->ModelToTrack = 8;
    scene.nControlledId = 0;
    scene.apHumanDromers[0] = scene.apHumanDromers[1] = M(0);
    Run(TrackObject, {20, c.word}, c.value, &context);  // from any model's plan
    EXPECT_EQ(main->ModelToTrack, c.tracked);
    EXPECT_EQ(scene.nControlledId, c.controlled);
    EXPECT_EQ(scene.apHumanDromers[0], M(c.controlled));
    EXPECT_EQ(scene.apHumanDromers[1], M(c.controlled));
  }
  scene.nControlledId = 4;
  Run(TrackLocalDromer, {21});
  EXPECT_EQ(main->ModelToTrack, 4);
  // 102 names no dromer to follow, so the camera keeps 4 from the call before.
  scene.nControlledId = 102;  // nobody is played here
  Run(TrackLocalDromer, {21});
  EXPECT_EQ(main->ModelToTrack, 4);
}

// A camera on the Rok, model 6, moves to the sender only if the sender holds it: with holder 2 and
// sender 3 it stays on 6, with holder 3 it goes to 3. A camera on anything else follows the sender
// at once, unless there is none (-1).
TEST_F(CameraPrimitivesTest, TrackSenderLeavesTheRokOnlyForItsHolder) {
  struct Case {
    int tracking, holder, sender, tracked;
  };
  const Case cases[] = {{6, 2, 3, 6}, {6, -1, 3, 6}, {6, 3, 3, 3}, {1, 2, 3, 3}, {1, 2, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    main->ModelToTrack = c.tracking;
    if (c.holder >= 0) Hold(6, c.holder);
    else Release(6);
    cameraContext.nSender = static_cast<std::int16_t>(c.sender);
    Run(TrackSender, {125});
    EXPECT_EQ(main->ModelToTrack, c.tracked);
  }
}

// The counter steps before it is used, so the first call gives entry 1 and the tenth entry 0. The
// eleventh is back at entry 1, and the stored counter reads 1 and not 11.
TEST_F(CameraPrimitivesTest, CycleWatchedWrapsThroughEveryActiveEntry) {
  // 10 active models: dromers 0-5, Rok, two goals, the main camera; the head camera leaves.
  scene.Deactivate(Sceneman::kHeadCamera);
  // The expected list is built for ten entries, so with another number the rest of the test would
  // mean nothing.
  ASSERT_EQ(scene.nActive, 10);
  std::vector<int> a, b;
  for (int i = 0; i < 11; ++i) {
    Run(CycleWatchedA, {26});
    a.push_back(main->nWatchedModel);
  }
  Run(CycleWatchedB, {24});
  b.push_back(main->nWatchedModel);
  std::vector<int> expected;
  for (int i = 1; i <= 10; ++i) expected.push_back(scene.apActive[i % 10]->GetID());
  expected.push_back(scene.apActive[1]->GetID());
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, std::vector<int>{scene.apActive[1]->GetID()}) << "B counts apart from A";
  EXPECT_EQ(WatchCycleA, 1);
}

TEST_F(CameraPrimitivesTest, OffsetsFromPresetsOrIntegers) {
  CameraPresets[2] = {1.0f, 2.0f, 3.0f};
  // Preset 4 is zeroed because 4 is also used below as a plain x coordinate. Reading it as a
  // preset number would give zeros.
  CameraPresets[4] = {0.0f, 0.0f, 0.0f};
  Run(SetCameraOffset, {22, 2});
  EXPECT_VEC_EQ(main->EyeOffset, (Vec3{1.0f, 2.0f, 3.0f}));
  // Three arguments are whole units and replace the offset, and the first is then a coordinate and
  // no preset number.
  Run(SetCameraOffset, {22, 4, Word(-6), 8});
  EXPECT_VEC_EQ(main->EyeOffset, (Vec3{4.0f, -6.0f, 8.0f}));
  Run(MoveCameraOffset, {23, 2});
  EXPECT_VEC_EQ(main->EyeOffset, (Vec3{5.0f, -4.0f, 11.0f}));
  // Moving by three integers counts in tenths, unlike setting: 10, 20, -30 add (1, 2, -3) to (5,
  // -4, 11) and give (6, -2, 8).
  Run(MoveCameraOffset, {23, 10, 20, Word(-30)});
  EXPECT_NEAR(main->EyeOffset.x, 6.0f, 1e-5f);
  EXPECT_NEAR(main->EyeOffset.y, -2.0f, 1e-5f);
  EXPECT_NEAR(main->EyeOffset.z, 8.0f, 1e-5f);
  Run(SetCameraPreset, {53, 4, 10, Word(-20), 305});
  EXPECT_NEAR(CameraPresets[4].x, 1.0f, 1e-6f);
  EXPECT_NEAR(CameraPresets[4].y, -2.0f, 1e-6f);
  EXPECT_NEAR(CameraPresets[4].z, 30.5f, 1e-5f);
  // The turn is added to the facing and the sum brought back to length one. Here 100 counts as
  // 1.0, so (1, 0, 0) becomes (1, 1, 0) and then 0.7071 on both axes.
  main->GetMotion()->vFacing = {1.0f, 0.0f, 0.0f};
  Run(TurnCamera, {56, 0, 100, 0});
  EXPECT_NEAR(main->GetMotion()->vFacing.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(main->GetMotion()->vFacing.y, std::sqrt(0.5f), 1e-6f);
  Run(OffsetFromPosition, {45});
  EXPECT_VEC_EQ(main->EyeOffset, main->GetMotion()->vPosition);
}

// Presets run from 0 to 4. The numbers tried are the first two past the end, -1 as a word and the
// largest positive int. None may change a preset, the offset or the facing.
TEST_F(CameraPrimitivesTest, PresetNumbersOutsideTheTableAreRefused) {
  // The list names five entries by hand and has to grow with kCameraPresetCount, or the comparison
  // at the end would use entries that were never copied.
  const Vec3 before[kCameraPresetCount] = {CameraPresets[0], CameraPresets[1], CameraPresets[2], CameraPresets[3],
                                           CameraPresets[4]};
  main->EyeOffset = {7.0f, 7.0f, 7.0f};
  main->GetMotion()->vFacing = {0.0f, 1.0f, 0.0f};
  for (std::uint32_t n : {5u, 6u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
    SCOPED_TRACE(n);
    Run(SetCameraPreset, {53, n, 10, 10, 10});
    Run(SetCameraOffset, {22, n});
    Run(MoveCameraOffset, {23, n});
    Run(TurnCamera, {56, n});
    // The same number also arrives through the event's value, which must be checked just like a
    // literal.
    Run(SetCameraPreset, {53, planword::kMessageData, 10, 10, 10}, static_cast<int>(n));
  }
  for (int i = 0; i < kCameraPresetCount; ++i) EXPECT_VEC_EQ(CameraPresets[i], before[i]) << i;
  EXPECT_VEC_EQ(main->EyeOffset, (Vec3{7.0f, 7.0f, 7.0f}));
  EXPECT_VEC_EQ(main->GetMotion()->vFacing, (Vec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(Boxes().size(), 4u) << "each number reported once";
}

TEST_F(CameraPrimitivesTest, AimLeadAndBungee) {
  // This is 20 units straight below the camera at (0, -50, 20), so the aim must be (0, 0, -1). The
  // velocity becomes that direction times the frame time.
  At(3) = {0.0f, -50.0f, 0.0f};
  Run(AimCameraAt, {47, 3});
  const Vec3 down = {0.0f, 0.0f, -1.0f};
  EXPECT_NEAR(Vec3Length(main->GetMotion()->vFacing - down), 0.0f, 1e-6f);
  EXPECT_NEAR(main->GetMotion()->vVelocity.z, -CurrentMotionTiming().fFrameTime, 1e-6f);
  // A slot with no model, or no model at all: nothing changes.
  main->GetMotion()->vFacing = {1.0f, 0.0f, 0.0f};
  Run(AimCameraAt, {47, 40});
  Run(AimCameraAt, {47, planword::kMessageData}, -1);
  EXPECT_VEC_EQ(main->GetMotion()->vFacing, (Vec3{1.0f, 0.0f, 0.0f}));
  // The two refused calls leave one box between them, not one each.
  EXPECT_EQ(Boxes().size(), 1u);

  main->ModelToTrack = -1;
  const Vec3 at = main->GetMotion()->vPosition;
  Run(LeadTrackedModel, {50});
  EXPECT_VEC_EQ(main->GetMotion()->vPosition, at);
  main->ModelToTrack = 2;
  At(2) = {5.0f, 5.0f, 0.0f};
  // The camera lands three frames of motion ahead of the model: (5, 5, 0) + 3 x (1, -1, 0) = (8,
  // 2, 0). Its own height of 20 is replaced too.
  Motion(2).vVelocity = {1.0f, -1.0f, 0.0f};
  Run(LeadTrackedModel, {50});
  EXPECT_VEC_EQ(main->GetMotion()->vPosition, (Vec3{8.0f, 2.0f, 0.0f}));

  // Lengths are in tenths: 150 sets 15.0, and adding -25 takes off 2.5, which leaves 12.5.
  Run(SetBungeeLength, {54, 150});
  Run(AddBungeeLength, {52, Word(-25)});
  EXPECT_NEAR(main->BungeeLength, 12.5f, 1e-5f);
}

// Heights and the steady-cam factor come as signed tenths, so -5 is -0.5. The solar wind factor is
// the exception and takes the bits of a float. Scanning modes is a switch: 7 is stored as 1.
TEST_F(CameraPrimitivesTest, TuningValues) {
  Run(SetTrackingHeight, {57, 15});
  Run(SetMinHeight, {58, Word(-5)});
  Run(SetLookHeight, {59, 40});
  Run(SetSteadyCamFactor, {60, 20});
  Run(SetScanningModes, {61, 7});
  Run(SetSolarWindFactor, {62, RealBits(12.75f)});
  EXPECT_NEAR(TrackingHeight, 1.5f, 1e-6f);
  EXPECT_NEAR(MinHeight, -0.5f, 1e-6f);
  EXPECT_NEAR(LookHeight, 4.0f, 1e-6f);
  EXPECT_NEAR(SteadyCamBufferFactor, 2.0f, 1e-6f);
  EXPECT_EQ(ScanningModes, 1);
  EXPECT_EQ(SolarWindFactor, 12.75f);
  Run(SetScanningModes, {61, 0});
  EXPECT_EQ(ScanningModes, 0);
}

// Both ring lengths stay within 1 to 25 for any factor tried, including infinity (25) and NaN (1).
// Converting such a float to an integer is undefined in C++, so the limits have to be applied
// before the conversion.
TEST_F(CameraPrimitivesTest, SteadyCamRingsAreClampedToOneToTwentyFive) {
  struct Case {
    float factor;
    int positions, facings;
  };
  const Case cases[] = {{2.0f, 18, 14}, {0.05f, 1, 1}, {100.0f, 25, 25}, {-3.0f, 1, 1},
                        {INFINITY, 25, 25}, {NAN, 1, 1}, {1e30f, 25, 25}};
  scene.Timing.fFrameRate = 18.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    SteadyCamBufferFactor = c.factor;
    Run(ApplySteadyCamFactor, {41}, 0, &context);  // rings of the main camera, whoever asks
    EXPECT_EQ(main->PositionRingLength, c.positions);
    EXPECT_EQ(main->FacingRingLength, c.facings);
  }
}

TEST_F(CameraPrimitivesTest, ViewModeCaptionAndTheHeadCameraFlag) {
  // Moved off centre so that a return to 0.5 can be seen.
  main->ReticlePos[0] = main->ReticlePos[1] = 0.1f;
  // With no arguments the main camera goes to view mode 1, the reticle is centred and the shot
  // power is set to 0.
  Run(SetCameraViewMode, {48});
  EXPECT_EQ(main->ViewMode, 1);
  EXPECT_EQ(main->ReticlePos[0], 0.5f);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"reticle 1", "power 0"}));
  hud.calls.clear();
  main->ReticlePos[0] = 0.1f;
  // Two arguments name a camera and a mode. Mode 3 on the head camera leaves the main camera's
  // reticle alone, whereas mode 0 further down centres it. Neither resets the shot power.
  Run(SetCameraViewMode, {48, 25, 3});
  EXPECT_EQ(head->ViewMode, 3);
  EXPECT_EQ(main->ReticlePos[0], 0.1f);
  Run(SetCameraViewMode, {48, 25, 0});
  EXPECT_EQ(head->ViewMode, 0);
  EXPECT_EQ(main->ReticlePos[0], 0.5f);
  Run(SetCameraViewMode, {48, 25});  // one argument: nothing
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"reticle 3", "reticle 0"}));

  hud.calls.clear();
  // Args builds number words only, so the caption is written into argument 1 by hand and the
  // primitive is called without Run.
  auto in = Args({49, 0});
  in->aArgs[1].kind = PlanArg::Kind::Text;
  std::snprintf(in->aArgs[1].szText, sizeof in->aArgs[1].szText, "%s", "Replay");
  main->ViewMode = 2;
  SetShotCameraCaption(&cameraContext, in.get(), nullptr, 0);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"text Replay", "reticle 0"}));
  EXPECT_EQ(main->ViewMode, 0);
  // Without a HUD there is nowhere to put the caption, but the view mode must still drop to 0.
  pHud = nullptr;
  main->ViewMode = 2;
  SetShotCameraCaption(&cameraContext, in.get(), nullptr, 0);
  EXPECT_EQ(main->ViewMode, 0);
  pHud = &hud;

  for (std::uint8_t flag : {0, 1}) {
    head->ShotFlag = flag;
    std::int16_t choice = -1;
    HeadCameraFlagQuery(&cameraContext, Args({281}).get(), &choice, 0);
    EXPECT_EQ(choice, flag);
  }
}

// Five primitives act on the context's owner, here a dromer, and the sixth names dromer 3
// outright. Each must leave the main camera and the dromer unchanged and make one report.
TEST_F(CameraPrimitivesTest, AModelThatIsNoCameraIsAPlanErrorAndNothingChanges) {
  GivePlan(0);
  main->EyeOffset = {1.0f, 1.0f, 1.0f};
  main->BungeeLength = 12.0f;
  const Vec3 facing0 = Motion(0).vFacing;
  // context's owner is dromer 0.
  Run(SetCameraOffset, {22, 1, 2, 3}, 0, &context);
  Run(TurnCamera, {56, 1, 2, 3}, 0, &context);
  Run(SetBungeeLength, {54, 99}, 0, &context);
  Run(AimCameraAt, {47, 3}, 0, &context);
  Run(WatchObject, {25, 3}, 0, &context);
  Run(SetCameraViewMode, {48, 3, 1}, 0, &context);  // dromer 3 has no view mode
  EXPECT_VEC_EQ(main->EyeOffset, (Vec3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(main->BungeeLength, 12.0f);
  EXPECT_EQ(main->nWatchedModel, -1);
  EXPECT_VEC_EQ(Motion(0).vFacing, facing0);
  EXPECT_EQ(Boxes().size(), 6u) << "one report per primitive";

  // Object 25 of another kind writes no choice; without it, none either.
  scene.Deactivate(25);
  scene.RemoveModel(25);
  delete head;
  // The model is deleted, so the fixture's pointer is cleared with it and cannot be used by
  // mistake.
  head = nullptr;
  std::int16_t choice = -1;
  HeadCameraFlagQuery(&cameraContext, Args({281}).get(), &choice, 0);
  EXPECT_EQ(choice, -1);
  Add<CRok>(25);
  HeadCameraFlagQuery(&cameraContext, Args({281}).get(), &choice, 0);
  EXPECT_EQ(choice, -1);
  EXPECT_EQ(Boxes().size(), 7u);
}

}  // namespace
