// SurfaceGlide.h: the surface glide: the skating move of a model over the arena surface, with the
// slope pull, friction, top speed and the spin of a slow reversal; and the following of a remote model.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "processes/Process.h"

class CSurface;
class CSurfaceMotion;

class CSurfaceGlide : public CProcess {
 public:
  static constexpr std::int16_t kType = 11;
  static constexpr int kAboveSurfaceMessage = 9;
  static constexpr int kSlowMessage = 94;
  static constexpr float kFastEnough = 30.0f;  // distance per second: above it the slope always pulls
  static constexpr std::int32_t kMaxNetLagMs = 1000;  // extrapolation of received positions stops here

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;

  // Fields of the owner's motion record, bound at Init.
  float* pfFriction = nullptr;
  float* pfTopSpeed = nullptr;
  float* pfSpeedFactor = nullptr;
  float* pfGravityStep = nullptr;
  float* pfSpeed = nullptr;
  Vec3* pvVelocity = nullptr;
  Vec3* pvFacing = nullptr;
  Vec3* pvPrevFacing = nullptr;
  Vec3* pvPosition = nullptr;
  Vec3* pvPrevPosition = nullptr;
  Vec3* pvNormal = nullptr;
  Vec3* pvForce = nullptr;
  Vec3* pvSidePush = nullptr;
  Vec3* pvNetVelocity = nullptr;
  Vec3* pvNetPosition = nullptr;
  std::uint8_t* pbNetFresh = nullptr;
  std::uint32_t* pnNetTime = nullptr;
  Vec3* pvTarget = nullptr;
  CSurface* pSurface = nullptr;
  std::int32_t nLocal = 0;  // 1: the remote pass runs the local step

 protected:
  void ClearFields() override;

 private:
  CSurfaceMotion* Motion() const;
  void LocalStep();
  void RemoteStep();
  // The top speed of this frame before friction.
  float MaxSpeed() const;
};
