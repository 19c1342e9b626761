// Track curves: the builders' shapes, the tangent probe, the two walkers with their bounce into the
// next segment, a whole oval walked round, and random steps that never leave the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "processes/TrackCurve.h"
#include "support/motion_rig.h"

namespace {

using Segment = CTrackCurve::Segment;

// The segment must have an x function: after SetWave the first one has none, and this call would
// go through a null pointer.
float XOf(const Segment* s, float y) { return s->pfnX(y, s->fP1, s->fP2, s->fP3, s->fP4); }

// x of the ellipse x^2/a^2 + y^2/b^2 = 1 on the positive side.
float EllipseX(float a, float b, float y) { return a * std::sqrt(std::fmax(0.0f, 1.0f - y * y / (b * b))); }

Vec3 OnCurve(const CTrackCurve& curve, float y) { return {XOf(curve.pCurrent, y), y, curve.pCurrent->fZ}; }

TEST(processes_TrackCurve, TheBuildersShapeTheirHalves) {
  struct Case {
    const char* name;
    void (CTrackCurve::*build)(float, float);
    float a, b;
    // The oval is the shape whose halves lie on opposite sides. Both ellipses put their two halves
    // on one side, so going from half to half retraces the same arc.
    float sign1, sign2;  // of x on the first and the second segment
    float xLower2, xUpper2;
    float z;
  } const cases[] = {
      {"ellipse, b 3.0: low", &CTrackCurve::SetEllipse, 4.0f, 3.0f, 1, 1, 0.0f, 4.0f, -1.0f},
      {"ellipse, b 3.5: high", &CTrackCurve::SetEllipse, 4.0f, 3.5f, 1, 1, 0.0f, 4.0f, -35.0f},
      {"ellipse beside the arena", &CTrackCurve::SetEllipse, 105.0f, 267.5f, 1, 1, 0.0f, 105.0f, -35.0f},
      {"negative ellipse", &CTrackCurve::SetEllipse2, 102.8f, 185.3f, -1, -1, 0.0f, 102.8f, 0.0f},
      {"oval", &CTrackCurve::SetOval, 105.0f, 187.5f, 1, -1, -105.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTrackCurve curve;
    (curve.*c.build)(c.a, c.b);
    ASSERT_EQ(curve.pCurrent, curve.First());
    const Segment* halves[2] = {curve.First(), curve.Second()};
    // The two halves form a ring, which is what lets a walker pass from one to the next without
    // end.
    EXPECT_EQ(halves[0]->pNext, halves[1]);
    EXPECT_EQ(halves[1]->pNext, halves[0]);
    for (int h = 0; h < 2; ++h) {
      const Segment* s = halves[h];
      const float sign = h == 0 ? c.sign1 : c.sign2;
      EXPECT_EQ(s->fYUpper, c.b);
      EXPECT_EQ(s->fYLower, -c.b);
      EXPECT_EQ(s->fZ, c.z);
      EXPECT_EQ(s->pfnZ, nullptr);
      // The fractions of b include both ends and 0.99, where x changes fastest with y. For a = 4
      // and k = -0.6, x is 4 * sqrt(1 - 0.36) = 3.2 on the positive side.
      for (float k : {-1.0f, -0.6f, 0.0f, 0.3f, 0.99f, 1.0f})
        EXPECT_NEAR(XOf(s, k * c.b), sign * EllipseX(c.a, c.b, k * c.b), 1e-3f * c.a) << h << " at " << k;
    }
    EXPECT_EQ(halves[1]->fXLower, c.xLower2);
    EXPECT_EQ(halves[1]->fXUpper, c.xUpper2);
  }
}

TEST(processes_TrackCurve, TheWaveShapesTheFirstSegmentOnly) {
  CTrackCurve curve;
  curve.SetOval(10.0f, 20.0f);
  // A copy, not a pointer, so that the comparison below would notice if SetWave touched the second
  // segment.
  const Segment before = *curve.Second();
  curve.SetWave(-52.5f, 0.03f, -42.0f, 0.31415928f);
  const Segment* s = curve.First();
  EXPECT_EQ(s->pfnX, nullptr);
  ASSERT_NE(s->pfnZ, nullptr);
  EXPECT_FLOAT_EQ(s->pfnZ(7.0f, s->fP1, s->fP2, s->fP3, s->fP4), -52.5f * std::cos(7.0f * 0.03f + 0.31415928f) - 42.0f);
  // The bounds are the midline plus and minus the signed amplitude. With an amplitude of -52.5 the
  // upper bound is -94.5 and the lower 10.5, so the upper one is the smaller number here.
  EXPECT_EQ(s->fYUpper, -42.0f - 52.5f);
  EXPECT_EQ(s->fYLower, -42.0f + 52.5f);
  EXPECT_EQ(s->fXUpper, -157.5f);
  EXPECT_EQ(s->fXLower, 157.5f);
  EXPECT_EQ(curve.Second()->pfnX, before.pfnX);
  EXPECT_EQ(curve.Second()->fYUpper, before.fYUpper);
  // No walker reads the wave: a point on it stays.
  Vec3 p = {1.0f, 2.0f, 3.0f};
  curve.Advance(p, Vec3{50.0f, 50.0f, 0.0f});
  curve.AdvanceRail(p, Vec3{0.0f, 5.0f, 0.0f});
  EXPECT_VEC_NEAR(p, (Vec3{1.0f, 2.0f, 3.0f}), 0.0f);
}

TEST(processes_TrackCurve, TheTangentProbesOnwardOrBackAtTheEnd) {
  const float a = 105.0f, b = 267.5f;
  CTrackCurve curve;
  curve.SetEllipse(a, b);
  struct Case {
    const char* name;
    // The y of the second point the tangent is taken through, 0.1 onward unless that would pass
    // the upper end. From b - 0.05 the onward point would be b + 0.05, off the curve, so the probe
    // goes back to b - 0.15.
    float y, probe;
  } const cases[] = {
      {"the middle", 0.0f, 0.1f},
      {"below the end", 100.0f, 100.1f},
      {"0.05 before the end: back", b - 0.05f, b - 0.15f},
      {"at the end: back", b, b - 0.1f},
      {"at the other end: onward", -b, -b + 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 t = curve.Tangent(curve.pCurrent, c.y);
    // The chord runs from the point to its probe, so where the probe goes back the expected
    // tangent points back too, with a negative y. Code that uses the tangent for a projection gets
    // the same result either way, as the sign enters twice.
    const Vec3 chord = Unit({EllipseX(a, b, c.probe) - EllipseX(a, b, c.y), c.probe - c.y, 0.0f});
    EXPECT_VEC_NEAR(t, chord, 2e-3f);
    EXPECT_NEAR(Vec3Length(t), 1.0f, 1e-5f);
  }
}

TEST(processes_TrackCurve, TheCameraWalkerMovesATenthOfTheProjectedOffset) {
  CTrackCurve curve;
  curve.SetEllipse(105.0f, 267.5f);
  struct Case {
    const char* name;
    float y;
    Vec3 offset;  // of the target from the point
  } const cases[] = {
      {"the target on the point", 40.0f, {0.0f, 0.0f, 0.0f}},
      {"the target at the point's end", 267.5f, {0.0f, 0.0f, 0.0f}},
      {"ahead along y", 40.0f, {0.0f, 30.0f, 0.0f}},
      {"behind, off the curve", -100.0f, {-50.0f, -20.0f, 40.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 p = OnCurve(curve, c.y);
    const Vec3 start = p;
    const Vec3 t = curve.Tangent(curve.pCurrent, c.y);
    // Advance takes the place of the target, while AdvanceRail takes the step itself; hence the
    // offset is added to the start here.
    curve.Advance(p, Add3(start, c.offset));
    // The offset's length along the tangent is Dot3(offset, t), a tenth of it is walked, and t.y
    // is the share of that in y. For 30 ahead at y = 40, t.y is about 0.998, so y rises by about
    // 2.99.
    const float y = c.y + 0.1f * t.y * Dot3(c.offset, t);
    EXPECT_NEAR(p.y, y, 1e-4f);
    // Only y is walked; x and z must then come from the curve at the new y, or the point would
    // drift off along the tangent.
    EXPECT_VEC_NEAR(p, OnCurve(curve, p.y), 1e-4f);
    if (c.offset.x == 0.0f && c.offset.y == 0.0f && c.offset.z == 0.0f) EXPECT_VEC_NEAR(p, start, 0.0f);
  }
}

TEST(processes_TrackCurve, TheRailWalkerBouncesPastTheEndIntoTheNextHalf) {
  const float a = 105.0f, b = 187.5f;
  struct Case {
    const char* name;
    void (CTrackCurve::*build)(float, float);
    float y;      // start on the first half
    // The bounce mirrors the overshoot at the bound. With b = 187.5 a reach of 188 comes back to
    // 187, and a reach of -189.5 to -185.5.
    float reach;  // y after the step, before the bounce
    float side;   // of x afterwards
  } const cases[] = {
      {"oval: round the end onto the other half", &CTrackCurve::SetOval, b - 0.3f, b + 0.5f, -1.0f},
      {"oval, the other end", &CTrackCurve::SetOval, -b + 1.0f, -b - 2.0f, -1.0f},
      {"one-sided ellipse: back along it", &CTrackCurve::SetEllipse, b - 0.3f, b + 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTrackCurve curve;
    (curve.*c.build)(a, b);
    Vec3 p = OnCurve(curve, c.y);
    // A step along y whose projection on the rail carries y to the reach.
    const Vec3 t = curve.Tangent(curve.pCurrent, c.y);
    // A step s along y has the length s * t.y along the tangent, and that moves y by s * t.y *
    // t.y, so the wanted change is divided by t.y squared. Near the end the curve runs almost
    // across y: a change of 0.8 from b - 0.3 needs a step of about 96.
    const Vec3 step = {0.0f, (c.reach - c.y) / (t.y * t.y), 0.0f};
    curve.AdvanceRail(p, step);
    // The one-sided ellipse changes segment too. Its second half has the same shape, so only the
    // pointer shows that the end was passed.
    EXPECT_EQ(curve.pCurrent, curve.Second());
    const float bound = c.reach > 0.0f ? b : -b;
    EXPECT_NEAR(p.y, 2.0f * bound - c.reach, 1e-3f);
    EXPECT_NEAR(p.x, c.side * EllipseX(a, b, p.y), 1e-2f);
  }
}

TEST(processes_TrackCurve, ARailPointInTheMiddleOfAHalfStaysOnIt) {
  // Where the oval's positive half reaches x = a its x lies on the half's outer bound.
  const float a = 105.0f, b = 187.5f;
  CTrackCurve curve;
  curve.SetOval(a, b);
  Vec3 p = OnCurve(curve, -0.2f);
  // Eight steps of 0.05 take y from -0.2 to 0.2, across y = 0 where x is largest. Over that
  // stretch x differs from a by far less than the tolerance.
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    curve.AdvanceRail(p, Vec3{0.0f, 0.05f, 0.0f});
    EXPECT_EQ(curve.pCurrent, curve.First());
    EXPECT_NEAR(p.x, a, 1e-3f);
  }
}

TEST(processes_TrackCurve, APointPushedAlongTheOvalGoesRoundAndRound) {
  const float a = 105.0f, b = 187.5f, speed = 2.5f;
  CTrackCurve curve;
  curve.SetOval(a, b);
  Vec3 p = OnCurve(curve, 0.0f), v = {0.0f, speed, 0.0f};
  int halfChanges = 0;
  const Segment* half = curve.pCurrent;
  for (int frame = 0; frame < 2000; ++frame) {
    const Vec3 before = p;
    curve.AdvanceRail(p, v);
    ASSERT_TRUE(Vec3IsFinite(p)) << frame;
    // The ellipse's equation holds on both halves, so one check serves whichever side the point is
    // on.
    ASSERT_NEAR(p.x * p.x / (a * a) + p.y * p.y / (b * b), 1.0f, 2e-3f) << frame;
    ASSERT_LT(Vec3Length(Add3(p, Mul3(before, -1.0f))), 3.0f * speed) << frame;  // never thrown across
    // The rail follower's rule: the speed kept, along the way it moved.
    v = Mul3(Unit(Add3(p, Mul3(before, -1.0f))), speed);
    if (curve.pCurrent != half) ++halfChanges;
    half = curve.pCurrent;
  }
  // The perimeter is about 945: 2000 frames of 2.5 go round five times, two changes a lap.
  EXPECT_GE(halfChanges, 9);
  // The 5000 units walked are about 5.3 laps, and the first change comes after a quarter lap, so
  // about eleven are expected. The limits leave room for the bounces.
  EXPECT_LE(halfChanges, 12);
}

TEST(processes_TrackCurve, AnUnshapedCurveLeavesThePointAlone) {
  CTrackCurve curve;
  Vec3 p = {3.0f, 4.0f, 5.0f};
  curve.Advance(p, Vec3{50.0f, -20.0f, 0.0f});
  curve.AdvanceRail(p, Vec3{0.0f, 10.0f, 0.0f});
  EXPECT_VEC_NEAR(p, (Vec3{3.0f, 4.0f, 5.0f}), 0.0f);
  // There is no x function to probe on a new curve, and the tangent must still come out as finite
  // numbers.
  EXPECT_TRUE(Vec3IsFinite(curve.Tangent(curve.pCurrent, 1.0f)));
}

TEST(processes_TrackCurve, RandomStepsNeverLeaveTheCurve) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  auto spread = [&](float scale) { return unit(random) * scale; };
  for (int run = 0; run < 300; ++run) {
    SCOPED_TRACE(run);
    CTrackCurve curve;
    const int shape = run % 3;
    // Some halves far shorter than a step, down to none at all.
    const float a = 1.0f + std::fabs(spread(150.0f));
    // Every tenth run has no height at all and every fourth one below 0.5, so a step can overshoot
    // the half many times over; a single mirrored bounce would then land outside again.
    const float b = run % 10 == 9 ? 0.0f : std::fabs(spread(run % 4 == 0 ? 0.5f : 300.0f));
    if (shape == 0) curve.SetEllipse(a, b);
    if (shape == 1) curve.SetEllipse2(a, b);
    if (shape == 2) curve.SetOval(a, b);
    // The start is usually off the curve, so the first step already has to bring the point onto
    // it.
    Vec3 p = {spread(400.0f), spread(400.0f), spread(100.0f)};
    for (int step = 0; step < 50; ++step) {
      // Steps from small to many times the curve's length.
      const float scale = std::pow(10.0f, static_cast<float>(step % 5));
      if (step % 2)
        curve.Advance(p, Vec3{spread(scale * 10.0f), spread(scale * 10.0f), spread(scale)});
      else
        curve.AdvanceRail(p, Vec3{spread(scale), spread(scale), spread(scale)});
      ASSERT_TRUE(Vec3IsFinite(p)) << step;
      ASSERT_GE(p.y, curve.pCurrent->fYLower) << step;
      ASSERT_LE(p.y, curve.pCurrent->fYUpper) << step;
      // Compared exactly, as x has to be what the current segment's own function gives for the
      // stored y. pCurrent is read after the step because the step may have changed it.
      ASSERT_EQ(p.x, XOf(curve.pCurrent, p.y)) << step;
    }
  }
}

}  // namespace
