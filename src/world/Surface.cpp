// Surface.cpp: heights, normals, inside tests and line meetings of planes and ellipsoids; the arena bowl
// and the camera bowl.
#include "world/Surface.h"

#include <cmath>

#include "core/GameApp.h"

namespace {

// Answers height, normal, containment and line queries for planes and for ellipsoids centred on
// the origin, and builds the two bowls. The ellipsoid's line queries all go through IntersectLine,
// which sorts its two meetings by distance from the point it is given. NormalAt on an ellipsoid
// writes the surface's own vNormal and returns its address, so a caller must copy the result
// before the next call on that surface. A plane computes its slopes on the first height query and
// keeps them.
constexpr UINT kZeroNormalText = 91;  // "REAL_ZERO Normal in Plane Construction!"
constexpr float kNullDirection = 1e-7f;
constexpr float kOnPlane = 0.01f;
constexpr float kNormalAxis = 0.0001f;
constexpr double kLineAxis = 0.0001;
constexpr double kTouching = -0.0001;
constexpr float kRimAxis = 0.00001f;
constexpr float kInner = 0.99f;

void ReportZeroNormal() {
  ReportError(&GameApp, "%s", GameApp.TextPool.LoadText(GameApp.hInstance, kZeroNormalText));
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

CSurface* CSurface::DeleteIfNotNull(CSurface* surface) {
  delete surface;
  return nullptr;
}

// The surface owns the transform and hands out the same one each time, so a new call wipes what an
// earlier caller put in it.
CTransform* CSurface::GetScratchTransform() {
  if (pScratch)
    pScratch->Reset();
  else
    pScratch = std::make_unique<CTransform>();
  return pScratch.get();
}

// Plane.

CPlaneSurface::CPlaneSurface(const Vec3& normal, const Vec3& point, float friction, float elasticity) {
  vNormal = normal;
  if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) ReportZeroNormal();
  vPoint = point;
  fFriction = friction;
  fElasticity = elasticity;
  nKind = kPlane;
}

void CPlaneSurface::InitFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2, float friction, float elasticity) {
  const Vec3 e1 = Minus(p1, p0), e2 = Minus(p2, p0);
  vNormal = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  if (!Vec3Normalize(vNormal)) ReportZeroNormal();  // the normal stays zero if the report returns
  vPoint = p0;
  fFriction = friction;
  fElasticity = elasticity;
  nKind = kPlane;
  bCoefficients = 0;
}

float CPlaneSurface::HeightAt(float x, float y) {
  // The slopes are computed once; code that changes vNormal or vPoint later must clear
  // bCoefficients, as InitFromPoints does, or the old heights stay.
  if (!bCoefficients) {
    const Vec3& n = vNormal;
    if (n.z == 0.0f) {
      fDzDx = fDzDy = fZ0 = 0.0f;  // an upright plane: height 0 everywhere
    } else {
      // Solves n . (q - vPoint) = 0 for z. Normal (0.6, 0, 0.8) through the origin has slope -0.75
      // along x, so x = 4 lies at height -3.
      fDzDx = -n.x / n.z;
      fDzDy = -n.y / n.z;
      fZ0 = Vec3Dot(n, vPoint) / n.z;
    }
    bCoefficients = 1;
  }
  return fDzDx * x + fDzDy * y + fZ0;
}

int CPlaneSurface::IntersectRay(const Vec3& d, const Vec3& o, Vec3& out) {
  auto tiny = [](float c) { return c > -kNullDirection && c < kNullDirection; };
  if (tiny(d.x) && tiny(d.y) && tiny(d.z)) return -1;
  const float den = Vec3Dot(vNormal, d);
  // Only an exactly parallel line is refused, one lying in the plane included; a nearly parallel
  // one can give a very distant point.
  if (den == 0.0f) return 0;
  const float t = Vec3Dot(Minus(vPoint, o), vNormal) / den;
  out = {o.x + t * d.x, o.y + t * d.y, o.z + t * d.z};
  return 1;
}

int CPlaneSurface::IntersectFromTo(const Vec3& from, const Vec3& to, Vec3& out) {
  return IntersectRay(Minus(to, from), from, out);
}

bool CPlaneSurface::IsOnSurface(const Vec3& p) { return std::fabs(HeightAt(p.x, p.y) - p.z) < kOnPlane; }

CTransform* CPlaneSurface::BuildHeightGrid(int, int, float, float, float, float) { return GetScratchTransform(); }

// Ellipsoid.

CEllipsoidSurface::CEllipsoidSurface(float a, float b, float c, float friction, float elasticity)
    : fA(a), fB(b), fC(c), fInvA2(1.0f / (a * a)), fInvB2(1.0f / (b * b)), fInvC2(1.0f / (c * c)) {
  // The inverse squares are worked out once, from semi-axes that must not be 0; changing fA, fB or
  // fC later would leave them behind.
  fFriction = friction;
  fElasticity = elasticity;
  nKind = kEllipsoid;
}

