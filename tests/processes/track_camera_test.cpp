// The tracking camera: the swing countdown and the swing itself, the goal follow's bungee, the Rok's
// rules, and a long run over moving models with its limits on the camera's step and turn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "ai/Behavior.h"
#include "ai/Plan.h"
#include "support/motion_rig.h"
#include "world/ObjectDef.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Degrees 0..360 from +x toward +y.
float Compass(const Vec3& v) {
  // atan2 answers -180 to 180, so a negative angle is moved up a full turn: (0, -1) gives -90 and
  // becomes 270. The z part is ignored.
  const float a = std::atan2(v.y, v.x) * 180.0f / kPi;
  return a < 0.0f ? a + 360.0f : a;
}

// The smaller angle between two compass angles, in degrees.
float CompassGap(float a, float b) {
  // Both angles must lie in 0..360. For 350 and 10 the plain difference is 340, which is over a
  // half turn, so the answer is 20.
  const float d = std::fabs(a - b);
  return d > 180.0f ? 360.0f - d : d;
}

Vec3 Along(float degrees, float length, float z = 0.0f) {
  const float r = degrees * kPi / 180.0f;
  return {length * std::cos(r), length * std::sin(r), z};
}

// A dromer whose plan set its marker word.
class MarkedDromer : public MotionModel {
 public:
  explicit MarkedDromer(int id) : MotionModel(id, 1) {}
  // Overridden so that a test picks the marker by setting nMarker, without building a plan that
  // would set it.
  std::int32_t GetPlanSetMarker() const override { return nMarker; }
  std::int32_t nMarker = 0;
};

class processes_Track : public CameraTest {
 protected:
  // Gives the model a running plan whose current behaviour is of the kind.
  void SetBehaviorKind(CModel* model, std::int16_t kind) {
    // The fixture has a single behaviour and a single plan, so a later call changes the kind for
    // each model that still points at them. The model only borrows the plan: tests null
    // pCurrentPlan before they end.
    behavior_.nKind = kind;
    plan_.pCurrentBehavior = &behavior_;
    model->pCurrentPlan = &plan_;
  }

  Behavior behavior_;
  CPlanInstance plan_;
};

