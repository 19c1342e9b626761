// The other camera processes: the trajectory camera's modes and setters, the watch, pass, head and
// candy cameras, the head camera's reticle, the view's place in the agenda, the fatal reports, and a
// long run of every camera process over moving models.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "processes/TrackCurve.h"
#include "support/motion_rig.h"
#include "world/ObjectDef.h"

namespace {

// Adds nothing to CameraTest, which supplies the camera, the scene, Take to attach a camera
// process and Frame to run one frame.
class processes_CameraViews : public CameraTest {};

TEST_F(processes_CameraViews, TheTrajectorySettersShapeTheCurveAndPickTheMode) {
  auto* traj = Take<CTrackTraj>();
  const float L1 = 105.0f, L2 = 187.5f;
  struct Case {
    const char* name;
    // Each row carries its setter as a function, so all of them run on the same process. The mode
    // and curve a row finds are those of the row before, and every setter has to replace them
    // completely.
    std::function<void(CTrackTraj&)> set;
    std::int32_t mode;
    float position;  // afterwards, from 123 before
    float a, b, z;   // of the first segment; a < 0 for the negative half
  } const cases[] = {
      {"the side rail", [](CTrackTraj& t) { t.SetEllipse(); }, CTrackTraj::kRail, 0.0f, L1, L2 + 80.0f, -35.0f},
      {"an ellipse of its own", [](CTrackTraj& t) { t.SetInsetEllipse(50.0f, 3.0f); }, CTrackTraj::kRail, 0.0f, 50.0f,
       3.0f, -1.0f},
      {"no width: the inset ellipse, held", [](CTrackTraj& t) { t.SetInsetEllipse(0.0f, 10.0f); }, CTrackTraj::kHeld,
       123.0f, -(L1 - 10.0f), L2 - 10.0f, 0.0f},
      {"the wave", [](CTrackTraj& t) { t.SetWave(); }, CTrackTraj::kWave, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value no setter produces. Afterwards 0 means the setter restarted the path and 123 means
    // it left the position alone, which only the held ellipse does.
    traj->fPosition = 123.0f;
    c.set(*traj);
    EXPECT_EQ(traj->nMode, c.mode);
    EXPECT_EQ(traj->fPosition, c.position);
    const CTrackCurve::Segment* s = traj->pCurve->First();
    // The wave's first segment has no x function to evaluate, so its four parameters are compared
    // instead: -52.5, about 0.0299, -42 and a tenth of pi.
    if (c.mode == CTrackTraj::kWave) {
      EXPECT_EQ(s->pfnX, nullptr);
      EXPECT_FLOAT_EQ(s->fP1, -0.5f * L1);
      EXPECT_FLOAT_EQ(s->fP2, 3.14159265f / L1);
      EXPECT_FLOAT_EQ(s->fP3, -0.4f * L1);
      EXPECT_FLOAT_EQ(s->fP4, 0.31415928f);
      continue;
    }
    // The x function is evaluated at y = 0, where an ellipse is widest, and so returns the signed
    // half width. For the held inset ellipse that is -(105 - 10) = -95, with the upper end of y at
    // 187.5 - 10 = 177.5.
    EXPECT_NEAR(s->pfnX(0.0f, s->fP1, s->fP2, s->fP3, s->fP4), c.a, 1e-3f);
    EXPECT_EQ(s->fYUpper, c.b);
    EXPECT_EQ(s->fZ, c.z);
  }
  struct Word {
    std::int32_t n;
    float position;
  } const words[] = {{0, 0.0f}, {9500, 9500.0f}, {-1, 4294967296.0f}, {-2, 4294967294.0f}};
  // The word is taken as unsigned before it becomes a float. -1 turns into 4294967295, which a
  // float rounds to 4294967296. Floats just below that are 256 apart, so -2 ends at the same
  // value, and so does the literal it is compared with.
  for (const Word& w : words) {
    traj->SetPosition(w.n);
    EXPECT_EQ(traj->fPosition, w.position) << w.n;
  }
}

TEST_F(processes_CameraViews, TheRailCameraStaysClearOfTheArenaSurface) {
  PartsModel* tracked = AddDromer(0, 0.0f, 0.0f);
  MotionModel* watched = AddModel(6, 2, 20.0f, 20.0f);
  camera->SetModelToTrack(tracked);
  camera->SetWatchedModel(watched);
  camera->M().vPosition = {0.0f, -150.0f, -20.0f};
  auto* traj = Take<CTrackTraj>();
  traj->SetEllipse();
  int lifted = 0;
  for (int frame = 0; frame < 4000; ++frame) {
    SCOPED_TRACE(frame);
    // The two models follow the same path at different phases, which keeps the watched one apart
    // from the tracked one while both move.
    const Vec2 p = PathAt(frame, 0.0f), q = PathAt(frame, 2.1f);
    MoveTo(tracked, p.x, p.y);
    MoveTo(watched, q.x, q.y);
    Frame();
    const Vec3 C = camera->M().vPosition;
    ASSERT_TRUE(Vec3IsFinite(C) && Vec3IsFinite(camera->M().vFacing));
    const float h = ArenaBowl().HeightAt(C.x, C.y);
    // The camera must stay at least 4 above the surface at its own x and y. The small tolerance
    // allows for rounding when it sits exactly on that clearance.
    ASSERT_GE(C.z, h + 4.0f - 1e-3f);
    // Counts the frames in which the camera rests on the clearance. Without at least one of them
    // the bound above could hold merely because the path never came near the surface.
    if (C.z < h + 4.0f + 1e-3f) ++lifted;
    EXPECT_VEC_NEAR(camera->M().vFacing, Unit(watched->M().vPosition - C), 1e-4f);
  }
  EXPECT_GT(lifted, 0);  // the pull toward the floor brought it down to the clearance
}

// The position picks the behaviour: below 9000 the camera moves, from 9000 to 10000 it only turns,
// and past 10000 it takes a single nudge. The word -1 reaches the last range because it is read as
// a huge unsigned number.
TEST_F(processes_CameraViews, TheWavePathByPosition) {
  MotionModel* tracked = AddModel(0, 1, 0.0f, -20.0f);
  MotionModel* watched = AddModel(6, 2, 30.0f, 10.0f);
  camera->SetModelToTrack(tracked);
  camera->SetWatchedModel(watched);
  const Vec3 start = {-40.0f, 60.0f, -30.0f};
  const Vec3 offset = {1.5f, 0.0f, -2.0f};
  const Vec3 t = tracked->M().vPosition, w = watched->M().vPosition;
  struct Case {
    const char* name;
    std::int32_t word;
    bool watchRok;
    Vec3 moved;  // after the first frame
    bool faces;
    bool offsetUsed;
  } const cases[] = {
      {"below 9000: toward the goal point between the two", 5000, true, {}, true, false},
      {"9000 to 10000: only the facing", 9500, true, start, true, false},
      {"-1, past 10000: nudged once by twice the offsets", -1, true, start + offset * 2.0f, true, true},
      {"-1 without Watch Rok: nudged, not turned", -1, false, start + offset * 2.0f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Decides whether the nudged camera also turns to the watched model. The last two rows differ
    // in nothing else.
    WatchRok = c.watchRok;
    CSurfaceMotion& cam = camera->M();
    // Position, velocity, facing and eye offset are all set again for each row, since a frame
    // changes the camera and a nudge uses the offset up.
    cam.vPosition = start;
    cam.vVelocity = {0.5f, 0.0f, 0.0f};
    cam.vFacing = {0.0f, 0.0f, -1.0f};
    *camera->pEyeOffset = offset;
    auto* traj = Take<CTrackTraj>();
    traj->SetWave();
    traj->SetPosition(c.word);
    Frame();
    Vec3 moved = c.moved;
    if (c.word >= 0 && c.word < 9000) {
      // First a fifth of the way to the midpoint of the two models, then 0.2 along x and a tenth
      // of the way to (104, 0, 0). In x: -40 goes to -29, then -29 + 0.2 + 13.3 = -15.5. In y: 60
      // goes to 47 and then to 42.3.
      const Vec3 C1 = start + ((t + w) * 0.5f - start) * 0.2f;
      moved = C1 + Vec3{0.2f, 0.0f, 0.0f} + (Vec3{104.0f, 0.0f, 0.0f} - C1) * 0.1f;
    }
    EXPECT_VEC_NEAR(cam.vPosition, moved, 1e-4f);
    EXPECT_VEC_NEAR(cam.vFacing, (c.faces ? Unit(w - cam.vPosition) : Vec3{0.0f, 0.0f, -1.0f}), 1e-5f);
    // A tolerance of 0 is meant: a used offset is cleared to exactly zero, and an unused one must
    // not be touched at all.
    EXPECT_VEC_NEAR(*camera->pEyeOffset, c.offsetUsed ? Vec3{} : offset, 0.0f);
    if (c.offsetUsed) {
      Frame();  // once only: the offsets are used up
      EXPECT_VEC_NEAR(cam.vPosition, moved, 0.0f);
    }
    // Taken off the camera so that the next row's process is the only one that moves it.
    traj->Detach();
  }
}

// A width of zero or less selects the held mode, in which the camera does not move. With no model
// to track, the process falls back on the scene's controlled model and stores it in the camera.
TEST_F(processes_CameraViews, AHeldTrajectoryCameraStaysAndATrackedModelIsFoundForIt) {
  MotionModel* controlled = AddModel(3, 1, 10.0f, 10.0f);
  MotionModel* watched = AddModel(6, 2, 30.0f, 10.0f);
  scene.nControlledId = 3;
  camera->SetModelToTrack(nullptr);
  camera->SetWatchedModel(watched);
  const Vec3 start = {-40.0f, 60.0f, -30.0f};
  camera->M().vPosition = start;
  auto* traj = Take<CTrackTraj>();
  traj->SetInsetEllipse(-1.0f, 10.0f);
  Frame();
  EXPECT_EQ(camera->GetModelToTrack(), controlled);
  EXPECT_VEC_NEAR(camera->M().vPosition, start, 0.0f);
  // nPositionIndex is the place of the next sample, so the one before it is what this frame wrote.
  // A held camera must still feed the ring, or the mean would go on showing older views.
  EXPECT_VEC_NEAR(camera->PositionRing[camera->nPositionIndex - 1], start, 0.0f);  // the held view is a sample
}

// Attaching a process of type 19 or 20 sets the flag on the model that is tracked at that moment;
// the other types leave it alone. The model must therefore be chosen before Take.
TEST_F(processes_CameraViews, TheTrackedModelOfTheFollowingCamerasIsAlwaysDrawn) {
  MotionModel* tracked = AddModel(0, 1, 10.0f, 10.0f);
  struct Case {
    int type;
    bool drawn;
  } const cases[] = {{19, true}, {20, true}, {21, false}, {22, false}, {34, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Cleared for each row, so that a set bit can only come from this row's process.
    tracked->nFlags = 0;
    camera->SetModelToTrack(tracked);
    CProcess* p = Take(c.type);
    EXPECT_EQ((tracked->nFlags & CModel::kAlwaysDrawn) != 0, c.drawn);
    // The trajectory camera starts its own point at the camera's present place, so taking it over
    // causes no jump.
    if (c.type == CTrackTraj::kType) EXPECT_VEC_NEAR(static_cast<CTrackTraj*>(p)->vPoint, camera->M().vPosition, 0.0f);
    p->Detach();
  }
}

// The eye offset is read as y back and z up; the x of 9 in the second row must have no effect. The
// camera stands on the line from the watched model through the raised tracked one and looks at the
// midpoint of the two.
TEST_F(processes_CameraViews, TheWatchCameraStandsBehindTheTrackedModel) {
  MotionModel* tracked = AddModel(0, 1, 10.0f, 20.0f);
  MotionModel* watched = AddModel(6, 2, 30.0f, -10.0f);
  camera->SetModelToTrack(tracked);
  camera->SetWatchedModel(watched);
  auto* watch = Take<CWatch>();
  const Vec3 t = tracked->M().vPosition, w = watched->M().vPosition;
  struct Case {
    const char* name;
    Vec3 offset;
  } const cases[] = {{"no offset: on the model", {0, 0, 0}}, {"6 back, 2 up", {9.0f, 6.0f, 2.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *camera->pEyeOffset = c.offset;
    Frame();
    // The raise comes before the direction is taken. The line back from the watched model
    // therefore starts at the raised point, and the 6 units back run along that slope and not
    // level.
    const Vec3 raised = t + Vec3{0.0f, 0.0f, c.offset.z};
    const Vec3 C = raised - Unit(w - raised) * c.offset.y;
    EXPECT_VEC_NEAR(camera->M().vPosition, C, 1e-4f);
    EXPECT_VEC_NEAR(camera->M().vFacing, Unit((t + w) * 0.5f - C), 1e-5f);
  }
  (void)watch;
}

// Message 53 means there is nobody to frame, message 79 that the receiver is out of reach. Both
// are sent again in each frame in which they hold, hence counts equal to the number of frames.
TEST_F(processes_CameraViews, ThePassCameraPostsWhenThereIsNoPassToFrame) {
  PartsModel* passer = AddDromer(0, 0.0f, 0.0f);
  MotionModel* receiver = AddModel(1, 1, 0.0f, 0.0f);
  MotionModel* rok = AddModel(6, 2, 0.0f, 0.0f);
  const Vec3 P = passer->Part(0) + Vec3{0.0f, 0.0f, 2.0f};  // the lead point of a passer at rest
  const Vec3 behind = {0.0f, -12.0f, 2.0f};                 // the camera's start from it
  CAttachRecord byPasser;
  byPasser.nOwnerId = 0;
  // The order must match the array of models built in the loop, which is indexed by these values.
  enum Watched { kNone, kPasser, kReceiver, kRok };
  struct Case {
    const char* name;
    Watched watched;
    Vec3 at;  // of the watched model from the lead point
    bool carried;
    Vec3 previous;  // the shared velocity of the frame before
    int frames;
    int no, away;  // messages 53 and 79
    bool moves;
  } const cases[] = {
      {"nobody to watch", kNone, {}, false, {}, 3, 3, 0, false},
      {"the passer watches itself", kPasser, {}, false, {}, 3, 3, 0, false},
      {"a receiver close ahead", kReceiver, {0.0f, 20.0f, -4.0f}, false, {}, 3, 0, 0, true},
      {"a receiver 60 ahead", kReceiver, {0.0f, 60.0f, -4.0f}, false, {}, 3, 0, 3, true},
      {"a receiver behind the camera", kReceiver, {0.0f, -30.0f, -4.0f}, false, {}, 1, 0, 1, true},
      {"the Rok the passer carries", kRok, {0.0f, 20.0f, -4.0f}, true, {}, 3, 3, 0, true},
      {"the Rok free", kRok, {0.0f, 20.0f, -4.0f}, false, {}, 3, 0, 0, true},
      {"pushed sideways last frame: away", kReceiver, {20.0f, 45.0f, -4.0f}, false, {5.0f, 0, 0}, 1, 0, 1, true},
      {"without it the same receiver is in reach", kReceiver, {20.0f, 45.0f, -4.0f}, false, {}, 1, 0, 0, true},
  };
  // When the Rok is carried by the tracked passer, message 53 is posted but the camera goes on
  // moving. With nobody watched, or with the passer watching itself, it does not move at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.ClearMessages();
    rok->M().pAttach = c.carried ? &byPasser : nullptr;
    receiver->M().vPosition = P + c.at;
    rok->M().vPosition = P + c.at;
    CModel* const watched[] = {nullptr, passer, receiver, rok};
    camera->SetModelToTrack(passer);
    camera->SetWatchedModel(watched[c.watched]);
    CSurfaceMotion& cam = camera->M();
    cam.vPosition = P + behind;
    cam.vVelocity = {0.0f, 0.0f, 0.0f};
    // Brings the mean up to date with the new start position, so that the value saved next is a
    // fair base for the comparison after the frames.
    camera->UpdateBuffers();
    const Vec3 mean = camera->MeanPosition;
    // This velocity is static and shared, and each frame overwrites it with the passer's own. A
    // preset value can therefore act in the first frame only, which is why the two sideways rows
    // run a single frame.
    CTrackPasser_Receiver::vPrevVelocity = c.previous;
    auto* pass = Take<CTrackPasser_Receiver>();
    for (int f = 0; f < c.frames; ++f) Frame();
    EXPECT_EQ(Posted(Sceneman::kMainCamera, CTrackPasser_Receiver::kNoReceiverMessage), c.no);
    EXPECT_EQ(Posted(Sceneman::kMainCamera, CTrackPasser_Receiver::kReceiverAwayMessage), c.away);
    if (c.moves) {
      // Only that the camera left its start is checked here; the exact path is no concern of this
      // test.
      EXPECT_GT(Vec3Length(cam.vPosition - (P + behind)), 0.1f);
    } else {
      EXPECT_VEC_NEAR(cam.vPosition, (P + behind), 0.0f);
      EXPECT_VEC_NEAR(camera->MeanPosition, mean, 0.0f);  // no view of the frame went into the ring
    }
    EXPECT_VEC_NEAR(CTrackPasser_Receiver::vPrevVelocity, passer->M().vVelocity, 0.0f);
    pass->Detach();
  }
  // The attach record is a local, so the Rok lets go of it before the test ends.
  rok->M().pAttach = nullptr;
}

TEST_F(processes_CameraViews, TheHeadCameraRidesOnTheDromersHead) {
  PartsModel* dromer = AddDromer(0, 10.0f, -30.0f);
  dromer->M().vFacing = Unit({1.0f, 2.0f, 0.0f});
  MotionModel* rok = AddModel(6, 2, 20.0f, 0.0f);
  MotionModel* goal = AddModel(7, 5, 0.0f, 180.0f);
  pHud = &hud;
  // Off the middle on purpose, so that the 0.5 found afterwards is known to come from Init.
  camera->ReticlePos[0] = camera->ReticlePos[1] = 0.1f;
  // Nobody chose a model to track, so dromer 0 below is Init's own choice. The reticle move of
  // (52, 37) is half of the free room of 104 x 74.
  auto* head = Take<COffsetTrack>();
  // Init: the reticle in the middle of the window's free room (104 x 74), dromer 0, rings of one.
  EXPECT_EQ(camera->ReticlePos[0], 0.5f);
  EXPECT_EQ(camera->ReticlePos[1], 0.5f);
  ASSERT_EQ(hud.aMoves.size(), 1u);
  EXPECT_EQ(hud.aMoves[0].x, 52);
  EXPECT_EQ(hud.aMoves[0].y, 37);
  EXPECT_EQ(camera->GetModelToTrack(), dromer);
  EXPECT_EQ(camera->PositionRingLength, 1);
  EXPECT_EQ(camera->FacingRingLength, 1);

  const Vec3 eye = dromer->Part(COffsetTrack::kHeadComponent);
  const Vec3 f = dromer->M().vFacing;
  struct Case {
    const char* name;
    CModel* watched;
    Vec3 C, look;
  };
  // For the Rok the camera stands 150 along the dromer's facing from the head and 10 higher. It
  // looks back at a point 20 short of the Rok along that facing, raised by 4.
  const Vec3 ahead = eye + f * 150.0f + Vec3{0.0f, 0.0f, 10.0f};
  const Vec3 low = {eye.x, eye.y, -10.0f};
  // For a goal the head is first brought to z = -10. The camera then stands on the line from there
  // to the goal, 100 from the goal, and looks at a point 4 above it.
  const Vec3 far = goal->M().vPosition - Unit(goal->M().vPosition - low) * 100.0f;
  const Case cases[] = {
      {"nothing watched: along the dromer's facing", nullptr, eye, f},
      {"the Rok: far ahead, looking back at it", rok, ahead,
       Unit(rok->M().vPosition - f * 20.0f - ahead + Vec3{0.0f, 0.0f, 4.0f})},
      {"a goal: 100 from it", goal, far, Unit(goal->M().vPosition - far + Vec3{0.0f, 0.0f, 4.0f})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->SetWatchedModel(c.watched);
    Frame();
    EXPECT_VEC_NEAR(camera->M().vPosition, c.C, 1e-3f);
    EXPECT_VEC_NEAR(camera->M().vFacing, c.look, 1e-5f);
    // The rings were cut to length one, so the mean is the last sample and must follow each jump
    // without delay.
    EXPECT_VEC_NEAR(camera->MeanPosition, c.C, 1e-3f);
  }
  EXPECT_EQ(hud.aMoves.size(), 1u);  // ViewMode 0: the reticle stays
  (void)head;
}

// A turn key takes precedence over Forward and Stop, and opposite keys cancel. x grows to the
// right and y grows downward, so Forward makes y smaller.
TEST_F(processes_CameraViews, TheDriversKeysMoveTheReticle) {
  PartsModel* driver = AddDromer(0, 0.0f, 0.0f);
  PartsModel* carrier = AddDromer(1, 10.0f, 0.0f);
  carrier->pRatings = new CRatings;
  // The step follows the shot power of whoever carries the Rok, not of the driver: 16 doubles it.
  // Three frames then move the reticle by 6/18, from 0.5 to about 0.167.
  carrier->pRatings->Set(id_RAT_ShotPower, 16.0f);
  MotionModel* rok = AddModel(6, 2, 10.0f, 0.0f);
  CAttachRecord carried;
  carried.nOwnerId = 1;
  pHud = &hud;
  // The reticle's step per frame as a share of the window's free room. Three frames move it by
  // 1/6, and thirty would move it by 1.67, so those rows must stop at the edge.
  const float S = 1.0f / 18.0f;
  using K = CSurfaceMotion;
  struct Case {
    const char* name;
    std::int32_t mode;
    std::uint16_t keys;
    bool rokCarried;
    bool human;
    int frames;
    float x, y;
  } const cases[] = {
      {"ViewMode 0: never", 0, K::kRotateRight | K::kForward, false, true, 30, 0.5f, 0.5f},
      {"RotateRight to the right edge and no further", 2, K::kRotateRight, false, true, 30, 1.0f, 0.5f},
      {"RotateLeft", 1, K::kRotateLeft, false, true, 3, 0.5f - 3 * S, 0.5f},
      {"Forward up", 3, K::kForward, false, true, 3, 0.5f, 0.5f - 3 * S},
      {"Stop down to the bottom edge", 2, K::kStop, false, true, 30, 0.5f, 1.0f},
      {"Forward with RotateLeft: only the turn", 2, K::kForward | K::kRotateLeft, false, true, 3, 0.5f - 3 * S, 0.5f},
      {"Stop with RotateRight: only the turn", 2, K::kStop | K::kRotateRight, false, true, 3, 0.5f + 3 * S, 0.5f},
      {"both turn keys", 2, K::kRotateLeft | K::kRotateRight | K::kForward, false, true, 3, 0.5f, 0.5f},
      {"Forward and Stop", 2, K::kForward | K::kStop, false, true, 3, 0.5f, 0.5f},
      {"a carrier of shot power 16: twice as fast", 2, K::kForward, true, true, 3, 0.5f, 0.5f - 6 * S},
      {"no human dromer", 2, K::kForward, false, false, 3, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rok->M().pAttach = c.rokCarried ? &carried : nullptr;
    // Only a human dromer's keys count. Without one the reticle keeps its place, yet it is still
    // sent to the display in each frame.
    scene.apHumanDromers[0] = c.human ? driver : nullptr;
    driver->M().nKeys = c.keys;
    camera->ViewMode = c.mode;
    auto* head = Take<COffsetTrack>();
    // Init puts the reticle back in the middle and sends that as a move, so the list is emptied
    // after Take and not before it.
    hud.aMoves.clear();
    for (int f = 0; f < c.frames; ++f) Frame();
    EXPECT_NEAR(camera->ReticlePos[0], c.x, 1e-5f);
    EXPECT_NEAR(camera->ReticlePos[1], c.y, 1e-5f);
    if (c.mode == 0) {
      EXPECT_TRUE(hud.aMoves.empty());
    } else {
      ASSERT_EQ(hud.aMoves.size(), static_cast<std::size_t>(c.frames));
      // The share becomes a pixel position by cutting off the fraction: at x = 1/3, 104 * 0.333 is
      // 34.67 and gives 34.
      EXPECT_EQ(hud.aMoves.back().x, static_cast<int>(104.0f * camera->ReticlePos[0]));
      EXPECT_EQ(hud.aMoves.back().y, static_cast<int>(74.0f * camera->ReticlePos[1]));
    }
    head->Detach();
  }
  rok->M().pAttach = nullptr;
  scene.apHumanDromers[0] = nullptr;
}

TEST_F(processes_CameraViews, TheCandyCameraKeepsItsOffsetInsideTheCameraBowl) {
  PartsModel* dromer = AddDromer(2, 0.0f, 0.0f);
  scene.nControlledId = 2;
  // Set before Take, because the camera reads the clock once, when it is attached.
  scene.Timing.uNow = 4321;
  auto* candy = Take<CCircleTrack>();
  EXPECT_EQ(candy->nStartTime, 4321u);
  struct Case {
    const char* name;
    Vec2 at;
    Vec3 offset;
    bool pulled;
  } const cases[] = {
      {"up in the air", {0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, false},
      {"on the floor: back onto the camera bowl", {60.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},
      {"near the north end", {0.0f, 178.0f}, {0.0f, 0.0f, 0.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MoveTo puts the dromer on the surface. The first row then lifts it to a z of -60, so that
    // the camera's place falls inside the camera bowl without a correction.
    MoveTo(dromer, c.at.x, c.at.y);
    if (!c.pulled) dromer->M().vPosition.z = -60.0f;  // in flight
    *camera->pEyeOffset = c.offset;
    // Cleared in each row to show that the camera finds the controlled dromer again by itself and
    // stores it.
    camera->SetModelToTrack(nullptr);
    Frame();
    const Vec3 p = dromer->M().vPosition;
    // The camera keeps the eye offset plus a fixed 12 in y and 0.5 in z. For the first row that is
    // (0 + 1, 0 + 2 + 12, -60 + 3 + 0.5) = (1, 14, -56.5).
    Vec3 C = {p.x + c.offset.x, p.y + c.offset.y + 12.0f, p.z + 0.5f};
    // Checks the row itself: a place that fell on the other side of the bowl than the row says
    // would leave its case untested.
    EXPECT_EQ(!CameraBowl().IsInside(C), c.pulled);
    if (c.pulled) {
      Vec3 near, far;
      // The line runs from the origin out to the wanted place and crosses the bowl exactly once.
      // That crossing is where the camera must end up, on the line and no farther out.
      ASSERT_EQ(CameraBowl().IntersectSegment(Vec3{0.0f, 0.0f, 0.0f}, C, near, far), 1);
      C = near;
    }
    EXPECT_VEC_NEAR(camera->M().vPosition, C, 1e-3f);
    EXPECT_VEC_NEAR(camera->M().vFacing, Unit(p - camera->M().vPosition), 1e-5f);
    EXPECT_EQ(camera->GetModelToTrack(), dromer);
  }
}

// The agenda runs in order of type. Types 19 to 22 stand before the view, which then reads the
// camera they have just moved; 25 and 34 stand behind it, so the view still reads the position of
// the frame before.
TEST_F(processes_CameraViews, TheViewSeesTheMoveOfTheTypesBeforeItThisFrameAndOfThoseAfterItNext) {
  PartsModel* tracked = AddDromer(0, 0.0f, 0.0f);
  MotionModel* watched = AddModel(6, 2, 20.0f, 30.0f);
  struct Case {
    int type;
    bool sameFrame;
  } const cases[] = {{19, true}, {20, true}, {21, true}, {22, true}, {25, false}, {34, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReleaseAgenda(camera);
    camera->SetModelToTrack(tracked);
    camera->SetWatchedModel(watched);
    camera->SetWatchedModel2(nullptr);
    *camera->pEyeOffset = {0.0f, 4.0f, 1.0f};
    camera->M().vPosition = {0.0f, -60.0f, -50.0f};
    // With rings of one sample the mean equals the newest sample. A longer ring would blend
    // several frames and hide whether the view is one frame late.
    camera->ResizePositionBuffer(1);
    camera->ResizeFacingBuffer(1);
    camera->UpdateBuffers();
    camera->aSeenPositions.clear();
    camera->nViews = 0;
    CProcess* track = Take(c.type);
    if (c.type == CTrackTraj::kType) static_cast<CTrackTraj*>(track)->SetEllipse();
    Take<CCameraView>();
    // The head of the agenda shows which of the two runs first. The view is attached last in each
    // row, so its place comes from the type and not from the order of the calls.
    ASSERT_EQ(camera->GetAgenda()->nType, c.sameFrame ? c.type : CCameraView::kType);
    for (int frame = 1; frame <= 4; ++frame) {
      SCOPED_TRACE(frame);
      // Steps of 100 along the path move the model far enough for the camera to move clearly in
      // each frame.
      const Vec2 p = PathAt(100 * frame, 0.0f);
      MoveTo(tracked, p.x, p.y);
      const Vec3 before = camera->M().vPosition;
      Frame();
      const Vec3 after = camera->M().vPosition;
      // If the camera stood still, the positions before and after would be the same and the
      // comparison below would prove nothing.
      ASSERT_GT(Vec3Length(after - before), 0.01f);
      ASSERT_EQ(camera->nViews, frame);
      EXPECT_VEC_NEAR(camera->aSeenPositions.back(), c.sameFrame ? after : before, 1e-4f);
    }
  }
}

// Type 20 falls back on the controlled model, so it fails only when that is missing too, as id 50
// is. Type 19 has no such fallback. Type 34 goes by the controlled model alone: it fails with a
// tracked model present, and again when the controlled one is not a dromer.
TEST_F(processes_CameraViews, MissingModelsAreFatal) {
  AddModel(0, 1, 0.0f, 0.0f);
  AddModel(6, 2, 20.0f, 30.0f);
  struct Case {
    int type;
    int tracked, watched, controlled;  // -1 none
    const char* message;               // null: nothing happens
  } const cases[] = {
      {19, -1, 6, 0, "CTrack::Process(): Null pointer for model to track\n"},
      {20, -1, 6, 50, "CTrackTraj::Process(): Null pointer for view owner\n"},
      {20, 0, -1, 0, "CTrackTraj::Process(): Null pointer for model to watch\n"},
      {21, 0, -1, 0, "CWatch::Process(): Null pointer for model to watch\n"},
      {21, -1, 6, 0, "CWatch::Process(): Null pointer for model to track\n"},
      {22, -1, 6, 0, "CTrackPasser_Receiver::Process(): Null pointer for model to track\n"},
      {34, 0, 6, 50, "CCircleTrack::Process(): Null pointer for model to track\n"},
      {34, 0, 6, 6, "CCircleTrack::Process(): Model to track is not a dromer\n"},
      {25, -1, 6, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.message ? c.message : "none");
    ReleaseAgenda(camera);
    platform::ClearMessageBoxes();
    scene.nControlledId = static_cast<std::int16_t>(c.controlled);
    Take(c.type);
    // Written straight into the fields and after Take, because attaching may itself choose a model
    // to track, as the head camera does. The ids set here are the ones Process must meet.
    camera->ModelToTrack = c.tracked;
    camera->nWatchedModel = c.watched;
    const Vec3 start = camera->M().vPosition;
    if (c.message) {
      // The report is raised when the process runs, not when it is attached: Take stands outside
      // this check and must succeed.
      EXPECT_THROW(Frame(), FatalReport);
      EXPECT_EQ(LastBox(), c.message);
    } else {
      Frame();
      EXPECT_TRUE(platform::MessageBoxes().empty());
      EXPECT_VEC_NEAR(camera->M().vPosition, start, 0.0f);
    }
  }
}

TEST_F(processes_CameraViews, ACameraProcessOnAnotherModelDoesNothing) {
  MotionModel* dromer = AddModel(0, 1, 10.0f, 10.0f);
  const Vec3 start = dromer->M().vPosition;
  // All seven types are put on one dromer. None may move it or report a missing model, although
  // nothing was set up for them to track or watch.
  for (int type : {19, 20, 21, 22, 23, 25, 34}) Take(type, dromer);
  // Runs the dromer's own agenda directly, where the processes under test are attached; Frame is
  // the camera's way.
  dromer->M().Update();
  EXPECT_VEC_NEAR(dromer->M().vPosition, start, 0.0f);
  EXPECT_TRUE(platform::MessageBoxes().empty());
}

TEST_F(processes_CameraViews, EveryCameraProcessRunsLongOverMovingModels) {
  // Four dromers and the Rok on paths; the Rok is carried now and then, the tracked model changes, the
  // trajectory camera goes through its modes, the head camera's driver holds changing keys.
  PartsModel* dromers[4];
  for (int i = 0; i < 4; ++i) dromers[i] = AddDromer(i, 0.0f, 0.0f);
  MotionModel* rok = AddModel(6, 2, 0.0f, 0.0f);
  CAttachRecord carried;
  carried.nOwnerId = 1;
  pHud = &hud;
  scene.apHumanDromers[0] = dromers[0];
  for (int type : {19, 20, 21, 22, 25, 34}) {
    SCOPED_TRACE(type);
    // Each type starts with an empty agenda and the same camera position, velocity and offset, so
    // a failure belongs to the type named in the trace.
    ReleaseAgenda(camera);
    camera->M().vPosition = {0.0f, -120.0f, -30.0f};
    camera->M().vVelocity = {0.0f, 0.0f, 0.0f};
    *camera->pEyeOffset = {0.0f, 0.0f, 0.0f};
    camera->SetModelToTrack(dromers[0]);
    // Type 19 is run with nobody watched, while the others follow the Rok.
    camera->SetWatchedModel(type == 19 ? nullptr : rok);
    camera->SetWatchedModel2(nullptr);
    camera->ViewMode = 2;
    camera->nViews = 0;
    CProcess* track = Take(type);
    auto* traj = type == CTrackTraj::kType ? static_cast<CTrackTraj*>(track) : nullptr;
    Take<CCameraView>();
    for (int frame = 0; frame < 5000; ++frame) {
      SCOPED_TRACE(frame);
      for (int i = 0; i < 4; ++i) {
        // The phases of 0.9 for each dromer and 2.5 for the Rok spread the models along one path,
        // so distances and directions keep changing.
        const Vec2 p = PathAt(frame, 0.9f * static_cast<float>(i));
        MoveTo(dromers[i], p.x, p.y);
      }
      const Vec2 r = PathAt(frame, 2.5f);
      MoveTo(rok, r.x, r.y);
      // Free for frames 0 to 399, carried by dromer 1 for 400 to 799, and so on in turn.
      rok->M().pAttach = (frame / 400) % 2 ? &carried : nullptr;
      // The tracked dromer changes every 700 frames, in the middle of the cameras' movement. The
      // head camera is left out because it chooses dromer 0 for itself when attached.
      if (frame % 700 == 0 && type != COffsetTrack::kType) camera->SetModelToTrack(dromers[(frame / 700) % 4]);
      // A fresh offset every 500 frames, starting at 250. It falls between the mode changes of the
      // trajectory camera, which come at full thousands.
      if (frame % 500 == 250) *camera->pEyeOffset = {0.3f * static_cast<float>(frame % 3), -1.0f, 0.5f};
      // Goes through the key values 0 to 15, each held for 50 frames, so contradictory
      // combinations occur as well; the round repeats every 800 frames.
      dromers[0]->M().nKeys = static_cast<std::uint16_t>((frame / 50) % 16);
      if (traj && frame % 1000 == 0) {
        // Five steps fill the 5000 frames: the rail, then the wave from its start, the wave
        // turning only, the single nudge, and at last an ellipse of its own size, which is a rail
        // again.
        const int step = frame / 1000;
        if (step == 0) traj->SetEllipse();
        if (step == 1) traj->SetWave();
        if (step == 2) traj->SetPosition(9500);
        if (step == 3) traj->SetPosition(-1);
        if (step == 4) traj->SetInsetEllipse(60.0f, 150.0f);
      }
      // Some cameras post in each frame, so the messages are emptied every time and do not pile up
      // over the run.
      scene.ClearMessages();
      Frame();
      const CSurfaceMotion& cam = camera->M();
      // These stop at the first bad frame, since a value that is not finite would spread into all
      // later ones and bury the frame that caused it.
      ASSERT_TRUE(Vec3IsFinite(cam.vPosition) && Vec3IsFinite(cam.vFacing) && Vec3IsFinite(cam.vVelocity));
      ASSERT_TRUE(Vec3IsFinite(camera->MeanPosition) && Vec3IsFinite(camera->MeanFacing));
      ASSERT_TRUE(camera->ReticlePos[0] >= 0.0f && camera->ReticlePos[0] <= 1.0f);
      ASSERT_TRUE(camera->ReticlePos[1] >= 0.0f && camera->ReticlePos[1] <= 1.0f);
      // Exactly one view for each frame, whichever side of the view the process stands on in the
      // agenda.
      ASSERT_EQ(camera->nViews, frame + 1);
    }
  }
  rok->M().pAttach = nullptr;
  scene.apHumanDromers[0] = nullptr;
}

}  // namespace