float CEllipsoidSurface::HeightAt(float x, float y) {
  // v is what x and y leave for z^2/c^2. With a = c = 105, x = 63 and y = 0 it is 0.64, so the
  // height is -0.8 * 105 = -84.
  const float v = 1.0f - x * x * fInvA2 - y * y * fInvB2;
  if (v < 0.0f) return 1.0f;
  return -fC * std::sqrt(v);
}

bool CEllipsoidSurface::IsInside(const Vec3& p) const {
  return p.x * p.x * fInvA2 + p.y * p.y * fInvB2 + p.z * p.z * fInvC2 <= 1.0f;
}

bool CEllipsoidSurface::IsInsideInner(const Vec3& p) const {
  return p.x * p.x * fInvA2 + p.y * p.y * fInvB2 + p.z * p.z * fInvC2 <= kInner;
}

// Takes the gradient (x/a^2, y/b^2, z/c^2), divides it by one of its components and normalises it,
// with the sign set so that it points inward. At the lowest point (0, 0, -c) this gives (0, 0, 1).
// On null, vNormal keeps its earlier value.
Vec3* CEllipsoidSurface::NormalAt(const Vec3& p) {
  const float a2 = fA * fA, b2 = fB * fB, c2 = fC * fC;
  Vec3& n = vNormal;
  // The divisor must be a coordinate clear of 0, so z is tried first and points near the rim plane
  // fall through to x, then y.
  if (std::fabs(p.z) > kNormalAxis) {
    const float k = c2 / p.z;
    const float gx = k * p.x / a2, gy = k * p.y / b2;
    float nz = 1.0f / std::sqrt(gx * gx + gy * gy + 1.0f);
    if (p.z > 0.0f) nz = -nz;
    n = {nz * gx, nz * gy, nz};
  } else if (std::fabs(p.x) > kNormalAxis) {
    const float k = a2 / p.x;
    const float gy = k * p.y / b2, gz = k * p.z / c2;
    float nx = 1.0f / std::sqrt(gy * gy + gz * gz + 1.0f);
    if (p.x > 0.0f) nx = -nx;
    n = {nx, nx * gy, nx * gz};
  } else if (std::fabs(p.y) > kNormalAxis) {
    const float k = b2 / p.y;
    const float gx = k * p.x / a2, gz = k * p.z / c2;
    float ny = 1.0f / std::sqrt(gx * gx + gz * gz + 1.0f);
    if (p.y > 0.0f) ny = -ny;
    n = {ny * gx, ny, ny * gz};
  } else {
    return nullptr;  // the centre has no direction to it
  }
  return &n;
}

int CEllipsoidSurface::IntersectLine(const Vec3& d, const Vec3& p, Vec3& out1, Vec3& out2) const {
  const double dir[3] = {d.x, d.y, d.z};
  const double at[3] = {p.x, p.y, p.z};
  // A NaN would slip past the h < 0 test below and be returned as a meeting.
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(dir[i]) || !std::isfinite(at[i])) return 0;
  // The line is parametrised by the first coordinate that moves enough along it.
  int k = 0;
  if (std::fabs(dir[0]) > kLineAxis) {
    k = 0;
  } else if (std::fabs(dir[1]) > kLineAxis) {
    k = 1;
  } else if (std::fabs(dir[2]) > kLineAxis) {
    k = 2;
  } else {
    // A short direction still names a line: its largest component keeps the ratios within 1. A null
    // direction names none.
    for (int i = 1; i < 3; ++i)
      if (std::fabs(dir[i]) > std::fabs(dir[k])) k = i;
    if (dir[k] == 0.0) return 0;
  }
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const double axes[3] = {fA, fB, fC};
  const double inv[3] = {1.0 / (axes[0] * axes[0]), 1.0 / (axes[1] * axes[1]), 1.0 / (axes[2] * axes[2])};
  const double u = dir[i] / dir[k], w = dir[j] / dir[k];
  const double ci = at[i] - u * at[k], cj = at[j] - w * at[k];  // the other coordinates where q[k] = 0
  // Putting q[i] = ci + u q[k] and q[j] = cj + w q[k] into the ellipsoid equation gives a
  // quadratic in q[k] with roots -o +- sqrt(h). For a unit sphere and the x axis seen from (2, 0,
  // 0), m = 1, o = 0 and h = 1, so the roots are 1 and -1, with 1 the nearer.
  const double m = inv[k] + u * u * inv[i] + w * w * inv[j];
  const double o = (u * ci * inv[i] + w * cj * inv[j]) / m;
  double h = o * o - (ci * ci * inv[i] + cj * cj * inv[j] - 1.0) / m;
  if (h < 0.0) {
    if (h <= kTouching) return 0;
    h = 0.0;  // the line touches
  }
  const double root = std::sqrt(h);
  const double x1 = root - o, x2 = -(o + root);
  auto point = [&](double x, Vec3& out) {
    double q[3];
    q[k] = x;
    q[i] = at[i] + u * (x - at[k]);
    q[j] = at[j] + w * (x - at[k]);
    out = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
  };
  // Distance along coordinate k is proportional to distance along the line, so comparing it is
  // enough. From the centre the two are equal and the negative end comes first.
  const bool firstNearer = std::fabs(x1 - at[k]) < std::fabs(x2 - at[k]);  // a tie takes the second root
  point(firstNearer ? x1 : x2, out1);
  point(firstNearer ? x2 : x1, out2);
  return 1;
}

