// Drome.h: the arena model (object 10), always drawn; the ramps (12-18), whose four plane faces are
// built from the box of their first component and tell which of them lies under a point.
#pragma once

#include <cstdint>

#include "world/Model.h"
#include "world/Surface.h"

class CDrome : public CModel {
 public:
  CDrome(int id, CObjectDef* def);
  ~CDrome() override;
};

class CRamp : public CModel {
 public:
  // The faces: the +x end, the -x end, the -z side, the +z side.
  static constexpr int kFaces = 4;
  // The ridge runs this share of the box's length along x at z = 0, at the top of the box.
  static constexpr float kRidgeShare = 0.33f;

  // x = fSlope x z + fOffset in the ramp's model x-z plane.
  struct DivideLine {
    float fSlope = 1.0f;
    float fOffset = 0.0f;
  };

  CRamp(int id, CObjectDef* def);
  ~CRamp() override;

  // The face over which the point lies; the faces are built on the first call, with the ramp's world
  // transform of that moment, and kept.
  CPlaneSurface* SurfaceAt(const Vec3& point);
  // The dividing lines and the faces from component 0's box and tWorld.
  void BuildSurfaces();
  // The face's number for the point, without building anything.
  int FaceIndexAt(const Vec3& point) const;

  DivideLine aDivide[kFaces];
  CPlaneSurface aFace[kFaces];
  std::int32_t bBuilt = 0;
};
