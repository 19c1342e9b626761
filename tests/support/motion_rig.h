// motion_rig.h: a scene manager at the nominal frame time as the global one, the real process pools,
// fatal reports as exceptions, models that take every message kind, a dromer with a full set of
// parts, a camera that records its views, and surface fixtures, for the motion-record, glide and
// camera-process tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graphics/Hud.h"
#include "input/KeyboardController.h"
#include "input/PhysicsTuning.h"
#include "processes/CameraTracks.h"
#include "processes/ProcessPools.h"
#include "graphics/ModComp.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/Ratings.h"
#include "world/Sceneman.h"
#include "world/Surface.h"
#include "world/SurfaceMotion.h"
#include "world/config_support.h"

// A model of any type whose posts are all queued in the scene's message table.
class MotionModel : public CModel {
 public:
  explicit MotionModel(int id, int type = 24) : CModel(id, nullptr) {
    nObjType = type;
    for (auto& slot : abKindSlot) slot = 1;
  }
  CSurfaceMotion& M() { return *GetMotion(); }
};

// A dromer-like model with ten parts (the head camera rides on part 9), or as many as asked (the hand is
// part 15); PlaceParts stands part n at n x 0.3 above the motion position, as a rig's frame would after
// the transforms are built.
class PartsModel : public MotionModel {
 public:
  static constexpr int kParts = 10;
  explicit PartsModel(int id, int type = 1, int parts = kParts)
      : MotionModel(id, type), parts_(static_cast<std::size_t>(parts)) {
    pComponents = parts_.data();
    nComponents = static_cast<std::int16_t>(parts);
  }
  ~PartsModel() override {
    pComponents = nullptr;
    nComponents = 0;
  }
  void PlaceParts() {
    const Vec3 p = M().vPosition;
    for (int n = 0; n < nComponents; ++n) {
      CTransform& w = parts_[static_cast<std::size_t>(n)].tWorld;
      w.At(0, 3) = p.x;
      w.At(1, 3) = p.y;
      w.At(2, 3) = p.z + 0.3f * static_cast<float>(n);
    }
  }
  Vec3 Part(int n) const {
    const CTransform& w = parts_[static_cast<std::size_t>(n)].tWorld;
    return {w.At(0, 3), w.At(1, 3), w.At(2, 3)};
  }

 private:
  std::vector<CModComp> parts_;
};

// A camera that takes every message kind and records what each call of its view saw.
class RecordingCamera : public Camera {
 public:
  explicit RecordingCamera(int id) : Camera(id, nullptr) {
    nObjType = 6;
    for (auto& slot : abKindSlot) slot = 1;
  }
  void ViewIt() override {
    ++nViews;
    aSeenPositions.push_back(MeanPosition);
    aSeenFacings.push_back(MeanFacing);
  }
  CSurfaceMotion& M() { return *GetMotion(); }

  int nViews = 0;
  std::vector<Vec3> aSeenPositions, aSeenFacings;
};

// A keyboard controller (object 86) that takes every message kind, so its posts are queued too.
class RecordingKeyboard : public CKeyboardController {
 public:
  RecordingKeyboard() {
    for (auto& slot : abKindSlot) slot = 1;
  }
};

// A flat surface that has no normal anywhere.
class NoNormalSurface : public CPlaneSurface {
 public:
  NoNormalSurface() : CPlaneSurface(Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f) {}
  Vec3* NormalAt(const Vec3&) override { return nullptr; }
};