int CEllipsoidSurface::IntersectRay(const Vec3& d, const Vec3& p, Vec3& out) {
  Vec3 farther;
  return IntersectLine(d, p, out, farther);
}

int CEllipsoidSurface::IntersectFromTo(const Vec3& from, const Vec3& to, Vec3& out) {
  Vec3 farther;
  return IntersectLine(Minus(to, from), to, out, farther);
}

int CEllipsoidSurface::IntersectSegment(const Vec3& from, const Vec3& to, Vec3& nearer, Vec3& farther) {
  return IntersectLine(Minus(to, from), to, nearer, farther);
}

Vec3& CEllipsoidSurface::NearestPoint(const Vec3& p, Vec3& out) const {
  if (std::fabs(p.x) > kRimAxis) {
    const float s = p.x * p.x;
    float x = std::sqrt(s / (s * fInvA2 + p.y * p.y * fInvB2));
    if (p.x < 0.0f) x = -x;
    out = {x, x * p.y / p.x, p.z};
  } else if (std::fabs(p.y) > kRimAxis) {
    // On or next to the y axis: scale (x, y) out to the rim, which gives (0, +-b) on the axis itself.
    const float t = 1.0f / std::sqrt(p.x * p.x * fInvA2 + p.y * p.y * fInvB2);
    out = {t * p.x, t * p.y, p.z};
  } else {
    out = {-fA, 0.0f, p.z};  // the centre: no ray; the negative x end of the rim
  }
  return out;
}

// A third of the mean of fB and fA, weighted by |y| and by the mean of |x| and |z|; the length of
// d cancels out. Along y it gives fB / 3, along x fA / 3.
float CEllipsoidSurface::DirectionalRadius(const Vec3& d) {
  const float h = (std::fabs(d.x) + std::fabs(d.z)) / 2.0f;
  const float v = std::fabs(d.y);
  if (v + h < 1e-8f) return 0.0f;
  return (fB * v + fA * h) / (3.0f * (v + h));
}

CTransform* CEllipsoidSurface::BuildHeightGrid(int rows, int columns, float x0, float y0, float x1, float y1) {
  CTransform* scratch = GetScratchTransform();
  // The counts must fit the 16-bit fields; a refused size leaves the earlier grid as it was.
  if (rows <= 0 || columns <= 0 || rows > INT16_MAX || columns > INT16_MAX) return scratch;
  nGridRows = static_cast<std::int16_t>(rows);
  nGridColumns = static_cast<std::int16_t>(columns);
  aHeightGrid.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * 3 + 3, 0.0f);
  // The step divides by the count, so the far edge is not sampled: 0 to 10 in 5 columns gives 0,
  // 2, 4, 6, 8.
  const float dx = (x1 - x0) / static_cast<float>(columns), dy = (y1 - y0) / static_cast<float>(rows);
  std::size_t at = 0;
  float y = y0;
  for (int r = 0; r < rows; ++r, y += dy) {
    float x = x0;
    for (int c = 0; c < columns; ++c, x += dx) {
      const float v = 1.0f - x * x * fInvA2 - y * y * fInvB2;
      aHeightGrid[at++] = x;
      aHeightGrid[at++] = y;
      // Outside the rim the grid lies flat at 0, where HeightAt gives +1.
      aHeightGrid[at++] = v < 0.0f ? 0.0f : -fC * std::sqrt(v);
    }
  }
  return scratch;
}

CEllipsoidSurface& InitArenaBowl() {
  static CEllipsoidSurface bowl(70.0f * kArenaScale, 125.0f * kArenaScale, 70.0f * kArenaScale, 0.01f, 0.95f);
  return bowl;
}

CEllipsoidSurface& InitCameraBowl() {
  static CEllipsoidSurface bowl(70.0f * kArenaScale - kCameraBowlMargin, 125.0f * kArenaScale - kCameraBowlMargin,
                                70.0f * kArenaScale - kCameraBowlMargin, 0.01f, 0.5f);
  return bowl;
}
