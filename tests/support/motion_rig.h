// motion_rig.h: a scene manager at the nominal frame time as the global one, the real process pools,
// fatal reports as exceptions, models that take every message kind, and surface fixtures, for the
// motion-record and glide tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "input/PhysicsTuning.h"
#include "processes/ProcessPools.h"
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