inline float Dot3(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 Add3(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Mul3(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

inline Vec3 Unit(Vec3 v) {
  Vec3Normalize(v);
  return v;
}

// The free processes of every pool, to compare before and after a test's processes went back.
inline std::vector<int> PoolFreeCounts() {
  std::vector<int> counts;
  for (int t = 0; t < kProcessTypes; ++t) counts.push_back(ProcessPoolTable[t] ? ProcessPoolTable[t]->GetFreeCount() : -1);
  return counts;
}

// The common bound of a motion process's frame: a finite position, moved no more than twice the
// owner's top speed (plus a slack the caller names, such as half a frame of a flight's gravity) since
// the frame before. The designed snaps (onto a carrier, onto the rim, into a hand) are the caller's to
// leave out.
inline ::testing::AssertionResult StepWithinTwiceTopSpeed(const Vec3& before, const Vec3& after, float topSpeed,
                                                          float slack = 1e-4f) {
  if (!Vec3IsFinite(after)) return ::testing::AssertionFailure() << "the position is not finite";
  const float step = Vec3Length(after - before);
  if (step > 2.0f * topSpeed + slack)
    return ::testing::AssertionFailure() << "a step of " << step << " at top speed " << topSpeed;
  return ::testing::AssertionSuccess();
}

// Runs frames of a model (its motion record's Update) under that bound, except on the frames where
// `snap` allows a designed jump. It stops early when the agenda empties; gives the number of frames run.
template <class Snap>
int ExpectBoundedSteps(CModel* model, int frames, Snap snap) {
  CSurfaceMotion& m = *model->GetMotion();
  int frame = 0;
  for (; frame < frames && model->GetAgenda(); ++frame) {
    const Vec3 before = m.vPosition;
    m.Update();
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_TRUE(Vec3IsFinite(m.vPosition));
    // A flight's step adds half a frame of gravity to its velocity.
    if (!snap(frame)) {
      EXPECT_TRUE(StepWithinTwiceTopSpeed(before, m.vPosition, m.fTopSpeed, 0.5f * m.fGravityStep + 1e-4f));
    }
  }
  return frame;
}
inline int ExpectBoundedSteps(CModel* model, int frames) {
  return ExpectBoundedSteps(model, frames, [](int) { return false; });
}

// Follows one motion record that something else steps, frame by frame, under the same bound.
class MotionStepCheck {
 public:
  explicit MotionStepCheck(const CSurfaceMotion& m) : m_(m), last_(m.vPosition) {}
  void AfterFrame(bool snap = false) {
    const Vec3 p = m_.vPosition;
    EXPECT_TRUE(Vec3IsFinite(p)) << "frame " << frame_;
    if (!snap) {
      EXPECT_TRUE(StepWithinTwiceTopSpeed(last_, p, m_.fTopSpeed)) << "frame " << frame_;
    }
    fLongest = std::max(fLongest, snap ? 0.0f : Vec3Length(p - last_));
    last_ = p;
    ++frame_;
  }
  float fLongest = 0.0f;

 private:
  const CSurfaceMotion& m_;
  Vec3 last_;
  int frame_ = 0;
};

#define EXPECT_VEC_NEAR(a, b, eps)            \
  do {                                        \
    const Vec3 va_ = (a), vb_ = (b);          \
    EXPECT_NEAR(va_.x, vb_.x, eps) << "x";    \
    EXPECT_NEAR(va_.y, vb_.y, eps) << "y";    \
    EXPECT_NEAR(va_.z, vb_.z, eps) << "z";    \
  } while (0)

class MotionTest : public ConfigTest {
 protected:
  static constexpr float S = 1.0f / 18.0f;

  void SetUp() override {
    ConfigTest::SetUp();
    savedScene_ = pSceneman;
    savedTuning_ = PhysicsTuning;
    PhysicsTuning = PhysicsTuningValues{};
    pSceneman = &scene;
    scene.SetTimingDefaults();
    scene.Timing.fGravityStep = 32.0f * scene.Timing.fFrameTimeSq;
    CreateProcessPools();
    PrefillProcessPools();
  }
  void TearDown() override {
    scene.Destroy();  // the registered models, then the pools their agendas go back to
    PhysicsTuning = savedTuning_;
    pSceneman = savedScene_;
    ConfigTest::TearDown();
  }

  // A model in slot id of the scene (which deletes it), standing on the surface at (x, y).
  MotionModel* Add(int id, int type, CSurface* surface, float x, float y) {
    auto* model = new MotionModel(id, type);
    scene.RegisterModel(id, model);
    CSurfaceMotion& m = model->M();
    m.pSurface = surface;
    m.vPosition = {x, y, surface->HeightAt(x, y)};
    m.vPrevPosition = m.vPosition;
    m.vNormal = *surface->NormalAt(m.vPosition);
    return model;
  }

  // The queued messages of a kind to a target.
  int Posted(int target, int kind) const {
    int n = 0;
    for (int i = 0; i < scene.nMessages; ++i)
      if (scene.anMsgTarget[i] == target && scene.anMsgKind[i] == kind) ++n;
    return n;
  }

  CPlaneSurface flat{Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f};

 private:
  Sceneman* savedScene_ = nullptr;
  PhysicsTuningValues savedTuning_;
};

// A HUD with the panel HUD's shot-camera window (124 x 84) and a 20 x 10 reticle, recording where the
// reticle is moved.
class ReticleHud : public CHud {
 public:
  void Draw(int) override {}
  void DrawText(int, HDC) override {}
  void GetShotCameraSize(int* width, int* height) override {
    *width = 124;
    *height = 84;
  }
  void GetReticleSize(int* width, int* height) override {
    *width = 20;
    *height = 10;
  }
  void SetReticlePos(int x, int y) override { aMoves.push_back({x, y}); }

  struct Move {
    int x, y;
  };
  std::vector<Move> aMoves;
};

// The motion rig with the main camera in its slot, the camera tuning values at their defaults (put
// back afterwards), and models that stand on the arena bowl and move along paths.
class CameraTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    savedHud_ = pHud;
    pHud = nullptr;
    const float tuning[5] = {LookHeight, TrackingHeight, MinHeight, SolarWindFactor, SteadyCamBufferFactor};
    std::copy(tuning, tuning + 5, savedTuning_);
    savedFlags_[0] = SmartCam;
    savedFlags_[1] = WatchRok;
    LookHeight = 2.0f;
    TrackingHeight = 0.5f;
    MinHeight = 1.0f;
    SolarWindFactor = 30.0f;
    SteadyCamBufferFactor = 0.9f;
    SmartCam = 0;
    WatchRok = 1;
    CTrackPasser_Receiver::vPrevVelocity = {0.0f, 0.0f, 0.0f};
    camera = new RecordingCamera(Sceneman::kMainCamera);
    scene.RegisterModel(Sceneman::kMainCamera, camera);
    scene.nControlledId = 0;
  }
  void TearDown() override {
    MotionTest::TearDown();
    pHud = savedHud_;
    LookHeight = savedTuning_[0];
    TrackingHeight = savedTuning_[1];
    MinHeight = savedTuning_[2];
    SolarWindFactor = savedTuning_[3];
    SteadyCamBufferFactor = savedTuning_[4];
    SmartCam = savedFlags_[0];
    WatchRok = savedFlags_[1];
    CTrackPasser_Receiver::vPrevVelocity = {0.0f, 0.0f, 0.0f};
  }

  // A process of the type from its pool, initialised for the owner and attached.
  CProcess* Take(int type, CModel* owner = nullptr) {
    CProcess* p = ProcessPoolTable[type]->Acquire();
    p->Init(owner ? owner : camera, nullptr);
    p->Attach();
    return p;
  }
  template <class T>
  T* Take(CModel* owner = nullptr) {
    return static_cast<T*>(Take(T::kType, owner));
  }

  // The camera's whole frame: its agenda's pass.
  void Frame() { camera->M().Update(); }

  void SetFrameRate(float rate) {
    scene.Timing.fFrameRate = scene.Timing.fPrevFrameRate = rate;
    scene.Timing.fFrameTime = scene.Timing.fPrevFrameTime = 1.0f / rate;
  }

  // A dromer with its ten parts, or any other model, standing on the bowl at (x, y) facing +y.
  PartsModel* AddDromer(int id, float x, float y) {
    auto* d = new PartsModel(id, 1);
    Stand(d, x, y);
    return d;
  }
  MotionModel* AddModel(int id, int type, float x, float y) {
    auto* m = new MotionModel(id, type);
    Stand(m, x, y);
    return m;
  }
  // Moves a model to (x, y) on the bowl, its velocity, speed and facing following the move.
  static void MoveTo(MotionModel* model, float x, float y) {
    CSurfaceMotion& m = model->M();
    const Vec3 p = {x, y, ArenaBowl().HeightAt(x, y)};
    const Vec3 step = p - m.vPosition;
    m.vPrevPosition = m.vPosition;
    m.vPosition = p;
    m.vVelocity = step;
    m.fSpeed = Vec3Length(step);
    if (m.fSpeed > 1e-6f) m.vFacing = Unit(step);
    if (const Vec3* n = ArenaBowl().NormalAt(p)) m.vNormal = *n;
    if (auto* parts = dynamic_cast<PartsModel*>(model)) parts->PlaceParts();
  }
  // A point of a closed path inside the bowl that moves less than one unit a frame.
  static Vec2 PathAt(int frame, float phase) {
    const float k = static_cast<float>(frame);
    return {40.0f * std::sin(0.01f * k + phase), 70.0f * std::sin(0.012f * k + 2.0f * phase)};
  }

  RecordingCamera* camera = nullptr;
  ReticleHud hud;  // the HUD while a test makes it the one

 private:
  void Stand(MotionModel* model, float x, float y) {
    scene.RegisterModel(model->GetID(), model);
    CSurfaceMotion& m = model->M();
    m.pSurface = &ArenaBowl();
    m.vPosition = {x, y, ArenaBowl().HeightAt(x, y)};
    m.vFacing = {0.0f, 1.0f, 0.0f};
    MoveTo(model, x, y);
    m.vVelocity = {0.0f, 0.0f, 0.0f};
    m.fSpeed = 0.0f;
  }

  CHud* savedHud_ = nullptr;
  float savedTuning_[5] = {};
  std::uint8_t savedFlags_[2] = {};
};
