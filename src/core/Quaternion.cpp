// Quaternion.cpp: rotation quaternions and the spherical interpolation segment that animation blends with.
#include "core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "core/GameApp.h"
#include "core/Transform.h"
#include "core/Vector.h"

namespace {

// Below this the two rotations count as one: the segment holds the start instead of dividing by ~0.
constexpr float kMinAngle = 0.001f;

// The trace of a half-turn's matrix rounds to a few float steps either side of 0 (up to about 7e-7 for
// an exact half-turn). A trace taken for real there gives w from rounding alone and an axis of 0, which
// normalises to no turn at all; below this the matrix is read as a half-turn (w < 0.001).
constexpr float kHalfTurnTrace = 4e-6f;

float Dot(const CQuaternion& a, const CQuaternion& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }

CQuaternion Scaled(const CQuaternion& q, float f) { return {q.w * f, q.x * f, q.y * f, q.z * f}; }

void Negate(CQuaternion& q) { q = Scaled(q, -1.0f); }

// The angle between two unit quaternions, the end turned to the short way. Rounding can put the dot
// product a little beyond 1, where acos has no value.
float ShortAngle(const CQuaternion& start, CQuaternion& end) {
  float k = Dot(start, end);
  if (k < 0.0f) {
    Negate(end);
    k = Dot(start, end);
  }
  return std::acos(std::clamp(k, -1.0f, 1.0f));
}

// Start and end are in qCurrent and qEnd.
void SetUpSegment(CSlerpSeg& segment) {
  segment.fAngle = ShortAngle(segment.qCurrent, segment.qEnd);
  if (segment.fAngle < kMinAngle) {
    segment.fAngle = 0.0f;
    return;
  }
  float s = std::sin(segment.fAngle);
  if (s == 0.0f) {
    ReportError(&GameApp, "0 denom in InitSlerpSeg\n");
    return;
  }
  segment.qStartDiv = Scaled(segment.qCurrent, 1.0f / s);
  segment.qEndDiv = Scaled(segment.qEnd, 1.0f / s);
}

CQuaternion Slerp(const CSlerpSeg& segment, float t) {
  float a = std::sin((1.0f - t) * segment.fAngle);
  float b = std::sin(t * segment.fAngle);
  const CQuaternion& p = segment.qStartDiv;
  const CQuaternion& q = segment.qEndDiv;
  return {a * p.w + b * q.w, a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z};
}

}  // namespace

void CQuaternion::FromMatrix(const CTransform& transform) {
  auto m = [&transform](int r, int c) { return transform.At(r, c); };
  float trace = m(0, 0) + m(1, 1) + m(2, 2) + 1.0f;
  if (trace < kHalfTurnTrace) trace = 0.0f;
  w = std::sqrt(trace) / 2.0f;
  if (w > 0.0f) {
    float d = 0.25f / w;
    x = d * (m(1, 2) - m(2, 1));
    y = d * (m(2, 0) - m(0, 2));
    z = d * (m(0, 1) - m(1, 0));
    Normalize4(*this, x, y, z);
    return;
  }
  // A half-turn: the diagonal gives the squares; the largest keeps its square and the others are its
  // products with it, so normalising gives the axis.
  x = (m(0, 0) + 1.0f) / 2.0f;
  y = (m(1, 1) + 1.0f) / 2.0f;
  z = (m(2, 2) + 1.0f) / 2.0f;
  if (x >= y && x >= z) {
    y = m(1, 0) / 2.0f;
    z = m(2, 0) / 2.0f;
  } else if (y >= z) {
    x = m(0, 1) / 2.0f;
    z = m(2, 1) / 2.0f;
  } else {
    x = m(0, 2) / 2.0f;
    y = m(1, 2) / 2.0f;
  }
  Normalize3(x, y, z);
}

void CQuaternion::ToMatrix(CTransform& transform) const {
  float* m = transform.aMatrix;
  m[0] = 2.0f * (w * w + x * x) - 1.0f;
  m[5] = 2.0f * (w * w + y * y) - 1.0f;
  m[10] = 2.0f * (w * w + z * z) - 1.0f;
  m[1] = 2.0f * (x * y + z * w);
  m[4] = 2.0f * (x * y - z * w);
  m[2] = 2.0f * (x * z - y * w);
  m[8] = 2.0f * (x * z + y * w);
  m[6] = 2.0f * (y * z + x * w);
  m[9] = 2.0f * (y * z - x * w);
}

void CQuaternion::Multiply(const CQuaternion& other) {
  const float a = w, b = other.w;
  const float px = x, py = y, pz = z;
  const float qx = other.x, qy = other.y, qz = other.z;
  w = a * b - (px * qx + py * qy + pz * qz);
  x = a * qx + b * px + (py * qz - pz * qy);
  y = a * qy + b * py + (pz * qx - px * qz);
  z = a * qz + b * pz + (px * qy - py * qx);
}

void InitSlerpSeg(CSlerpSeg& segment, const CQuaternion& q0, CQuaternion& q1) {
  if (Dot(q0, q1) < 0.0f) Negate(q1);
  segment.qCurrent = q0;
  segment.qEnd = q1;
  SetUpSegment(segment);
}

void CSlerpSeg::InitInPlace() {
  if (Dot(qStartDiv, qEndDiv) < 0.0f) Negate(qEndDiv);
  qCurrent = qStartDiv;
  qEnd = qEndDiv;
  SetUpSegment(*this);
}

void CSlerpSeg::InitFromTransforms(const CTransform& a, const CTransform& b) {
  qCurrent.FromMatrix(a);
  qEnd.FromMatrix(b);
  SetUpSegment(*this);
}

bool CSlerpSeg::Eval(float t) {
  if (fAngle == 0.0f) return false;
  qCurrent = Slerp(*this, t);
  return true;
}

bool CSlerpSeg::EvalEased(CSlerpStepper& stepper) {
  stepper.fTime -= stepper.fStep;
  if (stepper.pParams == nullptr || stepper.nParams <= 0) return false;
  // The table is read at the whole time, kept inside the table.
  int index = 0;
  if (stepper.fTime >= static_cast<float>(stepper.nParams))
    index = stepper.nParams - 1;
  else if (stepper.fTime > 0.0f)
    index = static_cast<int>(stepper.fTime);
  if (fAngle == 0.0f) {
    stepper.qOut = qCurrent;
    return false;
  }
  stepper.qOut = Slerp(*this, stepper.pParams[index]);
  return true;
}
