// Surface.h: the ground shapes models move on and bounce off: planes, ellipsoids and the arena bowl.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Transform.h"
#include "core/Vector.h"

// Arena units with z up; the bowl's rim lies in z = 0 and its floor at z = -c.
class CSurface {
 public:
  static constexpr std::int32_t kPlane = 0;
  static constexpr std::int32_t kEllipsoid = 2;

  CSurface() = default;
  virtual ~CSurface() = default;
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  // Destroys a surface made with new; gives null, so `p = CSurface::DeleteIfNotNull(p)` clears the pointer.
  static CSurface* DeleteIfNotNull(CSurface* surface);

  virtual float HeightAt(float x, float y) = 0;
  // Where the line through the point along the direction meets the surface: 1 found, 0 none
  // (-1 for a plane given a null direction). The out point is written only on success.
  virtual int IntersectRay(const Vec3& direction, const Vec3& point, Vec3& out) = 0;
  virtual int IntersectFromTo(const Vec3& from, const Vec3& to, Vec3& out) = 0;
  // Identity; made on the first call, reset to identity on later ones.
  CTransform* GetScratchTransform();
  CTransform* PeekScratchTransform() const { return pScratch.get(); }
  virtual bool Contains(const Vec3& point) = 0;
  virtual bool IsOnSurface(const Vec3& point) = 0;
  // The unit normal at the point (the plane's for any point), or null where there is none.
  virtual Vec3* NormalAt(const Vec3& point) = 0;
  Vec3* LastNormal() { return &vNormal; }
  virtual float DirectionalRadius(const Vec3& direction) = 0;
  float GetElasticity() const { return fElasticity; }
  float GetFriction() const { return fFriction; }

  Vec3 vNormal = {0.0f, 0.0f, 0.0f};
  std::vector<float> aHeightGrid;  // (x, y, z) samples; empty when no grid was built
  std::int16_t nGridRows = 0;
  std::int16_t nGridColumns = 0;
  std::unique_ptr<CTransform> pScratch;
  float fFriction = 0.0f;
  float fElasticity = 0.0f;
  std::int32_t nKind = kPlane;
};

// z = dzdx x + dzdy y + z0, through vPoint with unit normal vNormal.
class CPlaneSurface : public CSurface {
 public:
  CPlaneSurface() = default;  // a zero normal: height 0 everywhere, meets no line; InitFromPoints sets it
  // A normal with all three components exactly 0 is fatal (text 91). Callers pass unit normals.
  CPlaneSurface(const Vec3& normal, const Vec3& point, float friction, float elasticity);
  // The plane through three points; points in a line are fatal (text 91).
  void InitFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2, float friction, float elasticity);

  float HeightAt(float x, float y) override;
  int IntersectRay(const Vec3& direction, const Vec3& point, Vec3& out) override;  // t may be negative
  int IntersectFromTo(const Vec3& from, const Vec3& to, Vec3& out) override;
  bool Contains(const Vec3&) override { return true; }
  bool IsOnSurface(const Vec3& point) override;  // within 0.01 of the plane's height
  Vec3* NormalAt(const Vec3&) override { return &vNormal; }
  float DirectionalRadius(const Vec3&) override { return -1.0f; }
  CTransform* BuildHeightGrid(int rows, int columns, float x0, float y0, float x1, float y1);

  Vec3 vPoint = {0.0f, 0.0f, 0.0f};
  float fDzDx = 0.0f, fDzDy = 0.0f, fZ0 = 0.0f;
  std::uint8_t bCoefficients = 0;  // 1 once the three above are computed
};

// x^2/a^2 + y^2/b^2 + z^2/c^2 = 1; as a ground, its lower half.
class CEllipsoidSurface : public CSurface {
 public:
  CEllipsoidSurface(float a, float b, float c, float friction, float elasticity);

  float HeightAt(float x, float y) override;  // +1.0 outside the rim
  int IntersectRay(const Vec3& direction, const Vec3& point, Vec3& out) override;  // the meeting nearer the point
  int IntersectFromTo(const Vec3& from, const Vec3& to, Vec3& out) override;        // the meeting nearer `to`
  bool Contains(const Vec3& point) override { return IsInside(point); }
  bool IsOnSurface(const Vec3& point) override { return IsInsideInner(point); }
  Vec3* NormalAt(const Vec3& point) override;  // toward the centre; null at the centre
  float DirectionalRadius(const Vec3& direction) override;

  bool IsInside(const Vec3& point) const;
  bool IsInsideInner(const Vec3& point) const;  // the sum at most 0.99
  // Both meetings of the line from `from` to `to`, the one nearer `to` first; 0 when the line misses.
  int IntersectSegment(const Vec3& from, const Vec3& to, Vec3& nearer, Vec3& farther);
  // The rim point (z = 0 ellipse) on the ray from the z axis through (p.x, p.y), keeping p.z.
  Vec3& NearestPoint(const Vec3& point, Vec3& out) const;
  CTransform* BuildHeightGrid(int rows, int columns, float x0, float y0, float x1, float y1);

  float fA, fB, fC;
  float fInvA2, fInvB2, fInvC2;

 private:
  // The line through p along d: out1 nearer p, out2 the other; 0 when it misses.
  int IntersectLine(const Vec3& d, const Vec3& p, Vec3& out1, Vec3& out2) const;
};

inline constexpr float kArenaScale = 1.5f;

// The arena bowl: semi-axes 70, 125 and 70 times the arena scale, friction 0.01, elasticity 0.95.
// Built on its first use (no static-initialisation order to depend on) and destroyed at exit.
CEllipsoidSurface& InitArenaBowl();
inline CEllipsoidSurface& ArenaBowl() { return InitArenaBowl(); }

// The bowl that keeps the tracking cameras in the arena: the arena bowl's ellipsoid 2.2 smaller on
// every axis, friction 0.01, elasticity 0.5. Built like the arena bowl.
inline constexpr float kCameraBowlMargin = 2.2f;
CEllipsoidSurface& InitCameraBowl();
inline CEllipsoidSurface& CameraBowl() { return InitCameraBowl(); }
