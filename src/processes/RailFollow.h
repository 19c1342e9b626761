// RailFollow.h: the rail follower: slides its model along the rim of the arena bowl, carried by its
// own velocity at an unchanged speed, facing along the rail.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Vector.h"
#include "processes/Process.h"
#include "processes/TrackCurve.h"

class CRailFollow : public CProcess {
 public:
  static constexpr std::int16_t kType = 12;
  // The bowl's semi-axes: the rail is its rim.
  static constexpr float kRailA = 105.0f;
  static constexpr float kRailB = 187.5f;
  static constexpr float kLocalZ = -1.0f;

  // The rail is built once here and kept across releases and reuses.
  CRailFollow();

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;

  CTrackCurve& Rail() { return *pRail; }

  // Fields of the owner's motion record, bound at Init.
  Vec3* pvVelocity = nullptr;
  Vec3* pvPosition = nullptr;
  Vec3* pvPrevPosition = nullptr;
  Vec3* pvFacing = nullptr;
  Vec3* pvNormal = nullptr;
  float* pfSpeed = nullptr;
  Vec3* pvNetPosition = nullptr;
  std::uint8_t* pbNetFresh = nullptr;
  Vec3* pvNetVelocity = nullptr;

 protected:
  void ClearFields() override;

 private:
  // The facing along the step, the velocity along it at the kept speed. A step too short to give a
  // direction keeps the old facing.
  void FaceAlong(const Vec3& step);

  std::unique_ptr<CTrackCurve> pRail;
};
