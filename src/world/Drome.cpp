// Drome.cpp: the arena model and the ramps' faces.
#include "world/Drome.h"

#include <cmath>

#include "graphics/ModComp.h"
#include "world/Collision.h"

namespace {

// The line through (xa, za) and (xb, zb) of the x-z plane, as x = slope x z + offset. Both ends at one z
// (a box without depth on that side) give the line across through the ridge end, x = ridge, which
// divides nothing the box holds; no slope without a value ever reaches the tests.
CRamp::DivideLine LineThrough(float slope, float offset, float ridge) {
  if (!std::isfinite(slope) || !std::isfinite(offset)) return {0.0f, ridge};
  return {slope, offset};
}

}  // namespace

CDrome::CDrome(int id, CObjectDef* def) : CModel(id, def) { nFlags |= kAlwaysDrawn; }

CDrome::~CDrome() = default;

CRamp::CRamp(int id, CObjectDef* def) : CModel(id, def) { nFlags |= kAlwaysDrawn; }

CRamp::~CRamp() = default;

void CRamp::BuildSurfaces() {
  bBuilt = 1;
  ModCompBounds box;
  if (pComponents && nComponents > 0) box = pComponents[0].GetBounds();
  const float x0 = box.fMinX, y0 = box.fMinY, z0 = box.fMinZ;
  const float x1 = box.fMaxX, y1 = box.fMaxY, z1 = box.fMaxZ;
  const float a = kRidgeShare * x1, b = kRidgeShare * x0;

  // Lines 0 and 1 bound the +x end, 2 and 3 the -x end: each runs from a corner to the ridge's end.
  {
    const float s0 = (a - x1) / -z0;
    aDivide[0] = LineThrough(s0, x1 - s0 * z0, a);
    aDivide[1] = LineThrough((x1 - a) / z1, a, a);
    const float s2 = (b - x0) / -z0;
    aDivide[2] = LineThrough(s2, x0 - s2 * z0, b);
    aDivide[3] = LineThrough((x0 - b) / z1, b, b);
  }

  const Vec3 P1 = TransformPoint(tWorld, {x1, y0, z0});
  const Vec3 P2 = TransformPoint(tWorld, {x0, y0, z0});
  const Vec3 P3 = TransformPoint(tWorld, {x0, y0, z1});
  const Vec3 P4 = TransformPoint(tWorld, {x1, y0, z1});
  const Vec3 Q1 = TransformPoint(tWorld, {a, y1, 0.0f});
  const Vec3 Q2 = TransformPoint(tWorld, {b, y1, 0.0f});
  const float friction = pMotion ? pMotion->fFriction : 0.0f;
  const float elasticity = pMotion ? pMotion->fElasticity : 0.0f;
  aFace[0].InitFromPoints(Q1, P4, P1, friction, elasticity);
  aFace[1].InitFromPoints(Q2, P2, P3, friction, elasticity);
  aFace[2].InitFromPoints(Q1, P1, P2, friction, elasticity);
  aFace[3].InitFromPoints(Q2, P3, P4, friction, elasticity);
}

int CRamp::FaceIndexAt(const Vec3& point) const {
  const Vec3 d = point - Vec3{tWorld.At(0, 3), tWorld.At(1, 3), tWorld.At(2, 3)};
  const float u = d.x * tWorld.At(0, 0) + d.y * tWorld.At(1, 0) + d.z * tWorld.At(2, 0);
  const float w = d.x * tWorld.At(0, 2) + d.y * tWorld.At(1, 2) + d.z * tWorld.At(2, 2);
  auto side = [&](int n) { return u - aDivide[n].fSlope * w - aDivide[n].fOffset; };
  if (side(0) >= 0.0f && side(1) >= 0.0f) return 0;
  if (side(2) < 0.0f && side(3) < 0.0f) return 1;
  return w < 0.0f ? 2 : 3;  // -0.0 is not below 0
}

CPlaneSurface* CRamp::SurfaceAt(const Vec3& point) {
  if (!bBuilt) BuildSurfaces();
  return &aFace[FaceIndexAt(point)];
}
