// A person's dromer through the plans: the keyboard controller's plan ("Input") hands the key commands
// to the dromer that runs "Human", whose keyboard drive skates it from the held keys. The keys are
// pressed on the keyboard controller as the window's key messages press them, and the test steers as a
// player would: it looks where things are and holds the turn keys until they are ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/Behavior.h"
#include "ai/MatchTally.h"
#include "ai/Plan.h"
#include "core/Vector.h"
#include "input/KeyboardController.h"
#include "support/compile_plan.h"
#include "support/match_fixture.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"

namespace {

constexpr int kRok = 6;
constexpr int kPerson = 0;   // the home striker: it attacks goal 8, which goalie 5 keeps
constexpr int kPartner = 2;  // the home defender
constexpr int kGoal = 8;
constexpr int kGoalPort = 24;
constexpr int kFramesPerSecond = 18;
enum Slot { kForward = 0, kRotateLeft = 2, kRotateRight = 3, kSpeedBurst = 4, kAttack = 5, kShoot = 6, kPass = 7 };

const char* const kIdlePlan =
    "DECLARE_BEHAVIOR _2_ id_BEH_SetInPlace \"Idle\"\n"
    "END_PLAN\n";

// Across the ice, whatever the heights.
float Across(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct HumanPlan : ::testing::Test {
  MatchFixture match;
  CKeyboardController* keyboard = nullptr;
  unsigned held = 0;  // the slots this test holds down

  void SetUp() override {
    ASSERT_TRUE(match.Load()) << match.Boxes();
    keyboard = dynamic_cast<CKeyboardController*>(match.Model(CKeyboardController::kObjectId));
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(PlanName(keyboard), "Input");
    // Outside a network game object 0 starts with the person's plan.
    ASSERT_EQ(PlanName(match.Model(kPerson)), "Human");
    // Skaters quick enough to cross the bowl in seconds and a Rok that can fly; the goals stand where
    // the arena puts them, in the end walls.
    for (int id : {0, 1, 2, 3}) {
      match.Motion(id)->fSpeedParam = 50.0f;
      match.Motion(id)->fAccelParam = 40.0f;
    }
    match.Motion(kRok)->fSpeedParam = 60.0f;
    match.scene.RestartPlay();
  }
  void Press(int slot) {
    keyboard->OnKeyDown(keyboard->KeyCode(slot));
    held |= 1u << slot;
  }
  void Release(int slot) {
    keyboard->OnKeyUp(keyboard->KeyCode(slot));
    held &= ~(1u << slot);
  }
  void Hold(int slot, bool down) {
    if (down && !(held & 1u << slot)) Press(slot);
    if (!down && (held & 1u << slot)) Release(slot);
  }
  void ReleaseAll() {
    for (int s = 0; s < 8; ++s) Hold(s, false);
  }
  int RokHolder() const { return match.HolderOf(kRok); }
  Vec3 Port() const {
    Vec3 at;
    match.scene.GetColObj(kGoalPort)->GetWorldCentre(at);
    return at;
  }
  // Runs frames until the Rok is in play after the faceoff (at most the given seconds).
  bool RunUntilRokLoose(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      match.Run(1);
      if (BehaviorName(match.Model(kRok)) == "Loose") return true;
    }
    return false;
  }
  // The angle from the person's facing to the point, across the ice (positive: to the left).
  float AngleTo(const Vec3& at) const {
    const CSurfaceMotion* m = match.Motion(kPerson);
    const Vec3 d = at - m->vPosition;
    const Vec3& f = m->vFacing;
    return std::atan2(f.x * d.y - f.y * d.x, f.x * d.x + f.y * d.y);
  }
  // One frame of a player steering at the point: a turn key while it is off to a side, Forward always.
  void SteerAt(const Vec3& at) {
    const float a = AngleTo(at);
    Hold(kRotateLeft, a > 0.15f);
    Hold(kRotateRight, a < -0.15f);
    Hold(kForward, true);
    match.Run(1);
  }
  // Steers at the loose Rok until it hangs on the person's scoop (at most the given seconds).
  bool SkateToRok(int seconds) {
    for (int i = 0; i < seconds * kFramesPerSecond && RokHolder() != kPerson; ++i) SteerAt(match.Position(kRok));
    return RokHolder() == kPerson;
  }
};

TEST_F(HumanPlan, ThePersonSkatesToTheRokPicksItUpAndCarriesItPastAnIdleGoalieIntoTheGoal) {
  // Nobody else plays: the other skaters and the goalie of the goal the person attacks stand still.
  for (int id : {1, 2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  ASSERT_EQ(BehaviorName(match.Model(kPerson)), "Keyboard");
  EXPECT_EQ(match.scene.nControlledId, kPerson) << "the keyboard behaviour makes it the person's dromer";

  const Vec3 start = match.Position(kPerson);
  ASSERT_TRUE(SkateToRok(20)) << "at " << match.Position(kPerson).x << " " << match.Position(kPerson).y
                              << ", the Rok at " << match.Position(kRok).x << " " << match.Position(kRok).y;
  EXPECT_GT(Across(match.Position(kPerson), start), 10.0f) << "it skated there";

  const int blue = match.scene.GetBlueScore();
  for (int i = 0; i < 20 * kFramesPerSecond && match.scene.GetBlueScore() == blue; ++i) SteerAt(Port());
  ReleaseAll();
  EXPECT_EQ(match.scene.GetBlueScore(), blue + 1) << "the home side scores";
  EXPECT_EQ(match.scene.GetRedScore(), 0);
  match.Run(1);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "SitInGoal");
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HumanPlan, ShootChargesTheMeterAndTheReleaseShootsTheCarriedRokAtTheGoal) {
  for (int id : {1, 2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  ASSERT_TRUE(SkateToRok(20));
  int frames = 0;
  while (!(Across(match.Position(kPerson), Port()) < 45.0f && std::abs(AngleTo(Port())) < 0.1f) &&
         frames++ < 20 * kFramesPerSecond)
    SteerAt(Port());
  ReleaseAll();
  ASSERT_EQ(RokHolder(), kPerson);
  Camera* head = match.GetCamera(Sceneman::kHeadCamera);
  ASSERT_NE(head, nullptr);
  std::vector<int> agenda = match.AgendaTypes(kPerson);
  EXPECT_EQ(std::count(agenda.begin(), agenda.end(), 28), 1) << "the carrier's meter shows";
  Press(kShoot);
  match.Run(kFramesPerSecond / 2);
  EXPECT_EQ(head->ShotCharging, 1);
  const int meter = head->ShotPower;
  EXPECT_GT(meter, 1) << "the meter fills while Shoot is held";
  const int shots = match.runner.Tally().aShots[kPerson];
  Release(kShoot);
  for (int i = 0; i < 3 && RokHolder() == kPerson; ++i) match.Run(1);
  EXPECT_EQ(RokHolder(), -1);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "Shot");
  EXPECT_EQ(head->ShotCharging, 0);
  EXPECT_EQ(head->ShotPower, 50) << "the shot takes the meter back to half";
  EXPECT_EQ(match.runner.Tally().aShots[kPerson], shots + 1) << "an aimed shot, the goalie warned";
  agenda = match.AgendaTypes(kPerson);
  for (int type : {28, 31}) EXPECT_EQ(std::count(agenda.begin(), agenda.end(), type), 0) << "no meter without the Rok";
  const Vec3 from = match.Position(kRok);
  match.Run(kFramesPerSecond / 2);
  EXPECT_LT(match.Position(kRok).y, from.y - 5.0f) << "on its way to the goal's end";
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HumanPlan, TheQuickShotKeyShootsTheCarriedRokAtOnce) {
  for (int id : {1, 2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  // Without the Rok it shoots nothing.
  match.Model(kPerson)->PostMessage2(34, 0);
  match.Run(2);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "Loose");
  ASSERT_TRUE(SkateToRok(20));
  ReleaseAll();
  // The game's QuickShot key posts the controlled dromer message 34.
  match.Model(kPerson)->PostMessage2(34, 0);
  for (int i = 0; i < 3 && RokHolder() == kPerson; ++i) match.Run(1);
  EXPECT_EQ(RokHolder(), -1);
  EXPECT_EQ(BehaviorName(match.Model(kRok)), "Shot");
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HumanPlan, PassSendsTheCarriedRokAtThePartnerOnTheKeysRelease) {
  for (int id : {1, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(ReplaceCurrentPlan(match.Model(kPartner), kIdlePlan));
  // The partner waits on the ice at its spot.
  CSurfaceMotion* partner = match.Motion(kPartner);
  partner->vPosition.z = ArenaBowl().HeightAt(partner->vPosition.x, partner->vPosition.y);
  partner->vPrevPosition = partner->vPosition;
  match.Model(kPartner)->UpdateTransforms();
  ASSERT_TRUE(RunUntilRokLoose(8));
  ASSERT_TRUE(SkateToRok(20));
  ReleaseAll();
  match.Run(kFramesPerSecond);
  ASSERT_EQ(RokHolder(), kPerson);
  const int passes = match.runner.Tally().aPasses[kPerson];
  Press(kPass);
  match.Run(1);
  EXPECT_EQ(RokHolder(), kPerson) << "the pass goes on the key's release";
  Release(kPass);
  match.Run(2);
  EXPECT_EQ(match.runner.Tally().aPasses[kPerson], passes + 1);
  EXPECT_NE(RokHolder(), kPerson);
  // The Rok flies at the partner: it passes its scoop close by (catching it is the scoop's luck).
  float nearest = 1e9f;
  for (int i = 0; i < 2 * kFramesPerSecond && RokHolder() != kPartner; ++i) {
    match.Run(1);
    Vec3 scoop;
    match.scene.GetColObj(3 * kPartner + 1)->GetWorldCentre(scoop);
    nearest = std::min(nearest, Vec3Length(match.Position(kRok) - scoop));
  }
  EXPECT_TRUE(RokHolder() == kPartner || nearest < 5.0f) << nearest;
  // Without the Rok the key passes nothing.
  for (int i = 0; i < 3 * kFramesPerSecond && BehaviorName(match.Model(kRok)) != "Loose"; ++i) match.Run(1);
  Press(kPass);
  Release(kPass);
  match.Run(2);
  EXPECT_EQ(match.runner.Tally().aPasses[kPerson], passes + 1);
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HumanPlan, SpeedBurstAndJumpKeysActOnThePersonsDromer) {
  // The computer's skaters stand, or one of them takes the Rok off the faceoff before it lies loose.
  for (int id : {1, 2, 3}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  CSurfaceMotion* m = match.Motion(kPerson);
  for (int i = 0; i < kFramesPerSecond; ++i) SteerAt(match.Position(kRok));
  EXPECT_LE(m->fSpeedFactor, 1.0f);
  Press(kSpeedBurst);
  match.Run(1);
  const std::vector<int> agenda = match.AgendaTypes(kPerson);
  EXPECT_EQ(std::count(agenda.begin(), agenda.end(), 10), 1) << "one speed burst";
  match.Run(3);
  EXPECT_GT(m->fSpeedFactor, 1.0f);
  Release(kSpeedBurst);

  // The game's Jump key posts the controlled dromer message 8: a hop off the ice.
  match.Model(kPerson)->PostMessage2(8, 0);
  float lift = 0.0f;
  for (int i = 0; i < kFramesPerSecond / 2; ++i) {
    match.Run(1);
    lift = std::max(lift, m->vPosition.z - ArenaBowl().HeightAt(m->vPosition.x, m->vPosition.y));
  }
  EXPECT_GT(lift, 0.5f);
  // Back on the ice it skates again, with one glide.
  for (int i = 0; i < 3 * kFramesPerSecond && BehaviorName(match.Model(kPerson)) != "Keyboard"; ++i) match.Run(1);
  EXPECT_EQ(BehaviorName(match.Model(kPerson)), "Keyboard");
  const std::vector<int> after = match.AgendaTypes(kPerson);
  EXPECT_EQ(std::count(after.begin(), after.end(), 11), 1);
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HumanPlan, AttackPullsThePersonAtAnOpponentAheadAndTheirBodiesCheck) {
  for (int id : {1, 2, 3, 5}) ASSERT_TRUE(ReplaceCurrentPlan(match.Model(id), kIdlePlan)) << id;
  ASSERT_TRUE(RunUntilRokLoose(8));
  // The away striker stands 30 ahead of the person, facing the same way.
  CSurfaceMotion* m = match.Motion(kPerson);
  CSurfaceMotion* o = match.Motion(1);
  Vec3 ahead = m->vPosition + m->vFacing * 30.0f;
  ahead.z = ArenaBowl().HeightAt(ahead.x, ahead.y);
  o->vPosition = o->vPrevPosition = ahead;
  o->vFacing = m->vFacing;
  match.Model(1)->UpdateTransforms();
  Press(kAttack);
  match.Run(1);
  const std::vector<int> agenda = match.AgendaTypes(kPerson);
  EXPECT_EQ(std::count(agenda.begin(), agenda.end(), 7), 1) << "pulled at the opponent";
  Release(kAttack);
  const MatchTally& tally = match.runner.Tally();
  const int checks = tally.aChecks[0] + tally.aChecks[1];
  int frames = 0;
  while (tally.aChecks[0] + tally.aChecks[1] == checks && frames++ < 5 * kFramesPerSecond) SteerAt(match.Position(1));
  EXPECT_GT(tally.aChecks[0] + tally.aChecks[1], checks) << "a body check between the two";
  EXPECT_EQ(match.Boxes(), "");
}

TEST_F(HumanPlan, ThePersonsDromerHearsEveryKindAFieldDromerIsSent) {
  CModel* person = match.Model(kPerson);
  ASSERT_EQ(BehaviorName(person), "Keyboard");
  // The Rok's, the hits', the coach's and the network's kinds, the shot input, the game keys and the
  // controller's commands (a kind no interactor answers is not even queued).
  for (int kind : {2, 3, 17, 28, 112, 102, 77, 25, 110, 69, 139, 140, 141, 0, 8, 34, 67})
    EXPECT_NE(person->abKindSlot[kind], 0) << kind;
}

}  // namespace
