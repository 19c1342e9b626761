// OrientToMotion.h: the orientation process: builds the model's orientation from its motion facing and
// the surface normal under it, each frame.
#pragma once

#include <cstdint>

#include "core/Vector.h"
#include "processes/Process.h"

class CTransform;

class COrientToMotion : public CProcess {
 public:
  static constexpr std::int16_t kType = 16;
  // Body parts ride on a carrier that already gave them their forward direction.
  static constexpr int kFirstBodyPart = 94, kLastBodyPart = 101;
  static constexpr float kInPlaceNormalScale = 0.1f;
  static constexpr float kInPlaceLowestFacing = -0.3f;

  void Init(CModel* owner, Behavior* behavior) override;
  void Process(int pass) override;
  void ProcessRemote(int pass) override;
  // Turns the owner to face the model with that id at once.
  void SetTargetModel(std::int16_t objectId) override;

  // Bound at Init to the owner's motion record and orientation.
  Vec3* pvFacing = nullptr;
  Vec3* pvNormal = nullptr;
  float* pfAzimuth = nullptr;
  CTransform* ptOrient = nullptr;
  // Set by the in-place behaviour after Init: flattens the lean and limits the look down.
  std::uint8_t bInPlace = 0;

 protected:
  void ClearFields() override;

 private:
  void Orient();
};