TEST_F(processes_Track, TheSwingCountsDownLongerForTheFirstModel) {
  PartsModel* first = AddDromer(0, 0.0f, -30.0f);
  PartsModel* other = AddDromer(1, 20.0f, 0.0f);
  enum Before { kNone, kOther, kSame };
  struct Case {
    const char* name;
    float rate;
    Before before;
    // The full length of the swing, counting the frame that starts it. 1.5 * 18 is 27; 0.75 * 18
    // is 13.5, cut to 13; 0.75 * 10 is 7.5, raised to the least length of 10.
    int frames;
  } const cases[] = {
      {"18 a second, the first model: 1.5 F", 18.0f, kNone, 27},
      {"18 a second, a change: 0.75 F", 18.0f, kOther, 13},
      {"the same model: no swing", 18.0f, kSame, 0},
      {"10 a second, the first model", 10.0f, kNone, 15},
      {"10 a second, a change: at least 10", 10.0f, kOther, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetFrameRate(c.rate);
    camera->SetModelToTrack(first);
    // The second watched model is the one the process compares the tracked model with: null means
    // nothing was followed yet, another model means a change, and the same model starts no swing.
    camera->SetWatchedModel2(c.before == kNone ? nullptr : c.before == kOther ? other : first);
    camera->M().vPosition = {0.0f, -50.0f, -60.0f};
    auto* track = Take<CTrack>();
    Frame();
    EXPECT_EQ(camera->GetWatchedModel2(), first);
    if (c.frames == 0) {
      EXPECT_EQ(track->nCountdown, 0);
    } else {
      // The frame that starts the swing already takes one off the count, so 27 reads 26 here and
      // the remaining 26 frames bring it to 0.
      EXPECT_EQ(track->nCountdown, c.frames - 1);
      EXPECT_EQ(track->bReacquire, 1);
      for (int f = 1; f < c.frames; ++f) Frame();
      EXPECT_EQ(track->nCountdown, 0);
    }
    // Each case takes a new process, so the old one has to be detached or both would steer the
    // camera in the next case.
    track->Detach();
  }
}

TEST_F(processes_Track, TheSwingTurnsASliceOfTheAngleLeftTheShortWay) {
  MotionModel* target = AddModel(0, 1, 0.0f, 0.0f);
  const Vec3 C = {0.0f, 0.0f, -60.0f};
  struct Case {
    const char* name;
    float from, to;  // compass degrees of the camera's facing and of the model seen from the camera
    int left;        // frames of a swing already running; 0: a first model
    // The turn is the angle left divided by the frames left after this one, with 6 as the largest
    // divisor. From 90 toward 30 a fresh swing turns 60 / 6 = 10, giving 80; with a count of 3,
    // two frames remain and it turns 30. From 200 to 10 the short way is up by 170, not down by
    // 190.
    float after;
  } const cases[] = {
      {"90 toward 30: a sixth of 60", 90.0f, 30.0f, 0, 80.0f},
      {"30 toward 90", 30.0f, 90.0f, 0, 40.0f},
      {"350 toward 10: across 0", 350.0f, 10.0f, 0, 350.0f + 20.0f / 6.0f},
      {"10 toward 350: across 0 the other way", 10.0f, 350.0f, 0, 10.0f - 20.0f / 6.0f},
      {"200 toward 10: up across 0", 200.0f, 10.0f, 0, 200.0f + 170.0f / 6.0f},
      {"two frames left after this one: a half", 90.0f, 30.0f, 3, 60.0f},
      {"the last frame: all of it", 90.0f, 30.0f, 2, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSurfaceMotion& cam = camera->M();
    cam.vPosition = C;
    cam.vVelocity = {0.0f, 0.0f, 0.0f};
    cam.vFacing = Along(c.from, 1.0f);
    target->M().vPosition = C + Along(c.to, 12.0f);
    camera->SetModelToTrack(target);
    camera->SetWatchedModel(nullptr);
    // With the target already here no change is seen, so the count set below stands. Null makes
    // the target a first model, and the frame starts a full count of its own.
    camera->SetWatchedModel2(c.left ? target : nullptr);
    auto* track = Take<CTrack>();
    track->nCountdown = static_cast<std::int16_t>(c.left);
    Frame();
    // The gap is compared rather than the angles themselves, because 359.99 and 0.01 are near each
    // other only on the circle.
    EXPECT_NEAR(CompassGap(Compass(cam.vFacing), c.after), 0.0f, 1e-2f) << Compass(cam.vFacing);
    EXPECT_NEAR(Vec3Length(cam.vFacing), 1.0f, 1e-5f);
    track->Detach();
  }
}

TEST_F(processes_Track, ASwingAlreadyFacingTheModelStaysOnIt) {
  // Facing and look direction the same: their rounded dot product may lie just above 1.
  MotionModel* target = AddModel(0, 1, 0.0f, 0.0f);
  const Vec3 C = {0.0f, 0.0f, -60.0f};
  auto* track = Take<CTrack>();
  // Whether the rounded product passes 1 depends on the direction, so a single angle proves
  // little. The loop tries the circle in steps of 0.1 degree; an arccosine of a value above 1
  // would be NaN, which the finite check catches.
  for (int tenth = 0; tenth < 3600; ++tenth) {
    const float degrees = 0.1f * static_cast<float>(tenth);
    SCOPED_TRACE(degrees);
    CSurfaceMotion& cam = camera->M();
    cam.vPosition = C;
    cam.vVelocity = {0.0f, 0.0f, 0.0f};
    cam.vFacing = Unit(Along(degrees, 1.0f));
    target->M().vPosition = C + Along(degrees, 12.0f);
    camera->SetModelToTrack(target);
    camera->SetWatchedModel2(target);
    // The count and the started flag are set anew for each direction, so that each pass is an
    // early swing frame and not the tail of the swing before it.
    track->nCountdown = 10;
    track->bSwingStarted = 0;
    Frame();
    ASSERT_TRUE(Vec3IsFinite(cam.vFacing));
    ASSERT_NEAR(CompassGap(Compass(cam.vFacing), degrees), 0.0f, 1e-2f);
  }
}

TEST_F(processes_Track, TheGoalFollowEndsTheBungeeLengthFromTheModel) {
  auto* target = new MarkedDromer(0);
  scene.RegisterModel(0, target);
  // A fixed seed makes a failing run number repeatable. The positions drawn below span x -60..60,
  // y -110..110 and z -95..-5.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  auto inBowl = [&] { return Vec3{60.0f * unit(random), 110.0f * unit(random), -50.0f + 45.0f * unit(random)}; };
  auto direction = [&] { return Unit({unit(random), unit(random), 0.5f * unit(random)}); };
  auto* track = Take<CTrack>();
  for (int run = 0; run < 3000; ++run) {
    SCOPED_TRACE(run);
    CSurfaceMotion& cam = camera->M();
    CSurfaceMotion& t = target->M();
    cam.vPosition = inBowl();
    cam.vVelocity = direction() * (3.0f * std::fabs(unit(random)));
    cam.vFacing = direction();
    t.vPosition = inBowl();
    t.vFacing = direction();
    t.fAzimuth = unit(random);
    t.fSpeed = 2.0f * std::fabs(unit(random));
    t.vNormal = direction();
    // The switches change with different periods (3, 2, 4 and 5 runs), so the 3000 runs go through
    // their pattern of 60 fifty times. SmartCam is on in odd runs only, which are also the runs
    // with a random eye offset.
    target->nMarker = run % 3 == 0;
    camera->BungeeLength = 5.0f + 25.0f * std::fabs(unit(random));
    *camera->pEyeOffset = run % 2 ? Vec3{unit(random), 3.0f * unit(random), 2.0f * unit(random)} : Vec3{0, 0, 0};
    SmartCam = run % 4 == 1;
    track->bReacquire = static_cast<std::uint8_t>(run % 5 == 0);
    // A zero count together with the target as second watched model keeps a swing from starting.
    // Otherwise the frame would go to the swing and the distance check below would not apply.
    track->nCountdown = 0;
    camera->SetModelToTrack(target);
    camera->SetWatchedModel2(target);
    camera->SetWatchedModel(nullptr);
    Frame();
    ASSERT_EQ(track->nCountdown, 0);  // the goal follow ran
    const float distance = Vec3Length(cam.vPosition - t.vPosition);
    // The tolerance grows with the length: 0.0005 at the shortest length of 5 and 0.003 at the
    // longest of 30.
    ASSERT_NEAR(distance, camera->BungeeLength, 1e-4f * camera->BungeeLength);
  }
}

TEST_F(processes_Track, TheRokIsFollowedOnlyWhileItFliesFree) {
  PartsModel* controlled = AddDromer(2, 10.0f, 10.0f);
  PartsModel* carrier = AddDromer(3, -20.0f, 30.0f);
  MotionModel* rok = AddModel(6, 2, 0.0f, 50.0f);
  MotionModel* watched = AddModel(1, 1, 30.0f, -10.0f);
  scene.nControlledId = 2;
  CAttachRecord carried;
  // The attach record names the carrier by id, so a Rok given this record counts as carried by
  // dromer 3.
  carried.nOwnerId = 3;
  struct Case {
    const char* name;
    bool trackRok;  // else dromer 1 is tracked and the Rok watched
    bool carriedRok;
    std::int16_t kind;  // of the Rok's behaviour; -1 none
    int trackedAfter;
    int watchedAfter;
  } const cases[] = {
      {"a carried Rok: the controlled dromer instead", true, true, 12, 2, -1},
      {"a free Rok flying toward a target: kept", true, false, 12, 6, 1},
      {"a free Rok doing anything else: the controlled dromer", true, false, 3, 2, -1},
      {"a free Rok without a plan", true, false, -1, 2, -1},
      {"a watched Rok that is carried: kept, looked at through its carrier", false, true, -1, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rok->M().pAttach = c.carriedRok ? &carried : nullptr;
    // The plan is cleared first, so that a case with kind -1 does not inherit the plan of the case
    // before it.
    rok->pCurrentPlan = nullptr;
    if (c.kind >= 0) SetBehaviorKind(rok, c.kind);
    camera->SetModelToTrack(c.trackRok ? rok : watched);
    camera->SetWatchedModel(c.trackRok ? watched : rok);
    // Set to whichever model this case tracks, so that switching models between cases does not by
    // itself start a swing.
    camera->SetWatchedModel2(camera->GetModelToTrack());
    CSurfaceMotion& cam = camera->M();
    cam.vPosition = {0.0f, 0.0f, -70.0f};
    auto* track = Take<CTrack>();
    Frame();
    EXPECT_EQ(camera->ModelToTrack, c.trackedAfter);
    EXPECT_EQ(camera->nWatchedModel, c.watchedAfter);
    if (!c.trackRok) {
      // The facing turns toward the carrier, not toward the Rok.
      const Vec3 u2 = Unit(watched->M().vPosition - Vec3{0.0f, 0.0f, -70.0f} + Vec3{0.0f, 0.0f, TrackingHeight});
      // The expected facing halves the angle between two unit vectors, one to the tracked dromer
      // and one to the carrier. The first is taken from the camera's place before the frame, with
      // the tracking height added; the second from cam.vPosition, which by now holds the place
      // after the frame.
      const Vec3 toCarrier = Unit(Unit(carrier->M().vPosition - cam.vPosition) + u2);
      EXPECT_VEC_NEAR(cam.vFacing, toCarrier, 1e-4f);
    }
    track->Detach();
  }
  // The record is a local of this test, so the Rok must not keep pointing at it after the test
  // returns.
  rok->M().pAttach = nullptr;
  rok->pCurrentPlan = nullptr;
  (void)controlled;
}

TEST_F(processes_Track, ALongRunKeepsTheCameraSteadyAndItsNumbersFinite) {
  // The tracked model changes every 300 frames; for a while it rides a flight behaviour, so the simple
  // follow runs on; the eye offset and the second speed limit come and go.
  PartsModel* dromers[2] = {AddDromer(0, 0.0f, 0.0f), AddDromer(1, 30.0f, 40.0f)};
  auto* track = Take<CTrack>();
  Take<CCameraView>();
  camera->M().vPosition = {0.0f, -100.0f, -40.0f};
  camera->M().vFacing = {0.0f, 1.0f, 0.0f};
  camera->SetModelToTrack(dromers[0]);
  const float S = CurrentMotionTiming().fFrameTime;
  // The test keeps its own countdown beside the process's and checks that the two agree on each
  // swing frame.
  int countdown = 0, swings = 0, simpleFrames = 0;
  CModel* tracked = nullptr;
  for (int frame = 0; frame < 6000; ++frame) {
    SCOPED_TRACE(frame);
    for (int i = 0; i < 2; ++i) {
      const Vec2 p = PathAt(frame, 1.7f * static_cast<float>(i));
      MoveTo(dromers[i], p.x, p.y);
    }
    if (frame % 300 == 0) camera->SetModelToTrack(dromers[(frame / 300) % 2]);
    const bool flying = frame >= 2000 && frame < 3000;
    // Both plans are cleared before one is given, because the dromers would share the fixture's
    // plan and the one no longer tracked would keep its flight behaviour.
    dromers[0]->pCurrentPlan = nullptr;
    dromers[1]->pCurrentPlan = nullptr;
    if (flying) SetBehaviorKind(camera->GetModelToTrack(), 3);
    *camera->pEyeOffset = frame >= 4000 && frame < 5000 ? Vec3{0.5f, -2.0f, 1.5f} : Vec3{0.0f, 0.0f, 0.0f};
    // This overlaps the eye offset from 4000 to 4500, so the run meets both together, each alone,
    // and neither.
    SmartCam = frame >= 3000 && frame < 4500;

    CSurfaceMotion& cam = camera->M();
    // These are copies on purpose: cam is a reference, and the frame changes what it shows.
    const Vec3 before = cam.vPosition, facingBefore = cam.vFacing;
    if (camera->GetModelToTrack() != tracked) countdown = tracked ? 13 : 27;
    tracked = camera->GetModelToTrack();
    // Decided before the frame runs. On the last swing frame the count goes from 1 to 0, yet that
    // frame still moves by the simple follow.
    const bool simple = flying || countdown != 0;
    Frame();
    ASSERT_TRUE(Vec3IsFinite(cam.vPosition) && Vec3IsFinite(cam.vFacing) && Vec3IsFinite(cam.vVelocity));
    ASSERT_TRUE(Vec3IsFinite(camera->MeanPosition) && Vec3IsFinite(camera->MeanFacing));
    ASSERT_EQ(camera->nViews, frame + 1);
    if (simple) {
      ++simpleFrames;
      ASSERT_LE(Vec3Length(cam.vPosition - before), 50.0f * S + 1e-4f);
    }
    if (countdown != 0) {
      --countdown;
      ASSERT_EQ(track->nCountdown, countdown);
      if (countdown != 0) {
        // A swing frame: at most a slice of a half turn.
        ++swings;
        // The same divisor as in the swing: with 26 frames left the limit is 180 / 6 = 30 degrees,
        // with 2 left it is 90, and on the last swing frame counted here a whole half turn is
        // allowed.
        const float n = static_cast<float>(std::min(countdown, 6));
        ASSERT_LE(CompassGap(Compass(cam.vFacing), Compass(facingBefore)), 180.0f / n + 1e-2f);
      }
    }
  }
  // The first swing gives 26 such frames and the 19 changes give 12 each, 254 in all, so the limit
  // is passed only if the swings really ran.
  EXPECT_GT(swings, 19 * 10);
  // The 1000 flying frames plus the swing frames outside them make 1235, so both ways into the
  // simple follow have to occur.
  EXPECT_GT(simpleFrames, 1000);
  dromers[0]->pCurrentPlan = nullptr;
  dromers[1]->pCurrentPlan = nullptr;
}

}  // namespace
