// The head camera's plan in the shipped match: it draws the HUD's shot-camera window only while the
// person's dromer carries the Rok, riding on the hand that carries it with the eye at the head, looking
// the way the dromer skates, and the meter and the reticle show there while Shoot is held. Checked
// through the camera's place and facing, its agenda and what the HUD is asked to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Vector.h"
#include "core/ViewTransform.h"
#include "input/KeyboardController.h"
#include "processes/CameraTracks.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "support/recording_hud.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr int kRok = 6;
constexpr int kPerson = 0;  // the home striker, the controlled dromer
constexpr int kHand = 9;    // the dromer's part that carries the Rok
constexpr int kHead = 4;
constexpr int kFramesPerSecond = 18;
enum Slot { kForward = 0, kRotateLeft = 2, kRotateRight = 3, kShoot = 6 };

const char* const kIdlePlan =
    "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Idle\"\n"
    "END_PLAN\n";

Vec3 PartPosition(const CModel* model, int part) {
  const CTransform& w = model->pComponents[part].tWorld;
  return {w.At(0, 3), w.At(1, 3), w.At(2, 3)};
}

Vec3 Unit(Vec3 v) {
  Vec3Normalize(v);
  return v;
}

struct HeadCamPlan : ::testing::Test {
  RecordingHud hud;
  MatchFixture match;
  CKeyboardController* keyboard = nullptr;
  Camera* head = nullptr;
  unsigned held = 0;

  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    keyboard = dynamic_cast<CKeyboardController*>(match.Model(CKeyboardController::kObjectId));
    head = match.GetCamera(Sceneman::kHeadCamera);
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(head, nullptr);
    for (int id : {0, 1, 2, 3}) {
      match.Motion(id)->fSpeedParam = 50.0f;
      match.Motion(id)->fAccelParam = 40.0f;
    }
    match.scene.RestartPlay();
  }
  void Hold(int slot, bool down) {
    if (down == static_cast<bool>(held & 1u << slot)) return;
    if (down) keyboard->OnKeyDown(keyboard->KeyCode(slot));
    else keyboard->OnKeyUp(keyboard->KeyCode(slot));
    held ^= 1u << slot;
  }
  void ReleaseAll() {
    for (int s = 0; s < 8; ++s) Hold(s, false);
  }
  // Until the faceoff's Rok is in play: loose, or already on a computer skater's scoop.
  bool RunUntilRokLoose(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      match.Run(1);
      const std::string rok = BehaviorName(match.Model(kRok));
      if (rok == "Loose" || (rok == "Held" && match.HolderOf(kRok) != kPerson)) return true;
    }
    return false;
  }
  // One frame of a player steering the person's dromer at the point.
  void SteerAt(const Vec3& at) {
    const CSurfaceMotion* m = match.Motion(kPerson);
    const Vec3 d = at - m->vPosition;
    const float a = std::atan2(m->vFacing.x * d.y - m->vFacing.y * d.x, m->vFacing.x * d.x + m->vFacing.y * d.y);
    Hold(kRotateLeft, a > 0.15f);
    Hold(kRotateRight, a < -0.15f);
    Hold(kForward, true);
    match.Run(1);
  }
  bool SkateToRok(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond && match.HolderOf(kRok) != kPerson; ++i)
      SteerAt(match.Position(kRok));
    return match.HolderOf(kRok) == kPerson;
  }
  bool Draws() const {
    const std::vector<int> agenda = match.AgendaTypes(Sceneman::kHeadCamera);
    return std::count(agenda.begin(), agenda.end(), CCameraView::kType) == 1 &&
           std::count(agenda.begin(), agenda.end(), COffsetTrack::kType) == 1;
  }
  // Frames run while the window is shown (one ShowShotCamera a frame at most).
  int FramesShown(int frames) {
    const int before = hud.Count("ShowShotCamera");
    for (int i = 0; i < frames; ++i) match.Run(1);
    return hud.Count("ShowShotCamera") - before;
  }
};

