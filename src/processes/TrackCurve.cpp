// TrackCurve.cpp: the track curve's segments, builders, tangent and walkers.
#include "processes/TrackCurve.h"

#include <cmath>

#include "world/Surface.h"

namespace {

constexpr float kProbe = 0.1f;
constexpr float kCameraShare = 0.1f;  // the camera walker moves a tenth of the projected offset
constexpr float kHighZ = -35.0f, kLowZ = -1.0f, kShortHalf = 3.0f;
// A step longer than a whole segment range is reflected again into each following segment; what is
// left beyond the range after this many reflections is clamped to it.
constexpr int kMaxReflections = 8;

void SetHalf(CTrackCurve::Segment& s, CTrackCurve::Evaluator x, float a, float b, float xLower, float xUpper, float z) {
  s.pfnX = x;
  s.pfnZ = nullptr;
  s.fP1 = a * a;
  s.fP2 = b * b;
  s.fP3 = s.fP4 = 0.0f;
  s.fZ = z;
  s.fYUpper = b;
  s.fYLower = -b;
  s.fXUpper = xUpper;
  s.fXLower = xLower;
}

bool Outside(const CTrackCurve::Segment& s, float y) { return y > s.fYUpper || y < s.fYLower; }

}  // namespace

float CTrackCurve::EllipsePositive(float s, float p1, float p2, float, float) {
  const float v = (p2 - s * s) * p1 / p2;
  // Beyond the half's end (or on a half of no length) the root has no value: the point lies on the axis.
  return v > 0.0f ? std::sqrt(v) : 0.0f;
}

float CTrackCurve::EllipseNegative(float s, float p1, float p2, float p3, float p4) {
  return -EllipsePositive(s, p1, p2, p3, p4);
}

float CTrackCurve::Cosine(float s, float p1, float p2, float p3, float p4) { return p1 * std::cos(s * p2 + p4) + p3; }

CTrackCurve::CTrackCurve() {
  Segment* first = new Segment;
  Segment* second = new Segment;
  first->pNext = second;
  second->pNext = first;
  pCurrent = first;
  pSecond = second;
}

CTrackCurve::~CTrackCurve() {
  if (!pCurrent) return;
  Segment* last = pCurrent;
  for (int guard = 0; last->pNext != pCurrent && guard < 2; ++guard) last = last->pNext;
  if (last != pCurrent) delete last;
  delete pCurrent;
  pCurrent = pSecond = nullptr;
}

void CTrackCurve::SetEllipse(float a, float b) {
  const float z = b > kShortHalf ? kHighZ : kLowZ;
  SetHalf(*First(), EllipsePositive, a, b, 0.0f, a, z);
  SetHalf(*Second(), EllipsePositive, a, b, 0.0f, a, z);
}

void CTrackCurve::SetEllipse2(float a, float b) {
  SetHalf(*First(), EllipseNegative, a, b, 0.0f, a, 0.0f);
  SetHalf(*Second(), EllipseNegative, a, b, 0.0f, a, 0.0f);
}

void CTrackCurve::SetOval(float a, float b) {
  SetHalf(*First(), EllipsePositive, a, b, 0.0f, a, 0.0f);
  SetHalf(*Second(), EllipseNegative, a, b, -a, 0.0f, 0.0f);
}

void CTrackCurve::SetWave(float amplitude, float frequency, float offset, float phase) {
  Segment& s = *First();
  const float L = ArenaBowl().fA;
  s.pfnX = nullptr;
  s.pfnZ = Cosine;
  s.fP1 = amplitude;
  s.fP2 = frequency;
  s.fP3 = offset;
  s.fP4 = phase;
  s.fZ = 0.0f;
  s.fYUpper = offset + amplitude;
  s.fYLower = offset - amplitude;
  s.fXUpper = -1.5f * L;
  s.fXLower = 1.5f * L;
}

float CTrackCurve::X(const Segment* s, float y) {
  return s && s->pfnX ? s->pfnX(y, s->fP1, s->fP2, s->fP3, s->fP4) : 0.0f;
}

Vec3 CTrackCurve::Tangent(const Segment* segment, float y) const {
  if (!segment) return {0.0f, 0.0f, 0.0f};
  float probe = y + kProbe;
  if (!(probe < segment->fYUpper && probe > segment->fYLower)) probe = y - kProbe;
  Vec3 t = {X(segment, probe) - X(segment, y), probe - y, 0.0f};
  Vec3Normalize(t);
  return t;
}

void CTrackCurve::Reflect(float& y) {
  Segment* next = pCurrent->pNext;
  pCurrent = next;
  float bound = y;
  if (next->fYUpper < y)
    bound = next->fYUpper;
  else if (y < next->fYLower)
    bound = next->fYLower;
  y = 2.0f * bound - y;
}

void CTrackCurve::Bounce(float& y) {
  if (y >= pCurrent->fYUpper || y <= pCurrent->fYLower) Reflect(y);
  for (int k = 0; k < kMaxReflections && Outside(*pCurrent, y); ++k) Reflect(y);
  const Segment& s = *pCurrent;
  if (s.fYLower <= s.fYUpper) y = std::fmax(s.fYLower, std::fmin(s.fYUpper, y));
}

void CTrackCurve::Advance(Vec3& P, const Vec3& T) {
  if (!pCurrent || !pCurrent->pfnX) return;  // not shaped for walking
  const Vec3 t = Tangent(pCurrent, P.y);
  P.y += kCameraShare * t.y * Vec3Dot(T - P, t);
  Bounce(P.y);
  if (!pCurrent->pfnX) return;
  P.x = X(pCurrent, P.y);
  P.z = pCurrent->fZ;
}

void CTrackCurve::AdvanceRail(Vec3& P, const Vec3& V) {
  if (!pCurrent || !pCurrent->pfnX) return;
  // Only a point beyond its half's x range changes half here: on the oval the middle of a half
  // touches its outer x bound, and changing there would throw the point across the arena.
  if (P.x > pCurrent->fXUpper || P.x < pCurrent->fXLower) pCurrent = pCurrent->pNext;
  if (!pCurrent->pfnX) return;
  P.x = X(pCurrent, P.y);
  P.z = pCurrent->fZ;
  const Vec3 t = Tangent(pCurrent, P.y);
  P.y += t.y * Vec3Dot(V, t);
  Bounce(P.y);
  if (!pCurrent->pfnX) return;
  P.x = X(pCurrent, P.y);
  P.z = pCurrent->fZ;
}
