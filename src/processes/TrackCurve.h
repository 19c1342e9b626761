// TrackCurve.h: the track curve: a closed rail of two segments in the arena's floor plane, each giving
// x as a function of y, along which the rail follower and the trajectory camera slide a point.
#pragma once

#include "core/Vector.h"

class CTrackCurve {
 public:
  // A coordinate of a segment's point as a function of one parameter s and the segment's p1..p4.
  using Evaluator = float (*)(float s, float p1, float p2, float p3, float p4);

  struct Segment {
    Evaluator pfnX = nullptr;  // x of the point whose y is s; none: the segment is not walked
    Evaluator pfnZ = nullptr;  // the wave form's third coordinate as a function of x
    float fP1 = 0.0f, fP2 = 0.0f, fP3 = 0.0f, fP4 = 0.0f;
    float fZ = 0.0f;  // z of every point on the segment
    float fYUpper = 0.0f, fYLower = 0.0f;
    float fXUpper = 0.0f, fXLower = 0.0f;
    Segment* pNext = nullptr;
  };

  // The ellipse halves sqrt ((p2 - s^2) p1 / p2), that is a sqrt (1 - s^2 / b^2) for p1 = a^2, p2 = b^2,
  // and its negative; 0 where the root has no value (|s| beyond b, or b = 0). The cosine
  // p1 cos (s p2 + p4) + p3.
  static float EllipsePositive(float s, float p1, float p2, float p3, float p4);
  static float EllipseNegative(float s, float p1, float p2, float p3, float p4);
  static float Cosine(float s, float p1, float p2, float p3, float p4);

  // Two segments linked into a ring, the point on the first. Until a builder shapes them they hold
  // no evaluator, and the walkers leave a point alone.
  CTrackCurve();
  ~CTrackCurve();
  CTrackCurve(const CTrackCurve&) = delete;
  CTrackCurve& operator=(const CTrackCurve&) = delete;

  // Builders. Both halves the positive ellipse half over y -b..b, x 0..a, at z -35 for b above 3,
  // else -1.
  void SetEllipse(float a, float b);
  void SetEllipse2(float a, float b);  // the negative half on both, at z 0
  // The closed ellipse x^2/a^2 + y^2/b^2 = 1 at z 0: the first segment the positive half, the second
  // the negative.
  void SetOval(float a, float b);
  // The first segment only: z = amplitude cos (x frequency + phase) + offset. No walker reads it.
  void SetWave(float amplitude, float frequency, float offset, float phase);

  // The unit direction of the segment at y, probed 0.1 further on (or back, at the segment's end).
  Vec3 Tangent(const Segment* segment, float y) const;
  // The camera's walker: the point moves a tenth of the target's offset projected on the curve.
  void Advance(Vec3& point, const Vec3& target);
  // The rail's walker: the point moves by the whole step projected on the rail.
  void AdvanceRail(Vec3& point, const Vec3& step);

  Segment* First() const { return pSecond ? pSecond->pNext : nullptr; }
  Segment* Second() const { return pSecond; }

  Segment* pCurrent = nullptr;  // the segment the point is on
  Segment* pSecond = nullptr;

 private:
  static float X(const Segment* segment, float y);
  // After y moved on the current segment: past a bound it goes on into the next segment, reflected.
  void Bounce(float& y);
  void Reflect(float& y);
};