TEST_F(HeadCamPlan, WithoutTheRokOnThePersonsScoopTheHeadCameraDrawsNothing) {
  for (int id : {2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  EXPECT_EQ(BehaviorName(head), "Waiting");
  EXPECT_FALSE(Draws());
  ASSERT_TRUE(RunUntilRokLoose(8));
  EXPECT_EQ(FramesShown(kFramesPerSecond), 0) << "a loose Rok";
  // The computer's striker takes it: still nothing for the person's window.
  int frames = 0;
  while (match.HolderOf(kRok) != 1 && frames++ < 15 * kFramesPerSecond) {
    match.Run(1);
    ASSERT_EQ(hud.Count("ShowShotCamera"), 0) << "at frame " << frames << ", the Rok held by " << match.HolderOf(kRok);
  }
  ASSERT_EQ(match.HolderOf(kRok), 1);
  EXPECT_EQ(FramesShown(kFramesPerSecond / 2), 0) << "an opponent carries it";
  EXPECT_EQ(BehaviorName(head), "Waiting");
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HeadCamPlan, WhileThePersonCarriesTheRokTheHeadCameraLooksFromItsHeadTheWayItSkates) {
  // The shot-camera window as the panel HUD has it, so that the head camera has a lens and draws.
  hud.nWidth = 124;
  hud.nHeight = 84;
  hud.nX = 491;
  hud.nY = 25;
  match.UseFrame(640, 480);
  for (int id : {1, 2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  ASSERT_TRUE(SkateToRok(20));
  // Within a look of the pick-up the camera views from the carrier, every frame.
  match.Run(kFramesPerSecond / 4);
  EXPECT_EQ(BehaviorName(head), "HeadView");
  EXPECT_TRUE(Draws());
  EXPECT_EQ(head->ModelToTrack, kPerson);
  EXPECT_EQ(head->ViewMode, 0) << "no reticle before Shoot";
  ASSERT_NE(head->pView, nullptr);

  // It follows the dromer as it skates and turns. The view of a frame is drawn before the camera
  // moves, from where the dromer was at the end of the frame before.
  const CModel* person = match.Model(kPerson);
  const CSurfaceMotion* m = match.Motion(kPerson);
  const CSurfaceMotion* camera = match.Motion(Sceneman::kHeadCamera);
  const Vec3 start = m->vPosition;
  for (int i = 0; i < 2 * kFramesPerSecond; ++i) {
    Hold(kForward, true);
    Hold(kRotateLeft, i >= kFramesPerSecond);
    const Vec3 wasHead = PartPosition(person, kHead), wasFacing = Unit(m->vFacing);
    const int shown = FramesShown(1);
    SCOPED_TRACE(i);
    ASSERT_EQ(match.HolderOf(kRok), kPerson);
    EXPECT_EQ(shown, 1) << "the window shows each frame";
    EXPECT_LT(Vec3Length(camera->vPosition - PartPosition(person, kHand)), 1e-3f) << "the camera rides on the hand";
    EXPECT_GT(Vec3Dot(Unit(camera->vFacing), Unit(m->vFacing)), 0.999f) << "looking along the dromer";
    Vec3 eye;
    head->pView->GetViewpoint(eye);
    const Vec3 fromHead = eye - wasHead;
    EXPECT_LT(Vec3Length(fromHead), 4.5f) << "the eye at the head";
    EXPECT_GT(Vec3Dot(fromHead, wasFacing), 1.0f) << "in front of the face";
    EXPECT_GT(Vec3Dot(Unit(head->MeanFacing), wasFacing), 0.99f) << "the view looks ahead";
  }
  ReleaseAll();
  EXPECT_GT(std::hypot(m->vPosition.x - start.x, m->vPosition.y - start.y), 20.0f) << "it skated";
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HeadCamPlan, ShootHeldShowsTheReticleAndTheFillingMeterAndTheShotPutsTheCameraAway) {
  for (int id : {1, 2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  ASSERT_TRUE(SkateToRok(20));
  ReleaseAll();
  match.Run(kFramesPerSecond / 4);
  ASSERT_EQ(BehaviorName(head), "HeadView");

  hud.calls.clear();
  Hold(kShoot, true);
  std::vector<float> meter;
  for (int i = 0; i < kFramesPerSecond / 2; ++i) {
    match.Run(1);
    meter.push_back(static_cast<float>(head->ShotPower));
  }
  EXPECT_EQ(head->ViewMode, 2) << "the charging reticle";
  EXPECT_GT(hud.Count("SetReticleKind 2"), 0);
  EXPECT_EQ(hud.Count("ShowShotCamera"), kFramesPerSecond / 2);
  EXPECT_GE(hud.Count("ShowShotPower"), kFramesPerSecond / 2 - 1);
  EXPECT_TRUE(std::is_sorted(meter.begin(), meter.end()));
  EXPECT_GT(meter.back(), meter.front()) << "the meter fills";
  // The HUD's meter follows, a frame behind the charge.
  float shownMost = -1.0f;
  for (const std::string& call : hud.calls)
    if (call.rfind("SetShotPower ", 0) == 0) shownMost = std::max(shownMost, std::stof(call.substr(13)));
  EXPECT_GE(shownMost, meter[meter.size() - 2]);

  Hold(kShoot, false);
  for (int i = 0; i < 3 && match.HolderOf(kRok) == kPerson; ++i) match.Run(1);
  ASSERT_EQ(match.HolderOf(kRok), -1) << "shot";
  head->ReticlePos[0] = 1.0f;
  // The next look puts the camera away: the window stays hidden while the Rok is off the scoop (the
  // dromer glides on after it and may take it again).
  match.Run(3);
  EXPECT_EQ(BehaviorName(head), "Waiting");
  EXPECT_FALSE(Draws());
  int off = 0;
  for (; off < 3 * kFramesPerSecond && match.HolderOf(kRok) != kPerson; ++off) {
    EXPECT_EQ(FramesShown(1), 0) << off;
  }
  EXPECT_GT(off, 0);
  // A new carry starts without the reticle, in the middle of the window.
  if (match.HolderOf(kRok) != kPerson) {
    ASSERT_TRUE(SkateToRok(20));
  }
  ReleaseAll();
  match.Run(kFramesPerSecond / 4);
  EXPECT_EQ(BehaviorName(head), "HeadView");
  EXPECT_EQ(head->ViewMode, 0);
  EXPECT_EQ(head->ReticlePos[0], 0.5f);
  EXPECT_EQ(match.Boxes(), "");
}

}  // namespace
